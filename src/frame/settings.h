#pragma once

#include <QString>
#include <QVariant>

namespace frame {

// The library's own settings: an INI file named by LABEL_STATION_CONFIG, else
// $XDG_CONFIG_HOME/label-station/station.ini (~/.config/...). Missing keys give their default.
//
//   [database] role, role_password   role enabled when the library opens a session by itself
//   [sound]    error_file            sound played with error messages
class LibrarySettings {
public:
    static QString fileName();
    static QVariant value(const QString& key, const QVariant& fallback = {});
};

} // namespace frame
