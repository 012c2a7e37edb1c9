#include "database.h"

#include <QHash>
#include <mutex>

namespace platform::db {

namespace {

struct Registry {
    std::mutex mutex; // guards byName; label workers look databases up from their threads
    QHash<QString, Database*> byName;
};

Registry& registry() {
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
}

QString Database::param(const QString& key) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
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
    connection_.reset();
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
    if (byName.value(key) == database)
        byName.remove(key);
}

Database* DatabaseRegistry::find(const QString& name) {
    std::lock_guard lock(registry().mutex);
    return registry().byName.value(name.toLower(), nullptr);
}

} // namespace platform::db
