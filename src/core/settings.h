#pragma once

#include "platform/db/session_limits.h"

#include <QString>
#include <QVariant>

namespace core {

// The folder of the library's own files (its settings, PORT.INI, the workstation's ports.ini): the folder
// of the file LABEL_STATION_CONFIG names, else $XDG_CONFIG_HOME/label-station (~/.config/label-station).
// It may not exist yet.
QString configFolder();

// The library's own settings: an INI file named by LABEL_STATION_CONFIG, else
// station.ini in configFolder(). Missing keys give their default.
//
//   [database] role                  role a station user must hold (orvex_user)
//   [database] lock_timeout          seconds a statement waits for a row lock (10)
//   [database] statement_timeout     seconds a statement may run (60)
//   [database] network_timeout       seconds of network silence that mean a lost connection (30)
//   [sound]    error_file            sound played with error messages
class LibrarySettings {
public:
    static QString fileName();
    static QVariant value(const QString& key, const QVariant& fallback = {});
    // The database limits of the library's sessions; 0 leaves one to the server or the system.
    static platform::db::SessionLimits sessionLimits();
};

} // namespace core
