#pragma once

// The slaughter lots of the box being made (Q_LoteAbate): rows held in memory only, edited one at a time
// as a data set is (browse, edit of the current row, insert of a new one), and never written by
// themselves: the label job records them with the box. No widget here; the grid on the station screen
// (slaughter_lot_grid.h) shows and edits it.

#include "labels/label_job.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace lots {

struct SlaughterLotRow {
    std::optional<int> sequencia;      // the lot's sequence number as typed
    std::optional<int> quantidadePeca; // pieces of the box from that lot
    QVariant idLoteAbate;              // set by the row's validation
    QVariant numeroLote;               // set by the row's validation

    bool vazia() const { return !sequencia && !quantidadePeca; }
};

class SlaughterLotSet {
public:
    enum class State { closed, browse, edit, insert };

    // Opened empty, or closed (rows gone).
    void open();
    void close();

    State state() const { return state_; }
    bool editing() const { return state_ == State::edit || state_ == State::insert; }
    int count() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // The current row; -1 when there is none.
    int current() const { return current_; }
    bool atLast() const { return current_ == count() - 1; }
    const SlaughterLotRow& row(int index) const { return rows_.at(std::size_t(index)); }
    const std::vector<SlaughterLotRow>& rows() const { return rows_; }

    // A new empty row after the last one, current and in insert. Only from browse.
    void append();
    // The current row in edit; on an empty set a new row is appended instead. Only from browse.
    void edit();
    // Leaves edit or insert: an inserted row goes, an edited one keeps what it had.
    void cancel();
    // Writes the row being edited or inserted and returns to browse.
    void post(const SlaughterLotRow& values);
    // Removes the current row (an inserted one is cancelled); the next row, or else the previous, becomes
    // current.
    void remove();
    // Moves to a row in browse; false when there is none.
    bool moveTo(int index);

    // SomaPecasLoteAbate: the pieces of every row.
    int sum() const;
    // The box's slaughter-lot list for its label job: the rows with a lot, in order, those without
    // pieces too (their link records 0 pieces). A lot named twice stays twice; the job adds both to the
    // box's one link with that lot.
    std::vector<labels::TLoteAbate> forLabel() const;

private:
    std::vector<SlaughterLotRow> rows_;
    int current_ = -1;
    State state_ = State::closed;
};

// What the operator typed for a row, read as numbers. A text that is not a whole number is refused with
// `error` (the message to show) and `campoPecas` telling which field holds it.
struct SlaughterLotInput {
    std::optional<int> sequencia;
    std::optional<int> quantidadePeca;
    QString error;
    bool campoPecas = false;
};
SlaughterLotInput readSlaughterLotInput(const QString& sequencia, const QString& quantidadePeca);

// The station's piece count while a row posts, before it becomes the exact sum of the rows: a row in edit
// whose quantity changed swaps its previous quantity for the new one (from 0 when the count is below the
// previous quantity); any other post adds the row's quantity.
int pieceCountWhilePosting(int count, bool rowInEdit, int previousQuantity, int quantity);

} // namespace lots
