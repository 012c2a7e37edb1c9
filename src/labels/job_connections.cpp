/*
 * Keeps one list of idle database sessions for the whole process. acquire takes one that was
 * opened like the current screen connection, or opens a new one; release puts it back and clear
 * empties the list. The mutex guards the list alone: no query runs while it is held.
 */
#include "job_connections.h"

#include "platform/db/database.h"
#include "platform/db/result.h"

#include <mutex>
#include <string>
#include <vector>

namespace labels {

namespace {

std::mutex idleMutex; // guards idleSessions
std::vector<JobSession> idleSessions;

// The package variables a job needs that the server cannot list: the session's company.
const std::vector<std::string>& customSettings() {
    static const std::vector<std::string> settings{"orvex_pkg_orvex.empresa"};
    return settings;
}

// Sessions whose screen connection is gone are dropped first. The rest match by identity of that
// connection, not by equal settings.
std::shared_ptr<platform::db::Connection> takeIdle(const std::shared_ptr<platform::db::Connection>& screen) {
    const std::lock_guard lock(idleMutex);
    std::erase_if(idleSessions, [](const JobSession& idle) { return idle.openedLike.expired(); });
    for (auto it = idleSessions.begin(); it != idleSessions.end(); ++it) {
        if (it->openedLike.lock() == screen) {
            // Moved out before the erase, so the list no longer holds it and no second job can get
            // it.
            core::Session session = std::move(it->session);
            idleSessions.erase(it);
            return session;
        }
    }
    return nullptr;
}

// The screen may have changed its package variables (another company) since the kept session was
// opened like it.
void copyCustomSettings(platform::db::Connection& from, platform::db::Connection& to) {
    for (const std::string& name : customSettings()) {
        const QString setting = QString::fromStdString(name);
        // With true, current_setting gives Null for an unknown setting, which is copied as empty
        // text. The false in set_config makes the value last for the session, not just the
        // transaction.
        const platform::db::Result value =
            from.execute("SELECT pg_catalog.current_setting($1, true)", {setting});
        to.execute("SELECT pg_catalog.set_config($1, $2, false)",
                   {setting, value.isNull(0, 0) ? QString() : value.text(0, 0)});
    }
}

} // namespace

JobSession JobConnections::acquire(const QString& databaseName) {
    platform::db::Database* database = platform::db::DatabaseRegistry::find(databaseName);
    if (!database)
        throw platform::db::DbError("no database object named " + databaseName.toStdString(), "08003");
    const std::shared_ptr<platform::db::Connection> screen = database->connection();
    if (core::Session kept = takeIdle(screen)) {
        try {
            copyCustomSettings(*screen, *kept);
            return {kept, screen};
        } catch (const platform::db::DbError&) {
            // A kept session that broke meanwhile: open a new one below.
        }
    }
    return {screen->openLike(customSettings()), screen};
}

void JobConnections::release(JobSession session) {
    if (!session.session || !session.session->isOk() || session.openedLike.expired())
        return;
    if (PQtransactionStatus(session.session->handle()) != PQTRANS_IDLE)
        return;
    const std::lock_guard lock(idleMutex);
    idleSessions.push_back(std::move(session));
}

void JobConnections::clear() {
    std::vector<JobSession> closing;
    {
        const std::lock_guard lock(idleMutex);
        // The sessions are swapped out so that they are destroyed after the lock is released.
        closing.swap(idleSessions);
    }
}

} // namespace labels
