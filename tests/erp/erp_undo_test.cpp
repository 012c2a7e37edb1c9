// The undo of a box whose label was not printed, as the server holds it: only through its routine, only
// for the login's own box of the last minutes that is neither shipped nor reversed, and then whole.
// Everything else a station user tries is refused and changes nothing.

#include "pg_test.h"

#include <gtest/gtest.h>

using namespace station::test;

namespace {

// A digest of the box record's tables and of what hangs on a box, to show that a refusal changed nothing.
std::string digest(PgConnection& admin) {
    // Whole rows are turned into text, so a change to any column alters the digest, and the
    // ordering inside each string_agg keeps it independent of the order in which the server reads
    // the rows. An empty table gives null, which concat_ws skips, so the md5 always has a text to
    // work on.
    return admin
        .scalar("SELECT md5(concat_ws('|',"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pcp.lote_entrada t),"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pcp.conta_corrente_lote t),"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pcp.cancelamento_impressao t),"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pcp.item_prateleira t),"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pcp.etiqueta_interna t),"
                " (SELECT string_agg(t::text, ',' ORDER BY t::text) FROM orvex_pec.pesagem_desossa t)))")
        .value_or("");
}

// Turns the outcome of a statement into a value the tests can compare: the SQLSTATE of the
// refusal, or "none" when it went through. `message` is written only on a refusal, so after a
// success it keeps what the caller had in it. An exception that is not a PgError passes through
// and fails the test.
std::string sqlstateOf(PgConnection& connection, const std::string& sql,
                       const std::vector<Param>& params = {}, std::string* message = nullptr) {
    try {
        connection.exec(sql, params);
    } catch (const PgError& e) {
        if (message)
            *message = e.what();
        return e.sqlstate();
    }
    return "none";
}

// Takes the box id and the motive. The pallet test writes its own call, because it also passes the
// array of pallets and reads the rows that come back.
constexpr const char* kDesfaz = "SELECT orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa($1, $2)";

// The tests arrange and inspect through admin_ and act through operador_, so a refusal for lack of
// privilege or ownership can only come from the login under test.
class UndoOfABoxNotPrinted : public ::testing::Test {
protected:
    UndoOfABoxNotPrinted()
        : admin_(database_.connectAsAdmin())
        , operador_(database_.connectAs("operador", demoUser("operador").password)) {}

    // A box of the demonstration's order 1001 (line 1, company 1, unless `linha` says), recorded by
    // `usuario` at `recorded`, with a lot account booking; `extra` sets more columns (", col = value").
    std::string addBox(const std::string& numero, const std::string& usuario = "operador",
                       const std::string& recorded = "LOCALTIMESTAMP", const std::string& linha = "1",
                       const std::string& extra = "") {
        // The product, the order and its item are copied from the demonstration's box
        // 000000032007, so that box has to exist for a row to be inserted. `recorded` and `linha`
        // are pasted into the SQL as expressions, which is what lets a caller pass "LOCALTIMESTAMP
        // - interval '31 minutes'"; the number and the user travel as parameters.
        const std::string box = *admin_.scalar(
            "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
            "id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, peso, producao, nome_terminal, "
            "data_etiqueta, "
            "usuario_criacao) SELECT nextval('orvex_pcp.sq_lote_entrada'), $1, sequencial_produto, " +
                linha + ", id_tabela_pcp, id_item_tabela_pcp, 20, 1, 'ESTACAO-DEMO', " + recorded +
                ", $2 FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007' RETURNING "
                "id_lote_entrada",
            {numero, usuario});
        // substr(2) drops the leading comma and space: ", estorno = 1, cancelado = 1" becomes "SET
        // estorno = 1, cancelado = 1". An `extra` that did not start with those two characters
        // would lose the start of its first column name.
        if (!extra.empty())
            admin_.exec("UPDATE orvex_pcp.lote_entrada SET " + extra.substr(2) +
                        " WHERE id_lote_entrada = " + box);
        // The booking is an entry ('E') dated now, whatever `recorded` says. A test that needs an
        // old booking has to move its date back afterwards.
        admin_.exec("INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
                    "data_criacao, entrada_saida, usuario_criacao) VALUES "
                    "(nextval('orvex_pcp.sq_conta_corrente_lote'), $1, LOCALTIMESTAMP, 'E', $2)",
                    {box, usuario});
        // The id stays text, so it serves both as a parameter and as a piece pasted into a query.
        return box;
    }

    // For queries that give exactly one number, such as count(*). It reads as the admin, so the
    // result does not depend on what the station user may see.
    long long count(const std::string& sql, const std::vector<Param>& params = {}) {
        return std::stoll(*admin_.scalar(sql, params));
    }

    // Declared before the connections because both are opened from it in the constructor. Members
    // are destroyed in reverse order, so the connections also go before the database does.
    ScratchDatabase database_;
    PgConnection admin_;
    PgConnection operador_;
};

TEST_F(UndoOfABoxNotPrinted, AnythingButTheLoginsOwnRecentBoxIsRefusedAndChangesNothing) {
    // Leaves the login with company 1 alone, whatever the demonstration gave it, so that the box
    // of company 2 below is refused for its company.
    admin_.exec("DELETE FROM orvex.usuario_empresa WHERE usuario = 'operador'");
    admin_.exec("INSERT INTO orvex.usuario_empresa VALUES ('operador', 1)");
    const std::string own = addBox("T0000101");
    const std::string others = addBox("T0000102", "supervisor");
    // One minute past the limit of 30, and otherwise the same as the login's own box, so only its
    // age can be the reason for the refusal.
    const std::string old = addBox("T0000103", "operador", "LOCALTIMESTAMP - interval '31 minutes'");
    const std::string shipped = addBox("T0000104", "operador", "LOCALTIMESTAMP", "1", ", expedido = 1");
    const std::string reversed =
        addBox("T0000105", "operador", "LOCALTIMESTAMP", "1", ", estorno = 1, cancelado = 1");
    const std::string company2 = addBox("T0000106", "operador", "LOCALTIMESTAMP", "6");
    // The leading "04-" is the step code the routine asks for; one of the cases below sends the
    // same words without it and is refused.
    const std::string motivo = "04-Falha na impressão";

    // The order matters in the last two cases: set_config with false as its last argument keeps
    // the setting for the whole session, so the delete after it runs on the same connection with
    // the flag still set. 42501 is PostgreSQL's insufficient privilege and 22023 its invalid
    // parameter value. The direct deletes are checked by code alone, hence their null text.
    const struct {
        const char* what;
        std::string sql;
        std::vector<Param> params;
        const char* sqlstate;
        const char* text; // part of the refusal's text, or null
    } refused[] = {
        {.what = "another login's box",
         .sql = kDesfaz,
         .params = {others, motivo},
         .sqlstate = "42501",
         .text = "não foi gravada pelo usuário operador"},
        {.what = "a box recorded over 30 minutes ago",
         .sql = kDesfaz,
         .params = {old, motivo},
         .sqlstate = "42501",
         .text = "há mais de 30 minutos"},
        {.what = "a shipped box",
         .sql = kDesfaz,
         .params = {shipped, motivo},
         .sqlstate = "22023",
         .text = "já foi expedida"},
        {.what = "a reversed box",
         .sql = kDesfaz,
         .params = {reversed, motivo},
         .sqlstate = "22023",
         .text = "já passou pelo estorno"},
        {.what = "a box of a company the login does not work for",
         .sql = kDesfaz,
         .params = {company2, motivo},
         .sqlstate = "42501",
         .text = "não trabalha na empresa 2"},
        {.what = "a motive without its step code",
         .sql = kDesfaz,
         .params = {own, "Falha na impressão"},
         .sqlstate = "22023",
         .text = "código da etapa"},
        {.what = "a box that does not exist",
         .sql = kDesfaz,
         .params = {"987654321", motivo},
         .sqlstate = "22023",
         .text = "não existe"},
        {.what = "the box deleted directly",
         .sql = "DELETE FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1",
         .params = {own},
         .sqlstate = "42501",
         .text = nullptr},
        {.what = "every box deleted",
         .sql = "DELETE FROM orvex_pcp.lote_entrada",
         .params = {},
         .sqlstate = "42501",
         .text = nullptr},
        {.what = "its lot account booking deleted",
         .sql = "DELETE FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = $1",
         .params = {own},
         .sqlstate = "42501",
         .text = nullptr},
        {.what = "the old cancellation flag set by hand, then the box deleted",
         .sql = "SELECT set_config('orvex_pcp_pkg_lote_entrada.v_cancelando_impressao', '1', false), "
                "set_config('orvex_pcp_pkg_lote_entrada.v_motivo_nao_impressao', '04-Falha na impressão', "
                "false)",
         .params = {},
         .sqlstate = "none",
         .text = nullptr},
        {.what = "... and the delete after it",
         .sql = "DELETE FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1",
         .params = {own},
         .sqlstate = "42501",
         .text = nullptr},
    };
    // Taken once, after all the boxes are in place, and compared after each case. The set_config
    // case goes through with "none" and still has to match, since a session setting is not a row
    // in a table.
    const std::string before = digest(admin_);
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        std::string message;
        // The message is streamed so that a wrong SQLSTATE shows the server's own words; it is
        // empty when the statement unexpectedly succeeded.
        EXPECT_EQ(sqlstateOf(operador_, r.sql, r.params, &message), r.sqlstate) << message;
        if (r.text) {
            EXPECT_NE(message.find(r.text), std::string::npos) << message;
        }
        EXPECT_EQ(digest(admin_), before) << "changed something";
    }

    // Its own recent box the login undoes, the flag it set by hand meaning nothing either way.
    EXPECT_EQ(sqlstateOf(operador_, kDesfaz, {own, motivo}), "none");
    // The deletion is confirmed through the admin's connection, so it is seen from outside the
    // session that made it.
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1", {own}), 0);
    EXPECT_EQ(admin_.scalar("SELECT usuario || ' ' || motivo FROM orvex_pcp.cancelamento_impressao "
                            "WHERE id_lote_entrada = $1",
                            {own}),
              "operador " + motivo);
    // Asked again (a job that lost its session while the undo committed): undone already, nothing more.
    const std::string after = digest(admin_);
    // The box is no longer in lote_entrada, yet this is no error, unlike id 987654321 above, which
    // never was a box. A caller may therefore repeat the call when it does not know whether the
    // first one committed.
    EXPECT_EQ(sqlstateOf(operador_, kDesfaz, {own, motivo}), "none");
    // An equal digest also rules out a second row in cancelamento_impressao.
    EXPECT_EQ(digest(admin_), after);
}

// Hangs a row of each dependent table on the new box and then undoes it as the operator, so a
// table the routine forgot shows up by its name in the failure.
TEST_F(UndoOfABoxNotPrinted, UndoesTheWholeBoxAndGivesBackTheBoxItReprocessed) {
    // The earlier box, reprocessed by the new one: marked, and its exit booked with the new box today;
    // an older booking of it stays.
    const std::string anterior = addBox("T0000201", "supervisor", "LOCALTIMESTAMP - interval '2 days'", "1",
                                        ", reprocessamento = 1, cancelado = 1");
    // addBox dated this entry now; two days back it can be told from the exit booked below, which
    // is the only one the undo should take away.
    admin_.exec("UPDATE orvex_pcp.conta_corrente_lote SET data_criacao = LOCALTIMESTAMP - interval '2 days' "
                "WHERE id_lote_entrada = $1",
                {anterior});
    // id_lote_anterior is the link from the new box to the one it reprocessed, through which the
    // undo can find what to give back.
    const std::string box = addBox("T0000202", "operador", "LOCALTIMESTAMP", "1",
                                   ", reprocessamento = 1, id_lote_anterior = " + anterior);
    // With this exit ('S') the earlier box has two bookings: the entry of two days ago and this
    // one of now. One must be left after the undo.
    admin_.exec(
        "INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao, "
        "entrada_saida, usuario_criacao) VALUES (nextval('orvex_pcp.sq_conta_corrente_lote'), $1, "
        "LOCALTIMESTAMP, 'S', 'operador')",
        {anterior});
    // Borrows the first shelf position that holds no box, so no demonstration box loses its place.
    admin_.exec(
        "UPDATE orvex_pcp.item_prateleira SET id_lote_entrada = $1 WHERE id_item_prateleira = "
        "(SELECT min(id_item_prateleira) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada IS NULL)",
        {box});
    // Here both null and 0 count as a label without a box, hence the coalesce.
    admin_.exec("UPDATE orvex_pcp.etiqueta_interna SET id_lote_entrada = $1 WHERE id_etiqueta_interna = "
                "(SELECT min(id_etiqueta_interna) FROM orvex_pcp.etiqueta_interna "
                "WHERE coalesce(id_lote_entrada, 0) = 0)",
                {box});
    admin_.exec("INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, "
                "pesagem_gerada_processo_autom) VALUES (987654, $1, 1)",
                {box});

    operador_.exec("SET ROLE orvex_user"); // a role taken on does not change who recorded the box
    operador_.exec(kDesfaz, {box, "03-Layout sem linha"});

    // A count of 0 by the box's id holds whether the routine deletes the row or only clears its
    // link to the box. The cancellation must keep the box's number and terminal, which can no
    // longer be read from the box itself. The earlier box goes from reprocessamento = 1 and
    // cancelado = 1 back to 0 and 0.
    const struct {
        const char* what;
        std::string sql;
        long long expected;
    } after[] = {
        {.what = "the box",
         .sql = "SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = " + box,
         .expected = 0},
        {.what = "its bookings",
         .sql = "SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = " + box,
         .expected = 0},
        {.what = "its shelf position",
         .sql = "SELECT count(*) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada = " + box,
         .expected = 0},
        {.what = "its internal label",
         .sql = "SELECT count(*) FROM orvex_pcp.etiqueta_interna WHERE id_lote_entrada = " + box,
         .expected = 0},
        {.what = "its process weighing",
         .sql = "SELECT count(*) FROM orvex_pec.pesagem_desossa WHERE id_lote_entrada = " + box,
         .expected = 0},
        {.what = "its cancellation",
         .sql = "SELECT count(*) FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = " + box +
                " AND motivo = '03-Layout sem linha' AND usuario = 'operador' AND numero_caixa = "
                "'T0000202' AND nome_terminal = 'ESTACAO-DEMO'",
         .expected = 1},
        {.what = "the earlier box given back",
         .sql = "SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = " + anterior +
                " AND reprocessamento = 0 AND cancelado = 0",
         .expected = 1},
        {.what = "the earlier box's older booking only",
         .sql = "SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = " + anterior,
         .expected = 1},
    };
    for (const auto& a : after)
        EXPECT_EQ(count(a.sql), a.expected) << a.what;
}

// The box that filled its pallet and closed it in its own transaction, undone: the pallet the station
// names, of the box's item and holding the box, opens again with its storing undone, unless the item has
// another open pallet. What the call returns are the named pallets still closed, whose labels print.
TEST_F(UndoOfABoxNotPrinted, ThePalletTheBoxFilledOpensAgainUnlessAnotherOfTheItemIsOpen) {
    // Each case after the first changes one condition of it, and each of them is enough to keep
    // the pallet closed. 'I' is an open pallet and 'C' a closed one. The pallet's id is not known
    // yet in this table, so "P" in `returned` stands for it and an empty text for no pallet
    // returned.
    const struct {
        const char* what;
        bool named;       // the station names the pallet as closed by the box
        bool boxOnIt;     // the box is on the pallet (else it was full and closed on the box's way)
        bool anotherOpen; // another pallet of the item is open
        const char* situacao;
        const char* stored; // the pallet's address after the undo
        const char* returned;
    } cases[] = {
        {.what = "the pallet it filled",
         .named = true,
         .boxOnIt = true,
         .anotherOpen = false,
         .situacao = "I",
         .stored = "",
         .returned = ""},
        {.what = "another pallet of the item open",
         .named = true,
         .boxOnIt = true,
         .anotherOpen = true,
         .situacao = "C",
         .stored = "1",
         .returned = "P"},
        {.what = "a full pallet closed on its way",
         .named = true,
         .boxOnIt = false,
         .anotherOpen = false,
         .situacao = "C",
         .stored = "1",
         .returned = "P"},
        {.what = "a pallet the station does not name",
         .named = false,
         .boxOnIt = true,
         .anotherOpen = false,
         .situacao = "C",
         .stored = "1",
         .returned = ""},
    };
    // addBox copies its item from this same box, so the pallets made below belong to the item of
    // every box under test.
    const std::string item = *admin_.scalar(
        "SELECT id_item_tabela_pcp FROM orvex_pcp.lote_entrada WHERE numero_caixa = '000000032007'");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes what the demonstration or the case before left open for the item. Without it the
        // pallet reopened in the first case would count as another open one in those that follow.
        admin_.exec(
            "UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_item_tabela_pcp = $1 AND situacao = 'I'",
            {item});
        const std::string box = addBox("T00003" + std::to_string(++n));
        // Starts closed and stored at address 1, with the storing dated by the box's own
        // data_etiqueta, so that both carry the same moment, as when the box closed the pallet in
        // its own transaction.
        const std::string pallet = *admin_.scalar(
            "INSERT INTO orvex_pcp.pallet (id_pallet, id_item_tabela_pcp, situacao, origem, tipo, "
            "nome_terminal, "
            "id_endereco_almoxarifado, data_alocacao, usuario_alocacao) "
            "SELECT nextval('orvex_pcp.sq_pallet'), $1, 'C', 'P', 'N', 'ESTACAO-DEMO', 1, data_etiqueta, "
            "'operador' FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $2 RETURNING id_pallet",
            {item, box});
        if (c.boxOnIt)
            admin_.exec("UPDATE orvex_pcp.lote_entrada SET id_pallet = $1 WHERE id_lote_entrada = $2",
                        {pallet, box});
        // This pallet comes from another terminal: the limit of one open pallet goes by the item
        // and not by the station.
        if (c.anotherOpen)
            admin_.exec(
                "INSERT INTO orvex_pcp.pallet (id_pallet, id_item_tabela_pcp, situacao, origem, tipo, "
                "nome_terminal) VALUES (nextval('orvex_pcp.sq_pallet'), $1, 'I', 'P', 'N', 'ESTACAO-2')",
                {item});
        // The ids returned are joined into one text, and coalesce turns no rows into an empty one.
        // The pallets go as an array literal: "{57}" for a pallet with id 57, or "{}" when the
        // station names none.
        const PgResult r = operador_.exec(
            "SELECT coalesce(string_agg(f::text, ','), '') FROM "
            "orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa($1, '04-Falha na impressão', "
            "CAST($2 AS numeric[])) f",
            {box, c.named ? "{" + pallet + "}" : std::string("{}")});
        // For an empty `returned`, index 0 is the terminating null character, so the comparison is
        // then with an empty text.
        EXPECT_EQ(r.value(0, 0).value_or(""), c.returned[0] == 'P' ? pallet : std::string());
        // The box is undone in each case; the state of the pallet decides only whether the pallet
        // opens again.
        EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1", {box}), 0);
        EXPECT_EQ(*admin_.scalar("SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = $1", {pallet}),
                  c.situacao);
        // A null address reads as an empty text, which is how the table writes a storing that was
        // undone.
        EXPECT_EQ(admin_
                      .scalar("SELECT id_endereco_almoxarifado FROM orvex_pcp.pallet WHERE id_pallet = $1",
                              {pallet})
                      .value_or(""),
                  c.stored);
        // Never two open pallets for the item: the first case counts the reopened one, the second
        // only the other station's, and the last two none.
        EXPECT_EQ(
            count("SELECT count(*) FROM orvex_pcp.pallet WHERE id_item_tabela_pcp = $1 AND situacao = 'I' "
                  "AND origem = 'P'",
                  {item}),
            c.anotherOpen || c.situacao[0] == 'I' ? 1 : 0);
    }
}

} // namespace
