// The library's exported entry points, with C linkage, in the order a host calls them:
// load -> DBSync -> Ex_F_ImpressaoEtiquetasLogin (any number of times) -> LibExit -> unload.
//
// The library builds its globals and its application object when the host first calls it rather than
// in a load-time constructor: the order of a shared library's static initialisers is not fixed, and one
// that ran after such a constructor would undo what it built.
//
// Nor does the library tear anything down from unload code: a host that exits without unloading it (or
// that loaded it with RTLD_GLOBAL) would run that code after Qt's own globals are gone. LibExit frees
// everything while Qt is still whole; a host that never calls it leaves the rest to the process's end.
// The library is linked "nodelete", so its code stays mapped for anything Qt still holds of it.

#include "label_station.h"
#include "library/library.h"
#include "library/station_plugins.h"
#include "login/login_form.h"

#define LABEL_STATION_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void ensureLoaded() {
    library::installStationPlugins();
    library::LibraryLifecycle::load();
}

} // namespace

// Binds the library to the host's open session (argument 2). Arguments 1 and 3 are not used. A database
// error (the session parameter table missing, say) propagates to the host as a C++ exception.
LABEL_STATION_EXPORT void DBSync(void* /*unused*/, PGconn* hostSession, void* /*unused*/) {
    ensureLoaded();
    library::LibraryLifecycle::DBSync(hostSession);
}

// Opens the operator login; modal returns when it closes, modeless at once.
LABEL_STATION_EXPORT void Ex_F_ImpressaoEtiquetasLogin(void* /*unused*/, bool modal) {
    ensureLoaded();
    library::LibraryLifecycle::openLogin(modal, [] { return new login::TF_ImpressaoEtiquetasLogin; });
}

// Frees the library's globals, its forms and its application object before the host unloads it.
LABEL_STATION_EXPORT void LibExit() {
    library::LibraryLifecycle::LibExit();
}
