#include "num_edit.h"

#include "core/guard.h"
#include "num_edit_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace frame {

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {}

void TNumEdit::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TNumEdit::SetDecimals(int decimals) {
    const double value = Value();
    decimals_ = std::clamp(decimals, 0, 255);
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool show) {
    showSeparator_ = show;
    update();
}

double TNumEdit::Value() const {
    return NumEditRules::TextToValue(text(), NumberFormatInForce().decimalSeparator, objectName());
}

void TNumEdit::SetValue(double value) {
    setText(NumEditRules::FixedText(value, decimals_, NumberFormatInForce().decimalSeparator));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::Beep() {
    QApplication::beep();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    core::guarded(this, [&] {
        QChar key;
        if (event->matches(QKeySequence::Copy))
            key = kCopy;
        else if (event->matches(QKeySequence::Cut))
            key = kCut;
        else if (event->matches(QKeySequence::Paste))
            key = kPaste;
        else if (event->key() == Qt::Key_Backspace)
            key = kBackspace;
        else if (!event->text().isEmpty() && event->text().front().isPrint() &&
                 !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            key = event->text().front();
        // Navigation, Delete, Enter, Tab and the like are the edit's own business.
        if (key.isNull() || isReadOnly()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        typeCharacter(key);
    });
}

void TNumEdit::typeCharacter(QChar key) {
    NumEditState state;
    state.text = text();
    state.cursor = cursorPosition();
    state.selectionStart = hasSelectedText() ? selectionStart() : state.cursor;
    state.selectionLength = hasSelectedText() ? selectionLength() : 0;

    const NumEditKeyOutcome outcome =
        NumEditRules::FilterKey(state, key, decimals_, NumberFormatInForce().decimalSeparator);
    if (outcome.beep)
        Beep();
    if (outcome.state != state) {
        if (outcome.state.text != state.text)
            setText(outcome.state.text);
        if (outcome.state.selectionLength > 0)
            setSelection(outcome.state.selectionStart, outcome.state.selectionLength);
        else
            setCursorPosition(outcome.state.cursor);
    }
    if (outcome.type.isNull())
        return;
    if (outcome.type == kBackspace)
        backspace();
    else if (outcome.type == kCopy)
        copy();
    else if (outcome.type == kCut)
        cut();
    else if (outcome.type == kPaste)
        paste();
    else
        insert(QString(outcome.type));
}

namespace {

// Another window or a menu taking the focus away and giving it back (a message box opening and closing)
// is not the operator leaving or entering the control: no range check, and the text, caret and selection
// stay as they were, so the next digit goes where the caret was.
bool isWindowFocusChange(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

} // namespace

void TNumEdit::focusInEvent(QFocusEvent* event) {
    core::guarded(this, [&] {
        QLineEdit::focusInEvent(event);
        focusedByClick_ = event->reason() == Qt::MouseFocusReason;
        if (isWindowFocusChange(event))
            return;
        setText(NumEditRules::FixedText(Value(), decimals_, NumberFormatInForce().decimalSeparator));
        selectAll();
    });
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    core::guarded(this, [&] {
        QLineEdit::focusOutEvent(event);
        focusedByClick_ = false;
        update();
        if (isWindowFocusChange(event) || NumEditRules::InRange(Value(), minValue_, maxValue_))
            return;
        // Qt has already moved the focus; take it back once the move is over. Asked for before the
        // handler runs, so that a handler ending the operation with an exception leaves it asked for.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<TNumEdit>(this)] {
                if (self) {
                    self->setFocus(Qt::OtherFocusReason);
                    self->selectAll();
                }
            },
            Qt::QueuedConnection);
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Beep();
        selectAll();
    });
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    core::guarded(this, [&] {
        // The application gives the focus before the press arrives; the click that focused the control
        // selects everything rather than placing the caret.
        if (focusedByClick_) {
            focusedByClick_ = false;
            selectAll();
            event->accept();
            return;
        }
        QLineEdit::mousePressEvent(event);
    });
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    core::guarded(this, [&] {
        if (hasFocus()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

        QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
        Qt::Alignment horizontal = Qt::AlignRight;
        if (alignment_ == taLeftJustify)
            horizontal = Qt::AlignLeft;
        else if (alignment_ == taCenter)
            horizontal = Qt::AlignHCenter;
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.setFont(font());
        painter.drawText(
            area, int(horizontal | Qt::AlignVCenter),
            NumEditRules::DisplayText(Value(), decimals_, showSeparator_, NumberFormatInForce()));
    });
}

} // namespace frame
