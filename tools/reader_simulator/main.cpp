// reader-simulator: plays a serial barcode reader for a station being commissioned or tested. Each code
// typed on its standard input (or given with --code) goes out on a pseudo-terminal standing in for the
// reader's serial port, framed the way the workstation's reader parameters say.

#include "console.h"
#include "pseudo_terminal.h"
#include "quit_on_signal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <optional>

using tools::characterCode;
using tools::complain;
using tools::printable;
using tools::say;

namespace {

// "CR,LF", "STX" or "NONE": the characters a reader puts around each code.
std::optional<QByteArray> characters(const QString& list) {
    // An empty list, or one made only of commas, gives an empty array and not nullopt, so "no
    // characters" and "not understood" stay apart for the caller. Because the comma is the
    // separator, it cannot stand for itself here and has to be given by its code.
    QByteArray bytes;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto code = characterCode(item.trimmed());
        if (!code)
            return std::nullopt;
        // Code 0 adds no byte, so a NUL can never become part of a prefix or suffix. "CR,LF" gives
        // the two bytes 0D 0A.
        if (*code != 0)
            bytes.append(char(*code));
    }
    return bytes;
}

// Turns each line into one framed reading and hands it to the port. open() has to succeed before
// command() is used, and the prefix and suffix stay the same for the whole run.
class Reader {
public:
    Reader(QByteArray prefix, QByteArray suffix)
        : prefix_(std::move(prefix))
        , suffix_(std::move(suffix)) {}

    bool open(const QString& link, QString* error) { return port_.open(link, error); }

    // One line typed by the technician; false when it asks to quit.
    bool command(const QString& line) {
        // Spaces around the code are dropped and never reach the station; spaces inside it are
        // kept.
        const QString code = line.trimmed();
        if (code.isEmpty())
            return true;
        // The comparison is exact, so "Q" goes out as a code while "q" cannot be sent as one.
        if (code == QLatin1String("q") || code == QLatin1String("quit"))
            return false;
        // Checked before toLatin1(), which cannot represent every character. It also keeps control
        // characters out of the code, so a default CR,LF end cannot appear in the middle of a
        // reading.
        if (!isPrintableAscii(code)) {
            say(QStringLiteral("not sent: a barcode holds printable ASCII characters only"));
            return true;
        }
        // With the default framing, "4601" becomes the six bytes 34 36 30 31 0D 0A.
        const QByteArray reading = prefix_ + code.toLatin1() + suffix_;
        // A few readings wait for a station that is busy; a port nobody opens loses older ones, as a
        // serial line does.
        port_.send(reading, 256);
        say(QStringLiteral("read %1").arg(printable(reading)));
        return true;
    }

    static QString commandHelp() {
        return QStringLiteral(
            "commands: a code (digits of a product code, a GTIN, a label) is read, q quits");
    }

private:
    static bool isPrintableAscii(const QString& text) {
        // The range runs from the space (0x20) to the tilde (0x7e); DEL (0x7f) is left out. An
        // empty text would pass, but command() has already returned for it.
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    }

    tools::PseudoTerminalPort port_;
    QByteArray prefix_;
    QByteArray suffix_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("reader-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays a serial barcode reader for the label station.\n\n"
                       "Character lists are separated by commas; each character is given by its code "
                       "(13), its name (STX, ETX, CR, LF, TAB, NONE) or itself.\n\n") +
        Reader::commandHelp() +
        QStringLiteral(" (typed on standard input while it runs).\n\n"
                       "Example, the demonstration's serial reader:\n"
                       "  reader-simulator --pty .station/devices/COM7"));
    parser.addHelpOption();
    const QCommandLineOption ptyOption(QStringLiteral("pty"),
                                       QStringLiteral("Serve a pseudo-terminal and link this path to it."),
                                       QStringLiteral("link"));
    const QCommandLineOption prefixOption(QStringLiteral("prefix"),
                                          QStringLiteral("Characters before each code (default NONE)."),
                                          QStringLiteral("chars"), QStringLiteral("NONE"));
    const QCommandLineOption suffixOption(QStringLiteral("suffix"),
                                          QStringLiteral("Characters after each code (default CR,LF)."),
                                          QStringLiteral("chars"), QStringLiteral("CR,LF"));
    const QCommandLineOption codeOption(QStringLiteral("code"),
                                        QStringLiteral("Read this code once the port is ready (repeatable)."),
                                        QStringLiteral("code"));
    parser.addOptions({ptyOption, prefixOption, suffixOption, codeOption});
    parser.process(app);

    // Exit status 2 means the command line was wrong; 1, further down, means the port could not be
    // opened.
    const auto fail = [](const QString& message) {
        complain(message + QStringLiteral(" (see --help)"));
        return 2;
    };
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (!parser.isSet(ptyOption))
        return fail(QStringLiteral("name the port's link with --pty"));
    const auto prefix = characters(parser.value(prefixOption));
    const auto suffix = characters(parser.value(suffixOption));
    if (!prefix || !suffix)
        return fail(QStringLiteral("--prefix and --suffix want characters, their codes or their names"));
    // A list can be understood and still add no bytes, so this is a separate check from the one
    // above.
    if (suffix->isEmpty())
        return fail(QStringLiteral("a reading needs an end the station can cut it at: give --suffix"));

    tools::quitOnSignal();
    Reader reader(*prefix, *suffix);
    QString error;
    if (!reader.open(parser.value(ptyOption), &error)) {
        complain(error);
        return 1;
    }
    say(QStringLiteral("barcode reader, each code between \"%1\" and \"%2\"")
            .arg(printable(*prefix), printable(*suffix)));
    say(Reader::commandHelp());
    // These go through the same path as typed lines, in the order given. The result is ignored, so
    // "--code q" sends nothing and does not end the program.
    for (const QString& code : parser.values(codeOption))
        reader.command(code);
    // Declared after the reader its callback refers to, so it is destroyed first, and named so
    // that it lives until the event loop ends.
    const tools::CommandInput input([&reader](const QString& line) { return reader.command(line); });
    return app.exec();
}
