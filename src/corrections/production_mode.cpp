#include "production_mode.h"

#include "core/shared_routines.h"
#include "devices/peripheral_parameters.h"
#include "station/order_selection.h"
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

    // 1.
    if (!s.CheckBox2->isChecked()) {
        s.b_Liga->setEnabled(true);
        s.ligaBalanca(true);
    }
    // 2.
    s.Operacao = QStringLiteral("PR");
    s.producao = true;
    s.codigo_produto_new.clear();
    s.id_item_tabela_pcp_new.clear();
    if (const auto& buscaLote = station::TF_ImpressaoEtiquetas::commands().BuscaLote)
        buscaLote(s);
    // 3.
    s.CriaListaPortasBalanca();
    s.detachScaleFramer();
    // 4.
    s.parametroPeriferico = devices::CarregaParametrosPeriferico(
        int(s.empresaLinha()), core::NomeEstacao(),
        s.balancaSelecionada(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
    // 5.
    if (!s.parametroPeriferico.TerminalSemPortaSerial) {
        if (s.parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
            s.ConfiguraDecodificadorBalanca();
        s.AbreBalancaSelecionada();
        if (!s.ComPortLeitor->isOpen())
            s.AbrePortaLeitorEstacao();
    }
    // 6.
    s.leitura.Nova_Pesagem = true;
    s.pesagemAtiva = true;
    // 7.
    if (isProductionOrigin(s.tipoProcesso())) {
        s.Edit2->setEnabled(true);
        paintEdit(s.Edit2, s.ProdutoPorCodigoBarras() ? EditColour::buttonFace : EditColour::white);
        s.SpeedButton1->setEnabled(true);
        const bool pecas =
            s.linha(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() == 1 && !s.produtoExigeLeituraEtiqueta();
        s.AdrockSpinEdit1->setEnabled(pecas);
        paintEdit(s.AdrockSpinEdit1, pecas ? EditColour::white : EditColour::buttonFace);
        s.BitBtn3->setEnabled(true);
        s.B_SegundaVia->setEnabled(true);
        s.AplicaDireitosEstorno();
        s.B_UltimaEtiqueta->setEnabled(true);
    }
    // 8.
    if (s.Edit2->isEnabled() && s.Edit2->isVisibleTo(&s))
        s.Edit2->setFocus();
    s.B_Producao->setEnabled(false);
    s.edtEtiqueta->setEnabled(true);
    paintEdit(s.edtEtiqueta, EditColour::window);
    // 9.
    if (!s.pnlProcesso->isHidden())
        station::OrderSelection::of(s).atualizarGridProdutosProcessos();
    // 10.
    if (s.parametroPeriferico.protocoloBalancaPrix == 1 && !s.CheckBox5->isChecked() &&
        !s.Edit2->text().isEmpty())
        s.mostraAguardandoPesagem();
    // 11.
    s.AtualizaLeituraPreEtiqueta();
}

void installStationCommands() {
    auto& commands = station::TF_ImpressaoEtiquetas::commands();
    commands.B_ProducaoClick = &B_ProducaoClick;
}

} // namespace corrections
