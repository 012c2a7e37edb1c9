// scale-simulator: plays an industrial scale for a station being commissioned or tested. It sends the
// frames of one of the formats the station reads, on a pseudo-terminal (standing in for a serial
// port), on a TCP port, or into the weight file another program would write, and takes weight changes
// typed on its standard input.

#include "console.h"
#include "pseudo_terminal.h"
#include "quit_on_signal.h"
#include "scale_frames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>
#include <functional>

using namespace tools::scale;
using tools::characterCode;
using tools::complain;
using tools::printable;
using tools::PseudoTerminalPort;
using tools::say;

namespace {

// Accepts both decimal marks: "20,35" and "20.35" give 20.35. Thousands separators do not work,
// since "1,000.5" becomes "1.000.5" and is refused. Only the syntax is judged here; whether the
// scale can show the weight is left to FrameEncoder::weightError().
std::optional<double> parseWeight(QString text) {
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double kg = text.toDouble(&ok);
    return ok ? std::optional<double>(kg) : std::nullopt;
}

// Holds one load and its stability, and turns them into frames for the outputs that were opened.
// Without a request code tick_ pushes a frame to the outputs at each interval; with one, frames
// leave only as answers to that character. Typed commands change weight_ and stable_, and the next
// frame picks the change up. Set the request code and open the output before calling start().
class Simulator : public QObject {
public:
    Simulator(const FrameEncoder& encoder, double kg, bool stable, int settleMs)
        : encoder_(encoder)
        , weight_(kg)
        , stable_(stable) {
        // Fires once per new weight. command() starts it after changing the load, and its timeout
        // is what turns that load stable.
        settle_.setSingleShot(true);
        settle_.setInterval(settleMs);
        connect(&settle_, &QTimer::timeout, this, [this] {
            stable_ = true;
            say(QStringLiteral("%1 kg stable").arg(weightText(weight_)));
        });
        // Connected here but started only by start(), and only for a scale that sends without
        // being asked.
        connect(&tick_, &QTimer::timeout, this, &Simulator::sendToAll);
    }

    // nullopt means the scale sends on its own. start() reads this once to decide whether the
    // timer runs, so setting it later would not start or stop the timer.
    void setRequestCode(std::optional<int> code) { requestCode_ = code; }
    void setVerbose(bool verbose) { verbose_ = verbose; }

    bool openPseudoTerminal(const QString& link, QString* error) {
        pty_ = new PseudoTerminalPort;
        pty_->setParent(this);
        // Set before open(), so that the handler is in place by the time the port can deliver
        // anything. Without a request code the bytes received are ignored.
        pty_->received = [this](const QByteArray& bytes) {
            // The limit is four frames: the default generic frame of 10 bytes gives 40. It follows
            // the frame size, so longer layouts get the same number of frames.
            answerRequests(bytes, [this](const QByteArray& frame) { pty_->send(frame, 4 * frame.size()); });
        };
        return pty_->open(link, error);
    }

    bool listen(quint16 port, QString* error) {
        server_ = new QTcpServer(this);
        // Port 0 lets the system choose, which is why the message below prints serverPort() and
        // not the argument.
        if (!server_->listen(QHostAddress::LocalHost, port)) {
            *error =
                QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server_->errorString());
            return false;
        }
        connect(server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QTcpSocket* client = server_->nextPendingConnection()) {
                clients_.append(client);
                say(QStringLiteral("station connected from port %1").arg(client->peerPort()));
                connect(client, &QTcpSocket::readyRead, this, [this, client] {
                    // The reply goes only to the client that asked, unlike the frames of
                    // sendToAll(), which go to every connected client.
                    answerRequests(client->readAll(),
                                   [client](const QByteArray& frame) { client->write(frame); });
                });
                connect(client, &QTcpSocket::disconnected, this, [this, client] {
                    // Taken off the list before the socket is deleted, because sendToAll() writes
                    // to every pointer in it. deleteLater() is needed as the socket is still
                    // emitting this signal.
                    clients_.removeAll(client);
                    client->deleteLater();
                });
            }
        });
        say(QStringLiteral("listening on 127.0.0.1:%1").arg(server_->serverPort()));
        return true;
    }

    // Only remembers the path and the unit; the file itself is written by sendToAll(), first from
    // start() and then at each tick.
    void writeWeightFile(const QString& path, bool tenths) {
        weightFile_ = path;
        tenths_ = tenths;
        say(QStringLiteral("writing the weight file %1").arg(path));
    }

    void start(int intervalMs) {
        // The first frame goes out at once instead of after one interval. A request-driven scale
        // skips both steps, so tick_ never runs and a frame is built only when asked for.
        if (!requestCode_) {
            tick_.start(intervalMs);
            sendToAll();
        }
        say(QStringLiteral("%1 kg %2")
                .arg(weightText(weight_), stable_ ? QStringLiteral("stable") : QStringLiteral("unstable")));
    }

    // One command typed by the technician; false when it asks to quit.
    bool command(const QString& line) {
        // Commands work in either case. The original line is kept for the "unknown command"
        // message, which shows it as typed.
        const QString text = line.trimmed().toLower();
        if (text.isEmpty())
            return true;
        if (text == QLatin1String("q") || text == QLatin1String("quit"))
            return false;
        if (text == QLatin1String("u")) {
            // A settling weight still has its timer running; left alone, it would turn the scale
            // stable again shortly after this command.
            settle_.stop();
            stable_ = false;
            say(QStringLiteral("%1 kg unstable").arg(weightText(weight_)));
        } else if (text == QLatin1String("s")) {
            // Stops a pending timeout, which would otherwise report the same weight as stable a
            // second time.
            settle_.stop();
            stable_ = true;
            say(QStringLiteral("%1 kg stable").arg(weightText(weight_)));
        } else if (text == QLatin1String("?") || text == QLatin1String("h") ||
                   text == QLatin1String("help")) {
            // Tested before the weight is parsed, as are the other words; whatever is neither a
            // word nor a number ends as an unknown command.
            say(commandHelp());
        } else if (const auto kg = parseWeight(text)) {
            // Checked before anything changes: a refused weight leaves the load, its stability and
            // a running settle timer as they were.
            if (const QString why = encoder_.weightError(*kg); !why.isEmpty()) {
                say(QStringLiteral("not sent: %1").arg(why));
                return true;
            }
            weight_ = *kg;
            // With "--settle 0" a new weight is stable immediately and the timer is not used.
            // Otherwise frames carry the new weight as unstable until the timeout.
            stable_ = settle_.interval() == 0;
            if (stable_) {
                say(QStringLiteral("%1 kg stable").arg(weightText(weight_)));
            } else {
                say(QStringLiteral("%1 kg settling").arg(weightText(weight_)));
                // Starting a running timer begins its time again, so each new weight gets the full
                // delay. With 1000 ms, a weight typed at 0 ms and another at 600 ms give one
                // stable report, at 1600 ms.
                settle_.start();
            }
        } else {
            say(QStringLiteral("unknown command \"%1\"; %2").arg(line.trimmed(), commandHelp()));
        }
        return true;
    }

    static QString commandHelp() {
        return QStringLiteral("commands: a weight in kg (20.35 or 20,35) settles and turns stable, "
                              "0 empties the scale, u unstable, s stable, q quits");
    }

private:
    QString weightText(double kg) const {
        // Derives the decimals from the smallest step: a resolution of 0.001 has a logarithm of
        // -3, giving 3 decimals, so 20.35 is shown as "20.350". Rounding absorbs the inexact
        // logarithm, and max() keeps a step above 1 kg from asking for a negative count.
        return QString::number(kg, 'f', std::max(0, int(std::round(-std::log10(encoder_.resolution())))));
    }

    // An unstable scale wobbles around the load by a few steps of its last digit, so a station that
    // judges stability by repeated equal readings sees it unstable too.
    QByteArray currentFrame() const {
        double kg = weight_;
        // The upper bound is exclusive, so the offset is a whole number of steps from -5 to 5.
        // With a step of 0.001, a load of 20.350 is sent as anything from 20.345 to 20.355.
        // weight_ itself is not touched, so the wobble does not add up from frame to frame.
        if (!stable_)
            kg += QRandomGenerator::global()->bounded(-5, 6) * encoder_.resolution();
        // Near zero the wobble could show a negative weight the load does not have: 0.002 less 5
        // steps would be -0.003 and is sent as 0. A load that is itself negative is left to wobble
        // below zero.
        if (kg < 0 && weight_ >= 0)
            kg = 0;
        return encoder_.frame(kg, stable_);
    }

    void sendToAll() {
        // Built once, so every receiver of this tick sees the same wobbled weight; calling
        // currentFrame() for each would give them different ones.
        const QByteArray frame = currentFrame();
        if (verbose_)
            say(QStringLiteral("sent %1").arg(printable(frame)));
        // A station that has not opened the port yet starts from a recent weight, not a backlog.
        if (pty_)
            pty_->send(frame, 4 * frame.size());
        for (QTcpSocket* client : std::as_const(clients_))
            client->write(frame);
        if (!weightFile_.isEmpty()) {
            // Replaced whole, so the station never reads a half-written line; it deletes the file after
            // each reading and the next tick writes it again.
            QSaveFile file(weightFile_);
            // Written from weight_ and not from the wobbled frame: in the file an unstable load
            // keeps its exact value and only the stability flag tells it apart.
            const QByteArray line = encoder_.weightFileLine(weight_, stable_, tenths_);
            // The order matters: commit() is reached only after the whole line was written, and it
            // alone puts the new content in place. When an earlier step fails, the target file
            // stays as it was.
            if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
                // Reports only the first of a run of failures. At the default 200 ms, a folder
                // that cannot be written to would otherwise print five lines a second.
                if (!weightFileFailed_)
                    complain(QStringLiteral("cannot write %1: %2").arg(weightFile_, file.errorString()));
                weightFileFailed_ = true;
            } else {
                // A successful write arms the message again, so a later failure is reported anew.
                weightFileFailed_ = false;
            }
        }
    }

    // Each occurrence of the request character gets its own frame, so two in one read give two
    // answers; other bytes are skipped. The caller supplies the reply, which lets the
    // pseudo-terminal and each TCP client share this code.
    void answerRequests(const QByteArray& bytes, const std::function<void(const QByteArray&)>& reply) {
        if (!requestCode_)
            return;
        for (const char c : bytes) {
            // The cast matters for codes above 127: where char is signed, the byte 0xE9 would
            // compare as -23 and never match 233.
            if (uchar(c) != *requestCode_)
                continue;
            // Built anew for each request, so repeated questions to an unstable scale get
            // differing weights.
            const QByteArray frame = currentFrame();
            reply(frame);
            if (verbose_)
                say(QStringLiteral("asked, answered %1").arg(printable(frame)));
        }
    }

    // A copy, so the simulator does not depend on the lifetime of the encoder it was given.
    FrameEncoder encoder_;
    double weight_;
    bool stable_;
    // Empty for a scale that sends on its own; otherwise the byte value it answers to.
    std::optional<int> requestCode_;
    bool verbose_ = false;
    QTimer tick_;
    QTimer settle_;
    // Null until openPseudoTerminal() is called, which is how sendToAll() knows whether there is a
    // port to send to.
    PseudoTerminalPort* pty_ = nullptr;
    QTcpServer* server_ = nullptr;
    QList<QTcpSocket*> clients_;
    // Empty means no weight file is written.
    QString weightFile_;
    bool tenths_ = false;
    bool weightFileFailed_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Plays a scale for the label station.\n\n"
            "Formats (defaults are the demonstration plant's scales):\n"
            "  generic   STX, E/I, weight in 7 characters with a point, ETX   \\x02E020.350\\x03\n"
            "  toledo    STX, A, E/I, space, 6 digits (3 decimals), ETX       \\x02AE 020350\\x03\n"
            "  lider     STX, weight with a point, E/I, ETX                    \\x02020.350E\\x03\n"
            "  libratek  STX, 25 characters: E/I ... weight in 19-25, ETX\n"
            "  digitron  STX, E/I, 6 digits (3 decimals), ETX                  \\x02E020350\\x03\n"
            "Character options take a code (2), a name (STX, ETX, ENQ, CR, LF, NONE) or the "
            "character itself.\n\n") +
        Simulator::commandHelp() +
        QStringLiteral(" (typed on standard input while it runs).\n\n"
                       "Example, the demonstration's default scale:\n"
                       "  scale-simulator --format generic --pty .station/devices/COM1"));
    parser.addHelpOption();
    const auto option = [](const QString& name, const QString& help, const QString& value = {},
                           const QString& fallback = {}) {
        return QCommandLineOption(name, help, value, fallback);
    };
    const auto formatOption = option(
        "format", "generic, toledo, lider, libratek or digitron (default generic).", "format", "generic");
    const auto ptyOption = option("pty", "Serve a pseudo-terminal and link this path to it.", "link");
    const auto tcpOption =
        option("tcp", "Listen on 127.0.0.1:PORT and send to every client (0: any port).", "port");
    const auto fileOption =
        option("weight-file", "Rewrite this weight file (toledo, lider, digitron).", "path");
    const auto tenthsOption = option("tenths", "Toledo weight file in tenths of a kg (carcass-rail lines).");
    const auto requestOption = option("request",
                                      "Request-driven scale: answer one frame each time this character "
                                      "arrives (the demo's COM6 scale: 5, ENQ).",
                                      "char");
    const auto weightOption = option("weight", "Initial weight in kg (default 0).", "kg", "0");
    const auto unstableOption = option("unstable", "Start unstable.");
    const auto intervalOption = option("interval", "Milliseconds between frames (default 200).", "ms", "200");
    const auto settleOption =
        option("settle", "Milliseconds a new weight takes to turn stable (default 1000).", "ms", "1000");
    const auto verboseOption = option("verbose", "Print every frame sent.");
    const auto startOption = option("start", "Start character (default STX; NONE for no start).", "char");
    const auto endOption = option("end", "End character (default ETX; NONE for no end).", "char");
    const auto stablePosOption = option("stable-pos",
                                        "Position of the stability character, 1 = first byte "
                                        "(generic, digitron; 0: none).",
                                        "n");
    const auto stableCharOption = option("stable-char", "Character of a stable weight (default E).", "char");
    const auto unstableCharOption =
        option("unstable-char", "Character of an unstable weight (default I).", "char");
    const auto weightPosOption =
        option("weight-pos", "Position of the weight's first character (generic, digitron).", "n");
    const auto weightLenOption = option("weight-len", "Characters of the weight (generic, digitron).", "n");
    const auto decimalsOption =
        option("decimals", "Implied decimals (generic, toledo, digitron; default 3).", "n");
    const auto noPointOption =
        option("no-point", "Generic weight in digits only, without its decimal point.");
    const auto lengthOption =
        option("length", "Pad generic and digitron frames with spaces to this length.", "n");
    parser.addOptions({formatOption,    ptyOption,       tcpOption,        fileOption,
                       tenthsOption,    requestOption,   weightOption,     unstableOption,
                       intervalOption,  settleOption,    verboseOption,    startOption,
                       endOption,       stablePosOption, stableCharOption, unstableCharOption,
                       weightPosOption, weightLenOption, decimalsOption,   noPointOption,
                       lengthOption});
    parser.process(app);

    const auto fail = [](const QString& message) {
        complain(message + QStringLiteral(" (see --help)"));
        return 2;
    };
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    // Settled first, because the layout that the remaining options adjust starts from this
    // format's defaults.
    const auto format = formatFromName(parser.value(formatOption));
    if (!format)
        return fail(QStringLiteral("unknown format %1").arg(parser.value(formatOption)));
    FrameLayout layout = FrameLayout::defaults(*format);

    // The helpers below record a problem here instead of returning, so all options can be read in
    // a row and checked once. If several are wrong, the last one recorded is the one reported.
    QString badValue;
    // Overwrites the target only when the option was given and is valid. An option's own fallback
    // text does not count as given, so an absent option leaves the value the target already had.
    const auto number = [&](const QCommandLineOption& o, int& target, int lowest) {
        if (!parser.isSet(o))
            return;
        bool ok = false;
        const int value = parser.value(o).toInt(&ok);
        if (!ok || value < lowest)
            badValue = QStringLiteral("--%1 wants a whole number from %2, not %3")
                           .arg(o.names().first())
                           .arg(lowest)
                           .arg(parser.value(o));
        else
            target = value;
    };
    // Follows the same rule as number(): an absent option keeps the character from the format's
    // defaults, and a bad one only fills badValue.
    const auto character = [&](const QCommandLineOption& o, auto& target) {
        if (!parser.isSet(o))
            return;
        if (const auto code = characterCode(parser.value(o)))
            target = decltype(target)(*code);
        else
            badValue = QStringLiteral("--%1 wants a character, its code or its name, not %2")
                           .arg(o.names().first(), parser.value(o));
    };
    character(startOption, layout.startCode);
    character(endOption, layout.endCode);
    character(stableCharOption, layout.stableChar);
    character(unstableCharOption, layout.unstableChar);
    number(stablePosOption, layout.stablePos, 0);
    number(weightPosOption, layout.weightPos, 1);
    number(weightLenOption, layout.weightLen, 1);
    number(decimalsOption, layout.decimals, 0);
    number(lengthOption, layout.frameLength, 0);
    // These starting values are what applies when the options are absent. They repeat the
    // fallbacks "200" and "1000" declared with the options, so change both together.
    int interval = 200;
    int settle = 1000;
    // The lower limit of 10 ms bounds the rate at 100 frames a second. The settle time may be 0,
    // which makes new weights stable at once.
    number(intervalOption, interval, 10);
    number(settleOption, settle, 0);
    if (parser.isSet(noPointOption))
        layout.decimalPoint = false;
    std::optional<int> requestCode;
    if (parser.isSet(requestOption)) {
        // Stays 0 when the character is not understood, but badValue then ends the program before
        // the code is used.
        int code = 0;
        character(requestOption, code);
        requestCode = code;
    }
    if (!badValue.isEmpty())
        return fail(badValue);

    // Built only after every override is in the layout, since layoutError() judges the options in
    // combination, which the checks of single values above cannot do.
    const FrameEncoder encoder(*format, layout);
    if (const QString why = encoder.layoutError(); !why.isEmpty())
        return fail(why);
    const auto kg = parseWeight(parser.value(weightOption));
    if (!kg)
        return fail(QStringLiteral("--weight wants kilograms, not %1").arg(parser.value(weightOption)));
    // The same check that command() applies to typed weights, so the starting load obeys the same
    // limits.
    if (const QString why = encoder.weightError(*kg); !why.isEmpty())
        return fail(why);

    // Counts the outputs named: none gives 0, and "--pty" together with "--tcp" gives 2; both are
    // refused.
    const int outputs =
        int(parser.isSet(ptyOption)) + int(parser.isSet(tcpOption)) + int(parser.isSet(fileOption));
    if (outputs != 1)
        return fail(QStringLiteral("name one of --pty, --tcp and --weight-file"));
    if (parser.isSet(fileOption) && !FrameEncoder::hasWeightFile(*format))
        return fail(
            QStringLiteral("the station reads a weight file only for toledo, lider and digitron scales"));
    if (parser.isSet(fileOption) && requestCode)
        return fail(
            QStringLiteral("a weight file cannot answer requests; use --pty or --tcp with --request"));

    tools::quitOnSignal();
    Simulator simulator(encoder, *kg, !parser.isSet(unstableOption), settle);
    // Has to come before start(), which decides from it whether the scale sends on its own.
    simulator.setRequestCode(requestCode);
    simulator.setVerbose(parser.isSet(verboseOption));
    QString error;
    if (parser.isSet(ptyOption) && !simulator.openPseudoTerminal(parser.value(ptyOption), &error)) {
        complain(error);
        return 1;
    }
    if (parser.isSet(tcpOption)) {
        bool ok = false;
        const uint port = parser.value(tcpOption).toUInt(&ok);
        // Checked before the narrowing to quint16 below, where 65536 would turn into 0 and quietly
        // pick a free port. 0 itself is allowed.
        if (!ok || port > 65535)
            return fail(QStringLiteral("--tcp wants a port number, not %1").arg(parser.value(tcpOption)));
        if (!simulator.listen(quint16(port), &error)) {
            complain(error);
            return 1;
        }
    }
    if (parser.isSet(fileOption))
        simulator.writeWeightFile(parser.value(fileOption), parser.isSet(tenthsOption));

    say(QStringLiteral("%1 scale, %2")
            .arg(formatName(*format), requestCode ? QStringLiteral("answering character %1 (%2)")
                                                        .arg(*requestCode)
                                                        .arg(printable(QByteArray(1, char(*requestCode))))
                                                  : QStringLiteral("a frame every %1 ms").arg(interval)));
    say(Simulator::commandHelp());
    // Comes after the output is set up, because the first frame is sent from inside this call when
    // no request code is set.
    simulator.start(interval);

    // Declared after the simulator its callback refers to, so it is destroyed first. A false
    // result from command() is the request to quit.
    const tools::CommandInput input([&simulator](const QString& line) { return simulator.command(line); });
    return app.exec();
}
