// The product entry on the station screen against the demonstration plant: codes typed or read, every
// refusal with its message and nothing written, the portioned barcode, internal labels typed by a
// reader, GTIN-13 codes on the barcode line, and the pieces checked against the order item.
//
// Entering a product looks its running order up first (LocalizaOrdemProducao); the tests marked
// "with its order" need that search.

#include "demo_lines.h"
#include "frame/lookup_dialog.h"
#include "frame/num_edit.h"
#include "pty.h"
#include "station/entered_product.h"
#include "station/product_queries.h"
#include "station/station_widgets.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <ostream>

using namespace station::test;
using station::TF_ImpressaoEtiquetas;

namespace {

// The order search's own word when the line has no order for the code.
const QString kNoOrderForProduct = QStringLiteral("Não existe Ordem de Produção ativa para o Produto ");
// Every GTIN-13 lookup that fails gives this one answer, whether the number is unregistered,
// malformed or has a wrong check digit, so a test cannot tell the cause from the message.
const QString kGtinNotFound = QStringLiteral("Produto não localizado. Verifique o código GTIN-13 informado.");

// Shared steps of the product tests. startProduction comes before enter or type, because the
// product field is only used once F1 has enabled it; plantState is read before and after an action
// to show that nothing was stored.
class StationProductTest : public StationFixture {
protected:
    // Opens the station on the line and starts production (F1), as the operator does before a product.
    void startProduction(const QString& line) {
        openStation("supervisor", line);
        // The window must be active before the F1 key is sent, or the key press might not reach
        // the station.
        ASSERT_TRUE(activateWindow(station));
        DialogAnswerer answerer; // the workstation's ports may not open here
        pressStationKey(Qt::Key_F1);
        // The enabled product field is the sign that production has started. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(station->Edit2->isEnabled());
    }

    // Puts the text into the product field and leaves it; returns what the operator was told.
    QStringList enter(const QString& text) {
        // setText sends no key events, so this path skips the keyboard reader's handling.
        // Edit2Exit is called directly, which makes the lookup independent of how focus moves; run
        // collects the messages shown meanwhile.
        return run([&] {
            station->Edit2->setText(text);
            ProductEntry::of(*station).Edit2Exit();
        });
    }

    // Types the text into the focused product field key by key, as a keyboard reader does.
    void type(const QString& text) {
        // Qt numbers the digit keys consecutively from Key_0, so '7' becomes Key_0 + 7, and gives
        // letters the code of their capital. The text sent along with the key stays the original
        // character.
        for (const QChar c : text) {
            const Qt::Key key =
                c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(c.toUpper().unicode());
            pressKey(station->Edit2, key, Qt::NoModifier, QString(c));
        }
    }

    // What the station could have written: boxes, order items and orders.
    std::string plantState() {
        // Boxes are counted, while order items and orders are digested row by row as text, so a
        // change in a single column gives another digest. The ORDER BY keeps the digest
        // independent of the order in which rows are read. Without rows string_agg yields null,
        // which makes the whole concatenation null.
        return scratch.connectAsAdmin()
            .scalar("SELECT (SELECT count(*) FROM orvex_pcp.lote_entrada) || '/' ||"
                    "       (SELECT md5(string_agg(i::text, ',' ORDER BY id_item_tabela_pcp))"
                    "          FROM orvex_pcp.item_tabela_pcp i) || '/' ||"
                    "       (SELECT md5(string_agg(t::text, ',' ORDER BY id_tabela_pcp)) FROM "
                    "orvex_pcp.tabela_pcp t)")
            .value_or("");
    }
};

// -- codes that are no product ------------------------------------------------------------------------

TEST_F(StationProductTest, ZeroAndBlanksAreAnEmptyField) {
    startProduction(kDesossa);
    for (const QString& text :
         {QStringLiteral("0"), QStringLiteral(""), QStringLiteral("   "), QStringLiteral(" 0 ")}) {
        // The label and the pieces start with leftovers of an earlier product. Without them the
        // checks below would pass even if leaving an empty field cleared nothing.
        station->Label5->setText(QStringLiteral("anterior"));
        station->AdrockSpinEdit1->setValue(5);
        const QStringList told = enter(text);
        EXPECT_TRUE(told.isEmpty()) << "'" << text.toStdString() << "': " << joined(told);
        EXPECT_TRUE(station->Label5->text().isEmpty()) << text.toStdString();
        EXPECT_EQ(station->AdrockSpinEdit1->value(), 0) << text.toStdString();
        EXPECT_FALSE(station->B_SaldoProducao->isEnabled()) << text.toStdString();
    }
}

// One code that must be refused. The name also becomes part of the test's name, and the message
// needs only to be contained in what the operator was told.
struct RefusalCase {
    const char* name;
    QString text;
    QString message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. It prints the name alone, which keeps the 10 000 character code out of the output.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StationProductRefusal : public StationProductTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StationProductRefusal, TellsWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    startProduction(kDesossa);
    // Taken after production has started, so that whatever opening the station writes does not
    // count as written by the refused code.
    const std::string before = plantState();
    const QStringList told = enter(c.text);
    EXPECT_TRUE(toldContains(told, c.message)) << joined(told);
    EXPECT_TRUE(station->Label5->text().isEmpty());
    EXPECT_EQ(plantState(), before);
}

// The three barcodes are variations of the valid one ending in 15082026: one lacks the last digit,
// one has letters in the year, one asks for 31 February. Unknown codes and the other company's
// product stop at the order search, while 1008 and 1007 have an order and are refused for the
// product itself.
INSTANTIATE_TEST_SUITE_P(
    Codes, StationProductRefusal,
    testing::Values(
        RefusalCase{.name = "portioned barcode of 31 characters",
                    .text = QStringLiteral("F000010010125000120000031508202"),
                    .message = QStringLiteral("Código de Barras de Porcionados inválido!")},
        RefusalCase{.name = "portioned barcode whose date is letters",
                    .text = QStringLiteral("F00001001012500012000003150820AB"),
                    .message = QStringLiteral("Código de Barras de Porcionados inválido!")},
        RefusalCase{.name = "portioned barcode of a day that does not exist",
                    .text = QStringLiteral("F0000100101250001200000331022026"),
                    .message = QStringLiteral("Código de Barras de Porcionados inválido!")},
        RefusalCase{.name = "unknown code", .text = QStringLiteral("99999"), .message = kNoOrderForProduct},
        RefusalCase{.name = "letters", .text = QStringLiteral("ACÉM"), .message = kNoOrderForProduct},
        RefusalCase{.name = "SQL metacharacters",
                    .text = QStringLiteral("1001' OR '1'='1'; --"),
                    .message = kNoOrderForProduct},
        RefusalCase{.name = "10 000 characters", .text = QString(10000, u'9'), .message = kNoOrderForProduct},
        RefusalCase{.name = "a product of the other company",
                    .text = QStringLiteral("6002"),
                    .message = kNoOrderForProduct},
        // with its order
        RefusalCase{
            .name = "a product without a GTIN",
            .text = QStringLiteral("1008"),
            .message = QStringLiteral("É necessário configurar o código EAN no Cadastro de Produto!")},
        RefusalCase{.name = "a blocked product",
                    .text = QStringLiteral("1007"),
                    .message = QStringLiteral("O Produto informado está bloqueado. Verifique!")}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only ASCII letters, digits and underscores in a parameter's name, so
        // "10 000 characters" becomes "10_000_characters". Names must still differ after this
        // replacement. The cast matters because isalnum is undefined for negative char values.
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// -- products of the running order (with its order) ----------------------------------------------------

TEST_F(StationProductTest, APlainCodeOfTheRunningOrderShowsItsDescriptionPiecesAndWeightLimits) {
    // What is typed and what the station must show for it. The code and the product differ when a
    // GTIN is typed, since the field is then rewritten with the product code.
    struct Case {
        const char* code;
        const char* product; // what the field holds afterwards
        const char* description;
        int pieces; // the package's pieces: the item's minimum and maximum differ
        double minimum;
        double maximum;
    };
    // Where the item has no limits they come from the gross weight: 18.5 * 0.7 = 12.95 as minimum
    // and 18.5 * 1.7 = 31.45 as maximum. The last case returns to the first product by another
    // route and must give the same values.
    const Case cases[] = {
        {.code = "1001",
         .product = "1001",
         .description = "ACÉM BOVINO RESFRIADO",
         .pieces = 4,
         .minimum = 14.0,
         .maximum = 26.0}, // the item's limits
        // none: from the gross weight
        {.code = "1002",
         .product = "1002",
         .description = "CONTRAFILÉ BOVINO RESFRIADO",
         .pieces = 3,
         .minimum = 18.5 * 0.7,
         .maximum = 18.5 * 1.7},
        // ACÉM's GTIN typed on a line that identifies products by code: the order search finds its product
        {.code = "7891234010018",
         .product = "1001",
         .description = "ACÉM BOVINO RESFRIADO",
         .pieces = 4,
         .minimum = 14.0,
         .maximum = 26.0},
    };
    startProduction(kDesossa);
    const std::string before = plantState();
    // The cases share one open station, so each entry also has to replace everything the previous
    // product left on the screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QStringList told = enter(QString::fromUtf8(c.code));
        // Checked ahead of the rest because without an order none of the later values can be
        // right; stopping here gives one clear failure instead of many.
        ASSERT_FALSE(toldContains(told, kNoOrderForProduct)) << "the order search found no order";
        EXPECT_TRUE(told.isEmpty()) << joined(told);
        EXPECT_EQ(station->Edit2->text(), QString::fromUtf8(c.product));
        EXPECT_EQ(station::EnteredProduct::of(*station).codigo_produto_new, QString::fromUtf8(c.product));
        // the order and its last boxes are shown
        EXPECT_EQ(station->cmbPrioridadeOP->currentData().toLongLong(), 1001);
        EXPECT_GT(station->DBCtrlGrid1->rowCount(), 0);
        EXPECT_EQ(station->Label5->text(), QString::fromUtf8(c.description));
        EXPECT_EQ(station->AdrockSpinEdit1->value(), c.pieces);
        EXPECT_EQ(station->Label22->text(), "101");
        EXPECT_DOUBLE_EQ(ProductEntry::of(*station).peso_minimo(), c.minimum);
        EXPECT_DOUBLE_EQ(ProductEntry::of(*station).peso_maximo(), c.maximum);
        EXPECT_TRUE(station->B_SaldoProducao->isEnabled());
        EXPECT_TRUE(station->pesagemAtiva);
    }
    // Looking up three products and showing their orders must leave boxes, order items and orders
    // as they were.
    EXPECT_EQ(plantState(), before);
}

TEST_F(StationProductTest, AProductWithAutomaticStandardWeightTicksItAndProposesTheWeight) {
    // CONTRAFILÉ weighs by automatic standard weight; the supervisor may use it. Ticking "Peso Padrão" for
    // the product works as the operator's click: the standard weight is shown instead of the scale's.
    startProduction(kDesossa);
    const QStringList told = enter(QStringLiteral("1002"));
    ASSERT_FALSE(toldContains(told, kNoOrderForProduct)) << "the order search found no order";
    EXPECT_TRUE(station->CheckBox5->isChecked());
    // isHidden tells whether the widget itself was hidden, whereas isVisible would also depend on
    // its parents being shown.
    EXPECT_FALSE(station->ndtPesoPadrao->isHidden());
    EXPECT_FALSE(station->CheckBox2->isChecked());
    EXPECT_FALSE(station->b_Liga->isEnabled());

    // Back to a product without standard weight: unticked, the scale's weight again.
    enter(QStringLiteral("1001"));
    // The tick belongs to the product and not to the session: entering 1001 has to undo each
    // change that 1002 made, or the standard weight would go on being used for a product that is
    // weighed.
    EXPECT_FALSE(station->CheckBox5->isChecked());
    EXPECT_TRUE(station->ndtPesoPadrao->isHidden());
    EXPECT_TRUE(station->b_Liga->isEnabled());
}

TEST_F(StationProductTest, APortionedBarcodeOf32EntersItsProductWeightsPiecesAndDay) {
    startProduction(kDesossa);
    // The barcode carries product 1001, then 012500 and 012000 read as 12.5 gross and 12.0 net,
    // 003 as three pieces, and 15082026 as 15 August 2026.
    const QStringList told = enter(QStringLiteral("F0000100101250001200000315082026"));
    ASSERT_FALSE(toldContains(told, kNoOrderForProduct)) << "the order search found no order for 1001";
    EXPECT_EQ(station->Edit2->text(), "1001");
    EXPECT_EQ(station->Label5->text(), "ACÉM BOVINO RESFRIADO");
    EXPECT_TRUE(station::EnteredProduct::of(*station).leituraEtiquetaPorcionado);
    EXPECT_DOUBLE_EQ(ProductEntry::of(*station).etiquetaPorcionado().pesoBruto, 12.5);
    EXPECT_DOUBLE_EQ(ProductEntry::of(*station).etiquetaPorcionado().pesoLiquido, 12.0);
    EXPECT_EQ(station->AdrockSpinEdit1->value(), 3);
    // The pieces come from the barcode, so the operator may not change them.
    EXPECT_TRUE(station->AdrockSpinEdit1->isReadOnly());
    EXPECT_EQ(station->AdrockDateTimeEdit1->date(), QDate(2026, 8, 15));
    // The date of the barcode is held as a fixed date, which is why one box is ticked and the
    // other is not.
    EXPECT_TRUE(station->cbDataFixa->isChecked());
    EXPECT_FALSE(station->Checkbox_Data->isChecked());
}

TEST_F(StationProductTest, AnInternalLabelReadWithLeadingZerosEntersItsProduct) {
    startProduction(kDesossa);
    ASSERT_TRUE(giveFocus(station->Edit2));
    // The answerer has to exist before the keys are sent: a message opened by the Return key would
    // otherwise wait for someone to close it.
    DialogAnswerer answerer;
    // After the first ten digits come 00001001 and then 1234. The middle part without its leading
    // zeros is product 1001.
    type(QStringLiteral("1234567890000010011234"));
    pressKey(station->Edit2, Qt::Key_Return);
    // Work that the Return key left in the event queue has to run before the fields are read.
    QCoreApplication::processEvents();
    ASSERT_FALSE(toldContains(answerer.seen, kNoOrderForProduct))
        << "the order search found no order for 1001";
    EXPECT_EQ(station->Edit2->text(), "1001");
    EXPECT_EQ(station->Label5->text(), "ACÉM BOVINO RESFRIADO");
    // The product code taken from the label is kept only while the label is being handled; a
    // leftover would be mistaken for part of the next entry.
    EXPECT_TRUE(ProductEntry::of(*station).codigoProtudoEtiquetaInterna().isEmpty());
}

// -- the internal labels of the box (with its order) ----------------------------------------------------

TEST_F(StationProductTest, AProductThatRequiresInternalLabelsOpensTheirReadingAndCountsThePieces) {
    // One way the reading of the labels can end. The labels and pieces are what must remain
    // afterwards, not what the dialog had read.
    struct Case {
        const char* name;
        bool dialog;    // the reading dialog is installed
        bool confirmed; // the operator confirms the labels read
        int labels;     // labels kept afterwards
        int pieces;
    };
    // Pieces follow the labels kept: three confirmed labels give three pieces. Without a dialog,
    // or when the operator gives up, no label stays and the pieces stand at one.
    const Case cases[] = {
        {.name = "no dialog yet", .dialog = false, .confirmed = false, .labels = 0, .pieces = 1},
        {.name = "confirmed", .dialog = true, .confirmed = true, .labels = 3, .pieces = 3},
        {.name = "given up", .dialog = true, .confirmed = false, .labels = 0, .pieces = 1},
    };
    // PATINHO's item, moved to the process the station works in
    admin("UPDATE orvex_pcp.item_tabela_pcp SET id_processo = 1 WHERE id_item_tabela_pcp = 100105");
    // The hook outlives this test because it is reached through a static function, so the previous
    // one is saved here.
    const auto saved = TF_ImpressaoEtiquetas::hooks().openLabelConference;
    struct Restore {
        std::function<bool(TF_ImpressaoEtiquetas&, const QString&)> hook;
        // Restoring in a destructor also covers the exits through a failed ASSERT. The hook
        // installed below captures local variables by reference and must not survive them.
        ~Restore() { TF_ImpressaoEtiquetas::hooks().openLabelConference = hook; }
    } restore{saved};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int opened = 0;
        // Cleared in each round, so that the case without a dialog does not depend on what an
        // earlier case or test installed.
        TF_ImpressaoEtiquetas::hooks().openLabelConference = nullptr;
        if (c.dialog) {
            TF_ImpressaoEtiquetas::hooks().openLabelConference = [&](TF_ImpressaoEtiquetas& s,
                                                                     const QString&) {
                ++opened;
                ProductEntry::of(s).etiquetaInterna().clear();
                for (int n = 1; n <= 3; ++n)
                    ProductEntry::of(s).etiquetaInterna().append(
                        {double(n), 1005, QStringLiteral("000000000%1000010051234").arg(n)});
                return c.confirmed;
            };
        }
        startProduction(kDesossa);
        const QStringList told = enter(QStringLiteral("1005"));
        ASSERT_FALSE(toldContains(told, kNoOrderForProduct)) << "the order search found no order for 1005";
        EXPECT_EQ(station->Label5->text(), "PATINHO BOVINO RESFRIADO");
        EXPECT_TRUE(station::EnteredProduct::of(*station).vProdutoExigeLeituraEtiqueta);
        // The dialog must open exactly once for a product entered; a second opening would ask for
        // the same labels again.
        EXPECT_EQ(opened, c.dialog ? 1 : 0);
        EXPECT_EQ(ProductEntry::of(*station).etiquetaInterna().size(), c.labels);
        EXPECT_EQ(station->AdrockSpinEdit1->value(), c.pieces);
        EXPECT_TRUE(station->AdrockSpinEdit1->isReadOnly());
        // Each case opens a station of its own, so the labels and the locked pieces of one cannot
        // reach the next.
        closeStation();
    }
}

// -- internal labels of another product ------------------------------------------------------------------

TEST_F(StationProductTest, ALabelOfAnotherProductIsRefusedAndTheBoxesProductPutBack) {
    startProduction(kDesossa);
    // The box already holds a label of product 1001, placed directly in the list. The test never
    // enters 1001 itself, so the code put back into the field at the end has to be derived from
    // this label.
    ProductEntry::of(*station).etiquetaInterna() = {{1, 1001, QStringLiteral("1234567890000010011234")}};
    ASSERT_TRUE(giveFocus(station->Edit2));
    DialogAnswerer answerer;
    // The digits 00001002 inside this label name product 1002, which conflicts with the 1001
    // already in the box.
    type(QStringLiteral("1234567890000010021234"));
    pressKey(station->Edit2, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toldContains(
        answerer.seen,
        QStringLiteral("Etiqueta pertence ao produto (1002), diferente do produto da produção!")))
        << joined(answerer.seen);
    EXPECT_EQ(station->Edit2->text(), "1001");
    EXPECT_TRUE(ProductEntry::of(*station).codigoProtudoEtiquetaInterna().isEmpty());
    // The refused label is not added, and the one read earlier is not lost.
    EXPECT_EQ(ProductEntry::of(*station).etiquetaInterna().size(), 1);
}

// -- GTIN-13 on the barcode line --------------------------------------------------------------------------

TEST_F(StationProductTest, AGtinNotRegisteredForTheCompanyEmptiesTheField) {
    startProduction(kIndustrializados);
    // The cases below only make sense on a line that identifies its products by barcode, so this
    // is checked first.
    ASSERT_TRUE(station->ProdutoPorCodigoBarras());
    const std::string before = plantState();
    // The check digit weighs the first twelve digits 1 and 3 in turn. For 789123405001 this gives
    // 27 + 3 * 13 = 66, so 4 completes it to 70 and a final 9 is wrong. For 789123409999 it gives
    // 40 + 3 * 30 = 130, so 0 is right and only the registration is missing.
    const QStringList gtins = {
        QStringLiteral("7899876060019"),  // LOMBO SUÍNO: a GTIN of the other company
        QStringLiteral("7891234099990"),  // a right check digit, but no product
        QStringLiteral("7891234050019"),  // HAMBÚRGUER's GTIN with a wrong check digit
        QStringLiteral("17891234010015"), // ACÉM's GTIN-14 of its carton
        QStringLiteral("789123405001"),   // one digit short
        QStringLiteral("7891234050014'--"),
    };
    for (const QString& gtin : gtins) {
        // The field starts with a valid product, so an empty field afterwards proves that the
        // failed lookup took it away. The lookup is called directly, without the reader's timer.
        station->Edit2->setText(QStringLiteral("5001"));
        const QStringList told = run([&] { ProductEntry::of(*station).LocalizaProdutoEAN(gtin); });
        EXPECT_TRUE(toldContains(told, kGtinNotFound)) << gtin.toStdString() << ": " << joined(told);
        EXPECT_TRUE(station->Edit2->text().isEmpty()) << gtin.toStdString();
        EXPECT_TRUE(station->Label5->text().isEmpty()) << gtin.toStdString();
        EXPECT_TRUE(ProductEntry::of(*station).codigoEAN13Lido().isEmpty());
    }
    EXPECT_EQ(plantState(), before);
}

TEST_F(StationProductTest, AGtinReadByAKeyboardReaderEntersItsProductAndHandTypingIsDiscarded) {
    startProduction(kIndustrializados);
    ASSERT_TRUE(giveFocus(station->Edit2));
    // The reader's burst is the path under test, not the machine's speed.
    ProductEntry::of(*station).TimerLeitorUSB()->setInterval(60000);
    DialogAnswerer answerer;
    type(QStringLiteral("7891234050014"));
    // Typing has started the timer that tells a reader from a hand. Return has to arrive while it
    // still runs and stops it; with the interval of one minute a slow machine cannot spoil this.
    EXPECT_TRUE(ProductEntry::of(*station).TimerLeitorUSB()->isActive());
    pressKey(station->Edit2, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ProductEntry::of(*station).TimerLeitorUSB()->isActive());
    ASSERT_FALSE(toldContains(answerer.seen, kNoOrderForProduct))
        << "the order search found no order for 5001";
    EXPECT_EQ(station->Edit2->text(), "5001");
    EXPECT_EQ(station->Label5->text(), "HAMBÚRGUER BOVINO CONGELADO CX 6 KG");

    // typed by hand: the timer fires before Enter and takes the digits away
    ProductEntry::of(*station).TimerLeitorUSB()->setInterval(50);
    // The field is emptied and the timer stopped, so the digits typed next begin an entry of their
    // own with the short interval.
    station->Edit2->clear();
    ProductEntry::of(*station).TimerLeitorUSB()->stop();
    type(QStringLiteral("78912"));
    // No Return is sent, so the timer can only end by running out, and that is what discards the
    // five digits.
    EXPECT_TRUE(waitUntil([&] { return !ProductEntry::of(*station).TimerLeitorUSB()->isActive(); }));
    EXPECT_TRUE(station->Edit2->text().isEmpty());
    EXPECT_TRUE(ProductEntry::of(*station).codigoEAN13Lido().isEmpty());
}

TEST_F(StationProductTest, AKeyboardReaderBurstCutInTheMiddleIsDiscardedWholeAndItsRestIsNoCode) {
    startProduction(kIndustrializados);
    ASSERT_TRUE(giveFocus(station->Edit2));
    ProductEntry::of(*station).TimerLeitorUSB()->setInterval(50);
    // These six digits and the seven sent later together make 7891234050014, the GTIN of product
    // 5001. Were the first part kept, the rest would complete it and a product would be entered
    // from a broken reading.
    type(QStringLiteral("789123"));
    // the reader stalls: its first part goes when the burst's time is up
    EXPECT_TRUE(waitUntil([&] { return !ProductEntry::of(*station).TimerLeitorUSB()->isActive(); }));
    EXPECT_TRUE(station->Edit2->text().isEmpty());

    // the rest arrives as a burst of its own and is looked up as what it is: no GTIN-13
    ProductEntry::of(*station).TimerLeitorUSB()->setInterval(60000);
    DialogAnswerer answerer;
    type(QStringLiteral("4050014"));
    pressKey(station->Edit2, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ProductEntry::of(*station).TimerLeitorUSB()->isActive());
    EXPECT_TRUE(toldContains(answerer.seen, kGtinNotFound)) << joined(answerer.seen);
    EXPECT_TRUE(station->Edit2->text().isEmpty());
    // Guards against the two parts having been joined after all, whatever the message said.
    EXPECT_NE(station->Label5->text(), "HAMBÚRGUER BOVINO CONGELADO CX 6 KG");
}

// -- the product search -------------------------------------------------------------------------------

// The codes the search offers on line 1, in its order.
QStringList searchCodes(bool filtraProcesso) {
    platform::db::Query q;
    q.add(station::product_queries::productSearchText(1, 1, filtraProcesso, 1));
    q.open();
    QStringList codes;
    // The rows are taken in the order the query delivers them; without rows the loop does not run
    // and the list is empty.
    for (q.first(); !q.eof(); q.next())
        codes << q.field(QStringLiteral("Código")).asString();
    return codes;
}

TEST_F(StationProductTest, TheProductSearchOffersRunningItemsWithAGtinThatAreNotBlocked) {
    // The search text is run straight against the database, so a connection is enough and no
    // station is opened.
    connectAs("supervisor");
    const QStringList process1 = searchCodes(true);
    EXPECT_TRUE(process1.contains("1001")) << process1.join(' ').toStdString();
    EXPECT_TRUE(process1.contains("1002"));
    EXPECT_TRUE(process1.contains("1006")); // order 1002 of the line
    EXPECT_FALSE(process1.contains("1003")) << "an item of process 2";
    EXPECT_FALSE(process1.contains("1007")) << "a blocked product";
    EXPECT_FALSE(process1.contains("1008")) << "a product without a GTIN";
    EXPECT_FALSE(process1.contains("2001")) << "a product of another line";
    const QStringList allProcesses = searchCodes(false);
    // Product 1003 was missing above only because of the process filter and appears once it is
    // off. The block on 1007 does not depend on that filter.
    EXPECT_TRUE(allProcesses.contains("1003"));
    EXPECT_FALSE(allProcesses.contains("1007"));
}

TEST_F(StationProductTest, AProductChosenInTheSearchIsEntered) {
    startProduction(kDesossa);
    bool chosen = false;
    // The search dialog keeps SpeedButton1Click from returning until it is closed. The timer fires
    // inside the dialog's own event loop and plays the operator there, so it has to be started
    // before the click.
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* search = qobject_cast<frame::TF_PesquisaGlobal5*>(w);
            // The timer may fire before the dialog is shown, and other windows are open too; those
            // are passed over until the next tick.
            if (!search || !search->isVisible())
                continue;
            const platform::db::Result& rows = search->DataSource1->result();
            for (int row = 0; row < rows.rowCount(); ++row) {
                if (rows.value(row, 0).toString() == QLatin1String("1002")) {
                    search->DBGrid1->setCurrentIndex(search->DataSource1->index(row, 0));
                    // Set before the dialog is confirmed, and the return leaves the loop at once
                    // because the dialog is closing.
                    chosen = true;
                    search->B_OKClick();
                    return;
                }
            }
            // Without the wanted row the dialog is cancelled, so the test fails on the flag below
            // instead of waiting forever.
            search->B_CancelaClick();
        }
    });
    chooser.start();
    const QStringList told = run([&] { ProductEntry::of(*station).SpeedButton1Click(); });
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->Edit2->text(), "1002");
    EXPECT_EQ(station->Label5->text(), "CONTRAFILÉ BOVINO RESFRIADO");
}

TEST_F(StationProductTest, TheSearchIsNotOfferedWhenAPreLabelGaveTheProduct) {
    startProduction(kDesossa);
    // An identifier set here marks the product as given by a pre-label, and the button must then
    // answer with a message instead of opening the search.
    station::EnteredProduct::of(*station).vPreEtiquetasID = 7;
    const QStringList told = run([&] { ProductEntry::of(*station).SpeedButton1Click(); });
    EXPECT_TRUE(toldContains(told, QStringLiteral("Produto informado pelo processo de Pré-Etiqueta")))
        << joined(told);
}

// -- shelves ------------------------------------------------------------------------------------------------

TEST_F(StationProductTest, ShelfControlAppliesToProductsWithShelvesOnOffalLines) {
    openStation("supervisor", QStringLiteral("MIÚDOS BOVINOS"));
    // Runs one shelf check on the open station. The shelf kind is emptied first, so that a kind
    // found for the previous product cannot pass for the result of this one.
    const auto check = [&](const char* code, bool controlled, const char* kind) {
        SCOPED_TRACE(code);
        station->Edit2->setText(QString::fromUtf8(code));
        ProductEntry::of(*station).setTipoPrateleira(QString());
        ProductEntry::of(*station).VerificaPrateleira();
        EXPECT_EQ(ProductEntry::of(*station).controla_prateleira(), controlled);
        EXPECT_EQ(ProductEntry::of(*station).tipo_prateleira(), QString::fromUtf8(kind));
    };
    check("2003", true, "P"); // LÍNGUA has free positions on its shelves
    check("2001", false, ""); // FÍGADO has no shelf
    // Free positions are the rows without a box. Deleting them leaves only occupied ones, so the
    // same product 2003 changes from "P" to "A"; the order of the checks around this line
    // therefore matters.
    admin("DELETE FROM orvex_pcp.item_prateleira WHERE id_prateleira IN (1, 2) AND id_lote_entrada IS NULL");
    check("2003", true, "A"); // its shelves are full: a loose shelf takes the box
    // The quote must be treated as part of the code: it matches no product, though its beginning
    // is the valid 2003.
    check("2003' OR '1'='1", false, "");
}

// -- the serial reader ----------------------------------------------------------------------------------

TEST_F(StationProductTest, ACodeFromTheSerialReaderReplacesTheProductEntered) {
    // The workstation's reader port COM7 is a link, in a folder of the test's own, to a pseudo-terminal.
    PseudoTerminal reader;
    QTemporaryDir ports;
    ASSERT_TRUE(ports.isValid());
    const QString link = ports.filePath(QStringLiteral("COM7"));
    ASSERT_TRUE(QFile::link(reader.slavePath(), link));
    QSettings map(ports.filePath(QStringLiteral("ports.ini")), QSettings::IniFormat);
    map.setValue(QStringLiteral("ports/COM7"), link);
    // QSettings writes late by itself; the file has to be complete before the station reads the
    // port map from it.
    map.sync();
    qputenv("LABEL_STATION_PORTS", QFile::encodeName(map.fileName()));
    struct Unmap {
        // Takes the variable away however the test ends. Declared after the temporary folder, it
        // is destroyed first, so the variable never points to a deleted file.
        ~Unmap() { qunsetenv("LABEL_STATION_PORTS"); }
    } unmap;
    // The reader's settings are changed before the station is opened. CR LF marks the end of a
    // reading, which is why each packet below ends with it.
    admin("UPDATE orvex_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM7', "
          "string_inicio_leitor = '',"
          "       string_fim_leitor = E'\\r\\n'"
          " WHERE id_parametro_balanca = 1");
    startProduction(kDesossa);
    ASSERT_TRUE(station->ComPortLeitor->isOpen());
    struct Case {
        const char* name;
        QByteArray packet;
        QString field;
        QString description;
        QString message;
    };
    // The refused barcode stays in the field, unlike a blank reading, which empties it. In both
    // cases the description is cleared, and the test relies on that to notice that the packet was
    // handled.
    const Case cases[] = {
        {.name = "a product code",
         .packet = "1001\r\n",
         .field = "1001",
         .description = "ACÉM BOVINO RESFRIADO",
         .message = {}},
        // CONTRAFILÉ's GTIN, on a line that identifies products by code
        {.name = "a GTIN",
         .packet = "7891234010025\r\n",
         .field = "1002",
         .description = "CONTRAFILÉ BOVINO RESFRIADO",
         .message = {}},
        {.name = "blanks", .packet = "   \r\n", .field = "", .description = "", .message = {}},
        {.name = "an internal label",
         .packet = "1234567890000010011234\r\n",
         .field = "1001",
         .description = "ACÉM BOVINO RESFRIADO",
         .message = {}},
        {.name = "a portioned barcode of 31",
         .packet = "F000010010125000120000031508202\r\n",
         .field = "F000010010125000120000031508202",
         .description = "",
         .message = QStringLiteral("Código de Barras de Porcionados inválido!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each packet meets a field already filled with 1002, so the reading must replace the
        // content and not be appended to it.
        station->Edit2->setText(QStringLiteral("1002"));
        station->Label5->setText(QStringLiteral("anterior"));
        DialogAnswerer answerer;
        reader.send(c.packet);
        // The packet arrives through the event loop at an unknown moment. Every case ends with a
        // description other than "anterior", even if empty, so its change is the signal to wait
        // for.
        ASSERT_TRUE(waitUntil([&] { return station->Label5->text() != QLatin1String("anterior"); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(station->Edit2->text(), c.field);
        EXPECT_EQ(station->Label5->text(), c.description);
        if (c.message.isEmpty())
            EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);
        else
            EXPECT_TRUE(toldContains(answerer.seen, c.message)) << joined(answerer.seen);
    }
}

// -- pieces -------------------------------------------------------------------------------------------------

struct PiecesCase {
    int pieces;
    bool lotValidatesPieces;
    bool refused;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.pieces << (c.lotValidatesPieces ? " validated" : " not validated");
}

class StationProductPieces : public StationProductTest, public testing::WithParamInterface<PiecesCase> {};

TEST_P(StationProductPieces, AreCheckedAgainstTheOrderItemOnlyWhenTheLotSaysSo) {
    const PiecesCase& c = GetParam();
    // The limits and the lot's switch are set before production starts and the product is entered,
    // so that the station works with them from the outset.
    admin("UPDATE orvex_pcp.item_tabela_pcp SET qtd_minima_pecas = 10, qtd_maxima_pecas = 12 "
          " WHERE id_item_tabela_pcp = 100101");
    admin("UPDATE orvex_pcp.parametro_lote SET valida_qtde_peca = $1 WHERE id_parametro_lote = 1",
          {c.lotValidatesPieces ? "1" : "0"});
    startProduction(kDesossa);
    const QStringList entered = enter(QStringLiteral("1001"));
    ASSERT_FALSE(toldContains(entered, kNoOrderForProduct)) << "the order search found no order for 1001";
    ASSERT_EQ(station->Label5->text(), "ACÉM BOVINO RESFRIADO");

    // Taken after the changes made above for the test, so only what leaving the pieces field
    // writes could alter it.
    const std::string before = plantState();
    // The limits differ, so the entry proposes the package's 4 pieces for 1001. None of the values
    // tried is 4, hence each one is a real change and suspends the weighing.
    station->AdrockSpinEdit1->setValue(c.pieces);
    EXPECT_FALSE(station->pesagemAtiva); // changing the pieces suspends the weighing
    const QStringList told = run([&] { ProductEntry::of(*station).AdrockSpinEdit1Exit(); });
    const QString message = QStringLiteral("A quantidade de peças informada está fora do intervalo "
                                           "configurado em Programação de Produção - Detalhes "
                                           "Programação de Produção - Aba - Produtos a Produzir (10 a 12) !");
    EXPECT_EQ(toldContains(told, message), c.refused) << joined(told);
    // Leaving the field resumes the weighing only if the pieces are accepted; after a refusal it
    // stays suspended.
    EXPECT_EQ(station->pesagemAtiva, !c.refused);
    EXPECT_EQ(plantState(), before);
}

// Both limits are inclusive: 10 and 12 pass while 9 and 13 are refused. Zero passes although it is
// below the minimum, and 13 passes when the lot does not check pieces.
INSTANTIATE_TEST_SUITE_P(
    MinimumTenMaximumTwelve, StationProductPieces,
    testing::Values(PiecesCase{.pieces = 11, .lotValidatesPieces = true, .refused = false},
                    PiecesCase{.pieces = 10, .lotValidatesPieces = true, .refused = false},
                    PiecesCase{.pieces = 12, .lotValidatesPieces = true, .refused = false},
                    PiecesCase{.pieces = 0, .lotValidatesPieces = true, .refused = false},
                    PiecesCase{.pieces = 13, .lotValidatesPieces = true, .refused = true},
                    PiecesCase{.pieces = 9, .lotValidatesPieces = true, .refused = true},
                    PiecesCase{.pieces = 13, .lotValidatesPieces = false, .refused = false}));

} // namespace
