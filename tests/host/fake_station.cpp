// A stand-in station library for testing the host program's side of the contract: it reports each entry
// point the host calls, and what the host's session holds when DBSync comes, on standard output. Told
// by FAKE_STATION_FAIL=1, its DBSync throws as a library that stopped with an error does.

#include "label_station.h"

#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void DBSync(void*, PGconn* session, void*) {
    std::printf("DBSync\n");
    PGresult* rows = PQexec(session, "SELECT name, c_value FROM orvex.orvex_session ORDER BY n_value");
    for (int i = 0; i < PQntuples(rows); ++i)
        std::printf("row %s=%s\n", PQgetvalue(rows, i, 0), PQgetvalue(rows, i, 1));
    PQclear(rows);
    PGresult* company = PQexec(session, "SELECT orvex_pkg_orvex.get_empresa()");
    std::printf("company %s\n", PQgetvalue(company, 0, 0));
    PQclear(company);
    std::fflush(stdout);
    const char* fail = std::getenv("FAKE_STATION_FAIL");
    if (fail && *fail == '1')
        throw std::runtime_error("the fake station failed");
}

FAKE_EXPORT void Ex_F_ImpressaoEtiquetasLogin(void*, bool modal) {
    std::printf("login %s\n", modal ? "modal" : "modeless");
    std::fflush(stdout);
}

FAKE_EXPORT void LibExit() {
    std::printf("LibExit\n");
    std::fflush(stdout);
}
