// Line and process switching: the station's combos show the login's line and process lists; choosing an
// entry moves the login's row and brings the station back to its idle production state for it.
//
// Nothing here touches a label job that is running: the job prints from the record it was started with
// (labels/label_worker.h), so a switch while it prints changes what the next box records, never what that
// job records.

#include "line_and_process_switch.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "entered_product.h"
#include "frame/num_edit.h"
#include "line_setup.h"
#include "login/login_form.h"
#include "order_selection.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_order_queries.h"
#include "station_part.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace station {

namespace {

// The description of the line chosen last, for the whole process.
QString& lineRemembered() {
    static QString descricao;
    return descricao;
}

bool rowWithAutomaticRecord(const QString& tipo) {
    return tipo == QLatin1String("D") || tipo == QLatin1String("E");
}

} // namespace

LineAndProcessSwitch::LineAndProcessSwitch(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    namePart(*this);
    station_.DBLookupComboBox2->installEventFilter(this);
    station_.cmbProcessoDetalhe->installEventFilter(this);
}

LineAndProcessSwitch& LineAndProcessSwitch::of(TF_ImpressaoEtiquetas& station) {
    return partOf<LineAndProcessSwitch>(station);
}

QString LineAndProcessSwitch::rememberedLine() {
    return lineRemembered();
}

bool LineAndProcessSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn || !station_.isVisible())
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    core::guarded(this, [&] {
        if (watched == station_.DBLookupComboBox2)
            DBLookupComboBox2Enter();
        else
            cmbProcessoDetalheEnter();
    });
    return false;
}

void LineAndProcessSwitch::DBLookupComboBox2Enter() {
    station_.Edit2->clear();
}

void LineAndProcessSwitch::cmbProcessoDetalheEnter() {
    station_.Edit2->clear();
}

void LineAndProcessSwitch::applyAutomaticWeighingRule() {
    if (station_.parametroPeriferico.protocoloBalancaPrix == 1)
        return;
    // A process type without a flag leaves the box as it is.
    station_.CheckBox2->setChecked(station_.automaticWeighingByProcessType());
}

void LineAndProcessSwitch::returnToIdleState() {
    station_.idioma = 0;
    station_.replicar = 0;
    station_.Label22->clear();
    station_.Edit2->clear();
    station_.B_SaldoProducao->setEnabled(false);

    // The print date back to today, production mode, the entry disabled.
    LineSetup::of(station_).enterIdleState();
    if (station_.lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() == 0) {
        const QSignalBlocker quiet(station_.AdrockSpinEdit1);
        station_.AdrockSpinEdit1->setValue(1);
    }

    station_.pesagemAtiva = false;
    station_.tareCheck = false;
}

void LineAndProcessSwitch::rebuildOrderList() {
    {
        const QSignalBlocker quiet(station_.cmbPrioridadeOP);
        station_.cmbPrioridadeOP->setCurrentIndex(station_.cmbPrioridadeOP->findData(0));
    }
    station_.cmbPrioridadeOP->setEnabled(false);
    core::LimpaClausulaIn(queries::kListaOrdens);
    OrderSelection::of(station_).openOrders(EnteredProduct::of(station_).codigo_produto_new);
    if (OrderSelection::of(station_).Q_OrdemProducao().isOpen() &&
        !OrderSelection::of(station_).Q_OrdemProducao().isEmpty())
        EnteredProduct::of(station_).id_item_tabela_pcp_new = OrderSelection::of(station_)
                                                                  .Q_OrdemProducao()
                                                                  .field(QStringLiteral("ID_ITEM_TABELA_PCP"))
                                                                  .value();
}

void LineAndProcessSwitch::closeCompanyScales() {
    // The list is built again for the new company: its scales' INDICE number that company's ports.
    ScaleConnection::of(station_).closeConnections();
    station_.closeReaderPort();
}

void LineAndProcessSwitch::DBLookupComboBox2CloseUp() {
    // The login's line follows the choice; its own handlers adjust the process panels.
    const int row = station_.DBLookupComboBox2->currentIndex();
    if (row >= 0) {
        station_.login()->DBLookupComboBox2->setCurrentIndex(row);
        emit station_.login()->DBLookupComboBox2->activated(row);
    }

    // The stop control follows the line.
    if (!station_.pnlParar->isHidden() && TF_ImpressaoEtiquetas::hooks().atualizaLinhaProducao)
        TF_ImpressaoEtiquetas::hooks().atualizaLinhaProducao(
            station_, station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong());

    // The company's parameters; a company without a movement type ends the switch here.
    queries::openParametros(station_.Q_Parametros, station_.lineCompany());

    // The orders, when the line is not the one chosen last; then this line is the one remembered.
    const QString descricao = station_.lineValue(QStringLiteral("DESCRICAO")).toString();
    if (descricao != lineRemembered())
        rebuildOrderList();
    lineRemembered() = descricao;

    // The login's origin, automatic weighing by the process type, the idle state.
    const QString tipo = station_.lineValue(QStringLiteral("TIPO_PROCESSO")).toString();
    station_.login()->v_origem = tipo;
    applyAutomaticWeighingRule();
    returnToIdleState();

    // Only deboning and sausage lines keep the confirm button without a reading.
    if (!station_.replicar && !rowWithAutomaticRecord(tipo)) {
        station_.BitBtn3->setEnabled(false);
        station_.LedConfirma->setOn(false);
    }

    // The standard weight given up.
    if (station_.CheckBox5->isChecked()) {
        ScaleConnection::of(station_).switchScale(false);
        station_.LedConfirma->setOn(false);
        station_.BitBtn3->setEnabled(false);
        station_.ndtPesoPadrao->clear();
        TaresAndStandardWeight::of(station_).ndtPesoPadraoExit();
        station_.lblPesoBruto->show();
        station_.lblPesoBruto->setText(QStringLiteral("0.000"));
        station_.lblTara->setText(QStringLiteral("0.000"));
        station_.lblPesoLiq->setText(QStringLiteral("0.000"));
        station_.CheckBox5->setChecked(false);
        // what the standard weight locked is free again: the scale stays off until the next product
        station_.ndtPesoPadrao->hide();
        station_.b_Liga->setEnabled(true);
        station_.CheckBox2->setEnabled(station_.parametroPeriferico.protocoloBalancaPrix != 1);
    }

    // The origin; only the sausage line renames the production button.
    if (LineSetup::of(station_).applyOrigin() && tipo == QLatin1String("E"))
        station_.B_Producao->setText(QStringLiteral("F1-Embutidos"));

    // The company's movement type; the weighing waits for production to start.
    station_.tipo_movimento = station_.Q_Parametros.field(QStringLiteral("PRODUCAO")).value();
    station_.pesagemAtiva = false;

    // The scales of the line's company, loaded again when the company changed.
    const platform::db::Query& qryBalanca = ScaleConnection::of(station_).qryBalanca();
    const bool balancasDaEmpresa =
        qryBalanca.isOpen() && !qryBalanca.isEmpty() &&
        qryBalanca.field(QStringLiteral("CODIGO_EMPRESA")).value().toLongLong() == station_.lineCompany();
    if (!balancasDaEmpresa) {
        closeCompanyScales();
        LineSetup::of(station_).loadScales();
    } else if (!station_.B_Producao->isEnabled()) {
        station_.B_Producao->setEnabled(true);
    }

    // The user's standard weight and the factory code printed on labels.
    LineSetup::of(station_).applyUserStandardWeight();
    LineSetup::of(station_).loadLabelCompany();

    // Reversal rights, the slaughter-lot panel, the label field, the products of the process, the
    // pre-label button.
    station_.applyReversalRights();
    station_.AjustaPainelLoteAbate();
    station_.edtEtiqueta->setEnabled(false);
    paintEdit(station_.edtEtiqueta, EditColour::buttonFace);
    OrderSelection::of(station_).atualizarGridProdutosProcessos();
    station_.btnCarregarGRF->hide();
    station_.AtualizaLeituraPreEtiqueta();
}

void LineAndProcessSwitch::cmbProcessoDetalheCloseUp() {
    // The login's process follows the choice.
    const int row = station_.cmbProcessoDetalhe->currentIndex();
    if (row >= 0) {
        station_.login()->cmbProcessos->setCurrentIndex(row);
        emit station_.login()->cmbProcessos->activated(row);
    }

    // The orders rebuilt and the line remembered; the login's origin.
    rebuildOrderList();
    lineRemembered() = station_.lineValue(QStringLiteral("DESCRICAO")).toString();
    station_.login()->v_origem = station_.lineValue(QStringLiteral("TIPO_PROCESSO")).toString();

    // Automatic weighing by the process type, the idle state.
    applyAutomaticWeighingRule();
    returnToIdleState();

    // Production may start again for the new process; the product is looked up again for it.
    station_.B_Producao->setEnabled(true);
    EnteredProduct::of(station_).Q_DetalhesProduto.close();
    station_.edtEtiqueta->setEnabled(false);
    paintEdit(station_.edtEtiqueta, EditColour::buttonFace);
    OrderSelection::of(station_).atualizarGridProdutosProcessos();
}

} // namespace station
