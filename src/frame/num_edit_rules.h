#pragma once

// What the numeric edit does with its text, without the widget: reading the number, writing it in fixed
// notation or with thousands separators, the range check, and the filter every typed character goes
// through. TNumEdit holds the state and applies the outcomes.

#include <QChar>
#include <QString>

namespace frame {

// The process-wide number format: "," and "." by default; the station screen switches it to "." and ","
// while it exists. Read by the numeric edit for every key and every text it writes.
struct NumberFormat {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};
NumberFormat NumberFormatInForce();
void SetNumberFormat(const NumberFormat& format);

// The characters the key filter knows besides digits, "-" and the separators: the control characters
// the keyboard gives for backspace and the clipboard keys.
inline constexpr QChar kBackspace = u'\b';
inline constexpr QChar kCopy = QChar(0x03);  // Ctrl+C
inline constexpr QChar kPaste = QChar(0x16); // Ctrl+V
inline constexpr QChar kCut = QChar(0x18);   // Ctrl+X

// The edit's text with its caret and selection. The caret is the selection's end when there is one
// (where it sits after a selection made left to right).
struct NumEditState {
    QString text;
    int cursor = 0;
    int selectionStart = 0;
    int selectionLength = 0;

    bool allSelected() const {
        return !text.isEmpty() && selectionStart == 0 && selectionLength == text.size();
    }
    friend bool operator==(const NumEditState&, const NumEditState&) = default;
};

// What to do with one typed character: the state to put in place first, then, when `type` is not null,
// the character the edit types as usual (replacing the selection). A beep means the key was refused.
struct NumEditKeyOutcome {
    NumEditState state;
    QChar type;
    bool beep = false;
};

class NumEditRules {
public:
    // The number the text holds: 0 for the control's name (a design-time placeholder); otherwise the
    // digits and the first decimal separator, in order, read as a number (0 when nothing is left),
    // negative when the text begins with "-". Never fails.
    static double TextToValue(const QString& text, QChar decimalSeparator, const QString& controlName = {});
    // Fixed notation with `decimals` digits after the separator, no thousands separators ("1250,50").
    static QString FixedText(double value, int decimals, QChar decimalSeparator);
    // The text drawn when the control is not being edited: fixed notation, grouped by thousands when
    // `separators` is set ("1.250,50").
    static QString DisplayText(double value, int decimals, bool separators, const NumberFormat& format);
    // Both bounds 0 means any value.
    static bool InRange(double value, double minValue, double maxValue);
    // The key filter.
    static NumEditKeyOutcome FilterKey(const NumEditState& state, QChar key, int decimals,
                                       QChar decimalSeparator);
};

} // namespace frame
