// The station's print preparation on the demonstration plant: real label jobs started from the screen
// for ACÉM (product 1001, item 100101 of order 1001, lot 101) on the deboning line, printed at the
// printer sink; the box rows they write, the first box number the station draws and the later ones the
// job draws, a raw-material return split per piece, the layout lookups, and a blank product.

#include "core/guard.h"
#include "demo_lines.h"
#include "frame/error_presenter.h"
#include "labels/label_worker.h"
#include "printer_sink_process.h"
#include "station/entered_product.h"
#include "station/print_preparation.h"
#include "station/scale_connection.h"
#include "station/station_widgets.h"
#include "station/tares_and_standard_weight.h"
#include "station_fixture.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <ostream>
#include <stdexcept>

using namespace station::test;

namespace {

// Opens a station on a demonstration database, enters one product and a simulated weighing, starts
// a label job, then checks the database rows, the screen and what the printer sink received. A
// test changes parameters with SQL, calls startWithAcem, then weigh, then print, and reads its
// rows through newBoxes. The order matters: startWithAcem notes the highest box id, which newBoxes
// uses to tell the test's rows from older ones, and print leaves the messages and the top grid row
// in told and gridTop for the checks. The parameterized suites below derive from this fixture to
// run one body over several setups.
class StationPrintTest : public StationFixture {
protected:
    // The workstation prints to the sink; the station is opened on the deboning line, production
    // started (F1) and ACÉM entered.
    void SetUp() override {
        // The sink is a member, so it already exists here and its address can be stored before
        // startWithAcem opens the station.
        admin("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = $1 WHERE estacao = 'ESTACAO-DEMO'",
              {sink.address().toStdString()});
    }

    // The steps build on each other: the operator's place is found before the window is activated,
    // F1 enables the product field, and only then can the code be typed and its exit handler run.
    // The return type is void because the ASSERT macros need it.
    void startWithAcem() {
        openStation("supervisor", kDesossa);
        // The company produces by place: the login's OK finds the operator's place.
        ASSERT_TRUE(login->BuscaLocalProducao());
        ASSERT_TRUE(activateWindow(station));
        run([&] { pressStationKey(Qt::Key_F1); });
        ASSERT_TRUE(station->Edit2->isEnabled());
        const QStringList told = run([&] {
            station->Edit2->setText(QStringLiteral("1001"));
            ProductEntry::of(*station).Edit2Exit();
        });
        ASSERT_TRUE(told.isEmpty()) << joined(told);
        ASSERT_EQ(station->Label22->text(), "101");
        // Taken last, once the product is in place, so that rows already in the table stay out of
        // newBoxes. The coalesce gives 0 on an empty table, so value() has something to return.
        lastBox =
            std::stoll(scratch.connectAsAdmin()
                           .scalar("SELECT coalesce(max(id_lote_entrada),0) FROM orvex_pcp.lote_entrada")
                           .value());
    }

    // A weighing as the weigh-and-print command leaves it.
    void weigh(double net, int pieces) {
        // Writes the net weight straight into the reading, so no scale takes part. The piece count
        // is set both on the command object and in the spin box, to keep the two in agreement.
        station::ScaleConnection::of(*station).leitura().Peso_Gravar = net;
        WeighAndPrint::of(*station).setP_quantidade(pieces);
        station->AdrockSpinEdit1->setValue(pieces);
    }

    // Starts the job from the screen and waits for its end, answering what it shows. Returns the first
    // box number the station handed out.
    QString print(int labels, const QString& numeroCaixa = {}, bool somenteImpressao = false) {
        // A marker the station would not hand out: if it comes back, ImprimeEtiqueta never wrote
        // its output argument.
        QString first = QStringLiteral("unchanged");
        told = run([&] {
            PrintPreparation::of(*station).ImprimeEtiqueta(labels, numeroCaixa, first, somenteImpressao);
            // Before the job has had a chance to refresh the screen.
            gridTop.clear();
            // Read inside the same callback that started the job. A cell without an item adds an
            // empty string, so the list keeps one entry per column and its indexes match the
            // columns.
            for (int column = 0; column < station->DBCtrlGrid1->columnCount(); ++column) {
                const QTableWidgetItem* item = station->DBCtrlGrid1->item(0, column);
                gridTop << (item ? item->text() : QString());
            }
        });
        // A null job means the preparation stopped early. ADD_FAILURE is used because an ASSERT
        // cannot stand in a function that returns a value; tests that expect no job therefore call
        // ImprimeEtiqueta directly.
        if (!station::PrintPreparation::of(*station).v_gera_etiqueta()) {
            ADD_FAILURE() << "no job started";
            return first;
        }
        // The run call above covered only the start of the job. This object lives through the
        // wait, so dialogs shown while the job is working are recorded too and join told below.
        DialogAnswerer answerer;
        EXPECT_TRUE(waitUntil(
            [&] { return station::PrintPreparation::of(*station).v_gera_etiqueta()->processoTerminado(); },
            30000));
        station::PrintPreparation::of(*station).v_gera_etiqueta()->WaitFor();
        told << answerer.seen;
        return first;
    }

    // The boxes written since the product was entered, oldest first.
    PgResult newBoxes() {
        // Uses an admin connection of its own, so it sees what the job has committed. The dates
        // are turned into YYYY-MM-DD text here, which lets the tests compare them directly with
        // Qt::ISODate strings.
        return scratch.connectAsAdmin().exec(
            "SELECT id_lote_entrada, numero_caixa, peso, tara_total, tara_embalagem, tara_caixa, quantidade, "
            "id_tabela_pcp,"
            "       id_item_tabela_pcp, id_parametro_lote, id_linha_producao, sequencial_produto,"
            "       to_char(data_producao, 'YYYY-MM-DD') producao, to_char(data_impressa, 'YYYY-MM-DD') "
            "impressa,"
            "       to_char(data_validade, 'YYYY-MM-DD') validade, especie_movimento, tipo_movimento,"
            "       codigo_sif, nome_terminal, id_idioma, id_local_producao, id_processo, agruparprocesso,"
            "       utiliza_processo_producao"
            "  FROM orvex_pcp.lote_entrada WHERE id_lote_entrada > $1 ORDER BY id_lote_entrada",
            {std::to_string(lastBox)});
    }

    PrinterSinkProcess sink;
    // Set by startWithAcem; while it is still 0, newBoxes would return earlier rows as well.
    long long lastBox = 0;
    // Replaced by each print call, so check it before printing again.
    QStringList told;
    QStringList gridTop; // the first row of the last boxes right after the job started
};

// -- box numbers ---------------------------------------------------------------------------------------

struct NumberCase {
    const char* name;
    const char* setup; // SQL run first, empty for none
    int firstDigits;   // digits of the station's number before the factory code
    int laterDigits;   // digits of the job's numbers
    const char* suffix;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its output
// instead of the raw bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxNumbers : public StationPrintTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(BoxNumbers, TheStationNumbersTheFirstLabelAndTheJobTheOthers) {
    const NumberCase& c = GetParam();
    // Runs before the station is opened, so the numbering parameters are already changed when the
    // station and its job come to use them.
    if (*c.setup)
        admin(c.setup);
    startWithAcem();
    weigh(20.0, 4);

    const QString first = print(2);
    EXPECT_TRUE(told.isEmpty()) << joined(told);

    const QString suffix = QString::fromLatin1(c.suffix);
    ASSERT_TRUE(first.endsWith(suffix)) << first.toStdString();
    // Checks the exact length, since a suffix check alone would accept any number of digits: nine
    // digits and "007" make 12 characters.
    EXPECT_EQ(first.size(), c.firstDigits + suffix.size()) << first.toStdString();
    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 2);
    EXPECT_EQ(QString::fromStdString(boxes.text(0, "numero_caixa")), first);
    const QString later = QString::fromStdString(boxes.text(1, "numero_caixa"));
    EXPECT_TRUE(later.endsWith(suffix)) << later.toStdString();
    EXPECT_EQ(later.size(), c.laterDigits + suffix.size()) << later.toStdString();
    // The suffix is cut off and the rest compared as numbers, because the two parts may differ in
    // length (nine digits against eight) and a text comparison would then go by leading
    // characters.
    EXPECT_GT(later.left(c.laterDigits).toLongLong(), first.left(c.firstDigits).toLongLong())
        << "both come from the box number sequence";

    // Each label of the ordinary job carries the whole weighing and the box's tare and pieces.
    const station::TaresAndStandardWeight::Weights& pesos =
        station::TaresAndStandardWeight::of(*station).weights();
    // Rebuilds the expected tare from the station's current weights: three parts are taken off
    // p_tara and taraAgregada is added. The raw-material return test below works the same sum
    // through with numbers.
    const double tara = pesos.p_tara - pesos.p_pesoCarretilha - pesos.p_pesoGancheira -
                        pesos.peso_embalagem_agregado + pesos.taraAgregada;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(boxes.number(row, "peso"), 20.0);
        // A tolerance is needed because the sum above is done in binary floating point, while the
        // row holds a stored value.
        EXPECT_NEAR(boxes.number(row, "tara_total"), tara, 1e-9);
        EXPECT_EQ(boxes.integer(row, "quantidade"), 4);
        EXPECT_EQ(boxes.integer(row, "id_tabela_pcp"), 1001);
        EXPECT_EQ(boxes.integer(row, "id_item_tabela_pcp"), 100101);
        EXPECT_EQ(boxes.integer(row, "id_parametro_lote"), 1);
        EXPECT_EQ(boxes.integer(row, "id_linha_producao"), 1);
        EXPECT_EQ(boxes.integer(row, "sequencial_produto"), 101);
        EXPECT_EQ(boxes.integer(row, "id_idioma"), 2) << "the order item's label language";
        EXPECT_EQ(boxes.text(row, "producao"),
                  OrderSelection::of(*station).data_producao().toDate().toString(Qt::ISODate).toStdString());
        EXPECT_EQ(boxes.text(row, "impressa"),
                  OrderSelection::of(*station).p_data().toString(Qt::ISODate).toStdString());
        // No expiry on the item: the product's 90 days from the print date.
        EXPECT_EQ(boxes.text(row, "validade"),
                  OrderSelection::of(*station).p_data().addDays(90).toString(Qt::ISODate).toStdString());
        EXPECT_EQ(QString::fromStdString(boxes.text(row, "nome_terminal")), station->nomeTerminal);
        EXPECT_EQ(boxes.integer(row, "id_local_producao"), login->ID_Local_Producao);
        // The line works by stages: the login's process 1 shares its grouping with process 2.
        EXPECT_EQ(boxes.integer(row, "id_processo"), 1);
        EXPECT_EQ(boxes.text(row, "agruparprocesso"), "QUARTOS");
        EXPECT_EQ(boxes.integer(row, "utiliza_processo_producao"), 1);
        EXPECT_EQ(QString::fromStdString(boxes.text(row, "especie_movimento")), station->v_especieMovimento);
        EXPECT_EQ(boxes.number(row, "tipo_movimento"), station->tipo_movimento.toDouble());
        EXPECT_EQ(
            boxes.text(row, "codigo_sif"),
            scratch.connectAsAdmin().scalar("SELECT sif FROM orvex_fis.empresa WHERE codigo_empresa = 1"));
    }

    // Primary and secondary layout of each label reached the printer, with the label's own number.
    ASSERT_TRUE(sink.waitForJobs(4)) << sink.transcript().toStdString();
    // Two labels with two layouts each give four jobs, in label order: 0 and 1 belong to the first
    // label, 2 and 3 to the second. That is why the checks look at 0 and 2.
    const QList<QByteArray> jobs = sink.jobs();
    EXPECT_TRUE(jobs.at(0).contains(first.toLatin1())) << jobs.at(0).toStdString();
    EXPECT_TRUE(jobs.at(2).contains(later.toLatin1())) << jobs.at(2).toStdString();

    // The first box heads the last boxes as soon as the job starts.
    ASSERT_EQ(gridTop.size(), 4);
    EXPECT_EQ(gridTop.at(0), first);
    // The grid shows the weight with three decimals, so 20.0 appears as "20.000".
    EXPECT_EQ(gridTop.at(1), "20.000");
    EXPECT_EQ(gridTop.at(3), "1001");
}

// The second case clears the number picture and switches the factory code off in one update, so
// the first number keeps nine digits while the job's own falls to eight. Designated initializers
// must follow the order of the struct's fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxNumbers,
    testing::Values(NumberCase{.name = "the plant's picture of nine digits and its factory code",
                               .setup = "",
                               .firstDigits = 9,
                               .laterDigits = 9,
                               .suffix = "007"},
                    NumberCase{
                        .name = "no picture: nine digits first, then the job's eight",
                        .setup = "UPDATE orvex_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL,"
                                 " imprime_empresa = 0 WHERE codigo_empresa = 1",
                        .firstDigits = 9,
                        .laterDigits = 8,
                        .suffix = ""}));

// A factory code that is no number is a conversion error: the print preparation stops before any job, and
// through the command (F5) the error presenter shows it once the weighing is armed again.
TEST_F(StationPrintTest, AFactoryCodeThatIsNoNumberStartsNoJob) {
    startWithAcem();
    weigh(20.0, 4);
    // Changed on the open station rather than in the database, so opening it and entering the
    // product still work with a valid code.
    station->vEmpresaEtiqueta = QStringLiteral("7A");
    QString first = QStringLiteral("unchanged");
    try {
        // Called directly, not through print, because the exception has to reach this try block
        // and no job is expected.
        PrintPreparation::of(*station).ImprimeEtiqueta(1, {}, first, false);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "'7A' is not a valid integer value");
    }
    // The output argument must be untouched after the error, so a caller cannot take a half-made
    // number for a real one.
    EXPECT_EQ(first, "unchanged");
    EXPECT_EQ(station::PrintPreparation::of(*station).v_gera_etiqueta(), nullptr);
    EXPECT_EQ(newBoxes().rows(), 0);

    station->lblPesoLiq->setText(QStringLiteral("20.000"));
    station->BitBtn3->setEnabled(true);
    // Cleared on purpose: the last check of this test expects it to be true again, which proves
    // something only if it starts out false.
    station->pesagemAtiva = false;
    // The error presenter as the library installs it.
    frame::TF_Erro presenter;
    // The lambda holds presenter by reference, so the handler must not outlive that local object.
    core::setExceptionHandler(
        [&](QObject* sender, const std::exception& error) { presenter.Translate(sender, error); });
    const QStringList shown = run([&] { pressStationKey(Qt::Key_F5); });
    // Removes the handler while presenter still exists; left installed, it would refer to a
    // destroyed object in later tests.
    core::setExceptionHandler({});
    EXPECT_EQ(shown, QStringList{QStringLiteral("error: '7A' is not a valid integer value")});
    EXPECT_EQ(station::PrintPreparation::of(*station).v_gera_etiqueta(), nullptr);
    EXPECT_EQ(newBoxes().rows(), 0);
    EXPECT_TRUE(station->pesagemAtiva) << "the command's finish ran";
}

TEST_F(StationPrintTest, AGivenBoxNumberIsUsedUnchangedAndHandedBack) {
    startWithAcem();
    weigh(20.0, 4);
    // Reading last_value does not advance a PostgreSQL sequence, whereas nextval would use up a
    // number and spoil the comparison.
    const std::string sequence =
        scratch.connectAsAdmin().scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value();

    // Letters, a space and a dash show that a given number is neither parsed nor reformatted, and
    // that no factory code is added to it.
    EXPECT_EQ(print(1, QStringLiteral("CX 0042-A")), "CX 0042-A");
    EXPECT_TRUE(told.isEmpty()) << joined(told);

    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 1);
    EXPECT_EQ(boxes.text(0, "numero_caixa"), "CX 0042-A");
    EXPECT_EQ(scratch.connectAsAdmin().scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value(),
              sequence)
        << "no number is drawn";
    // value(0) yields an empty string when the list is empty, so a missing grid row fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(gridTop.value(0), "CX 0042-A");
}

TEST_F(StationPrintTest, TheInternalLabelsReadForTheBoxGoWithItsJob) {
    startWithAcem();
    weigh(20.0, 4);
    // The first field of each entry is the id looked up in etiqueta_interna below. Labels 3 and 9
    // count as read; label 4 is left out to serve as the control.
    ProductEntry::of(*station).etiquetaInterna() = {{3, 1005, QStringLiteral("0000100105000010050003")},
                                                    {9, 1001, QStringLiteral("0000100101000010010001")}};

    print(1);
    EXPECT_TRUE(told.isEmpty()) << joined(told);

    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 1);
    // The rows come back ordered by id, so 0, 1 and 2 stand for labels 3, 4 and 9. A label without
    // a box has a null link, which coalesce turns into 0.
    const PgResult links = scratch.connectAsAdmin().exec(
        "SELECT id_etiqueta_interna, coalesce(id_lote_entrada, 0) id_lote_entrada"
        "  FROM orvex_pcp.etiqueta_interna WHERE id_etiqueta_interna IN (3, 4, 9) ORDER BY 1");
    ASSERT_EQ(links.rows(), 3);
    EXPECT_EQ(links.integer(0, "id_lote_entrada"), boxes.integer(0, "id_lote_entrada"));
    EXPECT_EQ(links.integer(1, "id_lote_entrada"), 0) << "a label not read stays free";
    EXPECT_EQ(links.integer(2, "id_lote_entrada"), boxes.integer(0, "id_lote_entrada"));
    EXPECT_TRUE(ProductEntry::of(*station).etiquetaInterna().isEmpty())
        << "the next box starts a list of its own";
}

TEST_F(StationPrintTest, AfterTheStartTheStationIsReadyForTheNextBox) {
    startWithAcem();
    weigh(20.0, 4);
    // A multiple-label run that converts a pre-label.
    station->replicar = 1;
    // This and the following lines put each field into the state opposite to the one expected
    // after the start; otherwise the checks below could pass without any reset having happened.
    station::EnteredProduct::of(*station).vPreEtiquetasID = 501;
    PrintPreparation::of(*station).setPreLabelRead(QStringLiteral("0000010040000000501"), 8);
    station->Edit2->setReadOnly(true);
    station->segunda_via = true;
    PrintPreparation::of(*station).setNumero_caixa(QStringLiteral("anterior"));
    PrintPreparation::of(*station).setValidou(true);

    const QString first = print(1);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_FALSE(station->Edit2->isReadOnly());
    EXPECT_EQ(station::EnteredProduct::of(*station).vPreEtiquetasID, 0);
    EXPECT_FALSE(station->segunda_via);
    EXPECT_TRUE(PrintPreparation::of(*station).numero_caixa().isEmpty());
    EXPECT_FALSE(PrintPreparation::of(*station).validou());
    EXPECT_FALSE(station->LedConfirma->isOn());

    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 1);
    // The stored text is put together from the label text passed to setPreLabelRead, its 8 written
    // as two digits, and the 20.0 kg weighed written as 20000g, with a percent sign before each of
    // the last two.
    EXPECT_EQ(scratch.connectAsAdmin().scalar(
                  "SELECT string_plc FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501"
                  " AND id_lote_entrada = $1",
                  {std::to_string(boxes.integer(0, "id_lote_entrada"))}),
              "0000010040000000501%08%20000g");

    // The next label of the run follows in the list of its box numbers; the pre-label was converted once.
    const QString second = print(1);
    // The replicar value is still 1 here, so the second number is appended to the first instead of
    // replacing it. Each number is quoted and the pair is separated by a comma with a space on
    // both sides.
    EXPECT_EQ(PrintPreparation::of(*station).clausula_in(), "'" + first + "' , '" + second + "'");
    // The first start set vPreEtiquetasID back to 0, so the second job has no pre-label to convert
    // and the count stays at 1.
    EXPECT_EQ(scratch.connectAsAdmin().scalar(
                  "SELECT count(*) FROM orvex_pcp.producao_automatica WHERE id_pre_etiqueta = 501"
                  " AND id_lote_entrada IS NOT NULL"),
              "1");
}

// -- what the job refreshes on the screen -----------------------------------------------------------------

// On an order that controls pieces, the traceability panel shows the pieces ACÉM's item may still take,
// and every label of the job refreshes it as it is recorded.
TEST_F(StationPrintTest, ThePieceTraceabilityPanelFollowsEveryLabelOfTheJob) {
    // Order 1001 took in 30 heads on its deboning line; each yields 10 pieces of ACÉM's item.
    admin(
        "INSERT INTO orvex_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, "
        "peso, data_movimento) SELECT 900000 + g, 2, 103, 20, LOCALTIMESTAMP FROM generate_series(1, 30) g");
    // With a factor of 10, the 30 rows inserted above allow 30 x 10 = 300 pieces before anything
    // already produced is taken off.
    admin("UPDATE orvex_pcp.item_tabela_pcp SET fator_rastreabilidade_desossa = 10 "
          "WHERE id_item_tabela_pcp = 100101");
    startWithAcem();
    // Switched on after the product is entered, so AtualizaDireitoDataImpressao is called
    // explicitly to bring the panel up to date.
    ProductEntry::of(*station).setUtilizaControlePC(true);
    run([&] { ProductEntry::of(*station).AtualizaDireitoDataImpressao(); });
    // isVisibleTo asks whether the panel would show if the station were shown, so the result does
    // not depend on the window itself being on screen.
    EXPECT_TRUE(station->gbRastreabilidadePc->isVisibleTo(station));
    const QLabel* restantes = station->findChild<QLabel*>(QStringLiteral("pecasRestantes"));
    ASSERT_NE(restantes, nullptr);
    const QString prefixo = QStringLiteral("Peças restantes: ");
    ASSERT_TRUE(restantes->text().startsWith(prefixo)) << restantes->text().toStdString();
    bool numero = false;
    // The starting count is read from the screen rather than assumed, so pieces already produced
    // in the demonstration data do not matter. It must be at least 8, since two labels of four
    // pieces are about to be taken off.
    const double antes = restantes->text().mid(prefixo.size()).toDouble(&numero);
    ASSERT_TRUE(numero && antes >= 8) << restantes->text().toStdString();

    weigh(20.0, 4);
    print(2);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_EQ(newBoxes().rows(), 2);
    // Two labels of four pieces take off 8, so 300 would become 292. The 'g' format writes a whole
    // number without decimals, as the panel does.
    EXPECT_EQ(restantes->text(), prefixo + QString::number(antes - 8, 'g', 15))
        << "refreshed after the job's last label";
}

// A multiple-label run shows its progress in the quantity dialog that asked for it (its Gauge1 and
// BarEtiquetas); any other run leaves the dialog's displays alone.
TEST_F(StationPrintTest, AMultipleLabelRunShowsItsProgressInTheQuantityDialog) {
    startWithAcem();
    weigh(20.0, 4);
    // A local dialog with the station as its parent: it is destroyed when the test ends, before
    // the station, and so leaves the parent's child list by itself.
    QDialog quantidade(station);
    quantidade.setObjectName(QStringLiteral("TF_ImpressaoEtiquetaQuantidade"));
    auto* gauge = new QProgressBar(&quantidade);
    // The object names set here are what ties these stand-alone widgets to the displays the job
    // updates; with other names the run would leave them unchanged.
    gauge->setObjectName(QStringLiteral("Gauge1"));
    auto* status = new QStatusBar(&quantidade);
    status->setObjectName(QStringLiteral("BarEtiquetas"));
    const struct {
        int replicar;
        int labels;
        int maximum;
        int value;
        const char* status;
    } cases[] = {
        {.replicar = 0, .labels = 1, .maximum = 100, .value = -1, .status = ""},
        {.replicar = 1, .labels = 3, .maximum = 3, .value = 3, .status = "Etiquetas Impressas: 3 de 3"},
    };
    // The order of the cases matters. The first expects a new QProgressBar's own defaults, maximum
    // 100 and value -1, and would fail if the multiple-label run had already moved the gauge to 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replicar);
        station->replicar = c.replicar;
        print(c.labels);
        EXPECT_TRUE(told.isEmpty()) << joined(told);
        EXPECT_EQ(gauge->maximum(), c.maximum);
        EXPECT_EQ(gauge->value(), c.value);
        EXPECT_EQ(status->currentMessage(), c.status);
    }
}

// The green confirmation panel goes with the station's timer (4 s) too, which stops itself.
TEST_F(StationPrintTest, TheConfirmationPanelOfEachLabelIsAlsoHiddenByTheStationsTimer) {
    startWithAcem();
    weigh(20.0, 4);
    QTimer* timer = station->findChild<QTimer*>(QStringLiteral("TimerEtiquetaLida"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 4000);
    EXPECT_FALSE(timer->isActive());
    // Long enough that it is still running when the job has ended, however slow the machine.
    timer->setInterval(3600 * 1000);

    print(1);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_TRUE(timer->isActive()) << "started as the job showed the panel";
    // Shown by hand because the job may already have hidden the panel; the final check needs it
    // visible before the timer fires.
    station->pnlEtiquetaExpedida->show();
    // An interval of 0 makes the timer fire as soon as the event loop runs, so the test does not
    // wait out the hour set above.
    timer->setInterval(0);
    timer->start();
    // Nothing in the test stops the timer, so it becomes inactive only if its own handler stops
    // it.
    EXPECT_TRUE(waitUntil([&] { return !timer->isActive(); }, 30000));
    // isHidden reports that the panel itself was hidden, whatever the visibility of its parent
    // window.
    EXPECT_TRUE(station->pnlEtiquetaExpedida->isHidden());
}

// -- weights of a raw-material return --------------------------------------------------------------------

TEST_F(StationPrintTest, ARawMaterialReturnPrintsOneLabelPerPieceWithItsShareOfTheWeighing) {
    // Splitting needs both this product flag and the lot flag set next; the test after this one
    // leaves the lot flag out and gets whole weighings.
    admin("UPDATE orvex_ven.produto SET retorno_mp_etiqueta_por_peca = 1 WHERE sequencial_produto = 101");
    admin("UPDATE orvex_pcp.parametro_lote SET retorno_materia_prima = 1 WHERE id_parametro_lote = 1");
    startWithAcem();
    // The box's tare: 0.8 - 0.2 - 0.05 - 0.1 + 0.05 = 0.5 kg.
    station::TaresAndStandardWeight::of(*station).setWeights({.p_tara = 0.8,
                                                              .peso_embalagem_externa = 0.4,
                                                              .tara_embalagem = 0.1,
                                                              .peso_embalagem_agregado = 0.1,
                                                              .taraAgregada = 0.05,
                                                              .p_pesoCarretilha = 0.2,
                                                              .p_pesoGancheira = 0.05});
    // Chosen not to divide evenly: 10.001 / 3 = 3.33366..., so the rounding to three decimals
    // shows in the result.
    weigh(10.001, 3);

    // Printed without validation: the return's balance against the order's entry is the job's concern.
    print(3, {}, true);
    EXPECT_TRUE(told.isEmpty()) << joined(told);

    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 3);
    // Each row is rounded on its own, so the three weights add up to 10.002, not to the 10.001
    // weighed.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(boxes.number(row, "peso"), 3.334) << "10.001 / 3 rounded half away from zero";
        // The tare of 0.5 is split like the weight: 0.5 / 3 = 0.1666..., rounded to 0.167.
        EXPECT_DOUBLE_EQ(boxes.number(row, "tara_total"), 0.167);
        // From tara_embalagem: 0.1 / 3 = 0.0333..., rounded to 0.033.
        EXPECT_DOUBLE_EQ(boxes.number(row, "tara_embalagem"), 0.033);
        // From peso_embalagem_externa: 0.4 / 3 = 0.1333..., rounded to 0.133.
        EXPECT_DOUBLE_EQ(boxes.number(row, "tara_caixa"), 0.133);
        // The three pieces are shared out too, one for each label.
        EXPECT_EQ(boxes.integer(row, "quantidade"), 1);
    }
}

TEST_F(StationPrintTest, OnAnOrdinaryLotEachLabelOfAPerPieceProductCarriesTheWholeWeighing) {
    admin("UPDATE orvex_ven.produto SET retorno_mp_etiqueta_por_peca = 1 WHERE sequencial_produto = 101");
    startWithAcem();
    // Three pieces but two labels, so a share by pieces (3.334) or by labels (about 5.0) would
    // both differ from the whole 10.001 expected.
    weigh(10.001, 3);
    print(2, {}, true);
    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_DOUBLE_EQ(boxes.number(row, "peso"), 10.001);
        EXPECT_EQ(boxes.integer(row, "quantidade"), 3);
    }
}

// -- layouts ---------------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    const char* setup;
    // With 0 the primary layout is taken from layoutImpressao; the cases with 1 look it up from
    // the order item and then the material.
    int layoutPadrao;
    double layoutImpressao;
    double principal;
    // Expected as 0 when there is no usable secondary layout.
    double secundario;
    const char* told; // what the operator is told, empty for nothing
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Layouts : public StationPrintTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, AreLookedUpFromTheStationTheItemOrTheMaterial) {
    const LayoutCase& c = GetParam();
    startWithAcem();
    // Unlike the box number cases, this runs after the product is entered, so the expected results
    // also show that the lookups read the database when called and do not rely on values kept from
    // the entry.
    if (*c.setup)
        admin(c.setup);
    station->layout_padrao = c.layoutPadrao;
    PrintPreparation::of(*station).setLayout_impressao(c.layoutImpressao);
    // No case expects -1, so a lookup that did not run cannot pass for a result.
    double principal = -1;
    double secundario = -1;
    const QStringList seen = run([&] {
        principal = PrintPreparation::of(*station).buscaLayoutImpressaoPrincipal();
        secundario = PrintPreparation::of(*station).buscaLayoutImpressaoSecundario();
    });
    EXPECT_EQ(principal, c.principal);
    EXPECT_EQ(secundario, c.secundario);
    // Compares everything shown by both lookups, so an unexpected message fails the case as well
    // as a missing one.
    EXPECT_EQ(joined(seen), c.told);
}

// The cases fix the precedence: the station's layout, then the order item's (3), then the
// material's (1). Inactive layouts are treated differently: a primary one is reported and still
// returned, while a secondary one becomes 0 without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layouts,
    testing::Values(
        LayoutCase{.name = "fixed by the station",
                   .setup = "",
                   .layoutPadrao = 0,
                   .layoutImpressao = 5,
                   .principal = 5,
                   .secundario = 2,
                   .told = ""},
        LayoutCase{.name = "the material's when the item names none",
                   .setup = "",
                   .layoutPadrao = 1,
                   .layoutImpressao = 0,
                   .principal = 1,
                   .secundario = 2,
                   .told = ""},
        LayoutCase{
            .name = "the order item's",
            .setup =
                "UPDATE orvex_pcp.item_tabela_pcp SET id_layout_exp = 3 WHERE id_item_tabela_pcp = 100101",
            .layoutPadrao = 1,
            .layoutImpressao = 0,
            .principal = 3,
            .secundario = 2,
            .told = ""},
        LayoutCase{
            .name = "an inactive material layout is told and still returned",
            .setup = "UPDATE orvex_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 1",
            .layoutPadrao = 1,
            .layoutImpressao = 0,
            .principal = 1,
            .secundario = 2,
            .told =
                "prompt: Layout (1) encontra-se Inativo! Alterar o layout no Produto Origem para prosseguir "
                "com a copia!"},
        LayoutCase{.name = "an inactive secondary layout is none",
                   .setup = "UPDATE orvex_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 2",
                   .layoutPadrao = 1,
                   .layoutImpressao = 0,
                   .principal = 1,
                   .secundario = 0,
                   .told = ""},
        LayoutCase{.name = "no secondary layout",
                   .setup = "UPDATE orvex_pcp.item_tabela_pcp SET id_layout_exp_secundario = NULL"
                            " WHERE id_tabela_pcp = 1001",
                   .layoutPadrao = 1,
                   .layoutImpressao = 0,
                   .principal = 1,
                   .secundario = 0,
                   .told = ""}));

// -- nothing to print ------------------------------------------------------------------------------------

TEST_F(StationPrintTest, ABlankProductStartsNoJobAndDrawsNoNumber) {
    startWithAcem();
    weigh(20.0, 4);
    // Blanked only after a valid entry and weighing, so the empty product text is the one thing
    // that can stop the job.
    station->Edit2->setText(QStringLiteral("   "));
    const std::string sequence =
        scratch.connectAsAdmin().scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value();
    QString first = QStringLiteral("unchanged");
    const QStringList seen =
        run([&] { PrintPreparation::of(*station).ImprimeEtiqueta(1, {}, first, false); });
    EXPECT_TRUE(seen.isEmpty()) << joined(seen);
    EXPECT_EQ(first, "unchanged");
    // No job object may exist, which is also why this test does not use print: that helper reports
    // a missing job as a failure.
    EXPECT_EQ(station::PrintPreparation::of(*station).v_gera_etiqueta(), nullptr);
    EXPECT_EQ(scratch.connectAsAdmin().scalar("SELECT last_value FROM orvex_pcp.sq_numero_caixa").value(),
              sequence);
    EXPECT_EQ(newBoxes().rows(), 0);
}

TEST_F(StationPrintTest, AProductThatPrintsNoLabelIsStillRecorded) {
    // Set before the product is entered, so that the entry already finds the flag.
    admin("UPDATE orvex_ven.produto SET imprimir_etiqueta_producao = 0 WHERE sequencial_produto = 101");
    startWithAcem();
    weigh(20.0, 4);
    EXPECT_FALSE(PrintPreparation::of(*station).ImprimirEtiqueta(QStringLiteral("1001")));
    // A job is still expected here, since print fails without one. Only the output to the printer
    // is left out, while the number is drawn and the row written as usual.
    const QString first = print(1);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 1);
    EXPECT_EQ(QString::fromStdString(boxes.text(0, "numero_caixa")), first);
    // Meaningful because print has already waited for the job to end, so no label is still on its
    // way from it.
    EXPECT_TRUE(sink.jobs().isEmpty()) << sink.transcript().toStdString();
}

} // namespace
