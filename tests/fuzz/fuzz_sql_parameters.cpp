// The ":name" parameters of a statement: whatever the text, the reader ends, numbers each distinct name
// once and writes every number it hands out; a text without a colon goes to the server unchanged.

#include "fuzz_input.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::db::ParsedStatement parsed;
    try {
        parsed = platform::db::parseStatement(sql);
    } catch (const platform::db::DbError& error) {
        // A positional parameter written in the text: refused, as a syntax error.
        fuzz::require(error.sqlstate() == "42601", "a refused statement is a syntax error");
        return 0;
    }
    QSet<QString> names;
    for (qsizetype i = 0; i < parsed.parameters.size(); ++i) {
        const QString& name = parsed.parameters[i];
        fuzz::require(!name.isEmpty(), "a parameter has a name");
        fuzz::require(name == name.toUpper(), "names are upper case");
        fuzz::require(!names.contains(name), "each name is numbered once");
        names.insert(name);
        fuzz::require(parsed.text.contains(u'$' + QString::number(i + 1)), "every number is written");
    }
    fuzz::require(parsed.text.count(u':') <= sql.count(u':'), "colons are only taken away");
    fuzz::require(parsed.parameters.size() <= sql.count(u':'), "a parameter per colon at most");
    if (!sql.contains(u':'))
        fuzz::require(parsed.text == sql, "a text without parameters is sent as it is");
    return 0;
}
