#pragma once

// Windows-1252, the "ANSI code page" of the Western European Windows systems the label layouts were
// written on: print files are read in it, and ports receive it, byte for byte what a Windows station
// would send. Qt's own converters do not offer it on every build, hence this table.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::printer {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, as Windows does.
QString decodeWindows1252(QByteArrayView bytes);

// A character outside Windows-1252 becomes '?', as Windows' conversion writes it.
QByteArray encodeWindows1252(QStringView text);

} // namespace platform::printer
