#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

namespace platform::serial {

// Cuts the byte stream of a device (a serial port, a socket, any QIODevice) into packets between a start
// string and a stop string, and delivers each complete packet through packetReceived on the thread the
// framer lives in (the device's thread, normally the user-interface thread).
//
// Framing rules:
//   start and stop set   bytes before a start string are dropped; a packet runs from a start string to
//                        the first stop string after it. A start string before that stop means the
//                        packet's stop was lost on the line: the packet starts again there, so a lost
//                        byte costs one frame and never merges two.
//   only the stop set    a packet is everything up to the next stop string.
//   only the start set   a packet runs from a start string to the next one (it is complete when the
//                        next start string arrives).
//   neither set          every chunk read from the device is one packet.
// Whether the start and stop strings are part of the delivered packet is a setting: scale frames keep
// them, barcode reads drop them.
//
// A packet longer than maxPacketSize (counted with its start and stop strings) is garbage (a wrong stop
// string, a device speaking another format) and is never delivered: as soon as the packet being received
// grows beyond the limit its bytes are dropped (what could begin a start string is kept), and without a
// start string the bytes up to the next stop string are skipped. The frames delivered do not depend on how
// the device splits its stream into reads.
//
// Handlers may process events while they handle a packet, so the framer can be entered again from
// inside its own signal: each packet leaves the buffer before it is delivered, and a device detached
// (or a framer destroyed) from inside a handler stops the delivery of what remains.
//
// packetReceived is emitted from inside the device's readyRead, that is from inside Qt's signal
// delivery: a handler must never let an exception escape (the station connects its handlers through
// core::guardedConnect).
class PacketFramer : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultMaxPacketSize = 4096;

    explicit PacketFramer(QObject* parent = nullptr);

    // Starts reading `device` (nullptr detaches). Attaching forgets any partial packet.
    void setDevice(QIODevice* device);
    QIODevice* device() const { return device_; }

    void setStartString(const QByteArray& start);
    QByteArray startString() const { return start_; }
    void setStopString(const QByteArray& stop);
    QByteArray stopString() const { return stop_; }

    // Deliver the start and stop strings with the packet (default false).
    void setIncludeDelimiters(bool include) { includeDelimiters_ = include; }
    bool includeDelimiters() const { return includeDelimiters_; }

    // Drop NUL bytes as they arrive (default false).
    void setDiscardNulls(bool discard) { discardNulls_ = discard; }
    bool discardNulls() const { return discardNulls_; }

    void setMaxPacketSize(int size) { maxPacketSize_ = size > 0 ? size : defaultMaxPacketSize; }
    int maxPacketSize() const { return maxPacketSize_; }

    // Feeds bytes as if the device had delivered them.
    void feed(const QByteArray& data);
    // Forgets the bytes of an incomplete packet.
    void clear();
    // Bytes received and not yet delivered.
    const QByteArray& pending() const { return buffer_; }

signals:
    void packetReceived(const QByteArray& packet);

private:
    void readDevice();
    // Takes the next complete packet out of the buffer, dropping overlong ones; false when there is none
    // yet. Afterwards the buffer holds at most one unfinished packet.
    bool takePacket(QByteArray& packet);
    // Drops the unfinished packet when it has grown beyond the limit.
    void dropOverlongPacket();

    QPointer<QIODevice> device_;
    QMetaObject::Connection readyReadConnection_;
    QByteArray start_;
    QByteArray stop_;
    QByteArray buffer_;
    // Only without a start string: the head of the buffer is the rest of an overlong packet, to be dropped
    // with its stop string.
    bool skippingToStop_ = false;
    bool includeDelimiters_ = false;
    bool discardNulls_ = false;
    int maxPacketSize_ = defaultMaxPacketSize;
};

} // namespace platform::serial
