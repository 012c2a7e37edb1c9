// Label templates: the first piece is the template, then pairs of column and value. A value never adds a
// ZPL command character and never forms a marker that a later column fills.

#include "fuzz_input.h"
#include "labels/zpl_template.h"

namespace {

qsizetype commandCharacters(const QString& text) {
    return text.count(u'^') + text.count(u'~');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const QString modelo = in.utf8Piece();
    labels::ZplTemplate zpl(modelo);
    const qsizetype commands = commandCharacters(modelo);
    while (!in.atEnd()) {
        const QString coluna = in.utf8Piece();
        const QString valor = in.utf8Piece();
        zpl.substituir(coluna, valor);
        fuzz::require(commandCharacters(zpl.text()) <= commands, "values add no ZPL command");
        fuzz::require(commandCharacters(labels::valueWithoutCommands(valor)) == 0,
                      "a value has its commands blanked");
    }
    // A marker-looking value: filling a column that the value names leaves the value alone.
    labels::ZplTemplate pair(QStringLiteral("^FD<<A>>^FS^FD<<B>>^FS"));
    pair.substituir(QStringLiteral("A"), QStringLiteral("<<B>>") + modelo);
    pair.substituir(QStringLiteral("B"), QStringLiteral("x"));
    fuzz::require(pair.text().startsWith(QStringLiteral("^FD<<B>>")), "a value is never filled again");
    return 0;
}
