// The station's production orders and their progress: which order of the line receives the product,
// the production date, the last boxes of this workstation and the products of the process.

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "frame/station_prompt.h"
#include "production_balance_dialog.h"
#include "station_form.h"
#include "station_order_queries.h"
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

namespace station {

namespace {

// A combo box has no signal for gaining the focus.
class FocusInWatcher : public QObject {
public:
    // The watched widget is also the parent, so it deletes the watcher with itself; callers create
    // one with new and keep no pointer. What the callback captures must live as long as the
    // widget.
    FocusInWatcher(QObject* watched, std::function<void()> onFocusIn)
        : QObject(watched)
        , onFocusIn_(std::move(onFocusIn)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            core::guarded(this, onFocusIn_);
        // False lets the event go on to the widget; true would swallow it and the combo would
        // never handle its own focus.
        return false;
    }

private:
    std::function<void()> onFocusIn_;
};

// Tells that the query has rows, not that its cursor stands on one: after a loop to the end it is
// still true, so callers that read the current row also test eof().
bool temLinha(const platform::db::Query& q) {
    return q.isOpen() && !q.isEmpty();
}

// The order searches give ids as zero-padded texts.
qlonglong idOrdem(const QVariant& texto) {
    // to_char with '000000000' keeps a place for the sign, so order 42 arrives as a blank followed
    // by 000000042; trimming and converting gives 42. A null or empty text gives 0.
    return texto.toString().trimmed().toLongLong();
}

// toLongLong turns null into 0, so comparing the numbers alone would make a missing id equal to an
// id of 0. Two nulls do count as the same, which happens with orders listed without an item.
bool mesmoId(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && a.toLongLong() == b.toLongLong();
}

} // namespace

// -- the order search ----------------------------------------------------------------------------

qlonglong TF_ImpressaoEtiquetas::ordemAtual() const {
    // Reads the row the cursor stands on, so each seek changes the answer. A null id becomes 0,
    // which callers treat as no order.
    return Q_OrdemProducao.valueOrNull(QStringLiteral("ID_TABELA_PCP")).toLongLong();
}

// Every reopening stays on the order the operator chose (its item first, else the order), so that the
// box is recorded where the combo shows; a choice no longer listed falls back to the first row.
void TF_ImpressaoEtiquetas::abreOrdemProducao(const QString& codigoProduto) {
    // The choice has to be copied before the query is reopened, because reopening replaces the
    // rows it is read from.
    const bool escolhida = temLinha(Q_OrdemProducao) && !Q_OrdemProducao.eof();
    const QVariant ordemEscolhida =
        escolhida ? Q_OrdemProducao.valueOrNull(QStringLiteral("ID_TABELA_PCP")) : QVariant();
    const QVariant itemEscolhido =
        escolhida ? Q_OrdemProducao.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")) : QVariant();
    queries::openOrdemProducao(Q_OrdemProducao, codigoProduto);
    {
        // Clearing and refilling moves the combo's current index. Its signals are held back until
        // the combo and the query stand on the same row again.
        const QSignalBlocker quiet(cmbPrioridadeOP);
        cmbPrioridadeOP->clear();
        int linhaItem = -1;
        int linhaOrdem = -1;
        for (Q_OrdemProducao.first(); !Q_OrdemProducao.eof(); Q_OrdemProducao.next()) {
            cmbPrioridadeOP->addItem(Q_OrdemProducao.field(QStringLiteral("DESCRICAO")).asString(),
                                     Q_OrdemProducao.field(QStringLiteral("ID_TABELA_PCP")).value());
            if (!escolhida)
                continue;
            // The order is compared along with the item because orders without an item all have a
            // null item id, and the item alone would match the first of them. Testing for a
            // negative value keeps the first matching row.
            if (linhaItem < 0 &&
                mesmoId(Q_OrdemProducao.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")), itemEscolhido) &&
                mesmoId(Q_OrdemProducao.valueOrNull(QStringLiteral("ID_TABELA_PCP")), ordemEscolhida))
                linhaItem = Q_OrdemProducao.recNo();
            if (linhaOrdem < 0 &&
                mesmoId(Q_OrdemProducao.valueOrNull(QStringLiteral("ID_TABELA_PCP")), ordemEscolhida))
                linhaOrdem = Q_OrdemProducao.recNo();
        }
        // If the item is gone but its order is on row 2, row 2 is taken; if both are gone, the two
        // values are -1 and qMax gives row 0. The row number doubles as the combo index, so
        // entries must be added one per row in query order.
        const int linha = linhaItem >= 0 ? linhaItem : qMax(linhaOrdem, 0);
        Q_OrdemProducao.first();
        if (!Q_OrdemProducao.isEmpty())
            Q_OrdemProducao.seek(linha);
        cmbPrioridadeOP->setCurrentIndex(Q_OrdemProducao.isEmpty() ? -1 : linha);
    }
    // Both handlers read the current row, so they run after the cursor has been placed, not
    // straight after opening.
    Q_OrdemProducaoAfterOpen();
    Q_OrdemProducaoAfterScroll();
}

void TF_ImpressaoEtiquetas::LocalizaOrdemProducao(const QString& codigoProduto) {
    // 1.
    const qlonglong ordemAnterior = ordemAtual();
    const QString produtoAnterior = codigo_produto_old;
    vIdTabelaPcP = -1;
    const qlonglong idLinha = linha(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong();
    // Without the process panel the searches get 0, which takes every process.
    const qlonglong processo = pnlProcesso->isHidden() ? 0 : processoLogin();

    // 2. scheduled and default orders, else the line's orders by priority
    Q_Prioridade_OP.close();
    // Closing both first keeps rows of an earlier search from being taken for an answer:
    // Q_Prioridade_OP is not opened when a default order is found, yet the last step asks all the
    // queries whether they have rows.
    Q_OrdemProducaoDefault.close();
    queries::openParametros(Q_Parametros, empresaLinha());
    const QDate dataBase =
        queries::productionDateBase(Q_Parametros.valueOrNull(QStringLiteral("HORA_INICIO_DIA")).toString(),
                                    Q_Parametros.valueOrNull(QStringLiteral("HORA_TRANSACAO")).toString(),
                                    core::DataHoraServidor().date());
    // Without a text in the field or without a product code, "0" asks for the open items of any
    // product on the line.
    const QString produtoPadrao =
        !Edit2->text().isEmpty() && !codigoProduto.isEmpty() ? codigoProduto : QStringLiteral("0");
    queries::openOrdemProducaoDefault(Q_OrdemProducaoDefault, empresaLinha(), produtoPadrao, dataBase,
                                      idLinha, processo);
    // Takes the order from the query's current row, which is the best one because the searches
    // sort by priority. A null GENERICA becomes 0.
    const auto tomaOrdem = [this](const platform::db::Query& q) {
        generica = int(q.valueOrNull(QStringLiteral("GENERICA")).toLongLong());
        vIdTabelaPcP = idOrdem(q.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
        data_etiqueta_informada_op = !q.valueOrNull(QStringLiteral("DATA_ETIQUETA")).isNull();
    };
    platform::db::Query* origem = &Q_Prioridade_OP;
    // A process of type "I" skips the default and scheduled orders even when there are some, and
    // goes by the line's priorities.
    if (!Q_OrdemProducaoDefault.valueOrNull(QStringLiteral("ID_TABELA_PCP")).isNull() &&
        tipoProcesso() != QLatin1String("I")) {
        tomaOrdem(Q_OrdemProducaoDefault);
        origem = &Q_OrdemProducaoDefault;
    } else {
        queries::openPrioridadeOP(Q_Prioridade_OP, idLinha, codigoProduto, processo);
        if (!Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_TABELA_PCP")).isNull()) {
            tomaOrdem(Q_Prioridade_OP);
        } else {
            const int confirmacoesAntes = confirmacoesDoProduto;
            LocalizaProximaOrdem();
            // The product found was confirmed in the field, with its own order search: nothing is left
            // to do for the code this search started with.
            if (confirmacoesDoProduto != confirmacoesAntes)
                return;
        }
    }

    // 2.4 the order list, only when the product or the item changed
    origem->first();
    const QVariant itemOrigem = origem->valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
    // With the same product and the same item the list is left alone, and with it the order the
    // operator chose. An empty codigo_produto_new leaves it alone too.
    if (!codigo_produto_new.isEmpty() &&
        (codigo_produto_new != codigo_produto_old || !mesmoId(itemOrigem, id_item_tabela_pcp_old))) {
        codigo_produto_old = codigo_produto_new;
        id_item_tabela_pcp_old = itemOrigem;
        // The order matters: the list is emptied, filled with the orders just found, and only then
        // read by the statement abreOrdemProducao opens. Without the emptying, orders of the
        // previous product would still be offered. An order found through two items is sent twice,
        // which does not change an IN test.
        core::LimpaClausulaIn(queries::kListaOrdens);
        if (origem->isOpen())
            for (origem->first(); !origem->eof(); origem->next())
                core::InsereClausulaIn(queries::kListaOrdens,
                                       idOrdem(origem->valueOrNull(QStringLiteral("ID_TABELA_PCP"))));
        origem->first();
        abreOrdemProducao(codigo_produto_new);
        // the product or its item changed: the list starts on its first row
        Q_OrdemProducao.first();
        // Taken from the first row, before the operator's earlier order is looked up below, so it
        // can differ from the item the combo ends up showing.
        if (temLinha(Q_OrdemProducao))
            id_item_tabela_pcp_new = Q_OrdemProducao.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
        // The combo's state here is the one left from before; the line's permission is applied
        // further down. If the earlier order is also in the new list the cursor returns to it,
        // otherwise linhaAnterior stays 0 and the first row is used.
        if (cmbPrioridadeOP->isEnabled()) {
            int linhaAnterior = 0;
            for (Q_OrdemProducao.first(); !Q_OrdemProducao.eof(); Q_OrdemProducao.next()) {
                if (ordemAtual() == ordemAnterior) {
                    linhaAnterior = Q_OrdemProducao.recNo();
                    break;
                }
            }
            Q_OrdemProducao.seek(linhaAnterior);
            // The seek does not refresh the pallet button by itself, so the handler is called by
            // hand.
            Q_OrdemProducaoAfterScroll();
        }
    }

    // 3. the chosen order's state and the reprocessing slaughter date
    v_imprime_data_abate_reprocesso = false;
    const qlonglong ordem = ordemAtual();
    // 0 means that no order is current. There is no state to ask for then, but the summary and the
    // slaughter lots below are still refreshed with 0.
    if (ordem != 0) {
        if (const auto situacao = queries::situacaoOrdemProduto(ordem, codigoProduto)) {
            if (situacao->situacao == QLatin1String("I")) {
                showStationLongNotice(this,
                                      QStringLiteral("A Ordem de Produção escolhida como padrão (") +
                                          cmbPrioridadeOP->currentText() + QStringLiteral(") está Inativa! "),
                                      13, true);
                Habilita_Desabilita_Botoes(0);
                B_SegundaVia->setEnabled(false);
                B_Estorno->setEnabled(false);
                b_EstornaUltimaEtiqueta->setEnabled(false);
                pnlDataAbate->hide();
            } else if (situacao->imprimirDataAbateReprocesso == 1 && v_permite_data_abate_impres_etq) {
                // The product as it was before this search: the operator's date stays while the product
                // stays and the date is shown; a date appearing takes the item's.
                if (codigoProduto != produtoAnterior || pnlDataAbate->isHidden()) {
                    // a date the program sets is no edit of the operator's: the weighing stays armed
                    const QSignalBlocker quiet(cxDataAbateRep);
                    cxDataAbateRep->setDate(situacao->dataAbate.date());
                }
                v_imprime_data_abate_reprocesso = true;
                pnlDataAbate->show();
            } else if (situacao->imprimirDataAbateReprocesso == 0) {
                // Only a plain 0 hides the panel. With 1 but without
                // v_permite_data_abate_impres_etq no branch applies: the panel stays as it was and
                // v_imprime_data_abate_reprocesso stays false.
                pnlDataAbate->hide();
            }
        }
    }
    BuscaResumoProducao(ordem);

    // 4.
    if (temLinha(Q_OrdemProducao) && !Q_OrdemProducao.eof())
        cmbPrioridadeOP->setCurrentIndex(Q_OrdemProducao.recNo());
    cmbPrioridadeOP->setEnabled(linha(QStringLiteral("PERMITE_SELECIONAR_OP")).toInt() == 1);

    // 5.
    AjustaPainelLoteAbate();
    // Has to follow the adjustment of the panel, because it returns at once while pnlLoteAbate is
    // hidden.
    CarregaLotesAbateOP(ordem);

    // 6.
    if (!temLinha(Q_OrdemProducaoDefault) && !temLinha(Q_OrdemProducao) && !temLinha(Q_Prioridade_OP)) {
        showStationLongNotice(this,
                              QStringLiteral("Não existe Ordem de Produção ativa para o Produto ") +
                                  codigoProduto + QStringLiteral("!"),
                              13, true);
        Habilita_Desabilita_Botoes(0);
        codigoProtudoEtiquetaInterna.clear();
    } else if (temLinha(Q_OrdemProducao) && cmbPrioridadeOP->currentIndex() < 0) {
        // The list has rows but the combo shows none of them: query and combo are both put on the
        // first row, so that what is shown is also what ordemAtual returns.
        Q_OrdemProducao.first();
        cmbPrioridadeOP->setCurrentIndex(0);
        Q_OrdemProducaoAfterScroll();
    }
}

void TF_ImpressaoEtiquetas::LocalizaProximaOrdem() {
    // Looks for another order of the line for what stands in the product field. With replicar set
    // it loads the product's details directly; otherwise it puts the product into the field and
    // confirms it, which starts a search of its own. Without an order and with replicar at 0 it
    // does nothing, and LocalizaOrdemProducao goes on to its own checks.
    const QString digitado = Edit2->text().trimmed();
    const std::optional<QString> produtoEan = queries::produtoDoCodigoBarra(digitado);
    // The text may be a GTIN or a product code. A GTIN is exchanged for its product; anything else
    // is searched for as typed.
    const QString produto = produtoEan.value_or(digitado);
    queries::openPrioridadeOP(Q_Prioridade_OP, linha(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(),
                              produto, pnlProcesso->isHidden() ? 0 : processoLogin());
    const QString aviso = QStringLiteral("Produto encerrado e não existente em outra Ordem de Produção!");
    if (temLinha(Q_Prioridade_OP)) {
        generica = int(Q_Prioridade_OP.valueOrNull(QStringLiteral("GENERICA")).toLongLong());
        vIdTabelaPcP = idOrdem(Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_TABELA_PCP")));
        data_etiqueta_informada_op = !Q_Prioridade_OP.valueOrNull(QStringLiteral("DATA_ETIQUETA")).isNull();
        if (replicar) {
            abreDetalhesProduto(ordemAtual(),
                                Q_Prioridade_OP.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")), produto,
                                Origem);
            if (temLinha(Q_DetalhesProduto)) {
                const QString descricao =
                    Q_DetalhesProduto.valueOrNull(QStringLiteral("DESCRICAO")).toString();
                Label5->setText(descricao);
                // The font is only changed for up to 30 characters; a longer description keeps the
                // size the label already had.
                if (descricao.size() <= 30) {
                    QFont font = Label5->font();
                    font.setPointSize(24);
                    Label5->setFont(font);
                }
            } else {
                LedConfirma->setOn(false);
                showStationLongNotice(this, aviso, 11, true);
            }
        } else {
            Edit2->setText(produtoEan.value_or(QString()));
            // LocalizaOrdemProducao compares confirmacoesDoProduto before and after to learn
            // whether a confirmation ran here, and stops if it did.
            confirmaProdutoAninhado();
        }
    } else if (replicar == 1) {
        // No order is left, so the product and the weights on the screen are cleared before the
        // notice; otherwise they would still describe the finished product.
        LedConfirma->setOn(false);
        Edit2->clear();
        Label5->clear();
        AdrockSpinEdit1->setValue(0);
        for (QLabel* peso : {lblPesoBruto, lblTara, lblPesoLiq})
            peso->setText(QStringLiteral("0.000"));
        Edit2->setFocus();
        showStationLongNotice(this, aviso, 11, true);
    }
}

// -- the order item's progress ---------------------------------------------------------------------

void TF_ImpressaoEtiquetas::VerificaQuantidadeProduzida() {
    // Without a product in the field or its details loaded there is no item to check, and the
    // order is not closed either.
    if (Edit2->text().trimmed().isEmpty() || !temLinha(Q_DetalhesProduto))
        return;
    const qlonglong item = Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")).toLongLong();
    const auto quantidade = queries::quantidadeItem(
        item, Q_DetalhesProduto.valueOrNull(QStringLiteral("CODIGO_PRODUTO")).toString());
    // Reaching the quantity is enough: 120 planned and 120 produced concludes the item, 119.5 does
    // not. An item with nothing planned concludes at once, as 0 is not greater than 0. When the
    // quantities are unknown nothing is written.
    if (quantidade && !(quantidade->produzir > quantidade->produzida))
        queries::concluiItem(
            item, Q_DetalhesProduto.valueOrNull(QStringLiteral("SEQUENCIAL_PRODUTO")).toLongLong());
    // Runs even when this call concluded nothing. It comes after concluiItem so that the server
    // sees the item's new state, and its commit also covers that update.
    if (const qlonglong ordem = ordemAtual(); ordem != 0)
        queries::encerraOrdemProducao(ordem);
}

// -- the production date ---------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::CalculaDataProducao() {
    // For type "T" the print-date controls stay available whatever the line allows, and the dates
    // of the order item are ignored in steps 3 and 4.
    const bool tendal = tipoProcesso() == QLatin1String("T");
    // 1. the print-date controls
    if (!tendal && linha(QStringLiteral("PERMITE_ALT_DT_IMPRES_SD_PRD")).toInt() == 0) {
        // Unchecking matters as much as hiding: a cbDataFixa left checked would make step 4 keep
        // the old date, with no control in view to release it.
        for (QCheckBox* box : {Checkbox_Data, cbDataFixa}) {
            box->setChecked(false);
            box->setEnabled(false);
            box->hide();
        }
        AdrockDateTimeEdit1->setEnabled(false);
        lblFixar->hide();
    } else {
        // cbDataFixa is enabled only along with Checkbox_Data; if that one is disabled, it is
        // shown but keeps its own state.
        if (Checkbox_Data->isEnabled())
            cbDataFixa->setEnabled(true);
        Checkbox_Data->show();
        cbDataFixa->show();
        lblFixar->show();
    }

    // 2. the day production is filed under
    const qlonglong empresa = empresaLinha() != 0 ? empresaLinha() : qlonglong(core::EmpresaAtual());
    // Reopened on each calculation, because HORA_TRANSACAO decides on which side of the day's
    // start the production falls and goes stale on a screen left open.
    queries::openParametros(Q_Parametros, empresa);
    data_producao =
        queries::productionDateBase(Q_Parametros.valueOrNull(QStringLiteral("HORA_INICIO_DIA")).toString(),
                                    Q_Parametros.valueOrNull(QStringLiteral("HORA_TRANSACAO")).toString(),
                                    core::DataHoraServidor().date());

    // 3. the order item's production date wins
    const auto detalhe = [this](const char* coluna) {
        // The time of day is dropped, since just the day matters here. A missing value stays a
        // null variant, which the steps below read as not given.
        const QVariant valor = Q_DetalhesProduto.valueOrNull(QLatin1String(coluna));
        return valor.isNull() ? QVariant() : QVariant(valor.toDateTime().date());
    };
    if (!tendal && !detalhe("DATA_PRODUCAO").isNull())
        data_producao = detalhe("DATA_PRODUCAO");

    // 4. the print date, unless the operator fixed it
    if (!cbDataFixa->isChecked()) {
        QVariant data = data_producao;
        if (!tendal) {
            // The first date present wins: label, production, then slaughter if
            // DataProducaoDataAbate allows it. So the slaughter date counts only for an item with
            // neither of the others, and with no date at all data_producao is used.
            QList<QVariant> candidatas{detalhe("DATA_ETIQUETA"), detalhe("DATA_PRODUCAO")};
            if (DataProducaoDataAbate)
                candidatas.append(detalhe("DATA_ABATE"));
            for (const QVariant& candidata : std::as_const(candidatas)) {
                if (!candidata.isNull()) {
                    data = candidata;
                    break;
                }
            }
        }
        // a date the program sets is no edit of the operator's: the weighing stays armed
        const QSignalBlocker quiet(AdrockDateTimeEdit1);
        AdrockDateTimeEdit1->setDate(data.toDate());
    }

    // 5.
    p_data = AdrockDateTimeEdit1->date();
}

// -- the order combo -------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::connectOrderHandlers() {
    // Nothing is leaked here: the combo owns the watcher. It has to run before a choice is made,
    // since it records the order that is about to be left.
    new FocusInWatcher(cmbPrioridadeOP, [this] { cmbPrioridadeOPEnter(); });
    // activated comes from the operator's choice, not from setCurrentIndex, so moving the combo in
    // code does not reload the details. The cursor is moved first because the handlers that follow
    // read the chosen order from the current row.
    core::guardedConnect(cmbPrioridadeOP, &QComboBox::activated, this, [this](int index) {
        if (Q_OrdemProducao.isOpen() && Q_OrdemProducao.seek(index))
            Q_OrdemProducaoAfterScroll();
        cmbPrioridadeOPClick();
        cmbPrioridadeOPCloseUp();
    });
    core::guardedConnect(ctrlProdutos, &ProductProgressGrid::productClicked, this,
                         &TF_ImpressaoEtiquetas::ctrlProdutosClick);
    // Hooked to the query and not to the callers, so that the grid is refilled whoever reopens it.
    Q_Resumo.afterOpen = [this] { Q_ResumoAfterOpen(); };
    // every reopening of the station parameters (start, switch, order search, production date) reads
    // the movement kinds again
    Q_Parametros.afterOpen = [this] { Q_ParametrosAfterOpen(); };
    Q_SaldoProducao.afterOpen = [this] { Q_SaldoProducaoAfterOpen(); };
    // Of the four numbers the signal carries, the lambda takes the first, the new row.
    core::guardedConnect(DBCtrlGrid1, &QTableWidget::currentCellChanged, this,
                         [this](int linha) { DBCtrlGrid1CurrentRowChanged(linha); });
}

void TF_ImpressaoEtiquetas::cmbPrioridadeOPEnter() {
    id_tabela_pcp_old = QString::number(ordemAtual());
}

void TF_ImpressaoEtiquetas::cmbPrioridadeOPClick() {
    Edit2Enter();
    // The details of the chosen order and item must be loaded before CalculaDataProducao, which
    // takes the item's dates from Q_DetalhesProduto.
    abreDetalhesProduto(ordemAtual(), Q_OrdemProducao.valueOrNull(QStringLiteral("ID_ITEM_TABELA_PCP")),
                        codigo_produto_new, Origem);
    CarregaLotesAbateOP(ordemAtual());
    CalculaDataProducao();
}

void TF_ImpressaoEtiquetas::cmbPrioridadeOPCloseUp() {
    if (!pnlProcesso->isHidden())
        atualizarGridProdutosProcessos();
    // The hook is optional, so it is tested before each call.
    if (hooks().habilitarPallet)
        hooks().habilitarPallet(
            *this, Q_OrdemProducao.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() == 1);
}

void TF_ImpressaoEtiquetas::Q_OrdemProducaoAfterOpen() {
    const auto habilitaPallet = [this](bool habilita) {
        if (hooks().habilitarPallet)
            hooks().habilitarPallet(*this, habilita);
    };
    // An item that prints pallet labels needs a layout: its own, or else the company's homogeneous
    // one, which must be active. With neither, the message appears and the buttons are switched
    // off. An empty list reads as null and so as no pallet.
    if (Q_OrdemProducao.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() == 1) {
        if (!Q_OrdemProducao.valueOrNull(QStringLiteral("ID_LAYOUT_ETIQUETA_PALLET")).isNull()) {
            habilitaPallet(true);
            return;
        }
        queries::openLayoutPallet(Q_LayoutPallet, empresaLinha());
        // A missing ATIVO_HOMOGENEO converts to 0 and counts as inactive, which covers a layout id
        // that matches no layout.
        if (!Q_LayoutPallet.valueOrNull(QStringLiteral("LAYOUT_PALLET_HOMOGENEO")).isNull() &&
            Q_LayoutPallet.valueOrNull(QStringLiteral("ATIVO_HOMOGENEO")).toInt() != 0) {
            habilitaPallet(true);
            return;
        }
        frame::MostraMensagem(
            QStringLiteral("Não existe Layout Pallet Homogêneo configurado nos parametros de "
                           "produção ou o mesmo encontra-se Inativo!"),
            15, false);
        Habilita_Desabilita_Botoes(0);
        core::abortSilently();
    }
    habilitaPallet(false);
    nId_Pallet = 0;
}

void TF_ImpressaoEtiquetas::Q_OrdemProducaoAfterScroll() {
    // Follows the current row, so whoever moves the cursor calls it afterwards. An empty query
    // hides the button.
    btnEtqPallet->setVisible(Q_OrdemProducao.valueOrNull(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).toInt() ==
                             1);
}

void TF_ImpressaoEtiquetas::CarregaLotesAbateOP(qlonglong idTabelaPcp) {
    if (pnlLoteAbate->isHidden())
        return;
    // The fields are unlocked first and the hook runs last, so whatever it sets on them stands.
    dbeNumeroLote->setReadOnly(false);
    dbeQuantidadePecas->setReadOnly(false);
    if (hooks().lotesAbateOrdem)
        hooks().lotesAbateOrdem(*this, idTabelaPcp);
}

// -- summary and progress ----------------------------------------------------------------------

void TF_ImpressaoEtiquetas::BuscaResumoProducao(qlonglong idTabelaPcp) {
    // The panel decides both arguments together: hidden, the summary gets 0 for the flag and 0 for
    // the process.
    const bool porProcesso = !pnlProcesso->isHidden();
    queries::openResumo(Q_Resumo, idTabelaPcp, nomeTerminal, porProcesso ? 1 : 0,
                        porProcesso ? processoLogin() : 0);
}

// Whoever reopened the summary (this screen or the label job after each label), the grid follows it.
void TF_ImpressaoEtiquetas::Q_ResumoAfterOpen() {
    // Without the blocker, inserting rows and selecting a cell would call
    // DBCtrlGrid1CurrentRowChanged, which seeks in the very query this loop is reading.
    const QSignalBlocker blocker(DBCtrlGrid1);
    DBCtrlGrid1->setRowCount(0);
    for (Q_Resumo.first(); !Q_Resumo.eof(); Q_Resumo.next()) {
        const int row = DBCtrlGrid1->rowCount();
        DBCtrlGrid1->insertRow(row);
        const QStringList cells = {
            Q_Resumo.field(QStringLiteral("NUMERO_CAIXA")).asString(),
            // "###,###,###,##0.000"
            frame::NumEditRules::DisplayText(Q_Resumo.field(QStringLiteral("PESO")).asFloat(), 3, true,
                                             frame::NumberFormatInForce()),
            Q_Resumo.field(QStringLiteral("HORA")).asString(),
            Q_Resumo.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
        };
        for (int column = 0; column < cells.size(); ++column)
            DBCtrlGrid1->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // The loop leaves the cursor at the end. Query and grid both go back to the first box, and the
    // scroll handler is called by hand because the grid's signals are blocked.
    Q_Resumo.first();
    if (DBCtrlGrid1->rowCount() > 0)
        DBCtrlGrid1->setCurrentCell(0, 0);
    Q_ResumoAfterScroll();
}

void TF_ImpressaoEtiquetas::Q_ResumoAfterScroll() {
    if (pnlResumoLote->isHidden() || !hooks().resumoLote)
        return;
    // With no current box the hook still runs, with a null id, so it can tell that there is
    // nothing to show.
    const bool caixa = Q_Resumo.isOpen() && !Q_Resumo.eof();
    hooks().resumoLote(*this, caixa ? Q_Resumo.field(QStringLiteral("ID_LOTE_ENTRADA")).value() : QVariant());
}

// A box chosen in the grid of the last boxes.
void TF_ImpressaoEtiquetas::DBCtrlGrid1CurrentRowChanged(int linha) {
    // Grid row and query row agree because Q_ResumoAfterOpen adds the rows in query order; sorting
    // the grid would break this. If the seek fails nothing is refreshed.
    if (Q_Resumo.isOpen() && Q_Resumo.seek(linha))
        Q_ResumoAfterScroll();
}

void TF_ImpressaoEtiquetas::atualizarGridProdutosProcessos() {
    if (pnlProcesso->isHidden())
        return;
    // A combo without a selection gives -1, which qMax turns into the first choice. The index is
    // cast straight to TOrdemProdutosProcesso, so the entries of cmbClassificar must stay in the
    // order of that enum.
    queries::openSaldoProducao(
        Q_SaldoProducao, nomeTerminal,
        static_cast<queries::TOrdemProdutosProcesso>(qMax(0, cmbClassificar->currentIndex())),
        qMax(0, cmbItens->currentIndex()), processoLogin(), ordemAtual());
}

// Whoever reopened the products of the process (this screen, or the label job after each label), the
// grid follows it and keeps the product it had selected.
void TF_ImpressaoEtiquetas::Q_SaldoProducaoAfterOpen() {
    // Read before setProducts replaces the contents, since the selection is kept by product code
    // and not by position.
    const QString atual = ctrlProdutos->currentCode();
    QList<ProductProgress> produtos;
    int selecionado = -1;
    for (Q_SaldoProducao.first(); !Q_SaldoProducao.eof(); Q_SaldoProducao.next()) {
        ProductProgress produto;
        produto.codigo = Q_SaldoProducao.field(QStringLiteral("CODIGO_PRODUTO")).asString();
        produto.descricao = Q_SaldoProducao.field(QStringLiteral("DESCRICAO")).asString();
        produto.caixas = int(Q_SaldoProducao.field(QStringLiteral("CAIXAS")).asInteger());
        produto.percentual = Q_SaldoProducao.field(QStringLiteral("PERCENTUAL_PRODUZIDO")).asFloat();
        produto.descricaoPercentual =
            Q_SaldoProducao.field(QStringLiteral("DESCRICAO_PERCENTUAL")).asString();
        // The size before the append is the index this product is about to get.
        if (produto.codigo == atual)
            selecionado = int(produtos.size());
        produtos.append(produto);
    }
    Q_SaldoProducao.first();
    ctrlProdutos->setProducts(produtos);
    // A product no longer listed falls back to the first one, and an empty list has no selection
    // (-1).
    ctrlProdutos->setCurrentIndex(selecionado >= 0 ? selecionado : (produtos.isEmpty() ? -1 : 0));
}

void TF_ImpressaoEtiquetas::ctrlProdutosClick(const QString& codigoProduto) {
    // While the product field is disabled a click in the grid must not change the product.
    // Otherwise the click acts as if the code had been typed and the field left, so Edit2Exit is
    // called directly.
    if (!Edit2->isEnabled())
        return;
    Edit2->setText(codigoProduto);
    Edit2Exit();
}

// -- the balance window ------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::B_SaldoProducaoClick() {
    if (Edit2->text().isEmpty() || !temLinha(Q_DetalhesProduto))
        return;
    // The window is created at the first use and then kept, owned by this form. It gets a function
    // instead of fixed ids, so each time it asks it receives the order and product loaded at that
    // moment.
    if (!F_ImpressaoEtiquetaSaldoProducao) {
        F_ImpressaoEtiquetaSaldoProducao = new TF_ImpressaoEtiquetaSaldoProducao(
            [this]() -> std::optional<BalanceSubject> {
                // The details can be emptied or closed while the window stays open, so the rows
                // are tested again here and nullopt is given when there are none.
                if (!temLinha(Q_DetalhesProduto))
                    return std::nullopt;
                return BalanceSubject{
                    Q_DetalhesProduto.valueOrNull(QStringLiteral("ID_TABELA_PCP")).toLongLong(),
                    Q_DetalhesProduto.valueOrNull(QStringLiteral("SEQUENCIAL_PRODUTO")).toLongLong()};
            },
            this);
    }
    if (!F_ImpressaoEtiquetaSaldoProducao->isVisible())
        F_ImpressaoEtiquetaSaldoProducao->show();
}

} // namespace station
