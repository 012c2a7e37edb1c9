// Weigh and print from the outside: the library loaded as the host loads it, the supervisor logged in on
// the deboning line, production started (F1), ACÉM (product 1001, item 100101 of order 1001, lot 101)
// entered, a serial scale on a pseudo-terminal streaming its frames, and the printer sink as the
// workstation's printer. A box is what the database holds afterwards (the box row and its links) and
// what arrived at the sink.

#include "core/settings.h"
#include "core/texts.h"
#include "demo_lines.h"
#include "labels/label_worker.h"
#include "printer_sink_process.h"
#include "serial_scale.h"
#include "server_notices.h"
#include "station/entered_product.h"
#include "station/print_preparation.h"
#include "station/scale_connection.h"
#include "station/station_widgets.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>

using namespace station::test;

namespace {

constexpr int kJobWaitMs = 30000;

class WeighAndPrintTest : public StationFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(scale.isValid());
        ASSERT_TRUE(scale.plug());
        setPrinter(sink.address());
    }

    void setPrinter(const QString& port) {
        admin("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = $1 WHERE estacao = 'ESTACAO-DEMO'",
              {port.toStdString()});
    }

    // The station on the deboning line, production started and ACÉM entered with 4 pieces; automatic
    // weighing as asked.
    void startWithAcem(bool automatic) {
        const QStringList told = openStation("supervisor", kDesossa);
        ASSERT_TRUE(told.isEmpty()) << joined(told);
        ASSERT_TRUE(login->BuscaLocalProducao());
        ASSERT_TRUE(activateWindow(station));
        run([&] { pressStationKey(Qt::Key_F1); });
        ASSERT_TRUE(station->pesagemAtiva);
        const QStringList entered = run([&] {
            station->Edit2->setText(QStringLiteral("1001"));
            ProductEntry::of(*station).Edit2Exit();
            station->AdrockSpinEdit1->setValue(4);
        });
        ASSERT_TRUE(entered.isEmpty()) << joined(entered);
        station->CheckBox2->setChecked(automatic);
        // the scale is seen empty before the first box
        ASSERT_TRUE(
            scale.streamUntil(genericFrame(0, false),
                              [&] { return station::ScaleConnection::of(*station).leitura().Nova_Pesagem; }))
            << station->lblPesoBruto->text().toStdString() << " " << station->pesagemAtiva;
        lastBox =
            std::stoll(scratch.connectAsAdmin()
                           .scalar("SELECT coalesce(max(id_lote_entrada),0) FROM orvex_pcp.lote_entrada")
                           .value());
    }

    // The jobs started so far have ended; what they showed is in `told`.
    bool jobsEnded() {
        DialogAnswerer answerer;
        const bool ended = waitUntil(
            [&] {
                return !station::PrintPreparation::of(*station).v_gera_etiqueta() ||
                       station::PrintPreparation::of(*station).v_gera_etiqueta()->processoTerminado();
            },
            kJobWaitMs);
        if (station::PrintPreparation::of(*station).v_gera_etiqueta())
            station::PrintPreparation::of(*station).v_gera_etiqueta()->WaitFor();
        told << answerer.seen;
        return ended;
    }

    // Streams the weight until a label job has been started for it.
    bool weighUntilJob(double kg) {
        const auto before = station::PrintPreparation::of(*station).v_gera_etiqueta();
        DialogAnswerer answerer;
        const bool started = scale.streamUntil(genericFrame(kg), [&] {
            return station::PrintPreparation::of(*station).v_gera_etiqueta() != before;
        });
        told << answerer.seen;
        return started;
    }

    // F5 as the operator presses it, answering what the command shows.
    void pressConfirm() {
        told << run([&] { pressStationKey(Qt::Key_F5); });
    }

    PgResult newBoxes() {
        return scratch.connectAsAdmin().exec(
            "SELECT id_lote_entrada, numero_caixa, peso, quantidade, id_item_tabela_pcp, id_parametro_lote"
            "  FROM orvex_pcp.lote_entrada WHERE id_lote_entrada > $1 ORDER BY id_lote_entrada",
            {std::to_string(lastBox)});
    }
    std::string itemState() {
        return scratch.connectAsAdmin()
            .scalar("SELECT situacao FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 100101")
            .value_or("");
    }

    SerialScale scale;
    PrinterSinkProcess sink;
    long long lastBox = 0;
    QStringList told;
};

TEST_F(WeighAndPrintTest, AStableWeightRecordsOneBoxAndPrintsItsLabelUntilTheScaleIsUnloaded) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem(true));
    const ServerNotices notices;

    ASSERT_TRUE(weighUntilJob(20.345)) << joined(told);
    ASSERT_TRUE(jobsEnded());
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 1);
    const std::string number = boxes.text(0, "numero_caixa");
    EXPECT_EQ(boxes.text(0, "quantidade"), "4");
    EXPECT_EQ(boxes.text(0, "id_item_tabela_pcp"), "100101");
    // the weight shown is the weight stored, digit for digit
    EXPECT_EQ(boxes.text(0, "peso"), station->lblPesoLiq->text().toStdString());
    ASSERT_TRUE(sink.waitForJobs(1)) << sink.transcript().toStdString();
    EXPECT_TRUE(sink.jobs().at(0).contains(QByteArray::fromStdString(number)))
        << sink.jobs().at(0).toStdString();
    // the new box is on top of the last boxes
    EXPECT_EQ(station->DBCtrlGrid1->item(0, 0)->text().toStdString(), number);

    // the box stays on the scale: no second box however many frames come
    const auto job = station::PrintPreparation::of(*station).v_gera_etiqueta();
    scale.stream(genericFrame(20.345), 20);
    EXPECT_EQ(station::PrintPreparation::of(*station).v_gera_etiqueta(), job);

    // unloaded, the next box is weighed and printed
    ASSERT_TRUE(
        scale.streamUntil(genericFrame(0, false), [&] { return station->lblPesoBruto->text() == "0.000"; }));
    ASSERT_TRUE(weighUntilJob(19.5)) << joined(told);
    ASSERT_TRUE(jobsEnded());
    EXPECT_EQ(newBoxes().rows(), 2);
    EXPECT_TRUE(sink.waitForJobs(2));
    // nothing the server had to say on the station's or the jobs' sessions (no COMMIT without a transaction)
    EXPECT_TRUE(notices.seen().isEmpty()) << joined(notices.seen());
}

TEST_F(WeighAndPrintTest, AnUnstableWeightIsNeverConfirmedNeitherByItselfNorByF5) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem(true));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345, false),
                                  [&] { return station->lblPesoBruto->text() == "20.345"; }));
    scale.stream(genericFrame(20.345, false), 10);
    pressConfirm();
    EXPECT_FALSE(station::PrintPreparation::of(*station).v_gera_etiqueta());
    EXPECT_EQ(newBoxes().rows(), 0);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
}

TEST_F(WeighAndPrintTest, AWeightOutsideTheLotsLimitsIsRefusedAndNothingIsWrittenOrPrinted) {
    admin("UPDATE orvex_pcp.parametro_lote SET valida_peso = 1 WHERE id_parametro_lote = 1");
    admin("UPDATE orvex_pcp.item_tabela_pcp SET limite_minimo_peso = 15, limite_maximo_peso = 18"
          " WHERE id_item_tabela_pcp = 100101");
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(station::PrintPreparation::of(*station).v_gera_etiqueta()) << joined(told);
    ASSERT_TRUE(jobsEnded());
    EXPECT_TRUE(told.join(' ').contains(QStringLiteral("Deve estar entre 15.000 Kg e 18.000 Kg")))
        << joined(told);
    EXPECT_EQ(newBoxes().rows(), 0);
    EXPECT_TRUE(sink.jobs().isEmpty());
}

TEST_F(WeighAndPrintTest, TheBoxThatCompletesTheItemClosesItAndTheNextGoesToAnOpenItem) {
    // the item holds 139.140 kg in 7 boxes and is programmed for 150 kg: a 20 kg box goes past it
    admin("UPDATE orvex_pcp.item_tabela_pcp SET quantidade_produzir = 150, tolerancia = 0"
          " WHERE id_item_tabela_pcp = 100101");
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.0), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(jobsEnded());
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_EQ(newBoxes().rows(), 1);
    EXPECT_EQ(newBoxes().text(0, "id_item_tabela_pcp"), "100101");
    EXPECT_EQ(itemState(), "C");

    ASSERT_TRUE(
        scale.streamUntil(genericFrame(0, false), [&] { return station->lblPesoBruto->text() == "0.000"; }));
    ASSERT_TRUE(scale.streamUntil(genericFrame(21.0), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(jobsEnded());
    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 2) << joined(told);
    EXPECT_EQ(boxes.text(1, "id_item_tabela_pcp"), "100106");
}

TEST_F(WeighAndPrintTest, TheOrderTheOperatorChoseReceivesTheBoxItsPalletAndItsProgress) {
    // ACÉM is on orders 1001 (item 100101) and 1002 (item 100202, labelled yesterday, in pallets of four
    // boxes, completed by one box); the line lets the operator choose
    admin("UPDATE orvex_pcp.tabela_pcp SET lote_abate_etiqueta = 0 WHERE id_tabela_pcp = 1002");
    admin(
        "UPDATE orvex_pcp.item_tabela_pcp SET quantidade_produzir = 10,"
        "       data_etiqueta = date_trunc('day', LOCALTIMESTAMP) - interval '1 day',"
        "       imprime_etiqueta_pallet = 1, id_layout_etiqueta_pallet = 4, quantidade_produzida_pallet = 4,"
        "       unidade_produzida_pallet = 'C'"
        " WHERE id_item_tabela_pcp = 100202");
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_EQ(OrderSelection::of(*station).currentOrder(), 1001);
    const int row = station->cmbPrioridadeOP->findData(1002);
    ASSERT_GE(row, 0);
    told << run([&] {
        station->cmbPrioridadeOP->setCurrentIndex(row);
        emit station->cmbPrioridadeOP->activated(row);
    });
    ASSERT_TRUE(told.isEmpty()) << joined(told);
    ASSERT_EQ(station->AdrockDateTimeEdit1->date(), QDate::currentDate().addDays(-1));
    // the item prints the slaughter date of reprocessing: shown with the item's date
    EXPECT_FALSE(station->pnlDataAbate->isHidden());
    EXPECT_EQ(station->cxDataAbateRep->date(), QDate::currentDate().addDays(-1));
    // the date the order item brought is no edit of the operator's: the scale goes on weighing
    EXPECT_TRUE(station->pesagemAtiva);
    const qlonglong pallet = station::EnteredProduct::of(*station).nId_Pallet;
    ASSERT_NE(pallet, 0);

    // two boxes: the second completes the item
    for (int box = 0; box < 2; ++box) {
        ASSERT_TRUE(scale.streamUntil(genericFrame(0, false),
                                      [&] { return station->lblPesoBruto->text() == "0.000"; }));
        ASSERT_TRUE(scale.streamUntil(genericFrame(20.0), [&] { return station->BitBtn3->isEnabled(); }));
        pressConfirm();
        ASSERT_TRUE(jobsEnded());
        EXPECT_TRUE(told.isEmpty()) << joined(told);
    }
    const PgResult boxes = scratch.connectAsAdmin().exec(
        "SELECT id_tabela_pcp, id_item_tabela_pcp, id_pallet FROM orvex_pcp.lote_entrada"
        " WHERE id_lote_entrada > $1",
        {std::to_string(lastBox)});
    ASSERT_EQ(boxes.rows(), 2);
    for (int row = 0; row < boxes.rows(); ++row) {
        EXPECT_EQ(boxes.text(row, "id_tabela_pcp"), "1002");
        EXPECT_EQ(boxes.text(row, "id_item_tabela_pcp"), "100202");
        EXPECT_EQ(boxes.text(row, "id_pallet"), std::to_string(pallet));
    }
    EXPECT_EQ(itemState(), "A");
    EXPECT_EQ(scratch.connectAsAdmin()
                  .scalar("SELECT situacao FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 100202")
                  .value_or(""),
              "C");
    // the screen stays on the chosen order, and its progress shows the completed item
    EXPECT_EQ(OrderSelection::of(*station).currentOrder(), 1002);
    EXPECT_EQ(station->cmbPrioridadeOP->currentData().toLongLong(), 1002);
    bool acem = false;
    for (const station::ProductProgress& p : station->ctrlProdutos->products()) {
        if (p.codigo == QLatin1String("1001")) {
            acem = true;
            EXPECT_DOUBLE_EQ(p.percentual, 100.0);
        }
    }
    EXPECT_TRUE(acem);
}

TEST_F(WeighAndPrintTest, ARequestDrivenScaleIsAskedForTheWeightAndItsAnswerPrintsTheBox) {
    // the demonstration's generic scale on COM1 answers when it is sent ENQ
    admin(
        "UPDATE orvex_pcp.parametro_balanca_item SET protocolo_captura_peso = 1, comando_leitura_balanca = 5"
        " WHERE id_parametro_balanca_item = 11");
    const QStringList opened = openStation("supervisor", kDesossa);
    ASSERT_TRUE(opened.isEmpty()) << joined(opened);
    ASSERT_TRUE(login->BuscaLocalProducao());
    ASSERT_TRUE(activateWindow(station));
    run([&] { pressStationKey(Qt::Key_F1); });
    const QStringList entered = run([&] {
        station->Edit2->setText(QStringLiteral("1001"));
        ProductEntry::of(*station).Edit2Exit();
        station->AdrockSpinEdit1->setValue(4);
    });
    ASSERT_TRUE(entered.isEmpty()) << joined(entered);
    ASSERT_TRUE(station->BitBtn3->isEnabled());
    lastBox = std::stoll(scratch.connectAsAdmin()
                             .scalar("SELECT coalesce(max(id_lote_entrada),0) FROM orvex_pcp.lote_entrada")
                             .value());

    // the click only asks
    scale.receive(0);
    pressConfirm();
    EXPECT_EQ(scale.receive(2000), QByteArray(1, '\x05'));
    EXPECT_TRUE(station->BitBtn3->isEnabled());
    EXPECT_FALSE(station::PrintPreparation::of(*station).v_gera_etiqueta());

    // the answer prints the box
    scale.send(genericFrame(20.345));
    DialogAnswerer answerer;
    ASSERT_TRUE(waitUntil([&] {
        return station::PrintPreparation::of(*station).v_gera_etiqueta() != nullptr;
    })) << joined(answerer.seen);
    ASSERT_TRUE(jobsEnded());
    EXPECT_EQ(newBoxes().rows(), 1) << joined(told);
    EXPECT_TRUE(sink.waitForJobs(1));

    // after its wait the scale may be asked again ...
    ASSERT_TRUE(waitUntil([&] { return station->pesagemAtiva; }, 8000));
    EXPECT_EQ(station->lblPesoBruto->text(), "Aguardando pesagem...");
    EXPECT_TRUE(station->BitBtn3->isEnabled());

    // ... unless another product is being typed meanwhile: its entry arms the weighing its own way
    const auto first = station::PrintPreparation::of(*station).v_gera_etiqueta();
    pressConfirm();
    EXPECT_EQ(scale.receive(2000), QByteArray(1, '\x05'));
    scale.send(genericFrame(20.345));
    ASSERT_TRUE(waitUntil([&] { return station::PrintPreparation::of(*station).v_gera_etiqueta() != first; }))
        << joined(answerer.seen);
    ASSERT_FALSE(station->pesagemAtiva);
    station->lblPesoBruto->setText(QStringLiteral("0.000"));
    station->Edit2->setText(QStringLiteral("10"));
    ASSERT_TRUE(jobsEnded());
    waitUntil([] { return false; }, 4500);
    EXPECT_EQ(newBoxes().rows(), 2) << joined(told);
    EXPECT_FALSE(station->pesagemAtiva);
    EXPECT_EQ(station->lblPesoBruto->text(), "0.000");
}

TEST_F(WeighAndPrintTest, WithThePrinterDownTheBoxIsUndoneAndNothingCountsAsPrinted) {
    // A printer that is off: a port this test listened on and closed again refuses the connection.
    QTcpServer off;
    ASSERT_TRUE(off.listen(QHostAddress::LocalHost));
    const quint16 port = off.serverPort();
    off.close();
    setPrinter(QStringLiteral("127.0.0.1:%1").arg(port));
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(station::PrintPreparation::of(*station).v_gera_etiqueta()) << joined(told);
    ASSERT_TRUE(jobsEnded());
    EXPECT_FALSE(told.isEmpty()) << "the operator is told the label did not print";
    EXPECT_FALSE(station::PrintPreparation::of(*station).v_gera_etiqueta()->context().etiquetaImpressa);
    EXPECT_EQ(newBoxes().rows(), 0) << joined(told);
}

// A printer that takes the connection and never reads it: where the printers confirm each label with
// their host status, the label does not count as printed and the box is undone as for a printer that is
// down; the operator reads why.
TEST_F(WeighAndPrintTest, WithAPrinterThatNeverReadsTheLabelTheBoxIsUndone) {
    {
        QSettings settings(core::LibrarySettings::fileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("printer/confirm_with_host_status"), QStringLiteral("true"));
        settings.setValue(QStringLiteral("printer/host_status_wait"), QStringLiteral("0.5"));
    }
    PrinterSinkProcess silent({QStringLiteral("--silent")});
    setPrinter(silent.address());
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(station::PrintPreparation::of(*station).v_gera_etiqueta()) << joined(told);
    ASSERT_TRUE(jobsEnded());
    // The message's second line is why.
    EXPECT_EQ(joined(told),
              ("message: " + QStringLiteral("Problemas ao abrir conexão com a porta %1 da "
                                            "impressora !\nImpressora não respondeu ao status !")
                                 .arg(silent.address()))
                  .toStdString());
    EXPECT_FALSE(station::PrintPreparation::of(*station).v_gera_etiqueta()->context().etiquetaImpressa);
    EXPECT_EQ(newBoxes().rows(), 0) << joined(told);
    QSettings(core::LibrarySettings::fileName(), QSettings::IniFormat).remove(QStringLiteral("printer"));
}

TEST_F(WeighAndPrintTest, TheJobsConnectionLostWhileRecordingLeavesNoHalfBox) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345), [&] { return station->BitBtn3->isEnabled(); }));

    // the administrator holds the order item, so that the job waits inside its box transaction, on the
    // box's reference to the item; the station's own reads are not held
    PgConnection blocker = scratch.connectAsAdmin();
    blocker.exec("BEGIN");
    blocker.exec("SELECT 1 FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 100101 FOR UPDATE");
    pressConfirm();
    ASSERT_TRUE(station::PrintPreparation::of(*station).v_gera_etiqueta()) << joined(told);
    PgConnection watcher = scratch.connectAsAdmin();
    ASSERT_TRUE(waitUntil([&] {
        return watcher.scalar("SELECT count(*) FROM pg_locks WHERE NOT granted").value_or("0") != "0";
    }));
    watcher.exec("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE NOT granted");
    blocker.exec("ROLLBACK");

    ASSERT_TRUE(jobsEnded());
    EXPECT_EQ(joined(told), ("message: " + core::connectionLostText()).toStdString())
        << "the operator is told once, in the station's words";
    EXPECT_EQ(newBoxes().rows(), 0) << joined(told);
    EXPECT_TRUE(sink.jobs().isEmpty());

    // the next box is recorded on a new connection
    told.clear();
    ASSERT_TRUE(
        scale.streamUntil(genericFrame(0, false), [&] { return station->lblPesoBruto->text() == "0.000"; }));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.5), [&] { return station->BitBtn3->isEnabled(); }));
    pressConfirm();
    ASSERT_TRUE(jobsEnded());
    EXPECT_EQ(newBoxes().rows(), 1) << joined(told);
    EXPECT_TRUE(sink.waitForJobs(1));
}

} // namespace

namespace {

// A run of the command by F5 on a stable 20.345 kg, with the plant shaped first.
struct CommandCase {
    const char* name;
    std::vector<std::string> setup;
    int printDateOffset; // days from today
    int boxes;           // boxes the run records
    const char* told;    // part of what the operator is told, empty for nothing
    bool productCleared; // the product field is empty afterwards
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class WeighAndPrintCommand : public WeighAndPrintTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(WeighAndPrintCommand, RunsItsChecksAndStartsTheJob) {
    const CommandCase& c = GetParam();
    for (const std::string& sql : c.setup)
        admin(sql);
    ASSERT_NO_FATAL_FAILURE(startWithAcem(false));
    ASSERT_TRUE(scale.streamUntil(genericFrame(20.345), [&] { return station->BitBtn3->isEnabled(); }));
    {
        // the operator's own change of the print date
        const QSignalBlocker quiet(station->AdrockDateTimeEdit1);
        station->AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(c.printDateOffset));
    }
    pressConfirm();
    ASSERT_TRUE(jobsEnded());
    EXPECT_EQ(newBoxes().rows(), c.boxes) << joined(told);
    if (*c.told)
        EXPECT_TRUE(told.join(' ').contains(QString::fromUtf8(c.told))) << joined(told);
    else
        EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->Edit2->text().isEmpty(), c.productCleared);
    EXPECT_TRUE(station->pesagemAtiva || c.productCleared);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeighAndPrintCommand,
    testing::Values(
        CommandCase{.name = "PrintDateAtTheLimit",
                    .setup = {},
                    .printDateOffset = 2,
                    .boxes = 1,
                    .told = "",
                    .productCleared = false},
        CommandCase{.name = "PrintDateBeyondTheLimit",
                    .setup = {},
                    .printDateOffset = 3,
                    .boxes = 0,
                    .told = "Data de Impressão não permitida! \r\nSão válidas apenas datas entre",
                    .productCleared = false},
        CommandCase{
            .name = "NoDayLimitSet",
            .setup = {"UPDATE orvex_pcp.parametros SET dias_limite_producao = NULL WHERE codigo_empresa = 1"},
            .printDateOffset = 0,
            .boxes = 0,
            .told = "É necessário parametrizar \"Dias Limite de Produção\"",
            .productCleared = false},
        CommandCase{
            .name = "ProductEnteredAgainAfterEveryBox",
            .setup =
                {"UPDATE orvex_pcp.parametros SET confirmar_produto_saida_prod = 1 WHERE codigo_empresa = 1"},
            .printDateOffset = 0,
            .boxes = 1,
            .told = "",
            .productCleared = true},
        CommandCase{.name = "OneLabelPerPieceOfAProductReturnedPieceByPiece",
                    .setup = {"UPDATE orvex_ven.produto SET retorno_mp_etiqueta_por_peca = 1 WHERE "
                              "sequencial_produto = 101"},
                    .printDateOffset = 0,
                    .boxes = 4,
                    .told = "",
                    .productCleared = false}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
