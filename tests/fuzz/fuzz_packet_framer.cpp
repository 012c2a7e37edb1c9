// The serial packet framer: delimiters and limits from the first bytes, then a byte stream cut into reads
// at the separators. The same stream fed in one read must give the same packets, as the framer promises,
// and every packet keeps to the limit and the delimiters.

#include "fuzz_input.h"
#include "platform/serial/packet_framer.h"

#include <QList>

namespace {

using platform::serial::PacketFramer;

struct Settings {
    QByteArray start;
    QByteArray stop;
    bool includeDelimiters = false;
    bool discardNulls = false;
    int maxPacketSize = 0;
};

QList<QByteArray> framed(const Settings& settings, const QList<QByteArray>& reads) {
    PacketFramer framer;
    framer.setStartString(settings.start);
    framer.setStopString(settings.stop);
    framer.setIncludeDelimiters(settings.includeDelimiters);
    framer.setDiscardNulls(settings.discardNulls);
    framer.setMaxPacketSize(settings.maxPacketSize);
    QList<QByteArray> packets;
    QObject::connect(&framer, &PacketFramer::packetReceived,
                     [&packets](const QByteArray& packet) { packets.append(packet); });
    for (const QByteArray& read : reads)
        framer.feed(read);
    fuzz::require(framer.pending().size() <= qMax(framer.maxPacketSize(), 1) + settings.start.size() +
                                                 settings.stop.size() + 1 ||
                      (settings.start.isEmpty() && settings.stop.isEmpty()),
                  "the framer keeps at most one unfinished packet");
    return packets;
}

// Delimiters of scales and readers: one or two bytes, sometimes none.
QByteArray delimiter(fuzz::Input& in) {
    static const char* const usual[] = {"", "\x02", "\x03", "\r", "\r\n", "\n", "ST", "\x02\x02"};
    const int choice = in.between(0, 9);
    if (choice < 8)
        return QByteArray(usual[choice]);
    QByteArray own(in.between(1, 3), '\0');
    for (char& c : own)
        c = char(in.byte());
    return own;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    Settings settings;
    settings.start = delimiter(in);
    settings.stop = delimiter(in);
    settings.includeDelimiters = in.flag();
    settings.discardNulls = in.flag();
    settings.maxPacketSize = in.flag() ? in.between(-1, 64) : PacketFramer::defaultMaxPacketSize;

    QList<QByteArray> reads;
    QByteArray whole;
    while (!in.atEnd()) {
        reads.append(in.piece());
        whole += reads.last();
    }
    const QList<QByteArray> packets = framed(settings, reads);
    const int limit =
        settings.maxPacketSize > 0 ? settings.maxPacketSize : PacketFramer::defaultMaxPacketSize;
    const bool framing = !settings.start.isEmpty() || !settings.stop.isEmpty();
    for (const QByteArray& packet : packets) {
        if (settings.discardNulls)
            fuzz::require(!packet.contains('\0'), "no NUL byte once they are discarded");
        if (!framing)
            continue;
        fuzz::require(packet.size() <= limit, "no packet beyond the limit");
        if (settings.includeDelimiters && !settings.start.isEmpty() && !settings.stop.isEmpty()) {
            fuzz::require(packet.startsWith(settings.start), "a packet starts with its start string");
            fuzz::require(packet.endsWith(settings.stop), "a packet ends with its stop string");
        }
    }
    // Without delimiters every read is a packet; with them, how the stream was cut does not matter, as long
    // as neither delimiter holds the other (a stop string made of start strings is ambiguous by itself).
    const bool apart = settings.start.isEmpty() || settings.stop.isEmpty() ||
                       (!settings.stop.contains(settings.start) && !settings.start.contains(settings.stop));
    if (framing && apart)
        fuzz::require(framed(settings, {whole}) == packets, "the packets do not depend on the reads");
    return 0;
}
