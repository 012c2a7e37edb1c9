#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::db {

class Query;

// A named database object: the name statements reach it by, a parameter list of "KEY=VALUE" lines, and
// the session it is bound to at the moment, its own or one lent from outside.
//
// It knows the queries opened through its name (its data sets) and closes them whenever its session ends
// or changes, so no form keeps showing rows read on a session it no longer uses; such a query reopens on
// the new session. A database object and the queries opened through its name belong to one thread, the
// user-interface thread (a label worker runs its statements on a connection of its own).
class Database {
public:
    explicit Database(QString name);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& name() const { return name_; }

    QStringList& params() { return params_; }
    const QStringList& params() const { return params_; }
    // The value of "KEY=VALUE" for a key (case-insensitive), or a null QString.
    QString param(const QString& key) const;

    // Opens a session of its own; afterConnect then runs on it (a failure there closes it again).
    void open(const std::string& conninfo);
    // Binds a session lent from outside; afterConnect does not run, and close() leaves it open.
    void bind(PGconn* handle);
    // Takes a session opened elsewhere (owned by it); afterConnect does not run.
    void adopt(std::shared_ptr<Connection> connection);
    // Closes the open queries, then lets the session go (a lent one stays open).
    void close();
    bool connected() const { return connection_ != nullptr; }

    // Limits put on every session this object opens, binds or adopts, before anything runs on it.
    void setLimits(const std::optional<SessionLimits>& limits) { limits_ = limits; }

    // The bound session; throws DbError when there is none.
    std::shared_ptr<Connection> connection() const;

    std::function<void(Database&)> afterConnect;

    // The queries open through this object's name at the moment.
    std::size_t openQueryCount() const;

private:
    friend class Query;
    void attach(Query* query);
    void detach(Query* query);

    QString name_;
    QStringList params_;
    std::shared_ptr<Connection> connection_;
    std::optional<SessionLimits> limits_;
    mutable std::mutex queriesMutex_; // guards openQueries_
    std::vector<Query*> openQueries_;
};

// The process-wide table of database objects by name (case-insensitive: "Data_Base" is "data_base").
class DatabaseRegistry {
public:
    static void add(Database* database);
    static void remove(Database* database);
    // nullptr when no database object has that name.
    static Database* find(const QString& name);
};

} // namespace platform::db
