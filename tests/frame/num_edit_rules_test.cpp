// The numeric edit's rules without a widget: the key filter, reading and writing the number, the range.

#include "frame/num_edit_rules.h"

#include <gtest/gtest.h>

using frame::kBackspace;
using frame::kCopy;
using frame::kCut;
using frame::kPaste;
using frame::NumberFormat;
using frame::NumEditKeyOutcome;
using frame::NumEditRules;
using frame::NumEditState;

namespace {

// The text an edit ends up with: the outcome's state, then its character typed over the selection (or at
// the caret). Backspace and the clipboard keys only say whether they pass.
struct Typed {
    QString text;
    int cursor;
};
// Plays the part of the edit widget. FilterKey returns the state to put in place first and the
// character still to be typed, so only both together give the text the user would see.
Typed apply(const NumEditKeyOutcome& outcome) {
    NumEditState s = outcome.state;
    // A null type leaves nothing to type: the key was refused, or the returned state is already
    // the result, as when minus toggles the sign. Control keys are not characters, so they must
    // not be inserted into the text either.
    if (outcome.type.isNull() || outcome.type == kBackspace || outcome.type == kCopy ||
        outcome.type == kCut || outcome.type == kPaste)
        return {s.text, s.cursor};
    // A typed character replaces the selection from its start. With nothing selected the length is
    // 0 and replace() inserts at the caret. Either way the caret ends one place behind the new
    // character.
    const int at = s.selectionLength > 0 ? s.selectionStart : s.cursor;
    s.text.replace(at, s.selectionLength, outcome.type);
    return {s.text, at + 1};
}

// The second cursor argument is the selection start: an empty selection sits at the caret.
NumEditState caret(const char* text, int cursor) {
    return {QString::fromUtf8(text), cursor, cursor, 0};
}
// The caret stands at the end of the selection, as after selecting from left to right:
// selected("1.250", 4, 1) covers the final "0" and has the caret at 5.
NumEditState selected(const char* text, int start, int length) {
    return {QString::fromUtf8(text), start + length, start, length};
}

// One key press. The expected text and caret are those after apply(), not the raw state from the
// filter, so a case does not depend on how the filter splits its work between state and typed
// character.
struct KeyCase {
    const char* what;
    NumEditState before;
    QChar key;
    int decimals;
    const char* text; // after the key
    int cursor;
    bool beep;
    // Left null where there is nothing to check. It does not mean that the filter's type must be
    // null.
    QChar passes = {}; // the control key handed on to the edit, when one is
};

// When all decimals are there, a digit typed behind the separator pushes out the last one: "1.250"
// with 3 decimals, caret at 2 and key 7 would be "1.7250" and becomes "1.725". At the very end
// there is no digit left to push out, so the key is refused with a beep.
TEST(NumEditRulesTest, KeyFilterWithThePointAsDecimalSeparator) {
    const QChar point = u'.';
    // A new separator may turn too many digits into decimals. In "12345" with the caret at 1 and 2
    // decimals, "2345" would follow it; all but "23" is cut, giving "1.23". With the caret at 3
    // only "45" follows and nothing is cut.
    const KeyCase cases[] = {
        {.what = "every decimal typed, caret at the end: refused",
         .before = caret("1.250", 5),
         .key = u'7',
         .decimals = 3,
         .text = "1.250",
         .cursor = 5,
         .beep = true},
        {.what = "every decimal typed, caret before the last digit: it makes room",
         .before = caret("1.250", 4),
         .key = u'7',
         .decimals = 3,
         .text = "1.257",
         .cursor = 5,
         .beep = false},
        {.what = "every decimal typed, caret just after the separator",
         .before = caret("1.250", 2),
         .key = u'7',
         .decimals = 3,
         .text = "1.725",
         .cursor = 3,
         .beep = false},
        {.what = "caret before the separator: typed as usual",
         .before = caret("1.250", 1),
         .key = u'7',
         .decimals = 3,
         .text = "17.250",
         .cursor = 2,
         .beep = false},
        {.what = "a selected decimal is replaced",
         .before = selected("1.250", 4, 1),
         .key = u'7',
         .decimals = 3,
         .text = "1.257",
         .cursor = 5,
         .beep = false},
        {.what = "decimals still missing",
         .before = caret("1.25", 4),
         .key = u'7',
         .decimals = 3,
         .text = "1.257",
         .cursor = 5,
         .beep = false},
        {.what = "minus gives a positive number its sign",
         .before = caret("12", 2),
         .key = u'-',
         .decimals = 2,
         .text = "-12",
         .cursor = 3,
         .beep = false},
        {.what = "minus again takes it away",
         .before = caret("-12", 3),
         .key = u'-',
         .decimals = 2,
         .text = "12",
         .cursor = 2,
         .beep = false},
        {.what = "minus keeps the caret among the digits",
         .before = caret("1.250", 2),
         .key = u'-',
         .decimals = 3,
         .text = "-1.250",
         .cursor = 3,
         .beep = false},
        {.what = "minus on zero changes nothing",
         .before = caret("0.00", 4),
         .key = u'-',
         .decimals = 2,
         .text = "0.00",
         .cursor = 4,
         .beep = false},
        {.what = "minus over the whole text is typed",
         .before = selected("12.50", 0, 5),
         .key = u'-',
         .decimals = 2,
         .text = "-",
         .cursor = 1,
         .beep = false},
        {.what = "nothing in front of the sign",
         .before = caret("-12", 0),
         .key = u'5',
         .decimals = 2,
         .text = "-12",
         .cursor = 0,
         .beep = true},
        {.what = "not even the separator",
         .before = caret("-12", 0),
         .key = u'.',
         .decimals = 2,
         .text = "-12",
         .cursor = 0,
         .beep = true},
        {.what = "but the sign itself toggles there",
         .before = caret("-12", 0),
         .key = u'-',
         .decimals = 2,
         .text = "12",
         .cursor = 0,
         .beep = false},
        {.what = "a selection from the start replaces the sign",
         .before = selected("-12", 0, 1),
         .key = u'5',
         .decimals = 2,
         .text = "512",
         .cursor = 1,
         .beep = false},
        {.what = "separator already there: caret jumps behind it",
         .before = caret("12.50", 0),
         .key = u'.',
         .decimals = 2,
         .text = "12.50",
         .cursor = 3,
         .beep = false},
        {.what = "comma is the decimal separator too",
         .before = caret("12.50", 1),
         .key = u',',
         .decimals = 2,
         .text = "12.50",
         .cursor = 3,
         .beep = false},
        {.what = "separator over the whole text is typed",
         .before = selected("12.50", 0, 5),
         .key = u'.',
         .decimals = 2,
         .text = ".",
         .cursor = 1,
         .beep = false},
        {.what = "new separator cuts the digits beyond the decimals",
         .before = caret("12345", 1),
         .key = u'.',
         .decimals = 2,
         .text = "1.23",
         .cursor = 2,
         .beep = false},
        {.what = "new separator with few digits after it cuts nothing",
         .before = caret("12345", 3),
         .key = u',',
         .decimals = 2,
         .text = "123.45",
         .cursor = 4,
         .beep = false},
        {.what = "no decimals: no separator",
         .before = caret("12", 2),
         .key = u',',
         .decimals = 0,
         .text = "12",
         .cursor = 2,
         .beep = true},
        {.what = "no decimals: not the point either",
         .before = caret("12", 2),
         .key = u'.',
         .decimals = 0,
         .text = "12",
         .cursor = 2,
         .beep = true},
        {.what = "letters are refused",
         .before = caret("12", 2),
         .key = u'a',
         .decimals = 2,
         .text = "12",
         .cursor = 2,
         .beep = true},
        {.what = "blanks are refused",
         .before = caret("12", 1),
         .key = u' ',
         .decimals = 2,
         .text = "12",
         .cursor = 1,
         .beep = true},
        {.what = "plus is refused",
         .before = caret("12", 0),
         .key = u'+',
         .decimals = 2,
         .text = "12",
         .cursor = 0,
         .beep = true},
        {.what = "backspace always passes",
         .before = caret("1.250", 5),
         .key = kBackspace,
         .decimals = 3,
         .text = "1.250",
         .cursor = 5,
         .beep = false,
         .passes = kBackspace},
        {.what = "copy passes and keeps every digit",
         .before = caret("1.250", 5),
         .key = kCopy,
         .decimals = 3,
         .text = "1.250",
         .cursor = 5,
         .beep = false,
         .passes = kCopy},
        {.what = "cut passes",
         .before = caret("1.250", 5),
         .key = kCut,
         .decimals = 3,
         .text = "1.250",
         .cursor = 5,
         .beep = false,
         .passes = kCut},
        {.what = "paste at the end of full decimals is refused",
         .before = caret("1.250", 5),
         .key = kPaste,
         .decimals = 3,
         .text = "1.250",
         .cursor = 5,
         .beep = true},
        {.what = "paste elsewhere passes",
         .before = caret("1.250", 0),
         .key = kPaste,
         .decimals = 3,
         .text = "1.250",
         .cursor = 0,
         .beep = false,
         .passes = kPaste},
    };
    // Toggling the sign moves the caret with its digit: "12" at 2 becomes "-12" at 3, and back.
    // From position 0 in "-12" it stays at 0, as there is nothing further left.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const NumEditKeyOutcome outcome = NumEditRules::FilterKey(c.before, c.key, c.decimals, point);
        const Typed typed = apply(outcome);
        EXPECT_EQ(typed.text, QString::fromUtf8(c.text));
        EXPECT_EQ(typed.cursor, c.cursor);
        EXPECT_EQ(outcome.beep, c.beep);
        // A beep goes with an untouched state, caret and selection included. The reverse does not
        // hold: minus on "0.00" changes nothing and does not beep.
        if (outcome.beep) {
            EXPECT_EQ(outcome.state, c.before) << "a refused key changes nothing";
        }
        // apply() ignores control keys, so the text alone cannot tell a key that was handed on
        // from one that was dropped. The type is therefore compared directly.
        if (!c.passes.isNull()) {
            EXPECT_EQ(outcome.type, c.passes);
        }
    }
}

TEST(NumEditRulesTest, TheCommaAsDecimalSeparatorTurnsThePointIntoIt) {
    // The default format: "," decimal separator; "." typed is the same key.
    const NumEditKeyOutcome outcome = NumEditRules::FilterKey(caret("125", 1), u'.', 3, u',');
    EXPECT_EQ(apply(outcome).text, "1,25");
    EXPECT_EQ(NumEditRules::FilterKey(caret("1,250", 5), u'7', 3, u',').beep, true);
    // With "," in force a "." already in the text is no separator: the comma may still be typed.
    EXPECT_EQ(apply(NumEditRules::FilterKey(caret("1.2", 3), u',', 3, u',')).text, "1.2,");
}

// Other characters are dropped rather than rejected, so no text makes the reading fail; without a
// digit the value is 0. In "1.2.3" the second point goes and its digit stays, giving 1.23. With
// the comma in force, the point of "1.250,75" is dropped in the same way.
TEST(NumEditRulesTest, TextToValueKeepsDigitsAndTheFirstSeparator) {
    // The minus counts only as the first character: "12-3" reads as 123 and "R$ -3" as 3. There is
    // no exponent either, so "1e5" keeps its digits and gives 15.
    const struct {
        const char* text;
        QChar separator;
        double value;
    } cases[] = {
        {.text = "1.2.3", .separator = u'.', .value = 1.23},
        {.text = "1.250,75", .separator = u',', .value = 1250.75},
        {.text = "-12,5", .separator = u',', .value = -12.5},
        {.text = "12-3", .separator = u',', .value = 123},
        {.text = " 7 ", .separator = u',', .value = 7},
        {.text = "", .separator = u',', .value = 0},
        {.text = "abc", .separator = u',', .value = 0},
        {.text = "-", .separator = u',', .value = 0},
        {.text = ",", .separator = u',', .value = 0},
        {.text = ",5", .separator = u',', .value = 0.5},
        {.text = "5,", .separator = u',', .value = 5},
        {.text = "R$ -3", .separator = u',', .value = 3},
        {.text = "1e5", .separator = u'.', .value = 15},
        {.text = "0,001", .separator = u',', .value = 0.001},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumEditRules::TextToValue(QString::fromUtf8(c.text), c.separator), c.value)
            << c.text;
    // A text equal to the third argument counts as no number. Without that rule the digit in
    // "NumEdit1" would be read as 1.
    EXPECT_EQ(NumEditRules::TextToValue("NumEdit1", u',', "NumEdit1"), 0) << "the design-time placeholder";
    EXPECT_EQ(NumEditRules::TextToValue("15", u',', "NumEdit1"), 15);
}

TEST(NumEditRulesTest, FixedAndDisplayTexts) {
    // The first member is the decimal separator, the second the thousand separator; the two
    // formats are mirror images, so swapped members would show in the texts below.
    const NumberFormat brazil{u',', u'.'};
    const NumberFormat station{u'.', u','};
    EXPECT_EQ(NumEditRules::FixedText(1234.5, 3, u','), "1234,500");
    // Negative zero must lose its sign, or an empty amount could appear as "-0,00".
    EXPECT_EQ(NumEditRules::FixedText(-0.0, 2, u','), "0,00");
    EXPECT_EQ(NumEditRules::FixedText(2.0005, 0, u'.'), "2");

    // Rounding comes before grouping: 999.999 with 2 decimals becomes 1000.00 and only then gets
    // its separator, "1.000,00". The sign is no digit for the grouping, so -123456 gives
    // "-123,456" with nothing between the minus and the 1.
    const struct {
        double value;
        int decimals;
        bool separators;
        NumberFormat format;
        const char* text;
    } cases[] = {
        {.value = 1234567.891, .decimals = 3, .separators = true, .format = brazil, .text = "1.234.567,891"},
        {.value = 1234567.891, .decimals = 3, .separators = false, .format = brazil, .text = "1234567,891"},
        {.value = -1234.5, .decimals = 2, .separators = true, .format = station, .text = "-1,234.50"},
        {.value = -123456, .decimals = 0, .separators = true, .format = station, .text = "-123,456"},
        {.value = 123, .decimals = 0, .separators = true, .format = station, .text = "123"},
        {.value = 999.999, .decimals = 2, .separators = true, .format = brazil, .text = "1.000,00"},
        {.value = 0, .decimals = 2, .separators = true, .format = brazil, .text = "0,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumEditRules::DisplayText(c.value, c.decimals, c.separators, c.format), c.text) << c.text;
}

// Arguments are the value, the lower and the upper bound, and both bounds belong to the range: 1
// and 10 pass for 1 to 10, while 0.999 and 10.001 do not. A single 0 is an ordinary bound, so -5
// to 0 refuses 1.
TEST(NumEditRulesTest, RangeBothZeroMeansAnyValue) {
    EXPECT_TRUE(NumEditRules::InRange(-5, 0, 0));
    EXPECT_TRUE(NumEditRules::InRange(1e9, 0, 0));
    EXPECT_TRUE(NumEditRules::InRange(1, 1, 10));
    EXPECT_TRUE(NumEditRules::InRange(10, 1, 10));
    EXPECT_FALSE(NumEditRules::InRange(0.999, 1, 10));
    EXPECT_FALSE(NumEditRules::InRange(10.001, 1, 10));
    EXPECT_FALSE(NumEditRules::InRange(1, -5, 0)) << "only both bounds 0 switch the check off";
    EXPECT_TRUE(NumEditRules::InRange(-1, -5, 0));
}

TEST(NumEditRulesTest, TheNumberFormatInForceIsProcessWide) {
    // Expects the default, so it holds only while nothing earlier in the same process has left
    // another format set. The tests above pass their separators explicitly and do not touch it.
    EXPECT_EQ(frame::NumberFormatInForce().decimalSeparator, u',');
    EXPECT_EQ(frame::NumberFormatInForce().thousandSeparator, u'.');
    frame::SetNumberFormat({u'.', u','});
    EXPECT_EQ(frame::NumberFormatInForce().decimalSeparator, u'.');
    EXPECT_EQ(frame::NumberFormatInForce().thousandSeparator, u',');
    // An empty format restores the defaults. It has to be done here because the setting outlives
    // the test and would change number texts in whatever runs next in this process.
    frame::SetNumberFormat({});
    EXPECT_EQ(frame::NumberFormatInForce().decimalSeparator, u',');
}

} // namespace
