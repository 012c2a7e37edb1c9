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
    buffer_.clear();
    if (device)
        readyReadConnection_ = connect(device, &QIODevice::readyRead, this, &PacketFramer::readDevice);
}

void PacketFramer::setStartString(const QByteArray& start) {
    start_ = start;
    buffer_.clear();
}

void PacketFramer::setStopString(const QByteArray& stop) {
    stop_ = stop;
    buffer_.clear();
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
    if (buffer_.size() > maxPacketSize_)
        buffer_.clear();
}

bool PacketFramer::takePacket(QByteArray& packet) {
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

    if (!stop_.isEmpty()) {
        const qsizetype end = buffer_.indexOf(stop_, bodyBegin);
        if (end < 0)
            return false;
        const qsizetype packetEnd = end + stop_.size();
        packet = includeDelimiters_ ? buffer_.left(packetEnd) : buffer_.mid(bodyBegin, end - bodyBegin);
        buffer_.remove(0, packetEnd);
        return true;
    }

    // Start string only: the next start string closes the packet.
    const qsizetype next = buffer_.indexOf(start_, bodyBegin);
    if (next < 0)
        return false;
    packet = includeDelimiters_ ? buffer_.left(next) : buffer_.mid(bodyBegin, next - bodyBegin);
    buffer_.remove(0, next);
    return true;
}

} // namespace platform::serial
