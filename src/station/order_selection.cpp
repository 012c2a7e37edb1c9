// The station's production orders and their progress: which order of the line receives the product,
// the production date, the last boxes of this workstation and the products of the process.

#include "order_selection.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "entered_product.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "frame/station_prompt.h"
#include "product_queries.h"
#include "production_balance_dialog.h"
#include "station_form.h"
#include "station_order_queries.h"
#include "station_part.h"
#include "station_prompts.h"
#include "station_queries.h"
#include "station_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <stdexcept>
#include <utility>

namespace station {

namespace {

// A combo box has no signal for gaining the focus.
class FocusInWatcher : public QObject {
public:
    // The watcher takes the watched widget as its parent, so Qt deletes it together with that
    // widget. This is why connectHandlers can create it with a bare new and keep no pointer.
    FocusInWatcher(QObject* watched, std::function<void()> onFocusIn)
        : QObject(watched)
        , onFocusIn_(std::move(onFocusIn)) {
        watched->installEventFilter(this);
    }

protected:
    // The callback goes through core::guarded because it runs inside Qt's event delivery, where an
    // exception must not unwind through the framework. Returning false lets the watched widget
    // still handle its own focus event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            core::guarded(this, onFocusIn_);
        return false;
    }

private:
    std::function<void()> onFocusIn_;
};

// Tells whether the query holds rows, not whether its cursor stands on one: after a loop has run
// to eof this is still true. Callers that need the current row test eof() as well.
bool hasRow(const platform::db::Query& q) {
    return q.isOpen() && !q.isEmpty();
}

// The order searches give ids as zero-padded texts.
qlonglong idOrdem(const QVariant& texto) {
    // Leading zeros drop out in the conversion, so " 000123" gives 123. A null or non-numeric
    // value gives 0, the same value currentOrder() uses for no order.
    return texto.toString().trimmed().toLongLong();
}

// Null matches null but not 0, which a plain toLongLong() comparison would mix up. Differences in
// formatting do not count: the text "000123" and the number 123 are the same id.
bool mesmoId(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && a.toLongLong() == b.toLongLong();
}

} // namespace

// The entered product is bound to a reference here, so it must already be reachable from the
// station when this object is built.
OrderSelection::OrderSelection(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station)
    , product_(EnteredProduct::of(station)) {
    namePart(*this);
    connectHandlers();
}

OrderSelection& OrderSelection::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<OrderSelection>(station);
}

// Runs the emit and then raises whatever the receiver reported through handOverFailed. This
// depends on the receiver running before the emit returns, so the connection has to be a direct
// one; with a queued one the error would arrive after the check.
template <typename Emit>
void OrderSelection::handOver(Emit&& emitSignal) {
    handOverError_ = nullptr;
    std::forward<Emit>(emitSignal)();
    // The stored error is cleared before it is thrown. Hand-overs can nest, since a product handed
    // over may start another search, and a leftover error would otherwise be raised a second time
    // by the outer one.
    if (std::exception_ptr error = std::exchange(handOverError_, nullptr))
        std::rethrow_exception(error);
}

// -- the order search ----------------------------------------------------------------------------

qlonglong OrderSelection::currentOrder() const {
    return Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_TABELA_PCP")).toLongLong();
}

// Every reopening stays on the order the operator chose (its item first, else the order), so that the
// box is recorded where the combo shows; a choice no longer listed falls back to the first row.
void OrderSelection::openOrders(const QString& codigoProduto) {
    // A choice counts only while the cursor stands on a row. It has to be read before the query is
    // reopened, because reopening replaces the rows it comes from.
    const bool escolhida = hasRow(Q_OrdemProducao_) && !Q_OrdemProducao_.eof();
    const QVariant ordemEscolhida =
        escolhida ? Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_TABELA_PCP")) : QVariant();
    const QVariant itemEscolhido =
        escolhida ? Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")) : QVariant();
    queries::openOrdemProducao(Q_OrdemProducao_, codigoProduto);
    {
        // Clearing and refilling the combo changes its current index several times. With its
        // signals blocked, no listener reacts to a half-filled list.
        const QSignalBlocker quiet(station_.cmbPrioridadeOP);
        station_.cmbPrioridadeOP->clear();
        int linhaItem = -1;
        int linhaOrdem = -1;
        // One combo entry is added per query row, in the same order, so a combo index and a
        // recNo() mean the same row. The seeks by combo index elsewhere in this class depend on
        // this.
        for (Q_OrdemProducao_.first(); !Q_OrdemProducao_.eof(); Q_OrdemProducao_.next()) {
            station_.cmbPrioridadeOP->addItem(
                Q_OrdemProducao_.field(QStringLiteral("DESCRICAO")).asString(),
                Q_OrdemProducao_.field(QStringLiteral("ID_TABELA_PCP")).value());
            if (!escolhida)
                continue;
            // An item match needs the order to be the same too. The first matching row is kept, as
            // is the first row of the order alone, which serves when the item has gone from the
            // list.
            if (linhaItem < 0 &&
                mesmoId(Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")), itemEscolhido) &&
                mesmoId(Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_TABELA_PCP")), ordemEscolhida))
                linhaItem = Q_OrdemProducao_.recNo();
            if (linhaOrdem < 0 &&
                mesmoId(Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_TABELA_PCP")), ordemEscolhida))
                linhaOrdem = Q_OrdemProducao_.recNo();
        }
        // With the item missing (-1) and the order on row 2 this gives 2; with both missing,
        // qMax(-1, 0) gives 0, the first row. If the item was found on row 3, row 3 wins even when
        // the order first appears on row 2.
        const int linha = linhaItem >= 0 ? linhaItem : qMax(linhaOrdem, 0);
        Q_OrdemProducao_.first();
        if (!Q_OrdemProducao_.isEmpty())
            Q_OrdemProducao_.seek(linha);
        // An empty list is shown as no choice (-1), since index 0 would name a row that does not
        // exist.
        station_.cmbPrioridadeOP->setCurrentIndex(Q_OrdemProducao_.isEmpty() ? -1 : linha);
    }
    // Both handlers read the pallet columns of the current row, so they run after the cursor has
    // been put on the chosen order. The first one may end the operation when no usable pallet
    // layout exists.
    Q_OrdemProducaoAfterOpen();
    Q_OrdemProducaoAfterScroll();
}

// Searches in two stages: first a scheduled or default order, then the line's orders by priority,
// with LocalizaProximaOrdem as the last resort. The result then feeds the order list, the order's
// status, the summary and the slaughter lots. Several values are read from the old state at the
// top because later steps overwrite it.
void OrderSelection::LocalizaOrdemProducao(const QString& codigoProduto) {
    // remember the order shown; the search starts over
    const qlonglong ordemAnterior = currentOrder();
    // Kept apart because codigo_produto_old is overwritten further down, while the slaughter-date
    // step still has to know whether the product changed.
    const QString produtoAnterior = product_.codigo_produto_old;
    vIdTabelaPcP_ = -1;
    const qlonglong idLinha = station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong();
    const qlonglong processo = station_.pnlProcesso->isHidden() ? 0 : station_.loginProcess();

    // scheduled and default orders, else the line's orders by priority
    Q_Prioridade_OP.close();
    // Both searches are closed up front because the test for "no order at all" at the end asks
    // whether they hold rows. When the default order wins, the priority search is not reopened,
    // and rows of an earlier product must not count.
    Q_OrdemProducaoDefault.close();
    queries::openParametros(station_.Q_Parametros, station_.lineCompany());
    const QDate dataBase = queries::productionDateBase(
        station_.Q_Parametros.valueOrNull(QStringLiteral("HORA_INICIO_DIA")).toString(),
        station_.Q_Parametros.valueOrNull(QStringLiteral("HORA_TRANSACAO")).toString(),
        core::DataHoraServidor().date());
    // The product is passed on only when the product field has text and a code was given;
    // otherwise the search gets "0".
    const QString produtoPadrao =
        !station_.Edit2->text().isEmpty() && !codigoProduto.isEmpty() ? codigoProduto : QStringLiteral("0");
    queries::openOrdemProducaoDefault(Q_OrdemProducaoDefault, station_.lineCompany(), produtoPadrao, dataBase,
                                      idLinha, processo);
    // Copies what the station needs from whichever search found the order. The columns are read
    // with valueOrNull, so a null GENERICA becomes 0, and the label date is kept only as a yes or
    // no.
    const auto takeOrder = [this](const platform::db::Query& q) {
        station_.generica = int(q.valueOrNull(QStringLiteral("GENERICA")).toLongLong());
        vIdTabelaPcP_ = idOrdem(q.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
        data_etiqueta_informada_op = !q.valueOrNull(QStringLiteral("DATA_ETIQUETA")).isNull();
    };
    // Points to the search that supplied the order, so that the steps below can walk its rows
    // without caring which one it was. It starts on the priority search, which
    // LocalizaProximaOrdem also reopens.
    platform::db::Query* origem = &Q_Prioridade_OP;
    if (!Q_OrdemProducaoDefault.valueOrNull(QStringLiteral("ID_TABELA_PCP")).isNull() &&
        station_.processType() != QLatin1String("I")) {
        // A default order is taken when it has an order id and the process type is not "I". For
        // type "I" the priority search decides even if a default order exists.
        takeOrder(Q_OrdemProducaoDefault);
        origem = &Q_OrdemProducaoDefault;
    } else {
        queries::openPrioridadeOP(Q_Prioridade_OP, idLinha, codigoProduto, processo);
        if (!Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_TABELA_PCP")).isNull()) {
            takeOrder(Q_Prioridade_OP);
        } else {
            // LocalizaProximaOrdem may emit productFound, and the product entry then runs a
            // complete search of its own before control returns here. The counter moving, say from
            // 4 to 5, is the sign of that; going on would overwrite the newer result with this
            // older code.
            const int confirmacoesAntes = productConfirmations_;
            LocalizaProximaOrdem();
            // The product found was confirmed in the field, with its own order search: nothing is left
            // to do for the code this search started with.
            if (productConfirmations_ != confirmacoesAntes)
                return;
        }
    }

    // the order list, only when the product or the item changed
    origem->first();
    const QVariant itemOrigem = origem->valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
    if (!product_.codigo_produto_new.isEmpty() &&
        (product_.codigo_produto_new != product_.codigo_produto_old ||
         !mesmoId(itemOrigem, product_.id_item_tabela_pcp_old))) {
        // Recording the pair makes the next search for the same product and item skip this block,
        // so the list and the operator's choice in it stay as they are. The same product with item
        // 201 instead of 200 does rebuild it.
        product_.codigo_produto_old = product_.codigo_produto_new;
        product_.id_item_tabela_pcp_old = itemOrigem;
        // The list is emptied and refilled with the order ids of the search before openOrders
        // runs, because the order list is drawn from it. Ids left from an earlier search would
        // bring in orders that do not belong here.
        core::LimpaClausulaIn(queries::kListaOrdens);
        if (origem->isOpen())
            for (origem->first(); !origem->eof(); origem->next())
                core::InsereClausulaIn(queries::kListaOrdens,
                                       idOrdem(origem->valueOrNull(QStringLiteral("ID_TABELA_PCP"))));
        origem->first();
        openOrders(product_.codigo_produto_new);
        // the product or its item changed: the list starts on its first row
        Q_OrdemProducao_.first();
        if (hasRow(Q_OrdemProducao_))
            product_.id_item_tabela_pcp_new =
                Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
        // The combo still has the enabled state of the previous search here, since it is set again
        // only further down. When it is selectable, the order shown before the search is looked up
        // again.
        if (station_.cmbPrioridadeOP->isEnabled()) {
            int linhaAnterior = 0;
            for (Q_OrdemProducao_.first(); !Q_OrdemProducao_.eof(); Q_OrdemProducao_.next()) {
                if (currentOrder() == ordemAnterior) {
                    linhaAnterior = Q_OrdemProducao_.recNo();
                    break;
                }
            }
            // A loop without a match leaves the cursor past the last row, so the seek is needed to
            // bring it back to row 0. With a match on row 2 it stays on row 2.
            Q_OrdemProducao_.seek(linhaAnterior);
            Q_OrdemProducaoAfterScroll();
        }
    }

    // the chosen order's state and the reprocessing slaughter date
    v_imprime_data_abate_reprocesso = false;
    // Read after the list has settled, so it may differ from the order at the start of the search.
    // With 0 there is no order whose status could be asked, and the status step is skipped.
    const qlonglong ordem = currentOrder();
    if (ordem != 0) {
        if (const auto situacao = queries::orderProductStatus(ordem, codigoProduto)) {
            if (situacao->situacao == QLatin1String("I")) {
                showStationLongNotice(&station_,
                                      QStringLiteral("A Ordem de Produção escolhida como padrão (") +
                                          station_.cmbPrioridadeOP->currentText() +
                                          QStringLiteral(") está Inativa! "),
                                      13, true);
                // An inactive order blocks the buttons but does not end the search: the summary,
                // the combo and the slaughter lots below are still brought up to date for it.
                station_.Habilita_Desabilita_Botoes(0);
                station_.B_SegundaVia->setEnabled(false);
                station_.B_Estorno->setEnabled(false);
                station_.b_EstornaUltimaEtiqueta->setEnabled(false);
                station_.pnlDataAbate->hide();
            } else if (situacao->imprimirDataAbateReprocesso == 1 &&
                       station_.v_permite_data_abate_impres_etq) {
                // The product as it was before this search: the operator's date stays while the product
                // stays and the date is shown; a date appearing takes the item's.
                if (codigoProduto != produtoAnterior || station_.pnlDataAbate->isHidden()) {
                    // a date the program sets is no edit of the operator's: the weighing stays armed
                    const QSignalBlocker quiet(station_.cxDataAbateRep);
                    station_.cxDataAbateRep->setDate(situacao->dataAbate.date());
                }
                // Set only when the item asks for the date and the station permits it. If the item
                // asks but the station does not permit it, neither branch applies and the panel
                // keeps its visibility.
                v_imprime_data_abate_reprocesso = true;
                station_.pnlDataAbate->show();
            } else if (situacao->imprimirDataAbateReprocesso == 0) {
                station_.pnlDataAbate->hide();
            }
        }
    }
    // Called even when the order is 0, so the grid of last boxes is reloaded for the present state
    // and does not keep showing the order before.
    BuscaResumoProducao(ordem);

    // the combo on the current order, selectable when the line allows it
    if (hasRow(Q_OrdemProducao_) && !Q_OrdemProducao_.eof())
        station_.cmbPrioridadeOP->setCurrentIndex(Q_OrdemProducao_.recNo());
    station_.cmbPrioridadeOP->setEnabled(
        station_.lineValue(QStringLiteral("PERMITE_SELECIONAR_OP")).toInt() == 1);

    // the slaughter-lot panel and the order's slaughter lots
    station_.AjustaPainelLoteAbate();
    CarregaLotesAbateOP(ordem);

    // no order at all for the product, or the combo still without a choice
    if (!hasRow(Q_OrdemProducaoDefault) && !hasRow(Q_OrdemProducao_) && !hasRow(Q_Prioridade_OP)) {
        showStationLongNotice(&station_,
                              QStringLiteral("Não existe Ordem de Produção ativa para o Produto ") +
                                  codigoProduto + QStringLiteral("!"),
                              13, true);
        station_.Habilita_Desabilita_Botoes(0);
        // Emitted after the notice and the disabling of the buttons, so the station is already
        // blocked if the receiver fails and handOver throws.
        handOver([this] { emit noOrderForProduct(); });
    } else if (hasRow(Q_OrdemProducao_) && station_.cmbPrioridadeOP->currentIndex() < 0) {
        // The list has rows but the combo shows none, so both are put on row 0 together; otherwise
        // the box would be recorded on an order the operator cannot see.
        Q_OrdemProducao_.first();
        station_.cmbPrioridadeOP->setCurrentIndex(0);
        Q_OrdemProducaoAfterScroll();
    }
}

// Reads the product field as a barcode first and, if no product has it, as a product code. Then it
// searches the line's orders by priority. LocalizaOrdemProducao uses it when its own searches gave
// no order and afterwards continues with the rows left in Q_Prioridade_OP.
void OrderSelection::LocalizaProximaOrdem() {
    const QString digitado = station_.Edit2->text().trimmed();
    const std::optional<QString> produtoEan = queries::productOfBarcode(digitado);
    const QString produto = produtoEan.value_or(digitado);
    queries::openPrioridadeOP(Q_Prioridade_OP,
                              station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(), produto,
                              station_.pnlProcesso->isHidden() ? 0 : station_.loginProcess());
    const QString aviso = QStringLiteral("Produto encerrado e não existente em outra Ordem de Produção!");
    if (hasRow(Q_Prioridade_OP)) {
        station_.generica = int(Q_Prioridade_OP.valueOrNull(QStringLiteral("GENERICA")).toLongLong());
        vIdTabelaPcP_ = idOrdem(Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
        data_etiqueta_informada_op = !Q_Prioridade_OP.valueOrNull(QStringLiteral("DATA_ETIQUETA")).isNull();
        if (station_.replicar) {
            // While replicating, the product details are opened right here and the description is
            // written to the label. Outside replication that work belongs to the product entry,
            // which is reached through productFound.
            product_queries::openDetalhesProduto(
                product_.Q_DetalhesProduto, currentOrder(),
                Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")), produto, station_.Origem);
            if (hasRow(product_.Q_DetalhesProduto)) {
                const QString descricao =
                    product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("DESCRICAO")).toString();
                station_.Label5->setText(descricao);
                // A description of up to 30 characters gets the 24-point font. A longer one keeps
                // the font the label has at that moment.
                if (descricao.size() <= 30) {
                    QFont font = station_.Label5->font();
                    font.setPointSize(24);
                    station_.Label5->setFont(font);
                }
            } else {
                station_.LedConfirma->setOn(false);
                showStationLongNotice(&station_, aviso, 11, true);
            }
        } else {
            // The signal carries the product found for the barcode, or an empty text when the
            // field held no known barcode. The receiver may start a new search before this line
            // returns.
            handOver([&] { emit productFound(produtoEan.value_or(QString())); });
        }
    } else if (station_.replicar == 1) {
        // Without an order, a replication goes back to an empty entry: product, quantity and
        // weights are cleared and the focus returns to the product field. Outside replication
        // nothing is reported here; LocalizaOrdemProducao gives its own notice.
        station_.LedConfirma->setOn(false);
        station_.Edit2->clear();
        station_.Label5->clear();
        station_.AdrockSpinEdit1->setValue(0);
        for (QLabel* peso : {station_.lblPesoBruto, station_.lblTara, station_.lblPesoLiq})
            peso->setText(QStringLiteral("0.000"));
        station_.Edit2->setFocus();
        showStationLongNotice(&station_, aviso, 11, true);
    }
}

// -- the order item's progress ---------------------------------------------------------------------

void OrderSelection::VerificaQuantidadeProduzida() {
    if (station_.Edit2->text().trimmed().isEmpty() || !hasRow(product_.Q_DetalhesProduto))
        return;
    const qlonglong item =
        product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")).toLongLong();
    const auto quantidade = queries::itemQuantity(
        item, product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("CODIGO_PRODUTO")).toString());
    // Reaching the planned quantity exactly is enough: 100 planned and 100 produced finishes the
    // item, 100 planned and 99.5 produced does not. An item with no quantity found is left alone.
    if (quantidade && !(quantidade->produzir > quantidade->produzida))
        queries::concluiItem(
            item, product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("SEQUENCIAL_PRODUTO")).toLongLong());
    // Comes after the item step, so an item finished just now is already marked when its order is
    // examined. It runs for the current order even if the item is still open.
    if (const qlonglong ordem = currentOrder(); ordem != 0)
        queries::closeProductionOrder(ordem);
}

// -- the production date ---------------------------------------------------------------------------

void OrderSelection::CalculaDataProducao() {
    const bool tendal = station_.processType() == QLatin1String("T");
    // the print-date controls
    if (!tendal && station_.lineValue(QStringLiteral("PERMITE_ALT_DT_IMPRES_SD_PRD")).toInt() == 0) {
        // Unchecking the fixed-date box matters beyond its look: the print date below is
        // recalculated only while that box is unchecked, so an earlier fixed date cannot survive
        // once the line forbids changing it.
        for (QCheckBox* box : {station_.Checkbox_Data, station_.cbDataFixa}) {
            box->setChecked(false);
            box->setEnabled(false);
            box->hide();
        }
        station_.AdrockDateTimeEdit1->setEnabled(false);
        station_.lblFixar->hide();
    } else {
        if (station_.Checkbox_Data->isEnabled())
            station_.cbDataFixa->setEnabled(true);
        station_.Checkbox_Data->show();
        station_.cbDataFixa->show();
        station_.lblFixar->show();
    }

    // the day production is filed under
    const qlonglong empresa =
        station_.lineCompany() != 0 ? station_.lineCompany() : qlonglong(core::EmpresaAtual());
    // A line without a company (0) uses the parameters of the current company instead.
    queries::openParametros(station_.Q_Parametros, empresa);
    data_producao_ = queries::productionDateBase(
        station_.Q_Parametros.valueOrNull(QStringLiteral("HORA_INICIO_DIA")).toString(),
        station_.Q_Parametros.valueOrNull(QStringLiteral("HORA_TRANSACAO")).toString(),
        core::DataHoraServidor().date());

    // the order item's production date wins
    const auto detalhe = [this](const char* coluna) {
        // The time of day is dropped, and a missing value stays null so that the choices below can
        // pass over it.
        const QVariant valor = product_.Q_DetalhesProduto.valueOrNull(QLatin1String(coluna));
        return valor.isNull() ? QVariant() : QVariant(valor.toDateTime().date());
    };
    // Process type "T" skips the product details here and for the print date, so both of its dates
    // come from the server's day.
    if (!tendal && !detalhe("DATA_PRODUCAO").isNull())
        data_producao_ = detalhe("DATA_PRODUCAO");

    // the print date, unless the operator fixed it
    if (!station_.cbDataFixa->isChecked()) {
        QVariant data = data_producao_;
        if (!tendal) {
            // The first date present wins: label, then production, then slaughter if the product
            // allows it, else the filing day. With no label date, production on the 10th and
            // slaughter on the 8th, the 10th is printed; the 8th is used only when the other two
            // are missing.
            QList<QVariant> candidatas{detalhe("DATA_ETIQUETA"), detalhe("DATA_PRODUCAO")};
            if (product_.DataProducaoDataAbate)
                candidatas.append(detalhe("DATA_ABATE"));
            for (const QVariant& candidata : std::as_const(candidatas)) {
                if (!candidata.isNull()) {
                    data = candidata;
                    break;
                }
            }
        }
        // a date the program sets is no edit of the operator's: the weighing stays armed
        const QSignalBlocker quiet(station_.AdrockDateTimeEdit1);
        station_.AdrockDateTimeEdit1->setDate(data.toDate());
    }

    // the print date taken
    p_data_ = station_.AdrockDateTimeEdit1->date();
}

// -- the order combo -------------------------------------------------------------------------------

void OrderSelection::connectHandlers() {
    // Records the order in force when the operator enters the combo, before a pick can change it.
    new FocusInWatcher(station_.cmbPrioridadeOP, [this] { cmbPrioridadeOPEnter(); });
    // activated comes from the operator's choice, not from setCurrentIndex, so the searches can
    // move the combo without starting this chain. The query is moved first because the click and
    // close-up handlers read the picked order from its current row.
    core::guardedConnect(station_.cmbPrioridadeOP, &QComboBox::activated, this, [this](int index) {
        if (Q_OrdemProducao_.isOpen() && Q_OrdemProducao_.seek(index))
            Q_OrdemProducaoAfterScroll();
        cmbPrioridadeOPClick();
        cmbPrioridadeOPCloseUp();
    });
    core::guardedConnect(station_.ctrlProdutos, &ProductProgressGrid::productClicked, this,
                         &OrderSelection::ctrlProdutosClick);
    // Hooking into the opening itself keeps the grids in step with every reopening of these
    // queries, including those made elsewhere through the accessors.
    Q_Resumo_.afterOpen = [this] { Q_ResumoAfterOpen(); };
    Q_SaldoProducao_.afterOpen = [this] { Q_SaldoProducaoAfterOpen(); };
    core::guardedConnect(station_.DBCtrlGrid1, &QTableWidget::currentCellChanged, this,
                         [this](int linha) { DBCtrlGrid1CurrentRowChanged(linha); });
}

void OrderSelection::cmbPrioridadeOPEnter() {
    id_tabela_pcp_old = QString::number(currentOrder());
}

void OrderSelection::cmbPrioridadeOPClick() {
    // The product entry is reset first and the details are reopened after it. If the receiver
    // fails, handOver throws and the details, lots and dates are left as they were.
    handOver([this] { emit orderPicked(); });
    product_queries::openDetalhesProduto(product_.Q_DetalhesProduto, currentOrder(),
                                         Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")),
                                         product_.codigo_produto_new, station_.Origem);
    CarregaLotesAbateOP(currentOrder());
    // Last on purpose, since the dates are taken from the product details reopened above.
    CalculaDataProducao();
}

void OrderSelection::cmbPrioridadeOPCloseUp() {
    if (!station_.pnlProcesso->isHidden())
        atualizarGridProdutosProcessos();
    if (TF_ImpressaoEtiquetas::hooks().habilitarPallet)
        TF_ImpressaoEtiquetas::hooks().habilitarPallet(
            station_, Q_OrdemProducao_.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() == 1);
}

// Decides whether pallet labels can be used with the current order row. An order that asks for
// them needs its own layout or, failing that, an active homogeneous layout of the company; without
// either the operation stops. An empty list reads as not asking for them.
void OrderSelection::Q_OrdemProducaoAfterOpen() {
    const auto habilitaPallet = [this](bool habilita) {
        if (TF_ImpressaoEtiquetas::hooks().habilitarPallet)
            TF_ImpressaoEtiquetas::hooks().habilitarPallet(station_, habilita);
    };
    if (Q_OrdemProducao_.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() == 1) {
        if (!Q_OrdemProducao_.valueOrNull(QStringLiteral("ID_LAYOUT_ETIQUETA_PALLET")).isNull()) {
            habilitaPallet(true);
            return;
        }
        queries::openLayoutPallet(Q_LayoutPallet_, station_.lineCompany());
        if (!Q_LayoutPallet_.valueOrNull(QStringLiteral("LAYOUT_PALLET_HOMOGENEO")).isNull() &&
            Q_LayoutPallet_.valueOrNull(QStringLiteral("ATIVO_HOMOGENEO")).toInt() != 0) {
            habilitaPallet(true);
            return;
        }
        frame::MostraMensagem(
            QStringLiteral("Não existe Layout Pallet Homogêneo configurado nos parametros de "
                           "produção ou o mesmo encontra-se Inativo!"),
            15, false);
        // The buttons are disabled before the abort, because nothing after the abort is carried
        // out.
        station_.Habilita_Desabilita_Botoes(0);
        core::abortSilently();
    }
    habilitaPallet(false);
    // The pallet is forgotten only when the order prints no pallet labels; the paths that enable
    // them keep the current one.
    EnteredProduct::of(station_).nId_Pallet = 0;
}

void OrderSelection::Q_OrdemProducaoAfterScroll() {
    station_.btnEtqPallet->setVisible(
        Q_OrdemProducao_.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() == 1);
}

void OrderSelection::CarregaLotesAbateOP(qlonglong idTabelaPcp) {
    if (station_.pnlLoteAbate->isHidden())
        return;
    station_.dbeNumeroLote->setReadOnly(false);
    station_.dbeQuantidadePecas->setReadOnly(false);
    if (TF_ImpressaoEtiquetas::hooks().loadOrderSlaughterLots)
        TF_ImpressaoEtiquetas::hooks().loadOrderSlaughterLots(station_, idTabelaPcp);
}

// -- summary and progress ----------------------------------------------------------------------

void OrderSelection::BuscaResumoProducao(qlonglong idTabelaPcp) {
    // With the process panel hidden the summary is opened with process 0 and its flag off. Opening
    // the query also refills the grid through Q_ResumoAfterOpen.
    const bool porProcesso = !station_.pnlProcesso->isHidden();
    queries::openResumo(Q_Resumo_, idTabelaPcp, station_.nomeTerminal, porProcesso ? 1 : 0,
                        porProcesso ? station_.loginProcess() : 0);
}

// Whoever reopened the summary (this screen or the label job after each label), the grid follows it.
void OrderSelection::Q_ResumoAfterOpen() {
    // Inserting rows and setting the current cell would emit currentCellChanged, whose handler
    // seeks in this same query and would move the cursor in the middle of the loop.
    const QSignalBlocker blocker(station_.DBCtrlGrid1);
    station_.DBCtrlGrid1->setRowCount(0);
    for (Q_Resumo_.first(); !Q_Resumo_.eof(); Q_Resumo_.next()) {
        const int row = station_.DBCtrlGrid1->rowCount();
        station_.DBCtrlGrid1->insertRow(row);
        const QStringList cells = {
            Q_Resumo_.field(QStringLiteral("NUMERO_CAIXA")).asString(),
            // "###,###,###,##0.000"
            frame::NumEditRules::DisplayText(Q_Resumo_.field(QStringLiteral("PESO")).asFloat(), 3, true,
                                             frame::NumberFormatInForce()),
            Q_Resumo_.field(QStringLiteral("HORA")).asString(),
            Q_Resumo_.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
        };
        for (int column = 0; column < cells.size(); ++column)
            station_.DBCtrlGrid1->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    Q_Resumo_.first();
    if (station_.DBCtrlGrid1->rowCount() > 0)
        station_.DBCtrlGrid1->setCurrentCell(0, 0);
    // The grid's signals are blocked, so selecting the first row does not refresh the lot summary
    // by itself. The call is made for an empty grid too, so that the lot shown before does not
    // remain.
    Q_ResumoAfterScroll();
}

void OrderSelection::Q_ResumoAfterScroll() {
    if (station_.pnlResumoLote->isHidden() || !TF_ImpressaoEtiquetas::hooks().showLotSummary)
        return;
    // Without a current box a null lot is passed on, which is how the hook learns that there is
    // nothing selected.
    const bool caixa = Q_Resumo_.isOpen() && !Q_Resumo_.eof();
    TF_ImpressaoEtiquetas::hooks().showLotSummary(
        station_, caixa ? Q_Resumo_.field(QStringLiteral("ID_LOTE_ENTRADA")).value() : QVariant());
}

// A box chosen in the grid of the last boxes.
void OrderSelection::DBCtrlGrid1CurrentRowChanged(int linha) {
    // Grid rows follow the query's rows one to one, so the row number can be used for the seek.
    // The lot summary changes only if the seek succeeds.
    if (Q_Resumo_.isOpen() && Q_Resumo_.seek(linha))
        Q_ResumoAfterScroll();
}

void OrderSelection::atualizarGridProdutosProcessos() {
    if (station_.pnlProcesso->isHidden())
        return;
    // A combo without a choice has index -1, which qMax turns into 0, the first entry. The sort
    // index is cast straight to the enum, so the entries of cmbClassificar must stay in the enum's
    // order.
    queries::openSaldoProducao(
        Q_SaldoProducao_, station_.nomeTerminal,
        static_cast<queries::TOrdemProdutosProcesso>(qMax(0, station_.cmbClassificar->currentIndex())),
        qMax(0, station_.cmbItens->currentIndex()), station_.loginProcess(), currentOrder());
}

// Whoever reopened the products of the process (this screen, or the label job after each label), the
// grid follows it and keeps the product it had selected.
void OrderSelection::Q_SaldoProducaoAfterOpen() {
    // The selection is remembered by product code, because rows can change places when the query
    // is reopened. It must be read before setProducts replaces the list.
    const QString atual = station_.ctrlProdutos->currentCode();
    QList<ProductProgress> produtos;
    int selecionado = -1;
    for (Q_SaldoProducao_.first(); !Q_SaldoProducao_.eof(); Q_SaldoProducao_.next()) {
        ProductProgress produto;
        produto.codigo = Q_SaldoProducao_.field(QStringLiteral("CODIGO_PRODUTO")).asString();
        produto.descricao = Q_SaldoProducao_.field(QStringLiteral("DESCRICAO")).asString();
        produto.caixas = int(Q_SaldoProducao_.field(QStringLiteral("CAIXAS")).asInteger());
        produto.percentual = Q_SaldoProducao_.field(QStringLiteral("PERCENTUAL_PRODUZIDO")).asFloat();
        produto.descricaoPercentual =
            Q_SaldoProducao_.field(QStringLiteral("DESCRICAO_PERCENTUAL")).asString();
        if (produto.codigo == atual)
            selecionado = int(produtos.size());
        produtos.append(produto);
    }
    Q_SaldoProducao_.first();
    station_.ctrlProdutos->setProducts(produtos);
    // If the remembered product was on row 4 and is now on row 1, row 1 is selected. If it has
    // left the list the first row is taken, and an empty list gets -1.
    station_.ctrlProdutos->setCurrentIndex(selecionado >= 0 ? selecionado : (produtos.isEmpty() ? -1 : 0));
}

// A disabled product field means no product can be entered now, so the click is dropped just as
// typing would be.
void OrderSelection::ctrlProdutosClick(const QString& codigoProduto) {
    if (!station_.Edit2->isEnabled())
        return;
    handOver([&] { emit productChosen(codigoProduto); });
}

// -- the balance window ------------------------------------------------------------------------------

void OrderSelection::B_SaldoProducaoClick() {
    if (station_.Edit2->text().isEmpty() || !hasRow(product_.Q_DetalhesProduto))
        return;
    // The window is created once and used again. It is held in a QPointer, so if it has been
    // destroyed meanwhile the pointer is null and a new one is made.
    if (!F_ImpressaoEtiquetaSaldoProducao_) {
        F_ImpressaoEtiquetaSaldoProducao_ = new TF_ImpressaoEtiquetaSaldoProducao(
            [this]() -> std::optional<BalanceSubject> {
                // The window asks for its subject through this function instead of getting fixed
                // ids, so a window left open can follow a later product. It receives nothing while
                // no product details are loaded.
                if (!hasRow(product_.Q_DetalhesProduto))
                    return std::nullopt;
                return BalanceSubject{
                    product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_TABELA_PCP")).toLongLong(),
                    product_.Q_DetalhesProduto.valueOrNull(QStringLiteral("SEQUENCIAL_PRODUTO"))
                        .toLongLong()};
            },
            &station_);
    }
    if (!F_ImpressaoEtiquetaSaldoProducao_->isVisible())
        F_ImpressaoEtiquetaSaldoProducao_->show();
}

} // namespace station
