/*
 * Delivers events inside a catch-all that passes escaping exceptions to core::routeException and
 * reports the event as handled; instance() is null under any other application class.
 */
#include "application.h"

namespace frame {

LibraryApplication::LibraryApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

LibraryApplication* LibraryApplication::instance() {
    return qobject_cast<LibraryApplication*>(qApp);
}

bool LibraryApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        core::routeException(receiver, std::current_exception());
        return true;
    }
}

} // namespace frame
