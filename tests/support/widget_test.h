#pragma once

// Helpers for tests that drive Qt Widgets screens on the offscreen platform (or any other).
//
// Window activation and focus arrive through the window system's event queue, so they are asynchronous:
// a test makes its window active explicitly and waits for it, with a bounded wait, before it asserts
// anything about the focus. A test that opens a modal dialog (exec(), a message box, a lookup) acts on it
// from inside the modal call through whenShown(), and a ModalWatchdog closes any modal dialog left open,
// so a test can fail but never hang.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace station::test {

// How long a widget test waits for the window system before it gives up: generous; never measured.
inline constexpr int kWidgetWaitMs = 10000;
// How long a modal dialog may stay open before the watchdog counts it as left open and closes it.
inline constexpr int kModalLimitMs = 20000;

// Processes events until `condition` holds or `timeoutMs` has passed; returns whether it holds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWidgetWaitMs);

// Shows the window if it is hidden, makes it the active window and waits until it is; returns whether
// it became active.
[[nodiscard]] bool activateWindow(QWidget* window, int timeoutMs = kWidgetWaitMs);

// Activates the widget's window, gives the widget the focus and waits until it has it; returns whether
// it has it.
[[nodiscard]] bool giveFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason,
                             int timeoutMs = kWidgetWaitMs);

// Presses and releases a key as the keyboard would: the window's short-cuts first, then the widget.
void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});

// A left click in the widget's centre as the mouse gives it, through the application object (so that an
// exception escaping the handler takes the application's route, as a real click's does).
void mouseClick(QWidget* widget);

// Closes one dialog or window for good, whatever its close handling says: done(Rejected) for a dialog,
// close() otherwise, and hidden if it is still visible (which also ends its modal loop).
void forceClose(QWidget* window);

// Closes every modal widget and every visible top-level dialog; returns how many it closed.
int closeOpenDialogs();

// Describes a window for a failure message: class, object name and title.
std::string describe(const QWidget* window);

// While it lives, a modal dialog that stays open longer than `limitMs` is a test failure and is closed
// (with every other open dialog), so that the modal call that opened it returns.
class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(int limitMs = kModalLimitMs);
    ~ModalWatchdog() override;
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    // How many times it had to close a dialog left open.
    int fired() const { return fired_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    int limitMs_;
    int fired_ = 0;
    QTimer poll_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

// Installs a ModalWatchdog around every test of the program (call once, after the application object
// exists and after testing::InitGoogleTest).
void installModalWatchdogForEveryTest(int limitMs = kModalLimitMs);

// Acts on a window once `ready` finds it (polling the event loop, which is normally the modal call that
// follows). When it is not found within `timeoutMs`, the test fails and the open dialogs are closed, so
// that the modal call returns. Keep the returned object alive over the modal call: destroying it stops
// the polling.
class WhenShown {
public:
    WhenShown(std::function<QWidget*()> ready, std::function<void(QWidget*)> act,
              int timeoutMs = kWidgetWaitMs);
    ~WhenShown();
    WhenShown(WhenShown&&) noexcept;
    WhenShown& operator=(WhenShown&&) noexcept;

    // Whether the window was found and `act` ran.
    bool acted() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

[[nodiscard]] WhenShown whenShown(std::function<QWidget*()> ready, std::function<void(QWidget*)> act,
                                  int timeoutMs = kWidgetWaitMs);

// The visible top-level widget with this object name, if any.
QWidget* visibleTopLevel(const QString& objectName);

} // namespace station::test
