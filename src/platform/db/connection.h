#pragma once

#include "error.h"
#include "session_limits.h"

#include <QLoggingCategory>
#include <QVariant>
#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::db {

class Result;

// What the server says beside results (NOTICE, WARNING and the like, with their SQLSTATE) goes to this
// logging category, on every session the library opens or binds, never straight to the terminal. It is
// off unless enabled, for instance with QT_LOGGING_RULES="label-station.db.notice=true"; warnings are
// logged as warnings, the rest as information.
Q_DECLARE_LOGGING_CATEGORY(serverNotices)

// One libpq session. It either owns its PGconn (and closes it when it goes) or borrows one lent from
// outside (the host's session), which it never closes. A connection is used by one thread at a time.
// Server notices go to serverNotices; a borrowed session gets its previous notice receiver back when
// the connection lets it go, since the library that logs them may be unloaded while the session lives
// on (libpq's own receiver takes no argument, so it is restored exactly; a host's receiver that needs
// its argument would have to be set again by the host).
class Connection {
public:
    static std::shared_ptr<Connection> open(const std::string& conninfo);
    static std::shared_ptr<Connection> borrow(PGconn* handle);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* handle() const { return handle_; }
    bool owned() const { return owned_; }
    bool isOk() const { return handle_ && PQstatus(handle_) == CONNECTION_OK; }

    // A second session like this one: same server, database, user and password, with the server
    // settings this session changed (date style, role, ...) and the named custom settings (package
    // variables such as the session's company, which the server cannot list) set again.
    std::shared_ptr<Connection> openLike(const std::vector<std::string>& customSettings = {});
    // A new session to the same server and database, as the same user with the same password, with this
    // one's limits but none of its settings. Works on a session the server has dropped (what it was
    // opened with stays known) and asks nothing of it; waits at most 10 s for the server. Throws DbError.
    std::shared_ptr<Connection> reconnect() const;

    // Whether the server accepts this user and password: a short second session to the same server and
    // database with only these credentials (no password file, no environment password). A server that
    // let the session in without asking for the password (trust or peer authentication) has checked
    // nothing, so that counts as refused too. The password is never kept or logged.
    bool acceptsCredentials(const std::string& user, const std::string& password) const {
        return openAs(user, password) != nullptr;
    }
    // The same check, keeping the new session when the server accepted the credentials; null otherwise.
    std::shared_ptr<Connection> openAs(const std::string& user, const std::string& password) const;

    // Runs one statement; $1.. take the values in order. Throws DbError.
    Result execute(const std::string& sql, const std::vector<QVariant>& values = {});
    // Commits the transaction a statement left open (a failed one the server rolls back); sends nothing
    // when none is open, where a COMMIT only makes the server warn.
    void commitOpenTransaction();
    // How many statements every session of the process has sent so far (for the benchmarks).
    static std::uint64_t statementsSent();

    // Puts the limits on this session: the network timeout on its socket, lock_timeout and
    // statement_timeout as its settings. Sessions opened from this one (openLike, openAs) get them too.
    void applyLimits(const SessionLimits& limits);
    const std::optional<SessionLimits>& limits() const { return limits_; }

private:
    Connection(PGconn* handle, bool owned);

    // A new session from this one gets this one's limits.
    std::shared_ptr<Connection> adoptWithLimits(PGconn* handle) const;

    PGconn* handle_;
    bool owned_;
    // The notice receiver a borrowed session had before this connection logged its notices.
    PQnoticeReceiver previousReceiver_ = nullptr;
    std::optional<SessionLimits> limits_;
};

} // namespace platform::db
