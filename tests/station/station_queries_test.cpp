// The station's start-up and progress statements against the demonstration plant, run as a station user:
// company parameters, the workstation's scales and port list, the standard-weight right, the box
// numbering, the workstation's products, the summary of the last boxes and the products-of-the-process
// grid in each ordering.

#include "pg_test.h"
#include "platform/db/database.h"
#include "station/station_queries.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

// Each test builds its own scratch database, adds rows through an administrator connection where
// the demonstration data lacks a case, runs a statement from the queries module on the station's
// session and compares the rows with literal expectations. Most checks go through tables of cases,
// with the order of rows as part of the expected value. GoogleTest finds PrintTo by
// argument-dependent lookup, so it has to sit in the namespace of QString, which the Qt macros
// open when Qt is built with one; with it, a failed comparison shows readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using namespace station::queries;
using station::test::ScratchDatabase;

// GoogleTest constructs a new fixture for each test, so every test starts with its own
// ScratchDatabase member and opens its own session in SetUp. Rows that one test inserts or deletes
// are therefore written to that test's scratch database.
class StationQueries : public testing::Test {
protected:
    void SetUp() override {
        const auto user = station::test::demoUser("supervisor");
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
        // The station's sessions read numbers and dates the ERP's way.
        Query nls;
        // The setting belongs to the session, so it has to run after the open and before the first
        // statement under test; the expected texts below, such as "5,000.0", depend on how numbers
        // are formatted.
        nls.add("SELECT orvex.set_nls_parameters()");
        nls.open();
    }

    // Writes go through a connection separate from the station's session, so the tests can change
    // the plant's tables without relying on the rights of the supervisor user.
    void adminExec(const std::string& sql) { scratch.connectAsAdmin().exec(sql); }

    // One column of every row, in row order.
    static std::vector<QString> column(Query& q, const QString& name) {
        // Rewinds first, so it can be called on a query at any position, and leaves the query past
        // its last row. A caller that reads a field afterwards has to move the query or open it
        // again.
        std::vector<QString> values;
        for (q.first(); !q.eof(); q.next())
            values.push_back(q.field(name).asString());
        return values;
    }

    // Declaration order matters: members are destroyed in reverse, so the database object that
    // holds the station's session goes away before the scratch database it is connected to.
    ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(StationQueries, CompanyParametersAndBoxNumbering) {
    // Company 3 has production parameters but none of the slaughter module; company 4 has none at all.
    adminExec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, sif) VALUES "
              "(3, 'TERCEIRA', '5555'), (4, 'QUARTA', NULL)");
    // The NULL movement type is deliberate: the case for company 3 expects it to read as empty
    // text, while the row itself must still be found.
    adminExec(
        "INSERT INTO orvex_pcp.parametros (id_parametros, codigo_empresa, producao) VALUES (3, 3, NULL)");

    const struct {
        qlonglong empresa;
        const char* producao;
        const char* reprocessamento;
        qlonglong habilitadoUe;
        const char* horaInicioDia;
        qlonglong limiteEstorno;
    } cases[] = {
        {.empresa = 1,
         .producao = "10",
         .reprocessamento = "11",
         .habilitadoUe = 1,
         .horaInicioDia = "",
         .limiteEstorno = 300},
        {.empresa = 2,
         .producao = "10",
         .reprocessamento = "",
         .habilitadoUe = 0,
         .horaInicioDia = "06:00",
         .limiteEstorno = 5}, // no reversal time limit: 5
        {.empresa = 3,
         .producao = "",
         .reprocessamento = "",
         .habilitadoUe = 0,
         .horaInicioDia = "",
         .limiteEstorno = 5}, // no slaughter parameters: not enabled for the EU
    };
    // One query object serves all the cases, so the loop also checks that opening it again with
    // another company replaces the earlier result.
    Query q;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.empresa);
        openParametros(q, c.empresa);
        // ASSERT rather than EXPECT: without exactly one row the field reads below would mean
        // nothing, so the test stops here.
        ASSERT_EQ(q.rowCount(), 1);
        EXPECT_EQ(q.field("PRODUCAO").asString(), c.producao);
        EXPECT_EQ(q.field("REPROCESSAMENTO").asString(), c.reprocessamento);
        EXPECT_EQ(q.field("habilitado_ue").asInteger(), c.habilitadoUe);
        EXPECT_EQ(q.field("hora_inicio_dia").asString(), c.horaInicioDia);
        EXPECT_EQ(q.field("limite_tempo_estorno_etiqueta").asInteger(), c.limiteEstorno);
        // Only the HH:MM shape is checked; the case table holds no expected value for this field.
        EXPECT_TRUE(QRegularExpression("^[0-2][0-9]:[0-5][0-9]$")
                        .match(q.field("hora_transacao").asString())
                        .hasMatch());
    }
    openParametros(q, 1);
    EXPECT_EQ(q.field("PRODUCAO").asInteger(), 10); // the movement type as a number
    openParametros(q, 4);
    // A company without parameters is not an error: the query opens and holds no rows. Company 4
    // does have its row in empresa, so this is about the parameters and not about an unknown
    // company.
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.isEmpty());

    // Company 1 appends the line's factory code to its box numbers, company 2 does not.
    const struct {
        qlonglong empresa;
        const char* sif;
        qlonglong imprimeEmpresa;
        const char* formato;
    } numbering[] = {{.empresa = 1, .sif = "1234", .imprimeEmpresa = 1, .formato = "000000000"},
                     {.empresa = 2, .sif = "4321", .imprimeEmpresa = 0, .formato = ""}};
    for (const auto& c : numbering) {
        SCOPED_TRACE(c.empresa);
        openParametroNumeroEtiqueta(q, c.empresa);
        ASSERT_EQ(q.rowCount(), 1);
        EXPECT_EQ(q.field("sif").asString(), c.sif);
        EXPECT_EQ(q.field("imprime_empresa").asInteger(), c.imprimeEmpresa);
        EXPECT_EQ(q.field("formato_numero_caixa").asString(), c.formato);
    }
    // The company row alone is not enough to get a numbering row: company 4 exists but yields an
    // empty result.
    openParametroNumeroEtiqueta(q, 4);
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(StationQueries, ScalesPointIntoThePortListOfTheirConnection) {
    // A second scale on COM1 (not the lowest item of its port) and one with a lower id than COM3's.
    adminExec(
        "INSERT INTO orvex_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
        "id_balanca, descricao_balanca, padrao, comunicacao, porta) VALUES "
        "(19, 1, 3, 'BALANÇA 8 - COM1 (TOLEDO)', 0, 'S', 'COM1'), "
        "(9, 1, 2, 'BALANÇA 9 - COM3 (LIDER)', 0, 'S', 'COM3')");
    // A second network scale: a connection of its own.
    adminExec(
        "INSERT INTO orvex_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
        "id_balanca, descricao_balanca, padrao, comunicacao, ip, ip_porta) VALUES "
        "(18, 1, 1, 'BALANÇA 10 - TCP 127.0.0.1:4002', 0, 'I', '127.0.0.1', 4002)");

    Query lista;
    openListaBalanca(lista, 1, "ESTACAO-DEMO");
    // INDICE counts from 0 without gaps, with the serial ports first and the network addresses
    // after them. Two scales on one connection share an entry, which is why ten scales give eight
    // rows.
    EXPECT_EQ(column(lista, "INDICE"), (std::vector<QString>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(column(lista, "PORTA"), (std::vector<QString>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                            "127.0.0.1:4001", "127.0.0.1:4002"}));
    // Each connection is represented by its lowest item: COM1 has 11 and 19 and shows 11, COM3 has
    // 9 and 14 and shows 9, although 9 was added later.
    EXPECT_EQ(column(lista, "ID_PARAMETRO_BALANCA_ITEM"),
              (std::vector<QString>{"11", "13", "9", "15", "16", "17", "12", "18"}));

    Query balancas;
    openBalancas(balancas, 1, "ESTACAO-DEMO");
    ASSERT_EQ(balancas.rowCount(), 10);
    // Read straight after opening, so this also relies on the query standing on its first row.
    EXPECT_EQ(balancas.field("ID_PARAMETRO_BALANCA_ITEM").asInteger(), 11); // the default scale first
    EXPECT_EQ(balancas.field("CODIGO_EMPRESA").asInteger(), 1);
    // Keyed by item id, so the comparison below does not depend on the order in which the scales
    // are returned.
    std::map<qlonglong, qlonglong> indice;
    std::map<qlonglong, QString> modelo;
    for (balancas.first(); !balancas.eof(); balancas.next()) {
        const qlonglong item = balancas.field("ID_PARAMETRO_BALANCA_ITEM").asInteger();
        indice[item] = balancas.field("INDICE").asInteger();
        modelo[item] = balancas.field("NOME_MODELO_BALANCA").asString();
    }
    // Scales on one connection carry the same index: 11 and 19 both point to 0 (COM1), 9 and 14
    // both to 2 (COM3). The network scales 12 and 18 have 6 and 7, each with its own address.
    const std::map<qlonglong, qlonglong> expected{{9, 2},  {11, 0}, {12, 6}, {13, 1}, {14, 2},
                                                  {15, 3}, {16, 4}, {17, 5}, {18, 7}, {19, 0}};
    EXPECT_EQ(indice, expected);
    EXPECT_EQ(modelo[13], "TOLEDO");
    EXPECT_EQ(modelo[12], "GENERICA");

    // The serial scales find their own port at their position in the port list.
    for (balancas.first(); !balancas.eof(); balancas.next()) {
        // The network scales have no serial port to compare; their addresses were checked in the
        // list above.
        if (balancas.field("PORTA").isNull())
            continue;
        // INDICE is used directly as a row position, so it must match the order of the list
        // exactly. The seek also brings the list back from its end, where column() left it.
        ASSERT_TRUE(lista.seek(static_cast<int>(balancas.field("INDICE").asInteger())));
        EXPECT_EQ(lista.field("PORTA").asString(), balancas.field("PORTA").asString());
    }

    // The branch's scales of the same workstation, and a workstation without scales.
    openBalancas(balancas, 2, "ESTACAO-DEMO");
    EXPECT_EQ(column(balancas, "ID_PARAMETRO_BALANCA_ITEM"), (std::vector<QString>{"21", "22"}));
    // Numbering starts again at 0 for each company, even at the same workstation, so an index is
    // only valid with the list opened for the same company and workstation.
    EXPECT_EQ(column(balancas, "INDICE"), (std::vector<QString>{"0", "1"}));
    openBalancas(balancas, 1, "ESTACAO-2");
    EXPECT_TRUE(balancas.isEmpty());
    openListaBalanca(lista, 1, "ESTACAO-2");
    EXPECT_TRUE(lista.isEmpty());
}

TEST_F(StationQueries, StandardWeightRightAndWorkstationProducts) {
    adminExec("INSERT INTO orvex_rh.funcionario (id_funcionario, nome, username, utiliza_peso_padrao) "
              "VALUES (9, 'SEM DEFINIÇÃO', 'indefinido', NULL)");
    // Three results have to stay apart: 1 for a user with the right, 0 for one without it or with
    // NULL in the column, and no value for an unknown user. The yes/no function turns the last two
    // into false. "SuperVisor" shows that upper and lower case are not told apart.
    const struct {
        const char* username;
        std::optional<int> utiliza;
        bool permitido;
    } cases[] = {
        {.username = "supervisor", .utiliza = 1, .permitido = true},
        {.username = "SuperVisor", .utiliza = 1, .permitido = true},
        {.username = "operador", .utiliza = 0, .permitido = false},
        {.username = "indefinido", .utiliza = 0, .permitido = false},
        {.username = "ninguem", .utiliza = std::nullopt, .permitido = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        EXPECT_EQ(standardWeightUse(c.username), c.utiliza);
        EXPECT_EQ(userUsesStandardWeight(c.username), c.permitido);
    }

    // ACÉM and CONTRAFILÉ at the demonstration workstation's output; ESTACAO-2 gets a product only as an
    // entry workstation, which does not count.
    EXPECT_TRUE(workstationHasProducts("ESTACAO-DEMO"));
    // Removing the products while the workstation's own row stays shows that the answer depends on
    // the products assigned. The insert below puts them back, so the later true result is not left
    // over from the first check.
    adminExec("DELETE FROM orvex_pcp.linha_proc_terminal_produto WHERE id_linha_producao_proc_term = 1");
    EXPECT_FALSE(workstationHasProducts("ESTACAO-DEMO"));
    adminExec("INSERT INTO orvex_pcp.linha_proc_terminal_produto VALUES (1, 101), (1, 102)");
    adminExec("INSERT INTO orvex_pcp.linha_producao_proc_terminal VALUES (2, 11, 3, 'E')");
    adminExec("INSERT INTO orvex_pcp.linha_proc_terminal_produto VALUES (2, 101)");
    EXPECT_TRUE(workstationHasProducts("ESTACAO-DEMO"));
    EXPECT_FALSE(workstationHasProducts("ESTACAO-2"));
}

TEST_F(StationQueries, LastBoxesOfTheWorkstationNewestFirst) {
    const struct {
        const char* name;
        qlonglong order;
        const char* terminal;
        int filtraProcesso;
        qlonglong processo;
        // Newest first is not descending id: 5009 comes before 5013. Sorting by id would break
        // these lists.
        std::vector<QString> boxes;
    } cases[] = {
        {.name = "all processes",
         .order = 1001,
         .terminal = "ESTACAO-DEMO",
         .filtraProcesso = 0,
         .processo = 2,
         .boxes = {"5032", "5009", "5013", "5012", "5011", "5010", "5008", "5007", "5006", "5005", "5004",
                   "5003", "5002", "5001"}},
        {.name = "process 2",
         .order = 1001,
         .terminal = "ESTACAO-DEMO",
         .filtraProcesso = 1,
         .processo = 2,
         .boxes = {"5012", "5011", "5010"}},
        {.name = "process 1",
         .order = 1001,
         .terminal = "ESTACAO-DEMO",
         .filtraProcesso = 1,
         .processo = 1,
         .boxes = {"5032", "5009", "5013", "5008", "5007", "5006", "5005", "5004", "5003", "5002", "5001"}},
        {.name = "another workstation",
         .order = 1001,
         .terminal = "ESTACAO-2",
         .filtraProcesso = 0,
         .processo = 0,
         .boxes = {"5031"}},
        {.name = "another order",
         .order = 1003,
         .terminal = "ESTACAO-DEMO",
         .filtraProcesso = 0,
         .processo = 0,
         .boxes = {"5024", "5023", "5022", "5021", "5020", "5019", "5018", "5017", "5016", "5015"}},
    };
    // The first case passes process 2 with the filter off and still expects all 14 boxes, so the
    // process counts only when the filter is 1. The two filtered cases split the same 14 into 3
    // and 11, each in the same relative order.
    Query q;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openResumo(q, c.order, c.terminal, c.filtraProcesso, c.processo);
        EXPECT_EQ(column(q, "id_lote_entrada"), c.boxes);
    }

    // Opened again because column() left the query at its end; the fields below belong to the
    // newest box, 5032.
    openResumo(q, 1001, "ESTACAO-DEMO", 0, 0);
    EXPECT_EQ(q.field("codigo_produto").asString(), "1001");
    EXPECT_EQ(q.field("numero_caixa").asString(), "000000032007");
    EXPECT_DOUBLE_EQ(q.field("peso").asFloat(), 19.76);
    EXPECT_TRUE(QRegularExpression("^[0-2][0-9]:[0-5][0-9]$").match(q.field("hora").asString()).hasMatch());
}

TEST_F(StationQueries, ProductsOfTheProcessByEachOrderingAndFilter) {
    // Order 1001, process 1 makes ACÉM (1001), CONTRAFILÉ (1002), COSTELA (1007) and CUPIM (1008); ALCATRA
    // (1010) joins it so that the code and the description order differ, and CUPIM and ALCATRA get a box
    // so that the quantities do. COSTELA is concluded. The demonstration workstation makes ACÉM and
    // CONTRAFILÉ. Order 1002 stopped running.
    adminExec("INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
              "situacao, prioridade_producao, id_processo, quantidade_produzir, tipo_unidade_medida) "
              "VALUES (100199, 1001, 120, 'A', 5, 1, 1000, 'P')");
    // The weights are chosen to fall between the existing totals: 100 and 95 lie below the 139.1
    // of ACÉM and above the 90 of CONTRAFILÉ. Both boxes come from ESTACAO-2, yet count in the
    // grid opened for ESTACAO-DEMO.
    adminExec("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_linha_producao, "
              "id_tabela_pcp, id_item_tabela_pcp, id_processo, nome_terminal, peso) VALUES "
              "(9001, 108, 1, 1001, 100109, 1, 'ESTACAO-2', 100), (9002, 120, 1, 1001, 100199, 1, "
              "'ESTACAO-2', 95)");
    adminExec("UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_item_tabela_pcp = 100108");
    // Giving the running period an end is what takes order 1002 out of the grid; its items are
    // left as they are.
    adminExec("UPDATE orvex_pcp.historico_horas_tabela_pcp SET data_fim = LOCALTIMESTAMP WHERE id_tabela_pcp "
              "= 1002");

    using O = TOrdemProdutosProcesso;
    const struct {
        const char* name;
        O ordem;
        int filtro;
        const char* estacao;
        qlonglong processo;
        qlonglong order;
        // "Most produced" ranks by weight, giving 139.1, 100, 95, 90 and 0. Ranking by percentage
        // would put the concluded COSTELA first, and ranking by boxes would put CONTRAFILÉ, with
        // 5, ahead of CUPIM. The workstation filter goes by assigned products: ESTACAO-2 gets
        // none, even though the two boxes added above are its own.
        std::vector<QString> products;
    } cases[] = {
        {.name = "by description",
         .ordem = O::DESCRICAO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1001,
         .products = {"1001", "1010", "1002", "1007", "1008"}},
        {.name = "by code",
         .ordem = O::CODIGO_PRODUTO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1001,
         .products = {"1001", "1002", "1007", "1008", "1010"}},
        {.name = "most produced",
         .ordem = O::MAIS_PRODUZIDO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1001,
         .products = {"1001", "1008", "1010", "1002", "1007"}},
        {.name = "my workstation",
         .ordem = O::MAIS_PRODUZIDO,
         .filtro = 1,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1001,
         .products = {"1001", "1002"}},
        {.name = "workstation without products",
         .ordem = O::DESCRICAO,
         .filtro = 1,
         .estacao = "ESTACAO-2",
         .processo = 1,
         .order = 1001,
         .products = {}},
        {.name = "another process",
         .ordem = O::DESCRICAO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 2,
         .order = 1001,
         .products = {"1004", "1005", "1003"}},
        {.name = "order not running",
         .ordem = O::DESCRICAO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1002,
         .products = {}},
        {.name = "order closed",
         .ordem = O::DESCRICAO,
         .filtro = 0,
         .estacao = "ESTACAO-DEMO",
         .processo = 1,
         .order = 1008,
         .products = {}},
    };
    Query q;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openSaldoProducao(q, c.estacao, c.ordem, c.filtro, c.processo, c.order);
        EXPECT_EQ(column(q, "codigo_produto"), c.products);
    }

    // What each row shows: the share produced and its text (a concluded item counts as done), and the
    // boxes (none for a product without any).
    const struct {
        const char* product;
        std::optional<qlonglong> caixas;
        double percentual;
        // For 1001, 139.1 of 5,000 is 2.782 percent, shown as 2.78; for 1002, 90 of 3,000 is 3.0.
        // The concluded 1007 shows 100 percent while its text keeps the real 0.0 of 500.0.
        const char* texto;
    } rows[] = {
        {.product = "1001", .caixas = 7, .percentual = 2.78, .texto = "139.1 / 5,000.0 KG"},
        {.product = "1002", .caixas = 5, .percentual = 3.0, .texto = "90.0 / 3,000.0 KG"},
        {.product = "1007", .caixas = 0, .percentual = 100.0, .texto = "0.0 / 500.0 KG"},
    };
    openSaldoProducao(q, "ESTACAO-DEMO", O::CODIGO_PRODUTO, 0, 1, 1001);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.product);
        // The empty body is intended: the loop condition does the search and stops on the
        // product's row or at the end. The assertion after it keeps a missing product from being
        // read as a row.
        for (q.first(); !q.eof() && q.field("codigo_produto").asString() != r.product; q.next()) {
        }
        ASSERT_FALSE(q.eof());
        if (r.caixas) {
            EXPECT_EQ(q.field("caixas").asInteger(), *r.caixas);
        }
        EXPECT_DOUBLE_EQ(q.field("percentual_produzido").asFloat(), r.percentual);
        EXPECT_EQ(q.field("descricao_percentual").asString(), r.texto);
    }
}

} // namespace
