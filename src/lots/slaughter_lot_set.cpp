/*
 * Holds a box's slaughter-lot rows in a vector, with the index of the current row and a state that
 * decides which calls are allowed. After open(), append() or edit() takes the set out of browse,
 * and post(), cancel() or remove() brings it back. append(), edit() and post() throw
 * std::logic_error in the wrong state, while moveTo() just returns false. The free functions at
 * the end work on plain values and touch no set.
 */
#include "slaughter_lot_set.h"

#include <algorithm>
#include <stdexcept>

namespace lots {

void SlaughterLotSet::open() {
    rows_.clear();
    current_ = -1;
    state_ = State::browse;
}

void SlaughterLotSet::close() {
    rows_.clear();
    current_ = -1;
    state_ = State::closed;
}

void SlaughterLotSet::append() {
    if (state_ != State::browse)
        throw std::logic_error("slaughter lots: append outside browse");
    rows_.emplace_back();
    current_ = count() - 1;
    state_ = State::insert;
}

void SlaughterLotSet::edit() {
    if (state_ != State::browse)
        throw std::logic_error("slaughter lots: edit outside browse");
    if (rows_.empty()) {
        append();
        return;
    }
    state_ = State::edit;
}

void SlaughterLotSet::cancel() {
    if (state_ == State::insert) {
        rows_.erase(rows_.begin() + current_);
        // The inserted row is the last one, so the new last row becomes current: with rows 0 to 2
        // and row 2 inserted, min(2, 1) gives 1. An emptied set gives -1.
        current_ = std::min(current_, count() - 1);
    }
    // The state is still insert here after the erase, so both cases end in browse, and a closed
    // set stays closed.
    if (editing())
        state_ = State::browse;
}

void SlaughterLotSet::post(const SlaughterLotRow& values) {
    if (!editing())
        throw std::logic_error("slaughter lots: post outside edit");
    // current_ is a valid index here, because edit() on an empty set goes through append().
    rows_[std::size_t(current_)] = values;
    state_ = State::browse;
}

void SlaughterLotSet::remove() {
    if (state_ == State::insert) {
        cancel();
        return;
    }
    if (current_ < 0)
        return;
    state_ = State::browse;
    rows_.erase(rows_.begin() + current_);
    // Removing row 1 of three keeps index 1, now the former row 2; removing row 2 gives min(2, 1)
    // = 1.
    current_ = std::min(current_, count() - 1);
}

bool SlaughterLotSet::moveTo(int index) {
    // Refusing to move during an edit keeps current_ on the row that post() will overwrite.
    if (state_ != State::browse || index < 0 || index >= count())
        return false;
    current_ = index;
    return true;
}

int SlaughterLotSet::sum() const {
    int total = 0;
    for (const SlaughterLotRow& r : rows_)
        total += r.quantidadePeca.value_or(0);
    return total;
}

std::vector<labels::TLoteAbate> SlaughterLotSet::forLabel() const {
    std::vector<labels::TLoteAbate> lista;
    for (const SlaughterLotRow& r : rows_) {
        if (!r.idLoteAbate.isNull())
            lista.push_back({r.idLoteAbate, r.quantidadePeca.value_or(0)});
    }
    return lista;
}

namespace {

// Empty text reads as no value; anything else must be a whole number.
bool readWhole(const QString& text, std::optional<int>& value) {
    const QString t = text.trimmed();
    // The value stays unset, which keeps an empty field distinct from a typed 0.
    if (t.isEmpty())
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt also fails on a number too large for int, so "3000000000" is refused like letters are.
    if (ok)
        value = n;
    return ok;
}

QString notANumber(const QString& text) {
    return QStringLiteral("\"%1\" não é um número inteiro válido!").arg(text.trimmed());
}

} // namespace

SlaughterLotInput readSlaughterLotInput(const QString& sequencia, const QString& quantidadePeca) {
    SlaughterLotInput input;
    if (!readWhole(sequencia, input.sequencia)) {
        // With both texts bad, only the sequence is reported and campoPecas stays false.
        input.error = notANumber(sequencia);
    } else if (!readWhole(quantidadePeca, input.quantidadePeca)) {
        input.error = notANumber(quantidadePeca);
        input.campoPecas = true;
    }
    return input;
}

int pieceCountWhilePosting(int count, bool rowInEdit, int previousQuantity, int quantity) {
    if (rowInEdit && quantity != previousQuantity) {
        // With a count of 10, changing a row from 4 to 6 gives 10 - 4 + 6 = 12; inserting a row of
        // 6 gives 16.
        if (count < previousQuantity)
            count = 0;
        return count - previousQuantity + quantity;
    }
    return count + quantity;
}

} // namespace lots
