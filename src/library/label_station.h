/* The label station library's entry points, as a host calls them, in this order:
 *   load -> DBSync -> Ex_F_ImpressaoEtiquetasLogin (any number of times) -> LibExit -> unload.
 * The library is loaded with dlopen and its entry points found by name with dlsym; the types below are
 * what a host casts them to. */
#ifndef LABEL_STATION_H
#define LABEL_STATION_H

#include <libpq-fe.h>
#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Binds the library to the host's open session (argument 2); arguments 1 and 3 are not used. The host
 * leaves its parameter rows ("*BDE*KEY") in orvex.orvex_session before the call; the library reads and
 * deletes them. A database error propagates to the host as a C++ exception. */
typedef void (*DBSyncEntry)(void* unused1, PGconn* hostSession, void* unused3);
/* Opens the operator login: modal returns when it closes, modeless at once. Argument 1 is not used. */
typedef void (*LoginEntry)(void* unused, bool modal);
/* Frees the library's globals, forms and application object before the host unloads it. */
typedef void (*LibExitEntry)(void);

void DBSync(void* unused1, PGconn* hostSession, void* unused3);
void Ex_F_ImpressaoEtiquetasLogin(void* unused, bool modal);
void LibExit(void);

#define LABEL_STATION_DBSYNC "DBSync"
#define LABEL_STATION_LOGIN "Ex_F_ImpressaoEtiquetasLogin"
#define LABEL_STATION_LIBEXIT "LibExit"

#ifdef __cplusplus
}
#endif

#endif
