// The scale simulator as a program, read the way the station reads a scale: a serial port opened on its
// pseudo-terminal link and cut into frames by the station's packet framer, TCP clients on its port, and
// the weight file.

#include "platform/serial/packet_framer.h"
#include "running_tool.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using platform::serial::PacketFramer;
using tools::test::RunningTool;
using tools::test::waitUntil;

namespace {

// SCALE_SIMULATOR has to be defined by the build as a string literal, because QStringLiteral
// accepts nothing else.
const QString simulator = QStringLiteral(SCALE_SIMULATOR);

// A device (serial port or socket) with the station's framer on it, collecting STX..ETX frames.
struct FrameReader {
    // The connected lambda captures `this`, so a reader must stay at one address for its whole
    // life. The tests keep it on the stack or behind a unique_ptr, and declare it after its device
    // so that it is destroyed first.
    explicit FrameReader(QIODevice* device) {
        framer.setStartString("\x02");
        framer.setStopString("\x03");
        // With the delimiters kept, the tests compare whole frames, STX and ETX included.
        framer.setIncludeDelimiters(true);
        framer.setDevice(device);
        QObject::connect(&framer, &PacketFramer::packetReceived,
                         [this](const QByteArray& frame) { frames.append(frame); });
    }
    // Looks from index `from` onwards. A caller that takes the frame count before typing a command
    // cannot be satisfied by an equal frame that arrived earlier.
    bool waitFor(const QByteArray& frame, qsizetype from = 0) {
        return waitUntil([&] { return frames.indexOf(frame, from) >= 0; });
    }
    PacketFramer framer;
    QList<QByteArray> frames;
};

TEST(ScaleSimulator, GenericScaleOnASerialPortFollowsTheTechnician) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "devices" does not exist yet, so the simulator has to create it before it can
    // make the link.
    const QString link = dir.filePath(QStringLiteral("devices/COM1"));
    RunningTool scale(simulator, {"--format", "generic", "--pty", link, "--weight", "12.5", "--interval",
                                  "20", "--settle", "300"});
    // The line is printed once the link is in place; opening the port before that would race with
    // the simulator's start.
    ASSERT_FALSE(scale.waitForLine(QStringLiteral("serial port")).isEmpty())
        << scale.transcript().toStdString();
    ASSERT_TRUE(QFileInfo(link).isSymLink());

    QSerialPort port(link);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    FrameReader reader(&port);
    // The literal is split because a hex escape swallows all hex digits that follow it: 'E' and
    // the digits after it would become part of "\x02".
    ASSERT_TRUE(reader.waitFor("\x02"
                               "E012.500\x03"))
        << reader.frames.size();

    // A new load settles (oscillating frames, 'I') and then turns stable at its weight.
    qsizetype from = reader.frames.size();
    // The decimal comma is deliberate: 20,35 has to come out as 020.350, just as a point would.
    scale.type("20,35\n");
    ASSERT_TRUE(reader.waitFor("\x02"
                               "E020.350\x03",
                               from));
    const qsizetype stableAt = reader.frames.indexOf("\x02"
                                                     "E020.350\x03",
                                                     from);
    // Searches the frames between the command and the first stable one. The wait above has already
    // proved that stableAt is a valid index, so the range is well formed.
    EXPECT_TRUE(std::any_of(reader.frames.begin() + from, reader.frames.begin() + stableAt,
                            [](const QByteArray& f) { return f.startsWith("\x02I"); }));

    from = reader.frames.size();
    scale.type("u\n");
    // Matches on the prefix alone, since the weight in an unstable frame is not fixed. 'I' is no
    // hex digit, so this literal needs no split.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(reader.frames.begin() + from, reader.frames.end(),
                           [](const QByteArray& f) { return f.startsWith("\x02I"); });
    }));
    from = reader.frames.size();
    // Two commands in one write: the simulator cuts its input at the newlines and runs them in
    // order, first the weight 0, then `s`, which ends the instability started by `u`.
    scale.type("0\ns\n");
    ASSERT_TRUE(reader.waitFor("\x02"
                               "E000.000\x03",
                               from));

    // Every frame is one the generic reader takes: 10 bytes, a stability character, digits and a point.
    for (const QByteArray& frame : std::as_const(reader.frames)) {
        // STX, the stability character, seven characters such as 012.500 and ETX make 10. This is
        // an ASSERT because the at() calls below need those bytes to exist. The point is at index
        // 5, after STX, 'E' and three digits.
        ASSERT_EQ(frame.size(), 10) << frame.toStdString();
        EXPECT_TRUE(frame.at(1) == 'E' || frame.at(1) == 'I');
        EXPECT_EQ(frame.at(5), '.');
    }

    scale.type("q\n");
    ASSERT_TRUE(scale.process().waitForFinished(10000));
    EXPECT_EQ(scale.process().exitCode(), 0);
    // Asks for the link itself, not for its target: exists() follows a link and would also be
    // false for one left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(ScaleSimulator, RequestDrivenScaleAnswersOnlyItsCharacter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("COM6"));
    // A streaming scale at this interval would send dozens of frames while the test runs.
    RunningTool scale(simulator, {"--format", "toledo", "--pty", link, "--request", "5", "--weight", "7.25",
                                  "--interval", "10"});
    ASSERT_FALSE(scale.waitForLine(QStringLiteral("serial port")).isEmpty())
        << scale.transcript().toStdString();

    QSerialPort port(link);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    QByteArray received;
    // Collects the raw bytes instead of using FrameReader, so that bytes outside a frame would
    // show up in the final comparison as well.
    QObject::connect(&port, &QIODevice::readyRead, [&] { received += port.readAll(); });
    const QByteArray answer = "\x02"
                              "AE 007250\x03";

    // One request behind a character that is none: a single answer of 11 bytes is expected, with
    // 7.25 kg written as 007250.
    port.write("x\x05");
    ASSERT_TRUE(waitUntil([&] { return received.size() >= answer.size(); }));
    // Two requests around another foreign character, which brings the total to three answers, or
    // 33 bytes.
    port.write("\x05\x06\x05");
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 3 * answer.size(); }));
    scale.type("s\n"); // a command that sends nothing, to let any stray frame arrive before the last answer
    ASSERT_FALSE(scale.waitForLine(QStringLiteral("stable")).isEmpty());
    port.write("\x05");
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 4 * answer.size(); }));
    // The waits check sizes with >=, so this exact comparison is what catches an extra, missing or
    // altered answer.
    EXPECT_EQ(received, answer + answer + answer + answer);
}

TEST(ScaleSimulator, TcpScaleStreamsToEveryClient) {
    RunningTool scale(simulator, {"--format", "generic", "--tcp", "0", "--weight", "3", "--interval", "20"});
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The number is
    // known only from this line.
    const QString listening = scale.waitForLine(QStringLiteral("listening on 127.0.0.1:"));
    ASSERT_FALSE(listening.isEmpty()) << scale.transcript().toStdString();
    const quint16 port = quint16(listening.section(QLatin1Char(':'), -1).toUInt());

    // The pointers keep sockets and readers at fixed addresses while the vectors grow. `readers`
    // is declared second and therefore destroyed first, while the sockets its framers use still
    // exist.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<std::unique_ptr<FrameReader>> readers;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(clients.back()->waitForConnected(10000));
        readers.push_back(std::make_unique<FrameReader>(clients.back().get()));
    }
    ASSERT_TRUE(waitUntil([&] { return readers[0]->frames.size() >= 3 && readers[1]->frames.size() >= 3; }));
    // No command is typed, so the weight stays at 3 and stable from the start, and one differing
    // frame at either client fails the test.
    for (const auto& reader : readers) {
        for (const QByteArray& frame : std::as_const(reader->frames))
            EXPECT_EQ(frame, QByteArray("\x02"
                                        "E003.000\x03"));
    }
}

TEST(ScaleSimulator, WeightFileIsWrittenAgainAfterTheStationDeletesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peso.txt"));
    RunningTool scale(simulator,
                      {"--format", "toledo", "--weight-file", path, "--weight", "20.35", "--interval", "20"});
    // A missing file gives an empty array, which equals neither expected line, so the polling
    // simply goes on until the file appears.
    const auto firstLine = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
    };
    // The file carries two decimals, where the same format on the serial port carries three: 20.35
    // becomes 002035, and 1.5 below becomes 000150.
    ASSERT_TRUE(waitUntil([&] { return firstLine() == "E  002035\n"; })) << scale.transcript().toStdString();
    // Plays the station's part: the file is gone, and the new weight can be read only if the
    // simulator creates it again.
    QFile::remove(path);
    scale.type("1.5\ns\n");
    ASSERT_TRUE(waitUntil([&] { return firstLine() == "E  000150\n"; })) << scale.transcript().toStdString();
}

TEST(ScaleSimulator, MistakesAreExplained) {
    // `explanation` is a fragment looked for in the error output, so the rest of the message may
    // change freely.
    struct Case {
        QStringList arguments;
        const char* explanation;
    };
    // Each case should break one rule, so that the message cannot come from another check. Naming
    // no output and naming two are the same mistake and share one message.
    const std::vector<Case> cases = {
        {.arguments = {"--format", "prix", "--pty", "x"}, .explanation = "unknown format prix"},
        {.arguments = {"--format", "generic"}, .explanation = "name one of --pty, --tcp and --weight-file"},
        {.arguments = {"--pty", "x", "--tcp", "0"},
         .explanation = "name one of --pty, --tcp and --weight-file"},
        {.arguments = {"--format", "libratek", "--weight-file", "x"},
         .explanation = "weight file only for toledo, lider and digitron"},
        {.arguments = {"--format", "toledo", "--weight-file", "x", "--request", "5"},
         .explanation = "cannot answer requests"},
        {.arguments = {"--pty", "x", "--weight", "-1"}, .explanation = "no minus sign"},
        {.arguments = {"--pty", "x", "--weight", "heavy"}, .explanation = "--weight wants kilograms"},
        {.arguments = {"--pty", "x", "--stable-pos", "4"}, .explanation = "inside the weight"},
        {.arguments = {"--pty", "x", "--start", "START"}, .explanation = "--start wants a character"},
        {.arguments = {"--pty", "x", "--interval", "0"},
         .explanation = "--interval wants a whole number from 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.start(simulator, c.arguments);
        // A simulator that accepted the arguments would keep running, so the wait would time out
        // and fail here.
        ASSERT_TRUE(process.waitForFinished(10000));
        // Exit code 2 tells a refused command line from the 0 of a normal quit.
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains(c.explanation));
    }
}

} // namespace
