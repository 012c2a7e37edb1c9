#pragma once

// The database sessions label jobs run on. Each job has a session of its own, like the screen's (same
// server, user, password and session settings), so that the screen keeps working while a job runs.
// Opening one costs a connection and its settings; a session a job has finished with is kept and
// handed to the next job of the same screen session, so a station opens one session per job running
// at a time rather than one per job.

#include "core/session.h"

#include <QString>
#include <memory>

namespace labels {

struct JobSession {
    core::Session session;
    // The screen session it was opened like: a kept session serves only jobs of that same session, so a
    // new login (another user, another company) never inherits one.
    std::weak_ptr<platform::db::Connection> openedLike;
};

class JobConnections {
public:
    // A session for a new job, like the session of the database object `databaseName` now (its package
    // variables are read again for a kept one). User-interface thread only: it reads the screen
    // session. Throws platform::db::DbError.
    static JobSession acquire(const QString& databaseName);
    // Gives a job's session back, from any thread. One that is broken, or left inside a transaction, is
    // closed instead of kept.
    static void release(JobSession session);
    // Closes the kept sessions.
    static void clear();
};

} // namespace labels
