/*
 * Joins the lines into one statement, resolves its named parameters to an ordered value list and
 * sends both through a session. open() and exec() share run(), but only open() marks the query
 * open and attaches it to its database object. From then on either side can end the link: close()
 * detaches first, while the database object calls closeDetached() after dropping the query from
 * its list.
 */
#include "query.h"

#include "database.h"
#include "sql_text.h"

namespace platform::db {

namespace {

// The form in which params_ is keyed: " :company " becomes "COMPANY". run() looks up the parser's
// names as they come, so those must have the same form.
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

Query::~Query() {
    close();
}

Query::Query(const Query& other)
    : databaseName_(other.databaseName_)
    , connection_(other.connection_)
    , lines_(other.lines_)
    , params_(other.params_)
    , result_(other.result_)
    , row_(other.row_)
    , open_(other.open_) {
    // The list holds query addresses, so a copy needs its own entry. The rows are shared with the
    // original, but each has its own current row.
    if (open_)
        attachTo(other.database_);
}

Query& Query::operator=(const Query& other) {
    if (this == &other)
        return *this;
    // Detaches from the present database object before database_ is overwritten; otherwise that
    // object would keep listing this query.
    close();
    databaseName_ = other.databaseName_;
    connection_ = other.connection_;
    lines_ = other.lines_;
    params_ = other.params_;
    result_ = other.result_;
    row_ = other.row_;
    open_ = other.open_;
    if (open_)
        attachTo(other.database_);
    return *this;
}

void Query::attachTo(Database* database) {
    database_ = database;
    if (database_)
        database_->attach(this);
}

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
        // A parameter never set is refused before anything is sent, while one set to a null value
        // is found and passed on.
        const auto it = params_.constFind(name);
        if (it == params_.constEnd())
            throw DbError("parameter :" + name.toStdString() + " has no value", "07002");
        values.push_back(*it);
    }
    return session()->execute(statement.text.toStdString(), values);
}

void Query::open() {
    // The old rows go first, so if run() throws, the query stays closed and empty. Text and
    // parameter values survive, which is what makes reopening possible.
    close();
    result_ = run();
    row_ = 0;
    open_ = true;
    if (!connection_)
        attachTo(DatabaseRegistry::find(databaseName_));
    if (afterOpen)
        afterOpen();
}

void Query::exec() {
    close();
    // The result is kept for rowsAffected(), yet the query is not open: valueOrNull() gives null,
    // and the database object does not clear it when its session ends.
    result_ = run();
}

void Query::close() {
    if (database_)
        database_->detach(this);
    closeDetached();
}

void Query::closeDetached() {
    database_ = nullptr;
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
    // The column is checked before the row. A closed query has no columns, so it reports 42703
    // here and not the missing row.
    const int index = result_.columnIndex(column);
    if (index < 0)
        throw DbError("field " + column.toStdString() + " not found", "42703");
    if (row_ >= rowCount())
        throw DbError("no current row for field " + column.toStdString(), "02000");
    return Field(result_.value(row_, index));
}

} // namespace platform::db
