/*
 * Lists the port names on offer and keeps the chosen one in a one-line text file; the reader cuts
 * a fixed number of characters, so it depends on the prefix the writer puts in front.
 */
#include "printer_port_choice.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace labels {

const QStringList& printerPortChoices() {
    static const QStringList portas{
        QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("GENERIC"), QStringLiteral("LPT1"),
        QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("LPT4"),    QStringLiteral("COM1"),
        QStringLiteral("COM2"), QStringLiteral("COM3"),  QStringLiteral("COM4"),
    };
    return portas;
}

QString printerPortChoiceFile() {
    return QDir(core::configFolder()).filePath(QStringLiteral("printer/PORT.INI"));
}

QString readPrinterPortChoice(const QString& file) {
    QFile arquivo(file);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    const QString linha =
        QString::fromUtf8(arquivo.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // The cut leaves the prefix's own blank for the trim: "[PORTA] LPT1" gives " LPT1", then
    // "LPT1". A line of seven characters or fewer gives an empty name.
    return linha.mid(7).trimmed();
}

bool writePrinterPortChoice(const QString& port, const QString& file) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // The old file is replaced only at commit, so a failed write leaves the previous choice
    // readable.
    QSaveFile arquivo(file);
    return arquivo.open(QIODevice::WriteOnly) &&
           arquivo.write((QStringLiteral("[PORTA] ") + port).toUtf8()) >= 0 && arquivo.commit();
}

} // namespace labels
