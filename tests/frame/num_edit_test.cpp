// The numeric edit on screen (offscreen): typing through key events, reading the value, leaving it out of
// range, the click that selects all, and how it draws the number when it is not being edited.

#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "frame/num_edit_rules.h"
#include "widget_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Drives a real edit in a shown window and checks its text, caret, selection, focus and painted
// pixels after each step. The fixture puts a plain line edit beside it so that focus has somewhere
// to go, and sets the shared number format before and after each test because some tests change
// it. Key events are sent straight to the widget, focus moves and overlays go through the event
// loop, and refusals show up as a count of beeps. The overlay cases reuse the same fixture while a
// message box or a menu comes and goes. Alignment is measured from the columns of dark pixels, so
// no reference image is needed.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using frame::TNumEdit;
using station::test::giveFocus;
using station::test::waitUntil;

// Replaces the beep with a counter, so a refused key or a refused exit can be asserted. Nothing
// resets the count: tests compare it with the total since SetUp built the widget.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// Qt's codes for letters and digits equal the upper-case Latin character, so 'x' gives Qt::Key_X
// and '7' gives Key_0 + 7. Only the punctuation used here and the backspace are mapped by hand.
Qt::Key keyOf(QChar c) {
    if (c == u'-')
        return Qt::Key_Minus;
    if (c == u',')
        return Qt::Key_Comma;
    if (c == u'.')
        return Qt::Key_Period;
    if (c == u'\b')
        return Qt::Key_Backspace;
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    return Qt::Key(c.toUpper().unicode());
}

// Types the characters into the widget as the keyboard would, one press and release each.
void type(QWidget* widget, const QString& characters) {
    for (const QChar c : characters) {
        QKeyEvent press(QEvent::KeyPress, keyOf(c), Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns and takes no ownership, so the event can live on
        // the stack and the text can be checked as soon as type() is done.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, keyOf(c), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A window with the numeric edit and a plain edit after it, shown and active.
class NumEditTest : public testing::Test {
protected:
    void SetUp() override {
        // The default format writes a decimal comma and thousands points, as in "1234,500" and
        // "1.234.567,50"; expected texts rely on it unless a test sets another.
        frame::SetNumberFormat({});
        auto* layout = new QVBoxLayout(&window);
        // The window owns both edits as their parent, and it is a member of the fixture, so they
        // go with it and TearDown deletes nothing.
        edit = new CountingNumEdit(&window);
        edit->setObjectName("NumEdit1");
        other = new QLineEdit(&window);
        other->setObjectName("Edit1");
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(240, 80);
        // Activation comes through the window system's queue: wait for it before anything about focus.
        ASSERT_TRUE(station::test::activateWindow(&window)) << "the window did not become active";
    }
    // Runs even when an ASSERT ends the test early, so a format set by one test does not reach the
    // next.
    void TearDown() override { frame::SetNumberFormat({}); }

    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void focusEdit() { ASSERT_TRUE(giveFocus(edit, Qt::TabFocusReason)); }

    QWidget window;
    CountingNumEdit* edit;
    QLineEdit* other;
};

TEST_F(NumEditTest, StartsRightAlignedWithTwoDecimalsAndSeparatorsAndReadsZero) {
    TNumEdit fresh;
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_EQ(fresh.Alignment(), TNumEdit::taRightJustify);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.Value(), 0);
    // Both bounds at 0 stand for no range at all, not for a range holding only 0.
    EXPECT_EQ(fresh.MinValue(), 0);
    EXPECT_EQ(fresh.MaxValue(), 0);
    fresh.setObjectName("NumEditPeso");
    fresh.setText("NumEditPeso");
    EXPECT_EQ(fresh.Value(), 0) << "the design-time placeholder reads as 0";
}

TEST_F(NumEditTest, ValueAndDecimalsWriteFixedNotationInTheFormatInForce) {
    edit->SetDecimals(3);
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->text(), "1234,500");
    // Changing the decimals rewrites the text at once. 1234.5 is an exact tie and goes up to 1235,
    // where rounding to even would give 1234. Value() then reads 1235, so the dropped half does
    // not come back.
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), "1235");
    EXPECT_EQ(edit->Value(), 1235);

    frame::SetNumberFormat({u'.', u','}); // the station's format
    // A second decimal separator is passed over when reading: "1.2.3" counts as 1.23, and the next
    // SetDecimals writes that value out as "1.230".
    edit->setText("1.2.3");
    EXPECT_DOUBLE_EQ(edit->Value(), 1.23);
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), "1.230");
}

TEST_F(NumEditTest, TypingAWeightWithTheStationsFormat) {
    frame::SetNumberFormat({u'.', u','});
    edit->SetDecimals(3);
    edit->SetValue(1.25);
    focusEdit();
    EXPECT_EQ(edit->selectedText(), "1.250") << "entering selects all";

    // The caret is after the last of three decimals, the full number allowed, so another digit has
    // no place and beeps.
    edit->setCursorPosition(5);
    type(edit, "7");
    EXPECT_EQ(edit->text(), "1.250");
    EXPECT_EQ(edit->beeps, 1);

    // Before the last decimal the digit overwrites instead of being inserted: the 0 of "1.250"
    // becomes 7 and the number of decimals stays at three.
    edit->setCursorPosition(4);
    type(edit, "7");
    EXPECT_EQ(edit->text(), "1.257");
    EXPECT_DOUBLE_EQ(edit->Value(), 1.257);

    // The minus key flips the sign wherever the caret is. The caret stood at 5, after the 7, and
    // moves to 6 to stay behind the same digit.
    type(edit, "-");
    EXPECT_EQ(edit->text(), "-1.257");
    EXPECT_EQ(edit->cursorPosition(), 6);
    type(edit, "-");
    EXPECT_EQ(edit->text(), "1.257");

    // With everything selected the first digit replaces the old number. Of the five characters
    // only the x is refused, which takes the count from 1 to 2.
    edit->selectAll();
    type(edit, "12,5x");
    EXPECT_EQ(edit->text(), "12.5") << "the comma typed is the point in force; the letter beeps";
    EXPECT_EQ(edit->beeps, 2);
    type(edit, "\b\b");
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->Value(), 12);
}

TEST_F(NumEditTest, CountsRefuseTheDecimalSeparator) {
    edit->SetDecimals(0);
    edit->SetValue(12);
    focusEdit();
    edit->setCursorPosition(2);
    // With no decimals, both the comma and the point are refused, one beep each.
    type(edit, ",.");
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->beeps, 2);
}

TEST_F(NumEditTest, ReadOnlyIgnoresTyping) {
    edit->SetValue(5);
    edit->setReadOnly(true);
    focusEdit();
    type(edit, "9-");
    EXPECT_EQ(edit->Value(), 5);
}

TEST_F(NumEditTest, LeavingOutOfRangeCallsTheHandlerAndKeepsTheFocus) {
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    int calls = 0;
    edit->OnOutOfRange = [&](TNumEdit* sender) {
        EXPECT_EQ(sender, edit);
        ++calls;
    };

    // The bounds belong to the range: 1 and 10 may leave, 0.5 and 20 may not.
    const struct {
        double value;
        bool stays;
    } cases[] = {{.value = 20, .stays = true},
                 {.value = 0.5, .stays = true},
                 {.value = 1, .stays = false},
                 {.value = 10, .stays = false},
                 {.value = 5.5, .stays = false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        calls = 0;
        // SetValue takes a value outside the bounds; the single handler call expected below is for
        // the attempt to leave.
        edit->SetValue(c.value);
        focusEdit();
        other->setFocus(Qt::TabFocusReason);
        // Lets queued events run, so that focus is judged once it has settled.
        QApplication::processEvents();
        EXPECT_EQ(calls, c.stays ? 1 : 0);
        EXPECT_EQ(edit->hasFocus(), c.stays);
        if (c.stays) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    // While a handler is set, it takes the place of the beep.
    EXPECT_EQ(edit->beeps, 0);

    edit->OnOutOfRange = nullptr;
    edit->SetValue(11);
    focusEdit();
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit->beeps, 1) << "without a handler it beeps";
    EXPECT_TRUE(edit->hasFocus());

    edit->SetMinValue(0);
    edit->SetMaxValue(0);
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus()) << "both bounds 0: any value leaves";
}

TEST_F(NumEditTest, AClickThatFocusesSelectsAllAndTheNextPlacesTheCaret) {
    edit->SetValue(123.45);
    // Focus starts on the other edit so that the click below is what enters the control.
    ASSERT_TRUE(giveFocus(other, Qt::TabFocusReason));
    const QPoint middle = edit->rect().center();
    // As the mouse gives it (a spontaneous click is what focuses a control).
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    EXPECT_EQ(edit->selectedText(), "123,45");
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, EnteringTheControlSelectsAllWhateverTheWay) {
    // Returning from a popup or another window is left out here: the overlay tests expect the
    // caret to be kept then.
    const Qt::FocusReason reasons[] = {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason,
                                       Qt::OtherFocusReason};
    for (const Qt::FocusReason reason : reasons) {
        SCOPED_TRACE(reason);
        edit->SetValue(12.5);
        // Takes the focus away first, so that each round is a real entry and not a request on a
        // control that already has it.
        ASSERT_TRUE(giveFocus(other, Qt::TabFocusReason));
        edit->setText("12,5"); // entering rewrites it in fixed notation
        ASSERT_TRUE(giveFocus(edit, reason));
        EXPECT_EQ(edit->text(), "12,50");
        EXPECT_EQ(edit->selectedText(), "12,50");
    }
}

// Another window over the edit's, opened and closed while the edit has the focus.
struct OverlayCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Must not return before the overlay is closed, since the test reactivates the window right
    // after it.
    std::function<void(QWidget* window)> openAndClose;
};

// googletest finds this by the argument's namespace and prints the case by name in place of its
// raw bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.name;
}

class NumEditOverlayTest : public NumEditTest, public testing::WithParamInterface<OverlayCase> {};

TEST_P(NumEditOverlayTest, TheFocusComingBackKeepsTheCaretSoTheNextDigitIsInserted) {
    edit->SetValue(12.5);
    focusEdit();
    // Also drops the selection made on entry. If coming back selected all again, the 3 typed below
    // would leave just "3" instead of "123,50".
    edit->setCursorPosition(2); // "12|,50"
    ASSERT_FALSE(edit->hasSelectedText());

    GetParam().openAndClose(&window);
    ASSERT_TRUE(station::test::activateWindow(&window)) << "the window did not become active again";
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));

    EXPECT_EQ(edit->text(), "12,50");
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 2);
    type(edit, "3");
    EXPECT_EQ(edit->text(), "123,50") << "the digit goes where the caret was, the value is not replaced";
    EXPECT_EQ(edit->beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, NumEditOverlayTest,
    testing::Values(OverlayCase{.name = "MessageBox",
                                .openAndClose =
                                    [](QWidget* window) {
                                        bool closed = false;
                                        // Arranged before the box opens, because showMessageBox
                                        // returns only after it is closed and the click has to
                                        // come from inside that wait.
                                        const auto acting = station::test::whenShown(
                                            []() -> QWidget* {
                                                return qobject_cast<QMessageBox*>(
                                                    QApplication::activeModalWidget());
                                            },
                                            [&](QWidget* box) {
                                                ASSERT_TRUE(station::test::activateWindow(box));
                                                station::test::mouseClick(
                                                    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok));
                                                closed = true;
                                            });
                                        frame::showMessageBox(QMessageBox::Warning, "Advertência",
                                                              "Peso fora da faixa", window);
                                        // Without this check the test could pass with no box ever
                                        // having covered the window.
                                        EXPECT_TRUE(closed);
                                    }},
                    OverlayCase{.name = "PopupMenu",
                                .openAndClose =
                                    [](QWidget* window) {
                                        QMenu menu(window);
                                        menu.addAction("Tara");
                                        bool closed = false;
                                        const auto acting = station::test::whenShown(
                                            [] { return QApplication::activePopupWidget(); },
                                            [&](QWidget* popup) {
                                                station::test::pressKey(popup, Qt::Key_Escape);
                                                closed = true;
                                            });
                                        // exec runs its own event loop until the menu closes, so
                                        // the Escape arranged above arrives during this call.
                                        menu.exec(window->mapToGlobal(QPoint(10, 10)));
                                        EXPECT_TRUE(closed);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns where the rendered control has dark (text) pixels, inside its frame.
struct Ink {
    int first, last;
};
// Paints the widget on white and takes any grey below 200 as ink. Both columns are inclusive, and
// -1 when nothing dark is found. The optional result is the smallest grey met, 255 for a blank
// control.
Ink inkColumns(QWidget* widget, int* darkest = nullptr) {
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image);
    int first = -1, last = -1, lightest = 255;
    // Skips four pixels on each side to keep the frame out of the count. Going column by column
    // makes the first hit the leftmost and the latest hit the rightmost.
    for (int x = 4; x < image.width() - 4; ++x)
        for (int y = 4; y < image.height() - 4; ++y) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < 200) {
                if (first < 0)
                    first = x;
                last = x;
            }
            lightest = std::min(lightest, grey);
        }
    if (darkest)
        *darkest = lightest;
    return {first, last};
}

TEST_F(NumEditTest, DrawsTheFormattedNumberWhereTheAlignmentSaysWhenNotFocused) {
    // Positions are judged against the control's own contents and the text's width in its own font,
    // whatever fonts the machine has.
    const QString shown = QStringLiteral("1.234.567,50"), plainShown = QStringLiteral("1234567,50");
    const QFontMetrics metrics(edit->font());
    const int textWidth = metrics.horizontalAdvance(shown);
    edit->SetValue(1234567.5);
    edit->setFixedWidth(std::max(220, 2 * textWidth + 60)); // room enough to tell the alignments apart
    ASSERT_TRUE(giveFocus(other, Qt::TabFocusReason));
    ASSERT_FALSE(edit->hasFocus());
    const QRect contents = edit->contentsRect();
    // Where the text may start or end, at most, from the side it is aligned to (frame, margins, bearing).
    const int slack = (contents.width() - textWidth) / 4;
    ASSERT_GT(slack, 8);

    edit->SetAlignment(TNumEdit::taRightJustify);
    const auto right = inkColumns(edit);
    edit->SetAlignment(TNumEdit::taLeftJustify);
    const auto left = inkColumns(edit);
    edit->SetAlignment(TNumEdit::taCenter);
    const auto centre = inkColumns(edit);

    ASSERT_GE(left.first, 0) << "something is drawn";
    ASSERT_GE(right.first, 0);
    ASSERT_GE(centre.first, 0);
    EXPECT_LT(left.first - contents.left(), slack);
    EXPECT_LT(contents.right() - right.last, slack);
    EXPECT_LT(right.first - left.first, right.last - left.first);
    EXPECT_NEAR((centre.first + centre.last) / 2, contents.center().x(), slack / 2);
    EXPECT_NEAR(right.last - right.first, left.last - left.first, 1) << "the same text moved";
    EXPECT_NEAR(left.last - left.first, textWidth, textWidth / 8) << "the text with its separators";

    // "1.234.567,50" with separators is wider than "1234567,50" without, by the separators' width.
    edit->SetShowSeparator(false);
    const auto plain = inkColumns(edit);
    EXPECT_LT(plain.last - plain.first, left.last - left.first);
    // The two thousands points are the only difference between the texts, so the ink must shrink
    // by their advance, give or take 2 pixels.
    EXPECT_NEAR((left.last - left.first) - (plain.last - plain.first),
                textWidth - metrics.horizontalAdvance(plainShown), 2);

    int enabledInk = 0, disabledInk = 0;
    // Both measurements use the same text and alignment, so only the enabled state can change the
    // shade; a higher grey value is a lighter text.
    inkColumns(edit, &enabledInk);
    edit->setEnabled(false);
    inkColumns(edit, &disabledInk);
    EXPECT_GT(disabledInk, enabledInk) << "grey text when disabled";
}

} // namespace
