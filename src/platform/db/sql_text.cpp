#include "sql_text.h"

namespace platform::db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Copies a quoted run starting at sql[i] (the opening quote) through its closing quote; a doubled
// quote inside is part of the run. Returns the index after the run.
qsizetype copyQuoted(const QString& sql, qsizetype i, QString& out) {
    const QChar quote = sql[i];
    out += quote;
    ++i;
    while (i < sql.size()) {
        out += sql[i];
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

ParsedStatement parseStatement(const QString& sql) {
    ParsedStatement parsed;
    QString& out = parsed.text;
    out.reserve(sql.size() + 8);
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            i = copyQuoted(sql, i, out);
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            out += u':';
            i += 2;
        } else if (c == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1).toUpper();
            qsizetype index = parsed.parameters.indexOf(name);
            if (index < 0) {
                parsed.parameters.append(name);
                index = parsed.parameters.size() - 1;
            }
            out += u'$' + QString::number(index + 1);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace platform::db
