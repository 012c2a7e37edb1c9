// What the operator is told when a peripheral port does not open: the station's own texts and captions,
// in a message box answered through a real click. Devices are real: a path where no device exists, a
// pseudo-terminal another port holds, a local TCP port nobody listens on.

#include "devices/peripheral_ports.h"
#include "platform/serial/packet_framer.h"
#include "pty.h"
#include "station/port_warnings.h"
#include "widget_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSerialPort>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// Opens scales and readers through the station's functions and compares the box a failure raises
// by caption, icon and text. shownBy arranges the answer before it runs the action, because the
// box is answered while the action is still running; an empty result means no box was answered.
// The fixture maps COM names to paths in a temporary folder, and plug decides which of them lead
// to a device. Expected texts carry the configured name, not the path behind it. PrintTo sits in
// Qt's namespace so that GoogleTest finds it by argument lookup and prints a QString as quoted
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using devices::TParametrizacaoPeriferico;
using station::test::PseudoTerminal;

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Takes the name as it was configured: "COM9" stays "COM9" although the port map turns it into a
// path, and a TCP scale passes its host and port joined by a colon.
QString unavailable(const QString& device) {
    return QStringLiteral("Porta de Comunicação parametrizada \"") + device +
           QStringLiteral("\" não existe ou está indisponível.");
}

struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Serves as the finder for whenShown and, called directly, as the check that nothing is open; null
// means that no message box is visible.
QMessageBox* visibleMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Runs `action`, which is expected to show one message box; records the box and answers it with a click
// on its OK button.
std::optional<Shown> shownBy(const std::function<void()>& action) {
    std::optional<Shown> shown;
    // The lambda writes to `shown` by reference, so `shown` is declared first and outlives the
    // answering.
    const auto answering = station::test::whenShown(visibleMessageBox, [&](QWidget* widget) {
        auto* box = static_cast<QMessageBox*>(widget);
        // The fields are copied before the click, since the box may be gone once it is answered.
        shown = Shown{box->windowTitle(), box->text(), box->icon()};
        station::test::mouseClick(box->button(QMessageBox::Ok));
    });
    action();
    return shown;
}

// Every COM name points into the test's folder, where a device exists only once it is plugged in.
class PortWarnings : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("LABEL_STATION_CONFIG", dir.filePath("station.ini").toLocal8Bit());
        qputenv("LABEL_STATION_PORTS", dir.filePath("ports.ini").toLocal8Bit());
        // The settings object writes its file when it is destroyed at the end of SetUp, before a
        // test body opens a port.
        QSettings map(dir.filePath("ports.ini"), QSettings::IniFormat);
        for (int n = 1; n <= 20; ++n)
            map.setValue(QStringLiteral("ports/COM%1").arg(n), dir.filePath(QStringLiteral("com%1").arg(n)));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so paths into a deleted folder would
        // otherwise reach the tests that follow.
        qunsetenv("LABEL_STATION_CONFIG");
        qunsetenv("LABEL_STATION_PORTS");
    }

    void plug(int com, PseudoTerminal& device) {
        // A failed assertion here leaves plug but not the test that called it. The link leads to
        // the pseudo-terminal's slave side, so `device` must live as long as the name is used.
        ASSERT_TRUE(QFile::link(device.slavePath(), dir.filePath(QStringLiteral("com%1").arg(com))));
    }

    // Scale and reader get the same name, so one set of parameters serves both AbrePortaBalanca
    // and AbrePortaLeitor.
    static TParametrizacaoPeriferico scale(const QString& porta) {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.PortaComunicacaoLeitor = porta;
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        return p;
    }

    QTemporaryDir dir;
};

TEST_F(PortWarnings, AMissingOrBusySerialDeviceIsToldWithItsConfiguredName) {
    PseudoTerminal held;
    plug(4, held);
    QSerialPort holder;
    holder.setPortName(held.slavePath());
    // QSerialPort opens with exclusive access. The holder uses the device's own path and the
    // station comes through the COM4 link, yet both reach the same device.
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const QString noDevice = dir.filePath("no-such-pty");

    // Three ways to fail: COM9 is mapped but has no device, the second is a bare path outside the
    // COM names, and COM4 exists but is held.
    for (const QString& porta : {QStringLiteral("COM9"), noDevice, QStringLiteral("COM4")}) {
        SCOPED_TRACE(porta.toStdString());
        QSerialPort port;
        // Starts as true, so that the false expected below must come from the call.
        bool opened = true;
        const auto shown = shownBy([&] { opened = station::AbrePortaBalanca(&port, scale(porta)); });
        EXPECT_FALSE(opened);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->caption, kAdvertencia);
        EXPECT_EQ(shown->icon, QMessageBox::Warning);
        EXPECT_EQ(shown->text, unavailable(porta));

        platform::serial::PacketFramer framer;
        const auto reader = shownBy([&] { opened = station::AbrePortaLeitor(&port, &framer, scale(porta)); });
        EXPECT_FALSE(opened);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->caption, kAdvertencia);
        EXPECT_EQ(reader->text, unavailable(porta));
    }
}

TEST_F(PortWarnings, AnOpenedPortTellsNothing) {
    PseudoTerminal device;
    plug(3, device);
    QSerialPort port;
    EXPECT_TRUE(station::AbrePortaBalanca(&port, scale("COM3")));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(visibleMessageBox(), nullptr);
    // No device configured: nothing opened, nothing told.
    QSerialPort other;
    EXPECT_FALSE(station::AbrePortaBalanca(&other, scale(QString())));
    EXPECT_EQ(visibleMessageBox(), nullptr);
}

TEST_F(PortWarnings, ATcpScaleThatCannotConnectIsToldWithHostAndPort) {
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one; the end of the block
        // closes the server and leaves a number nobody listens on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = "I";
    p.balancaIP = "127.0.0.1";
    // The field is signed: port 40000 is stored as -25536. The text expected below is built from
    // the unsigned number, so the operator must still read 40000.
    p.balancaIpPorta = static_cast<qint16>(closedPort);
    QTcpSocket socket;
    // Starting the socket is not yet a failure: the check afterwards is.
    EXPECT_FALSE(station::AbrePortaBalanca(&socket, p));
    EXPECT_EQ(visibleMessageBox(), nullptr);
    bool connected = true;
    const auto shown = shownBy([&] { connected = station::VerificaConexaoBalancaIP(&socket); });
    EXPECT_FALSE(connected);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, kAdvertencia);
    EXPECT_EQ(shown->icon, QMessageBox::Warning);
    EXPECT_EQ(shown->text, unavailable(QStringLiteral("127.0.0.1:%1").arg(closedPort)));
}

TEST_F(PortWarnings, ASocketThatCannotStartIsToldWithTheSystemsReason) {
    // The result is built by hand, so the wording is tested without a name lookup.
    devices::PortOpenResult result{devices::PortOpenResult::cannotStart, QStringLiteral("balanca:4001"),
                                   QStringLiteral("Host not found")};
    const auto shown = shownBy([&] { station::showPortWarning(result); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, kAdvertencia);
    // The carriage return of the text is its line break on screen.
    EXPECT_EQ(shown->text,
              QStringLiteral("Não foi possível abrir a porta de comunicação \"balanca:4001\nHost "
                             "not found"));
}

TEST_F(PortWarnings, AnUnknownComponentIsTold) {
    // A plain QObject is neither a serial port nor a socket, while the parameters passed with it
    // are complete.
    QObject other;
    bool opened = true;
    const auto shown = shownBy([&] { opened = station::AbrePortaBalanca(&other, scale("COM1")); });
    EXPECT_FALSE(opened);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, kAdvertencia);
    EXPECT_EQ(shown->text,
              QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"));
}

TEST_F(PortWarnings, NoScaleFoundByDetectionIsTold) {
    // This device can be opened but never sends a byte, so detection finds a port and no scale on
    // it.
    PseudoTerminal silent;
    plug(3, silent);
    TParametrizacaoPeriferico p = scale("COM3");
    p.detectar_porta_serial = 1;
    QSerialPort port;
    const auto shown = shownBy([&] { station::DetectaPortaBalanca(p, &port); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, QStringLiteral("Aviso"));
    EXPECT_EQ(shown->icon, QMessageBox::Warning);
    EXPECT_EQ(shown->text, QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está "
                                          "ligada e conectada na Estação de Trabalho!!"));
}

} // namespace
