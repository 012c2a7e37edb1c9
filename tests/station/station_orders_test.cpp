// The station's production orders on the demonstration plant: which order receives a product and in what
// order the searches list them, the production day, the closing of a complete item, the progress grid's
// kept selection and the balance window.

#include "core/shared_routines.h"
#include "server_notices.h"
#include "station/entered_product.h"
#include "station/production_balance_dialog.h"
#include "station/station_order_queries.h"
#include "station/station_widgets.h"
#include "station_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <ostream>

using namespace station::test;
namespace queries = station::queries;

namespace {

// -- the production day ------------------------------------------------------------------------------

struct DayCase {
    const char* inicioDia; // "" = not configured
    const char* agora;
    // How many days before hoje the expected date lies: 0 keeps the calendar day, 1 is the day
    // before.
    int diasAntes;
};

// GoogleTest finds this overload by argument type and uses it to show the case; without it a
// failure would print the struct as raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "day starts '" << c.inicioDia << "', now " << c.agora;
}

// The day function takes the start, the time and the date as arguments, so these cases need no
// database and no station window.
class ProductionDateBase : public testing::TestWithParam<DayCase> {};

TEST_P(ProductionDateBase, FilesBoxesBeforeTheDaysStartUnderTheDayBefore) {
    const DayCase& c = GetParam();
    const QDate hoje(2026, 3, 1); // the day after a short month's end
    // With a start of 06:00, a box at 05:59 on 2026-03-01 gives diasAntes 1 and so 2026-02-28,
    // which also proves the step back over the month's end.
    EXPECT_EQ(
        queries::productionDateBase(QString::fromLatin1(c.inicioDia), QString::fromLatin1(c.agora), hoje),
        hoje.addDays(-c.diasAntes));
}

// The cases sit on the edges: one minute before the start, the start itself (which already belongs
// to the new day), midnight and the last minute of the day. An empty start and a start of 00:00
// both leave the calendar day as it is.
INSTANTIATE_TEST_SUITE_P(Cases, ProductionDateBase,
                         testing::Values(DayCase{.inicioDia = "06:00", .agora = "05:59", .diasAntes = 1},
                                         DayCase{.inicioDia = "06:00", .agora = "06:00", .diasAntes = 0},
                                         DayCase{.inicioDia = "06:00", .agora = "00:00", .diasAntes = 1},
                                         DayCase{.inicioDia = "06:00", .agora = "23:59", .diasAntes = 0},
                                         DayCase{.inicioDia = "", .agora = "05:59", .diasAntes = 0},
                                         DayCase{.inicioDia = "00:00", .agora = "00:00", .diasAntes = 0}));

// -- the order searches ------------------------------------------------------------------------------

// ACÉM (product 1001) is item 100101 of order 1001 (the company's default order, priority 1) in process 1,
// item 100106 of order 1001 in process 3, and item 100202 of order 1002 (priority 2) in process 1; both
// orders are scheduled today on line 1 and running.
struct DefaultSearchCase {
    const char* name;
    const char* setup; // SQL run first, empty for none
    int diasAntes;     // the production day, days before today
    qlonglong processo;
    // The expected rows in their exact order. ORDEM is 1 for an order found by its schedule and 2
    // for the default order, so one order can appear twice with the same item.
    std::vector<std::tuple<int, qlonglong, qlonglong>> rows; // ORDEM, ID_TABELA_PCP, ID_ITEM_TABELA_PCP
};

void PrintTo(const DefaultSearchCase& c, std::ostream* os) {
    *os << c.name;
}

// StationFixture is already a GoogleTest fixture, so just the parameter interface is added;
// deriving from TestWithParam as well would bring in a second Test base.
class DefaultOrderSearch : public StationFixture, public testing::WithParamInterface<DefaultSearchCase> {};

// Opens the search directly, without a station window, and compares the complete result. Scheduled
// orders come first, by priority, and the company's default order follows.
TEST_P(DefaultOrderSearch, ListsScheduledOrdersBeforeDefaultOnesByPriority) {
    const DefaultSearchCase& c = GetParam();
    // Looks at the first character, so an empty string skips the step. The pointer itself must not
    // be null.
    if (*c.setup)
        admin(c.setup);
    connectAs("supervisor");
    platform::db::Query q;
    // The "1001" passed here is the product code; the 1001 in the expected rows is an order id.
    // The two share the number in the demonstration data but are unrelated.
    queries::openOrdemProducaoDefault(q, 1, QStringLiteral("1001"),
                                      QDate::currentDate().addDays(-c.diasAntes), 1, c.processo);
    std::vector<std::tuple<int, qlonglong, qlonglong>> rows;
    // The order id is read as text, trimmed and converted. toLongLong gives 0 for text that is no
    // number, so such an id would show up as a difference in the comparison below.
    for (q.first(); !q.eof(); q.next())
        rows.emplace_back(int(q.field("ORDEM").asInteger()),
                          q.field("ID_TABELA_PCP").asString().trimmed().toLongLong(),
                          q.field("ID_ITEM_TABELA_PCP").asInteger());
    // Comparing the vectors as a whole checks the number of rows, their sequence and the repeated
    // default order in one step.
    EXPECT_EQ(rows, c.rows);
}

// In the first case both orders are scheduled today, so 1001 (priority 1) precedes 1002 (priority
// 2), and 1001 returns as the default with ORDEM 2. Setting the priority of 1002 to 0 swaps the
// first two rows but leaves the default row last. With the production day moved to yesterday
// neither schedule matches and the default row alone remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultOrderSearch,
    testing::Values(
        DefaultSearchCase{.name = "scheduled today, then the default order",
                          .setup = "",
                          .diasAntes = 0,
                          .processo = 1,
                          .rows = {{1, 1001, 100101}, {1, 1002, 100202}, {2, 1001, 100101}}},
        DefaultSearchCase{
            .name = "the order priority decides among scheduled orders",
            .setup = "UPDATE orvex_pcp.tabela_pcp SET prioridade = 0 WHERE id_tabela_pcp = 1002",
            .diasAntes = 0,
            .processo = 1,
            .rows = {{1, 1002, 100202}, {1, 1001, 100101}, {2, 1001, 100101}}},
        DefaultSearchCase{.name = "another production day leaves the default order",
                          .setup = "",
                          .diasAntes = 1,
                          .processo = 1,
                          .rows = {{2, 1001, 100101}}},
        DefaultSearchCase{.name = "the process filters the items",
                          .setup = "",
                          .diasAntes = 0,
                          .processo = 3,
                          .rows = {{1, 1001, 100106}, {2, 1001, 100106}}},
        DefaultSearchCase{
            .name = "a process without the product", .setup = "", .diasAntes = 0, .processo = 2, .rows = {}},
        DefaultSearchCase{
            .name = "an order not running is left out under production control",
            .setup = "UPDATE orvex_pcp.historico_horas_tabela_pcp SET data_fim = LOCALTIMESTAMP "
                     "WHERE id_tabela_pcp = 1002",
            .diasAntes = 0,
            .processo = 1,
            .rows = {{1, 1001, 100101}, {2, 1001, 100101}}},
        DefaultSearchCase{
            .name = "a paused item is left out",
            .setup = "UPDATE orvex_pcp.item_tabela_pcp SET situacao = 'P' WHERE id_item_tabela_pcp = 100202",
            .diasAntes = 0,
            .processo = 1,
            .rows = {{1, 1001, 100101}, {2, 1001, 100101}}}));

// -- the station's search -------------------------------------------------------------------------

// Order 1906 on the processed-food line: priority 0, scheduled yesterday (so only the priority search
// finds it), running, with the hamburger (5001). Order 1006 of that line, scheduled today, is made the
// company's default order.
const char* const kOrdemIndustrializados[] = {
    "INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, situacao, operacao, "
    "origem,"
    " prioridade, data_programacao) VALUES (1906, 'HAMBÚRGUER URGENTE', 5, 'A', 'P', 'I', 0,"
    " date_trunc('day', LOCALTIMESTAMP) - interval '1 day')",
    "INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
    " prioridade_producao, id_parametro_lote, quantidade_produzir, tipo_unidade_medida)"
    " VALUES (190601, 1906, 116, 'A', 1, 7, 100, 'U')",
    "INSERT INTO orvex_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, "
    "situacao,"
    " data_inicio) VALUES (1906, 1906, 'A', LOCALTIMESTAMP - interval '1 hour')",
    "UPDATE orvex_pcp.parametros SET id_tabela_pcp = 1006 WHERE codigo_empresa = 1",
};

// One product entry on a given line, with the changes made to the plant beforehand and what the
// station must hold afterwards.
struct SearchCase {
    const char* name;
    const char* line;
    const char* produto;
    std::vector<const char*> setup;
    // -1 means that no order was found, as in the case of product 3001.
    qlonglong ordem;                      // vIdTabelaPcP
    std::vector<qlonglong> itensListados; // the items of the order list
    bool escolhe;                         // the order combo is enabled
    const char* aviso;                    // what the operator is told, "" for nothing
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class StationOrderSearch : public StationFixture, public testing::WithParamInterface<SearchCase> {};

// Enters a product the way the operator would and checks the outcome in four places: the message,
// the chosen order, the order query's rows and the state of the combo.
TEST_P(StationOrderSearch, FindsTheOrderAndListsTheOrdersToChooseFrom) {
    const SearchCase& c = GetParam();
    // The statements run in the order given, which matters for order 1906: its item and its hours
    // row refer to the order that the first statement inserts.
    for (const char* sql : c.setup)
        admin(sql);
    openStation("supervisor", QString::fromUtf8(c.line));
    const QString produto = QString::fromLatin1(c.produto);
    // run hands back what the operator was told meanwhile, so an unexpected message fails the
    // comparison below instead of passing unnoticed.
    const QStringList told = run([&] {
        station->Habilita_Desabilita_Botoes(1); // as production mode (F1) leaves it
        station->Edit2->setText(produto);
        // Set by hand because the search is called directly here and not through Edit2Exit, the
        // entry's own handler.
        station::EnteredProduct::of(*station).codigo_produto_new = produto;
        OrderSelection::of(*station).LocalizaOrdemProducao(produto);
    });

    // The "prompt: " prefix is part of the expectation, so the kind of message is checked along
    // with its text. A case without a warning expects an empty string, that is, no message of any
    // kind.
    EXPECT_EQ(joined(told), *c.aviso ? std::string("prompt: ") + c.aviso : std::string());
    EXPECT_EQ(OrderSelection::of(*station).vIdTabelaPcP(), c.ordem);
    std::vector<qlonglong> itens;
    platform::db::Query& ordens = OrderSelection::of(*station).Q_OrdemProducao();
    // Rows without an item are passed over, so itensListados holds items alone and an order row
    // with a null item does not count as a choice.
    for (ordens.first(); !ordens.eof(); ordens.next())
        if (!ordens.field("ID_ITEM_TABELA_PCP").isNull())
            itens.push_back(ordens.field("ID_ITEM_TABELA_PCP").asInteger());
    EXPECT_EQ(itens, c.itensListados);
    EXPECT_EQ(station->cmbPrioridadeOP->isEnabled(), c.escolhe);
    // Without a listed item the combo has no order to point at, so its current entry is compared
    // just when the list has rows.
    if (!itens.empty()) {
        EXPECT_EQ(station->cmbPrioridadeOP->currentData().toLongLong(), c.ordem);
    }
    // After the warning the product field must be closed, so that the operator cannot go on with a
    // product that has no order.
    if (*c.aviso) {
        EXPECT_FALSE(station->Edit2->isEnabled());
    }
}

// The first two cases differ in permite_selecionar_op alone: with it the three items 100101,
// 100106 and 100202 are listed, without it the first one, and the combo is disabled. Cases three
// and four share the same four statements; changing the line's tipo_processo to 'D' moves the
// choice from 1906, found by its priority 0, to the default order 1006.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationOrderSearch,
    testing::Values(
        SearchCase{
            .name = "a line with order choice lists every open item of the product on the orders found",
            .line = "DESOSSA BOVINA",
            .produto = "1001",
            .setup = {},
            .ordem = 1001,
            .itensListados = {100101, 100106, 100202},
            .escolhe = true,
            .aviso = ""},
        SearchCase{
            .name = "a line without order choice lists the first item only",
            .line = "DESOSSA BOVINA",
            .produto = "1001",
            .setup =
                {"UPDATE orvex_pcp.linha_producao SET permite_selecionar_op = 0 WHERE id_linha_producao = 1"},
            .ordem = 1001,
            .itensListados = {100101},
            .escolhe = false,
            .aviso = ""},
        SearchCase{.name = "a processed-food line ignores the default order",
                   .line = "INDUSTRIALIZADOS",
                   .produto = "5001",
                   .setup = {kOrdemIndustrializados[0], kOrdemIndustrializados[1], kOrdemIndustrializados[2],
                             kOrdemIndustrializados[3]},
                   .ordem = 1906,
                   .itensListados = {190601},
                   .escolhe = false,
                   .aviso = ""},
        SearchCase{
            .name = "a deboning line takes the default order",
            .line = "INDUSTRIALIZADOS",
            .produto = "5001",
            .setup = {kOrdemIndustrializados[0], kOrdemIndustrializados[1], kOrdemIndustrializados[2],
                      kOrdemIndustrializados[3],
                      "UPDATE orvex_pcp.linha_producao SET tipo_processo = 'D', permite_selecionar_op = 1"
                      " WHERE id_linha_producao = 5"},
            .ordem = 1006,
            .itensListados = {100601},
            .escolhe = true,
            .aviso = ""},
        SearchCase{.name = "a product without an order stops the entry",
                   .line = "DESOSSA BOVINA",
                   .produto = "3001",
                   .setup = {},
                   .ordem = -1,
                   .itensListados = {},
                   .escolhe = true,
                   .aviso = "Não existe Ordem de Produção ativa para o Produto 3001!"}));

// -- closing a complete item -----------------------------------------------------------------------

// Order 1901 on line 1 with one item of ACÉM, 1000 kg; its boxes weigh what the case says. Every call of
// the order-closing routine is noted, so that a call that closes nothing shows too.
struct ClosingCase {
    // Written as a PostgreSQL array literal such as {400.0,600.0}; it travels as one text
    // parameter and is cast to numeric[] in the insert.
    const char* caixas;    // weights of the boxes that count as production
    const char* naoContam; // a box that does not count (producao 0), or "" for none
    // The expected states after the closing: 'C' for the item and 'E' for the order once 1000 kg
    // are reached, 'A' for both while the weight falls short.
    const char* situacaoItem;
    const char* situacaoOrdem;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << "boxes " << c.caixas;
}

class ItemClosing : public StationFixture, public testing::WithParamInterface<ClosingCase> {
protected:
    // Puts a recording wrapper in the place of the server's closing routine. The wrapper notes the
    // order id and then calls the real routine, so the closing still has its usual effect while
    // each call leaves a row behind.
    void spyOnOrderClosing() {
        admin("CREATE TABLE public.ordens_encerradas (id_tabela_pcp numeric)");
        // The rename must come before the CREATE below, because the wrapper takes over the same
        // name and argument type and would clash with the existing function.
        admin(
            "ALTER FUNCTION orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(numeric) RENAME TO encerra_real");
        // SECURITY DEFINER lets the wrapper write to the recording table with its creator's
        // rights, so the station's user needs none on it. With the search path pinned, the names
        // in the body have to carry their schema.
        admin("CREATE FUNCTION orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(p numeric) RETURNS void"
              " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
              " BEGIN INSERT INTO public.ordens_encerradas VALUES (p);"
              " PERFORM orvex_pcp_pkg_tabela_pcp.encerra_real(p); END $$");
        // PostgreSQL lets PUBLIC execute a new function by default, and the wrapper does not
        // inherit the grants of the renamed one. The rights are therefore set anew here and in the
        // next statement.
        admin("REVOKE ALL ON FUNCTION orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(numeric) FROM PUBLIC");
        admin("GRANT EXECUTE ON FUNCTION orvex_pcp_pkg_tabela_pcp.encerra_ordem_producao(numeric) TO "
              "orvex_user");
    }

    // Reads over an admin connection instead of the station's session, so a closing that the
    // station left uncommitted would not be seen. A result without a value becomes the text
    // "null", which shows plainly in a failed comparison.
    std::string scalar(const std::string& sql) {
        return scratch.connectAsAdmin().scalar(sql).value_or("null");
    }
};

// Item and order are judged separately: the item changes state when its weight is reached, while
// the call to the server's closing routine is expected in each case, the incomplete ones included.
TEST_P(ItemClosing, ClosesTheItemOnlyWhenItsQuantityIsReachedAndAlwaysAsksTheServerToCloseTheOrder) {
    const ClosingCase& c = GetParam();
    spyOnOrderClosing();
    admin("INSERT INTO orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, situacao, operacao,"
          " origem, prioridade, data_programacao) VALUES (1901, 'TESTE', 1, 'A', 'P', 'P', 9,"
          " date_trunc('day', LOCALTIMESTAMP))");
    admin("INSERT INTO orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
          "situacao,"
          " prioridade_producao, id_processo, quantidade_produzir, tipo_unidade_medida)"
          " VALUES (190101, 1901, 101, 'A', 1, 1, 1000, 'P')");
    // WITH ORDINALITY numbers the weights from 1, which gives each box its own id: {400.0,600.0}
    // becomes box 990001 with 400.0 and box 990002 with 600.0.
    admin(std::string(
              "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_linha_producao,"
              " id_tabela_pcp, id_item_tabela_pcp, peso, producao)"
              " SELECT 990000 + n, 101, 1, 1901, 190101, w, 1"
              " FROM unnest(CAST($1 AS numeric[])) WITH ORDINALITY AS b(w, n)"),
          {std::string(c.caixas)});
    // This box has producao 0 and an id well away from the 990000 series, so it cannot collide
    // with the boxes above.
    if (*c.naoContam)
        admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_linha_producao,"
              " id_tabela_pcp, id_item_tabela_pcp, peso, producao) VALUES (999999, 101, 1, 1901, 190101, $1, "
              "0)",
              {std::string(c.naoContam)});
    openStation("supervisor", "DESOSSA BOVINA");

    // The product entered on the order's item, as the product entry leaves it.
    core::LimpaClausulaIn(queries::kListaOrdens);
    // The list of orders is kept under a key outside the station object, so entries from an
    // earlier search could remain. Clearing it first makes 1901 the one order that openOrders
    // works with.
    core::InsereClausulaIn(queries::kListaOrdens, qlonglong(1901));
    OrderSelection::of(*station).openOrders(QStringLiteral("1001"));
    // Stops the test here if another order was opened, since the checks below would then say
    // nothing about order 1901.
    ASSERT_EQ(OrderSelection::of(*station).currentOrder(), 1901);
    station::EnteredProduct::of(*station).Q_DetalhesProduto.clear();
    // A one-row SELECT of constants gives the closing its order, item and product without running
    // the whole product entry. The old text is cleared first because add appends to it.
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "SELECT 1901 id_tabela_pcp, 190101 id_item_tabela_pcp, '1001' codigo_produto,"
        " 101 sequencial_produto");
    station::EnteredProduct::of(*station).Q_DetalhesProduto.open();
    station->Edit2->setText(QStringLiteral("1001"));

    // Created after the setup and just before the closing, so that the notices looked at below
    // belong to the closing and not to the preparation.
    const ServerNotices notices;
    const QStringList told = run([&] { OrderSelection::of(*station).VerificaQuantidadeProduzida(); });

    EXPECT_TRUE(told.isEmpty()) << joined(told);
    // The closing commits only a transaction that is there: no warning of a COMMIT without one.
    EXPECT_TRUE(notices.seen().isEmpty()) << joined(notices.seen());
    EXPECT_EQ(scalar("SELECT situacao FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 190101"),
              c.situacaoItem);
    EXPECT_EQ(scalar("SELECT situacao FROM orvex_pcp.tabela_pcp WHERE id_tabela_pcp = 1901"),
              c.situacaoOrdem);
    // string_agg joins one id per recorded call, so "1901" proves exactly one call for this order.
    // Two calls would give "1901,1901", and no call gives SQL NULL.
    EXPECT_EQ(scalar("SELECT string_agg(CAST(id_tabela_pcp AS text), ',') FROM public.ordens_encerradas"),
              "1901");
}

// 400.0 + 600.0 reaches 1000 exactly and closes, while 400.0 + 599.9 = 999.9 stays open. Adding a
// box of 0.1 that does not count must leave it at 999.9, although the plain sum would be 1000. The
// last case adds 0.1, 0.2 and 999.7, tenths without an exact binary form, which must still make
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemClosing,
    testing::Values(
        ClosingCase{.caixas = "{400.0,600.0}", .naoContam = "", .situacaoItem = "C", .situacaoOrdem = "E"},
        ClosingCase{.caixas = "{1000.000}", .naoContam = "", .situacaoItem = "C", .situacaoOrdem = "E"},
        ClosingCase{.caixas = "{400.0,599.9}", .naoContam = "", .situacaoItem = "A", .situacaoOrdem = "A"},
        ClosingCase{.caixas = "{400.0,599.9}", .naoContam = "0.1", .situacaoItem = "A", .situacaoOrdem = "A"},
        ClosingCase{
            .caixas = "{0.1,0.2,999.7}", .naoContam = "", .situacaoItem = "C", .situacaoOrdem = "E"}));

// -- the products of the process --------------------------------------------------------------------

class StationOrdersTest : public StationFixture {};

// Selects the last product in the grid, makes it the most produced one and refreshes. The
// selection has to follow the product's code, since its row number changes from last to first.
TEST_F(StationOrdersTest, ProgressGridKeepsTheSelectedProductWhenARefreshReordersIt) {
    openStation("supervisor", "DESOSSA BOVINA");
    // The progress grid is meaningful just while the process panel is shown. isHidden asks about
    // the panel's own setting, so it does not depend on the window being on the screen.
    ASSERT_FALSE(station->pnlProcesso->isHidden());
    core::LimpaClausulaIn(queries::kListaOrdens);
    core::InsereClausulaIn(queries::kListaOrdens, qlonglong(1001));
    OrderSelection::of(*station).openOrders(QStringLiteral("1001"));
    station->cmbItens->setCurrentIndex(0);
    station->cmbClassificar->setCurrentIndex(2); // "Mais Produzido"
    OrderSelection::of(*station).atualizarGridProdutosProcessos();
    // Reads the grid afresh at each call, so the same helper gives the sequence before and after
    // the refresh.
    const auto codes = [&] {
        QStringList list;
        for (const station::ProductProgress& p : station->ctrlProdutos->products())
            list << p.codigo;
        return list;
    };
    // With a single product the last would also be the first, and the refresh could not change its
    // position.
    ASSERT_GE(codes().size(), 2) << codes().join(',').toStdString();
    const QString escolhido = codes().last();
    station->ctrlProdutos->setCurrentIndex(int(codes().size()) - 1);

    // The chosen product becomes the most produced one.
    admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_linha_producao,"
          " id_tabela_pcp, id_item_tabela_pcp, peso, producao)"
          " SELECT 990001, it.sequencial_produto, 1, 1001, it.id_item_tabela_pcp, 100000, 1"
          "   FROM orvex_pcp.item_tabela_pcp it JOIN orvex_ven.produto pr USING (sequencial_produto)"
          "  WHERE it.id_tabela_pcp = 1001 AND it.id_processo = 1 AND pr.codigo_produto = $1 LIMIT 1",
          {escolhido.toStdString()});
    // The added box weighs 100000, far above the quantities planned for the product on this order,
    // so this refresh should move the chosen product to the top.
    OrderSelection::of(*station).atualizarGridProdutosProcessos();

    EXPECT_EQ(codes().first(), escolhido);
    // Had the grid kept the row number instead of the product, the current code would now be that
    // of whichever product slid into the last row.
    EXPECT_EQ(station->ctrlProdutos->currentCode(), escolhido);
}

// -- the balance window -----------------------------------------------------------------------------

TEST_F(StationOrdersTest, BalanceWindowShowsTheOrdersProductAndRefreshesItself) {
    openStation("supervisor", "DESOSSA BOVINA");
    // The window takes its order and product from the entered product's query, so one row with
    // order 1001 and product 101 is all the preparation it needs.
    station::EnteredProduct::of(*station).Q_DetalhesProduto.clear();
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "SELECT 1001 id_tabela_pcp, 101 sequencial_produto");
    station::EnteredProduct::of(*station).Q_DetalhesProduto.open();
    station->Edit2->setText(QStringLiteral("1001"));

    OrderSelection::of(*station).B_SaldoProducaoClick();
    // The accessor's result is cast to the concrete window class; the cast yields null if there is
    // no window or it is of another class, which the assertion catches before the pointer is used.
    auto* janela = qobject_cast<station::TF_ImpressaoEtiquetaSaldoProducao*>(
        OrderSelection::of(*station).F_ImpressaoEtiquetaSaldoProducao());
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    // The window must not block the station, because boxes go on being produced while the balance
    // is watched.
    EXPECT_FALSE(janela->isModal());
    EXPECT_EQ(janela->TimerSaldo->interval(), 2000);
    EXPECT_TRUE(janela->TimerSaldo->isActive());

    // ACÉM on order 1001: 5000 kg (process 1) and 800 kg (process 3).
    janela->TimerSaldoTimer();
    EXPECT_EQ(janela->ID_TABELA_PCP->text(), "1001");
    // The quantity is summed over both items of the product, 5000 + 800 = 5800, and shown with a
    // comma for thousands and three decimals.
    EXPECT_EQ(janela->QUANTIDADE_PRODUZIR->text(), "5,800.000");

    admin(
        "INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_linha_producao,"
        " id_tabela_pcp, id_item_tabela_pcp, peso, producao) VALUES (990002, 101, 1, 1001, 100101, 25.5, 1)");
    const auto produzida = [&] { return janela->QUANTIDADE_PRODUZIDA->text().remove(u',').toDouble(); };
    // The box is already in the database, but the label still holds the earlier sum because the
    // timer has not had a chance to fire. Reading it after the wait would lose the starting point.
    const double antes = produzida();
    // This time the refresh has to come from the timer itself. 10000 ms leave room for several
    // intervals of 2000 ms, and the tolerance of 0.0005 is half of the last decimal shown.
    EXPECT_TRUE(waitUntil([&] { return qAbs(produzida() - (antes + 25.5)) < 0.0005; }, 10000));

    janela->close();
    // A timer that outlived the closing would keep querying the balance for a window nobody sees.
    EXPECT_FALSE(janela->TimerSaldo->isActive());
}

// -- the order combo and the pallet mode ------------------------------------------------------------

// Records what the pallet mode was set to, while it lives.
class PalletModeSpy {
public:
    // The present hook is saved in the initializer, before the body overwrites it. The new one
    // just notes the value and does not pass the call on, so the real pallet mode is not switched
    // while the spy lives.
    PalletModeSpy()
        : saved_(station::TF_ImpressaoEtiquetas::hooks().habilitarPallet) {
        station::TF_ImpressaoEtiquetas::hooks().habilitarPallet = [this](station::TF_ImpressaoEtiquetas&,
                                                                         bool on) { seen.push_back(on); };
    }
    // The hook is shared by the station windows and the lambda holds this object's address, so it
    // has to be put back before the object is gone.
    ~PalletModeSpy() { station::TF_ImpressaoEtiquetas::hooks().habilitarPallet = saved_; }
    // A copy would restore the hook a second time, while the lambda would still write to the first
    // object.
    PalletModeSpy(const PalletModeSpy&) = delete;
    PalletModeSpy& operator=(const PalletModeSpy&) = delete;

    // One entry per call, in the order of the calls, so repeated switching can be told from a
    // single one.
    std::vector<bool> seen;

private:
    std::function<void(station::TF_ImpressaoEtiquetas&, bool)> saved_;
};

struct PalletCase {
    const char* line;
    const char* produto;
    bool pallet;       // the pallet mode and the pallet label button
    const char* aviso; // what the operator is told, "" for nothing
};

void PrintTo(const PalletCase& c, std::ostream* os) {
    *os << "product " << c.produto;
}

class StationPalletMode : public StationFixture, public testing::WithParamInterface<PalletCase> {};

// The pallet mode is checked through the hook and the label button through the window, since both
// have to agree with the chosen order item.
TEST_P(StationPalletMode, FollowsTheOrderItemAndNeedsAUsablePalletLayout) {
    const PalletCase& c = GetParam();
    // Line names can hold accented letters, as in "DESOSSA SUÍNA - FILIAL", so they are read as
    // UTF-8; the product codes are plain digits.
    openStation("supervisor", QString::fromUtf8(c.line));
    // Installed after the station is open, so a switch made while opening does not count. As a
    // local it is also destroyed, and the hook restored, before the fixture's own teardown.
    PalletModeSpy spy;
    const QString produto = QString::fromLatin1(c.produto);
    const QStringList told = run([&] {
        station->Habilita_Desabilita_Botoes(1);
        station->Edit2->setText(produto);
        station::EnteredProduct::of(*station).codigo_produto_new = produto;
        OrderSelection::of(*station).LocalizaOrdemProducao(produto);
    });

    EXPECT_EQ(joined(told), *c.aviso ? std::string("message: ") + c.aviso : std::string());
    // When the layout cannot be used the entry stops before the mode is touched: no call at all is
    // expected, not even one that switches it off.
    if (*c.aviso) {
        EXPECT_TRUE(spy.seen.empty());
        EXPECT_FALSE(station->Edit2->isEnabled());
    } else {
        // The expected vector has one element, so the mode must be set exactly once, to false as
        // well as to true.
        EXPECT_EQ(spy.seen, std::vector<bool>{c.pallet});
    }
    // isVisibleTo asks whether the button would show if the station were shown, so the check holds
    // even when the window is not on the screen.
    EXPECT_EQ(station->btnEtqPallet->isVisibleTo(station), c.pallet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationPalletMode,
    testing::Values(
        PalletCase{.line = "DESOSSA BOVINA", .produto = "1001", .pallet = false, .aviso = ""},
        PalletCase{.line = "DESOSSA BOVINA",
                   .produto = "1002",
                   .pallet = true,
                   .aviso = ""}, // the item's own pallet layout
        PalletCase{.line = "EMBUTIDOS",
                   .produto = "4001",
                   .pallet = true,
                   .aviso = ""}, // the company's homogeneous layout
        PalletCase{.line = "DESOSSA SUÍNA - FILIAL",
                   .produto = "6002",
                   .pallet = false,
                   .aviso = "Não existe Layout Pallet Homogêneo configurado nos parametros de produção ou o "
                            "mesmo encontra-se Inativo!"}));

// First enters product 1001, which selects order 1001, then picks order 1002 in the combo. The
// product must be reopened on item 100202, its item on that order.
TEST_F(StationOrdersTest, ChoosingAnotherOrderReopensTheProductOnItsItem) {
    openStation("supervisor", "DESOSSA BOVINA");
    QStringList told = run([&] {
        station->Habilita_Desabilita_Botoes(1);
        station->Edit2->setText(QStringLiteral("1001"));
        station::EnteredProduct::of(*station).codigo_produto_new = QStringLiteral("1001");
        OrderSelection::of(*station).LocalizaOrdemProducao(QStringLiteral("1001"));
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    const int segunda = station->cmbPrioridadeOP->findData(1002);
    // findData returns -1 when the order is not in the combo, and selecting index -1 would merely
    // clear the choice.
    ASSERT_GE(segunda, 0);

    told = run([&] {
        station->cmbPrioridadeOP->setCurrentIndex(segunda);
        // Qt emits activated when the user picks an entry, not when the index is set from code, so
        // the signal is sent by hand after the index has moved.
        emit station->cmbPrioridadeOP->activated(segunda);
    });

    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(OrderSelection::of(*station).currentOrder(), 1002);
    EXPECT_EQ(station->cmbPrioridadeOP->currentData().toLongLong(), 1002);
    // isOpen is tested first, so the query is asked about its rows just when it is open. Reading
    // the field below needs a row.
    ASSERT_TRUE(station::EnteredProduct::of(*station).Q_DetalhesProduto.isOpen() &&
                !station::EnteredProduct::of(*station).Q_DetalhesProduto.isEmpty());
    EXPECT_EQ(station::EnteredProduct::of(*station).Q_DetalhesProduto.field("ID_ITEM_TABELA_PCP").asInteger(),
              100202);
    // The print date is held in the order selection and shown in the date field; after the change
    // of order the two must still agree.
    EXPECT_EQ(OrderSelection::of(*station).p_data(), station->AdrockDateTimeEdit1->date());
}

// Changes the company's parameter while the station is open. The next product entry must pick up
// the new kind, from "PRD" to "REP", without the station being opened again.
TEST_F(StationOrdersTest, EveryReopeningOfTheParametersReadsTheMovementKindsAgain) {
    openStation("supervisor", "DESOSSA BOVINA");
    ASSERT_EQ(station->v_especieMovimento, "PRD");
    admin("UPDATE orvex_pcp.parametros SET producao = 11 WHERE codigo_empresa = 1");
    const QStringList told = run([&] {
        station->Habilita_Desabilita_Botoes(1);
        station->Edit2->setText(QStringLiteral("1001"));
        station::EnteredProduct::of(*station).codigo_produto_new = QStringLiteral("1001");
        OrderSelection::of(*station).LocalizaOrdemProducao(QStringLiteral("1001"));
    });
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->v_especieMovimento, "REP");
}

TEST_F(StationOrdersTest, AProductEnteredAgainFindsItsPalletAsItStands) {
    openStation("supervisor", "DESOSSA BOVINA");
    // Goes through Edit2Exit, the complete product entry, and not directly to the order search,
    // because finding the pallet belongs to what is tested here.
    const auto enterContrafile = [&] {
        return run([&] {
            station->Habilita_Desabilita_Botoes(1);
            station->Edit2->setText(QStringLiteral("1002"));
            ProductEntry::of(*station).Edit2Exit();
        });
    };
    QStringList told = enterContrafile();
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    const qlonglong pallet = station::EnteredProduct::of(*station).nId_Pallet;
    // 0 means that no pallet was found, and the comparison after the second entry would then prove
    // nothing.
    ASSERT_NE(pallet, 0);

    // another station closed the item's pallet meanwhile
    admin("UPDATE orvex_pcp.pallet SET situacao = 'C' WHERE id_pallet = $1", {std::to_string(pallet)});
    told = enterContrafile();
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    // A pallet id remembered from the first entry would still be the closed one; the second entry
    // has to look at the pallet's present state.
    EXPECT_NE(station::EnteredProduct::of(*station).nId_Pallet, pallet);
    // The new id is looked up in the database itself, which shows that the pallet exists there and
    // has the situation 'I'. A missing row would give an empty text and fail.
    EXPECT_EQ(scratch.connectAsAdmin()
                  .scalar("SELECT situacao FROM orvex_pcp.pallet WHERE id_pallet = " +
                          std::to_string(station::EnteredProduct::of(*station).nId_Pallet))
                  .value_or(""),
              "I");
}

// -- the print date ------------------------------------------------------------------------------------

struct PrintDateCase {
    const char* line;
    // Days relative to today, negative for the past. An empty optional means that the item has no
    // such date, which is different from 0, today.
    std::optional<int> etiqueta; // the item's label date, days from today
    std::optional<int> producao; // the item's production date
    std::optional<int> abate;    // the item's slaughter date
    bool dataAbate;              // DataProducaoDataAbate
    int esperado;
};

// 99 marks a date that is not set; the cases themselves use offsets between -4 and 0.
void PrintTo(const PrintDateCase& c, std::ostream* os) {
    *os << c.line << " label " << c.etiqueta.value_or(99) << " production " << c.producao.value_or(99)
        << " slaughter " << c.abate.value_or(99) << (c.dataAbate ? " (slaughter date counts)" : "");
}

class StationPrintDate : public StationFixture, public testing::WithParamInterface<PrintDateCase> {};

// The dates are tried in turn: label, production, then slaughter if dataAbate allows it, and last
// the production day. The carcass line leaves the item's dates aside.
TEST_P(StationPrintDate, TakesTheOrderItemsDatesBeforeTheProductionDay) {
    const PrintDateCase& c = GetParam();
    openStation("supervisor", QString::fromUtf8(c.line));
    const QDate hoje = QDate::currentDate();
    // An unset date becomes an invalid QVariant, which is bound as SQL NULL.
    const auto dia = [&](std::optional<int> dias) {
        return dias ? QVariant(hoje.addDays(*dias)) : QVariant();
    };
    station::EnteredProduct::of(*station).Q_DetalhesProduto.clear();
    station::EnteredProduct::of(*station).Q_DetalhesProduto.add(
        "SELECT CAST(:etiqueta AS timestamp) data_etiqueta,"
        " CAST(:producao AS timestamp) data_producao, CAST(:abate AS timestamp) data_abate");
    // The parameters are bound after the text is in place and before the query opens. The casts in
    // the text give each one a type, which a NULL alone would not have.
    station::EnteredProduct::of(*station).Q_DetalhesProduto.setParam("etiqueta", dia(c.etiqueta));
    station::EnteredProduct::of(*station).Q_DetalhesProduto.setParam("producao", dia(c.producao));
    station::EnteredProduct::of(*station).Q_DetalhesProduto.setParam("abate", dia(c.abate));
    station::EnteredProduct::of(*station).Q_DetalhesProduto.open();
    station::EnteredProduct::of(*station).DataProducaoDataAbate = c.dataAbate;

    const QStringList told = run([&] { OrderSelection::of(*station).CalculaDataProducao(); });

    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->AdrockDateTimeEdit1->date(), hoje.addDays(c.esperado));
    // The date is checked both in the field the operator sees and in the value the order selection
    // keeps, as a calculation that updated one of them would leave the two apart.
    EXPECT_EQ(OrderSelection::of(*station).p_data(), hoje.addDays(c.esperado));
}

// With label -3, production -2 and slaughter -4 the label wins, giving -3; without the label it is
// -2. With the slaughter date alone the result is -4 if it counts and 0 if it does not. On "TENDAL
// - CARCAÇAS" the same three dates give 0.
INSTANTIATE_TEST_SUITE_P(Cases, StationPrintDate,
                         testing::Values(PrintDateCase{.line = "DESOSSA BOVINA",
                                                       .etiqueta = {},
                                                       .producao = {},
                                                       .abate = {},
                                                       .dataAbate = false,
                                                       .esperado = 0},
                                         PrintDateCase{.line = "DESOSSA BOVINA",
                                                       .etiqueta = -3,
                                                       .producao = -2,
                                                       .abate = -4,
                                                       .dataAbate = true,
                                                       .esperado = -3},
                                         PrintDateCase{.line = "DESOSSA BOVINA",
                                                       .etiqueta = {},
                                                       .producao = -2,
                                                       .abate = -4,
                                                       .dataAbate = true,
                                                       .esperado = -2},
                                         PrintDateCase{.line = "DESOSSA BOVINA",
                                                       .etiqueta = {},
                                                       .producao = {},
                                                       .abate = -4,
                                                       .dataAbate = true,
                                                       .esperado = -4},
                                         PrintDateCase{.line = "DESOSSA BOVINA",
                                                       .etiqueta = {},
                                                       .producao = {},
                                                       .abate = -4,
                                                       .dataAbate = false,
                                                       .esperado = 0},
                                         PrintDateCase{.line = "TENDAL - CARCAÇAS",
                                                       .etiqueta = -3,
                                                       .producao = -2,
                                                       .abate = -4,
                                                       .dataAbate = true,
                                                       .esperado = 0}));

// -- a product chosen in the progress grid ----------------------------------------------------------

TEST_F(StationOrdersTest, AProductClickedInTheGridIsEnteredOnlyWhileTheEntryIsOpen) {
    openStation("supervisor", "DESOSSA BOVINA");
    ASSERT_FALSE(station->Edit2->isEnabled());
    // The signal is sent by hand in place of a mouse click. With the product field still disabled,
    // the click must leave it empty.
    run([&] { emit station->ctrlProdutos->productClicked(QStringLiteral("1001")); });
    EXPECT_TRUE(station->Edit2->text().isEmpty());

    run([&] {
        // Opens the entry, so the same click that was ignored above now has to enter the product.
        station->Habilita_Desabilita_Botoes(1);
        emit station->ctrlProdutos->productClicked(QStringLiteral("1001"));
    });
    EXPECT_EQ(station->Edit2->text(), "1001");
    // Text in the field alone would not prove an entry; the product's query must also have been
    // opened and have found a row.
    ASSERT_TRUE(station::EnteredProduct::of(*station).Q_DetalhesProduto.isOpen() &&
                !station::EnteredProduct::of(*station).Q_DetalhesProduto.isEmpty());
    EXPECT_EQ(station::EnteredProduct::of(*station).Q_DetalhesProduto.field("CODIGO_PRODUTO").asString(),
              "1001");
}

// -- the last boxes ---------------------------------------------------------------------------------

TEST_F(StationOrdersTest, LastBoxesShowTheWorkstationsNewestBoxFirstWithGroupedWeight) {
    openStation("supervisor", "DESOSSA BOVINA");
    // The box carries the station's own login process and the terminal name 'ESTACAO-DEMO', so
    // that it counts as one of this workstation. Its high id makes it the newest.
    admin("INSERT INTO orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
          "id_linha_producao,"
          " id_tabela_pcp, id_item_tabela_pcp, id_processo, nome_terminal, peso, producao)"
          " VALUES (990003, '000000999007', 101, 1, 1001, 100101, $1, 'ESTACAO-DEMO', 1234.5, 1)",
          {std::to_string(station->loginProcess())});

    OrderSelection::of(*station).BuscaResumoProducao(1001);

    // QTableWidget returns a null item for a row that does not exist, so the test stops here
    // before the cells are read.
    ASSERT_GE(station->DBCtrlGrid1->rowCount(), 1);
    EXPECT_EQ(station->DBCtrlGrid1->item(0, 0)->text(), "000000999007");
    // 1234.5 shows the grouping and the filling up to three decimals at once: "1,234.500".
    EXPECT_EQ(station->DBCtrlGrid1->item(0, 1)->text(), "1,234.500");
    EXPECT_EQ(station->DBCtrlGrid1->item(0, 3)->text(), "1001");
}

} // namespace
