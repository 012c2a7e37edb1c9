#pragma once

// The session the shared routines run on. On the user-interface thread that is "Data_Base", the host's
// session that DBSync bound. A label worker runs on its own thread with its own connection (opened with
// Connection::openLike) and either hands that session to each routine or makes it its thread's current
// session for a scope:
//
//   const core::Session own = screenSession->openLike({"orvex_pkg_orvex.empresa"});
//   const core::CurrentSessionScope scope(own);
//   const qlonglong box = core::ProximoValorSequencia("orvex_pcp.sq_caixa"); // drawn on `own`
//
// A session is used by one thread at a time (see platform::db::Connection).

#include <QString>
#include <memory>

namespace platform::db {
class Connection;
}

namespace core {

using Session = std::shared_ptr<platform::db::Connection>;

// The name of the database object the screens reach.
inline QString ScreenDatabaseName() {
    return QStringLiteral("Data_Base");
}

// The session this thread's shared routines run on: the one the innermost CurrentSessionScope of this
// thread set, else the session "Data_Base" holds now. Throws platform::db::DbError when that is none.
Session currentSession();

// Makes a session the current one of this thread while the scope lasts; the previous one (the screen's
// database, or an outer scope's session) comes back when it ends. Scopes nest and never cross threads.
class CurrentSessionScope {
public:
    explicit CurrentSessionScope(Session session);
    ~CurrentSessionScope();
    CurrentSessionScope(const CurrentSessionScope&) = delete;
    CurrentSessionScope& operator=(const CurrentSessionScope&) = delete;

private:
    Session previous_;
};

} // namespace core
