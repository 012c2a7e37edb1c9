/*
 * Reads libpq results as Qt values. The column's type oid selects the conversion, which starts
 * from the server's text form; dates and timestamps go on to parseServerDateTime(). Copies of a
 * Result share one PGresult, which is cleared when the last of them goes.
 */
#include "result.h"

#include <QTimeZone>

namespace platform::db {

namespace {

// Type oids of the built-in types the station reads (pg_type.dat).
enum : Oid {
    kBool = 16,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kUnknown = 705,
    kBpchar = 1042,
    kVarchar = 1043,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
};

} // namespace

QString Result::columnName(int column) const {
    return QString::fromUtf8(PQfname(result_.get(), column));
}

int Result::columnIndex(const QString& name) const {
    const int columns = columnCount();
    // With duplicate names, as a join can return, the leftmost column wins. An empty Result has no
    // columns and gives -1.
    for (int c = 0; c < columns; ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

long long Result::rowsAffected() const {
    const char* count = result_ ? PQcmdTuples(result_.get()) : nullptr;
    // libpq gives an empty string for commands that have no row count, which reads as 0 here.
    return count && *count ? std::atoll(count) : 0;
}

ColumnKind Result::columnKind(int column) const {
    switch (PQftype(result_.get(), column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return ColumnKind::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return ColumnKind::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return ColumnKind::DateTime;
    case kText:
    case kVarchar:
    case kBpchar:
    case kChar:
    case kName:
    case kUnknown:
        return ColumnKind::String;
    default:
        return ColumnKind::Other;
    }
}

QString Result::text(int row, int column) const {
    // A null field reads as empty text, so isNull() is needed to tell the two apart.
    return QString::fromUtf8(PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column));
}

QVariant Result::value(int row, int column) const {
    const Oid type = PQftype(result_.get(), column);
    const bool null = isNull(row, column);
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        // A null keeps the column's type in its QVariant, so callers can still see what kind of
        // value is absent.
        return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(text(row, column).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // A numeric with more digits than a double can hold is rounded here; text() returns the
        // server's digits unchanged.
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(text(row, column).toDouble());
    case kBool:
        return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(text(row, column) == u"t");
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return null ? QVariant(QMetaType::fromType<QDateTime>())
                    : QVariant(parseServerDateTime(text(row, column)));
    default:
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(text(row, column));
    }
}

QDateTime parseServerDateTime(const QString& text) {
    // "2026-12-15", "2026-12-15 08:30:00", "2026-12-15 08:30:00.123456", optionally with "+00" zone.
    QString s = text;
    QString zone;
    const qsizetype plus = s.lastIndexOf(u'+');
    const qsizetype minus = s.lastIndexOf(u'-');
    const qsizetype zoneAt = std::max(plus, minus);
    // The hyphens of the date sit at positions 4 and 7, so only a sign beyond position 10 can
    // start a zone. In "2026-12-15 08:30:00-03" the last hyphen is at 19, leaving "-03" as the
    // zone and 19 characters of date and time.
    if (zoneAt > 10) {
        zone = s.mid(zoneAt);
        s.truncate(zoneAt);
    }
    QDateTime when;
    if (s.size() == 10) {
        when = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    } else {
        s.replace(u' ', u'T');
        // Beyond milliseconds the fraction is cut, not rounded: a clock read from the server must not land
        // after the moment it was read.
        const qsizetype point = s.indexOf(u'.');
        // Keeps the point and three digits: in "2026-12-15 08:30:00.123456" the point is at 19, so
        // the text is cut to 23 characters and ends in ".123".
        if (point >= 0 && s.size() > point + 4)
            s.truncate(point + 4);
        when = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(s, Qt::ISODate);
        if (!when.isValid() && s.size() > 23) // more than millisecond precision
            when = QDateTime::fromString(s.left(23), Qt::ISODateWithMs);
    }
    if (!zone.isEmpty() && when.isValid()) {
        const int hours = zone.mid(1, 2).toInt();
        // Minutes are present only in the longer form: "+05:30" gives 5 and 30, hence 19800
        // seconds, while "-03" gives -10800.
        const int minutes = zone.size() >= 6 ? zone.mid(4, 2).toInt() : 0;
        const int seconds = (hours * 3600 + minutes * 60) * (zone[0] == u'-' ? -1 : 1);
        // The parsed date and time are first read as clock time at that offset, then converted to
        // local time. Text without a zone is taken as local time already.
        when = QDateTime(when.date(), when.time(), QTimeZone(seconds)).toLocalTime();
    }
    return when;
}

} // namespace platform::db
