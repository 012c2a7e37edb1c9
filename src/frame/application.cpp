#include "application.h"

#include "core/silent_abort.h"

#include <QDebug>

namespace frame {

TLibraryApplication::TLibraryApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

TLibraryApplication* TLibraryApplication::instance() {
    return qobject_cast<TLibraryApplication*>(qApp);
}

bool TLibraryApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
        return true;
    }
}

void TLibraryApplication::handleException(QObject* sender, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::SilentAbort&) {
        // Already told; nothing more to show.
    } catch (const std::exception& e) {
        if (!handler_) {
            qWarning("label station: %s", e.what());
            return;
        }
        try {
            handler_(sender, e);
        } catch (const std::exception& second) {
            // The presenter itself failed (the server is gone, say): do not loop, only record it.
            qWarning("label station: %s (while showing: %s)", second.what(), e.what());
        } catch (...) {
            qWarning("label station: unknown error while showing: %s", e.what());
        }
    } catch (...) {
        qWarning("label station: unknown exception in an event handler");
    }
}

} // namespace frame
