// The library's exported entry points, with C linkage, in the order a host calls them:
// load -> DBSync -> Ex_F_ImpressaoEtiquetasLogin (any number of times) -> LibExit -> unload.

#include "frame/library.h"
#include "login/login_form.h"
#include "station/station_form.h"

#define LABEL_STATION_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Library load and unload: the globals are built when the host loads the library and the application
// object goes with it when the host unloads it.
__attribute__((constructor)) void libraryLoaded() {
    frame::TLibrary::Load();
}
__attribute__((destructor)) void libraryUnloaded() {
    frame::TLibrary::Unload();
}

} // namespace

// Binds the library to the host's open session (argument 2). Arguments 1 and 3 are not used. A database
// error (the session parameter table missing, say) propagates to the host as a C++ exception.
LABEL_STATION_EXPORT void DBSync(void* /*unused*/, PGconn* hostSession, void* /*unused*/) {
    frame::TLibrary::DBSync(hostSession);
}

// Opens the operator login; modal returns when it closes, modeless at once.
LABEL_STATION_EXPORT void Ex_F_ImpressaoEtiquetasLogin(void* /*unused*/, bool modal) {
    frame::TLibrary::ExLogin(modal, [] { return new login::TF_ImpressaoEtiquetasLogin; });
}

// Frees the library's globals before the host unloads it.
LABEL_STATION_EXPORT void LibExit() {
    frame::TLibrary::LibExit();
}
