/*
 * Locates the library's INI file and reads settings from it. LABEL_STATION_CONFIG decides both the
 * file and the folder, with a per-user default when it is empty. Each read resolves the path again
 * and opens its own QSettings, so no state is kept here between calls.
 */
#include "core/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace core {

namespace {

QString configuredSettingsFile() {
    return qEnvironmentVariable("LABEL_STATION_CONFIG");
}

} // namespace

QString configFolder() {
    const QString configured = configuredSettingsFile();
    // An empty variable counts as unset.
    if (!configured.isEmpty())
        return QFileInfo(configured).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/label-station");
}

QString LibrarySettings::fileName() {
    const QString configured = configuredSettingsFile();
    if (!configured.isEmpty())
        return configured;
    // The variable is empty here, so configFolder() takes its default branch.
    return configFolder() + QStringLiteral("/station.ini");
}

QVariant LibrarySettings::value(const QString& key, const QVariant& fallback) {
    QSettings settings(fileName(), QSettings::IniFormat);
    return settings.value(key, fallback);
}

namespace {

// A duration in seconds (fractions allowed) as milliseconds; a missing, negative or unreadable value
// keeps the default.
int milliseconds(const QSettings& settings, const QString& key, int fallbackMs) {
    bool ok = false;
    const double seconds = settings.value(key).toDouble(&ok);
    // A missing key fails the conversion. The one-day ceiling keeps the product within int: 86400
    // s gives 86,400,000 ms, while 0.25 s gives 250 and 0 stays 0.
    if (!ok || seconds < 0 || seconds > 24 * 60 * 60)
        return fallbackMs;
    return static_cast<int>(seconds * 1000);
}

} // namespace

platform::db::SessionLimits LibrarySettings::sessionLimits() {
    const QSettings settings(fileName(), QSettings::IniFormat);
    const platform::db::SessionLimits defaults;
    return {milliseconds(settings, QStringLiteral("database/lock_timeout"), defaults.lockTimeoutMs),
            milliseconds(settings, QStringLiteral("database/statement_timeout"), defaults.statementTimeoutMs),
            milliseconds(settings, QStringLiteral("database/network_timeout"), defaults.networkTimeoutMs)};
}

} // namespace core
