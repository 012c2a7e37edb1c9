// Serial framing: how many scale frames a second the packet framer cuts out of a stream, fed as a scale's
// reads arrive (a few frames a read) and byte by byte (the worst a device can do).

#include "bench.h"
#include "platform/serial/packet_framer.h"

#include <QByteArray>

int main() {
    const QByteArray frame = QByteArrayLiteral("\x02"
                                               "P 0012.345 kg ST\x03");
    constexpr int kFrames = 200000;
    QByteArray stream;
    for (int i = 0; i < kFrames; ++i)
        stream += frame;

    platform::serial::PacketFramer framer;
    framer.setStartString(QByteArrayLiteral("\x02"));
    framer.setStopString(QByteArrayLiteral("\x03"));
    long delivered = 0;
    QObject::connect(&framer, &platform::serial::PacketFramer::packetReceived,
                     [&delivered](const QByteArray&) { ++delivered; });

    bench::rate("framer: frames, reads of 64 bytes", kFrames, [&] {
        for (qsizetype at = 0; at < stream.size(); at += 64)
            framer.feed(stream.mid(at, 64));
    });
    bench::rate("framer: frames, byte by byte", kFrames / 10, [&] {
        const QByteArray part = stream.left(stream.size() / 10);
        for (char byte : part)
            framer.feed(QByteArray(1, byte));
    });
    return delivered > 0 ? 0 : 1;
}
