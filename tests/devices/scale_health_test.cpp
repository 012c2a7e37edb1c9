// Scale health on real connections: a pseudo-terminal plays a serial scale, reached through a link named
// like a port so that unplugging and plugging in again keeps the name, and a local QTcpServer plays a TCP
// scale. The test plays the station screen: a packet framer on the connection reports each frame to the
// health, and on lost() the framer is cleared, as the screen does.

#include "devices/peripheral_ports.h"
#include "devices/scale_health.h"
#include "platform/serial/packet_framer.h"
#include "pty.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using devices::ScaleHealth;
using platform::serial::PacketFramer;
using station::test::PseudoTerminal;

// Runs the event loop until `done` holds or a generous deadline passes.
template <typename Condition>
bool waitFor(Condition done, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for `ms` without expecting anything.
void runEvents(int ms) {
    waitFor([] { return false; }, ms);
}

QByteArray frame(const char* weight) {
    return QByteArray("\x02") + weight + '\x03';
}

// The station screen's side of the connection.
class Screen {
public:
    Screen(QIODevice& connection, ScaleHealth& health) {
        framer_.setStartString("\x02");
        framer_.setStopString("\x03");
        framer_.setIncludeDelimiters(true);
        framer_.setDevice(&connection);
        QObject::connect(&framer_, &PacketFramer::packetReceived, [this, &health](const QByteArray& packet) {
            health.frameArrived();
            framesSinceLoss.append(packet);
        });
        QObject::connect(&health, &ScaleHealth::lost, [this] {
            framer_.clear();
            framesSinceLoss.clear();
            ++losses;
        });
        QObject::connect(&health, &ScaleHealth::reopened, [this] { ++reopenings; });
        QObject::connect(&health, &ScaleHealth::aliveChanged,
                         [this](bool alive) { aliveChanges.append(alive); });
    }

    QList<QByteArray> framesSinceLoss;
    QList<bool> aliveChanges;
    int losses = 0;
    int reopenings = 0;

private:
    PacketFramer framer_;
};

class SerialScale : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A scale appears under the port's name.
    void plug() {
        device = std::make_unique<PseudoTerminal>();
        QFile::remove(portPath());
        ASSERT_TRUE(QFile::link(device->slavePath(), portPath()));
    }
    // The name goes with the device, as a USB adapter's does: a link left behind could meet the next
    // pseudo-terminal that reuses the number.
    void unplug() {
        device.reset();
        QFile::remove(portPath());
    }

    // The screen's reopen function, counting its calls.
    bool openPort() {
        ++openAttempts;
        port.setPortName(portPath());
        return port.open(QIODevice::ReadWrite);
    }
    ScaleHealth::Reopen reopen() {
        return [this] { return openPort(); };
    }

    QString portPath() const { return dir.filePath(QStringLiteral("scale")); }

    QTemporaryDir dir;
    std::unique_ptr<PseudoTerminal> device;
    QSerialPort port;
    ScaleHealth health;
    Screen screen{port, health};
    int openAttempts = 0;
};

TEST_F(SerialScale, AStreamingScaleIsAliveWhileFramesArriveAndNotWhenItFallsSilent) {
    plug();
    ASSERT_TRUE(openPort());
    health.setStaleAfter(60000);
    health.watch(&port, reopen());
    EXPECT_FALSE(health.alive()) << "an open port without a frame yet";

    for (int n = 1; n <= 5; ++n) {
        device->send(frame("012.345"));
        ASSERT_TRUE(waitFor([&] { return screen.framesSinceLoss.size() == n; }));
        EXPECT_TRUE(health.alive());
    }
    EXPECT_EQ(screen.aliveChanges, QList<bool>{true});

    health.setStaleAfter(300);
    ASSERT_TRUE(waitFor([&] { return screen.aliveChanges.size() == 2; }));
    EXPECT_FALSE(health.alive());
    EXPECT_TRUE(port.isOpen()) << "silence is no reason to close the scale";
    EXPECT_EQ(screen.losses, 0);
    EXPECT_FALSE(health.reopening());

    device->send(frame("012.350"));
    ASSERT_TRUE(waitFor([&] { return screen.aliveChanges.size() >= 3; }));
    EXPECT_TRUE(screen.aliveChanges[2]);
}

TEST_F(SerialScale, AnUnpluggedScaleIsClosedAndReopenedWithoutStaleFrames) {
    plug();
    ASSERT_TRUE(openPort());
    health.setRetryInterval(100);
    health.watch(&port, reopen());
    device->send(frame("001.111"));
    ASSERT_TRUE(waitFor([&] { return health.alive(); }));

    // The last frame before the unplug may still be read from the dying device; none may come after.
    device->send(frame("009.999"));
    unplug();
    ASSERT_TRUE(waitFor([&] { return screen.losses == 1; }));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(health.alive());
    EXPECT_TRUE(health.reopening());
    EXPECT_FALSE(screen.aliveChanges.last());
    const int attemptsBefore = openAttempts;
    ASSERT_TRUE(waitFor([&] { return openAttempts >= attemptsBefore + 2; })) << "retried while unplugged";
    EXPECT_EQ(screen.reopenings, 0);

    // A frame the scale sends before the station opens it again is not a weight of now.
    plug();
    device->send(frame("008.888"));
    ASSERT_TRUE(waitFor([&] { return screen.reopenings == 1; }));
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(health.reopening());
    EXPECT_FALSE(health.alive()) << "reopened, but no frame yet";

    device->send(frame("002.222"));
    ASSERT_TRUE(waitFor([&] { return !screen.framesSinceLoss.isEmpty(); }));
    runEvents(200);
    EXPECT_EQ(screen.framesSinceLoss, QList<QByteArray>{frame("002.222")});
    EXPECT_TRUE(health.alive());
    EXPECT_EQ(screen.losses, 1);
}

TEST_F(SerialScale, AScaleMissingWhenWatchedIsOpenedOnceItIsPluggedIn) {
    health.setRetryInterval(100);
    health.watch(&port, reopen());
    EXPECT_TRUE(health.reopening());
    ASSERT_TRUE(waitFor([&] { return openAttempts >= 2; }));

    plug();
    ASSERT_TRUE(waitFor([&] { return screen.reopenings == 1; }));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(screen.losses, 0) << "nothing was lost: it never was there";
}

TEST_F(SerialScale, ARequestDrivenScaleIsAliveWhileOpenWithoutFrames) {
    plug();
    ASSERT_TRUE(openPort());
    health.setStreaming(false);
    health.setStaleAfter(100);
    health.watch(&port, reopen());
    EXPECT_TRUE(health.alive());
    runEvents(1000);
    EXPECT_TRUE(health.alive());
    EXPECT_EQ(screen.aliveChanges, QList<bool>{true});

    // Switched off on purpose: not alive, and nobody reopens it.
    health.stop();
    port.close();
    EXPECT_FALSE(health.alive());
    runEvents(300);
    EXPECT_EQ(openAttempts, 1);
    EXPECT_EQ(screen.aliveChanges, (QList<bool>{true, false}));
}

// How the screen's reopen function treats a socket: it may only start connecting and return, or wait a
// while for the connection in a local event loop (openScalePort, then waitForScaleConnection).
enum class SocketReopen { startsConnecting, waitsForConnection };

class TcpScale : public testing::TestWithParam<SocketReopen> {};

TEST_P(TcpScale, AClosedConnectionIsLostAndReopenedWhenTheScaleAcceptsAgain) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 scalePort = server.serverPort();
    QTcpSocket socket;
    ScaleHealth health;
    Screen screen(socket, health);
    int attempts = 0;
    const auto reopen = [&] {
        ++attempts;
        if (GetParam() == SocketReopen::startsConnecting) {
            socket.abort();
            socket.connectToHost(QHostAddress::LocalHost, scalePort);
            return false;
        }
        devices::TParametrizacaoPeriferico scale;
        scale.Parametrizado = true;
        scale.balancaComunicacao = "I";
        scale.balancaIP = "127.0.0.1";
        scale.balancaIpPorta = static_cast<qint16>(scalePort);
        devices::openScalePort(&socket, scale);
        return devices::waitForScaleConnection(&socket).isOpen();
    };
    const auto acceptScale = [&server]() -> QTcpSocket* {
        if (!waitFor([&] { return server.hasPendingConnections(); }))
            return nullptr;
        return server.nextPendingConnection();
    };

    reopen();
    ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    health.setRetryInterval(100);
    health.watch(&socket, reopen);
    QTcpSocket* scale = acceptScale();
    ASSERT_NE(scale, nullptr);
    scale->write(frame("003.000"));
    ASSERT_TRUE(waitFor([&] { return health.alive(); }));

    // The scale goes away and refuses connections for a while.
    server.close();
    scale->close();
    ASSERT_TRUE(waitFor([&] { return screen.losses == 1; }));
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(health.alive());
    const int attemptsBefore = attempts;
    ASSERT_TRUE(waitFor([&] { return attempts >= attemptsBefore + 2; })) << "retried while refused";
    EXPECT_EQ(screen.reopenings, 0);

    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, scalePort));
    ASSERT_TRUE(waitFor([&] { return screen.reopenings == 1; }));
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    scale = acceptScale();
    ASSERT_NE(scale, nullptr);
    scale->write(frame("003.333"));
    ASSERT_TRUE(waitFor([&] { return health.alive(); }));
    EXPECT_EQ(screen.framesSinceLoss, QList<QByteArray>{frame("003.333")});
    EXPECT_EQ(screen.losses, 1);
}

INSTANTIATE_TEST_SUITE_P(ReopenFunctions, TcpScale,
                         testing::Values(SocketReopen::startsConnecting, SocketReopen::waitsForConnection));

} // namespace
