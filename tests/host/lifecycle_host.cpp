// A host program for the library's life in a process, in the ways real hosts use it: loaded locally or
// globally, released with LibExit or not, unloaded or left loaded until the process ends, loaded a second
// time. It prints "done" when main returns; the test reads that and the exit status.
//
//   lifecycle-host LIBRARY STEPS...      (conninfo in STATION_HOST_CONNINFO)
//
// Steps, run in order: local | global (dlopen), sync (DBSync), login (modeless login), exit (LibExit),
// close (dlclose).

#include "label_station.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "lifecycle-host: %s\n", message.c_str());
    std::exit(90);
}

template <typename T>
T entry(void* library, const char* name) {
    void* symbol = library ? dlsym(library, name) : nullptr;
    if (!symbol)
        fail(std::string("no entry point ") + name);
    return reinterpret_cast<T>(symbol);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: lifecycle-host LIBRARY STEPS...");
    const char* conninfo = std::getenv("STATION_HOST_CONNINFO");
    PGconn* session = PQconnectdb(conninfo ? conninfo : "");
    if (PQstatus(session) != CONNECTION_OK)
        fail(PQerrorMessage(session));

    void* library = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "local" || step == "global") {
            library = dlopen(argv[1], RTLD_NOW | (step == "global" ? RTLD_GLOBAL : RTLD_LOCAL));
            if (!library)
                fail(dlerror());
        } else if (step == "sync") {
            entry<DBSyncEntry>(library, LABEL_STATION_DBSYNC)(nullptr, session, nullptr);
        } else if (step == "login") {
            entry<LoginEntry>(library, LABEL_STATION_LOGIN)(nullptr, false);
        } else if (step == "exit") {
            entry<LibExitEntry>(library, LABEL_STATION_LIBEXIT)();
        } else if (step == "close") {
            if (dlclose(library) != 0)
                fail(dlerror());
            library = nullptr;
        } else {
            fail("unknown step " + step);
        }
    }
    PQfinish(session);
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
