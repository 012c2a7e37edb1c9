/*
 * Manages the slaughter lots and piece counts entered for a box, and keeps the station's piece
 * count in step with them. lotes_ holds the rows and the edit state, while the table and the two
 * editors are a view that refresh redraws. Entering the panel suggests the lots of the last box
 * and stops the weighing. Keys and clicks then lead through post and postValues, which check a row
 * against the order's raw material before storing it. b_confirmaLoteClick starts the weighing
 * again, and confirmForPrinting removes the rows without pieces.
 */
#include "slaughter_lot_grid.h"

#include "core/guard.h"
#include "frame/controls.h"
#include "frame/message_dialog.h"
#include "station/entered_product.h"
#include "station/order_selection.h"
#include "station/product_entry.h"
#include "station/station_form.h"
#include "station/tares_and_standard_weight.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace lots {

namespace {

using platform::db::Query;

// The slaughter lots of the order's raw material with the sequence (0: any), the highest lot number
// first.
void openLotesAbateOrdem(Query& q, qlonglong idTabelaPcp, int sequencia) {
    // The same Query object is reopened for each lot checked, so the previous text has to go
    // before new lines are added.
    q.close();
    q.clear();
    q.add("SELECT /*PRG# 4902*/ lo.numero_lote, opl.id_lote_abate");
    q.add("  FROM orvex_pcp.ordem_producao op, orvex_pec.lote_abate lo, orvex_pcp.ordem_producao_lote opl");
    q.add(" WHERE opl.id_ordem_producao = op.id_ordem_producao");
    q.add("   AND lo.id_lote_abate = opl.id_lote_abate");
    q.add("   AND op.id_tabela_pcp = :id_tabela_pcp");
    // Sequence 0 compares the column with itself and so lets any sequence through, while 3 keeps
    // only lots of sequence 3.
    q.add("   AND lo.sequencia = CASE WHEN :sequencia = 0 THEN lo.sequencia ELSE :sequencia END");
    q.add(" GROUP BY lo.numero_lote, opl.id_lote_abate");
    q.add(" ORDER BY lo.numero_lote DESC");
    q.setParam("id_tabela_pcp", idTabelaPcp);
    q.setParam("sequencia", sequencia);
    q.open();
}

// The slaughter lots of the newest box of the product on the order.
void openUltimoLoteInformado(Query& q, const QString& codigoProduto, qlonglong idTabelaPcp) {
    q.close();
    q.clear();
    q.add("SELECT /*PRG# 4902*/ l.numero_lote, l.id_lote_abate, l.sequencia, ll.quantidade_peca");
    q.add("  FROM orvex_pcp.lote_entrada_lote_abate ll, orvex_pec.lote_abate l");
    q.add(" WHERE l.id_lote_abate = ll.id_lote_abate");
    // The highest id_lote_entrada is taken as the newest box. If the product has no box on the
    // order, max yields null and the outer query returns no rows.
    q.add("   AND ll.id_lote_entrada = (SELECT max(le.id_lote_entrada)");
    q.add("                               FROM orvex_pcp.lote_entrada le, orvex_ven.produto p");
    q.add("                              WHERE p.sequencial_produto = le.sequencial_produto");
    q.add("                                AND p.codigo_produto = :codigo_produto");
    q.add("                                AND le.id_tabela_pcp = :id_tabela_pcp)");
    q.add(" ORDER BY ll.id_lote_entrada_lote_abate");
    q.setParam("codigo_produto", codigoProduto);
    q.setParam("id_tabela_pcp", idTabelaPcp);
    q.open();
}

// A missing value becomes empty text, so it stays distinct from 0, which is shown as "0".
QString texto(const std::optional<int>& valor) {
    return valor ? QString::number(*valor) : QString();
}

// Qt reports the main Enter key as Key_Return and the numeric pad's as Key_Enter.
bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

SlaughterLotGrid* SlaughterLotGrid::find(const station::TF_ImpressaoEtiquetas& station) {
    return station::findPart<SlaughterLotGrid>(station);
}

SlaughterLotGrid& SlaughterLotGrid::of(station::TF_ImpressaoEtiquetas& station) {
    return station::partOrNew<SlaughterLotGrid>(station);
}

SlaughterLotGrid::SlaughterLotGrid(station::TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    station::namePart(*this);
    // textEdited fires for the operator's typing but not for setText, so values written by refresh
    // do not start an edit.
    for (QLineEdit* editor : {station.dbeNumeroLote, station.dbeQuantidadePecas}) {
        editor->installEventFilter(this);
        core::guardedConnect(editor, &QLineEdit::textEdited, this, &SlaughterLotGrid::comecaEdicao);
    }
    core::guardedConnect(station.DBCtrlGrid3, &QTableWidget::cellClicked, this,
                         [this](int linha) { rowClicked(linha); });
    core::guardedConnect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* antes, QWidget* agora) { onFocusChanged(antes, agora); });
    // Records where the focus is now, so that the first focus change can already be judged as
    // entering the panel or moving within it.
    ultimoFoco_ = station.focusWidget();
}

// -- opening and entering -----------------------------------------------------------------------------

void SlaughterLotGrid::loadOrderSlaughterLots(qlonglong idTabelaPcp) {
    // Without an order the raw-material query is left as it is, but the entered lots are still
    // reset below.
    if (idTabelaPcp != 0)
        openLotesAbateOrdem(Q_LoteAbateOrdemProducao, idTabelaPcp, 0);
    // The piece count goes back to 0 only when there was an open set to close.
    if (lotes_.state() != SlaughterLotSet::State::closed) {
        lotes_.close();
        Q_LoteAbateAfterClose();
    }
    lotes_.open();
    refresh();
}

// Callable at any time: an open set keeps its rows and its edit state.
void SlaughterLotGrid::openIfClosed() {
    if (lotes_.state() == SlaughterLotSet::State::closed)
        lotes_.open();
}

void SlaughterLotGrid::onFocusChanged(QWidget*, QWidget* agora) {
    // Focus lost altogether or gone to another window is ignored and ultimoFoco_ keeps its value.
    // Coming back from a message box to the same panel is therefore not a new entry.
    if (!agora || agora->window() != &station_)
        return;
    const auto inGrid = [this](const QWidget* w) { return w && station_.pnlLoteAbate->isAncestorOf(w); };
    // Only a move from outside the panel to its inside counts; going from the lot field to the
    // pieces field does not. ultimoFoco_ is updated before GroupBox3Enter runs, because a refused
    // row there sets the focus again and would otherwise count as another entry.
    const bool entrou = inGrid(agora) && !inGrid(ultimoFoco_);
    ultimoFoco_ = agora;
    if (entrou)
        GroupBox3Enter();
}

// Opens the lot entry phase: the weight panel and the weighing stay off until b_confirmaLoteClick
// turns them on again.
void SlaughterLotGrid::GroupBox3Enter() {
    PreencheLotesAbate();
    frame::HabilitaControles(station_.PnlPesos, false);
    station_.pesagemAtiva = false;
    station_.b_confirmaLote->setEnabled(true);
    station_.BitBtn3->setEnabled(false);
}

void SlaughterLotGrid::PreencheLotesAbate() {
    try {
        openIfClosed();
        if (lotes_.current() >= 0) {
            // During an edit the typed text is not in the row yet, so the editor is asked;
            // otherwise the stored row is.
            const bool semLote = lotes_.editing() ? station_.dbeNumeroLote->text().trimmed().isEmpty()
                                                  : !lotes_.row(lotes_.current()).sequencia;
            if (semLote)
                apaga();
        }
        // Rows that remain belong to the current entry, and the suggestion from the last box must
        // not be added to them.
        if (!lotes_.isEmpty())
            return;
        const bool detalhes = station::EnteredProduct::of(station_).Q_DetalhesProduto.isOpen() &&
                              !station::EnteredProduct::of(station_).Q_DetalhesProduto.isEmpty();
        const QString produto = detalhes ? station::EnteredProduct::of(station_)
                                               .Q_DetalhesProduto.field(QStringLiteral("CODIGO_PRODUTO"))
                                               .asString()
                                         : station_.Edit2->text().trimmed();
        openUltimoLoteInformado(Q_UltimoLoteInformado, produto,
                                station::OrderSelection::of(station_).currentOrder());
        for (Q_UltimoLoteInformado.first(); !Q_UltimoLoteInformado.eof(); Q_UltimoLoteInformado.next()) {
            // A row has to be open before postValues, which works on the current row. Suggested
            // lots pass the same checks as typed ones, because the order's raw material may not
            // include them.
            lotes_.append();
            if (!postValues(Q_UltimoLoteInformado.field(QStringLiteral("SEQUENCIA")).asString(),
                            Q_UltimoLoteInformado.field(QStringLiteral("QUANTIDADE_PECA")).asString())) {
                // The first refused lot ends the suggestion: its row is cancelled, and the rows
                // posted before it stay.
                cancela();
                break;
            }
        }
    } catch (const std::exception&) {
        // the operator types the lots instead
        if (lotes_.editing())
            cancela();
    }
    refresh();
}

// -- posting ----------------------------------------------------------------------------------------

bool SlaughterLotGrid::post() {
    // Having nothing open counts as success, so callers can simply go on when this returns true.
    if (!lotes_.editing())
        return true;
    return postValues(station_.dbeNumeroLote->text(), station_.dbeQuantidadePecas->text());
}

// Turns the two texts into the current row, or refuses them with a message and the focus on the
// field at fault. Lot 3 with no pieces is refused at the pieces field, and 10 pieces with no lot
// at the lot field. Two empty texts are accepted as an empty row.
bool SlaughterLotGrid::postValues(const QString& sequencia, const QString& pecas) {
    const SlaughterLotInput lido = readSlaughterLotInput(sequencia, pecas);
    if (!lido.error.isEmpty()) {
        refuse(lido.error, lido.campoPecas ? station_.dbeQuantidadePecas : station_.dbeNumeroLote);
        return false;
    }
    // Works on a copy, so a refusal leaves the stored row unchanged and the edit open.
    SlaughterLotRow linha = lotes_.row(lotes_.current());
    linha.sequencia = lido.sequencia;
    linha.quantidadePeca = lido.quantidadePeca;
    if (!linha.sequencia && !linha.quantidadePeca) {
        // The row may have held a lot before; its id and number must not survive in an emptied
        // row.
        linha.idLoteAbate.clear();
        linha.numeroLote.clear();
    } else if (!linha.sequencia) {
        // pieces without a lot could not be recorded with the box
        refuse(QStringLiteral("É necessário Informar Lote Abate e a Quantidade de Peças!"),
               station_.dbeNumeroLote);
        return false;
    } else if (!linha.quantidadePeca) {
        refuse(QStringLiteral("É necessário Informar a Quantidade de Peças!"), station_.dbeQuantidadePecas);
        return false;
    } else if (!ValidaLoteOP(linha, pecas.trimmed())) {
        return false;
    }
    // Runs before the post because it needs the state, edit or insert, that the row still has at
    // this point.
    Q_LoteAbateBeforePost(linha);
    lotes_.post(linha);
    Q_LoteAbateAfterPost();
    return true;
}

// Both optionals are dereferenced, so the row must have a sequence and a quantity; the earlier
// branches of postValues see to that. On success the row also carries the lot's id and number.
bool SlaughterLotGrid::ValidaLoteOP(SlaughterLotRow& linha, const QString& pecas) {
    // Pieces given as "0" skip the database and are refused by the quantity test below.
    if (!pecas.isEmpty() && pecas != QLatin1String("0")) {
        openLotesAbateOrdem(Q_LoteAbateOrdemProducao, station::OrderSelection::of(station_).currentOrder(),
                            *linha.sequencia);
        if (Q_LoteAbateOrdemProducao.isEmpty()) {
            refuse(QStringLiteral("Lote de Abate ") + QString::number(*linha.sequencia) +
                       QStringLiteral(" não informado na Matéria-Prima da OP!"),
                   station_.dbeNumeroLote);
            return false;
        }
        // Several lots of the order can share a sequence; the query sorts the highest lot number
        // first.
        linha.idLoteAbate = Q_LoteAbateOrdemProducao.value(QStringLiteral("ID_LOTE_ABATE"));
        linha.numeroLote = Q_LoteAbateOrdemProducao.value(QStringLiteral("NUMERO_LOTE"));
    }
    if (*linha.quantidadePeca <= 0) {
        refuse(QStringLiteral("É necessário Informar a Quantidade de Peças!"), station_.dbeQuantidadePecas);
        return false;
    }
    return true;
}

// Sets an interim count from the row's old and new pieces, which Q_LoteAbateAfterPost then
// replaces with the exact sum. The old quantity is read before it is overwritten, since it is an
// input of that calculation.
void SlaughterLotGrid::Q_LoteAbateBeforePost(const SlaughterLotRow& linha) {
    const int pecas = linha.quantidadePeca.value_or(0);
    station_.AdrockSpinEdit1->setValue(pieceCountWhilePosting(
        station_.AdrockSpinEdit1->value(), lotes_.state() == SlaughterLotSet::State::edit,
        station::ProductEntry::of(station_).qtdePecaLoteOld(), pecas));
    station::ProductEntry::of(station_).setQtdePecaLoteOld(pecas);
}

void SlaughterLotGrid::Q_LoteAbateAfterPost() {
    station_.AdrockSpinEdit1->setValue(SomaPecasLoteAbate());
    // the tare counts the pieces' packaging: it follows the exact count
    station::TaresAndStandardWeight::of(station_).Atualiza_Tara();
    refresh();
}

// Belongs after a change of the current row: it stores that row's pieces as the old quantity for
// the next Q_LoteAbateBeforePost, or 0 when there is no row.
void SlaughterLotGrid::Q_LoteAbateAfterScroll() {
    const int atual = lotes_.current();
    station::ProductEntry::of(station_).setQtdePecaLoteOld(
        atual >= 0 ? lotes_.row(atual).quantidadePeca.value_or(0) : 0);
    refresh();
}

void SlaughterLotGrid::Q_LoteAbateAfterInsert() {
    refresh();
    {
        // refresh leaves the editors alone during an edit, so the previous row's values have to be
        // cleared here.
        const QSignalBlocker semSinais1(station_.dbeNumeroLote);
        const QSignalBlocker semSinais2(station_.dbeQuantidadePecas);
        station_.dbeNumeroLote->clear();
        station_.dbeQuantidadePecas->clear();
    }
    station_.dbeNumeroLote->setFocus();
    station_.dbeNumeroLote->selectAll();
}

void SlaughterLotGrid::Q_LoteAbateAfterClose() {
    station_.AdrockSpinEdit1->setValue(0);
}

bool SlaughterLotGrid::confirmForPrinting() {
    openIfClosed();
    // An edit still open is dropped, not posted: only rows already stored go to the label.
    if (lotes_.editing())
        lotes_.cancel();
    if (lotes_.isEmpty()) {
        refresh();
        return false;
    }
    // Goes from the end because a removal shifts the rows after it. With rows 0, 1 and 2, removing
    // 1 leaves the index 0 still to be visited valid.
    for (int i = lotes_.count() - 1; i >= 0; --i) {
        if (lotes_.row(i).quantidadePeca.value_or(0) == 0 && lotes_.moveTo(i))
            lotes_.remove();
    }
    Q_LoteAbateAfterScroll();
    return true;
}

// Cancelling may change the current row, so the old piece quantity and the view are brought up to
// date afterwards.
void SlaughterLotGrid::cancela() {
    lotes_.cancel();
    Q_LoteAbateAfterScroll();
}

void SlaughterLotGrid::apaga() {
    // Read before remove, which ends the insert state. A row still being inserted never entered
    // the piece sum, so only a stored row needs the sum and the tare worked out again.
    const bool tinhaPecas = lotes_.state() != SlaughterLotSet::State::insert;
    lotes_.remove();
    if (tinhaPecas)
        Q_LoteAbateAfterPost();
    Q_LoteAbateAfterScroll();
}

void SlaughterLotGrid::acrescenta() {
    openIfClosed();
    lotes_.append();
    Q_LoteAbateAfterInsert();
}

void SlaughterLotGrid::refuse(const QString& texto, QWidget* campo) {
    frame::MostraMensagem(texto, 15, false);
    campo->setFocus();
}

// -- the operator's keys and clicks -------------------------------------------------------------------

void SlaughterLotGrid::comecaEdicao() {
    // Changes made while refresh fills the widgets are not the operator's typing.
    if (mostrando_)
        return;
    openIfClosed();
    if (lotes_.editing())
        return;
    lotes_.edit(); // a new row on an empty grid; the editors keep what was typed
    const QSignalBlocker semSinais(station_.DBCtrlGrid3);
    // Starting an edit on an empty grid adds a row the table does not show yet. Only the row count
    // and the selection are adjusted, so what was typed stays in the editors.
    if (station_.DBCtrlGrid3->rowCount() < lotes_.count())
        station_.DBCtrlGrid3->setRowCount(lotes_.count());
    station_.DBCtrlGrid3->selectRow(lotes_.current());
}

// Leaves the current row upwards for a negative direction, otherwise downwards. Moving down from
// the last row, or on an empty grid, starts a new row; moving up from the first does nothing more.
void SlaughterLotGrid::move(int direcao) {
    openIfClosed();
    if (lotes_.editing()) {
        // The pieces decide what becomes of an open row: with pieces it is posted, and a refusal
        // keeps the operator there. Lot 3 typed without pieces is simply cancelled.
        if (!station_.dbeQuantidadePecas->text().trimmed().isEmpty()) {
            if (!post())
                return;
        } else {
            cancela();
        }
    }
    // Read after the post or cancel, since either can change which row is current.
    const int atual = lotes_.current();
    if (direcao < 0) {
        if (atual > 0 && lotes_.moveTo(atual - 1))
            Q_LoteAbateAfterScroll();
        return;
    }
    if (lotes_.isEmpty() || lotes_.atLast())
        acrescenta();
    else if (lotes_.moveTo(atual + 1))
        Q_LoteAbateAfterScroll();
}

// Returns true for a key that was used up, which keeps it from the editor. Delete without Ctrl is
// not taken, so it still deletes text. Enter goes from the lot to the pieces, then posts a
// complete row and opens the next one.
bool SlaughterLotGrid::DBCtrlGrid3KeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        if (lotes_.current() >= 0)
            apaga();
        return true;
    }
    if (!isEnter(event))
        return false;
    if (station_.dbeNumeroLote->hasFocus()) {
        station_.dbeQuantidadePecas->setFocus();
        return true;
    }
    // The focus moves before the post, because a refusal sets it on the field to correct and that
    // choice must be the last.
    station_.dbeNumeroLote->setFocus();
    const bool preenchida = !station_.dbeNumeroLote->text().trimmed().isEmpty() &&
                            !station_.dbeQuantidadePecas->text().trimmed().isEmpty();
    if (preenchida && post())
        acrescenta();
    return true;
}

bool SlaughterLotGrid::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    bool tratada = true; // a key whose handler failed goes no further
    core::guarded(this, [&] { tratada = DBCtrlGrid3KeyDown(static_cast<QKeyEvent*>(event)); });
    return tratada;
}

// A click on the current row is ignored, so it does not post a half-typed edit.
void SlaughterLotGrid::rowClicked(int linha) {
    if (linha == lotes_.current())
        return;
    // The table has already marked the clicked row. If the post is refused, refresh puts the
    // selection back on the row that is still current.
    if (post() && lotes_.moveTo(linha))
        Q_LoteAbateAfterScroll();
    else
        refresh();
}

// Ends the lot entry phase: it needs at least one lot entered and no refused row, then sets the
// final piece count and lets the weighing go on.
void SlaughterLotGrid::b_confirmaLoteClick() {
    openIfClosed();
    if (!hasLots()) {
        frame::MostraMensagem(QStringLiteral("É necessário Informar Lote Abate e a Quantidade de Peças!"), 15,
                              false);
        return;
    }
    if (!post())
        return;
    // an empty row at the end takes what is typed next, as after any confirmation
    if (!lotes_.row(lotes_.count() - 1).vazia()) {
        lotes_.append();
        // Posted straight to lotes_ rather than through postValues: an empty row needs no lot
        // check and adds no pieces.
        lotes_.post({});
        Q_LoteAbateAfterScroll();
    }
    station_.AdrockSpinEdit1->setValue(SomaPecasLoteAbate());
    frame::HabilitaControles(station_.PnlPesos, true);
    station_.pesagemAtiva = true;
    // The focus is sent on before the confirm button is disabled, because Qt would otherwise move
    // it itself when the focused button goes off.
    station_.BitBtn3->setFocus();
    station_.b_confirmaLote->setEnabled(false);
}

// Text in either editor counts while a row is open, even before it is posted. Whether the pair is
// complete is left to post.
bool SlaughterLotGrid::hasLots() const {
    if (lotes_.editing() && (!station_.dbeNumeroLote->text().trimmed().isEmpty() ||
                             !station_.dbeQuantidadePecas->text().trimmed().isEmpty()))
        return true;
    for (const SlaughterLotRow& linha : lotes_.rows()) {
        if (!linha.vazia())
            return true;
    }
    return false;
}

// -- showing ----------------------------------------------------------------------------------------

void SlaughterLotGrid::refresh() {
    // Tells comecaEdicao that the changes come from here; it must be reset at the end or typing
    // would no longer start an edit.
    mostrando_ = true;
    QTableWidget* grade = station_.DBCtrlGrid3;
    {
        // Filling and selecting rows would otherwise emit the table's signals as if the operator
        // had acted.
        const QSignalBlocker semSinais(grade);
        grade->setRowCount(lotes_.count());
        for (int i = 0; i < lotes_.count(); ++i) {
            const SlaughterLotRow& linha = lotes_.row(i);
            const QString valores[] = {texto(linha.sequencia), texto(linha.quantidadePeca)};
            for (int coluna = 0; coluna < 2; ++coluna) {
                // setItem hands the item to the table, which deletes the one it replaces, so
                // nothing is freed here.
                auto* item = new QTableWidgetItem(valores[coluna]);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (coluna == 0 && linha.numeroLote.isValid())
                    item->setToolTip(linha.numeroLote.toString());
                grade->setItem(i, coluna, item);
            }
        }
        if (lotes_.current() >= 0)
            grade->selectRow(lotes_.current());
        else
            grade->clearSelection();
    }
    // During an edit the editors hold text that is not stored yet, and overwriting it would lose
    // the operator's input.
    if (!lotes_.editing()) {
        const int atual = lotes_.current();
        station_.dbeNumeroLote->setText(atual >= 0 ? texto(lotes_.row(atual).sequencia) : QString());
        station_.dbeQuantidadePecas->setText(atual >= 0 ? texto(lotes_.row(atual).quantidadePeca)
                                                        : QString());
    }
    mostrando_ = false;
}

// Uses find instead of of, so asking for the label's lots does not create a grid; a station
// without one gives an empty list.
std::vector<labels::TLoteAbate> boxSlaughterLots(const station::TF_ImpressaoEtiquetas& station) {
    const SlaughterLotGrid* grade = SlaughterLotGrid::find(station);
    return grade ? grade->forLabel() : std::vector<labels::TLoteAbate>{};
}

} // namespace lots
