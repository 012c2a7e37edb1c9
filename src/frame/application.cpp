#include "application.h"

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
        core::routeException(receiver, std::current_exception());
        return true;
    }
}

} // namespace frame
