#include "query.h"

#include "database.h"
#include "sql_text.h"

namespace platform::db {

namespace {

QString parameterKey(const QString& name) {
    QString key = name.trimmed();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return key.toUpper();
}

} // namespace

Query::Query(QString databaseName)
    : databaseName_(std::move(databaseName)) {}

Query::Query(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

void Query::clear() {
    close();
    lines_.clear();
    params_.clear();
}

void Query::setParam(const QString& name, const QVariant& value) {
    params_.insert(parameterKey(name), value);
}

QVariant Query::param(const QString& name) const {
    return params_.value(parameterKey(name));
}

QStringList Query::paramNames() const {
    return parseStatement(lines_.join(u'\n')).parameters;
}

std::shared_ptr<Connection> Query::session() const {
    if (connection_)
        return connection_;
    Database* database = DatabaseRegistry::find(databaseName_);
    if (!database)
        throw DbError("unknown database " + databaseName_.toStdString(), "08003");
    return database->connection();
}

Result Query::run() {
    const ParsedStatement statement = parseStatement(lines_.join(u'\n'));
    std::vector<QVariant> values;
    values.reserve(statement.parameters.size());
    for (const QString& name : statement.parameters) {
        const auto it = params_.constFind(name);
        if (it == params_.constEnd())
            throw DbError("parameter :" + name.toStdString() + " has no value", "07002");
        values.push_back(*it);
    }
    return session()->execute(statement.text.toStdString(), values);
}

void Query::open() {
    close();
    result_ = run();
    row_ = 0;
    open_ = true;
}

void Query::exec() {
    close();
    result_ = run();
}

void Query::close() {
    result_ = Result();
    row_ = 0;
    open_ = false;
}

bool Query::seek(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    row_ = row;
    return true;
}

Field Query::field(const QString& column) const {
    const int index = result_.columnIndex(column);
    if (index < 0)
        throw DbError("field " + column.toStdString() + " not found", "42703");
    if (row_ >= rowCount())
        throw DbError("no current row for field " + column.toStdString(), "02000");
    return Field(result_.value(row_, index));
}

} // namespace platform::db
