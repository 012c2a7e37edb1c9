#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::db {

// A named database object: the name statements reach it by, a parameter list of "KEY=VALUE" lines, and
// the session it is bound to at the moment, its own or one lent from outside.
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
    void close();
    bool connected() const { return connection_ != nullptr; }

    // Limits put on every session this object opens, binds or adopts, before anything runs on it.
    void setLimits(const std::optional<SessionLimits>& limits) { limits_ = limits; }

    // The bound session; throws DbError when there is none.
    std::shared_ptr<Connection> connection() const;

    std::function<void(Database&)> afterConnect;

private:
    QString name_;
    QStringList params_;
    std::shared_ptr<Connection> connection_;
    std::optional<SessionLimits> limits_;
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
