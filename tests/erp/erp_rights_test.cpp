// What a station user may do in the ERP's database on its own, from any client, and what the server
// keeps for itself: writes beyond the station's statements, and writes for companies the login does not
// work for, are refused in the station's words and change nothing; who and when of a record are the
// server's; a box number is one box's; and a reversal needs the login's reversal right for the box's
// company.

#include "pg_test.h"

#include <gtest/gtest.h>

using namespace station::test;

namespace {

// A digest of every ERP table's rows and every sequence's position, to show that a refusal changed
// nothing at all.
std::string contentDigest(PgConnection& admin) {
    // Works on two levels: each table's rows are sorted as text and hashed, then the lines of all
    // tables and sequences are hashed together. Sorting makes the digest independent of where rows
    // lie on disk, and hashing whole rows catches a changed value that leaves the row count alone.
    // An empty table is hashed as the empty text. Sequences count too, and since nextval is not
    // undone by a rollback, a refused statement that drew a number still changes the digest.
    return admin
        .scalar(R"SQL(
        SELECT md5(string_agg(line, E'\n' ORDER BY line)) FROM (
          SELECT format('%s.%s %s', table_schema, table_name,
                        (xpath('/row/h/text()',
                               query_to_xml(format('SELECT md5(coalesce(string_agg(t::text, '','' ORDER BY t::text), '''')) AS h FROM %I.%I t',
                                                   table_schema, table_name), false, true, '')))[1]::text) AS line
            FROM information_schema.tables
           WHERE table_schema LIKE 'orvex%' AND table_type = 'BASE TABLE'
          UNION ALL
          SELECT format('%s.%s at %s', schemaname, sequencename, last_value) FROM pg_sequences
        ) s)SQL")
        .value_or("");
}

// Runs a statement for its outcome alone: "none" if the server accepted it, otherwise the
// five-character SQLSTATE. The rows it returns are dropped. An exception other than PgError is not
// caught here and fails the test.
std::string sqlstateOf(PgConnection& connection, const std::string& sql, const std::vector<Param>& params = {}) {
    try {
        connection.exec(sql, params);
    } catch (const PgError& e) {
        return e.sqlstate();
    }
    return "none";
}

// The outcome of a statement that may be refused. A default-constructed value means it was
// accepted, with the same "none" that sqlstateOf uses, so both can be compared in the same way.
struct Refusal {
    std::string sqlstate = "none";
    std::string message;
};

// Like sqlstateOf, but keeps the server's message too, because the caller passes it on to be
// turned into the text an operator sees.
Refusal refusalOf(PgConnection& connection, const std::string& sql) {
    try {
        connection.exec(sql);
    } catch (const PgError& e) {
        return {e.sqlstate(), e.what()};
    }
    return {};
}

// Whether an operator text still reads as the server's English.
bool soundsLikeTheServer(const std::string& text) {
    // Looks for typical pieces of PostgreSQL's own messages anywhere in the text, with case taken
    // into account. "permission denied for table empresa" is recognised by its first two words,
    // whatever object it names.
    for (const char* english : {"permission denied", "violates", "must be", "does not exist", "new row"})
        if (text.find(english) != std::string::npos)
            return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so each one gets a scratch database of its own.
// Boxes, closed orders and fixed ids such as 9001 therefore cannot get in the way of another test.
class Rights : public ::testing::Test {
protected:
    Rights()
        : admin_(database_.connectAsAdmin()) {}

    // Opens a new session at each call, logged in as that demonstration user with the user's own
    // password. The tests need real logins, because the rights under test hang on who logged in.
    PgConnection connect(const std::string& user) {
        return database_.connectAs(user, demoUser(user).password);
    }

    // A new box of line 1 (company 1) on the demonstration's order 1001, recorded now unless told, by
    // the supervisor at the demonstration's workstation unless told.
    std::string addBox(const std::string& numero, const std::string& recorded = "LOCALTIMESTAMP",
                       const std::string& user = "supervisor", const std::string& terminal = "ESTACAO-DEMO") {
        // Copies product, line, order and item from the demonstration's box 000000032007, so that
        // box must exist: without it nothing is inserted, no id is returned and the dereference
        // has no value to give. The recording time is joined into the SQL as an expression,
        // because a parameter would arrive as a value and "LOCALTIMESTAMP - interval '1 day'"
        // would not be computed. Number, user and workstation are ordinary parameters.
        return *admin_.scalar(
            "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
            "id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, peso, producao, nome_terminal, data_etiqueta, "
            "usuario_criacao) "
            "SELECT nextval('orvex_pcp.sq_lote_entrada'), $1, sequencial_produto, id_linha_producao, "
            "id_tabela_pcp, id_item_tabela_pcp, 20, 1, $3, " +
                recorded +
                ", $2 FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007' RETURNING id_lote_entrada",
            {numero, user, terminal});
    }

    // A box of line 6 (company 2).
    std::string addCompany2Box(const std::string& numero) {
        return *admin_.scalar(
            "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, id_linha_producao, "
            "peso, producao) SELECT nextval('orvex_pcp.sq_lote_entrada'), $1, sequencial_produto, 6, 10, 1 "
            "FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007' RETURNING id_lote_entrada",
            {numero});
    }

    // Declared before admin_ because members are initialised in this order and the connection is
    // made from the database. They are destroyed in reverse, so the connection closes before the
    // database object goes.
    ScratchDatabase database_;
    PgConnection admin_;
};

// Each statement runs as operador, straight on the connection as any client could send it, and
// must be refused for lack of a right while every row and sequence stays as it was.
TEST_F(Rights, AStationUserCannotWriteWhatTheStationDoesNotWrite) {
    PgConnection operador = connect("operador");
    // Recorded through the admin connection in the supervisor's name, so that the statements about
    // a box have a real one in company 1 to aim at and are not refused merely because it does not
    // exist.
    const std::string box = addBox("T0000001");
    // A box id drawn and never used, as a label rolled back leaves it.
    const std::string drawn = *operador.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    // The texts are put together once, with the ids drawn above, so running them draws nothing new
    // by itself. The two print cancellations use a genuine unused id and differ from the accepted
    // call in WhatTheStationWritesStillWorks chiefly in the line, 5 or 6 where that one has 1, so
    // the refusal is down to the line and its company.
    const struct {
        const char* what;
        std::string sql;
    } refused[] = {
        {.what = "configuration", .sql = "UPDATE orvex.config_orvex SET utiliza_wf_producao = 1"},
        {.what = "the SIF printed on labels",
         .sql = "UPDATE orvex_fis.empresa SET sif = '9999' WHERE codigo_empresa = 1"},
        {.what = "box numbers handed out again", .sql = "SELECT setval('orvex_pcp.sq_numero_caixa', 1)"},
        {.what = "a sequence of the server's routines",
         .sql = "SELECT nextval('orvex_pcp.sq_conta_corrente_lote')"},
        {.what = "reversal without the right",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.estorna_lote_entrada(" + box + ", 1)"},
        {.what = "the reversal's removal of process records",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.apagar_processos_fabricacao(" + box + ")"},
        {.what = "a reversal by hand",
         .sql = "UPDATE orvex_pcp.lote_entrada SET estorno = 1, producao = 0 WHERE id_lote_entrada = " + box},
        {.what = "a box's author", .sql = "UPDATE orvex_pcp.lote_entrada SET usuario_criacao = 'supervisor'"},
        {.what = "the reversal log's user",
         .sql = "UPDATE orvex_pcp.estorno_lote_entrada SET usuario = 'operador'"},
        {.what = "the reversal log emptied", .sql = "DELETE FROM orvex_pcp.estorno_lote_entrada"},
        {.what = "a reversal logged in another user's name",
         .sql = "INSERT INTO orvex_pcp.estorno_lote_entrada (id_lote_entrada, id_motivo_estorno, usuario) "
                "VALUES (" +
                box + ", 1, 'supervisor')"},
        {.what = "the print cancellation log",
         .sql = "UPDATE orvex_pcp.cancelamento_impressao SET usuario = 'x'"},
        {.what = "a print cancellation logged by hand",
         .sql = "INSERT INTO orvex_pcp.cancelamento_impressao (id_lote_entrada, motivo) VALUES (1, '05-x')"},
        {.what = "a print cancellation on a line not one's own (line 5)",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(" + drawn +
                ", 'T0000004', 5, 101, 1001, 100101, 20, '05-x', 'ESTACAO-DEMO')"},
        {.what = "a print cancellation in a company not one's own (line 6, company 2)",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(" + drawn +
                ", 'T0000004', 6, 101, 1001, 100101, 20, '05-x', 'ESTACAO-DEMO')"},
        {.what = "the second-copy log rewritten", .sql = "UPDATE orvex_pcp.segunda_via SET estacao = 'X'"},
        {.what = "the second-copy log emptied", .sql = "DELETE FROM orvex_pcp.segunda_via"},
        {.what = "the graphic files' send log", .sql = "DELETE FROM orvex_pcp.arquivos_grf_impressao"},
        {.what = "a lot account booked by hand",
         .sql = "INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada) VALUES "
                "(1, " +
                box + ")"},
        {.what = "a production order closed by hand",
         .sql = "UPDATE orvex_pcp.tabela_pcp SET data_encerramento = LOCALTIMESTAMP"},
        {.what = "a scale's port by hand", .sql = "UPDATE orvex_pcp.parametro_balanca_item SET porta = 'X'"},
        {.what = "a workstation's other settings",
         .sql = "UPDATE orvex_pcp.parametro_balanca SET nome_alias = 'X'"},
        {.what = "a pallet's product", .sql = "UPDATE orvex_pcp.pallet SET sequencial_produto = 0"},
        {.what = "a reversal right for oneself",
         .sql = "INSERT INTO orvex_pcp.parametro_usuario_estorno VALUES ('operador', 1, 'T', 'A')"},
        {.what = "a print right for oneself",
         .sql = "UPDATE orvex_rh.funcionario SET permite_impressao_2_via = 1 WHERE username = 'operador'"},
        {.what = "a line for oneself",
         .sql = "INSERT INTO orvex_pcp.usuario_linha_producao VALUES (5, 'operador')"},
        {.what = "a company for oneself", .sql = "DELETE FROM orvex.usuario_empresa"},
        {.what = "other sessions' lists read", .sql = "SELECT * FROM orvex.clausula_in_dados"},
        {.what = "another session's list 0 written",
         .sql = "INSERT INTO orvex.clausula_in_dados (chave, caracter, sessao) VALUES (0, 'X', '1@1')"},
        {.what = "a list rewritten in place", .sql = "UPDATE orvex.clausula_in SET caracter = 'Y'"},
        {.what = "other sessions' host parameters", .sql = "SELECT * FROM orvex.orvex_session_dados"},
        {.what = "other sessions' inconsistencies",
         .sql = "DELETE FROM orvex_fis.inconsistencia_contabilizacao_dados"},
        {.what = "pending inconsistencies",
         .sql = "SELECT * FROM orvex_fis.inconsistencia_contabil_pendente"},
        {.what = "the purge of ended sessions", .sql = "SELECT orvex.purga_sessoes_encerradas()"},
        {.what = "the unchecked removal of process records",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.apaga_processos_da_caixa(" + box + ")"},
    };
    // One connection serves the whole list. A failed expectation does not stop the loop, so one
    // run shows every statement that is not refused.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // Taken anew for each statement, so that a change is blamed on the statement that made it
        // and not on those after it.
        const std::string before = contentDigest(admin_);
        // The exact code matters: 42501 is insufficient privilege. A misspelt table or a syntax
        // error is refused too, but with another code, and must not pass for a working rule.
        EXPECT_EQ(sqlstateOf(operador, r.sql), "42501") << r.sql;
        EXPECT_EQ(contentDigest(admin_), before) << "changed something: " << r.sql;
    }
}

// The station's own statements, in the forms its Parts run them, still work for a station user.
TEST_F(Rights, WhatTheStationWritesStillWorks) {
    // All steps share this one session, since some depend on what it holds: the company set by
    // set_empresa, the host parameters that are left, read and consumed, and the list that is
    // cleared and filled.
    PgConnection operador = connect("operador");
    // Drawn by the station user and not by the admin, which tests the right to draw. The id also
    // has to come from the sequence: AStationUserCannotRewriteProduction shows an invented one,
    // 999999999, refused with 22023.
    const std::string box = *operador.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    const std::string pallet = *operador.scalar("SELECT nextval('orvex_pcp.sq_pallet')");
    // Stands for a box whose recording was rolled back: the id is drawn but no step inserts a box
    // under it. It is used for the cancellation log alone, and the last check of this test looks
    // for it there.
    const std::string rolledBack = *operador.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    // The order of the steps is part of the test. The box is recorded first and then marked,
    // linked and booked under the same id: its slaughter-lot link starts with 2 pieces and the
    // next step makes them 3. It is marked as reprocessed and cancelled before the exit 'S' is
    // booked, because an exit of a box not reprocessed is refused, as
    // AStationUserCannotRewriteProduction shows. Undoing it comes after all of these. The pallet
    // likewise goes from opened to closed to stored.
    const struct {
        const char* what;
        std::string sql;
    } steps[] = {
        {.what = "box number", .sql = "SELECT nextval('orvex_pcp.sq_numero_caixa')"},
        {.what = "link ids", .sql = "SELECT nextval('orvex_pcp.sq_lote_entrada_lote_abate')"},
        {.what = "stop ids", .sql = "SELECT nextval('orvex_pcp.sq_controle_parada_producao')"},
        {.what = "automatic production ids", .sql = "SELECT nextval('orvex_pcp.sq_producao_automatica')"},
        {.what = "graphic send ids", .sql = "SELECT nextval('orvex_pcp.sq_arquivos_grf_impressao')"},
        {.what = "session",
         .sql = "SELECT orvex.set_nls_parameters(), orvex_pkg_orvex.set_empresa(1), "
                "orvex_pkg_orvex.get_empresa()"},
        {.what = "host parameters left",
         .sql = "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)"},
        {.what = "host parameters read",
         .sql = "select * from orvex.orvex_session where name like '*BDE*%' order by n_value"},
        {.what = "host parameters consumed",
         .sql = "delete from orvex.orvex_session where name like '*BDE*%'"},
        {.what = "list cleared", .sql = "DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0"},
        {.what = "list filled",
         .sql = "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 0 , 'D' )"},
        {.what = "printer port",
         .sql = "update orvex_pcp.parametro_balanca set porta_impressora_1 = 'COM2' "
                "where id_parametro_balanca = (SELECT min(id_parametro_balanca) FROM "
                "orvex_pcp.parametro_balanca)"},
        {.what = "scale port",
         .sql = "SELECT orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca("
                "(SELECT min(id_parametro_balanca_item) FROM orvex_pcp.parametro_balanca_item), 'COM1')"},
        {.what = "layout use", .sql = "SELECT orvex_ven_pkg_layout_exp.setar_data_utilizacao(1)"},
        {.what = "box recorded",
         .sql = "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                "id_linha_producao, "
                "id_tabela_pcp, id_item_tabela_pcp, peso, producao, nome_terminal) SELECT " +
                box +
                ", '900000002', sequencial_produto, id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, "
                "20, 1, "
                "'ESTACAO-DEMO' FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007'"},
        {.what = "second copy marked",
         .sql = "update orvex_pcp.lote_entrada set segunda_via = 1 where numero_caixa = '900000002'"},
        {.what = "second copy logged",
         .sql = "INSERT INTO orvex_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao) "
                "VALUES (" +
                box + ", 1, 'ESTACAO-DEMO')"},
        {.what = "slaughter-lot link",
         .sql =
             "INSERT INTO orvex_pcp.lote_entrada_lote_abate (quantidade_peca, id_lote_entrada_lote_abate, "
             "id_lote_entrada, id_lote_abate) SELECT 2, nextval('orvex_pcp.sq_lote_entrada_lote_abate'), " +
             box + ", min(id_lote_abate) FROM orvex_pec.lote_abate"},
        {.what = "slaughter-lot link added to",
         .sql = "update orvex_pcp.lote_entrada_lote_abate set quantidade_peca = quantidade_peca + 1 "
                "where id_lote_entrada = " +
                box},
        {.what = "pre-label entry",
         .sql = "INSERT INTO orvex_pcp.producao_automatica (id_producao_automatica, id_lote_entrada, "
                "data_criacao, usuario_criacao, mensagem_erro, origem_automatica) VALUES "
                "(nextval('orvex_pcp.sq_producao_automatica'), " +
                box + ", LOCALTIMESTAMP, 'operador', 'Gerado Lote Entrada (Saída de Produção)', 0)"},
        {.what = "pre-label released",
         .sql = "UPDATE orvex_pcp.producao_automatica SET id_lote_entrada = NULL, "
                "mensagem_erro = 'REGISTRO ESTORNADO' WHERE id_lote_entrada = " +
                box},
        {.what = "shelf position",
         .sql = "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = " + box +
                " WHERE id_item_prateleira = (SELECT min(id_item_prateleira) FROM orvex_pcp.item_prateleira "
                "WHERE id_lote_entrada IS NULL)"},
        {.what = "internal label",
         .sql =
             "UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = " + box +
             " WHERE id_etiqueta_interna = (SELECT min(id_etiqueta_interna) FROM orvex_pcp.etiqueta_interna "
             "WHERE coalesce(id_lote_entrada, 0) = 0)"},
        {.what = "reprocessed box cancelled",
         .sql = "UPDATE orvex_pcp.lote_entrada SET REPROCESSAMENTO = 1, CANCELADO = 1 "
                "WHERE id_lote_entrada = " +
                box},
        {.what = "lot account booking",
         .sql = "SELECT orvex_pcp_pkg_conta_corrente_lote.incluir(" + box +
                ", NULL, NULL, NULL, NULL, NULL, (SELECT sequencial_produto FROM orvex_pcp.lote_entrada "
                "WHERE id_lote_entrada = " +
                box + "), NULL, '900000002', LOCALTIMESTAMP, 20, " + box + ", NULL, 'REP', NULL, 'S', 0)"},
        {.what = "box undone, its label not printed",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa(" + box +
                ", '04-Falha na impressão')"},
        {.what = "a rolled-back box not kept",
         .sql = "SELECT orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao(" + rolledBack +
                ", 'T0000003', 1, 101, 1001, 100101, 20, '05-Problemas', "
                "'ESTACAO-DEMO')"},
        {.what = "pallet opened",
         .sql = "INSERT INTO orvex_pcp.pallet (id_pallet, data_abertura, usuario_abertura, situacao, origem, "
                "nome_terminal, codigo_almoxarifado) VALUES (" +
                pallet + ", LOCALTIMESTAMP, 'supervisor', 'I', 'P', 'ESTACAO-DEMO', 2)"},
        {.what = "pallet closed",
         .sql = "update orvex_pcp.pallet set situacao = 'C' where id_pallet = " + pallet},
        {.what = "pallet stored",
         .sql = "SELECT orvex_pcp_pkg_pallet.alocar_pallet(" + pallet +
                ", (SELECT min(id_endereco_almoxarifado) FROM orvex_mat.endereco_almoxarifado), NULL)"},
        {.what = "stop opened",
         .sql = "INSERT INTO orvex_pcp.controle_parada_producao (id_controle_parada_producao, "
                "id_linha_producao, "
                "estacao_trabalho, data_hora_inicio, operador, origem_parada) VALUES "
                "(nextval('orvex_pcp.sq_controle_parada_producao'), 1, 'ESTACAO-T', LOCALTIMESTAMP, "
                "'supervisor', 1)"},
        {.what = "stop closed",
         .sql = "UPDATE orvex_pcp.controle_parada_producao SET operador = 'operador', data_hora_final = "
                "LOCALTIMESTAMP WHERE estacao_trabalho = 'ESTACAO-T'"},
        {.what = "graphic file sent",
         .sql = "INSERT INTO orvex_pcp.arquivos_grf_impressao (id_arquivos_grf_impressao, descricao_pacote, "
                "nome_arquivo, data_impressao, usuario_impressao, estacao_trabalho, porta_impressao) VALUES "
                "(nextval('orvex_pcp.sq_arquivos_grf_impressao'), 'P', 'LOGO.GRF', LOCALTIMESTAMP, "
                "'supervisor', 'ESTACAO-DEMO', 'LPT1')"},
        {.what = "item closed",
         .sql = "update orvex_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 100110"},
        {.what = "order closed when done",
         .sql = "SELECT orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(1001)"},
        {.what = "error text",
         .sql =
             "select orvex_pkg_erro.mensagem_erro('permission denied for table empresa') mensagem from dual"},
        {.what = "inconsistencies",
         .sql = "SELECT orvex_fis_pkg_inconsistencia_contabil.grava_inconsistencia(), "
                "orvex_fis_pkg_inconsistencia_contabil.zera_inconsistencia()"},
        {.what = "inconsistencies cleared", .sql = "DELETE FROM orvex_fis.inconsistencia_contabilizacao"},
    };
    // A failed step does not end the loop, and later steps build on earlier ones, so with several
    // failures the first is the one to look at.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // "none" says that the server accepted the statement, not that it touched a row. An update
        // that matches nothing passes as well, which is why the checks below read some of the
        // results back.
        EXPECT_EQ(sqlstateOf(operador, s.sql), "none") << s.sql;
    }

    // Who and when are the server's, whatever the statement said.
    EXPECT_EQ(admin_.scalar("SELECT usuario_abertura || ' ' || (data_abertura > LOCALTIMESTAMP - interval '1 hour') "
                            "FROM orvex_pcp.pallet WHERE id_pallet = " + pallet),
              "operador true");
    // The call that stored the pallet was given no user, so the name found here can only have been
    // filled in by the server.
    EXPECT_EQ(admin_.scalar("SELECT usuario_alocacao FROM orvex_pcp.pallet WHERE id_pallet = " + pallet), "operador");
    // The stop was opened with 'supervisor' as its operator and closed with 'operador'. All rows
    // of the workstation are joined, so a second stop would show as "operador,operador" and fail
    // the check.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(operador, ',') FROM orvex_pcp.controle_parada_producao "
                            "WHERE estacao_trabalho = 'ESTACAO-T'"),
              "operador");
    // The insert claimed 'supervisor'. DISTINCT over the whole table gives the one name if every
    // row with a user carries the login's; any other name would appear beside it.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(DISTINCT usuario_impressao, ',') FROM orvex_pcp.arquivos_grf_impressao"),
              "operador");
    // Found by the message the release step wrote, since that step also cleared the box id by
    // which the entry could have been looked up.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(DISTINCT usuario_criacao, ',') FROM orvex_pcp.producao_automatica "
                            "WHERE mensagem_erro = 'REGISTRO ESTORNADO'"),
              "operador");
    // The log entry of the box that was undone because its label was not printed. That call passed
    // a reason and no user, so the name is the server's.
    EXPECT_EQ(admin_.scalar("SELECT usuario FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = " + box),
              "operador");
    // The reason must come back exactly as it was passed, next to the login's name. If the log had
    // no row for the id, the result would be empty and unequal to the text, so a missing entry
    // fails here too.
    EXPECT_EQ(admin_.scalar("SELECT usuario || ' ' || motivo FROM orvex_pcp.cancelamento_impressao "
                            "WHERE id_lote_entrada = " + rolledBack),
              "operador 05-Problemas");
}

// Runs the same two calls, removal of the process records and reversal, for logins with different
// rights and boxes that each break one condition, then for combinations that are allowed.
TEST_F(Rights, TheServerChecksTheReversalRightOfTheLogin) {
    // supervisor: kind 'T' in companies 1 and 2; estorno: kind 'U' in company 1 (motive 1 within 300 s);
    // operador: none. A taken-on role does not change who reverses.
    admin_.exec("INSERT INTO orvex_pcp.parametro_usuario_estorno VALUES ('embutidos', 1, 'T', '')");
    // Serves four cases: three that are refused and then the one in which estorno reverses it. The
    // refusals have to come first, because the box must still be unreversed and unchanged when the
    // allowed case reaches it.
    const std::string recent = addBox("T0000011");
    // One day is 86400 s, far past the 300 s of the limited right, so estorno is refused. The same
    // box is later reversed by supervisor, whose right covers any box.
    const std::string old = addBox("T0000012", "LOCALTIMESTAMP - interval '1 day'");
    // Recorded at a workstation of its own. At ESTACAO-DEMO it would be newer than the first box,
    // for the same order, and that one would no longer be the last label there.
    const std::string preLabel = addBox("T0000013", "LOCALTIMESTAMP", "supervisor", "ESTACAO-PRE");
    // This entry is what ties the box to a pre-label. The box is otherwise as fresh as the one
    // that may be reversed, so the link is what the refusal turns on.
    admin_.exec("INSERT INTO orvex_pcp.producao_automatica (id_producao_automatica, id_lote_entrada) "
                "VALUES (nextval('orvex_pcp.sq_producao_automatica'), $1)",
                {preLabel});
    // Used twice: estorno, whose right is for company 1, is refused, and supervisor, who has the
    // right in both companies, then reverses it.
    const std::string company2 = addCompany2Box("T0000014");
    // The company's limit is 300 s: a box a little past it, which a minute's grace used to let through.
    const std::string pastTheLimit = addBox("T0000015", "LOCALTIMESTAMP - interval '330 seconds'", "estorno",
                                            "ESTACAO-LIMITE");
    // A recent box with a newer one after it at its workstation, for its order and process.
    const std::string notTheLast = addBox("T0000016", "LOCALTIMESTAMP - interval '2 seconds'", "estorno",
                                          "ESTACAO-DUAS");
    // Completes the pair: the other box is 2 s old, well within 300 s, so its age cannot be the
    // reason for the refusal, only this newer one. The id is dropped because no case reverses this
    // box.
    addBox("T0000017", "LOCALTIMESTAMP", "estorno", "ESTACAO-DUAS");
    // Yesterday's box of another user.
    const std::string othersOld = addBox("T0000018", "LOCALTIMESTAMP - interval '1 day'", "operador");

    // The cases run from top to bottom on the same boxes, so a refused attempt on a box has to
    // stand before the case that reverses it.
    const struct {
        const char* why;
        const char* user;
        std::string box;
        // The motive is checked by the reversal alone. With motive 2 estorno is refused the
        // reversal of the recent box, though the removal for the same box is accepted.
        const char* motive;
        const char* removal; // SQLSTATE of the removal of the box's process records, which has no motive
        // True expects the reversal to be accepted and logged under the login's name; false
        // expects 42501 and unchanged contents.
        bool reversed;
    } cases[] = {
        {.why = "no right at all",
         .user = "operador",
         .box = recent,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "a right not configured (no reading form)",
         .user = "embutidos",
         .box = recent,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: another motive",
         .user = "estorno",
         .box = recent,
         .motive = "2",
         .removal = "none",
         .reversed = false},
        {.why = "last label only: an old box",
         .user = "estorno",
         .box = old,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: a box of a pre-label",
         .user = "estorno",
         .box = preLabel,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: no right in the box's company",
         .user = "estorno",
         .box = company2,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: past the company's limit, within a minute",
         .user = "estorno",
         .box = pastTheLimit,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: not the newest of its workstation",
         .user = "estorno",
         .box = notTheLast,
         .motive = "1",
         .removal = "42501",
         .reversed = false},
        {.why = "last label only: the recent box with the parameters' motive",
         .user = "estorno",
         .box = recent,
         .motive = "1",
         .removal = "none",
         .reversed = true},
        {.why = "any box: an old one",
         .user = "supervisor",
         .box = old,
         .motive = "3",
         .removal = "none",
         .reversed = true},
        {.why = "any box: another user's box of yesterday",
         .user = "supervisor",
         .box = othersOld,
         .motive = "2",
         .removal = "none",
         .reversed = true},
        {.why = "any box: in the other company",
         .user = "supervisor",
         .box = company2,
         .motive = "2",
         .removal = "none",
         .reversed = true},
    };
    // Both calls are made in every case, whatever the first one gives, so the rule has to hold in
    // each routine by itself and not just in the one that is called first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new login for each case, so no role or session setting carries over from the case
        // before.
        PgConnection user = connect(c.user);
        // SET ROLE changes current_user but leaves session_user as the login. A check that went by
        // the current role would treat all these users alike, and the log would name orvex_user.
        user.exec("SET ROLE orvex_user");
        // Taken before the removal and compared after the reversal, so it covers both calls.
        const std::string before = contentDigest(admin_);
        // Run as a statement of its own before the reversal. For motive 2 on the recent box it is
        // accepted, yet the digest must still match afterwards, so it must leave no change for a
        // box that ends up not reversed.
        const std::string removal =
            sqlstateOf(user, "SELECT orvex_pcp_pkg_lote_entrada.apagar_processos_fabricacao($1)", {c.box});
        // The parameters are the box's id and the motive. The user is not passed, so the routine
        // has to find out by itself who is asking.
        const std::string reversal =
            sqlstateOf(user, "SELECT orvex_pcp_pkg_lote_entrada.estorna_lote_entrada($1, $2)", {c.box, c.motive});
        EXPECT_EQ(removal, c.removal);
        // Reads the box's flag together with its log entry. For the recent box the result is "1
        // estorno": the box is marked reversed and the log names the login, despite the role taken
        // on above.
        if (c.reversed) {
            EXPECT_EQ(reversal, "none");
            EXPECT_EQ(admin_.scalar("SELECT estorno || ' ' || usuario FROM orvex_pcp.lote_entrada l "
                                    "JOIN orvex_pcp.estorno_lote_entrada e USING (id_lote_entrada) WHERE id_lote_entrada = $1",
                                    {c.box}),
                      std::string("1 ") + c.user);
        } else {
            EXPECT_EQ(reversal, "42501");
            // Also shows that the removal, where it was accepted, did not leave a half-done
            // reversal behind.
            EXPECT_EQ(contentDigest(admin_), before);
        }
    }
}

// Rewriting production from a station user's own client: each statement is refused, in the station's
// words (what the error presenter shows, through orvex_pkg_erro.mensagem_erro), and changes nothing.
TEST_F(Rights, AStationUserCannotRewriteProduction) {
    // Rows of company 2, which the station users below do not work for, and of company 1.
    const std::string company2Box = addCompany2Box("900000101");
    // A box of company 1 that was neither reversed nor reprocessed. Its company is no obstacle for
    // operador, so the two bookings on it are refused for what they book.
    const std::string ownBox = addBox("900000102");
    // Starts as an ordinary box; the next statement puts it into the reversed state through the
    // admin connection.
    const std::string reversedBox = addBox("900000103");
    // Sets the flags by hand because this test is about what happens to a box already reversed,
    // not about reversing it. The box is the target of one statement that would cancel it again
    // and one that would restore it.
    admin_.exec("UPDATE orvex_pcp.lote_entrada SET estorno = 1, cancelado = 1, producao = 0 WHERE id_lote_entrada = $1",
                {reversedBox});
    // Belongs to company 2 through item 100701. The rows prepared here have the fixed id 9001, and
    // several refused inserts bring 9001 or 9002 themselves, so that trying them does not move a
    // sequence.
    admin_.exec("INSERT INTO orvex_pcp.pallet (id_pallet, id_item_tabela_pcp, situacao, origem, nome_terminal) "
                "VALUES (9001, 100701, 'I', 'P', 'ESTACAO-FILIAL')");
    admin_.exec("INSERT INTO orvex_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao, "
                "estacao_trabalho, data_hora_inicio, operador, origem_parada) VALUES "
                "(9001, 6, 'ESTACAO-FILIAL', LOCALTIMESTAMP, 'supervisor', 1)");
    // A registration of company 2, already printed and not yet copied, so that marking a second
    // copy would be a real change if it were let through.
    admin_.exec("INSERT INTO orvex_pec.registro_abate (id_registro_abate, codigo_empresa, cracha, data_abate, "
                "imprimiu, segunda_via) VALUES (9001, 2, '99990001', date_trunc('day', LOCALTIMESTAMP), 1, 0)");
    // Internal label 9 is attached to company 2's box, which gives the statement that detaches it
    // a row to match. Without one it would update nothing and be accepted.
    admin_.exec("UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = $1 WHERE id_etiqueta_interna = 9",
                {company2Box});
    // Puts the box on the free shelf position with the lowest id, whichever that is in the
    // demonstration data, so that the attempt to free it has a row to hit.
    admin_.exec("UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = $1 WHERE id_item_prateleira = "
                "(SELECT min(id_item_prateleira) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada IS NULL)",
                {company2Box});
    admin_.exec("INSERT INTO orvex_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                "id_lote_entrada) VALUES (9001, 6, $1)",
                {company2Box});

    // The column list is left open on purpose, so that a case can add columns before closing it.
    // The first case becomes "INSERT INTO ... (id_lote_entrada, ..., producao) SELECT <drawn id>,
    // '900000201', sequencial_produto, 6, 20, 1 FROM ...": six columns and six values. A case that
    // adds a column has to add its value in the same place.
    const std::string boxColumns = "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                   "sequencial_produto, id_linha_producao, peso, producao";
    // Ids are drawn before, so that a refused statement leaves every sequence where it was.
    const std::string drawn = *admin_.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    // All these inserts can share one id, because none of them is meant to succeed and use it up.
    // Calling nextval inside the statements would change the digest even when they are refused.
    const std::string boxValues = " SELECT " + drawn + ", ";
    // Supplies a valid product from the demonstration's box, so that the product gives no reason
    // for a refusal. The same box's number is what the duplicate case tries to use again.
    const std::string fromTheModel = " FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007'";
    // Ends just before the last two arguments, so each case adds the kind of movement, the final 0
    // and the box it is about. The remaining arguments come from the box's own row, which keeps
    // product, number and weight consistent with it.
    const std::string booking = "SELECT orvex_pcp_pkg_conta_corrente_lote.incluir(l.id_lote_entrada, NULL, NULL, "
                                "NULL, NULL, NULL, l.sequencial_produto, NULL, l.numero_caixa, LOCALTIMESTAMP, "
                                "l.peso, l.id_lote_entrada, NULL, 'REP', NULL, ";
    // Here the user is part of each case, because what is forbidden depends on the login: estorno
    // may reverse a last label but not cancel by hand, and embutidos tries to record in another
    // user's name.
    const struct {
        const char* what;
        const char* user;
        std::string sql;
        // Mostly 42501, insufficient privilege. A number already in use gives 23505, a unique
        // violation, and a blank number or an id the sequence never gave is 22023, an invalid
        // parameter value. Telling them apart shows which rule stopped the statement.
        const char* sqlstate;
    } refused[] = {
        // Boxes recorded.
        {.what = "a box on company 2's line",
         .user = "operador",
         .sql = boxColumns + ")" + boxValues + "'900000201', sequencial_produto, 6, 20, 1" + fromTheModel,
         .sqlstate = "42501"},
        {.what = "a box recorded as shipped",
         .user = "operador",
         .sql = boxColumns + ", expedido)" + boxValues + "'900000202', sequencial_produto, 1, 20, 1, 1" +
                fromTheModel,
         .sqlstate = "42501"},
        {.what = "a box recorded as reversed",
         .user = "operador",
         .sql = boxColumns + ", estorno, cancelado)" + boxValues +
                "'900000203', sequencial_produto, 1, 20, 1, 1, 1" + fromTheModel,
         .sqlstate = "42501"},
        {.what = "a box with a recording time of its own",
         .user = "operador",
         .sql = boxColumns + ", data_etiqueta)" + boxValues +
                "'900000204', sequencial_produto, 1, 20, 1, LOCALTIMESTAMP" + fromTheModel,
         .sqlstate = "42501"},
        {.what = "a box in another user's name",
         .user = "embutidos",
         .sql = boxColumns + ", usuario_criacao)" + boxValues +
                "'900000205', sequencial_produto, 1, 20, 1, 'supervisor'" + fromTheModel,
         .sqlstate = "42501"},
        {.what = "a box under another box's number",
         .user = "operador",
         .sql = boxColumns + ")" + boxValues + "'000000032007', sequencial_produto, 1, 20, 1" + fromTheModel,
         .sqlstate = "23505"},
        {.what = "a box without a number",
         .user = "operador",
         .sql = boxColumns + ")" + boxValues + "'  ', sequencial_produto, 1, 20, 1" + fromTheModel,
         .sqlstate = "22023"},
        {.what = "a box under an id the sequence never gave",
         .user = "operador",
         .sql = boxColumns + ") SELECT 999999999, '900000207', sequencial_produto, 1, 20, 1" + fromTheModel,
         .sqlstate = "22023"},
        // Boxes changed.
        {.what = "every box cancelled by hand",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.lote_entrada SET cancelado = 1",
         .sqlstate = "42501"},
        {.what = "a box cancelled by hand by a user who may reverse the last label",
         .user = "estorno",
         .sql =
             "UPDATE orvex_pcp.lote_entrada SET reprocessamento = 1, cancelado = 1 WHERE id_lote_entrada = " +
             reversedBox,
         .sqlstate = "42501"},
        {.what = "a reversed box restored by hand",
         .user = "operador",
         .sql =
             "UPDATE orvex_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0 WHERE id_lote_entrada = " +
             reversedBox,
         .sqlstate = "42501"},
        {.what = "company 2's box marked as copied",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.lote_entrada SET segunda_via = 1 WHERE id_lote_entrada = " + company2Box,
         .sqlstate = "42501"},
        {.what = "a second copy of company 2's box logged",
         .user = "operador",
         // (with a key of its own, so that the log's key sequence stays where it was)
         .sql = "INSERT INTO orvex_pcp.segunda_via (id_segunda_via, id_lote_entrada, id_motivo_segunda_via, "
                "estacao) "
                "VALUES (9001, " +
                company2Box + ", 1, 'ESTACAO-DEMO')",
         .sqlstate = "42501"},
        {.what = "slaughter lots added to company 2's box",
         .user = "operador",
         .sql = "INSERT INTO orvex_pcp.lote_entrada_lote_abate (quantidade_peca, id_lote_entrada_lote_abate, "
                "id_lote_entrada, "
                "id_lote_abate) SELECT 2, 9001, " +
                company2Box + ", min(id_lote_abate) FROM orvex_pec.lote_abate",
         .sqlstate = "42501"},
        // The lot account.
        {.what = "company 2's box booked on the lot account",
         .user = "operador",
         .sql = booking + "'S', 0) FROM orvex_pcp.lote_entrada l WHERE l.id_lote_entrada = " + company2Box,
         .sqlstate = "42501"},
        {.what = "an entry booked on the lot account",
         .user = "operador",
         .sql = booking + "'E', 0) FROM orvex_pcp.lote_entrada l WHERE l.id_lote_entrada = " + ownBox,
         .sqlstate = "42501"},
        {.what = "an exit of a box that was not reprocessed",
         .user = "operador",
         .sql = booking + "'S', 0) FROM orvex_pcp.lote_entrada l WHERE l.id_lote_entrada = " + ownBox,
         .sqlstate = "42501"},
        // Pallets.
        {.what = "company 2's pallet closed",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = 9001",
         .sqlstate = "42501"},
        {.what = "company 2's pallet stored",
         .user = "operador",
         .sql = "SELECT orvex_pcp_pkg_pallet.alocar_pallet(9001, (SELECT min(id_endereco_almoxarifado) "
                "FROM orvex_mat.endereco_almoxarifado), NULL)",
         .sqlstate = "42501"},
        {.what = "a pallet opened on company 2's item",
         .user = "operador",
         .sql = "INSERT INTO orvex_pcp.pallet (id_pallet, situacao, origem, id_item_tabela_pcp, "
                "nome_terminal) VALUES "
                "(9002, 'I', 'P', 100702, 'ESTACAO-DEMO')",
         .sqlstate = "42501"},
        {.what = "a pallet holding a box discarded",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.pallet SET situacao = 'E' WHERE id_pallet = 2",
         .sqlstate = "42501"},
        // Order items and orders.
        {.what = "company 2's item given another lot",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.item_tabela_pcp SET id_parametro_lote = 1 WHERE id_tabela_pcp = 1007",
         .sqlstate = "42501"},
        {.what = "company 2's item closed",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_item_tabela_pcp = 100701",
         .sqlstate = "42501"},
        {.what = "a closed item reopened",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'A' WHERE id_item_tabela_pcp = 100801",
         .sqlstate = "42501"},
        {.what = "company 2's order 1007 closed",
         .user = "operador",
         .sql = "SELECT orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(1007)",
         .sqlstate = "42501"},
        // Stops.
        {.what = "company 2's stop closed",
         .user = "embutidos",
         .sql = "UPDATE orvex_pcp.controle_parada_producao SET data_hora_final = LOCALTIMESTAMP "
                "WHERE id_controle_parada_producao = 9001",
         .sqlstate = "42501"},
        {.what = "a stop opened on company 2's line",
         .user = "operador",
         .sql = "INSERT INTO orvex_pcp.controle_parada_producao (id_controle_parada_producao, "
                "id_linha_producao, "
                "estacao_trabalho, data_hora_inicio, origem_parada) VALUES "
                "(9002, 6, 'ESTACAO-FILIAL', LOCALTIMESTAMP, 1)",
         .sqlstate = "42501"},
        // Workstations.
        {.what = "company 2's workstation printing elsewhere",
         .user = "operador",
         .sql =
             "UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = '/tmp/x' WHERE codigo_empresa = 2",
         .sqlstate = "42501"},
        {.what = "company 2's scale port",
         .user = "operador",
         .sql = "SELECT "
                "orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca(i.id_parametro_balanca_item,"
                " 'COM9') "
                "FROM orvex_pcp.parametro_balanca_item i JOIN orvex_pcp.parametro_balanca b USING "
                "(id_parametro_balanca) "
                "WHERE b.codigo_empresa = 2",
         .sqlstate = "42501"},
        // Slaughter registrations.
        {.what = "company 2's slaughter registration copied",
         .user = "embutidos",
         .sql = "UPDATE orvex_pec.registro_abate SET segunda_via = 1 WHERE id_registro_abate = 9001",
         .sqlstate = "42501"},
        {.what = "a slaughter registration unmarked",
         .user = "operador",
         .sql = "UPDATE orvex_pec.registro_abate SET imprimiu = 0",
         .sqlstate = "42501"},
        // Links of boxes.
        {.what = "company 2's internal label detached",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = NULL WHERE id_lote_entrada = " +
                company2Box,
         .sqlstate = "42501"},
        {.what = "company 2's shelf position freed",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = NULL WHERE id_lote_entrada = " +
                company2Box,
         .sqlstate = "42501"},
        {.what = "a shelf position taken from its box",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = " + ownBox +
                " WHERE id_lote_entrada = 5023",
         .sqlstate = "42501"},
        {.what = "company 2's pre-label released",
         .user = "operador",
         .sql = "UPDATE orvex_pcp.producao_automatica SET id_lote_entrada = NULL WHERE "
                "id_producao_automatica = 9001",
         .sqlstate = "42501"},
    };
    // The rows prepared above are shared by all cases. That works only because no case may change
    // anything, which is checked after each one.
    for (const auto& r : refused) {
        // Names the user as well as the attempt, since the same action can be allowed to one login
        // and refused to another.
        SCOPED_TRACE(std::string(r.what) + " as " + r.user);
        // A session of its own for each case, so the outcome cannot depend on a failed statement
        // or a setting left by an earlier one.
        PgConnection user = connect(r.user);
        const std::string before = contentDigest(admin_);
        const Refusal refusal = refusalOf(user, r.sql);
        // The message is printed on a mismatch because the code alone does not say which check or
        // which table refused the statement.
        EXPECT_EQ(refusal.sqlstate, r.sqlstate) << r.sql << "\n" << refusal.message;
        // Covers rows of every ERP table and not just the target, so side effects such as log
        // entries written on the way to a refusal are noticed too.
        EXPECT_EQ(contentDigest(admin_), before) << "changed something: " << r.sql;
        // Sends the raw message through the same routine that words errors for the operator. The
        // admin connection can do this, because the routine is given the text and does not need
        // the session in which the error arose.
        const std::string shown =
            admin_.scalar("SELECT orvex_pkg_erro.mensagem_erro($1)", {refusal.message}).value_or("");
        // Checks that no typical English fragment is left, and not the exact wording, so the
        // station's texts can be reworded without touching this test.
        EXPECT_FALSE(soundsLikeTheServer(shown)) << shown;
    }
}

// Two stations recording a box under the same number: the second waits for the first and is refused.
TEST_F(Rights, ABoxNumberIsOneBoxs) {
    // Two logins on two connections, because the clash has to be between separate transactions.
    PgConnection first = connect("operador");
    PgConnection second = connect("embutidos");
    // Both stations send the same text. Each run draws its own id from the sequence, so the ids
    // differ and the box number 900000301 is the one thing the two rows have in conflict.
    const std::string insert = "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                               "id_linha_producao, peso, producao) SELECT nextval('orvex_pcp.sq_lote_entrada'), "
                               "'900000301', sequencial_produto, 1, 20, 1 FROM orvex_pcp.lote_entrada "
                               "WHERE numero_caixa = '000000032007'";
    // Keeps the first box uncommitted, so the number is taken but not yet final when the second
    // station tries it.
    first.exec("BEGIN");
    first.exec(insert);
    // Sent without waiting for the answer. A blocking call would wait for the first transaction,
    // which is committed further down in this same thread, and the test would hang. The return
    // value 1 means the query was handed over.
    ASSERT_EQ(PQsendQuery(second.handle(), insert.c_str()), 1);
    // Releases the second insert. If that one has not got as far as the number yet, it finds the
    // committed row instead, and the outcome is the same.
    first.exec("COMMIT");
    std::string sqlstate = "none";
    // libpq wants the results read until it returns null before the connection can take another
    // command, and each result has to be cleared by the caller.
    while (PGresult* result = PQgetResult(second.handle())) {
        // Stays "none" if the insert went through, which fails the check below. The code is copied
        // into the string before PQclear, because the field's text belongs to the result.
        if (PQresultStatus(result) == PGRES_FATAL_ERROR)
            sqlstate = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        PQclear(result);
    }
    // 23505 is a unique violation: the second station is refused because of the number and not
    // because of a missing right or a lock timeout.
    EXPECT_EQ(sqlstate, "23505");
    // One row, recorded by operador: the first station's box stands and the refused one left
    // nothing under that number.
    EXPECT_EQ(admin_.scalar("SELECT count(*) || ' ' || max(usuario_criacao) FROM orvex_pcp.lote_entrada "
                            "WHERE numero_caixa = '900000301'"),
              "1 operador");

    // "ISENTO" is the number of every label of a job that draws none.
    const std::string isento = "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                               "id_linha_producao, peso, producao) SELECT nextval('orvex_pcp.sq_lote_entrada'), "
                               "'isento', sequencial_produto, 1, 20, 1 FROM orvex_pcp.lote_entrada "
                               "WHERE numero_caixa = '000000032007'";
    // Run after the COMMIT, so each insert is a transaction of its own and the second meets a row
    // that is already final. An error here would come out as an exception and fail the test.
    first.exec(isento);
    first.exec(isento);
    // Both rows are there under the same number, written in small letters as they were sent, so
    // the exception to the unique number does not depend on capitals.
    EXPECT_EQ(admin_.scalar("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE numero_caixa = 'isento'"), "2");
}

} // namespace
