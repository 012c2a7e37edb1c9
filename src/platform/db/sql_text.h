#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {

// A statement with ":name" parameters rewritten for the server: each distinct name (compared without
// regard to case) becomes one "$n", in order of first appearance.
//
// The text is read as PostgreSQL reads it, so that nothing inside a string ('...' with '' doubled,
// E'...' with backslash escapes), a quoted identifier ("..."), a dollar quote ($$...$$, $tag$...$tag$)
// or a comment (-- to the end of the line, /* */ nested) is taken for a parameter; those are sent as
// they are. Outside them:
//   "::"       one literal colon (the ERP's texts write a colon that way; casts are written CAST(x AS t));
//   "[...:...]" inside brackets a colon right after an operand ("a[1:2]", "a[lo:hi]") or before a number
//              ("a[:2]") is an array slice's colon; one that starts a term before a name is a parameter
//              ("a[:i]", "a[:lo : :hi]");
//   "$1"       a positional parameter written in the text would collide with the numbered ones made
//              here: parseStatement throws DbError (SQLSTATE 42601) instead of renumbering anything.
// Unterminated strings, quotes and comments are copied as they are, for the server to refuse.
struct ParsedStatement {
    QString text;
    QStringList parameters; // upper-case names; parameters[i] is $(i+1)
};

ParsedStatement parseStatement(const QString& sql);

} // namespace platform::db
