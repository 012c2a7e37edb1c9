#include "packet_framer.h"

#include <QIODevice>

namespace platform::serial {

PacketFramer::PacketFramer(QObject* parent)
    : QObject(parent) {}

void PacketFramer::setDevice(QIODevice* device) {
    if (readyReadConnection_)
        disconnect(readyReadConnection_);
    readyReadConnection_ = {};
    device_ = device;
    clear();
    if (device)
        readyReadConnection_ = connect(device, &QIODevice::readyRead, this, &PacketFramer::readDevice);
}

void PacketFramer::setStartString(const QByteArray& start) {
    start_ = start;
    clear();
}

void PacketFramer::setStopString(const QByteArray& stop) {
    stop_ = stop;
    clear();
}

void PacketFramer::clear() {
    buffer_.clear();
    skippingToStop_ = false;
}

void PacketFramer::readDevice() {
    // Devices do not signal readyRead again while a handler of theirs runs, so bytes that arrived while
    // a packet was being handled are taken here, or they would wait for the device's next read.
    const QPointer<PacketFramer> self(this);
    while (self && device_ && device_->bytesAvailable() > 0) {
        const QPointer<QIODevice> source(device_);
        feed(device_->readAll());
        if (!self || device_ != source)
            return;
    }
}

void PacketFramer::feed(const QByteArray& data) {
    QByteArray bytes = data;
    if (discardNulls_)
        bytes.replace('\0', QByteArray());
    if (bytes.isEmpty())
        return;

    if (start_.isEmpty() && stop_.isEmpty()) {
        emit packetReceived(bytes);
        return;
    }

    buffer_.append(bytes);
    // A handler may detach the device, reconfigure the framer or delete it; each packet is taken out of
    // the buffer before it is delivered, so a nested call never sees it again.
    const QPointer<PacketFramer> self(this);
    const QPointer<QIODevice> source(device_);
    QByteArray packet;
    while (takePacket(packet)) {
        emit packetReceived(packet);
        if (!self || device_ != source)
            return;
    }
    dropOverlongPacket();
}

bool PacketFramer::takePacket(QByteArray& packet) {
    for (;;) {
        // From here on the buffer begins with the start string (when there is one).
        if (!start_.isEmpty()) {
            const qsizetype begin = buffer_.indexOf(start_);
            if (begin < 0) {
                // Keep only what could be the beginning of a start string split across reads.
                buffer_.remove(0, qMax<qsizetype>(0, buffer_.size() - (start_.size() - 1)));
                return false;
            }
            buffer_.remove(0, begin);
        }
        const qsizetype bodyBegin = start_.size();

        // The packet's end: its stop string, or with only a start string the next start string.
        qsizetype end = -1;
        qsizetype packetEnd = -1;
        if (!stop_.isEmpty()) {
            end = buffer_.indexOf(stop_, bodyBegin);
            if (!start_.isEmpty()) {
                // The last start string that ends before the stop (or before the end of what has come).
                // A start string that overlaps itself ("\x02\x02" in "\x02\x02\x02") may begin inside
                // the one found first: the packet still begins at the last one, wherever the reads cut
                // the stream.
                const qsizetype searchFrom = (end < 0 ? buffer_.size() : end) - start_.size();
                const qsizetype restart = searchFrom < 1 ? -1 : buffer_.lastIndexOf(start_, searchFrom);
                if (restart >= 1) {
                    buffer_.remove(0, restart);
                    continue;
                }
            }
            if (end >= 0)
                packetEnd = end + stop_.size();
        } else {
            end = buffer_.indexOf(start_, bodyBegin);
            packetEnd = end;
        }
        if (end < 0)
            return false;

        const bool skipped = skippingToStop_;
        skippingToStop_ = false;
        if (skipped || packetEnd > maxPacketSize_) {
            buffer_.remove(0, packetEnd);
            continue;
        }
        packet = includeDelimiters_ ? buffer_.left(packetEnd) : buffer_.mid(bodyBegin, end - bodyBegin);
        buffer_.remove(0, packetEnd);
        return true;
    }
}

void PacketFramer::dropOverlongPacket() {
    // With only a start string the buffer may also hold the beginning of the next start string, which
    // is not part of the packet.
    const qsizetype nextStartPart = stop_.isEmpty() ? start_.size() - 1 : 0;
    if (buffer_.size() - nextStartPart <= maxPacketSize_)
        return;
    // Keep what could be the beginning of the string that ends the garbage: the next start string, or
    // without one the stop string that ends the overlong packet.
    const qsizetype keep = start_.isEmpty() ? stop_.size() - 1 : start_.size() - 1;
    buffer_.remove(0, buffer_.size() - keep);
    skippingToStop_ = start_.isEmpty();
}

} // namespace platform::serial
