// A host that made its own plain QApplication (not the library's application object) loses nothing:
// an exception escaping a handler of a library widget, driven by real key and mouse events, reaches the
// handler installed with core::setExceptionHandler, and a silent abort reaches nothing and shows nothing.

#include "core/guard.h"
#include "core/silent_abort.h"
#include "frame/lookup_dialog.h"
#include "frame/num_edit.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "widget_test.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using station::test::pressKey;
using station::test::waitUntil;

// Every routed exception, as the handler saw it.
struct Routed {
    // Meant for comparing with the expected widget, not for use after the test's widgets are gone.
    QObject* sender = nullptr;
    std::string message;
    bool databaseError = false;
};

// Collects what reaches the exception handler during a test, in order of arrival.
class ForeignApplicationTest : public testing::Test {
protected:
    // A subclass declared with Q_OBJECT has its own meta-object, so the comparison fails for
    // anything but the plain class.
    void SetUp() override {
        ASSERT_EQ(qobject_cast<QApplication*>(qApp)->metaObject(), &QApplication::staticMetaObject)
            << "the program's application object is a plain QApplication";
        // The text and the kind of error are taken here, because the exception may not outlive the
        // call.
        core::setExceptionHandler([this](QObject* sender, const std::exception& error) {
            routed.push_back(
                {sender, error.what(), dynamic_cast<const platform::db::DbError*>(&error) != nullptr});
        });
    }
    // The handler captures this fixture, so it must not stay installed after the test.
    void TearDown() override { core::setExceptionHandler({}); }

    std::vector<Routed> routed;
};

// A visible window or dialog other than `except`, if any: what a silent abort must not have shown.
QWidget* shownWindowOtherThan(const QWidget* except) {
    // Covers message boxes as well, since they are top-level widgets too.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != except && window->isWindow())
            return window;
    return nullptr;
}

// One way of leaving the handler, with the number of exceptions that should be routed for it.
struct RaiseCase {
    const char* name;
    std::function<void()> raise;
    int routedCount;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const RaiseCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfRangeHandlerTest : public ForeignApplicationTest, public testing::WithParamInterface<RaiseCase> {};

TEST_P(OutOfRangeHandlerTest, AnExceptionLeavingTheNumericEditByTabIsRoutedAndAnAbortIsNot) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new frame::TNumEdit(&window);
    edit->setObjectName("NumEditPeso");
    auto* next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    // 50 lies outside 1 to 10. The handler is attached only afterwards, so setting the value
    // cannot raise through it.
    edit->SetValue(50);
    edit->OnOutOfRange = [&](frame::TNumEdit*) { GetParam().raise(); };
    // Tab can only leave the edit if it really has the focus first.
    ASSERT_TRUE(station::test::giveFocus(edit, Qt::TabFocusReason));

    pressKey(edit, Qt::Key_Tab);

    // Fatal on a mismatch. The silent abort expects 0 and so skips the block below.
    ASSERT_EQ(int(routed.size()), GetParam().routedCount);
    if (!routed.empty()) {
        EXPECT_EQ(routed.front().sender, edit);
        EXPECT_EQ(routed.front().message, "Peso fora da faixa");
    }
    // Waits, since the focus may return only once pending events have been handled.
    EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); })) << "the value is still out of range";
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(shownWindowOtherThan(&window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Raises, OutOfRangeHandlerTest,
    testing::Values(RaiseCase{.name = "Error",
                              .raise = [] { throw std::runtime_error("Peso fora da faixa"); },
                              .routedCount = 1},
                    RaiseCase{
                        .name = "SilentAbort", .raise = [] { core::abortSilently(); }, .routedCount = 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Presses and releases the left button at `at` of the widget, as the mouse gives it.
void clickAt(QWidget* widget, QPoint at) {
    // The button is among those held during the press and no longer at the release, as with a real
    // mouse.
    const QPointF point(at);
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Adds a database opened as a demonstration user, for the lookup dialog to query.
class LookupSortTest : public ForeignApplicationTest {
protected:
    void SetUp() override {
        ForeignApplicationTest::SetUp();
        const auto user = station::test::demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    // Declared before the connection, so that the connection is destroyed first.
    station::test::ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(LookupSortTest, AFailingSortFromAClickOnAColumnTitleReachesTheHandler) {
    frame::TF_PesquisaGlobal5 dialog;
    bool clicked = false;
    // Has to be arranged before Open, which returns only once the dialog is closed; the click on
    // B_Cancela at the end does that.
    const auto acting = station::test::whenShown(
        [&]() -> QWidget* { return dialog.isVisible() ? &dialog : nullptr; },
        [&](QWidget*) {
            ASSERT_TRUE(station::test::activateWindow(&dialog));
            QHeaderView* titles = dialog.DBGrid1->horizontalHeader();
            const int json = 1; // json values have no ordering: the server refuses the sort
            // The middle of the column's title, away from the edges where a press would resize the
            // column.
            const QPoint title(titles->sectionViewportPosition(json) + titles->sectionSize(json) / 2,
                               titles->height() / 2);
            // The header is a scroll area, so its mouse events arrive at the viewport.
            clickAt(titles->viewport(), title);
            clicked = true;
            EXPECT_TRUE(dialog.isVisible()) << "the dialog goes on after the error";
            station::test::mouseClick(dialog.B_Cancela);
        });
    const QVariant chosen = dialog.Open(
        QStringLiteral("SELECT codigo_produto, CAST('{}' AS json) AS dados FROM orvex_ven.produto"), 1, 1, 1,
        frame::pgSingle);

    // A failed ASSERT inside the lambda leaves only the lambda; this shows that it got as far as
    // the click.
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(chosen.isNull());
    ASSERT_EQ(routed.size(), 1u);
    // The sender is the dialog, although the click went to its grid's header.
    EXPECT_EQ(routed.front().sender, &dialog);
    EXPECT_TRUE(routed.front().databaseError) << routed.front().message;
}

} // namespace
