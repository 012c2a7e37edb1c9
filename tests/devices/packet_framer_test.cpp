// The packet framer on a real serial port: a pseudo-terminal plays the device, QSerialPort opens its
// slave, and the framer cuts what arrives into packets.

#include "platform/serial/packet_framer.h"
#include "pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using platform::serial::PacketFramer;
using station::test::PseudoTerminal;

namespace {

// A port on a fresh pseudo-terminal with a framer attached, and the bookkeeping to wait until every
// byte the device sent has been read by the port.
class FramedPort : public testing::Test {
protected:
    void SetUp() override {
        port.setPortName(device.slavePath());
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        // Connected before the framer, so it sees each read's size before the framer takes it.
        QObject::connect(&port, &QIODevice::readyRead, [this] { bytesRead += port.bytesAvailable(); });
        framer.setDevice(&port);
        QObject::connect(&framer, &PacketFramer::packetReceived, [this](const QByteArray& packet) {
            packets.push_back(packet);
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }

    // Sends one chunk and returns once the port has read it (so the next chunk arrives separately).
    void send(const QByteArray& chunk) {
        device.send(chunk);
        bytesSent += chunk.size();
        const QDeadlineTimer deadline(10000);
        while (bytesRead < bytesSent && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(bytesRead, bytesSent) << "the port did not read what the device sent";
    }

    PseudoTerminal device;
    QSerialPort port;
    PacketFramer framer;
    qint64 bytesSent = 0;
    qint64 bytesRead = 0;
    std::vector<QByteArray> packets;
    bool onUiThread = true;
};

struct FramingCase {
    const char* name;
    QByteArray start;
    QByteArray stop;
    bool includeDelimiters;
    std::vector<QByteArray> chunks;
    std::vector<QByteArray> expected;
    QByteArray pendingAfter;
};

TEST_F(FramedPort, CutsTheStreamIntoPackets) {
    const QByteArray stx("\x02"), etx("\x03");
    const std::vector<FramingCase> cases = {
        {"one frame split over three reads",
         stx,
         etx,
         true,
         {"\x02"
          "E02",
          "0.3", "50\x03"},
         {"\x02"
          "E020.350\x03"},
         ""},
        {"two frames and half a third in one read",
         stx,
         etx,
         true,
         {"\x02"
          "E1\x03\x02"
          "E2\x03\x02"
          "E3"},
         {"\x02"
          "E1\x03",
          "\x02"
          "E2\x03"},
         "\x02"
         "E3"},
        {"garbage before the start is dropped",
         stx,
         etx,
         true,
         {"noise\x03junk", "\x02"
                           "E7\x03"},
         {"\x02"
          "E7\x03"},
         ""},
        {"delimiters left out",
         stx,
         etx,
         false,
         {"xx\x02"
          "abc\x03"
          "yy"},
         {"abc"},
         ""},
        {"multi-byte strings split inside the delimiters",
         "<<",
         "\r\n",
         false,
         {"zz<", "<123\r", "\n<<45", "6\r\n"},
         {"123", "456"},
         ""},
        {"empty start string: everything up to the stop",
         "",
         "\r\n",
         false,
         {"7891234010018\r\n78912", "34010025\r\n"},
         {"7891234010018", "7891234010025"},
         ""},
        {"empty start string with delimiters kept",
         "",
         "\x03",
         true,
         {"E1\x03"
          "E2\x03"},
         {"E1\x03", "E2\x03"},
         ""},
        {"empty stop string: the next start closes a packet",
         stx,
         "",
         true,
         {"junk\x02"
          "A1\x02"
          "B",
          "2\x02"
          "C"},
         {"\x02"
          "A1",
          "\x02"
          "B2"},
         "\x02"
         "C"},
        {"a stop before any start is garbage", "[", "]", false, {"1]2]", "[ok]"}, {"ok"}, ""},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        framer.setStartString(c.start);
        framer.setStopString(c.stop);
        framer.setIncludeDelimiters(c.includeDelimiters);
        packets.clear();
        for (const QByteArray& chunk : c.chunks)
            send(chunk);
        EXPECT_EQ(packets, c.expected);
        EXPECT_EQ(framer.pending(), c.pendingAfter);
    }
    EXPECT_TRUE(onUiThread);
}

TEST_F(FramedPort, WithoutStartAndStopEveryReadIsAPacket) {
    send("abc");
    send("de");
    EXPECT_EQ(packets, (std::vector<QByteArray>{"abc", "de"}));
}

TEST_F(FramedPort, NullBytesCanBeDiscarded) {
    framer.setStopString("\r");
    framer.setDiscardNulls(true);
    send(QByteArray("12\0"
                    "3\r",
                    5));
    framer.setDiscardNulls(false);
    send(QByteArray("4\0"
                    "5\r",
                    4));
    EXPECT_EQ(packets, (std::vector<QByteArray>{"123", QByteArray("4\0"
                                                                  "5",
                                                                  3)}));
}

TEST_F(FramedPort, AnOverlongPacketIsDroppedAndFramingResumes) {
    framer.setStartString("\x02");
    framer.setStopString("\x03");
    framer.setIncludeDelimiters(true);
    framer.setMaxPacketSize(16);
    send("\x02" + QByteArray(40, 'x'));
    EXPECT_TRUE(packets.empty());
    EXPECT_TRUE(framer.pending().isEmpty());
    send("\x02"
         "E1\x03");
    EXPECT_EQ(packets, (std::vector<QByteArray>{"\x02"
                                                "E1\x03"}));
}

// Scale readers process events while they handle a packet, and the device goes on sending meanwhile:
// every packet must still arrive once, in the order the device sent them, without waiting for more data.
TEST_F(FramedPort, HandlersThatProcessEventsGetEachPacketOnceInOrder) {
    framer.setStartString("\x02");
    framer.setStopString("\x03");
    framer.setIncludeDelimiters(true);
    bool nestedDone = false;
    QObject::connect(&framer, &PacketFramer::packetReceived, [&](const QByteArray& packet) {
        if (packet != "\x02"
                      "A\x03")
            return;
        device.send("\x02"
                    "C\x03");
        const QDeadlineTimer deadline(10000);
        while (port.bytesAvailable() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        nestedDone = port.bytesAvailable() > 0;
    });
    send("\x02"
         "A\x03\x02"
         "B\x03");
    EXPECT_TRUE(nestedDone);
    EXPECT_EQ(packets, (std::vector<QByteArray>{"\x02"
                                                "A\x03",
                                                "\x02"
                                                "B\x03",
                                                "\x02"
                                                "C\x03"}));
}

TEST_F(FramedPort, DetachingFromAHandlerStopsDelivery) {
    framer.setStopString(";");
    QObject::connect(&framer, &PacketFramer::packetReceived, [&] { framer.setDevice(nullptr); });
    send("a;b;c;");
    EXPECT_EQ(packets, (std::vector<QByteArray>{"a"}));
    send("d;");
    EXPECT_EQ(packets.size(), 1u);
}

// The framing rules on bytes fed straight in, where every way a device may split its stream into reads
// can be tried: the frames must not depend on where the reads end.
struct StreamCase {
    const char* name;
    QByteArray start;
    QByteArray stop;
    bool includeDelimiters;
    int maxPacketSize;
    QByteArray stream;
    std::vector<QByteArray> expected;
};

const std::vector<StreamCase>& streamCases() {
    static const std::vector<StreamCase> cases = {
        {"a lost stop restarts the packet at the next start",
         "\x02",
         "\x03",
         true,
         64,
         "\x02"
         "E1\x02"
         "E2\x03",
         {"\x02"
          "E2\x03"}},
        {"good frames around a lost stop",
         "\x02",
         "\x03",
         false,
         64,
         "\x02"
         "A\x03\x02"
         "B\x02"
         "C\x03"
         "x\x02"
         "D\x03",
         {"A", "C", "D"}},
        {"multi-byte start and stop, noise with half a start",
         "<<",
         "\r\n",
         false,
         64,
         "x<<12<<34\r\n<x<<56\r\n",
         {"34", "56"}},
        {"an overflow keeps the frame after the last start",
         "\x02",
         "\x03",
         true,
         16,
         "\x02" + QByteArray(20, 'x') +
             "\x02"
             "E1\x03\x02"
             "E2\x03",
         {"\x02"
          "E1\x03",
          "\x02"
          "E2\x03"}},
        {"an overlong frame is dropped even when its stop arrives",
         "\x02",
         "\x03",
         true,
         16,
         "\x02" + QByteArray(20, 'x') +
             "\x03\x02"
             "E1\x03",
         {"\x02"
          "E1\x03"}},
        {"a frame of exactly the maximum size is kept",
         "\x02",
         "\x03",
         false,
         8,
         "\x02"
         "123456\x03\x02"
         "1234567\x03\x02"
         "E\x03",
         {"123456", "E"}},
        {"only a stop: an overlong packet is skipped through its stop",
         "",
         "\r\n",
         false,
         6,
         "1234\r\n123456789\r\n56\r\n",
         {"1234", "56"}},
        {"only a start: a packet ends at the next start",
         "<<",
         "",
         false,
         5,
         "x<<123<<45678<<9<<",
         {"123", "9"}},
    };
    return cases;
}

std::vector<QByteArray> framesOf(const StreamCase& c, const std::vector<QByteArray>& reads) {
    PacketFramer framer;
    framer.setStartString(c.start);
    framer.setStopString(c.stop);
    framer.setIncludeDelimiters(c.includeDelimiters);
    framer.setMaxPacketSize(c.maxPacketSize);
    std::vector<QByteArray> frames;
    QObject::connect(&framer, &PacketFramer::packetReceived,
                     [&](const QByteArray& packet) { frames.push_back(packet); });
    for (const QByteArray& read : reads)
        framer.feed(read);
    return frames;
}

TEST(PacketFraming, CutsByteStreamsIntoFrames) {
    for (const StreamCase& c : streamCases())
        EXPECT_EQ(framesOf(c, {c.stream}), c.expected) << c.name;
}

TEST(PacketFraming, TheFramesDoNotDependOnWhereReadsEnd) {
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray& s = c.stream;
        std::vector<QByteArray> bytes;
        for (char b : s)
            bytes.emplace_back(1, b);
        EXPECT_EQ(framesOf(c, bytes), c.expected) << "byte by byte";
        // Every pair of cut points (the same twice is one cut); the first failure is enough to see.
        bool same = true;
        for (qsizetype i = 1; i < s.size() && same; ++i) {
            for (qsizetype j = i; j < s.size() && same; ++j) {
                const auto frames = framesOf(c, {s.left(i), s.mid(i, j - i), s.mid(j)});
                same = frames == c.expected;
                EXPECT_EQ(frames, c.expected) << "reads end at " << i << " and " << j;
            }
        }
    }
}

} // namespace
