/*
 * Plays a sound file through the first command-line player found on the machine, falling back to
 * the application's beep. PlayErrorSound asks ErrorSoundFile for the path and SoundPlayerCommand
 * for the command line; the executable lookup is passed in as a function.
 */
#include "error_sound.h"

#include "core/settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace frame {

QString ErrorSoundFile() {
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/label-station/Erro.wav");
    return core::LibrarySettings::value(QStringLiteral("sound/error_file"), fallback).toString();
}

SoundCommand SoundPlayerCommand(const QString& file,
                                const std::function<QString(const QString&)>& findExecutable) {
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    struct Player {
        const char* name;
        QStringList options;
    };
    const Player players[] = {{"paplay", {}}, {"pw-play", {}}, {"aplay", {QStringLiteral("-q")}}};
    // The first player found wins: if only aplay exists, the result is aplay with the arguments -q
    // and the file.
    for (const Player& player : players) {
        const QString program = findExecutable(QString::fromLatin1(player.name));
        if (!program.isEmpty())
            return {program, player.options + QStringList{file}};
    }
    return {};
}

void PlayErrorSound() {
    try {
        const SoundCommand command = SoundPlayerCommand(
            ErrorSoundFile(), [](const QString& name) { return QStandardPaths::findExecutable(name); });
        // Detached: the dialog is painted and answered while the sound plays.
        if (!command.isEmpty() && QProcess::startDetached(command.program, command.arguments))
            return;
        // Reached when no command could be built and also when the player failed to start.
        QApplication::beep();
    } catch (...) {
    }
}

} // namespace frame
