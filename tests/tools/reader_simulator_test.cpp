// The barcode reader simulator as a program, read the way the station reads a serial reader: a serial
// port opened on its pseudo-terminal link and cut into readings by the station's packet framer.

#include "platform/serial/packet_framer.h"
#include "running_tool.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::serial::PacketFramer;
using tools::test::RunningTool;
using tools::test::waitUntil;

namespace {

const QString simulator = QStringLiteral(READER_SIMULATOR);

// Collects the framer's readings in order of arrival. The connected lambda holds this object's
// address, so the object must stay where it was built. Start and stop strings are set before the
// device, so that the first bytes are already framed.
struct Readings {
    Readings(QIODevice* device, const QByteArray& start, const QByteArray& stop) {
        framer.setStartString(start);
        framer.setStopString(stop);
        framer.setDevice(device);
        QObject::connect(&framer, &PacketFramer::packetReceived,
                         [this](const QByteArray& reading) { codes.append(reading); });
    }
    PacketFramer framer;
    QList<QByteArray> codes;
};

TEST(ReaderSimulator, TypedCodesArriveFramedAndOddOnesAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("devices/COM7"));
    RunningTool reader(simulator, {"--pty", link, "--prefix", "STX", "--suffix", "ETX,CR", "--code", "1001"});
    ASSERT_FALSE(reader.waitForLine(QStringLiteral("serial port")).isEmpty())
        << reader.transcript().toStdString();
    ASSERT_FALSE(reader.waitForLine(QStringLiteral("read")).isEmpty()) << reader.transcript().toStdString();

    // The code given on the command line waits in the line for the station that opens the port.
    QSerialPort port(link);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    // These bytes are the STX prefix and the ETX, CR suffix named on the simulator's command line.
    Readings readings(&port, "\x02", "\x03\r");
    ASSERT_TRUE(waitUntil([&] { return readings.codes.size() == 1; }));

    // Four lines are typed but only two codes arrive: spaces around a code are dropped, the empty
    // line sends nothing, and the one with a letter outside ASCII is refused. The count therefore
    // goes from 1 to 3.
    reader.type("  7891234050014 \n\nçarne\n 5001\n");
    ASSERT_FALSE(reader.waitForLine(QStringLiteral("not sent: a barcode holds printable ASCII")).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return readings.codes.size() == 3; }));
    EXPECT_EQ(readings.codes, (QList<QByteArray>{"1001", "7891234050014", "5001"}));

    reader.type("q\n");
    ASSERT_TRUE(reader.process().waitForFinished(10000));
    EXPECT_EQ(reader.process().exitCode(), 0);
    // isSymLink() looks at the link itself, so a link left behind would be found even with its
    // target gone.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// Each bad command line must end the program by itself with exit code 2 and its explanation on
// standard error.
TEST(ReaderSimulator, MistakesAreExplained) {
    const std::vector<std::pair<QStringList, const char*>> cases = {
        {{}, "name the port's link with --pty"},
        {{"--pty", "x", "--suffix", "NONE"}, "a reading needs an end"},
        {{"--pty", "x", "--prefix", "START"}, "--prefix and --suffix want characters"},
        {{"--pty", "x", "extra"}, "unexpected argument extra"},
    };
    for (const auto& [arguments, explanation] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(simulator, arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains(explanation));
    }
}

} // namespace
