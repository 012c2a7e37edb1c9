#pragma once

// The slaughter-lot grid of the station ("Lote Abate (F3)"): the operator lists the slaughter lots of the
// box with their pieces (sequence in dbeNumeroLote, pieces in dbeQuantidadePecas), each row checked
// against the slaughter lots of the order's raw material when it is posted; the station's piece count
// follows the rows and ends as their sum. The rows travel with the box's label job (forLabel).
//
// One per station screen, a child of it, created the first time the station needs it (the order's lots
// are loaded, or a command runs). Typing into an editor starts editing the current row (a new one on an
// empty grid); the station's F3, Up and Down post, cancel and move rows through the screen's
// hooks postSlaughterLot and moveSlaughterLot, which the lot library points at this grid.

#include "labels/label_job.h"
#include "lots/slaughter_lot_set.h"
#include "platform/db/query.h"
#include "station/station_part.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QKeyEvent;
class QWidget;

namespace station {
class TF_ImpressaoEtiquetas;
}

namespace lots {

class SlaughterLotGrid : public QObject {
    Q_OBJECT
public:
    // The station's grid, created on first use.
    static SlaughterLotGrid& of(station::TF_ImpressaoEtiquetas& station);
    // The station's grid when it has one.
    static SlaughterLotGrid* find(const station::TF_ImpressaoEtiquetas& station);

    const SlaughterLotSet& Q_LoteAbate() const { return lotes_; }

    // An order was chosen: the lots of the order, and the grid reopened empty.
    void loadOrderSlaughterLots(qlonglong idTabelaPcp);
    // The focus entered the grid: pre-fill, weight panel locked, weighing inactive, "Confirma (F5)" on.
    void GroupBox3Enter();
    // Drops a current row without a lot; an empty grid takes the lots of the newest box of the same
    // product and order. Errors end it quietly.
    void PreencheLotesAbate();
    // "Confirma (F5)": the lots are done, the weighing goes on.
    void b_confirmaLoteClick();
    // Enter and Ctrl+Delete in an editor. True when handled.
    bool DBCtrlGrid3KeyDown(QKeyEvent* event);
    int SomaPecasLoteAbate() const { return lotes_.sum(); }

    // Posts the row being edited (nothing to do when none); false when it was refused and stays in edit.
    bool post();
    // Up (-1) or Down (+1): posts the row (cancels it when its pieces are empty) and moves; Down past the
    // last row appends one.
    void move(int direction);

    // The box's slaughter lots for its label job: the rows with a lot.
    std::vector<labels::TLoteAbate> forLabel() const { return lotes_.forLabel(); }
    // The weighing is about to be printed: false when the grid has no row; otherwise a row left in edit
    // is cancelled and the rows without pieces go.
    bool confirmForPrinting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Created on first use (of()).
    explicit SlaughterLotGrid(station::TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& station::partOrNew(Station& station);

    bool postValues(const QString& sequencia, const QString& pecas);
    bool ValidaLoteOP(SlaughterLotRow& linha, const QString& pecas);
    void Q_LoteAbateBeforePost(const SlaughterLotRow& linha);
    void Q_LoteAbateAfterPost();
    void Q_LoteAbateAfterScroll();
    void Q_LoteAbateAfterInsert();
    void Q_LoteAbateAfterClose();
    void cancela();
    void apaga();
    void acrescenta();
    void openIfClosed();
    // Shows a refusal in the standard message dialog and puts the focus on the field to correct.
    void refuse(const QString& texto, QWidget* campo);
    // The typed text changed: the current row is edited (a new one on an empty grid).
    void comecaEdicao();
    void rowClicked(int linha);
    void onFocusChanged(QWidget* antes, QWidget* agora);
    // The grid's rows and the editors from the set.
    void refresh();
    bool hasLots() const;

    station::TF_ImpressaoEtiquetas& station_;
    SlaughterLotSet lotes_;
    platform::db::Query Q_LoteAbateOrdemProducao;
    platform::db::Query Q_UltimoLoteInformado;
    // The last widget of the station that had the focus: entering the grid is a move from outside it,
    // not the focus coming back from a message.
    QPointer<QWidget> ultimoFoco_;
    bool mostrando_ = false;
};

// The slaughter lots of the box about to be printed on the station, for its label job: empty when the
// station has no grid.
std::vector<labels::TLoteAbate> boxSlaughterLots(const station::TF_ImpressaoEtiquetas& station);

} // namespace lots
