#pragma once

#include "core/guard.h"

#include <QApplication>
#include <exception>
#include <functional>

namespace frame {

// The library's application object, when the host has none. Its notify() is the last net under the
// guards of our handlers (core/guard.h): whatever still escapes an event handler is routed the same way,
// and nothing reaches Qt's event loop.
class LibraryApplication : public QApplication {
    Q_OBJECT
public:
    LibraryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The routing's handler (core::setExceptionHandler); kept here for callers that hold the application.
    void setExceptionHandler(core::ExceptionHandler handler) {
        core::setExceptionHandler(std::move(handler));
    }
    // Routes an exception as notify() would (core::routeException).
    void handleException(QObject* sender, std::exception_ptr error) { core::routeException(sender, error); }

    static LibraryApplication* instance();
};

} // namespace frame
