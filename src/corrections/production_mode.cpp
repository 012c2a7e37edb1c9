#include "production_mode.h"

#include "core/shared_routines.h"
#include "devices/peripheral_parameters.h"
#include "station/entered_product.h"
#include "station/order_selection.h"
#include "station/scale_connection.h"
#include "station/station_form.h"
#include "station/station_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QToolButton>

namespace corrections {

namespace {

bool isProductionOrigin(const QString& origem) {
    static const QStringList origins = {QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("E"),
                                        QStringLiteral("M"), QStringLiteral("I")};
    return origins.contains(origem);
}

} // namespace

void B_ProducaoClick(station::TF_ImpressaoEtiquetas& s) {
    using station::EditColour;
    using station::paintEdit;
    station::ScaleConnection& balanca = station::ScaleConnection::of(s);

    // Without automatic weighing the operator switches the scale on again.
    if (!s.CheckBox2->isChecked()) {
        s.b_Liga->setEnabled(true);
        balanca.switchScale(true);
    }
    // Production mode, no product, the lot for the operation.
    s.Operacao = QStringLiteral("PR");
    s.producao = true;
    station::EnteredProduct::of(s).codigo_produto_new.clear();
    station::EnteredProduct::of(s).id_item_tabela_pcp_new.clear();
    s.runCommand(station::CommandKey::lotForOperation);
    // The scale connections made anew, no packet read until the selected scale is open.
    balanca.CriaListaPortasBalanca();
    balanca.detachFramer();
    // The peripheral parameters of the selected scale.
    s.parametroPeriferico = devices::CarregaParametrosPeriferico(
        int(s.lineCompany()), core::NomeEstacao(),
        balanca.selectedScale(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
    // A workstation with serial ports: the selected scale opened (with its generic decoder) and barcode
    // reader 1 too.
    if (!s.parametroPeriferico.TerminalSemPortaSerial) {
        if (s.parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
            balanca.ConfiguraDecodificadorBalanca();
        balanca.AbreBalancaSelecionada();
        if (!s.ComPortLeitor->isOpen())
            s.AbrePortaLeitorEstacao();
    }
    // The next weight read starts a new weighing.
    station::ScaleConnection::of(s).leitura().Nova_Pesagem = true;
    s.pesagemAtiva = true;
    // On a production line the entry and the weighing commands are enabled.
    if (isProductionOrigin(s.processType())) {
        s.Edit2->setEnabled(true);
        paintEdit(s.Edit2, s.ProdutoPorCodigoBarras() ? EditColour::buttonFace : EditColour::white);
        s.SpeedButton1->setEnabled(true);
        const bool pecas = s.lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() == 1 &&
                           !s.productRequiresInternalLabels();
        s.AdrockSpinEdit1->setEnabled(pecas);
        paintEdit(s.AdrockSpinEdit1, pecas ? EditColour::white : EditColour::buttonFace);
        s.BitBtn3->setEnabled(true);
        s.B_SegundaVia->setEnabled(true);
        s.applyReversalRights();
        s.B_UltimaEtiqueta->setEnabled(true);
    }
    // The product field takes the focus; the production button waits for another mode.
    if (s.Edit2->isEnabled() && s.Edit2->isVisibleTo(&s))
        s.Edit2->setFocus();
    s.B_Producao->setEnabled(false);
    s.edtEtiqueta->setEnabled(true);
    paintEdit(s.edtEtiqueta, EditColour::window);
    // The progress grid of the process refreshed.
    if (!s.pnlProcesso->isHidden())
        station::OrderSelection::of(s).atualizarGridProdutosProcessos();
    // A Prix scale with a product entered waits for its weight.
    if (s.parametroPeriferico.protocoloBalancaPrix == 1 && !s.CheckBox5->isChecked() &&
        !s.Edit2->text().isEmpty())
        balanca.showAwaitingWeighing();
    // The pre-label reading follows the product.
    s.AtualizaLeituraPreEtiqueta();
}

void installStationCommands() {
    station::StationCommandRegistry::instance().add(station::CommandKey::production, &B_ProducaoClick);
}

} // namespace corrections
