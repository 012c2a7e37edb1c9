// The host program of the label station: connects to the ERP database as the operator, leaves its
// session parameters for the library, loads the library and calls its entry points in order.
//
//   label-station-host [--db CONNINFO] [--company N] [--language N] [--modeless] [--library PATH]
//
// The connection comes from CONNINFO (a libpq connection string) and libpq's environment (PGHOST,
// PGPORT, PGDATABASE, PGUSER, ...). The password comes from PGPASSWORD or ~/.pgpass (PGPASSFILE), never
// from the command line.

#include "label_station.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <filesystem>
#include <libpq-fe.h>
#include <optional>
#include <string>
#include <vector>

namespace {

enum ExitCode { kOk = 0, kUsage = 2, kNoLibrary = 3, kNoDatabase = 4, kLibraryFailed = 5 };

struct Options {
    std::string conninfo;
    std::string company = "1";
    std::string language = "1";
    bool modal = true;
    std::string library;
};

[[noreturn]] void fail(int code, const std::string& message) {
    std::fprintf(stderr, "label-station-host: %s\n", message.c_str());
    std::exit(code);
}

bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(kUsage, arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--db")
            options.conninfo = next();
        else if (arg == "--company")
            options.company = next();
        else if (arg == "--language")
            options.language = next();
        else if (arg == "--library")
            options.library = next();
        else if (arg == "--modeless")
            options.modal = false;
        else if (arg == "--help" || arg == "-h") {
            std::printf("usage: label-station-host [--db CONNINFO] [--company N] [--language N] [--modeless] "
                        "[--library PATH]\n");
            std::exit(kOk);
        } else
            fail(kUsage, "unknown argument " + arg + " (see --help)");
    }
    if (!isWholeNumber(options.company) || !isWholeNumber(options.language))
        fail(kUsage, "--company and --language take whole numbers");
    return options;
}

// A password given in the connection string would stay in the process list and the shell's history.
void refusePasswordInConninfo(const std::string& conninfo) {
    if (conninfo.empty())
        return;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        std::string message = error ? error : "invalid connection string";
        PQfreemem(error);
        fail(kUsage, message);
    }
    bool hasPassword = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val)
            hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
        fail(kUsage, "give the password through PGPASSWORD or ~/.pgpass, not on the command line");
}

std::string defaultLibraryPath(const char* argv0) {
    if (const char* configured = std::getenv("LABEL_STATION_LIBRARY"); configured && *configured)
        return configured;
    std::error_code error;
    const auto self = std::filesystem::canonical("/proc/self/exe", error);
    const auto folder = error ? std::filesystem::path(argv0).parent_path() : self.parent_path();
    for (const auto& candidate : {folder / "liblabelstation.so", folder / "../src/liblabelstation.so",
                                  folder / "../lib/liblabelstation.so"})
        if (std::filesystem::exists(candidate))
            return candidate.lexically_normal().string();
    return "liblabelstation.so";
}

void exec(PGconn* connection, const char* sql, const std::vector<const char*>& values = {}) {
    PGresult* result = PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = ok ? "" : PQresultErrorMessage(result);
    PQclear(result);
    if (!ok)
        fail(kNoDatabase, message);
}

// The ERP session the host hands over: its settings and company, and the parameter rows the library
// reads (and consumes) when it binds to the session.
void prepareSession(PGconn* connection, const Options& options) {
    exec(connection, "SELECT orvex.set_nls_parameters()");
    exec(connection, "SELECT orvex_pkg_orvex.set_empresa($1)", {options.company.c_str()});
    const std::string server = PQhost(connection) ? PQhost(connection) : "";
    const std::string user = PQuser(connection) ? PQuser(connection) : "";
    const char* insert = "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)";
    exec(connection, insert, {"*BDE*SERVER NAME", server.c_str(), "1"});
    exec(connection, insert, {"*BDE*USER NAME", user.c_str(), "2"});
    exec(connection, insert, {"*BDE*DEFAULT COMPANY", options.company.c_str(), "3"});
    exec(connection, insert, {"*BDE*LANGUAGE", options.language.c_str(), "4"});
}

template <typename T>
T entryPoint(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (!symbol)
        fail(kNoLibrary, std::string("the library has no entry point ") + name);
    return reinterpret_cast<T>(symbol);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    refusePasswordInConninfo(options.conninfo);

    PGconn* connection = PQconnectdb(options.conninfo.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        fail(kNoDatabase, "cannot reach the database: " + message);
    }
    prepareSession(connection, options);

    const std::string path = options.library.empty() ? defaultLibraryPath(argv[0]) : options.library;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        PQfinish(connection);
        fail(kNoLibrary, std::string("cannot load the station library: ") + dlerror());
    }
    const auto dbSync = entryPoint<DBSyncEntry>(library, LABEL_STATION_DBSYNC);
    const auto login = entryPoint<LoginEntry>(library, LABEL_STATION_LOGIN);
    const auto libExit = entryPoint<LibExitEntry>(library, LABEL_STATION_LIBEXIT);

    int code = kOk;
    try {
        dbSync(nullptr, connection, nullptr);
        login(nullptr, options.modal);
        // A modeless login lives in the host's event loop (the library's application object), which
        // ends when its last window closes.
        if (!options.modal && QCoreApplication::instance())
            QCoreApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "label-station-host: the station stopped: %s\n", error.what());
        code = kLibraryFailed;
    }
    libExit();
    dlclose(library);
    PQfinish(connection);
    return code;
}
