#pragma once

// What our console tools share: their messages, the control characters a technician names the way a
// protocol manual writes them, and the commands typed on standard input.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <optional>

namespace tools {

// A line on standard output, flushed at once so that a script or a test reading it sees it.
void say(const QString& line);
// A line on standard error behind the program's name.
void complain(const QString& line);

// Control characters written the way a technician reads them in a protocol manual ("\x02").
QString printable(const QByteArray& bytes);

// A character given by its code ("2", as the ERP stores it), by a common control name ("STX") or as
// itself ("E"); nullopt when it is none of these.
std::optional<int> characterCode(const QString& text);

// Reads the commands typed on standard input, one per line. When the input ends (started in the
// background, or fed by a script) nothing more comes, and the tool keeps running until it is told to
// stop by a signal.
class CommandInput : public QObject {
public:
    // `command` returns false when the line asks the tool to quit.
    explicit CommandInput(std::function<bool(const QString&)> command, QObject* parent = nullptr);

private:
    void readAvailable();

    std::function<bool(const QString&)> command_;
    QSocketNotifier notifier_;
    QByteArray typed_;
};

} // namespace tools
