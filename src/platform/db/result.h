#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <libpq-fe.h>
#include <memory>

namespace platform::db {

// The kind of value a column holds, from its type: whole numbers, other numbers, dates and timestamps,
// text; anything else (booleans, times, binary data, ...) is Other.
enum class ColumnKind { Integer, Float, DateTime, String, Other };

// The rows of one statement, read by column name (case-insensitive) and row number.
class Result {
public:
    explicit Result(PGresult* result = nullptr)
        : result_(result, &PQclear) {}

    int rowCount() const { return result_ ? PQntuples(result_.get()) : 0; }
    int columnCount() const { return result_ ? PQnfields(result_.get()) : 0; }
    QString columnName(int column) const;
    // -1 when the result has no such column.
    int columnIndex(const QString& name) const;
    long long rowsAffected() const;
    ColumnKind columnKind(int column) const;

    bool isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
    QString text(int row, int column) const;
    // The value converted by the column's type: integers as qlonglong, numeric and floats as double,
    // booleans as bool, dates and timestamps as QDateTime, everything else as QString; null as an
    // invalid QVariant of that type.
    QVariant value(int row, int column) const;

private:
    std::shared_ptr<PGresult> result_;
};

// Date-time text as the server writes it (ISO, DateStyle ISO) into a QDateTime in local time.
QDateTime parseServerDateTime(const QString& text);

} // namespace platform::db
