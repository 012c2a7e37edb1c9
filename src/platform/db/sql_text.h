#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {

// A statement with ":name" parameters rewritten for the server: each distinct name (compared without
// regard to case) becomes one "$n", in order of first appearance. "::" stands for one literal colon.
// Colons inside quoted literals ('...'), quoted identifiers ("...") and comments are left alone.
struct ParsedStatement {
    QString text;
    QStringList parameters; // upper-case names; parameters[i] is $(i+1)
};

ParsedStatement parseStatement(const QString& sql);

} // namespace platform::db
