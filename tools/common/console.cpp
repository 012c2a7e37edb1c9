/*
 * Handles the text side of the console tools: it prints messages, converts control characters to
 * and from readable text, and turns standard input into commands. Input bytes gather in a buffer
 * until a newline completes a line, which then goes to the callback. The callback's result decides
 * whether the event loop goes on.
 */
#include "console.h"

#include <QCoreApplication>
#include <QList>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace tools {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void complain(const QString& line) {
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                 line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString printable(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and not print
        // as \xe9.
        const auto u = uchar(c);
        if (u >= 0x20 && u < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return text;
}

std::optional<int> characterCode(const QString& text) {
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    // A number is final: "5" means code 5, not the digit's own code 53, and "300" is refused
    // without trying the names.
    if (isNumber)
        return code >= 0 && code <= 255 ? std::optional<int>(code) : std::nullopt;
    static const QList<std::pair<QString, int>> names = {
        {QStringLiteral("NONE"), 0}, {QStringLiteral("NUL"), 0}, {QStringLiteral("STX"), 2},
        {QStringLiteral("ETX"), 3},  {QStringLiteral("EOT"), 4}, {QStringLiteral("ENQ"), 5},
        {QStringLiteral("TAB"), 9},  {QStringLiteral("LF"), 10}, {QStringLiteral("CR"), 13},
        {QStringLiteral("ESC"), 27}};
    for (const auto& [name, value] : names) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    if (text.size() == 1 && text.at(0).unicode() < 256)
        return text.at(0).unicode();
    return std::nullopt;
}

CommandInput::CommandInput(std::function<bool(const QString&)> command, QObject* parent)
    : QObject(parent)
    , command_(std::move(command))
    , notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, &CommandInput::readAvailable);
}

void CommandInput::readAvailable() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // An ended input stays readable, so the notifier would fire without pause if it were left
    // enabled.
    if (n <= 0) {
        notifier_.setEnabled(false);
        return;
    }
    typed_.append(buffer, n);
    qsizetype end;
    while ((end = typed_.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a multibyte character split between two reads
        // stays intact.
        const QString line = QString::fromLocal8Bit(typed_.left(end));
        typed_.remove(0, end + 1);
        // Lines typed after the quitting one are not run, even if they are already in the buffer.
        if (!command_(line)) {
            notifier_.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
    }
}

} // namespace tools
