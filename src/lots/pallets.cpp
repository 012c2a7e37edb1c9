// The pallets of the station: the panel PnlPallet and its commands (TF_ImpressaoEtiquetas' pallet
// section). The statements are pallet_queries.h; what keeps two stations on one item from splitting a
// pallet is the database's (erp/sql/45_pallet_rules.sql) and the box record's: each box takes its
// pallet under the pallet's lock, and the box that fills it closes it (labels/box_pallet.h). The
// station prints that pallet's label when its job reports it; a pallet still found full here (reopened,
// or programmed for less) is closed by the refresh, once.

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "labels/label_worker.h"
#include "login/login_form.h"
#include "lot_commands.h"
#include "pallet_queries.h"
#include "station/station_form.h"
#include "station/station_order_queries.h"
#include "station/station_prompts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace station {

namespace {

namespace pq = lots::pallet_queries;

// The field of the query's current row; null when the query is closed, empty or has no such column.
QVariant campo(const platform::db::Query& q, const char* coluna) {
    const QString nome = QLatin1String(coluna);
    if (!q.isOpen() || q.eof() || !q.hasField(nome))
        return {};
    return q.value(nome);
}

// The order list shows the unit as "Cx"/"Kg"; the item holds 'C' for boxes, anything else for kg.
bool emCaixas(const QVariant& unidade) {
    const QString u = unidade.toString().trimmed();
    return u == QLatin1String("C") || u == QLatin1String("Cx");
}

// "0" in boxes, ",0.000" in kilograms.
QString quantidade(double valor, bool caixas) {
    return caixas ? frame::NumEditRules::DisplayText(valor, 0, false, frame::NumberFormatInForce())
                  : frame::NumEditRules::DisplayText(valor, 3, true, frame::NumberFormatInForce());
}

QLabel* rotulo(QWidget* parent, const char* nome, const QString& texto = {}) {
    auto* label = new QLabel(texto, parent);
    label->setObjectName(QLatin1String(nome));
    return label;
}

// Sets a flag for as long as it lives.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : flag_(flag) {
        flag_ = true;
    }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// The panel's labels, the pallet statements and the refresh hook; once per station.
void preparaPainel(TF_ImpressaoEtiquetas& s) {
    if (s.lb_Pallet)
        return;
    auto* valores = new QWidget(s.PnlPallet);
    valores->setObjectName(QStringLiteral("pnlPalletValores"));
    auto* grade = new QGridLayout(valores);
    grade->setContentsMargins(0, 0, 0, 0);
    s.lb_Pallet = rotulo(valores, "lb_Pallet");
    QFont destaque = s.lb_Pallet->font();
    destaque.setBold(true);
    destaque.setPointSize(destaque.pointSize() + 4);
    s.lb_Pallet->setFont(destaque);
    s.lb_PalletProgramado = rotulo(valores, "lb_PalletProgramado");
    s.lb_PalletProduzido = rotulo(valores, "lb_PalletProduzido");
    s.lb_PalletSaldo = rotulo(valores, "lb_PalletSaldo");
    s.lb_UnidadeProgramado = rotulo(valores, "lb_UnidadeProgramado");
    s.lb_UnidadeProduzido = rotulo(valores, "lb_UnidadeProduzido");
    s.lb_UnidadeSaldo = rotulo(valores, "lb_UnidadeSaldo");
    grade->addWidget(rotulo(valores, "lb_PalletTitulo", QStringLiteral("Pallet:")), 0, 0);
    grade->addWidget(s.lb_Pallet, 0, 1, 1, 2);
    const struct {
        const char* nome;
        const char* texto;
        QLabel* valor;
        QLabel* unidade;
    } linhas[] = {
        {"lb_PalletTituloProgramado", "Programado:", s.lb_PalletProgramado, s.lb_UnidadeProgramado},
        {"lb_PalletTituloProduzido", "Produzido:", s.lb_PalletProduzido, s.lb_UnidadeProduzido},
        {"lb_PalletTituloSaldo", "Saldo:", s.lb_PalletSaldo, s.lb_UnidadeSaldo},
    };
    int linha = 1;
    for (const auto& l : linhas) {
        grade->addWidget(rotulo(valores, l.nome, QString::fromUtf8(l.texto)), linha, 0);
        l.valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->addWidget(l.valor, linha, 1);
        grade->addWidget(l.unidade, linha, 2);
        ++linha;
    }
    if (auto* layout = qobject_cast<QVBoxLayout*>(s.PnlPallet->layout()))
        layout->insertWidget(0, valores);
    else
        valores->move(0, 0);
    s.b_pallet->setText(QStringLiteral("<F4>Encerrar"));

    pq::prepareOpenPallet(s.Q_BuscaPallet);
    pq::preparePreviousPallet(s.Q_BuscaPalletAnterior);
    // The label job reopens Q_BuscaPallet after each label: the station sees every fresh fill state.
    TF_ImpressaoEtiquetas* station = &s;
    s.Q_BuscaPallet.afterOpen = [station] { station->Q_BuscaPalletAfterOpen(); };
}

// Opens Q_BuscaPalletAnterior for the pallet; true when there is a previous pallet.
bool buscaPalletAnterior(TF_ImpressaoEtiquetas& s, const QVariant& item, qlonglong idPallet,
                         const QVariant& palletDistinto, const QVariant& unidadeBruta) {
    s.Q_BuscaPalletAnterior.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    s.Q_BuscaPalletAnterior.setParam(QStringLiteral("id_pallet"), idPallet);
    s.Q_BuscaPalletAnterior.setParam(QStringLiteral("pallet_distinto"), palletDistinto);
    s.Q_BuscaPalletAnterior.setParam(QStringLiteral("nome_terminal"), s.nomeTerminal);
    s.Q_BuscaPalletAnterior.setParam(QStringLiteral("unidade_produzida"), unidadeBruta);
    s.Q_BuscaPalletAnterior.close();
    s.Q_BuscaPalletAnterior.open();
    return !s.Q_BuscaPalletAnterior.isEmpty();
}

void mostraReabrir(TF_ImpressaoEtiquetas& s, qlonglong idAnterior) {
    s.b_reabrirpallet->setText(QStringLiteral("<F6> Reabrir ") + QString::number(idAnterior));
}

// The storeroom of a new pallet: the login process's, the line's production storeroom, or the item's.
QVariant almoxarifadoNovoPallet(TF_ImpressaoEtiquetas& s) {
    if (!s.pnlProcesso->isHidden() && s.login()) {
        const QVariant doProcesso = campo(s.login()->Q_Processo, "CODIGO_ALMOXARIFADO");
        if (doProcesso.toLongLong() > 0)
            return doProcesso;
    }
    const QVariant daLinha = s.linha(QStringLiteral("CODIGO_ALMOXARIFADO_PRODUCAO"));
    if (!daLinha.isNull())
        return daLinha;
    return campo(s.Q_OrdemProducao, "CODIGO_ALMOXARIFADO");
}

} // namespace

void TF_ImpressaoEtiquetas::habilitarPallet(bool mostrar) {
    preparaPainel(*this);
    if (!mostrar) {
        PnlPallet->hide();
        return;
    }
    PnlPallet->show();
    const bool caixas = emCaixas(campo(Q_OrdemProducao, "UNIDADE_PRODUZIDA_PALLET"));
    const QString unidade = caixas ? QStringLiteral("Cx") : QStringLiteral("Kg");
    for (QLabel* l : {lb_UnidadeProgramado, lb_UnidadeProduzido, lb_UnidadeSaldo})
        l->setText(unidade);
    lb_PalletProgramado->setText(
        quantidade(campo(Q_OrdemProducao, "QUANTIDADE_PRODUZIDA_PALLET").toDouble(), caixas));
    const QVariant almoxarifado = almoxarifadoNovoPallet(*this);

    nId_PalletAnterior = 0;
    const QVariant item = campo(Q_OrdemProducao, "ID_ITEM_TABELA_PCP");
    Q_BuscaPallet.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    Q_BuscaPallet.setParam(QStringLiteral("nome_terminal"), nomeTerminal);
    const int encerradosAntes = palletsEncerradosNaAbertura;
    Q_BuscaPallet.close();
    Q_BuscaPallet.open();
    // The pallet found was full: its refresh closed it and enabled the panel again for the next one.
    if (palletsEncerradosNaAbertura != encerradosAntes)
        return;

    if (!Q_BuscaPallet.isEmpty()) {
        nId_Pallet = Q_BuscaPallet.field(QStringLiteral("ID_PALLET")).asInteger();
        if (Q_BuscaPallet.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat() != 0) {
            b_reabrirpallet->hide();
        } else if (buscaPalletAnterior(*this, item, nId_Pallet, campo(Q_BuscaPallet, "PALLET_DISTINTO"),
                                       campo(Q_BuscaPallet, "UNIDADE_PRODUZIDA_PALLET"))) {
            const qlonglong anterior = Q_BuscaPalletAnterior.field(QStringLiteral("ID_PALLET")).asInteger();
            const double produzidoAnterior =
                Q_BuscaPalletAnterior.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat();
            if (Estorno &&
                produzidoAnterior < Q_BuscaPallet.field(QStringLiteral("QUANTIDADE_PROGRAMADA")).asFloat()) {
                // A reversal took a box out of the previous pallet: it is filled again before the
                // empty newest one, which is given up (an item has one open pallet).
                if (pq::discardAndReopen(nId_Pallet, anterior)) {
                    nId_Pallet = anterior;
                    nId_PalletAnterior = 0;
                }
                Q_BuscaPallet.close();
                Q_BuscaPallet.open();
            } else {
                nId_PalletAnterior = anterior;
                b_reabrirpallet->show();
            }
            mostraReabrir(*this, anterior);
        }
    } else if (!codigo_produto_new.trimmed().isEmpty()) {
        nId_Pallet = CriaPallet(codigo_produto_new, almoxarifado, item.toLongLong());
        // The refresh shows the new pallet's fill state and the previous pallet that may be reopened.
        Q_BuscaPallet.close();
        Q_BuscaPallet.open();
    }
    lb_Pallet->setText(QString::number(nId_Pallet));
}

qlonglong TF_ImpressaoEtiquetas::CriaPallet(const QString& codigoProduto, const QVariant& codigoAlmoxarifado,
                                            qlonglong idItemTabelaPcp) {
    pq::NewPallet pallet;
    try {
        pallet.sequencialProduto = pq::productSequence(codigoProduto);
    } catch (const std::exception&) {
    }
    if (pallet.sequencialProduto.isNull())
        pallet.sequencialProduto = 0;
    pallet.idPallet = core::ProximoValorSequencia(QStringLiteral("ORVEX_PCP.SQ_PALLET"));
    pallet.codigoAlmoxarifado = codigoAlmoxarifado;
    pallet.desmontarAutomatico = campo(Q_Parametros, "DESMONTAR_PALLET_LER_ETQ_EXP");
    pallet.idItemTabelaPcp = idItemTabelaPcp;
    pallet.nomeTerminal = nomeTerminal;
    if (pq::insertPallet(pallet))
        return pallet.idPallet;
    // Another station opened the item's pallet a moment ago: this one fills it too.
    platform::db::Query aberto;
    pq::prepareOpenPallet(aberto);
    aberto.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp);
    aberto.setParam(QStringLiteral("nome_terminal"), nomeTerminal);
    aberto.open();
    if (aberto.isEmpty())
        throw std::runtime_error("O Pallet do item " + std::to_string(idItemTabelaPcp) +
                                 " não pôde ser aberto!");
    return aberto.field(QStringLiteral("ID_PALLET")).asInteger();
}

bool TF_ImpressaoEtiquetas::ConcluirPallet(qlonglong idPallet) {
    std::optional<pq::StorageAddress> endereco;
    if (campo(Q_OrdemProducao, "ENDERECAR_AUTOMATICAMENTE").toInt() == 1) {
        const QVariant idEndereco = campo(Q_OrdemProducao, "ID_ENDERECO_ALMOXARIFADO");
        endereco = pq::StorageAddress{
            idEndereco, core::BuscaValorCampo(QStringLiteral("ORVEX_MAT.ENDERECO_ALMOXARIFADO"),
                                              QStringLiteral("ID_CAMARA"),
                                              QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), {}, idEndereco)};
    }
    // Of two stations that find the shared pallet full, one stores it, closes it and prints its label.
    return pq::closePallet(idPallet, endereco);
}

void TF_ImpressaoEtiquetas::ImprimeEtiquetaPallet(qlonglong idPallet) {
    if (!Q_LayoutPallet.isOpen())
        queries::openLayoutPallet(Q_LayoutPallet, empresaLinha());
    QVariant layout = campo(Q_OrdemProducao, "ID_LAYOUT_ETIQUETA_PALLET");
    if (layout.isNull())
        layout = campo(Q_LayoutPallet, "LAYOUT_PALLET_HOMOGENEO");
    const QVariant ativo =
        layout.isNull()
            ? QVariant()
            : core::BuscaValorCampo(QStringLiteral("ORVEX_VEN.LAYOUT_EXP"), QStringLiteral("ATIVO"),
                                    QStringLiteral("ID_LAYOUT_EXP"), {}, layout);
    if (ativo.isNull() || ativo.toInt() == 0) {
        const QString texto = QStringLiteral("O Layout (") + layout.toString() +
                              QStringLiteral(") encontra-se inativo! Por favor, verifique! ");
        core::routeException(this, std::make_exception_ptr(std::runtime_error(texto.toStdString())));
        core::abortSilently();
    }
    labels::TEtiqueta etiqueta;
    etiqueta.imprimeTesteira = true;
    etiqueta.geraLoteEntrada = false;
    etiqueta.validaTesteira = false;
    etiqueta.qtdEtiquetas = 1;
    etiqueta.sqlFixaImpressao.clear();
    etiqueta.portaImpressora = login() ? login()->ComboBox1->currentText().trimmed() : QString();
    etiqueta.idLinhaProducao = linha(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble();
    etiqueta.idLayoutImpressao = layout.toDouble();
    etiqueta.idPallet = idPallet;
    etiqueta.codigoEmpresa = empresaLinha();
    etiqueta.numeroCaixa = QStringLiteral("ISENTO");
    etiqueta.nomeTerminal = nomeTerminal;
    labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
}

void TF_ImpressaoEtiquetas::b_palletClick() {
    if (!b_pallet->isEnabled() || PnlPallet->isHidden())
        return;
    if (campo(Q_BuscaPallet, "QUANTIDADE_PRODUZIDA").toDouble() <= 0) {
        frame::MostraMensagem(
            QStringLiteral("Atenção! Não é possível encerrar um pallet que ainda não começou a "
                           "ser produzido!"),
            15, false);
        core::abortSilently();
    }
    if (!showStationPrompt(this,
                           QStringLiteral("Deseja encerrar o Pallet: ") + lb_Pallet->text() +
                               QStringLiteral(" e emitir a etiqueta do mesmo?"),
                           15, PromptButtons::yesNo, PromptText::label))
        return;
    if (ConcluirPallet(nId_Pallet))
        ImprimeEtiquetaPallet(nId_Pallet);
    habilitarPallet(true);
}

void TF_ImpressaoEtiquetas::b_reabrirpalletClick() {
    if (!b_reabrirpallet->isEnabled() || PnlPallet->isHidden() || nId_PalletAnterior == 0)
        return;
    if (!showStationPrompt(this,
                           QStringLiteral("Deseja reabrir o Pallet: ") + QString::number(nId_PalletAnterior) +
                               QStringLiteral(" ?"),
                           15, PromptButtons::yesNo, PromptText::label))
        return;
    // Refused when the pallet in use holds a box by now (another station's); the refresh then shows it.
    if (pq::discardAndReopen(nId_Pallet, nId_PalletAnterior)) {
        lb_Pallet->setText(QString::number(nId_PalletAnterior));
        nId_Pallet = nId_PalletAnterior;
    }
    Q_BuscaPallet.close();
    Q_BuscaPallet.open();
}

void TF_ImpressaoEtiquetas::Q_BuscaPalletAfterOpen() {
    if (Q_BuscaPallet.isEmpty())
        return;
    preparaPainel(*this);
    const bool caixas = emCaixas(Q_BuscaPallet.value(QStringLiteral("UNIDADE_PRODUZIDA_PALLET")));
    const double produzido = Q_BuscaPallet.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat();
    const double saldo = Q_BuscaPallet.field(QStringLiteral("SALDO")).asFloat();
    const qlonglong idPallet = Q_BuscaPallet.field(QStringLiteral("ID_PALLET")).asInteger();
    // Another station's box may have closed the pallet in use and opened the next: the pallet in use is
    // the item's open one.
    if (idPallet != nId_Pallet) {
        nId_Pallet = idPallet;
        lb_Pallet->setText(QString::number(nId_Pallet));
    }
    lb_PalletProduzido->setText(quantidade(produzido, caixas));
    lb_PalletSaldo->setText(quantidade(saldo, caixas));

    if (!buscaPalletAnterior(*this, Q_BuscaPallet.param(QStringLiteral("id_item_tabela_pcp")), idPallet,
                             Q_BuscaPallet.value(QStringLiteral("PALLET_DISTINTO")),
                             Q_BuscaPallet.value(QStringLiteral("UNIDADE_PRODUZIDA_PALLET"))) ||
        produzido != 0) {
        nId_PalletAnterior = 0;
        b_reabrirpallet->hide();
    } else {
        nId_PalletAnterior = Q_BuscaPalletAnterior.field(QStringLiteral("ID_PALLET")).asInteger();
        b_reabrirpallet->show();
        mostraReabrir(*this, nId_PalletAnterior);
    }

    // A pallet with no box is never full, even when nothing is programmed for it: closing it would only
    // open the next empty one.
    if (saldo > 0 || produzido <= 0 || encerrandoPalletCheio)
        return;
    FlagGuard encerrando(encerrandoPalletCheio);
    ++palletsEncerradosNaAbertura;
    if (ConcluirPallet(idPallet))
        ImprimeEtiquetaPallet(idPallet);
    habilitarPallet(true);
}

void TF_ImpressaoEtiquetas::palletEncerradoPelaCaixa(qlonglong idPallet) {
    preparaPainel(*this);
    ImprimeEtiquetaPallet(idPallet);
    habilitarPallet(true);
}

bool TF_ImpressaoEtiquetas::encerraPalletCompleto() {
    if (!lb_Pallet || PnlPallet->isHidden() || !Q_BuscaPallet.isOpen())
        return false;
    const int encerradosAntes = palletsEncerradosNaAbertura;
    Q_BuscaPallet.close();
    Q_BuscaPallet.open();
    return palletsEncerradosNaAbertura != encerradosAntes;
}

} // namespace station

namespace lots {

void installPalletCommands() {
    using station::TF_ImpressaoEtiquetas;
    auto& c = TF_ImpressaoEtiquetas::commands();
    c.habilitarPallet = [](TF_ImpressaoEtiquetas& s, bool mostrar) { s.habilitarPallet(mostrar); };
    c.b_palletClick = [](TF_ImpressaoEtiquetas& s) { s.b_palletClick(); };
    c.b_reabrirpalletClick = [](TF_ImpressaoEtiquetas& s) { s.b_reabrirpalletClick(); };
    c.encerraPalletCompleto = [](TF_ImpressaoEtiquetas& s) { return s.encerraPalletCompleto(); };
    c.palletEncerradoPelaCaixa = [](TF_ImpressaoEtiquetas& s, qlonglong idPallet) {
        s.palletEncerradoPelaCaixa(idPallet);
    };
}

} // namespace lots
