#include "scale_health.h"

#include "core/guard.h"
#include "devices/peripheral_ports.h"

#include <QDebug>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <exception>

namespace devices {

namespace {

constexpr int kStaleCheckMs = 250;

} // namespace

ScaleHealth::ScaleHealth(QObject* parent)
    : QObject(parent) {
    staleCheck_.setInterval(kStaleCheckMs);
    core::guardedConnect(&staleCheck_, &QTimer::timeout, this, &ScaleHealth::updateAlive);
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(defaultRetryIntervalMs);
    core::guardedConnect(&retryTimer_, &QTimer::timeout, this, &ScaleHealth::tryReopen);
}

void ScaleHealth::watch(QObject* connection, Reopen reopen) {
    stop();
    connection_ = connection;
    reopen_ = std::move(reopen);
    if (!connection_)
        return;
    connectLossSignals();
    staleCheck_.start();
    auto* socket = qobject_cast<QTcpSocket*>(connection_);
    const bool connecting = socket && (socket->state() == QAbstractSocket::HostLookupState ||
                                       socket->state() == QAbstractSocket::ConnectingState);
    if (!connectionOpen() && !connecting) {
        lost_ = true;
        startReopening();
    }
    updateAlive();
}

void ScaleHealth::stop() {
    ++watchNumber_;
    if (connection_)
        QObject::disconnect(connection_, nullptr, this, nullptr);
    connection_ = nullptr;
    reopen_ = {};
    lost_ = false;
    lastFrame_.invalidate();
    staleCheck_.stop();
    retryTimer_.stop();
    updateAlive();
}

void ScaleHealth::setStreaming(bool streaming) {
    streaming_ = streaming;
    updateAlive();
}

void ScaleHealth::setStaleAfter(int ms) {
    staleAfterMs_ = std::max(1, ms);
    updateAlive();
}

void ScaleHealth::setRetryInterval(int ms) {
    retryTimer_.setInterval(std::max(1, ms));
}

void ScaleHealth::frameArrived() {
    // A frame reported while lost came through the connection that went away.
    if (!connection_ || lost_)
        return;
    lastFrame_.start();
    updateAlive();
}

bool ScaleHealth::alive() const {
    if (!connection_ || lost_ || !connectionOpen())
        return false;
    return !streaming_ || (lastFrame_.isValid() && !lastFrame_.hasExpired(staleAfterMs_));
}

void ScaleHealth::connectLossSignals() {
    core::guardedConnect(connection_.data(), &QObject::destroyed, this, [this] {
        // The connection is gone with its signals; only our own state is left to reset.
        connection_ = nullptr;
        stop();
    });
    if (auto* port = qobject_cast<QSerialPort*>(connection_)) {
        // A device that went away (a USB adapter unplugged, a pseudo-terminal's master closed) is hung up:
        // reading it fails with EIO (ResourceError) or reads end-of-file, which Qt reports as ReadError,
        // again at every turn of the event loop until the port is closed. Other errors (a refused
        // setting, a write timeout) leave the device where it was.
        core::guardedConnect(port, &QSerialPort::errorOccurred, this,
                             [this](QSerialPort::SerialPortError error) {
                                 if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
                                     reportLoss();
                             });
        return;
    }
    if (auto* socket = qobject_cast<QTcpSocket*>(connection_)) {
        core::guardedConnect(socket, &QAbstractSocket::disconnected, this, &ScaleHealth::reportLoss);
        core::guardedConnect(socket, &QAbstractSocket::errorOccurred, this, &ScaleHealth::reportLoss);
        core::guardedConnect(socket, &QAbstractSocket::connected, this, [this] {
            // Inside the reopen function tryReopen looks at the socket once the function returns.
            if (lost_ && !inReopen_)
                finishReopening();
            else
                updateAlive();
        });
    }
}

void ScaleHealth::reportLoss() {
    if (!connection_ || lost_)
        return;
    lost_ = true;
    lastFrame_.invalidate();
    // The connection is inside its own signal (a serial port's read notification, a socket's error):
    // closing it there would pull its notifiers from under it.
    QTimer::singleShot(0, this, [this, watchNumber = watchNumber_] {
        core::guarded(this, [&] { closeLostConnection(watchNumber); });
    });
}

void ScaleHealth::closeLostConnection(quint64 watchNumber) {
    if (watchNumber != watchNumber_ || !connection_ || !lost_)
        return;
    FechaPorta(connection_);
    emit lost();
    updateAlive();
    startReopening();
}

void ScaleHealth::startReopening() {
    if (connection_ && lost_)
        retryTimer_.start();
}

void ScaleHealth::tryReopen() {
    if (!connection_ || !lost_ || inReopen_)
        return;
    // The function may run a local event loop in which the screen stops or replaces this watch; the copy
    // keeps it alive meanwhile.
    const Reopen reopen = reopen_;
    const quint64 watchNumber = watchNumber_;
    bool reopened = false;
    inReopen_ = true;
    try {
        reopened = reopen && reopen();
    } catch (const std::exception& error) {
        qWarning() << "scale health: reopening the scale failed:" << error.what();
    } catch (...) {
        qWarning() << "scale health: reopening the scale failed";
    }
    inReopen_ = false;
    if (watchNumber != watchNumber_ || !connection_ || !lost_)
        return;
    // A socket is reopened when it connects, whether that happened inside the function or comes later.
    const bool isSocket = qobject_cast<QTcpSocket*>(connection_) != nullptr;
    if ((reopened || isSocket) && connectionOpen())
        finishReopening();
    else
        retryTimer_.start();
}

void ScaleHealth::finishReopening() {
    lost_ = false;
    retryTimer_.stop();
    // What the device sent while nobody listened is no weight of now.
    if (auto* port = qobject_cast<QSerialPort*>(connection_))
        port->clear(QSerialPort::AllDirections);
    lastFrame_.invalidate();
    emit reopened();
    updateAlive();
}

bool ScaleHealth::connectionOpen() const {
    if (auto* socket = qobject_cast<QTcpSocket*>(connection_))
        return socket->state() == QAbstractSocket::ConnectedState;
    if (auto* device = qobject_cast<QIODevice*>(connection_))
        return device->isOpen();
    return false;
}

void ScaleHealth::updateAlive() {
    const bool now = alive();
    if (now == reportedAlive_)
        return;
    reportedAlive_ = now;
    emit aliveChanged(now);
}

} // namespace devices
