// The pallets of the station: the panel PnlPallet and its commands. The statements are pallet_queries.h; what
// keeps two stations on one item from splitting a pallet is the database's (erp/sql/45_pallet_rules.sql) and
// the box record's: each box takes its pallet under the pallet's lock, and the box that fills it closes it
// (labels/box_pallet.h). The station prints that pallet's label when its job reports it; a pallet still found
// full here (reopened, or programmed for less) is closed by the refresh, once.

#include "pallet_panel.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "labels/label_worker.h"
#include "login/login_form.h"
#include "lot_commands.h"
#include "pallet_queries.h"
#include "station/entered_product.h"
#include "station/order_selection.h"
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

namespace lots {

namespace {

namespace pq = pallet_queries;
using station::PromptButtons;
using station::PromptText;
using station::TF_ImpressaoEtiquetas;

// The order list shows the unit as "Cx"/"Kg"; the item holds 'C' for boxes, anything else for kg.
bool inBoxes(const QVariant& unidade) {
    // Trimming lets a padded value such as "C  " match; a null unit becomes empty text and so
    // counts as kilograms.
    const QString u = unidade.toString().trimmed();
    return u == QLatin1String("C") || u == QLatin1String("Cx");
}

// "0" in boxes, ",0.000" in kilograms.
QString quantidade(double valor, bool caixas) {
    return caixas ? frame::NumEditRules::DisplayText(valor, 0, false, frame::NumberFormatInForce())
                  : frame::NumEditRules::DisplayText(valor, 3, true, frame::NumberFormatInForce());
}

// The order list of the station (Q_OrdemProducao), on the item the boxes are recorded on.
const platform::db::Query& productionOrder(const TF_ImpressaoEtiquetas& station) {
    return station::OrderSelection::of(station).Q_OrdemProducao();
}

QLabel* makeLabel(QWidget* parent, const char* nome, const QString& texto = {}) {
    auto* label = new QLabel(texto, parent);
    label->setObjectName(QLatin1String(nome));
    return label;
}

// Sets a flag for as long as it lives.
class FlagGuard {
public:
    // The flag is set whatever it held and is cleared at the end, not restored. Two guards on one
    // flag must therefore not be nested: the inner one would clear it too early.
    explicit FlagGuard(bool& flag)
        : flag_(flag) {
        flag_ = true;
    }
    // Also runs when an exception leaves the scope, so a failed closing or printing does not leave
    // the flag set.
    ~FlagGuard() { flag_ = false; }
    // A copy would clear the flag at its own end while the first guard still needs it.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

// Gives null while the station has no panel. The hooks that merely ask about the pallet use this,
// so that asking does not build one.
PalletPanel* PalletPanel::find(const TF_ImpressaoEtiquetas& station) {
    return station::findPart<PalletPanel>(station);
}

// Builds the panel on first use, which also adds its labels to PnlPallet and ties the after-open
// step to the query.
PalletPanel& PalletPanel::of(TF_ImpressaoEtiquetas& station) {
    return station::partOrNew<PalletPanel>(station);
}

// The panel's labels, the pallet statements and the refresh hook.
PalletPanel::PalletPanel(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    station::namePart(*this);
    auto* valores = new QWidget(station_.PnlPallet);
    valores->setObjectName(QStringLiteral("pnlPalletValores"));
    auto* grade = new QGridLayout(valores);
    grade->setContentsMargins(0, 0, 0, 0);
    lb_Pallet_ = makeLabel(valores, "lb_Pallet");
    QFont destaque = lb_Pallet_->font();
    destaque.setBold(true);
    destaque.setPointSize(destaque.pointSize() + 4);
    lb_Pallet_->setFont(destaque);
    lb_PalletProgramado_ = makeLabel(valores, "lb_PalletProgramado");
    lb_PalletProduzido_ = makeLabel(valores, "lb_PalletProduzido");
    lb_PalletSaldo_ = makeLabel(valores, "lb_PalletSaldo");
    lb_UnidadeProgramado_ = makeLabel(valores, "lb_UnidadeProgramado");
    lb_UnidadeProduzido_ = makeLabel(valores, "lb_UnidadeProduzido");
    lb_UnidadeSaldo_ = makeLabel(valores, "lb_UnidadeSaldo");
    grade->addWidget(makeLabel(valores, "lb_PalletTitulo", QStringLiteral("Pallet:")), 0, 0);
    grade->addWidget(lb_Pallet_, 0, 1, 1, 2);
    // One entry for each amount: the caption, the value label and the unit label, placed in grid
    // rows 1 to 3 under the pallet number in row 0.
    const struct {
        const char* nome;
        const char* texto;
        QLabel* valor;
        QLabel* unidade;
    } linhas[] = {
        {"lb_PalletTituloProgramado", "Programado:", lb_PalletProgramado_, lb_UnidadeProgramado_},
        {"lb_PalletTituloProduzido", "Produzido:", lb_PalletProduzido_, lb_UnidadeProduzido_},
        {"lb_PalletTituloSaldo", "Saldo:", lb_PalletSaldo_, lb_UnidadeSaldo_},
    };
    int linha = 1;
    for (const auto& l : linhas) {
        grade->addWidget(makeLabel(valores, l.nome, QString::fromUtf8(l.texto)), linha, 0);
        l.valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->addWidget(l.valor, linha, 1);
        grade->addWidget(l.unidade, linha, 2);
        ++linha;
    }
    // The cast also gives null when PnlPallet has no layout; the values are then placed by hand in
    // its top left corner.
    if (auto* layout = qobject_cast<QVBoxLayout*>(station_.PnlPallet->layout()))
        layout->insertWidget(0, valores);
    else
        valores->move(0, 0);
    station_.b_pallet->setText(QStringLiteral("<F4>Encerrar"));

    // Both statements are prepared once here; later calls set the parameters and reopen the
    // queries.
    pq::prepareOpenPallet(Q_BuscaPallet_);
    pq::preparePreviousPallet(Q_BuscaPalletAnterior);
    // The label job reopens Q_BuscaPallet after each label: the station sees every fresh fill state.
    Q_BuscaPallet_.afterOpen = [this] { Q_BuscaPalletAfterOpen(); };
}

// On true the query stays open on the pallet found, and the callers read its ID_PALLET and
// QUANTIDADE_PRODUZIDA from there. A later call replaces that row, so read it before calling
// again.
bool PalletPanel::findPreviousPallet(const QVariant& item, qlonglong idPallet, const QVariant& palletDistinto,
                                     const QVariant& unidadeBruta) {
    Q_BuscaPalletAnterior.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    Q_BuscaPalletAnterior.setParam(QStringLiteral("id_pallet"), idPallet);
    Q_BuscaPalletAnterior.setParam(QStringLiteral("pallet_distinto"), palletDistinto);
    Q_BuscaPalletAnterior.setParam(QStringLiteral("nome_terminal"), station_.nomeTerminal);
    Q_BuscaPalletAnterior.setParam(QStringLiteral("unidade_produzida"), unidadeBruta);
    Q_BuscaPalletAnterior.close();
    Q_BuscaPalletAnterior.open();
    return !Q_BuscaPalletAnterior.isEmpty();
}

void PalletPanel::showReopen(qlonglong idAnterior) {
    // Changes the caption alone, for example to "<F6> Reabrir 812"; showing or hiding the button
    // is left to the callers.
    station_.b_reabrirpallet->setText(QStringLiteral("<F6> Reabrir ") + QString::number(idAnterior));
}

QVariant PalletPanel::newPalletWarehouse() const {
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the station window is not on screen, and the process would then be passed over.
    if (!station_.pnlProcesso->isHidden() && station_.login()) {
        const QVariant doProcesso =
            station_.login()->Q_Processo.valueOrNull(QStringLiteral("CODIGO_ALMOXARIFADO"));
        // A process warehouse of 0 or null counts as none, whereas the line's value below is taken
        // whenever it is not null.
        if (doProcesso.toLongLong() > 0)
            return doProcesso;
    }
    const QVariant daLinha = station_.lineValue(QStringLiteral("CODIGO_ALMOXARIFADO_PRODUCAO"));
    if (!daLinha.isNull())
        return daLinha;
    return productionOrder(station_).valueOrNull(QStringLiteral("CODIGO_ALMOXARIFADO"));
}

// Shows the panel for the order's current item and settles which pallet is in use. A pallet
// already open is taken over; if it is still empty, the previous one may be reopened or offered;
// if none is open and a product is entered, a new one is created. Opening Q_BuscaPallet_ runs
// Q_BuscaPalletAfterOpen inside open(), so nId_Pallet, the labels and the reopen button may
// already have changed when open() returns.
void PalletPanel::habilitarPallet(bool mostrar) {
    if (!mostrar) {
        station_.PnlPallet->hide();
        return;
    }
    station_.PnlPallet->show();
    // The unit and the programmed amount come from the order, as there may be no open pallet to
    // read them from yet.
    const bool caixas =
        inBoxes(productionOrder(station_).valueOrNull(QStringLiteral("UNIDADE_PRODUZIDA_PALLET")));
    const QString unidade = caixas ? QStringLiteral("Cx") : QStringLiteral("Kg");
    for (QLabel* l : {lb_UnidadeProgramado_, lb_UnidadeProduzido_, lb_UnidadeSaldo_})
        l->setText(unidade);
    lb_PalletProgramado_->setText(quantidade(
        productionOrder(station_).valueOrNull(QStringLiteral("QUANTIDADE_PRODUZIDA_PALLET")).toDouble(),
        caixas));
    const QVariant almoxarifado = newPalletWarehouse();

    nId_PalletAnterior = 0;
    const QVariant item = productionOrder(station_).valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
    Q_BuscaPallet_.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    Q_BuscaPallet_.setParam(QStringLiteral("nome_terminal"), station_.nomeTerminal);
    // encerrandoPalletCheio is already false again when open() returns, so a counter is compared
    // instead. If it was 3 and the pallet found was full, the after-open step makes it 4, closes
    // the pallet and calls this method for the next one; this outer pass then sees 4 against 3 and
    // stops, leaving the inner pass's result in place.
    const int encerradosAntes = palletsEncerradosNaAbertura;
    Q_BuscaPallet_.close();
    Q_BuscaPallet_.open();
    // The pallet found was full: its refresh closed it and enabled the panel again for the next one.
    if (palletsEncerradosNaAbertura != encerradosAntes)
        return;

    if (!Q_BuscaPallet_.isEmpty()) {
        station::EnteredProduct::of(station_).nId_Pallet =
            Q_BuscaPallet_.field(QStringLiteral("ID_PALLET")).asInteger();
        // A pallet that already holds something cannot be given up for the previous one, so no
        // reopening is offered.
        if (Q_BuscaPallet_.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat() != 0) {
            station_.b_reabrirpallet->hide();
        } else if (findPreviousPallet(
                       item, station::EnteredProduct::of(station_).nId_Pallet,
                       Q_BuscaPallet_.valueOrNull(QStringLiteral("PALLET_DISTINTO")),
                       Q_BuscaPallet_.valueOrNull(QStringLiteral("UNIDADE_PRODUZIDA_PALLET")))) {
            const qlonglong anterior = Q_BuscaPalletAnterior.field(QStringLiteral("ID_PALLET")).asInteger();
            const double produzidoAnterior =
                Q_BuscaPalletAnterior.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat();
            // With 40 programmed, a previous pallet holding 39 is reopened at once during a
            // reversal. One holding 40, or any previous pallet outside a reversal, is merely
            // offered on the button.
            if (station_.Estorno &&
                produzidoAnterior < Q_BuscaPallet_.field(QStringLiteral("QUANTIDADE_PROGRAMADA")).asFloat()) {
                // A reversal took a box out of the previous pallet: it is filled again before the
                // empty newest one, which is given up (an item has one open pallet).
                if (pq::discardAndReopen(station::EnteredProduct::of(station_).nId_Pallet, anterior)) {
                    station::EnteredProduct::of(station_).nId_Pallet = anterior;
                    // The after-open step has filled this in during open() above, so the zero set
                    // at the start no longer holds.
                    nId_PalletAnterior = 0;
                }
                // Done whether or not the exchange succeeded: the after-open step then loads the
                // pallet that is open now and takes nId_Pallet from its row.
                Q_BuscaPallet_.close();
                Q_BuscaPallet_.open();
            } else {
                nId_PalletAnterior = anterior;
                station_.b_reabrirpallet->show();
            }
            showReopen(anterior);
        }
    } else if (!station::EnteredProduct::of(station_).codigo_produto_new.trimmed().isEmpty()) {
        // nId_Pallet is set before the query is reopened, so the after-open step already finds the
        // new pallet as the one in use. Without a product code this branch is not taken and no
        // pallet is created.
        station::EnteredProduct::of(station_).nId_Pallet = CriaPallet(
            station::EnteredProduct::of(station_).codigo_produto_new, almoxarifado, item.toLongLong());
        // The refresh shows the new pallet's fill state and the previous pallet that may be reopened.
        Q_BuscaPallet_.close();
        Q_BuscaPallet_.open();
    }
    lb_Pallet_->setText(QString::number(station::EnteredProduct::of(station_).nId_Pallet));
}

// Returns the id of the pallet it inserted or, when the insert is refused, of the one the item
// already has open. The caller must use the returned id and not assume that the pallet is new or
// empty.
qlonglong PalletPanel::CriaPallet(const QString& codigoProduto, const QVariant& codigoAlmoxarifado,
                                  qlonglong idItemTabelaPcp) {
    pq::NewPallet pallet;
    // A failed product lookup does not stop the pallet: sequencialProduto stays null and, like a
    // lookup that finds nothing, is stored as 0.
    try {
        pallet.sequencialProduto = pq::productSequence(codigoProduto);
    } catch (const std::exception&) {
    }
    if (pallet.sequencialProduto.isNull())
        pallet.sequencialProduto = 0;
    // The number is drawn before the insert, so a refused insert leaves it unused and pallet
    // numbers may have gaps.
    pallet.idPallet = core::ProximoValorSequencia(QStringLiteral("ORVEX_PCP.SQ_PALLET"));
    pallet.codigoAlmoxarifado = codigoAlmoxarifado;
    pallet.desmontarAutomatico =
        station_.Q_Parametros.valueOrNull(QStringLiteral("DESMONTAR_PALLET_LER_ETQ_EXP"));
    pallet.idItemTabelaPcp = idItemTabelaPcp;
    pallet.nomeTerminal = station_.nomeTerminal;
    if (pq::insertPallet(pallet))
        return pallet.idPallet;
    // Another station opened the item's pallet a moment ago: this one fills it too.
    platform::db::Query aberto;
    // A separate query is used because reopening Q_BuscaPallet_ would run the after-open step,
    // which may close a pallet and enter habilitarPallet again in the middle of this creation.
    pq::prepareOpenPallet(aberto);
    aberto.setParam(QStringLiteral("id_item_tabela_pcp"), idItemTabelaPcp);
    aberto.setParam(QStringLiteral("nome_terminal"), station_.nomeTerminal);
    aberto.open();
    // The other pallet may have been closed between the refused insert and this search. Throwing
    // keeps the caller from working with a pallet id that is not open.
    if (aberto.isEmpty())
        throw std::runtime_error("O Pallet do item " + std::to_string(idItemTabelaPcp) +
                                 " não pôde ser aberto!");
    return aberto.field(QStringLiteral("ID_PALLET")).asInteger();
}

// True means that this call closed the pallet. The callers print the label on true alone, which
// keeps a shared pallet from getting two labels.
bool PalletPanel::ConcluirPallet(qlonglong idPallet) {
    // Stays empty unless the order has ENDERECAR_AUTOMATICAMENTE at 1; closePallet then gets no
    // storage address. A null setting converts to 0 and so counts as off.
    std::optional<pq::StorageAddress> endereco;
    if (productionOrder(station_).valueOrNull(QStringLiteral("ENDERECAR_AUTOMATICAMENTE")).toInt() == 1) {
        const QVariant idEndereco =
            productionOrder(station_).valueOrNull(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
        // The order holds the address id alone; the ID_CAMARA that goes with it is looked up in
        // the address table.
        endereco = pq::StorageAddress{
            idEndereco, core::BuscaValorCampo(QStringLiteral("ORVEX_MAT.ENDERECO_ALMOXARIFADO"),
                                              QStringLiteral("ID_CAMARA"),
                                              QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), {}, idEndereco)};
    }
    // Of two stations that find the shared pallet full, one stores it, closes it and prints its label.
    return pq::closePallet(idPallet, endereco);
}

// Prints one label for the pallet with the order's own layout or, if it has none, the
// LAYOUT_PALLET_HOMOGENEO of the line's company. The pallet is named by the argument and not by
// nId_Pallet, which may already point to the next one.
void PalletPanel::ImprimeEtiquetaPallet(qlonglong idPallet) {
    // Opened on first use and reused while it stays open.
    if (!station::OrderSelection::of(station_).Q_LayoutPallet().isOpen())
        station::queries::openLayoutPallet(station::OrderSelection::of(station_).Q_LayoutPallet(),
                                           station_.lineCompany());
    QVariant layout = productionOrder(station_).valueOrNull(QStringLiteral("ID_LAYOUT_ETIQUETA_PALLET"));
    if (layout.isNull())
        layout = station::OrderSelection::of(station_).Q_LayoutPallet().valueOrNull(
            QStringLiteral("LAYOUT_PALLET_HOMOGENEO"));
    // With no layout at all the lookup is skipped and ativo stays null, so the test below refuses
    // it in the same way as a missing or inactive layout.
    const QVariant ativo =
        layout.isNull()
            ? QVariant()
            : core::BuscaValorCampo(QStringLiteral("ORVEX_VEN.LAYOUT_EXP"), QStringLiteral("ATIVO"),
                                    QStringLiteral("ID_LAYOUT_EXP"), {}, layout);
    if (ativo.isNull() || ativo.toInt() == 0) {
        const QString texto = QStringLiteral("O Layout (") + layout.toString() +
                              QStringLiteral(") encontra-se inativo! Por favor, verifique! ");
        // The text is reported before the silent abort, which ends the call before a label is
        // built.
        core::routeException(&station_, std::make_exception_ptr(std::runtime_error(texto.toStdString())));
        core::abortSilently();
    }
    labels::TEtiqueta etiqueta;
    etiqueta.imprimeTesteira = true;
    etiqueta.geraLoteEntrada = false;
    etiqueta.validaTesteira = false;
    etiqueta.qtdEtiquetas = 1;
    etiqueta.sqlFixaImpressao.clear();
    // Read from the login at each print, so a port changed there applies to the next label. The
    // text is trimmed because the port can be typed freely; without a login it stays empty.
    etiqueta.portaImpressora =
        station_.login() ? station_.login()->ComboBox1->currentText().trimmed() : QString();
    etiqueta.idLinhaProducao = station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble();
    etiqueta.idLayoutImpressao = layout.toDouble();
    etiqueta.idPallet = idPallet;
    etiqueta.codigoEmpresa = station_.lineCompany();
    etiqueta.numeroCaixa = QStringLiteral("ISENTO");
    etiqueta.nomeTerminal = station_.nomeTerminal;
    labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta, false);
}

void PalletPanel::b_palletClick() {
    // The command also arrives through the station's command registry, not just from a click, so a
    // disabled button or a hidden panel has to be checked here.
    if (!station_.b_pallet->isEnabled() || station_.PnlPallet->isHidden())
        return;
    // When the query has no row the value is null and converts to 0, so a missing pallet is
    // refused like an empty one.
    if (Q_BuscaPallet_.valueOrNull(QStringLiteral("QUANTIDADE_PRODUZIDA")).toDouble() <= 0) {
        frame::MostraMensagem(
            QStringLiteral("Atenção! Não é possível encerrar um pallet que ainda não começou a "
                           "ser produzido!"),
            15, false);
        core::abortSilently();
    }
    if (!station::showStationPrompt(&station_,
                                    QStringLiteral("Deseja encerrar o Pallet: ") + lb_Pallet_->text() +
                                        QStringLiteral(" e emitir a etiqueta do mesmo?"),
                                    15, PromptButtons::yesNo, PromptText::label))
        return;
    // If another station closed the pallet while the question was open, this gives false and no
    // second label is printed; the refresh below still moves on to the pallet now open.
    if (ConcluirPallet(station::EnteredProduct::of(station_).nId_Pallet))
        ImprimeEtiquetaPallet(station::EnteredProduct::of(station_).nId_Pallet);
    habilitarPallet(true);
}

void PalletPanel::b_reabrirpalletClick() {
    // nId_PalletAnterior at 0 means that there is nothing to reopen. The after-open step sets it
    // to 0 as soon as the pallet in use holds something.
    if (!station_.b_reabrirpallet->isEnabled() || station_.PnlPallet->isHidden() || nId_PalletAnterior == 0)
        return;
    if (!station::showStationPrompt(&station_,
                                    QStringLiteral("Deseja reabrir o Pallet: ") +
                                        QString::number(nId_PalletAnterior) + QStringLiteral(" ?"),
                                    15, PromptButtons::yesNo, PromptText::label))
        return;
    // Refused when the pallet in use holds a box by now (another station's); the refresh then shows it.
    if (pq::discardAndReopen(station::EnteredProduct::of(station_).nId_Pallet, nId_PalletAnterior)) {
        lb_Pallet_->setText(QString::number(nId_PalletAnterior));
        // Must come before the query is reopened, because the after-open step overwrites
        // nId_PalletAnterior.
        station::EnteredProduct::of(station_).nId_Pallet = nId_PalletAnterior;
    }
    Q_BuscaPallet_.close();
    Q_BuscaPallet_.open();
}

// Runs inside each open() of Q_BuscaPallet_, whoever calls it. It brings nId_Pallet and the labels
// in line with the row, settles the reopen button and closes a pallet found full. With no row it
// changes nothing; creating a pallet is left to habilitarPallet.
void PalletPanel::Q_BuscaPalletAfterOpen() {
    if (Q_BuscaPallet_.isEmpty())
        return;
    const bool caixas = inBoxes(Q_BuscaPallet_.value(QStringLiteral("UNIDADE_PRODUZIDA_PALLET")));
    const double produzido = Q_BuscaPallet_.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat();
    const double saldo = Q_BuscaPallet_.field(QStringLiteral("SALDO")).asFloat();
    const qlonglong idPallet = Q_BuscaPallet_.field(QStringLiteral("ID_PALLET")).asInteger();
    // Another station's box may have closed the pallet in use and opened the next: the pallet in use is
    // the item's open one.
    if (idPallet != station::EnteredProduct::of(station_).nId_Pallet) {
        station::EnteredProduct::of(station_).nId_Pallet = idPallet;
        lb_Pallet_->setText(QString::number(station::EnteredProduct::of(station_).nId_Pallet));
    }
    lb_PalletProduzido_->setText(quantidade(produzido, caixas));
    lb_PalletSaldo_->setText(quantidade(saldo, caixas));

    // The item is taken from the query's own parameter, so the previous pallet is searched for the
    // item this row belongs to even if the order list has moved. Reopening needs both a previous
    // pallet and an empty one in use: with 812 found and 0 produced the button shows, with 1
    // produced it is hidden.
    if (!findPreviousPallet(Q_BuscaPallet_.param(QStringLiteral("id_item_tabela_pcp")), idPallet,
                            Q_BuscaPallet_.value(QStringLiteral("PALLET_DISTINTO")),
                            Q_BuscaPallet_.value(QStringLiteral("UNIDADE_PRODUZIDA_PALLET"))) ||
        produzido != 0) {
        nId_PalletAnterior = 0;
        station_.b_reabrirpallet->hide();
    } else {
        nId_PalletAnterior = Q_BuscaPalletAnterior.field(QStringLiteral("ID_PALLET")).asInteger();
        station_.b_reabrirpallet->show();
        showReopen(nId_PalletAnterior);
    }

    // A pallet with no box is never full, even when nothing is programmed for it: closing it would only
    // open the next empty one.
    if (saldo > 0 || produzido <= 0 || encerrandoPalletCheio)
        return;
    // Reached, for example, with 40 produced and a balance of 0; a balance of 1 or nothing
    // produced has already returned. habilitarPallet below opens the query again and re-enters
    // this method. With the flag set that inner pass returns before closing anything, so one
    // open() closes at most one pallet.
    FlagGuard encerrando(encerrandoPalletCheio);
    // Counted even when ConcluirPallet gives false because another station was faster:
    // habilitarPallet still runs below, and an outer call must know that the panel has been set up
    // again.
    ++palletsEncerradosNaAbertura;
    if (ConcluirPallet(idPallet))
        ImprimeEtiquetaPallet(idPallet);
    // Has to run while the guard is alive; otherwise a next pallet that is also full would be
    // closed from within this call.
    habilitarPallet(true);
}

// The box has already closed this pallet, so ConcluirPallet is not called; the label is printed
// and the panel moves on to the item's next pallet.
void PalletPanel::palletClosedByBox(qlonglong idPallet) {
    ImprimeEtiquetaPallet(idPallet);
    habilitarPallet(true);
}

bool PalletPanel::closeFullPallet() {
    // With the panel hidden or the query not yet opened by habilitarPallet there is no pallet in
    // use to check.
    if (!lb_Pallet_ || station_.PnlPallet->isHidden() || !Q_BuscaPallet_.isOpen())
        return false;
    const int encerradosAntes = palletsEncerradosNaAbertura;
    Q_BuscaPallet_.close();
    Q_BuscaPallet_.open();
    // The closing itself happens in the after-open step during open(); the counter going from 7 to
    // 8, say, is how it shows here.
    return palletsEncerradosNaAbertura != encerradosAntes;
}

void installPalletCommands() {
    using station::CommandKey;
    // The registry and the hooks are shared, and the lambdas capture nothing but receive the
    // station as an argument, so one installation serves whichever station calls them.
    station::StationCommandRegistry& commands = station::StationCommandRegistry::instance();
    commands.add(CommandKey::closePallet,
                 [](TF_ImpressaoEtiquetas& s) { PalletPanel::of(s).b_palletClick(); });
    commands.add(CommandKey::reopenPallet,
                 [](TF_ImpressaoEtiquetas& s) { PalletPanel::of(s).b_reabrirpalletClick(); });
    station::StationHooks& c = TF_ImpressaoEtiquetas::hooks();
    c.habilitarPallet = [](TF_ImpressaoEtiquetas& s, bool mostrar) {
        PalletPanel::of(s).habilitarPallet(mostrar);
    };
    // Without a panel the answer is false, and none is built just to find that out.
    c.closeFullPallet = [](TF_ImpressaoEtiquetas& s) {
        PalletPanel* panel = PalletPanel::find(s);
        return panel && panel->closeFullPallet();
    };
    c.palletClosedByBox = [](TF_ImpressaoEtiquetas& s, qlonglong idPallet) {
        PalletPanel::of(s).palletClosedByBox(idPallet);
    };
    // The pointer refers to a member of the panel, so it is valid only while the panel lives.
    // Reopening the query through it also runs the after-open step, which may close a full pallet
    // and print its label.
    c.palletQuery = [](TF_ImpressaoEtiquetas& s) -> platform::db::Query* {
        PalletPanel* panel = PalletPanel::find(s);
        return panel ? &panel->Q_BuscaPallet() : nullptr;
    };
}

} // namespace lots
