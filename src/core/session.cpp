#include "core/session.h"

#include "platform/db/database.h"

#include <utility>

namespace core {

namespace {

// Null while no scope of this thread names a session: the screen's database is meant then.
thread_local Session threadSession;

} // namespace

Session currentSession() {
    if (threadSession)
        return threadSession;
    const platform::db::Database* database = platform::db::DatabaseRegistry::find(ScreenDatabaseName());
    if (!database)
        throw platform::db::DbError("unknown database " + ScreenDatabaseName().toStdString(), "08003");
    return database->connection();
}

CurrentSessionScope::CurrentSessionScope(Session session)
    : previous_(std::exchange(threadSession, std::move(session))) {}

CurrentSessionScope::~CurrentSessionScope() {
    threadSession = std::move(previous_);
}

} // namespace core
