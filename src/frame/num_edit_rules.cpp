/*
 * Turns the numeric edit's text into a number and back, and decides what a typed key does to it.
 * Apart from the two process-wide separators, the functions keep no state: the caller passes in
 * text, caret, selection and separator. TextToValue reads loosely, and FilterKey relies on it for
 * the sign; DisplayText builds on FixedText. FilterKey changes nothing itself but returns a state
 * to apply first and a character to type after it.
 */
#include "num_edit_rules.h"

#include <atomic>

namespace frame {

namespace {

// Read by label workers' formatting as well as by the screens; each separator is one atomic value.
std::atomic<char16_t> decimalSeparatorInForce{u','};
std::atomic<char16_t> thousandSeparatorInForce{u'.'};

// ASCII digits alone; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

NumberFormat NumberFormatInForce() {
    return {QChar(decimalSeparatorInForce.load()), QChar(thousandSeparatorInForce.load())};
}

void SetNumberFormat(const NumberFormat& format) {
    decimalSeparatorInForce.store(format.decimalSeparator.unicode());
    thousandSeparatorInForce.store(format.thousandSeparator.unicode());
}

double NumEditRules::TextToValue(const QString& text, QChar decimalSeparator, const QString& controlName) {
    if (!controlName.isEmpty() && text == controlName)
        return 0;
    QString kept;
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            kept += c;
        } else if (c == decimalSeparator && !separatorSeen) {
            kept += u'.';
            separatorSeen = true;
        }
    }
    bool ok = false;
    double value = kept.toDouble(&ok);
    if (!ok)
        value = 0;
    return text.startsWith(u'-') ? -value : value;
}

QString NumEditRules::FixedText(double value, int decimals, QChar decimalSeparator) {
    // A negative zero also equals 0, and TextToValue returns one for "-"; assigning a plain 0
    // drops its sign.
    if (value == 0)
        value = 0; // no "-0,00"
    QString text = QString::number(value, 'f', decimals);
    text.replace(u'.', decimalSeparator);
    return text;
}

QString NumEditRules::DisplayText(double value, int decimals, bool separators, const NumberFormat& format) {
    QString text = FixedText(value, decimals, format.decimalSeparator);
    if (!separators)
        return text;
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    qsizetype integerEnd = text.indexOf(format.decimalSeparator);
    if (integerEnd < 0)
        integerEnd = text.size();
    // Works from right to left, so an insertion does not shift the places still to come:
    // "1234567,50" becomes "1234.567,50", then "1.234.567,50". Stopping at digitsStart keeps
    // "-123,00" from becoming "-.123,00".
    for (qsizetype at = integerEnd - 3; at > digitsStart; at -= 3)
        text.insert(at, format.thousandSeparator);
    return text;
}

bool NumEditRules::InRange(double value, double minValue, double maxValue) {
    return (minValue == 0 && maxValue == 0) || (minValue <= value && value <= maxValue);
}

NumEditKeyOutcome NumEditRules::FilterKey(const NumEditState& state, QChar key, int decimals,
                                          QChar decimalSeparator) {
    NumEditKeyOutcome outcome{state, QChar(), false};
    const auto refuse = [&] {
        outcome.state = state;
        outcome.type = QChar();
        outcome.beep = true;
        return outcome;
    };
    NumEditState& s = outcome.state;

    // Either key stands for the separator in force, whichever the keyboard or its keypad gives.
    if (key == u',' || key == u'.')
        key = decimalSeparator;
    const bool digit = isDigit(key);
    const bool control = key == kBackspace || key == kCopy || key == kPaste || key == kCut;
    if (!digit && key != u'-' && key != decimalSeparator && !control)
        return refuse();
    // Nothing may be typed in front of the sign.
    if (state.text.startsWith(u'-') && state.cursor == 0 && state.selectionLength == 0 && key != u'-')
        return refuse();
    if (key == decimalSeparator && decimals == 0)
        return refuse();

    // With everything selected, "-" is typed and replaces the text. Otherwise it flips the sign in
    // place, and a value of 0, empty text included, stays as it is without a beep. "12,5" with the
    // caret at 2 becomes "-12,5" with the caret at 3.
    if (key == u'-') {
        if (state.allSelected()) {
            outcome.type = key;
            return outcome;
        }
        const double value = TextToValue(state.text, decimalSeparator);
        if (value > 0) {
            s.text.prepend(u'-');
            ++s.cursor;
            if (s.selectionLength > 0)
                ++s.selectionStart;
        } else if (value < 0) {
            // A value below 0 implies a leading "-", so the first character is the sign.
            s.text.remove(0, 1);
            s.cursor = std::max(0, s.cursor - 1);
            if (s.selectionLength > 0) {
                if (s.selectionStart > 0)
                    --s.selectionStart;
                else
                    --s.selectionLength; // the sign was selected and is gone
            }
        }
        return outcome;
    }

    const qsizetype separatorAt = state.text.indexOf(decimalSeparator);
    if (key == decimalSeparator) {
        // A second separator is not typed; the caret jumps behind the existing one, in "12,50" to
        // position 3.
        if (separatorAt >= 0 && !state.allSelected()) {
            s.cursor = static_cast<int>(separatorAt) + 1;
            s.selectionStart = s.cursor;
            s.selectionLength = 0;
            return outcome;
        }
        // The digits behind the caret or selection become decimals, so the surplus is cut first:
        // "12345" with the caret at 1 and 2 decimals is cut to "123", and typing gives "1,23".
        if (separatorAt < 0) {
            const int after =
                state.selectionLength > 0 ? state.selectionStart + state.selectionLength : state.cursor;
            if (s.text.size() - after > decimals)
                s.text.truncate(after + decimals);
        }
        outcome.type = key;
        return outcome;
    }

    // A digit (or a paste) where every decimal is already typed makes room by dropping the last one, unless
    // it would only be appended. Backspace and copy always pass; cut passes (with nothing selected it cuts
    // nothing, and it never adds characters).
    if ((digit || key == kPaste) && separatorAt >= 0 && state.selectionLength == 0 &&
        state.cursor > separatorAt && state.text.size() - separatorAt - 1 >= decimals) {
        if (state.cursor >= state.text.size())
            return refuse();
        // With 2 decimals, typing 9 right after the separator of "12,34" leaves "12,3" here and
        // gives "12,93" once typed.
        s.text.chop(1);
    }
    outcome.type = key;
    return outcome;
}

} // namespace frame
