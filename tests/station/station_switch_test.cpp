// Line and process switching from the outside: the supervisor on the deboning line of company 1, a serial
// scale on a pseudo-terminal as COM1, production started (F1) and ACÉM (product 1001, item 100101 of order
// 1001) entered; then another line or process is chosen in the station's combos, as the operator does.
// Company 1 has the lines DESOSSA BOVINA (D, with production stages), MIÚDOS BOVINOS (M), EMBUTIDOS (E);
// company 2 has DESOSSA SUÍNA - FILIAL (D), with its own scales on the same workstation.

#include "demo_lines.h"
#include "frame/num_edit.h"
#include "labels/label_worker.h"
#include "printer_sink_process.h"
#include "serial_scale.h"
#include "station/entered_product.h"
#include "station/line_and_process_switch.h"
#include "station/print_preparation.h"
#include "station/scale_connection.h"
#include "station_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QToolButton>

using namespace station::test;

namespace {

class StationSwitchTest : public StationFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(scale.isValid());
        ASSERT_TRUE(scale.plug());
        admin("UPDATE orvex_pcp.parametro_balanca SET porta_impressora_1 = $1 WHERE estacao = 'ESTACAO-DEMO'",
              {sink.address().toStdString()});
    }

    // The selected serial scale's port (null: none).
    QSerialPort* scalePort() const { return station::ScaleConnection::of(*station).ComPortBalanca(); }

    // The deboning line, production started, ACÉM entered and the scale seen streaming.
    void startWithAcem() {
        const QStringList opened = openStation("supervisor", kDesossa);
        ASSERT_TRUE(opened.isEmpty()) << joined(opened);
        ASSERT_TRUE(login->BuscaLocalProducao());
        ASSERT_TRUE(activateWindow(station));
        run([&] { pressStationKey(Qt::Key_F1); });
        enterAcem();
        ASSERT_TRUE(scalePort() && scalePort()->isOpen());
        lastBox =
            std::stoll(scratch.connectAsAdmin()
                           .scalar("SELECT coalesce(max(id_lote_entrada),0) FROM orvex_pcp.lote_entrada")
                           .value());
    }

    void enterAcem() {
        ASSERT_TRUE(station->pesagemAtiva);
        const QStringList entered = run([&] {
            station->Edit2->setText(QStringLiteral("1001"));
            ProductEntry::of(*station).Edit2Exit();
        });
        ASSERT_TRUE(entered.isEmpty()) << joined(entered);
        ASSERT_EQ(station::EnteredProduct::of(*station).id_item_tabela_pcp_new.toLongLong(), 100101);
    }

    // Chooses an entry of a combo as the operator does: the choice runs the combo's switch.
    QStringList choose(QComboBox* combo, const QString& text) {
        const int row = combo->findText(text);
        EXPECT_GE(row, 0) << "no entry " << text.toStdString();
        return run([&] {
            EXPECT_TRUE(giveFocus(combo));
            combo->setCurrentIndex(row);
            emit combo->activated(row);
        });
    }
    QStringList chooseLine(const QString& line) { return choose(station->DBLookupComboBox2, line); }

    // The idle production state after a switch.
    void expectIdle() {
        EXPECT_EQ(station->Operacao, "PR");
        EXPECT_FALSE(station->pesagemAtiva);
        EXPECT_FALSE(station->producao || station->Estorno || station->reimpressao || station->reprocessa ||
                     station->reclassifica);
        EXPECT_EQ(station->replicar, 0);
        EXPECT_TRUE(station->Edit2->text().isEmpty());
        EXPECT_FALSE(station->Edit2->isEnabled());
        EXPECT_FALSE(station->SpeedButton1->isEnabled());
        EXPECT_FALSE(station->AdrockSpinEdit1->isEnabled());
        EXPECT_TRUE(station->Label22->text().isEmpty());
        EXPECT_EQ(station->AdrockDateTimeEdit1->date(), QDate::currentDate());
        EXPECT_FALSE(station->edtEtiqueta->isEnabled());
    }

    PgResult newBoxes() {
        return scratch.connectAsAdmin().exec(
            "SELECT numero_caixa, id_linha_producao, id_tabela_pcp, id_item_tabela_pcp, id_processo"
            "  FROM orvex_pcp.lote_entrada WHERE id_lote_entrada > $1 ORDER BY id_lote_entrada",
            {std::to_string(lastBox)});
    }

    SerialScale scale;
    PrinterSinkProcess sink;
    long long lastBox = 0;
};

TEST_F(StationSwitchTest, ALineOfTheSameCompanyKeepsTheScaleOpenAndLeavesTheStationIdle) {
    // the supervisor may reverse only the last label
    admin("UPDATE orvex_pcp.parametro_usuario_estorno SET tipo_permissao_estorno = 'U'"
          " WHERE usuario = 'supervisor' AND codigo_empresa = 1");
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    QSerialPort* const port = scalePort();
    {
        const QSignalBlocker quiet(station->AdrockDateTimeEdit1);
        station->AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(-1));
    }

    // the sausage line: its origin and its name on the production button
    QStringList told = chooseLine(kEmbutidos);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(login->lineValue(QStringLiteral("DESCRICAO")).toString(), kEmbutidos);
    EXPECT_EQ(login->v_origem, "E");
    EXPECT_EQ(station->Origem, "E");
    EXPECT_EQ(station->Label15->text(), "Embutidos");
    EXPECT_EQ(station->B_Producao->text(), "F1-Embutidos");
    EXPECT_EQ(scalePort(), port);
    EXPECT_TRUE(port->isOpen());
    EXPECT_TRUE(station->B_Producao->isEnabled());
    EXPECT_TRUE(station->B_SegundaVia->isEnabled());
    EXPECT_TRUE(station->B_UltimaEtiqueta->isEnabled());
    EXPECT_FALSE(station->B_Estorno->isEnabled());
    EXPECT_TRUE(station->b_EstornaUltimaEtiqueta->isEnabled());
    // the order list is rebuilt for the new line: the priority waits for the order search
    EXPECT_FALSE(station->cmbPrioridadeOP->isEnabled());
    expectIdle();
    // the line has no production stages
    EXPECT_TRUE(station->pnlProcesso->isHidden());

    // the offal line keeps the button's name; its automatic weighing is on for the company, and without
    // pieces to inform a box has one piece
    told = chooseLine(kMiudos);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->Origem, "M");
    EXPECT_EQ(station->Label15->text(), "Miúdos");
    EXPECT_EQ(station->B_Producao->text(), "F1-Embutidos");
    EXPECT_TRUE(station->CheckBox2->isChecked());
    EXPECT_FALSE(station->BitBtn3->isEnabled());
    EXPECT_EQ(station->AdrockSpinEdit1->value(), 1);
    EXPECT_EQ(scalePort(), port);
    EXPECT_TRUE(port->isOpen());
    expectIdle();

    // back on the deboning line production starts again on the same scale and finds the order
    told = chooseLine(kDesossa);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_FALSE(station->CheckBox2->isChecked());
    EXPECT_FALSE(station->pnlProcesso->isHidden());
    // the processes and the tares come back: the station grows rather than squeeze them over each other
    ASSERT_TRUE(waitUntil([&] { return station->height() >= station->minimumSizeHint().height(); }))
        << station->height() << " < " << station->minimumSizeHint().height();
    run([&] { pressStationKey(Qt::Key_F1); });
    ASSERT_NO_FATAL_FAILURE(enterAcem());
    EXPECT_EQ(scalePort(), port);
    EXPECT_TRUE(
        scale.streamUntil(genericFrame(12.5), [&] { return station->lblPesoBruto->text() == "12.500"; }));

    // the same line again: its order list is kept, the entry is reset and the print date is today
    ASSERT_FALSE(OrderSelection::of(*station).Q_OrdemProducao().isEmpty());
    {
        const QSignalBlocker quiet(station->AdrockDateTimeEdit1);
        station->AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(-1));
    }
    told = chooseLine(kDesossa);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_FALSE(OrderSelection::of(*station).Q_OrdemProducao().isEmpty());
    EXPECT_EQ(OrderSelection::of(*station).currentOrder(), 1001);
    expectIdle();
}

TEST_F(StationSwitchTest, AStandardWeightGivenUpByASwitchFreesAutomaticWeighingAndTheScaleSwitch) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    // CONTRAFILÉ weighs by automatic standard weight: "Peso Padrão" locks the scale's own options
    const QStringList entered = run([&] {
        station->Edit2->setText(QStringLiteral("1002"));
        ProductEntry::of(*station).Edit2Exit();
    });
    ASSERT_TRUE(entered.isEmpty()) << joined(entered);
    ASSERT_TRUE(station->CheckBox5->isChecked());
    ASSERT_FALSE(station->CheckBox2->isEnabled());
    ASSERT_FALSE(station->b_Liga->isEnabled());

    const QStringList told = chooseLine(kMiudos);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_FALSE(station->CheckBox5->isChecked());
    EXPECT_TRUE(station->CheckBox2->isEnabled());
    EXPECT_TRUE(station->b_Liga->isEnabled());
    EXPECT_FALSE(station->ndtPesoPadrao->isVisibleTo(station));
    EXPECT_FALSE(station->lblPesoBruto->isHidden());
    expectIdle();
}

TEST_F(StationSwitchTest, ALineOfAnotherCompanyClosesTheScalesAndWeighsOnTheCompanysOwn) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    const QPointer<QSerialPort> port = scalePort();

    const QStringList told = chooseLine(kFilial);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(station->lineCompany(), 2);
    // the company's ports were closed and let go; its own list waits for production to start
    EXPECT_TRUE(port.isNull());
    EXPECT_EQ(scalePort(), nullptr);
    const platform::db::Query& balancas = station::ScaleConnection::of(*station).qryBalanca();
    EXPECT_EQ(balancas.field(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 2);
    EXPECT_EQ(station->cmbBalanca->currentData().toInt(), 21);
    EXPECT_EQ(station->FListaDeBalanca.size(), 2);
    EXPECT_TRUE(station->B_Producao->isEnabled());
    EXPECT_EQ(station->Origem, "P");
    expectIdle();

    // F1 opens the company's scale on COM1 and its frames are shown
    run([&] { pressStationKey(Qt::Key_F1); });
    ASSERT_TRUE(scalePort());
    EXPECT_TRUE(station->FListaDeBalanca.contains(scalePort()));
    EXPECT_TRUE(scalePort()->isOpen());
    EXPECT_TRUE(
        scale.streamUntil(genericFrame(7.25), [&] { return station->lblPesoBruto->text() == "7.250"; }));
}

TEST_F(StationSwitchTest, AProcessSwitchRebuildsTheOrdersAndTheProductIsLookedUpForTheNewProcess) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    ASSERT_TRUE(station::EnteredProduct::of(*station).Q_DetalhesProduto.isOpen());

    const QStringList told = choose(station->cmbProcessoDetalhe, QStringLiteral("DESOSSA TRASEIRO"));
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    EXPECT_EQ(login->currentProcess(), 2);
    EXPECT_EQ(login->lineValue(QStringLiteral("DESCRICAO")).toString(), kDesossa);
    EXPECT_EQ(station::LineAndProcessSwitch::rememberedLine(), kDesossa);
    EXPECT_FALSE(station::EnteredProduct::of(*station).Q_DetalhesProduto.isOpen());
    EXPECT_TRUE(station->B_Producao->isEnabled());
    // the order list of the product is cleared until the product is entered again
    EXPECT_TRUE(OrderSelection::of(*station).Q_OrdemProducao().isEmpty());
    EXPECT_FALSE(station->cmbPrioridadeOP->isEnabled());
    expectIdle();

    // ACÉM is ordered on the forequarter process only: not found on the hindquarter one
    run([&] { pressStationKey(Qt::Key_F1); });
    const QStringList entered = run([&] {
        station->Edit2->setText(QStringLiteral("1001"));
        ProductEntry::of(*station).Edit2Exit();
    });
    EXPECT_TRUE(
        entered.join(' ').contains(QStringLiteral("Não existe Ordem de Produção ativa para o Produto 1001")))
        << joined(entered);

    // back on the forequarter process the product finds its order item and lot again
    EXPECT_TRUE(choose(station->cmbProcessoDetalhe, QStringLiteral("DESOSSA DIANTEIRO")).isEmpty());
    EXPECT_EQ(login->currentProcess(), 1);
    expectIdle();
    run([&] { pressStationKey(Qt::Key_F1); });
    ASSERT_NO_FATAL_FAILURE(enterAcem());
    EXPECT_EQ(station->Label22->text(), "101");
}

// A switch that stops halfway: what the operator is told, and whether the entry was already reset.
struct StoppedSwitch {
    const char* name;
    std::vector<std::string> setup;
    QString line;
    const char* told;
    bool reset;
};

void PrintTo(const StoppedSwitch& c, std::ostream* os) {
    *os << c.name;
}

class StationSwitchStops : public StationSwitchTest, public testing::WithParamInterface<StoppedSwitch> {};

TEST_P(StationSwitchStops, TellsTheOperatorAndStops) {
    const StoppedSwitch& c = GetParam();
    for (const std::string& sql : c.setup)
        admin(sql);
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    ASSERT_TRUE(station->producao);
    const QStringList told = chooseLine(c.line);
    EXPECT_TRUE(told.join(' ').contains(QString::fromUtf8(c.told))) << joined(told);
    // production mode is left only by the reset
    EXPECT_EQ(station->producao, !c.reset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationSwitchStops,
    testing::Values(
        StoppedSwitch{.name = "NoMovementType",
                      .setup = {"UPDATE orvex_pcp.parametros SET producao = NULL WHERE codigo_empresa = 2"},
                      .line = kFilial,
                      .told = "É necessário configurar a especie de movimentação da produção",
                      .reset = false},
        StoppedSwitch{
            .name = "NoFactoryCode",
            .setup = {"UPDATE orvex_pcp.linha_producao SET codigo_fabrica = NULL WHERE id_linha_producao = 4",
                      "UPDATE orvex_pcp.parametro_numero_etiqueta SET imprime_empresa = 1"
                      " WHERE codigo_empresa = 1"},
            .line = kEmbutidos,
            .told = "É necessário preencher o Código de Fábrica no Cadastro de Linhas de Produção!",
            .reset = true}),
    [](const testing::TestParamInfo<StoppedSwitch>& info) { return std::string(info.param.name); });

TEST_F(StationSwitchTest, ASwitchWhileAJobPrintsLeavesTheJobsBoxesOnTheirLineAndOrder) {
    ASSERT_NO_FATAL_FAILURE(startWithAcem());
    station::ScaleConnection::of(*station).leitura().Peso_Gravar = 20.0;
    WeighAndPrint::of(*station).setP_quantidade(4);
    station->AdrockSpinEdit1->setValue(4);

    // the administrator holds the order item: the job of three labels waits inside its first box
    PgConnection blocker = scratch.connectAsAdmin();
    blocker.exec("BEGIN");
    blocker.exec("SELECT 1 FROM orvex_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 100101 FOR UPDATE");
    QString first;
    const QStringList started =
        run([&] { PrintPreparation::of(*station).ImprimeEtiqueta(3, {}, first, false); });
    ASSERT_TRUE(station::PrintPreparation::of(*station).v_gera_etiqueta()) << joined(started);
    PgConnection watcher = scratch.connectAsAdmin();
    ASSERT_TRUE(waitUntil([&] {
        return watcher.scalar("SELECT count(*) FROM pg_locks WHERE NOT granted").value_or("0") != "0";
    }));

    // another company's line, with its own scales and label numbering
    const QStringList told = chooseLine(kFilial);
    EXPECT_TRUE(told.isEmpty()) << joined(told);
    blocker.exec("ROLLBACK");

    DialogAnswerer answerer;
    ASSERT_TRUE(waitUntil(
        [&] { return station::PrintPreparation::of(*station).v_gera_etiqueta()->processoTerminado(); },
        30000));
    station::PrintPreparation::of(*station).v_gera_etiqueta()->WaitFor();
    EXPECT_TRUE(answerer.seen.isEmpty()) << joined(answerer.seen);
    const PgResult boxes = newBoxes();
    ASSERT_EQ(boxes.rows(), 3);
    for (int row = 0; row < boxes.rows(); ++row) {
        EXPECT_EQ(boxes.text(row, "id_linha_producao"), "1");
        EXPECT_EQ(boxes.text(row, "id_tabela_pcp"), "1001");
        EXPECT_EQ(boxes.text(row, "id_item_tabela_pcp"), "100101");
        EXPECT_EQ(boxes.text(row, "id_processo"), "1");
    }
    EXPECT_EQ(boxes.text(0, "numero_caixa"), first.toStdString());
    EXPECT_TRUE(sink.waitForJobs(3)) << sink.transcript().toStdString();
}

} // namespace
