#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace frame {

// The library's application object. Every exception that escapes an event handler of a library form
// ends here: a silent abort (SilentAbort) ends quietly, anything else goes to the installed handler (the
// error presenter, once the host has bound the database), and nothing reaches Qt's event loop.
class TLibraryApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

    TLibraryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    // Routes an exception as notify() would; for code that catches at its own boundary.
    void handleException(QObject* sender, std::exception_ptr error);

    static TLibraryApplication* instance();

private:
    ExceptionHandler handler_;
};

} // namespace frame
