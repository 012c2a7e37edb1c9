#pragma once

#include "connection.h"
#include "result.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform::db {

// One value of the current row.
class Field {
public:
    explicit Field(QVariant value)
        : value_(std::move(value)) {}
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    // Null reads as empty text, 0 or an invalid date-time. Dates read as ISO text here; the library's
    // day-first text of a value is core::valueText().
    QString asString() const { return value_.toString(); }
    qlonglong asInteger() const { return value_.toLongLong(); }
    double asFloat() const { return value_.toDouble(); }
    QDateTime asDateTime() const { return value_.toDateTime(); }

private:
    QVariant value_;
};

class Database;

// A statement built from lines of text with ":name" parameters bound by name, opened to read rows
// (fields by column name) or executed. It reaches its session through a database object's name,
// looked up when it runs, or through a given connection. Values are always sent as parameters, never
// written into the statement.
//
// A query opened through a database object's name is one of that object's data sets while it is open:
// the object closes it when its own session ends or changes (see Database).
class Query {
public:
    explicit Query(QString databaseName = QStringLiteral("Data_Base"));
    explicit Query(std::shared_ptr<Connection> connection);
    ~Query();
    // A copy of an open query is open too, and a data set of the same database object.
    Query(const Query& other);
    Query& operator=(const Query& other);

    QStringList& sql() { return lines_; }
    const QStringList& sql() const { return lines_; }
    void add(const QString& line) { lines_.append(line); }
    // Forgets the text, the parameter values and the rows.
    void clear();

    // Names are compared without regard to case, with or without the leading colon.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // The parameter names the current text holds, in order of first appearance.
    QStringList paramNames() const;

    // Runs the statement and keeps its rows, then runs afterOpen when there is one.
    void open();
    void exec();
    void close();
    bool isOpen() const { return open_; }

    int rowCount() const { return result_.rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }
    int recNo() const { return row_; }
    bool eof() const { return row_ >= rowCount(); }
    void first() { row_ = 0; }
    void next() { ++row_; }
    // Moves to the row; false (and no move) when there is none.
    bool seek(int row);

    bool hasField(const QString& column) const { return result_.columnIndex(column) >= 0; }
    // The column of the current row; throws when the query has no such column or no current row.
    Field field(const QString& column) const;
    QVariant value(const QString& column) const { return field(column).value(); }
    // The column of the current row; null when the query is closed, has no current row or no such
    // column (what a screen shows for a data set that has nothing to show).
    QVariant valueOrNull(const QString& column) const {
        return isOpen() && !eof() && hasField(column) ? value(column) : QVariant();
    }
    long long rowsAffected() const { return result_.rowsAffected(); }
    const Result& result() const { return result_; }

    // Runs at the end of every open(), with the rows in place: what the owner shows or decides from a
    // fresh result, whoever reopened the query. An exception it throws leaves open() after the query is
    // open. A copy does not take it over: the hook belongs to the owner of this query.
    std::function<void()> afterOpen;

private:
    friend class Database;

    Result run();
    std::shared_ptr<Connection> session() const;
    void attachTo(Database* database);
    // Closed by its database object, which has already forgotten it.
    void closeDetached();

    QString databaseName_;
    std::shared_ptr<Connection> connection_;
    QStringList lines_;
    QHash<QString, QVariant> params_;
    Result result_;
    int row_ = 0;
    bool open_ = false;
    // The database object this query is a data set of while it is open through its name.
    Database* database_ = nullptr;
};

} // namespace platform::db
