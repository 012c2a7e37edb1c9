/*
 * Keeps named database objects, the session each one holds and the queries opened through it.
 * open(), bind() and adopt() all begin with close(), so old rows are gone before another session
 * is in place, and then put the stored limits on it. Construction enters the object in a
 * process-wide table and destruction takes it out; a query finds it there by name each time it
 * runs.
 */
#include "database.h"

#include "query.h"

#include <QHash>
#include <algorithm>
#include <mutex>

namespace platform::db {

namespace {

struct Registry {
    std::mutex mutex; // guards byName; label workers look databases up from their threads
    QHash<QString, Database*> byName;
};

Registry& registry() {
    // Built on first use, so a Database constructed during static initialisation can already
    // register, and the table outlives that object.
    static Registry instance;
    return instance;
}

} // namespace

Database::Database(QString name)
    : name_(std::move(name)) {
    DatabaseRegistry::add(this);
}

Database::~Database() {
    DatabaseRegistry::remove(this);
    close();
}

QString Database::param(const QString& key) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        // Only the first '=' splits and the value is kept as written: "OPTS=a=b" gives "a=b" for
        // "opts". The first matching line wins.
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::open(const std::string& conninfo) {
    close();
    connection_ = Connection::open(conninfo);
    try {
        if (limits_)
            connection_->applyLimits(*limits_);
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        connection_.reset();
        throw;
    }
}

void Database::bind(PGconn* handle) {
    close();
    connection_ = Connection::borrow(handle);
    if (limits_)
        connection_->applyLimits(*limits_);
}

void Database::adopt(std::shared_ptr<Connection> connection) {
    close();
    connection_ = std::move(connection);
    if (limits_)
        connection_->applyLimits(*limits_);
}

void Database::close() {
    std::vector<Query*> queries;
    {
        std::lock_guard lock(queriesMutex_);
        // Taking the list out first lets the queries be closed without holding the mutex, which is
        // not recursive.
        queries.swap(openQueries_);
    }
    for (Query* query : queries)
        query->closeDetached();
    connection_.reset();
}

std::size_t Database::openQueryCount() const {
    std::lock_guard lock(queriesMutex_);
    return openQueries_.size();
}

void Database::attach(Query* query) {
    std::lock_guard lock(queriesMutex_);
    openQueries_.push_back(query);
}

void Database::detach(Query* query) {
    std::lock_guard lock(queriesMutex_);
    std::erase(openQueries_, query);
}

std::shared_ptr<Connection> Database::connection() const {
    if (!connection_)
        throw DbError("database " + name_.toStdString() + " is not connected", "08003");
    return connection_;
}

void DatabaseRegistry::add(Database* database) {
    std::lock_guard lock(registry().mutex);
    registry().byName.insert(database->name().toLower(), database);
}

void DatabaseRegistry::remove(Database* database) {
    std::lock_guard lock(registry().mutex);
    auto& byName = registry().byName;
    const QString key = database->name().toLower();
    // A later object of the same name replaces the entry, so destroying the earlier one must leave
    // its successor registered.
    if (byName.value(key) == database)
        byName.remove(key);
}

Database* DatabaseRegistry::find(const QString& name) {
    std::lock_guard lock(registry().mutex);
    return registry().byName.value(name.toLower(), nullptr);
}

} // namespace platform::db
