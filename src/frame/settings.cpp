/*
 * Finds the settings INI file and reads single values from it; nothing is kept between calls, so
 * each read works out the path again.
 */
#include "settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace frame {

QString LibrarySettings::fileName() {
    const QString configured = qEnvironmentVariable("LABEL_STATION_CONFIG");
    // A variable set to empty text counts as unset.
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/label-station/station.ini");
}

QVariant LibrarySettings::value(const QString& key, const QVariant& fallback) {
    QSettings settings(fileName(), QSettings::IniFormat);
    return settings.value(key, fallback);
}

} // namespace frame
