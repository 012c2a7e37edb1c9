// The ERP's server routines as the station relies on them: session settings, company rights, operator
// error texts, accounting inconsistencies, peripheral and layout stamps, packaging weight, the box
// record's print cancellation and reversal, lot account bookings, production orders, shift visibility
// and pallet storage. The routines run as a station user, as the station calls them; the plant they
// work on is set up by the administrator in the test's own database.

#include "pg_test.h"

#include <functional>
#include <gtest/gtest.h>

using namespace station::test;

namespace {

// Keys of this test's own plant rows, far from the demonstration plant's.
constexpr const char* kEmpresa = "9000001";
// These keys repeat one number because each names a row in a different table. They are text
// because parameters go to the server as text and results are compared as text.
constexpr const char* kLinha = "9000001";
constexpr const char* kProduto = "9000001";
// The product whose packaging columns are all null, for the case where a known product has nothing
// to weigh.
constexpr const char* kProdutoSemEmbalagem = "9000002";
constexpr const char* kOrdem = "9000001";
constexpr const char* kItem = "9000001";
constexpr const char* kMotivo = "9000001";
constexpr const char* kPallet = "9000001";
constexpr const char* kEndereco = "9000001";

// Refusals are matched by a part of the text, because a server error can wrap a routine's own
// message in a severity prefix and context lines.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Google Test builds a new fixture for each test, so every test gets its own scratch database with
// the same starting rows, and what one test writes cannot reach the next. Setup and checks go
// mostly through admin_, while the routine under test is called through user_, so the station
// user's rights are part of what is tested.
class Routines : public ::testing::Test {
protected:
    // Both connections are opened before any row is written. The inserts then run from the rows
    // that are referred to towards those that refer to them: company, line, packaging, product,
    // order, order item, pallet. Keep that order when adding rows. An insert that fails throws
    // from the constructor and fails the test before its body runs.
    Routines()
        : admin_(database_.connectAsAdmin())
        , user_(database_.connectAs(stationUser().name, stationUser().password)) {
        // The second company exists so that tests can ask about a company the station user has no
        // grant for.
        admin_.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (9000001, 'Teste'), "
                    "(9000002, 'Teste 2')");
        // The station user reverses boxes of the test's company (kind 'T': any box).
        admin_.exec("INSERT INTO orvex_pcp.parametro_usuario_estorno VALUES ('supervisor', 9000001, 'T', 'A')");
        admin_.exec(
            "INSERT INTO orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, "
            "tipo_processo) VALUES (9000001, 9000001, 'Linha teste', 1, 'D')");
        admin_.exec("INSERT INTO orvex_ven.embalagem (id_embalagem, descricao, peso) VALUES (9000001, "
                    "'Caixa', 0.600)");
        // The numbers of the first product feed the expected values of the packaging test: 5
        // pieces at 0.010 plus 0.200 collective plus the 0.600 of its packaging make 0.850.
        // Changing one here means recomputing them there.
        admin_.exec(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, id_embalagem, "
            "embalagem_individual, embalagem_coletiva, quantidade_embalagem) VALUES "
            "(9000001, '9000001', 'Produto teste', 9000001, 0.010, 0.200, 10), "
            "(9000002, '9000002', 'Sem embalagem', NULL, NULL, NULL, NULL)");
        admin_.exec(
            "INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, situacao) "
            "VALUES (9000001, 'Ordem teste', 9000001, 'A')");
        admin_.exec(
            "INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "situacao) VALUES (9000001, 9000001, 9000001, 'A')");
        admin_.exec("INSERT INTO orvex_pcp.motivo_estorno_producao VALUES (9000001, 'Peso errado')");
        // The pallet names an order item, and through the item's order and line it belongs to
        // company 9000001. The pallet storage test depends on that chain for its permission and
        // address checks.
        admin_.exec("INSERT INTO orvex_pcp.pallet (id_pallet, id_item_tabela_pcp, situacao, origem) "
                    "VALUES (9000001, 9000001, 'C', 'P')");
        // Chamber 31 is the value that pallet storage falls back to when the caller gives no
        // chamber.
        admin_.exec(
            "INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, descricao) "
            "VALUES (9000001, 31, 'Rua 1')");
    }

    static DemoUser stationUser() { return demoUser("supervisor"); }

    // The station user works for the test's company too (its own rows name companies 1 and 2 only).
    void workForTheTestCompany() {
        // Once a user has grant rows, permissao_empresa answers 1 for the companies named there
        // and 0 for others. As this user already has rows, the test's company stays closed to it
        // until this one is added, so call this before a routine that checks company rights.
        admin_.exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ('supervisor', 9000001)");
    }

    // A produced box of the test's order item.
    void addBox(long long id, const std::string& numero, Param pallet = std::nullopt, double peso = 20.0) {
        // The administrator writes the row, so no right of the station user is involved, and the
        // creating user is not set here: tests that need the box to be the station user's own
        // update usuario_criacao afterwards. Each box starts with producao = 1 and so counts as
        // produced. The weight is sent with six decimals, 20.0 as "20.000000", which is why
        // weights are compared as numbers when read back.
        admin_.exec(
            "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
            "id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, id_pallet, peso, producao, "
            "nome_terminal) VALUES ($1, $2, 9000001, 9000001, 9000001, 9000001, $3, $4, 1, 'ESTACAO01')",
            {std::to_string(id), numero, pallet, std::to_string(peso)});
    }

    // The error text of a statement that must fail.
    static std::string failure(PgConnection& connection, const std::string& sql,
                               const std::vector<Param>& params = {}) {
        // A PgError is the one expected outcome. Any other exception passes through and fails the
        // test by itself.
        try {
            connection.exec(sql, params);
        } catch (const PgError& e) {
            return e.what();
        }
        // ADD_FAILURE marks the test as failed but lets it go on. The fatal ASSERT macros cannot
        // be used here, because they return without a value and this function returns a string.
        ADD_FAILURE() << "did not fail: " << sql;
        return {};
    }

    // Counts as the administrator, so that a row the station user may not see is still counted.
    // The dereference relies on the statement yielding a value, which count(*) does even over an
    // empty table; do not pass a query that may return no row or null.
    long long count(const std::string& sql, const std::vector<Param>& params = {}) {
        return std::stoll(*admin_.scalar(sql, params));
    }

    // Declaration order matters: the database must exist before the connections made from it, and
    // members are destroyed in reverse, so both connections go before the database does.
    ScratchDatabase database_;
    PgConnection admin_;
    PgConnection user_;
};

// Checks that the formats are set for the session and that the chosen company is kept per session,
// with 0 standing for no company chosen.
TEST_F(Routines, SessionLanguageAndCompany) {
    // This has to come first. Under PostgreSQL's month-first reading, 31/12/2024 has no valid
    // month and the cast below would fail instead of giving 31 December.
    user_.exec("SELECT orvex.set_nls_parameters()");
    // Dates typed day first, as the station sends them; to_char marks as the station shows numbers.
    EXPECT_EQ(user_.scalar("SELECT CAST($1 AS timestamp)::text", {"31/12/2024 06:30"}),
              "2024-12-31 06:30:00");
    // G and D take their signs from the session's numeric locale, so this pins a comma for
    // thousands and a point for decimals: 1234.5 becomes 1,234.5.
    EXPECT_EQ(user_.scalar("SELECT to_char(1234.5, 'FM999G990D0')"), "1,234.5");

    EXPECT_EQ(user_.scalar("SELECT orvex_pkg_orvex.get_empresa()"), "0") << "never set: all companies";
    const struct {
        // A Param without a value is sent as SQL null, which is how the company is cleared.
        Param set;
        const char* expected;
    } steps[] = {
        {.set = "7", .expected = "7"},
        {.set = "12.0", .expected = "12"}, // the station binds numbers as floats
        {.set = Param{}, .expected = "0"}, // cleared
    };
    // The steps share one session and build on each other. The null step comes after 12, so the 0
    // it expects proves that the value was cleared and not merely that none was ever set.
    for (const auto& step : steps) {
        user_.exec("SELECT orvex_pkg_orvex.set_empresa($1)", {step.set});
        EXPECT_EQ(user_.scalar("SELECT orvex_pkg_orvex.get_empresa()"), step.expected)
            << "after set_empresa(" << step.set.value_or("null") << ")";
    }
    // The company belongs to the session.
    user_.exec("SELECT orvex_pkg_orvex.set_empresa(7)");
    // The second connection uses the same user name, so the 0 it reads shows that company 7 is
    // tied to the connection and not to the user.
    PgConnection other = database_.connectAs(stationUser().name, stationUser().password);
    EXPECT_EQ(other.scalar("SELECT orvex_pkg_orvex.get_empresa()"), "0");
}

// Pins the rule for company rights: a user without grant rows may work for any company, while a
// user with rows is held to those named. Adding a first grant therefore narrows what a user may
// do.
TEST_F(Routines, CompanyPermissionFollowsTheUsersGrants) {
    const struct {
        const char* why;
        // Grants are listed per case as pairs, so that another user's row can be put beside none
        // of the station user's own and shown to have no effect.
        std::vector<std::pair<std::string, std::string>> grants; // (user, company)
        const char* first;                                       // permissao_empresa(9000001)
        const char* second;                                      // permissao_empresa(9000002)
    } cases[] = {
        {.why = "no grant rows: every company", .grants = {}, .first = "1", .second = "1"},
        {.why = "another user's grants do not count",
         .grants = {{"operador", "9000002"}},
         .first = "1",
         .second = "1"},
        {.why = "one company", .grants = {{"supervisor", "9000001"}}, .first = "1", .second = "0"},
        {.why = "both companies",
         .grants = {{"supervisor", "9000001"}, {"supervisor", "9000002"}},
         .first = "1",
         .second = "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Removes the rows the plant came with as well as those of the previous case. Without
        // this, the case with no grants would start from a user who already has some.
        admin_.exec("DELETE FROM orvex.usuario_empresa WHERE usuario IN ('supervisor', 'operador')");
        for (const auto& [usuario, empresa] : c.grants)
            admin_.exec("INSERT INTO orvex.usuario_empresa VALUES ($1, $2)", {usuario, empresa});
        // The three answers come from one statement, so they describe the same set of grants. The
        // null company is asked in each case because its answer must not change with the grants.
        const auto r =
            user_.exec("SELECT orvex.permissao_empresa(9000001) a, orvex.permissao_empresa(9000002) b, "
                       "orvex.permissao_empresa(NULL) n");
        EXPECT_EQ(r.text(0, "a"), c.first);
        EXPECT_EQ(r.text(0, "b"), c.second);
        // A null company is refused even when the user has no grant rows and may otherwise work
        // for any company.
        EXPECT_EQ(r.text(0, "n"), "0");
    }
}

// Feeds raw error texts to mensagem_erro and pins the sentence the operator reads. Where a
// statement can provoke the error it is really run, so a change in the server's wording or in a
// constraint's name shows up here.
TEST_F(Routines, ErrorTextsBecomeOperatorTexts) {
    // The raw texts come from the administrator's statements where a station user may not even try
    // the write; the station user translates them, as the station does.
    addBox(9100001, "000000001", kPallet);
    // The raw text is a function and not a string so that its statement runs inside the loop,
    // under the trace of its own case. The lambdas capture the fixture by reference and are used
    // up before the test ends.
    const struct {
        const char* why;
        std::function<std::string()> raw;
        std::string expected;
    } cases[] = {
        {.why = "unique key",
         .raw =
             [&] {
                 // The expected sentence names the column and its value, which PostgreSQL puts in
                 // the detail of a duplicate key error and not in its main message. The text of
                 // PgError must therefore carry the detail too.
                 return failure(admin_,
                                "INSERT INTO orvex_pcp.motivo_estorno_producao VALUES (9000001, 'x')");
             },
         .expected = "Registro duplicado: já existe um registro com id_motivo_estorno = 9000001 (restrição "
                     "motivo_estorno_producao_pkey)."},
        {.why = "missing referenced row",
         .raw =
             [&] {
                 // The box exists, so what fails is the pallet it is pointed at. The next case
                 // breaks the same constraint from the other side by deleting a pallet that a box
                 // uses. Both name lote_entrada_id_pallet_fkey, so the translation has to tell
                 // them apart by the rest of the error and not by the constraint.
                 return failure(
                     admin_,
                     "UPDATE orvex_pcp.lote_entrada SET id_pallet = 424242 WHERE id_lote_entrada = 9100001");
             },
         .expected = "Registro não encontrado: id_pallet = 424242 não existe na tabela pallet (restrição "
                     "lote_entrada_id_pallet_fkey)."},
        {.why = "row still referenced",
         .raw = [&] { return failure(admin_, "DELETE FROM orvex_pcp.pallet WHERE id_pallet = 9000001"); },
         .expected = "Registro em uso: a tabela lote_entrada tem registros que dependem deste registro da "
                     "tabela pallet "
                     "(restrição lote_entrada_id_pallet_fkey)."},
        {.why = "not null",
         .raw =
             [&] {
                 // The product is left out of the column list, so it arrives as null. The expected
                 // text names the column and its table and no value, since there is none to show.
                 return failure(admin_,
                                "INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp) "
                                "VALUES (9000009, 9000001)");
             },
         .expected = "Campo obrigatório não informado: sequencial_produto (tabela item_tabela_pcp)."},
        {.why = "check",
         .raw = [&] { return failure(admin_, "INSERT INTO dual VALUES ('Y')"); },
         .expected = "Valor inválido: a regra dual_dummy_check da tabela dual não foi atendida."},
        {.why = "no right",
         .raw = [&] { return failure(user_, "INSERT INTO dual VALUES ('Y')"); },
         .expected = "Acesso negado: o usuário não tem permissão de acesso à tabela dual."},
        {.why = "lost connection",
         .raw =
             [] {
                 // The connection errors are given as literal texts because a session that had
                 // really met them could not go on to ask for a translation. The three different
                 // wordings must lead to one and the same operator text.
                 return std::string("server closed the connection unexpectedly\n\tThis probably "
                                    "means the server terminated abnormally\n");
             },
         .expected = "A conexão com o banco de dados foi perdida. Feche a tela e entre novamente."},
        {.why = "no connection",
         .raw = [] { return std::string("no connection to the server\n"); },
         .expected = "A conexão com o banco de dados foi perdida. Feche a tela e entre novamente."},
        {.why = "server shutting down",
         .raw = [] { return std::string("FATAL:  terminating connection due to administrator command\n"); },
         .expected = "A conexão com o banco de dados foi perdida. Feche a tela e entre novamente."},
        {.why = "a routine's own text passes unchanged",
         .raw = [] { return std::string("A Etiqueta 12 já foi Expedida!"); },
         .expected = "A Etiqueta 12 já foi Expedida!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The raw statement runs before the translation, and in the case without the right both
        // use user_. A refused statement must therefore leave the connection usable, which it
        // would not if it ran inside a transaction left open.
        const std::string raw = c.raw();
        // The raw text goes in as a parameter, so the quotes and line breaks that server errors
        // contain need no escaping.
        EXPECT_EQ(user_.scalar("SELECT orvex_pkg_erro.mensagem_erro($1) mensagem FROM dual", {raw}),
                  c.expected)
            << "raw: " << raw;
    }
}

// Follows an inconsistency through its three steps: registra notes it in the session, grava writes
// the noted ones to the table, and zera drops those still noted. Two connections of one user show
// that neither the notes nor the recorded rows are shared between sessions.
TEST_F(Routines, AccountingInconsistenciesAreRecordedPerSession) {
    PgConnection other = database_.connectAs(stationUser().name, stationUser().password);
    // The company and the kind 'NF' are fixed; the three parameters are the key, the document and
    // the error description.
    const std::string registra =
        "SELECT orvex_fis_pkg_inconsistencia_contabil.registra_inconsistencia(9000001, $1, 'NF', $2, $3)";
    user_.exec(registra, {"T-1", "100", "Conta contábil não encontrada"});
    user_.exec(registra, {"T-2", "101", "Centro de custo inativo"});
    // T-3 is noted in the other session and deliberately not written yet, so that the first grava
    // on user_ could give itself away by writing it.
    other.exec(registra, {"T-3", "102", "Outra sessão"});
    // This query is run through the session being checked, not through admin_, because what a
    // session can see is part of the test. Sorting by key keeps the order of registration, so row
    // 0 is T-1 and row 1 is T-2.
    const std::string recorded = "SELECT chave, documento, descricao_erro, codigo_empresa, especie FROM "
                                 "orvex_fis.inconsistencia_contabilizacao "
                                 "WHERE chave LIKE 'T-%' ORDER BY id_inconsistencia_contabilizacao";

    const char* grava = "SELECT orvex_fis_pkg_inconsistencia_contabil.grava_inconsistencia()";
    const char* zera = "SELECT orvex_fis_pkg_inconsistencia_contabil.zera_inconsistencia()";
    user_.exec(grava);
    // Each session lists (and clears) only what its own postings recorded.
    auto rows = user_.exec(recorded);
    // This has to be a fatal check, as the lines below read rows 0 and 1.
    ASSERT_EQ(rows.rows(), 2) << "only this session's inconsistencies are recorded";
    EXPECT_EQ(rows.text(0, "chave"), "T-1");
    EXPECT_EQ(rows.text(0, "descricao_erro"), "Conta contábil não encontrada");
    EXPECT_EQ(rows.text(0, "codigo_empresa"), kEmpresa);
    EXPECT_EQ(rows.text(0, "especie"), "NF");
    EXPECT_EQ(rows.text(1, "documento"), "101");

    // Nothing was registered since the first call, so the count must stay at two. If grava kept
    // its notes after writing them, T-1 and T-2 would be there twice and the count would be four.
    user_.exec(grava);
    EXPECT_EQ(user_.exec(recorded).rows(), 2) << "recording twice adds nothing";
    // The table holds two rows at this point, and the other session sees neither of them, although
    // it belongs to the same user.
    EXPECT_EQ(other.exec(recorded).rows(), 0) << "another session's list is its own";

    // The order is the point here: zera drops T-3 before grava could write it. The other way
    // round, T-3 would be recorded.
    other.exec(zera);
    other.exec(grava);
    EXPECT_EQ(other.exec(recorded).rows(), 0) << "cleared inconsistencies are not recorded";
    // The delete has no WHERE, so the two affected rows are what the session can reach: its own
    // T-1 and T-2.
    EXPECT_EQ(user_.exec("DELETE FROM orvex_fis.inconsistencia_contabilizacao").affected(), 2);
}

// Two small routines that write one column each, and differ on an unknown key: setting a scale's
// port raises an error, while stamping a layout passes in silence.
TEST_F(Routines, ScalePortAndLayoutUse) {
    workForTheTestCompany();
    // One scale setting gets two port rows, so that an update reaching too far can be noticed.
    admin_.exec(
        "INSERT INTO orvex_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) "
        "VALUES (9000001, 9000001, 'EST')");
    admin_.exec("INSERT INTO orvex_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                "id_parametro_balanca, porta) "
                "VALUES (9000001, 9000001, 'COM1'), (9000002, 9000001, 'COM2')");
    user_.exec("SELECT orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca($1, $2)",
               {"9000001", "/dev/ttyUSB0"});
    // Both ports are read as one text in key order. A routine that updated by scale instead of by
    // item would give the new port twice; the expected text keeps COM2 in second place.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(porta, ',' ORDER BY id_parametro_balanca_item) "
                            "FROM orvex_pcp.parametro_balanca_item WHERE id_parametro_balanca = 9000001"),
              "/dev/ttyUSB0,COM2");
    EXPECT_TRUE(
        contains(failure(user_, "SELECT orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca("
                                "424242, 'COM3')"),
                 "Balança não encontrada"));

    admin_.exec(
        "INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao) VALUES (9000001, 'A'), (9000002, 'B')");
    // The lower bound is taken from the server's clock, because the stamp is made there too. The
    // clock of the machine running the test may differ.
    const auto before = *user_.scalar("SELECT LOCALTIMESTAMP::text");
    user_.exec("SELECT orvex_ven_pkg_layout_exp.setar_data_utilizacao($1)", {"9000001"});
    user_.exec("SELECT orvex_ven_pkg_layout_exp.setar_data_utilizacao(424242)"); // unknown: nothing to stamp
    // Lists the layouts stamped since the bound was taken. The answer has to be the one key asked
    // for, which also shows that the call with the unknown key stamped nothing.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(id_layout_exp::text, ',') FROM orvex_ven.layout_exp "
                            "WHERE data_utilizacao >= $1::timestamp AND data_utilizacao <= LOCALTIMESTAMP",
                            {before}),
              "9000001");
    EXPECT_EQ(count("SELECT count(*) FROM orvex_ven.layout_exp WHERE id_layout_exp = 9000002 "
                    "AND data_utilizacao IS NULL"),
              1);
}

// The results follow one sum: net weight, plus the individual weight times the pieces, plus the
// boxes times the collective weight and the packaging weight. An order tare other than zero takes
// the place of the packaging weight; zero or null leaves the product's own in force.
TEST_F(Routines, PackagingWeightOfABox) {
    // Product: packaging 0.600, individual 0.010 per piece, collective 0.200, 10 pieces per package.
    const struct {
        const char* why;
        const char* produto;
        // Pieces count for the whole call and not per box. With 10 pieces in 2 boxes the sum is 10
        // x 0.010 + 2 x (0.200 + 0.600) = 1.700; counted per box it would be 1.800. Null pieces
        // and zero pieces also differ: null stands for the product's 10 per package and gives
        // 0.900, zero gives 0.800.
        Param pesoLiquido, pecas, caixas, taraOrdem;
        // No value means the routine must answer null. That is the answer for an unknown product,
        // while a known product without packaging weighs 0.
        std::optional<double> expected;
    } cases[] = {
        {.why = "station's call, order tare 0",
         .produto = kProduto,
         .pesoLiquido = "0",
         .pecas = "5",
         .caixas = "1",
         .taraOrdem = "0",
         .expected = 0.850},
        {.why = "order tare replaces the packaging",
         .produto = kProduto,
         .pesoLiquido = "0",
         .pecas = "5",
         .caixas = "1",
         .taraOrdem = "0.9",
         .expected = 1.150},
        {.why = "pieces not given: pieces per package",
         .produto = kProduto,
         .pesoLiquido = "0",
         .pecas = Param{},
         .caixas = "1",
         .taraOrdem = Param{},
         .expected = 0.900},
        {.why = "no pieces",
         .produto = kProduto,
         .pesoLiquido = "0",
         .pecas = "0",
         .caixas = "1",
         .taraOrdem = "0",
         .expected = 0.800},
        {.why = "with product weight",
         .produto = kProduto,
         .pesoLiquido = "20",
         .pecas = "5",
         .caixas = "1",
         .taraOrdem = "0",
         .expected = 20.850},
        {.why = "two boxes",
         .produto = kProduto,
         .pesoLiquido = "0",
         .pecas = "10",
         .caixas = "2",
         .taraOrdem = "0",
         .expected = 1.700},
        {.why = "product without packaging",
         .produto = kProdutoSemEmbalagem,
         .pesoLiquido = "0",
         .pecas = "3",
         .caixas = "1",
         .taraOrdem = "0",
         .expected = 0.0},
        {.why = "unknown product",
         .produto = "424242",
         .pesoLiquido = "0",
         .pecas = "3",
         .caixas = "1",
         .taraOrdem = "0",
         .expected = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The order tare case shows why the last argument matters: with 0.9 in place of 0.600 the
        // first case rises from 0.850 to 1.150, while the 0.200 collective weight still counts.
        const auto value = user_.scalar("SELECT orvex_ven.peso_bruto_produto($1, $2, $3, $4, $5)",
                                        {c.produto, c.pesoLiquido, c.pecas, c.caixas, c.taraOrdem});
        // Fatal, because the comparison below dereferences both values and needs them to be
        // present or absent together.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            // The decimal text turns into a binary double here, so sums such as 0.850 are compared
            // within a tiny margin and not for equality.
            EXPECT_NEAR(std::stod(*value), *c.expected, 1e-9);
        }
    }
}

// Gives one box a row in each place that may refer to it, runs the undo once as the station user,
// and then checks three things: the reason is recorded, the box is gone, and nothing still points
// to it.
TEST_F(Routines, CancelledPrintRecordsWhyAndReleasesTheBox) {
    addBox(9100001, "000000001");
    // What a just-written box may have gathered before its label failed.
    admin_.exec("INSERT INTO orvex_pec.lote_abate (id_lote_abate, numero_lote) VALUES (9000001, 1)");
    // The inserts without a column list fill the columns by position, so a change to the order of
    // columns in those tables would break this setup.
    admin_.exec("INSERT INTO orvex_pcp.lote_entrada_lote_abate VALUES (9000001, 9100001, 9000001, 4)");
    admin_.exec("INSERT INTO orvex_pcp.etiqueta_interna VALUES (9000001, '1234567890123456789012', 9100001)");
    admin_.exec("INSERT INTO orvex_pcp.prateleira (id_prateleira, corredor, numero_prateleira) VALUES "
                "(9000001, 'A', 1)");
    admin_.exec(
        "INSERT INTO orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) "
        "VALUES (9000001, 9000001, 1, 9100001)");
    admin_.exec("INSERT INTO orvex_pcp.producao_automatica (id_producao_automatica, id_lote_entrada) "
                "VALUES (9000001, 9100001)");
    admin_.exec(
        "INSERT INTO orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao) "
        "VALUES (9000001, 9100001, LOCALTIMESTAMP)");
    // The weighing is flagged as generated by a process. That matters, because weighings without
    // the flag are kept when a box's process records are removed, and this box has to be left
    // without any.
    admin_.exec("INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, "
                "pesagem_gerada_processo_autom) VALUES (9000001, 9100001, 1)");
    // The process link belongs to the weighing above and not directly to the box, so the undo has
    // to find it through that weighing. It is therefore checked further down by its own key.
    admin_.exec("INSERT INTO orvex_pcp.saida_producao_processos VALUES (9000001, 9000001, 9000001)");

    // The station's undo, for the box the station user recorded just now in a company of the user's.
    admin_.exec("UPDATE orvex_pcp.lote_entrada SET usuario_criacao = 'supervisor' WHERE id_lote_entrada = 9100001");
    // Without this grant the test's company is closed to the station user, whose other grants name
    // companies 1 and 2.
    admin_.exec("INSERT INTO orvex.usuario_empresa VALUES ('supervisor', 9000001)");
    // One call both writes the record and removes the box, so the station does not have to keep
    // two steps in the right order.
    user_.exec("SELECT orvex_pcp_pkg_lote_entrada.desfaz_caixa_nao_impressa($1, $2)",
               {"9100001", "04-Falha na impressão"});

    // Read after the undo, when the box row no longer exists. The record must therefore hold its
    // own copies of the number, product and terminal and cannot depend on looking them up in the
    // box.
    const auto record =
        admin_.exec("SELECT * FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = 9100001");
    ASSERT_EQ(record.rows(), 1);
    EXPECT_EQ(record.text(0, "motivo"), "04-Falha na impressão");
    EXPECT_EQ(record.text(0, "numero_caixa"), "000000001");
    EXPECT_EQ(record.text(0, "sequencial_produto"), kProduto);
    EXPECT_EQ(record.text(0, "usuario"), stationUser().name);
    EXPECT_EQ(record.text(0, "nome_terminal"), "ESTACAO01");
    // The age is judged by the server against its own clock and comes back as the text "t". An
    // hour is wide enough for a slow run and still shows that the time was filled in by this call.
    EXPECT_EQ(admin_.scalar(
                  "SELECT data > LOCALTIMESTAMP - interval '1 hour' FROM orvex_pcp.cancelamento_impressao "
                  "WHERE id_lote_entrada = 9100001"),
              "t");

    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = 9100001"), 0);
    // One query per place that may hold a reference to the box, each with a name so that a failure
    // says which one was left behind.
    const struct {
        const char* what;
        const char* sql;
    } released[] = {
        {.what = "slaughter-lot link",
         .sql = "SELECT count(*) FROM orvex_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = 9100001"},
        {.what = "internal label",
         .sql = "SELECT count(*) FROM orvex_pcp.etiqueta_interna WHERE id_lote_entrada = 9100001"},
        {.what = "shelf position",
         .sql = "SELECT count(*) FROM orvex_pcp.item_prateleira WHERE id_lote_entrada = 9100001"},
        {.what = "pre-label entry",
         .sql = "SELECT count(*) FROM orvex_pcp.producao_automatica WHERE id_lote_entrada = 9100001"},
        {.what = "lot account booking",
         .sql = "SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 9100001"},
        {.what = "process weighing",
         .sql = "SELECT count(*) FROM orvex_pec.pesagem_desossa WHERE id_lote_entrada = 9100001"},
        {.what = "process link",
         .sql = "SELECT count(*) FROM orvex_pcp.saida_producao_processos WHERE "
                "id_saida_producao_processos = 9000001"},
    };
    for (const auto& r : released)
        EXPECT_EQ(count(r.sql), 0) << r.what;
    // The loop above found no label tied to the box, and this finds the label by its own key.
    // Together they show that the reference was cleared and the row kept, so the label can be used
    // for another box.
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna = 9000001"), 1)
        << "the internal label itself stays, free";
}

// The package variable the station once set around its delete is a session setting anyone can set:
// whatever its value, a station user's delete of a box is refused and records nothing.
TEST_F(Routines, TheOldCancellationFlagSetByHandMakesNothingHappen) {
    const struct {
        // The value goes in as text. Both "1" and "1.0" are tried because the station binds
        // numbers as floats.
        Param flag; // nullopt: never set in the session
    } cases[] = {
        {.flag = std::nullopt},
        {.flag = "0"},
        {.flag = "1"},
        {.flag = "1.0"},
    };
    // Raised before use, so the boxes are 9100101 to 9100104. Each case needs its own, since the
    // box of the case before is still there.
    long long id = 9100100;
    for (const auto& c : cases) {
        SCOPED_TRACE("v_cancelando_impressao = " + c.flag.value_or("(unset)"));
        // A fresh session for each case: a setting made with set_config and false lasts as long as
        // the connection, so on a shared one the unset case would hold only while it came first.
        PgConnection session = database_.connectAs(stationUser().name, stationUser().password);
        ++id;
        addBox(id, "N" + std::to_string(id));
        // Makes the box the station user's own, so that the refusal cannot be put down to the box
        // being somebody else's.
        admin_.exec("UPDATE orvex_pcp.lote_entrada SET usuario_criacao = 'supervisor' WHERE id_lote_entrada = $1",
                    {std::to_string(id)});
        if (c.flag)
            session.exec("SELECT set_config('orvex_pcp_pkg_lote_entrada.v_cancelando_impressao', $1, false)",
                         {c.flag});
        // The returned text is not needed. The helper itself fails the test if the delete goes
        // through.
        failure(session, "DELETE FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1", {std::to_string(id)});
        // The box must still be there and, just below, no cancellation may be recorded: a refused
        // delete leaves neither half of the work done.
        EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = $1",
                        {std::to_string(id)}),
                  1);
        EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.cancelamento_impressao WHERE id_lote_entrada = $1",
                        {std::to_string(id)}),
                  0);
    }
}

// A box rolled back with its label's transaction is recorded apart: once, for an id the box sequence
// handed out and no box holds, with a motive that names its step, by a user of the box's line.
TEST_F(Routines, ARolledBackBoxIsRecordedOnceAndOnlyForADrawnIdThatNoBoxHolds) {
    // The parameters are the box id, its number, the line and the motive. The remaining values are
    // the same in each call, so a refusal can be traced to one of those four or to the user's
    // rights.
    const char* registra = "SELECT orvex_pcp_pkg_lote_entrada.registra_cancelamento_impressao("
                           "$1, $2, $3, 9000001, 9000001, 9000001, 12.5, $4, 'ESTACAO01')";
    // Two ids are taken from the box sequence: the first stays without a box, as after a rollback,
    // since a sequence does not take back a number it has given out. The second gets a box below.
    const std::string drawn = *user_.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    const std::string boxed = *user_.scalar("SELECT nextval('orvex_pcp.sq_lote_entrada')");
    addBox(std::stoll(boxed), "NA-CAIXA");
    // Lies well past the last id given out. If the sequence gave 501 and 502, this is 1502, a
    // number it has not reached.
    const std::string notDrawn = std::to_string(std::stoll(boxed) + 1000);

    const char* nenhumaLinha = "não trabalha na linha de produção 9000001";
    const char* naoDesfeita = "não é uma caixa desfeita sem registro de cancelamento";
    // The order of the cases matters, because the rights given along the way stay in force. First
    // the user has neither line nor company, then the line alone, then both, and the later cases
    // rely on having both. The last case needs the record that the one before it wrote.
    const struct {
        const char* why;
        const char* preparo; // an admin statement run first, or null
        std::string id;
        const char* motivo;
        const char* refusal; // part of the refusal, or null when recorded
    } cases[] = {
        {.why = "a user without the line",
         .preparo = nullptr,
         .id = drawn,
         .motivo = "05-x",
         .refusal = nenhumaLinha},
        {.why = "the line, but not its company",
         .preparo = "INSERT INTO orvex_pcp.usuario_linha_producao VALUES (9000001, 'supervisor')",
         .id = drawn,
         .motivo = "05-x",
         .refusal = nenhumaLinha},
        {.why = "a motive without its step code",
         .preparo = "INSERT INTO orvex.usuario_empresa VALUES ('supervisor', 9000001)",
         .id = drawn,
         .motivo = "Falha",
         .refusal = "sem o código da etapa"},
        {.why = "an id not drawn yet",
         .preparo = nullptr,
         .id = notDrawn,
         .motivo = "05-x",
         .refusal = naoDesfeita},
        {.why = "a box's id", .preparo = nullptr, .id = boxed, .motivo = "05-x", .refusal = naoDesfeita},
        {.why = "a drawn id",
         .preparo = nullptr,
         .id = drawn,
         .motivo = "06-Problemas ao gerar Etiqueta Testeira!",
         .refusal = nullptr},
        {.why = "the same id again",
         .preparo = nullptr,
         .id = drawn,
         .motivo = "05-x",
         .refusal = naoDesfeita},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.preparo)
            admin_.exec(c.preparo);
        // The number is built from the id, so that the stored record can be checked against the
        // one call that was accepted.
        const std::vector<Param> params{c.id, "CX-" + c.id, kLinha, c.motivo};
        // A refused call must fail with the expected reason and not just fail, since several rules
        // could turn down the same call. An accepted call that throws ends the test.
        if (c.refusal)
            EXPECT_TRUE(contains(failure(user_, registra, params), c.refusal));
        else
            user_.exec(registra, params);
    }
    // Read without a condition on purpose: one row in the whole table proves that the six refused
    // calls left nothing behind.
    const auto record = admin_.exec("SELECT * FROM orvex_pcp.cancelamento_impressao");
    ASSERT_EQ(record.rows(), 1);
    EXPECT_EQ(record.text(0, "id_lote_entrada"), drawn);
    EXPECT_EQ(record.text(0, "numero_caixa"), "CX-" + drawn);
    EXPECT_EQ(record.text(0, "motivo"), "06-Problemas ao gerar Etiqueta Testeira!");
    EXPECT_EQ(record.text(0, "peso"), "12.5");
    EXPECT_EQ(record.text(0, "usuario"), stationUser().name);
    EXPECT_EQ(record.text(0, "nome_terminal"), "ESTACAO01");
}

// Reverses one box of three, checks what changed on the box, its pallet and the order's total, and
// then tries five calls that must be refused and must leave all of that as it was.
TEST_F(Routines, ReversalCancelsTheBoxOnce) {
    // Boxes of 20 and 15 share the pallet. The third takes the default weight of 20, has no pallet
    // and is marked as shipped below. Together they make 55 produced before the reversal and 35
    // after it.
    addBox(9100001, "000000001", kPallet, 20.0);
    addBox(9100002, "000000002", kPallet, 15.0);
    addBox(9100003, "000000003");
    admin_.exec("UPDATE orvex_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada = 9100003");
    const char* estorna = "SELECT orvex_pcp_pkg_lote_entrada.estorna_lote_entrada($1, $2)";
    const char* produced = "SELECT sum(peso) FROM orvex_pcp.lote_entrada WHERE id_item_tabela_pcp = 9000001 "
                           "AND producao = 1";

    user_.exec(estorna, {"9100001", "9000001"});
    // The row of a reversed box stays. It is flagged as reversed and cancelled, taken out of
    // production and freed from its pallet, and is not deleted as with a cancelled print.
    const auto box = admin_.exec("SELECT * FROM orvex_pcp.lote_entrada WHERE id_lote_entrada = 9100001");
    EXPECT_EQ(box.text(0, "estorno"), "1");
    EXPECT_EQ(box.text(0, "cancelado"), "1");
    EXPECT_EQ(box.text(0, "producao"), "0");
    EXPECT_TRUE(box.isNull(0, "id_pallet"));
    EXPECT_EQ(std::stod(*admin_.scalar(produced)), 15.0 + 20.0)
        << "the reversed box no longer counts as produced";
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE id_pallet = 9000001"), 1)
        << "the pallet lost the box";
    // The record keeps what the box row has just lost: the pallet it stood on and its earlier
    // production mark, here 1 where the box now says 0.
    const auto record =
        admin_.exec("SELECT * FROM orvex_pcp.estorno_lote_entrada WHERE id_lote_entrada = 9100001");
    ASSERT_EQ(record.rows(), 1);
    EXPECT_EQ(record.text(0, "id_motivo_estorno"), kMotivo);
    EXPECT_EQ(record.text(0, "usuario"), stationUser().name);
    EXPECT_EQ(record.text(0, "id_pallet"), kPallet);
    EXPECT_EQ(record.text(0, "producao_anterior"), "1");

    // Both cases with a bad motive use box 9100002, which could otherwise be reversed, so the
    // refusal can come from the motive alone. A null motive shows as empty brackets in the
    // message.
    const struct {
        const char* why;
        const char* box;
        const char* motivo;
        std::string message;
    } refused[] = {
        {.why = "already reversed",
         .box = "9100001",
         .motivo = kMotivo,
         .message = "A Etiqueta 000000001 já passou pelo Estorno!"},
        {.why = "shipped",
         .box = "9100003",
         .motivo = kMotivo,
         .message = "A Etiqueta 000000003 já foi Expedida!"},
        {.why = "unknown motive",
         .box = "9100002",
         .motivo = "777",
         .message = "O Motivo de Estorno informado(777) não foi encontrado!"},
        {.why = "no motive",
         .box = "9100002",
         .motivo = nullptr,
         .message = "O Motivo de Estorno informado() não foi encontrado!"},
        {.why = "unknown box",
         .box = "424242",
         .motivo = kMotivo,
         .message = "Etiqueta não encontrada para estorno (lote de entrada 424242)."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        // The null pointer is turned into an empty Param by hand, because building a string from a
        // null pointer is undefined behaviour.
        const auto error = failure(user_, estorna, {r.box, r.motivo ? Param(r.motivo) : Param{}});
        EXPECT_TRUE(contains(error, r.message)) << error;
    }
    // The one row is that of the successful reversal at the start. The next two checks say the
    // same of the box flags and of the produced weight, still 15 + 20.
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.estorno_lote_entrada WHERE id_lote_entrada >= 9100000"), 1)
        << "refusals write nothing";
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.lote_entrada WHERE estorno <> 0 AND id_lote_entrada >= 9100000"), 1);
    EXPECT_EQ(std::stod(*admin_.scalar(produced)), 35.0);
}

// Calls the clean-up of process records by itself. A weighing is removed when it belongs to the
// box and was generated by a process; either condition alone is not enough.
TEST_F(Routines, ReversalRemovesOnlyTheBoxsProcessRecords) {
    addBox(9100001, "000000001");
    addBox(9100002, "000000002");
    // (weighing, box, generated by a process)
    admin_.exec("INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, "
                "pesagem_gerada_processo_autom) VALUES (9000001, 9100001, 1), (9000002, 9100001, 1), "
                "(9000003, 9100001, 0), (9000004, 9100002, 1)");
    // Weighing 9000003 has no link here; the other three do, so the links left over can be
    // compared with the weighings left over.
    admin_.exec("INSERT INTO orvex_pcp.saida_producao_processos VALUES (9000001, 9000001, 9000001), "
                "(9000002, 9000001, 9000002), (9000004, 9000001, 9000004)");
    user_.exec("SELECT orvex_pcp_pkg_lote_entrada.apagar_processos_fabricacao($1)", {"9100001"});
    // Weighings 9000001 and 9000002 meet both conditions and go. 9000003 stays because no process
    // generated it, 9000004 because it belongs to the other box.
    EXPECT_EQ(admin_.scalar("SELECT string_agg(id_pesagem_desossa::text, ',' ORDER BY id_pesagem_desossa) "
                            "FROM orvex_pec.pesagem_desossa "
                            "WHERE id_pesagem_desossa >= 9000001"),
              "9000003,9000004");
    // The links of the two removed weighings are gone as well, and the one of the other box's
    // weighing is left.
    EXPECT_EQ(
        admin_.scalar("SELECT string_agg(id_saida_producao_processos::text, ',') "
                      "FROM orvex_pcp.saida_producao_processos WHERE id_saida_producao_processos >= 9000001"),
        "9000004");
}

// Books the same movement twice, checks what was stored, and then tries calls with a missing box
// or a wrong kind.
TEST_F(Routines, LotAccountBooking) {
    workForTheTestCompany();
    // A box that a reprocessed box replaces.
    addBox(9100001, "000000001", std::nullopt, 20.5);
    admin_.exec("UPDATE orvex_pcp.lote_entrada SET reprocessamento = 1, cancelado = 1 WHERE id_lote_entrada = 9100001");
    // The station's call for a reprocessed box: box, five nulls, product, store, box number, production
    // date, weight, box again, movement type and kind, null, 'S', 0.
    const std::string incluir =
        "SELECT orvex_pcp_pkg_conta_corrente_lote.incluir($1, NULL, NULL, NULL, NULL, NULL, "
        "$2, $3, $4, $5, $6, $7, $8, $9, NULL, $10, $11)";
    // These are $1 to $11 in order, so args[0] is the box and args[9] is the 'S'. The refused
    // cases below replace exactly those two positions; adding an argument in between would shift
    // them.
    const std::vector<Param> args = {"9100001", kProduto, "12",  "000000001", "2024-05-02", "20.5",
                                     "9100001", "301",    "REP", "S",         "0"};
    user_.exec(incluir, args);
    // The repeated call is meant to add a second booking with its own key. The routine does not
    // merge equal movements or refuse the repetition.
    user_.exec(incluir, args);
    const auto rows =
        admin_.exec("SELECT * FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 9100001 "
                    "ORDER BY id_conta_corrente_lote");
    ASSERT_EQ(rows.rows(), 2);
    EXPECT_LT(rows.integer(0, "id_conta_corrente_lote"), rows.integer(1, "id_conta_corrente_lote"));
    EXPECT_EQ(rows.text(0, "sequencial_produto"), kProduto);
    EXPECT_EQ(rows.text(0, "codigo_almoxarifado"), "12");
    EXPECT_EQ(rows.text(0, "numero_caixa"), "000000001");
    // The date is sent without a time and is stored as midnight.
    EXPECT_EQ(rows.text(0, "data_movimento"), "2024-05-02 00:00:00");
    // Compared as a number, so that trailing zeros in the stored weight make no difference.
    EXPECT_EQ(std::stod(rows.text(0, "peso")), 20.5);
    EXPECT_EQ(rows.text(0, "tipo_movimento"), "301");
    EXPECT_EQ(rows.text(0, "especie_movimento"), "REP");
    EXPECT_EQ(rows.text(0, "entrada_saida"), "S");
    // The routine has no parameter for the user, so the name must come from the connection that
    // called it.
    EXPECT_EQ(rows.text(0, "usuario_criacao"), stationUser().name);
    // The undo finds today's booking by its creation time.
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 9100001 "
                    "AND data_criacao BETWEEN trunc(LOCALTIMESTAMP) AND trunc(LOCALTIMESTAMP) + 0.99999"),
              2);

    const struct {
        const char* why;
        Param box, kind;
        const char* message;
    } refused[] = {
        {.why = "no box", .box = Param{}, .kind = "S", .message = "lote de entrada não informado"},
        {.why = "kind other than E or S",
         .box = "9100001",
         .kind = "X",
         .message = "tipo de lançamento inválido (X)"},
        {.why = "no kind", .box = "9100001", .kind = Param{}, .message = "tipo de lançamento inválido ()"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        // Works on a copy, so each case differs from the accepted call in the box or the kind
        // alone. The box is also passed at args[6], which stays filled: the refusal without a box
        // shows that the first one is required.
        auto bad = args;
        bad[0] = r.box;
        bad[9] = r.kind;
        EXPECT_TRUE(contains(failure(user_, incluir, bad), r.message));
    }
    EXPECT_EQ(count("SELECT count(*) FROM orvex_pcp.conta_corrente_lote WHERE id_lote_entrada = 9100001"), 2);
}

// An order closes when it has at least one item and all its items are concluded. Closing sets its
// situation to 'E', gives it a closing date and ends its hour history; otherwise the call changes
// none of the three and raises no error.
TEST_F(Routines, OrderClosesWhenAllItemsAreDone) {
    workForTheTestCompany();
    const struct {
        const char* why;
        std::vector<const char*> items; // situations of the order's items
        // False for the order without items too: having no open item is not enough to close it.
        bool closed;
    } cases[] = {
        {.why = "all items concluded", .items = {"C", "C"}, .closed = true},
        {.why = "an open item", .items = {"C", "A"}, .closed = false},
        {.why = "a paused item", .items = {"C", "P"}, .closed = false},
        {.why = "no items", .items = {}, .closed = false},
    };
    // Raised before use, so the orders are 9000101 to 9000104. Item keys are the order's times ten
    // plus a counter, 90001011 and 90001012 for the first, and stay apart as long as an order has
    // fewer than ten items.
    long long ordem = 9000100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto id = std::to_string(++ordem);
        admin_.exec("INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, situacao) "
                    "VALUES ($1, 9000001, 'A')",
                    {id});
        // The history row takes the order's key as its own key too. It starts without an end date,
        // so that closing has something to end.
        admin_.exec(
            "INSERT INTO orvex_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, "
            "situacao) VALUES ($1, $1, 'A')",
            {id});
        long long item = ordem * 10;
        for (const char* situacao : c.items)
            admin_.exec("INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                        "sequencial_produto, "
                        "situacao) VALUES ($1, $2, 9000001, $3)",
                        {std::to_string(++item), id, situacao});

        user_.exec("SELECT orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao($1)", {id});
        // Each order has exactly one history row, so the join gives one row and reading row 0 is
        // enough.
        const auto order = admin_.exec(
            "SELECT t.situacao, t.data_encerramento IS NOT NULL encerrada, h.data_fim IS NOT NULL "
            "historico_fim "
            "FROM orvex_pcp.tabela_pcp t JOIN orvex_pcp.historico_horas_tabela_pcp h USING (id_tabela_pcp) "
            "WHERE t.id_tabela_pcp = $1",
            {id});
        EXPECT_EQ(order.text(0, "situacao"), c.closed ? "E" : "A");
        EXPECT_EQ(order.text(0, "encerrada"), c.closed ? "t" : "f");
        EXPECT_EQ(order.text(0, "historico_fim"), c.closed ? "t" : "f");
        // Asks the other routine for the state in words, which shows that the closing date written
        // here is what it goes by.
        EXPECT_EQ(
            user_.scalar("SELECT orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp($1)", {id}),
            c.closed ? "Encerrada" : "Iniciada");
    }

    // A closed order keeps its closing date.
    admin_.exec("UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_tabela_pcp = 9000001");
    // All items were concluded just above, so the order would close if it were still open. The
    // situation 'X' and the old date make a second closing visible: it would turn them into 'E'
    // and today.
    admin_.exec("UPDATE orvex_pcp.tabela_pcp SET situacao = 'X', data_encerramento = '2020-01-02' "
                "WHERE id_tabela_pcp = 9000001");
    user_.exec("SELECT orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(9000001)");
    EXPECT_EQ(admin_.scalar("SELECT situacao || ' ' || data_encerramento FROM orvex_pcp.tabela_pcp "
                            "WHERE id_tabela_pcp = 9000001"),
              "X 2020-01-02 00:00:00");
    user_.exec("SELECT orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(424242)"); // unknown: nothing happens
}

// Compares two readings of an order. situacao_historico gives the situation of the open history
// that started last, or null if none is open. situacao_tabela_pcp turns it into words: closed if
// the order has a closing date, not started without history, started for 'A' or 'S', and paused
// for the rest, which includes a history that has ended.
TEST_F(Routines, OrderStateFollowsItsHourHistory) {
    struct Historico {
        const char* situacao;
        // Open means that the history has no end date.
        bool aberto;
        int inicioHorasAtras;
    };
    const struct {
        const char* why;
        std::vector<Historico> historicos;
        bool encerrada;
        const char* situacaoTabela;
        // No value stands for null, which is expected both when there is no history and when the
        // one there is has ended.
        std::optional<std::string> situacaoHistorico;
    } cases[] = {
        {.why = "no history",
         .historicos = {},
         .encerrada = false,
         .situacaoTabela = "Não Iniciada",
         .situacaoHistorico = std::nullopt},
        {.why = "running",
         .historicos = {{"A", true, 1}},
         .encerrada = false,
         .situacaoTabela = "Iniciada",
         .situacaoHistorico = "A"},
        {.why = "running (S)",
         .historicos = {{"S", true, 1}},
         .encerrada = false,
         .situacaoTabela = "Iniciada",
         .situacaoHistorico = "S"},
        {.why = "paused",
         .historicos = {{"P", true, 1}},
         .encerrada = false,
         .situacaoTabela = "Parada",
         .situacaoHistorico = "P"},
        {.why = "ended",
         .historicos = {{"A", false, 1}},
         .encerrada = false,
         .situacaoTabela = "Parada",
         .situacaoHistorico = std::nullopt},
        {.why = "ended, then paused",
         .historicos = {{"A", false, 5}, {"P", true, 1}},
         .encerrada = false,
         .situacaoTabela = "Parada",
         .situacaoHistorico = "P"},
        {.why = "paused, then running",
         .historicos = {{"P", true, 5}, {"S", true, 1}},
         .encerrada = false,
         .situacaoTabela = "Iniciada",
         .situacaoHistorico = "S"},
        {.why = "closed order",
         .historicos = {{"A", true, 1}},
         .encerrada = true,
         .situacaoTabela = "Encerrada",
         .situacaoHistorico = "A"},
    };
    // History keys go on counting across the cases. In the case that was paused and then runs, 'S'
    // from one hour ago gets 9000207 and 'P' from five hours ago gets 9000208. Picking the highest
    // key would say paused; picking the latest start says running, as expected.
    long long ordem = 9000200, historico = 9000200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto id = std::to_string(++ordem);
        // The order's situation stays 'A' even when a closing date is given, so the closed case
        // shows that the date decides and not the situation column.
        admin_.exec("INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, situacao, "
                    "data_encerramento) "
                    "VALUES ($1, 9000001, 'A', CASE WHEN $2 THEN LOCALTIMESTAMP END)",
                    {id, c.encerrada ? "true" : "false"});
        // Keys run against the start times, so the newest is found by its start.
        for (auto h = c.historicos.rbegin(); h != c.historicos.rend(); ++h)
            admin_.exec("INSERT INTO orvex_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                        "id_tabela_pcp, situacao, data_inicio, data_fim) VALUES ($1, $2, $3, "
                        "LOCALTIMESTAMP - make_interval(hours => $4::int), "
                        "CASE WHEN $5 THEN NULL ELSE LOCALTIMESTAMP END)",
                        {std::to_string(++historico), id, h->situacao, std::to_string(h->inicioHorasAtras),
                         h->aberto ? "true" : "false"});
        const auto r =
            user_.exec("SELECT orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp($1) tabela, "
                       "orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_historico($1) historico",
                       {id});
        EXPECT_EQ(r.text(0, "tabela"), c.situacaoTabela);
        // Read with value() and not text(), so that a null can be compared with a missing
        // expectation.
        EXPECT_EQ(r.value(0, "historico"), c.situacaoHistorico);
    }
    // An unknown order gives null in both readings. It must not be taken for an existing order
    // without history, which is reported as not started.
    const auto unknown =
        user_.exec("SELECT orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(424242) a, "
                   "orvex_pcp_pkg_historico_horas_tabela_pcp.situacao_historico(424242) b");
    EXPECT_TRUE(unknown.isNull(0, "a"));
    EXPECT_TRUE(unknown.isNull(0, "b"));
}

// Checks whether an order is shown at the present time of day, given its shift windows. One window
// that fits is enough, and an order without windows gets null, which is a different answer from
// the 0 for being outside.
TEST_F(Routines, OrderVisibilityFollowsItsShiftWindows) {
    // Windows are written relative to the server's time of day; time arithmetic wraps at midnight,
    // which is exactly how a window past midnight is written.
    const struct {
        const char* why;
        // Say it is 14:00. Then (-1, 1) is 13:00 to 15:00 and fits. (-1, -2) is 13:00 to 12:00:
        // the end lies before the start, so it runs past midnight and fits too. (1, -1) is 15:00
        // to 13:00 and does not fit. Equal ends, as in (3, 3), mean the whole day.
        std::vector<std::pair<int, int>> windows; // (start, end) in hours from now
        std::optional<std::string> expected;
    } cases[] = {
        {.why = "no window: any time", .windows = {}, .expected = std::nullopt},
        {.why = "inside", .windows = {{-1, 1}}, .expected = "1"},
        {.why = "later today", .windows = {{1, 2}}, .expected = "0"},
        {.why = "outside a window that runs past midnight", .windows = {{1, -1}}, .expected = "0"},
        {.why = "inside a window that runs past midnight", .windows = {{-1, -2}}, .expected = "1"},
        {.why = "the whole day", .windows = {{3, 3}}, .expected = "1"},
        {.why = "one of two windows", .windows = {{2, 3}, {-1, 1}}, .expected = "1"},
    };
    long long ordem = 9000300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto id = std::to_string(++ordem);
        admin_.exec("INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, situacao) "
                    "VALUES ($1, 9000001, 'A')",
                    {id});
        // Start and end are rounded to whole seconds, but lie at least an hour away from the
        // present, so the moment that passes between the insert and the question cannot change the
        // answer.
        for (const auto& [start, end] : c.windows)
            admin_.exec(
                "INSERT INTO orvex_pcp.turno_tabela_pcp (id_tabela_pcp, hora_inicio, hora_fim) VALUES ($1, "
                "(LOCALTIME + make_interval(hours => $2::int))::time(0), "
                "(LOCALTIME + make_interval(hours => $3::int))::time(0))",
                {id, std::to_string(start), std::to_string(end)});
        EXPECT_EQ(
            user_.scalar("SELECT orvex_pcp_pkg_linha_producao.visualizaOpTurno($1, 9000001, 'I')", {id}),
            c.expected);
    }
}

// Covers where a pallet is stored, which chamber is noted, and how the pallet's company is found:
// from its order item or, without one, from its stock room. The user must be allowed in that
// company, and the address must not belong to a different one.
TEST_F(Routines, ClosedPalletIsStoredAtItsAddress) {
    // The station user works for companies 1 and 2 of the plant and for the test's company.
    admin_.exec("INSERT INTO orvex.usuario_empresa VALUES ('supervisor', 9000001)");
    const char* alocar = "SELECT orvex_pcp_pkg_pallet.alocar_pallet($1, $2, $3)";
    // Joins address, chamber and user into one text. In SQL a null part makes the whole joined
    // text null, so a match proves that all three are filled, and the condition adds that the time
    // was set.
    const char* stored = "SELECT id_endereco_almoxarifado || '/' || id_camara || '/' || usuario_alocacao "
                         "FROM orvex_pcp.pallet WHERE id_pallet = 9000001 AND data_alocacao IS NOT NULL";
    // The chamber given by the caller wins over the address's own: 7 is stored, not 31.
    user_.exec(alocar, {kPallet, kEndereco, "7"});
    EXPECT_EQ(admin_.scalar(stored), "9000001/7/" + stationUser().name);
    // Stores the same pallet a second time, which is allowed and replaces the chamber noted
    // before.
    user_.exec(alocar, {kPallet, kEndereco, Param{}});
    EXPECT_EQ(admin_.scalar(stored), "9000001/31/" + stationUser().name) << "no chamber given: the address's";

    // Stock rooms of the test's company and of a company the user may not work for, an address in the
    // latter, and pallets known only by their stock room or by nothing at all.
    admin_.exec("INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa) VALUES "
                "(9000001, 9000001), (9000002, 9000002)");
    // Each new address gets its own chamber number, 32 and 33, so the number stored later tells
    // which address was used.
    admin_.exec("INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara) VALUES (9000002, 9000002, 32), (9000003, 9000001, 33)");
    // The three pallets have no order item. Their stock rooms lead to a company closed to the
    // user, to none, and to the test's own.
    admin_.exec("INSERT INTO orvex_pcp.pallet (id_pallet, situacao, origem, codigo_almoxarifado) VALUES "
                "(9000002, 'C', 'P', 9000002), (9000003, 'C', 'P', NULL), (9000004, 'C', 'P', 9000001)");
    // Each refused case breaks one rule: unknown pallet, unknown address, pallet of a closed
    // company, pallet without a company, address of another company. Pallet 9000003 has no company
    // to name, which leaves two spaces in a row in its message.
    const struct {
        const char* pallet;
        const char* endereco;
        const char* refusal; // empty: stored
    } cases[] = {
        {.pallet = "424242", .endereco = kEndereco, .refusal = "Pallet 424242 não encontrado!"},
        {.pallet = kPallet,
         .endereco = "424242",
         .refusal = "Endereço de armazenagem 424242 não encontrado para o Pallet 9000001!"},
        {.pallet = "9000002",
         .endereco = kEndereco,
         .refusal = "não tem permissão na empresa 9000002 do Pallet 9000002!"},
        {.pallet = "9000003",
         .endereco = kEndereco,
         .refusal = "não tem permissão na empresa  do Pallet 9000003!"},
        {.pallet = kPallet,
         .endereco = "9000002",
         .refusal = "Endereço de armazenagem 9000002 pertence à empresa 9000002, e não à empresa 9000001"},
        {.pallet = "9000004", .endereco = "9000003", .refusal = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pallet) + " at " + c.endereco);
        if (*c.refusal) {
            // No chamber is given in these calls, so a pallet that gets stored takes the chamber
            // of its address.
            const std::string erro = failure(user_, alocar, {c.pallet, c.endereco, Param{}});
            EXPECT_TRUE(contains(erro, c.refusal)) << erro;
        } else
            user_.exec(alocar, {c.pallet, c.endereco, Param{}});
    }
    // Two of the refused calls were for this pallet, which was already stored. It must keep the
    // earlier address and chamber and not be left half changed.
    EXPECT_EQ(admin_.scalar(stored), "9000001/31/" + stationUser().name) << "refusals change nothing";
    // The two pallets without a usable company were never stored, so a refused call must not leave
    // a storage time on them either.
    EXPECT_EQ(admin_.scalar("SELECT count(*) FROM orvex_pcp.pallet WHERE data_alocacao IS NOT NULL "
                            "AND id_pallet IN (9000002, 9000003)"),
              "0");
    // The pallet without an order item was accepted through its stock room's company, and took
    // chamber 33 from the address.
    EXPECT_EQ(admin_.scalar("SELECT id_endereco_almoxarifado || '/' || id_camara FROM orvex_pcp.pallet "
                            "WHERE id_pallet = 9000004"),
              "9000003/33")
        << "a pallet known by its stock room";
}

} // namespace
