/*
 * Brings the station's widgets and fields in line with the chosen production line. The methods are
 * separate steps that the caller puts in order, and they leave their results in the station's own
 * fields, such as parametroPeriferico, Origem and vEmpresaEtiqueta. Within loadScales the selected
 * scale determines which peripheral record is loaded, and that record then decides whether ports
 * are set up. loadLabelCompany can end the caller's operation, so steps placed after it may not
 * run.
 */
#include "line_setup.h"

#include "core/session.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_parameters.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "print_preparation.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_part.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

namespace station {

LineSetup::LineSetup(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    namePart(*this);
}

LineSetup& LineSetup::of(TF_ImpressaoEtiquetas& station) {
    return partOrNew<LineSetup>(station);
}

void LineSetup::enterIdleState() {
    WeighAndPrint::of(station_).cancelRequestDrivenWait();
    // Signals are blocked so that setting the date here does not run the handlers connected to a
    // change of date.
    station_.AdrockDateTimeEdit1->blockSignals(true);
    station_.AdrockDateTimeEdit1->setDate(core::DataHoraServidor().date());
    station_.AdrockDateTimeEdit1->blockSignals(false);
    station_.Label5->clear();
    station_.Label14->setText(core::UsuarioAtual());

    station_.Operacao = QStringLiteral("PR");
    station_.weightRead = false;
    PrintPreparation::of(station_).setNumero_caixa(QString());
    station_.reimpressao = false;
    station_.reprocessa = false;
    station_.reclassifica = false;
    station_.producao = false;
    station_.Estorno = false;
    station_.layout_padrao = 1;

    station_.Edit2->setEnabled(false);
    paintEdit(station_.Edit2, EditColour::buttonFace);
    station_.SpeedButton1->setEnabled(false);
    station_.AdrockSpinEdit1->setEnabled(false);
    paintEdit(station_.AdrockSpinEdit1, EditColour::buttonFace);
}

void LineSetup::loadScales() {
    ScaleConnection& balanca = ScaleConnection::of(station_);
    balanca.openScaleList();
    if (balanca.qryBalanca().isEmpty()) {
        frame::warningBox(
            &station_, QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        station_.B_Producao->setEnabled(false);
    } else {
        station_.B_Producao->setEnabled(true);
    }
    // An empty list does not end the method, so the steps from here on still run; index -1 then
    // leaves the combo without a selection.
    station_.cmbBalanca->setCurrentIndex(station_.cmbBalanca->count() > 0 ? 0 : -1);
    balanca.AjustaSeletorBalanca();

    station_.parametroPeriferico = devices::CarregaParametrosPeriferico(
        int(station_.lineCompany()), core::NomeEstacao(),
        balanca.selectedScale(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
    balanca.applyFrameDelimiters();

    // Read only after the record has been loaded for the selected scale. When the flag is set,
    // neither the reader port nor the scale port list is set up.
    if (station_.parametroPeriferico.TerminalSemPortaSerial) {
        station_.b_Liga->hide();
        station_.parametrizado = false;
    } else {
        station_.AbrePortaLeitorEstacao();
        station_.b_Liga->setVisible(!station_.weightFile().isEmpty());
        station_.parametrizado = true;
        balanca.CriaListaPortasBalanca();
    }
}

bool LineSetup::applyOrigin() {
    // Process type, then the Origem letter and the caption. The two letters are equal except for
    // D: a D line gets Origem P and the caption Desossa.
    static const QList<std::pair<QString, std::pair<QString, QString>>> origins = {
        {QStringLiteral("D"), {QStringLiteral("P"), QStringLiteral("Desossa")}},
        {QStringLiteral("E"), {QStringLiteral("E"), QStringLiteral("Embutidos")}},
        {QStringLiteral("M"), {QStringLiteral("M"), QStringLiteral("Miúdos")}},
        {QStringLiteral("I"), {QStringLiteral("I"), QStringLiteral("Industrializados")}},
        {QStringLiteral("T"), {QStringLiteral("T"), QStringLiteral("Tendal")}},
    };
    const QString tipo = station_.processType();
    for (const auto& [type, origin] : origins) {
        if (tipo != type)
            continue;
        station_.Origem = origin.first;
        station_.Label15->setText(origin.second);
        station_.B_SegundaVia->setEnabled(true);
        station_.B_UltimaEtiqueta->setEnabled(true);
        station_.applyReversalRights();
        return true;
    }
    // An unknown type keeps the previous Origem, caption and button states, so the caller has to
    // look at the result.
    return false;
}

void LineSetup::applyUserStandardWeight() {
    station_.CheckBox5->setEnabled(false);
    station_.ndtPesoPadrao->hide();
    // Without a value the box keeps its visibility; a value other than 1 hides it. Even when
    // shown, it stays disabled by the line above.
    if (const std::optional<int> padrao = queries::standardWeightUse(core::UsuarioAtual()))
        station_.CheckBox5->setVisible(*padrao == 1);
}

void LineSetup::loadLabelCompany() {
    station_.vEmpresaEtiqueta = station_.lineValue(QStringLiteral("CODIGO_FABRICA")).toString();
    // Opened before the check below, which reads IMPRIME_EMPRESA from it. With an empty factory
    // code, 1 ends the operation, while another value or an empty result lets it go on.
    queries::openParametroNumeroEtiqueta(station_.Q_ParametroNumeroEtiqueta, station_.lineCompany());
    // A company without box numbering parameters prints no factory code.
    if (station_.vEmpresaEtiqueta.isEmpty() && !station_.Q_ParametroNumeroEtiqueta.isEmpty() &&
        station_.Q_ParametroNumeroEtiqueta.field(QStringLiteral("IMPRIME_EMPRESA")).asInteger() == 1) {
        frame::errorBox(
            &station_,
            QStringLiteral("É necessário preencher o Código de Fábrica no Cadastro de Linhas de Produção!"));
        core::abortSilently();
    }
}

} // namespace station
