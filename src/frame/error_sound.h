#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace frame {

// The error sound of the message dialogs: the file of setting sound/error_file, by default Erro.wav in
// the user's data folder (~/.local/share/label-station/Erro.wav).
QString ErrorSoundFile();

// A program and its arguments that play a sound file through the desktop's audio, chosen among the
// players that findExecutable finds (PulseAudio/PipeWire first, then ALSA). Empty when the file does
// not exist or no player is found: the caller then beeps.
struct SoundCommand {
    QString program;
    QStringList arguments;
    bool isEmpty() const { return program.isEmpty(); }
};
SoundCommand SoundPlayerCommand(const QString& file,
                                const std::function<QString(const QString&)>& findExecutable);

// Plays the error sound without waiting for it, or gives the default beep when it cannot be played.
// Never fails: a sound is not worth interrupting the operator's work for.
void PlayErrorSound();

} // namespace frame
