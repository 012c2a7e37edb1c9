/*
 * Drives widgets for tests by sending synthetic input events and by running the event loop until
 * something holds or a time limit passes. Activation and focus build on one bounded wait, so
 * giving focus first gets an active window and then waits again. Two timers work from inside a
 * modal call: one acts on an expected window, the other closes a dialog left open too long. Both
 * report a failure through GoogleTest and then close the open dialogs, which lets the blocked
 * modal call return to the test.
 */
#include "widget_test.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

// The hook QtTest uses to offer a key press to the window's short-cuts before the widget sees it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace station::test {

void mouseClick(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On a release the buttons still held are none, while the button that caused the event is
    // still the left one.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The condition is tested before the deadline, so it is evaluated at least once even with a
// timeout of 0.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() does not deliver deferred deletions, so they are sent here; without this
        // a condition waiting for a deleteLater() to happen might not come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        QThread::msleep(2); // let the window system's queue fill
    }
}

namespace {

// Makes the window the application's active window without the window system's help (a platform that
// ignores activation requests, or one whose answer is late). Deprecated in later Qt versions, where it is
// still what QWidget::activateWindow() falls back to.
void forceActive(QWidget* window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

} // namespace

bool activateWindow(QWidget* window, int timeoutMs) {
    window = window->window();
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    // The window system answers through its event queue: take what it has already said first.
    for (int i = 0; i < 3 && !window->isActiveWindow(); ++i)
        QCoreApplication::processEvents();
    // Activation is forced only when the window system has not granted it after up to three passes
    // over the queue.
    if (!window->isActiveWindow())
        forceActive(window);
    return waitUntil([window] { return window->isActiveWindow(); }, timeoutMs);
}

bool giveFocus(QWidget* widget, Qt::FocusReason reason, int timeoutMs) {
    // Focus set in an inactive window would not make hasFocus() true, so activation comes first
    // and its failure ends the attempt. Each of the two waits gets the full timeout.
    if (!widget->isActiveWindow() && !activateWindow(widget->window(), timeoutMs))
        return false;
    widget->setFocus(reason);
    return waitUntil([widget] { return widget->hasFocus(); }, timeoutMs);
}

void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // A true result means a short-cut took the key; the widget then gets neither the press nor the
    // release.
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void forceClose(QWidget* window) {
    // Closing can delete the window, for example one with WA_DeleteOnClose, so the guard is tested
    // before the window is touched again.
    QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    } else {
        window->close();
    }
    if (guard && guard->isVisible())
        guard->hide(); // a dialog's hiding also ends its modal loop
}

int closeOpenDialogs() {
    int closed = 0;
    // The cap keeps a popup that stays open, or reopens itself, from looping here for ever. Popups
    // do not add to the returned count.
    for (int i = 0; i < 100; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        forceClose(popup);
    }
    for (int i = 0; i < 100; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        forceClose(modal);
        ++closed;
        // The same dialog still on top after a forced close would only be met again, so the loop
        // gives up.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    // Closing one window may delete others in the list; the guarded pointers turn null and are
    // skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isVisible() && (qobject_cast<QDialog*>(window.data()) || window->isModal())) {
            forceClose(window);
            ++closed;
        }
    return closed;
}

std::string describe(const QWidget* window) {
    if (!window)
        return "(none)";
    return std::string(window->metaObject()->className()) + " \"" + window->objectName().toStdString() +
           "\" titled \"" + window->windowTitle().toStdString() + "\"";
}

ModalWatchdog::ModalWatchdog(int limitMs)
    : limitMs_(limitMs) {
    // Without an application object there is no event loop to poll from, so the watchdog stays
    // idle.
    if (!QCoreApplication::instance())
        return;
    since_.start();
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    poll_.start();
    // A window shown or hidden starts a new count: the same dialog opened again is not one left open.
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWatchdog::~ModalWatchdog() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ModalWatchdog::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        watched_ = nullptr;
    // The filter only observes; returning true would keep the event from its receiver.
    return false;
}

void ModalWatchdog::check() {
    QWidget* modal = QApplication::activeModalWidget();
    // A different modal widget, or none, restarts the count. With a limit of 20000 ms and a poll
    // each 100 ms, a dialog is closed at the first poll that finds 20000 ms or more elapsed.
    if (modal != watched_.data()) {
        watched_ = modal;
        since_.restart();
        return;
    }
    if (!modal || since_.elapsed() < limitMs_)
        return;
    ++fired_;
    ADD_FAILURE() << "a modal dialog was left open for " << limitMs_ / 1000
                  << " s and was closed: " << describe(modal);
    closeOpenDialogs();
    watched_ = nullptr;
    since_.restart();
}

namespace {

// Each test gets a fresh watchdog, so no elapsed time or count carries over from the test before.
class WatchdogListener : public testing::EmptyTestEventListener {
public:
    explicit WatchdogListener(int limitMs)
        : limitMs_(limitMs) {}
    void OnTestStart(const testing::TestInfo&) override {
        watchdog_ = std::make_unique<ModalWatchdog>(limitMs_);
    }
    void OnTestEnd(const testing::TestInfo&) override { watchdog_.reset(); }

private:
    int limitMs_;
    std::unique_ptr<ModalWatchdog> watchdog_;
};

} // namespace

void installModalWatchdogForEveryTest(int limitMs) {
    // GoogleTest takes ownership of an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener(limitMs));
}

struct WhenShown::State {
    std::function<QWidget*()> ready;
    std::function<void(QWidget*)> act;
    QDeadlineTimer deadline;
    QTimer poll;
    bool acted = false;
};

WhenShown::WhenShown(std::function<QWidget*()> ready, std::function<void(QWidget*)> act, int timeoutMs)
    : state_(std::make_shared<State>()) {
    state_->ready = std::move(ready);
    state_->act = std::move(act);
    state_->deadline = QDeadlineTimer(timeoutMs);
    state_->poll.setInterval(2);
    // The timer belongs to the state, so a strong pointer in its own callback would keep the state
    // alive for ever. The locked copy keeps it alive while the callback runs, even if the
    // WhenShown is destroyed meanwhile.
    QObject::connect(&state_->poll, &QTimer::timeout, [weak = std::weak_ptr<State>(state_)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        if (QWidget* window = state->ready()) {
            // Polling stops before acting, because the action may run an event loop of its own and
            // would otherwise be called again.
            state->poll.stop();
            state->acted = true;
            state->act(window);
            return;
        }
        if (!state->deadline.hasExpired())
            return;
        state->poll.stop();
        ADD_FAILURE() << "the window waited for was not shown; open dialogs closed: " << closeOpenDialogs();
    });
    state_->poll.start();
}

WhenShown::~WhenShown() = default;
WhenShown::WhenShown(WhenShown&&) noexcept = default;
WhenShown& WhenShown::operator=(WhenShown&&) noexcept = default;

// A moved-from object has no state and reports false.
bool WhenShown::acted() const {
    return state_ && state_->acted;
}

WhenShown whenShown(std::function<QWidget*()> ready, std::function<void(QWidget*)> act, int timeoutMs) {
    return WhenShown(std::move(ready), std::move(act), timeoutMs);
}

QWidget* visibleTopLevel(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace station::test
