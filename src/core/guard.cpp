#include "core/guard.h"

#include "core/silent_abort.h"

#include <QtGlobal>

namespace core {

namespace {

// Set and read on the user-interface thread only, where every guarded handler runs.
ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void routeException(QObject* sender, std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        // Already told; nothing more to show.
    } catch (const std::exception& e) {
        const ExceptionHandler& handler = installedHandler();
        if (!handler) {
            qWarning("label station: %s", e.what());
            return;
        }
        try {
            handler(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& second) {
            // The handler itself failed (the server is gone, say): do not loop, only record it.
            qWarning("label station: %s (while showing: %s)", second.what(), e.what());
        } catch (...) {
            qWarning("label station: unknown error while showing: %s", e.what());
        }
    } catch (...) {
        qWarning("label station: unknown exception in an event handler");
    }
}

} // namespace core
