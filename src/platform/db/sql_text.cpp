#include "sql_text.h"

#include "error.h"

namespace platform::db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
// Characters of a parameter's name (the ERP's names may hold '$' and '#').
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
// Characters that continue a PostgreSQL identifier or keyword: a '$' or a quote right after one belongs
// to that word ("a$1" is a name, "nome'x'" is no escape string).
bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
bool isDollarTagStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isDollarTagChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Reads one statement text and writes what goes to the server. Each skip function takes the index of
// a lexical form's first character and returns the index just after it (the end of the text when it is
// never closed).
class StatementReader {
public:
    explicit StatementReader(const QString& sql)
        : sql_(sql) {}

    ParsedStatement read() {
        out_.reserve(sql_.size() + 8);
        qsizetype i = 0;
        while (i < sql_.size())
            i = readAt(i);
        return {out_, parameters_};
    }

private:
    QChar at(qsizetype i) const { return i >= 0 && i < sql_.size() ? sql_[i] : QChar(); }
    bool startsWordAt(qsizetype i) const { return i == 0 || !isIdentifierChar(sql_[i - 1]); }

    qsizetype readAt(qsizetype i) {
        const QChar c = sql_[i];
        const QChar next = at(i + 1);
        if (c == u'\'' || c == u'"')
            return copy(i, skipQuoted(i, false));
        if ((c == u'E' || c == u'e') && next == u'\'' && startsWordAt(i))
            return copy(i, skipQuoted(i + 1, true));
        if (c == u'-' && next == u'-')
            return copy(i, skipLineComment(i));
        if (c == u'/' && next == u'*')
            return copy(i, skipBlockComment(i));
        if (c == u'$' && startsWordAt(i))
            return readDollar(i);
        if (c == u':' && next == u':') {
            out_ += u':';
            return i + 2;
        }
        if (c == u':' && isNameStart(next) && !isSliceColon(i))
            return readParameter(i);
        if (c == u'[')
            ++bracketDepth_;
        else if (c == u']' && bracketDepth_ > 0)
            --bracketDepth_;
        out_ += c;
        return i + 1;
    }

    qsizetype copy(qsizetype from, qsizetype to) {
        out_ += QStringView(sql_).mid(from, to - from);
        return to;
    }

    // A quote doubled inside is part of the run; with escapes a backslash also takes the next character.
    qsizetype skipQuoted(qsizetype open, bool backslashEscapes) const {
        const QChar quote = sql_[open];
        qsizetype i = open + 1;
        while (i < sql_.size()) {
            if (backslashEscapes && sql_[i] == u'\\') {
                i += 2;
            } else if (sql_[i] == quote) {
                if (at(i + 1) != quote)
                    return i + 1;
                i += 2;
            } else {
                ++i;
            }
        }
        return sql_.size();
    }

    qsizetype skipLineComment(qsizetype i) const {
        const qsizetype end = sql_.indexOf(u'\n', i);
        return end < 0 ? sql_.size() : end;
    }

    qsizetype skipBlockComment(qsizetype i) const {
        int depth = 0;
        while (i < sql_.size()) {
            if (sql_[i] == u'/' && at(i + 1) == u'*') {
                ++depth;
                i += 2;
            } else if (sql_[i] == u'*' && at(i + 1) == u'/') {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        return sql_.size();
    }

    // A '$' that starts a word: a positional parameter, a dollar quote, or a lone dollar.
    qsizetype readDollar(qsizetype i) {
        if (at(i + 1).isDigit()) {
            qsizetype end = i + 1;
            while (at(end).isDigit())
                ++end;
            throw DbError("the statement holds the positional parameter " +
                              sql_.mid(i, end - i).toStdString() + " at character " + std::to_string(i + 1) +
                              "; write parameters as :name",
                          "42601");
        }
        qsizetype tagEnd = i + 1;
        if (isDollarTagStart(at(tagEnd))) {
            while (isDollarTagChar(at(tagEnd)))
                ++tagEnd;
        }
        if (at(tagEnd) != u'$') {
            out_ += u'$';
            return i + 1;
        }
        const QStringView delimiter = QStringView(sql_).mid(i, tagEnd + 1 - i);
        const qsizetype close = sql_.indexOf(delimiter, tagEnd + 1);
        return copy(i, close < 0 ? sql_.size() : close + delimiter.size());
    }

    bool isSliceColon(qsizetype colon) const {
        if (bracketDepth_ == 0)
            return false;
        const QChar before = at(colon - 1);
        return isIdentifierChar(before) || before == u')' || before == u']' || before == u'"' ||
               at(colon + 1).isDigit();
    }

    qsizetype readParameter(qsizetype colon) {
        qsizetype end = colon + 1;
        while (end < sql_.size() && isNameChar(sql_[end]))
            ++end;
        const QString name = sql_.mid(colon + 1, end - colon - 1).toUpper();
        qsizetype index = parameters_.indexOf(name);
        if (index < 0) {
            parameters_.append(name);
            index = parameters_.size() - 1;
        }
        out_ += u'$' + QString::number(index + 1);
        return end;
    }

    const QString& sql_;
    QString out_;
    QStringList parameters_;
    int bracketDepth_ = 0;
};

} // namespace

ParsedStatement parseStatement(const QString& sql) {
    return StatementReader(sql).read();
}

} // namespace platform::db
