#pragma once

// What the operator was told while a test acted: the messages a DialogAnswerer read, one a line.

#include <QString>
#include <QStringList>
#include <string>

namespace station::test {

// Whether one of the messages contains `text`.
inline bool toldContains(const QStringList& told, const QString& text) {
    for (const QString& line : told) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// The messages one a line, for a failure's message.
inline std::string joined(const QStringList& told) {
    return told.join(u'\n').toStdString();
}

} // namespace station::test
