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
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a port
        // that did not open.
        port.setPortName(device.slavePath());
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        // Connected before the framer, so it sees each read's size before the framer takes it.
        QObject::connect(&port, &QIODevice::readyRead, [this] { bytesRead += port.bytesAvailable(); });
        // Qt calls directly connected slots in the order they were connected. If the framer were
        // attached first, it could empty the port before the counter looked, bytesAvailable()
        // would give 0, and send() would wait until its deadline.
        framer.setDevice(&port);
        QObject::connect(&framer, &PacketFramer::packetReceived, [this](const QByteArray& packet) {
            packets.push_back(packet);
            // The flag is only ever and-ed, so one packet delivered on another thread leaves it
            // false for the rest of the test.
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }

    // Sends one chunk and returns once the port has read it (so the next chunk arrives separately).
    void send(const QByteArray& chunk) {
        device.send(chunk);
        bytesSent += chunk.size();
        // The port reads only while events are processed, so the wait has to run the event loop
        // instead of sleeping. The deadline of ten seconds turns a lost byte into a failure rather
        // than a hang.
        const QDeadlineTimer deadline(10000);
        while (bytesRead < bytesSent && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The check asks for equality, not for at least as many. Bytes left in the port after a
        // read would be counted again at the next one and push bytesRead above bytesSent. A
        // failure here leaves only send(), and the calling test goes on.
        ASSERT_EQ(bytesRead, bytesSent) << "the port did not read what the device sent";
    }

    // The order of these three matters at the end of a test: the framer is destroyed before the
    // port it reads, and the port before the pseudo-terminal it has open.
    PseudoTerminal device;
    QSerialPort port;
    PacketFramer framer;
    qint64 bytesSent = 0;
    qint64 bytesRead = 0;
    std::vector<QByteArray> packets;
    bool onUiThread = true;
};

// Each chunk goes out through its own send(), so the borders between chunks are borders between
// reads. pendingAfter is what the framer must still hold after the last one: the unfinished
// packet, with its start string when delimiters are kept.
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
    // The literals are broken after \x02 and \x03 because a hex escape swallows every hex digit
    // that follows: "\x02E1" would be read as one escape. In the multi-byte case the reads "zz<"
    // and "<123\r" end in half a start and half a stop, so the framer has to keep a partial
    // delimiter until the next read completes it.
    const std::vector<FramingCase> cases = {
        {.name = "one frame split over three reads",
         .start = stx,
         .stop = etx,
         .includeDelimiters = true,
         .chunks = {"\x02"
                    "E02",
                    "0.3", "50\x03"},
         .expected = {"\x02"
                      "E020.350\x03"},
         .pendingAfter = ""},
        {.name = "two frames and half a third in one read",
         .start = stx,
         .stop = etx,
         .includeDelimiters = true,
         .chunks = {"\x02"
                    "E1\x03\x02"
                    "E2\x03\x02"
                    "E3"},
         .expected = {"\x02"
                      "E1\x03",
                      "\x02"
                      "E2\x03"},
         .pendingAfter = "\x02"
                         "E3"},
        {.name = "garbage before the start is dropped",
         .start = stx,
         .stop = etx,
         .includeDelimiters = true,
         .chunks = {"noise\x03junk", "\x02"
                                     "E7\x03"},
         .expected = {"\x02"
                      "E7\x03"},
         .pendingAfter = ""},
        {.name = "delimiters left out",
         .start = stx,
         .stop = etx,
         .includeDelimiters = false,
         .chunks = {"xx\x02"
                    "abc\x03"
                    "yy"},
         .expected = {"abc"},
         .pendingAfter = ""},
        {.name = "multi-byte strings split inside the delimiters",
         .start = "<<",
         .stop = "\r\n",
         .includeDelimiters = false,
         .chunks = {"zz<", "<123\r", "\n<<45", "6\r\n"},
         .expected = {"123", "456"},
         .pendingAfter = ""},
        {.name = "empty start string: everything up to the stop",
         .start = "",
         .stop = "\r\n",
         .includeDelimiters = false,
         .chunks = {"7891234010018\r\n78912", "34010025\r\n"},
         .expected = {"7891234010018", "7891234010025"},
         .pendingAfter = ""},
        {.name = "empty start string with delimiters kept",
         .start = "",
         .stop = "\x03",
         .includeDelimiters = true,
         .chunks = {"E1\x03"
                    "E2\x03"},
         .expected = {"E1\x03", "E2\x03"},
         .pendingAfter = ""},
        {.name = "empty stop string: the next start closes a packet",
         .start = stx,
         .stop = "",
         .includeDelimiters = true,
         .chunks = {"junk\x02"
                    "A1\x02"
                    "B",
                    "2\x02"
                    "C"},
         .expected = {"\x02"
                      "A1",
                      "\x02"
                      "B2"},
         .pendingAfter = "\x02"
                         "C"},
        {.name = "a stop before any start is garbage",
         .start = "[",
         .stop = "]",
         .includeDelimiters = false,
         .chunks = {"1]2]", "[ok]"},
         .expected = {"ok"},
         .pendingAfter = ""},
    };
    // One framer serves all the cases, so bytes held from one must not reach the next. The second
    // case ends with \x02E3 pending and the third begins with "noise\x03junk". If the old bytes
    // survived the new settings, a packet \x02E3noise\x03 would turn up that is not in the
    // expected list.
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
    // No delimiter is set, so the framer works with its initial settings. "abc" and "de" stay
    // apart only because send() waits for the first to be read before it writes the second.
    send("abc");
    send("de");
    EXPECT_EQ(packets, (std::vector<QByteArray>{"abc", "de"}));
}

TEST_F(FramedPort, NullBytesCanBeDiscarded) {
    framer.setStopString("\r");
    framer.setDiscardNulls(true);
    // The length is given because the constructor without one stops at the first null byte. The
    // literal is split because \0 followed by 3 would be read as the single octal escape \03. The
    // five bytes are 1, 2, null, 3 and the carriage return, and with the null dropped the packet
    // is 123.
    send(QByteArray("12\0"
                    "3\r",
                    5));
    framer.setDiscardNulls(false);
    // With discarding switched off again the null is ordinary data: 4, null and 5 make a packet of
    // three bytes once the stop is cut off.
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
    // One start byte and 40 x make 41 bytes with no stop, well over the limit of 16. The framer
    // must let go of them straight away, as the empty pending() shows, and not hold them until a
    // stop comes.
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
        // Only packet A starts the nested wait. Without this return, B and C would each make the
        // device send another C.
        if (packet != "\x02"
                      "A\x03")
            return;
        // This goes straight to the device and not through send(), which is still waiting further
        // up the call stack. These three bytes are therefore not in bytesSent, and the outer
        // equality check holds only if no nested readyRead counts them.
        device.send("\x02"
                    "C\x03");
        const QDeadlineTimer deadline(10000);
        while (port.bytesAvailable() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // True only if the wait ended because C had reached the port. After an expired deadline
        // the test would otherwise say nothing about data that arrives inside a handler.
        nestedDone = port.bytesAvailable() > 0;
    });
    // A and B travel in one chunk, so B is already waiting when the handler for A runs. C arrives
    // during that handler and must still come out after B.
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
    // The fixture's recording slot was connected earlier and runs first, so "a" is stored before
    // the framer is detached. "b" and "c" came in the same chunk and must be held back although
    // they are complete.
    QObject::connect(&framer, &PacketFramer::packetReceived, [&] { framer.setDevice(nullptr); });
    send("a;b;c;");
    EXPECT_EQ(packets, (std::vector<QByteArray>{"a"}));
    // The fixture's byte counter is connected to the port itself, so send() can still finish with
    // the framer detached.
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
    // The limit counts the delimiters, even when they are cut from the result. With 8,
    // \x02123456\x03 is exactly 8 bytes and is kept, while \x021234567\x03 is 9 and is dropped.
    int maxPacketSize;
    QByteArray stream;
    std::vector<QByteArray> expected;
};

const std::vector<StreamCase>& streamCases() {
    // What follows an overlong packet depends on the delimiters. With a start string, framing
    // resumes at the next start. With only a stop, everything through that stop is skipped, or the
    // tail of 123456789 would pass for a packet. With only a start, <<123 is 5 bytes and fits,
    // <<45678 is 7 and does not, and 9 comes out only because the final << closes it.
    static const std::vector<StreamCase> cases = {
        {.name = "a lost stop restarts the packet at the next start",
         .start = "\x02",
         .stop = "\x03",
         .includeDelimiters = true,
         .maxPacketSize = 64,
         .stream = "\x02"
                   "E1\x02"
                   "E2\x03",
         .expected = {"\x02"
                      "E2\x03"}},
        {.name = "good frames around a lost stop",
         .start = "\x02",
         .stop = "\x03",
         .includeDelimiters = false,
         .maxPacketSize = 64,
         .stream = "\x02"
                   "A\x03\x02"
                   "B\x02"
                   "C\x03"
                   "x\x02"
                   "D\x03",
         .expected = {"A", "C", "D"}},
        {.name = "multi-byte start and stop, noise with half a start",
         .start = "<<",
         .stop = "\r\n",
         .includeDelimiters = false,
         .maxPacketSize = 64,
         .stream = "x<<12<<34\r\n<x<<56\r\n",
         .expected = {"34", "56"}},
        {.name = "an overflow keeps the frame after the last start",
         .start = "\x02",
         .stop = "\x03",
         .includeDelimiters = true,
         .maxPacketSize = 16,
         .stream = "\x02" + QByteArray(20, 'x') +
                   "\x02"
                   "E1\x03\x02"
                   "E2\x03",
         .expected = {"\x02"
                      "E1\x03",
                      "\x02"
                      "E2\x03"}},
        {.name = "an overlong frame is dropped even when its stop arrives",
         .start = "\x02",
         .stop = "\x03",
         .includeDelimiters = true,
         .maxPacketSize = 16,
         .stream = "\x02" + QByteArray(20, 'x') +
                   "\x03\x02"
                   "E1\x03",
         .expected = {"\x02"
                      "E1\x03"}},
        {.name = "a frame of exactly the maximum size is kept",
         .start = "\x02",
         .stop = "\x03",
         .includeDelimiters = false,
         .maxPacketSize = 8,
         .stream = "\x02"
                   "123456\x03\x02"
                   "1234567\x03\x02"
                   "E\x03",
         .expected = {"123456", "E"}},
        {.name = "only a stop: an overlong packet is skipped through its stop",
         .start = "",
         .stop = "\r\n",
         .includeDelimiters = false,
         .maxPacketSize = 6,
         .stream = "1234\r\n123456789\r\n56\r\n",
         .expected = {"1234", "56"}},
        {.name = "only a start: a packet ends at the next start",
         .start = "<<",
         .stop = "",
         .includeDelimiters = false,
         .maxPacketSize = 5,
         .stream = "x<<123<<45678<<9<<",
         .expected = {"123", "9"}},
    };
    // The table is static, so the reference stays valid after the call and both tests below run
    // the same cases.
    return cases;
}

std::vector<QByteArray> framesOf(const StreamCase& c, const std::vector<QByteArray>& reads) {
    // A new framer for each call means nothing is carried over from one way of splitting the
    // stream to the next. No port or event loop takes part: packets must be emitted from within
    // feed(), so the list is complete on return.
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
    // Here each stream arrives as one read, which gives the plain result that the next test
    // compares with every other split.
    for (const StreamCase& c : streamCases())
        EXPECT_EQ(framesOf(c, {c.stream}), c.expected) << c.name;
}

TEST(PacketFraming, TheFramesDoNotDependOnWhereReadsEnd) {
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray& s = c.stream;
        std::vector<QByteArray> bytes;
        // The arguments are a count and a character, so each element is an array of one byte.
        for (char b : s)
            bytes.emplace_back(1, b);
        EXPECT_EQ(framesOf(c, bytes), c.expected) << "byte by byte";
        // Every pair of cut points (the same twice is one cut); the first failure is enough to see.
        bool same = true;
        // For a stream of n bytes this makes n(n-1)/2 runs: 21 for the first one, which has 7
        // bytes. The flag is local to one stream, so a failure ends its loops but the next stream
        // is still tried.
        for (qsizetype i = 1; i < s.size() && same; ++i) {
            for (qsizetype j = i; j < s.size() && same; ++j) {
                // When j equals i the middle part is empty, so this also checks that an empty read
                // changes nothing.
                const auto frames = framesOf(c, {s.left(i), s.mid(i, j - i), s.mid(j)});
                same = frames == c.expected;
                EXPECT_EQ(frames, c.expected) << "reads end at " << i << " and " << j;
            }
        }
    }
}

} // namespace
