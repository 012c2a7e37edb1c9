#pragma once

// A serial scale for station tests: the workstation's COM names point at links in a folder of the test's
// own (the port map the demonstration uses too), and a scale plugged in under a name is a
// pseudo-terminal the test plays. It streams a frame every few tens of milliseconds while a test waits,
// as a real scale does.

#include "pty.h"
#include "scale_frames.h"
#include "widget_test.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace station::test {

inline QByteArray genericFrame(double kg, bool stable = true) {
    using tools::scale::Format;
    return tools::scale::FrameEncoder(Format::Generic, tools::scale::FrameLayout::defaults(Format::Generic))
        .frame(kg, stable);
}

class SerialScale {
public:
    // Points COM1 to COM6 at the test's folder for the life of this object.
    SerialScale() {
        QSettings map(ports_.filePath(QStringLiteral("ports.ini")), QSettings::IniFormat);
        for (int n = 1; n <= 6; ++n)
            map.setValue(QStringLiteral("ports/COM%1").arg(n), linkOf(QStringLiteral("COM%1").arg(n)));
        map.sync();
        qputenv("LABEL_STATION_PORTS", QFile::encodeName(map.fileName()));
    }
    ~SerialScale() { qunsetenv("LABEL_STATION_PORTS"); }
    SerialScale(const SerialScale&) = delete;
    SerialScale& operator=(const SerialScale&) = delete;

    bool isValid() const { return ports_.isValid(); }
    QString linkOf(const QString& port) const { return ports_.filePath(port); }

    // A scale appears under the port's name.
    bool plug(const QString& port = QStringLiteral("COM1")) {
        port_ = port;
        device_ = std::make_unique<PseudoTerminal>();
        QFile::remove(linkOf(port));
        return QFile::link(device_->slavePath(), linkOf(port));
    }
    // The name goes with the device, as a USB adapter's does.
    void unplug() {
        device_.reset();
        QFile::remove(linkOf(port_));
    }

    void send(const QByteArray& frame) { device_->send(frame); }
    // What the station wrote to the scale, waiting up to `timeoutMs` for the first byte.
    QByteArray receive(int timeoutMs) { return device_->receive(timeoutMs); }

    // Sends a frame every 30 ms until `done` holds (at most the widget wait).
    static bool streamUntil(const std::function<void()>& sendFrame, const std::function<bool()>& done) {
        const QDeadlineTimer deadline(kWidgetWaitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            sendFrame();
            waitUntil(done, 30);
        }
        return true;
    }
    bool streamUntil(const QByteArray& frame, const std::function<bool()>& done) {
        return streamUntil([this, frame] { send(frame); }, done);
    }
    // Sends the frame `count` times, 30 ms apart.
    void stream(const QByteArray& frame, int count) {
        for (int n = 0; n < count; ++n) {
            send(frame);
            waitUntil([] { return false; }, 30);
        }
    }

private:
    QTemporaryDir ports_;
    std::unique_ptr<PseudoTerminal> device_;
    QString port_;
};

} // namespace station::test
