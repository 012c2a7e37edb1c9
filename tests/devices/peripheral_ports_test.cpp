// The peripheral port routines on real devices: pseudo-terminals stand in for scales and barcode readers
// (reached as COM names through a port map of the test's own), a local QTcpServer for a TCP scale, and a
// scratch copy of the ERP receives a detected port. The routines report what happened; what the operator
// is told is the station's (tests/station). No application with widgets runs here: devices need none.

#include "devices/peripheral_parameters.h"
#include "devices/peripheral_ports.h"
#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/serial/packet_framer.h"
#include "platform/serial/port_names.h"
#include "pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

// Drives the serial and TCP port routines against simulated devices and checks the outcome they
// report, the state the port is left in and the bytes that travel. The fixture sets two
// environment variables to files in a temporary folder and fills a port map there, so a COM name
// leads to a link that exists once plug() has made it. A test then fills a parameter record, hands
// it to a routine together with a port or socket, and looks at both afterwards. The detection
// fixture adds a scratch database, from which the tests read back the port that a search has
// stored.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}
// googletest finds PrintTo by argument-dependent lookup, so it must sit in the namespace of
// QString; these macros follow Qt when it is built inside a namespace of its own.
QT_END_NAMESPACE

namespace {

using namespace devices;
using platform::serial::assignedPortName;
using platform::serial::assignPortName;
using platform::serial::PacketFramer;
using station::test::PseudoTerminal;

using Outcome = PortOpenResult::Outcome;

// Every COM name of the test points into a folder of its own, where nothing exists until a device is
// plugged in; PORT.INI goes to the same folder.
class PeripheralPorts : public testing::Test {
protected:
    // The variables have to be set before a routine under test looks up a port name or the working
    // folder. If the temporary folder is not valid, the assertion ends SetUp and googletest skips
    // the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("LABEL_STATION_CONFIG", dir.filePath("station.ini").toLocal8Bit());
        qputenv("LABEL_STATION_PORTS", dir.filePath("ports.ini").toLocal8Bit());
        // The map reaches the disk when this object is destroyed at the end of SetUp, before the
        // test body runs.
        QSettings map(dir.filePath("ports.ini"), QSettings::IniFormat);
        // COM1 to COM20 each get an entry, for example COM3 becomes the path "com3" in the
        // temporary folder. An entry alone makes no device: until plug(3) creates the link,
        // opening COM3 finds nothing.
        for (int n = 1; n <= 20; ++n)
            map.setValue(QStringLiteral("ports/COM%1").arg(n), devicePath(n));
    }
    // Environment variables belong to the process, so without this a later test would inherit
    // paths into a folder that is removed together with this fixture.
    void TearDown() override {
        qunsetenv("LABEL_STATION_CONFIG");
        qunsetenv("LABEL_STATION_PORTS");
    }

    // The map entries and the links both take their path from here; if the two differed, a plugged
    // device would not be found under its COM name.
    QString devicePath(int com) const { return dir.filePath(QStringLiteral("com%1").arg(com)); }

    // A device on COMn.
    PseudoTerminal& plug(int com) {
        // The map owns the device, and its address stays put when further devices are added, so
        // the returned reference can be kept for the rest of the test. Plugging the same number
        // twice fails the expectation below, because QFile::link does not replace an existing
        // link.
        auto& device = devices[com];
        device = std::make_unique<PseudoTerminal>();
        EXPECT_TRUE(QFile::link(device->slavePath(), devicePath(com)));
        return *device;
    }

    // Reads what the port received, waiting a bounded while for it.
    static QByteArray readPort(QSerialPort& port, qsizetype expected) {
        // The result may be shorter than expected after ten seconds, or longer when more bytes
        // arrived together. Callers compare the whole array, so either case shows up as a failure.
        QByteArray data;
        const QDeadlineTimer deadline(10000);
        while (data.size() < expected && !deadline.hasExpired()) {
            // QSerialPort fills its read buffer from event notifications. No event loop runs in
            // these tests, so without this call readAll() would have nothing new to return.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            data += port.readAll();
        }
        return data;
    }

    // A record for a serial scale at 9600 baud, 8 data bits and 1 stop bit. Parametrizado is set,
    // so the settings are taken from the record and not from PORT.INI; tests change single fields
    // afterwards.
    static TParametrizacaoPeriferico scale(const QString& porta) {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        return p;
    }

    // Declared before the devices and therefore destroyed after them: the pseudo-terminals close
    // first, then the folder with their links goes.
    QTemporaryDir dir;
    std::map<int, std::unique_ptr<PseudoTerminal>> devices;
};

TEST_F(PeripheralPorts, ScaleSettingsFollowTheRecord) {
    // The first five columns are copied into the record, the last five are what the port must show
    // afterwards.
    const struct {
        qint32 bitsSegundos;
        qint32 bitsDados;
        double bitsParada;
        TParidadePeriferico paridade;
        TControleFluxo fluxo;
        qint32 rate;
        QSerialPort::DataBits data;
        QSerialPort::StopBits stop;
        QSerialPort::Parity parity;
        QSerialPort::FlowControl flow;
    } cases[] = {
        {.bitsSegundos = 4800,
         .bitsDados = 7,
         .bitsParada = 2.0,
         .paridade = ppPar,
         .fluxo = cfHardware,
         .rate = 4800,
         .data = QSerialPort::Data7,
         .stop = QSerialPort::TwoStop,
         .parity = QSerialPort::EvenParity,
         .flow = QSerialPort::HardwareControl},
        {.bitsSegundos = 115200,
         .bitsDados = 5,
         .bitsParada = 1.5,
         .paridade = ppImpar,
         .fluxo = cfSoftware,
         .rate = 115200,
         .data = QSerialPort::Data5,
         .stop = QSerialPort::OneAndHalfStop,
         .parity = QSerialPort::OddParity,
         .flow = QSerialPort::SoftwareControl},
        {.bitsSegundos = 256000,
         .bitsDados = 6,
         .bitsParada = 1.0,
         .paridade = ppMarca,
         .fluxo = cfNenhum,
         .rate = 256000,
         .data = QSerialPort::Data6,
         .stop = QSerialPort::OneStop,
         .parity = QSerialPort::MarkParity,
         .flow = QSerialPort::NoFlowControl},
        // Rates and data bits outside the lists leave the port's; stop bits other than 1 and 1.5 are 2.
        {.bitsSegundos = 1000,
         .bitsDados = 9,
         .bitsParada = 1.7,
         .paridade = ppEspaco,
         .fluxo = cfNenhum,
         .rate = 1200,
         .data = QSerialPort::Data8,
         .stop = QSerialPort::TwoStop,
         .parity = QSerialPort::SpaceParity,
         .flow = QSerialPort::NoFlowControl},
        {.bitsSegundos = 0,
         .bitsDados = 0,
         .bitsParada = 0,
         .paridade = ppNenhum,
         .fluxo = cfNenhum,
         .rate = 1200,
         .data = QSerialPort::Data8,
         .stop = QSerialPort::TwoStop,
         .parity = QSerialPort::NoParity,
         .flow = QSerialPort::NoFlowControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitsSegundos);
        QSerialPort port;
        // Starting values that the last two cases expect to find again: 1000 baud with 9 data bits
        // and 0 baud with 0 data bits are not taken over, so the port stays at 1200 and 8. A
        // starting rate equal to Qt's default of 9600 could not tell "left alone" from "reset".
        port.setBaudRate(1200);
        port.setDataBits(QSerialPort::Data8);
        TParametrizacaoPeriferico p = scale(QString());
        p.BitsSegundos = c.bitsSegundos;
        p.BitsDados = c.bitsDados;
        p.BitsParada = c.bitsParada;
        p.Paridade = c.paridade;
        p.ControleFluxo = c.fluxo;
        // Without a device name the settings are applied and nothing is opened.
        EXPECT_EQ(openScalePort(&port, p).outcome, Outcome::noDevice);
        // The outcome alone would not show that the port stayed closed.
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.baudRate(), c.rate);
        EXPECT_EQ(port.dataBits(), c.data);
        EXPECT_EQ(port.stopBits(), c.stop);
        EXPECT_EQ(port.parity(), c.parity);
        EXPECT_EQ(port.flowControl(), c.flow);
    }
}

TEST_F(PeripheralPorts, ScalePortOpensOnItsDeviceWithEmptyBuffers) {
    PseudoTerminal& device = plug(3);
    // Sent before the port is opened, so these bytes already wait in the terminal when
    // openScalePort gets to it.
    device.send("stale frame");
    QSerialPort port;
    const PortOpenResult opened = openScalePort(&port, scale("COM3"));
    ASSERT_TRUE(opened.isOpen()) << opened.reason.toStdString();
    // The result carries the COM name from the record, not the path of the link behind it.
    EXPECT_EQ(opened.device, "COM3");
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(assignedPortName(port), "COM3");
    // The literal is split because a hexadecimal escape takes in all hex digits that follow:
    // "\x02E020" would be read as one oversized character.
    device.send("\x02"
                "E020.350\x03");
    // The frame has 10 bytes: STX, eight characters and ETX. Had the 11 bytes of "stale frame"
    // survived the opening, readPort would have returned them first and the comparison would fail.
    EXPECT_EQ(readPort(port, 10), QByteArray("\x02"
                                             "E020.350\x03"));
    port.write("\x05");
    // The write is buffered; without an event loop this wait is what pushes the byte out to the
    // device.
    ASSERT_TRUE(port.waitForBytesWritten(5000));
    EXPECT_EQ(device.receive(), "\x05");
}

TEST_F(PeripheralPorts, MissingOrBusyDevicesAreReportedWithTheSystemsReason) {
    plug(4);
    // Keeps COM4 open for the whole loop, which is what makes the second attempt on it busy. COM9
    // is in the map but has no link, hence missing.
    QSerialPort holder;
    assignPortName(holder, "COM4", workstationPortNames());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));

    const struct {
        const char* porta;
        Outcome outcome;
    } cases[] = {{.porta = "COM9", .outcome = Outcome::missing}, {.porta = "COM4", .outcome = Outcome::busy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.porta);
        QSerialPort port;
        const PortOpenResult result = openScalePort(&port, scale(c.porta));
        // The opening routine and the probe must agree on the outcome, and a failed opening must
        // leave the caller's port closed.
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.device, c.porta);
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(probeSerialDevice(c.porta).outcome, c.outcome);
        // PortaExiste answers whether the port can be used at the moment: a device that is present
        // but held by another port counts as not existing.
        EXPECT_FALSE(PortaExiste(c.porta));
    }
    // Once the holder lets go, the same name is accepted, so the refusals above came from the open
    // port and not from the link or the map.
    holder.close();
    EXPECT_TRUE(PortaExiste("COM4"));
    EXPECT_TRUE(PortaExiste("com4"));
    EXPECT_FALSE(PortaExiste(""));
}

// COM1 has no device here, yet the outcome is unknownComponent and not missing: the kind of object
// is settled before the device matters. The two closing calls have no expectation; they must
// simply return for a foreign object and for null.
TEST_F(PeripheralPorts, AnUnknownComponentIsReported) {
    QObject other;
    EXPECT_EQ(openScalePort(&other, scale("COM1")).outcome, Outcome::unknownComponent);
    EXPECT_EQ(openScalePort(nullptr, scale("COM1")).outcome, Outcome::unknownComponent);
    FechaPorta(&other);
    FechaPorta(nullptr);
}

TEST_F(PeripheralPorts, ThePortMapIsTheEnvironmentsElseInTheConfigurationFolder) {
    // The file name is worked out from the environment at each call, which is why changing the
    // variables between the calls below takes effect at once.
    EXPECT_EQ(workstationPortNames().mapFileName(), dir.filePath("ports.ini"));
    // Only the name is asked for, so neither the folder nor the file has to exist.
    qputenv("LABEL_STATION_PORTS", dir.filePath("elsewhere/map.ini").toLocal8Bit());
    EXPECT_EQ(workstationPortNames().mapFileName(), dir.filePath("elsewhere/map.ini"));
    // Without the variable, the map sits beside the library's settings, wherever those are.
    qunsetenv("LABEL_STATION_PORTS");
    // With this variable alone, the folder of the settings file decides: "cfg/station.ini" leads
    // to "cfg/ports.ini", and the working folder becomes "cfg/" with its closing slash.
    qputenv("LABEL_STATION_CONFIG", dir.filePath("cfg/station.ini").toLocal8Bit());
    EXPECT_EQ(workstationPortNames().mapFileName(), dir.filePath("cfg/ports.ini"));
    EXPECT_EQ(DiretorioTemporario(), dir.filePath("cfg") + u'/');
}

TEST_F(PeripheralPorts, PortIniIsWrittenOnCloseAndReadBackWithoutParameters) {
    // The rest of the test looks for PORT.INI in the temporary folder, so the working folder is
    // confirmed first.
    EXPECT_EQ(DiretorioTemporario(), dir.path() + u'/');
    plug(2);

    QSerialPort reader;
    // The object name becomes the section of PORT.INI. The second reader below must carry the same
    // name to find these settings.
    reader.setObjectName("ComPortLeitor");
    PacketFramer framer;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    // A reader uses the fields ending in Leitor; the fields for the scale stay at their defaults.
    p.PortaComunicacaoLeitor = "COM2";
    p.BitsSegundosLeitor = 19200;
    p.BitsDadosLeitor = 7;
    p.BitsParadaLeitor = 2;
    p.ParidadeLeitor = ppPar;
    p.ControleFluxoLeitor = cfNenhum;
    ASSERT_TRUE(openReaderPort(&reader, &framer, p).isOpen());
    // Closing is the step that writes PORT.INI, and it also frees COM2 for the second reader.
    FechaPorta(&reader);
    EXPECT_FALSE(reader.isOpen());

    const QString ini = dir.filePath("PORT.INI");
    ASSERT_TRUE(QFile::exists(ini));
    {
        // Read as plain text, because the spelling in the file is part of what is checked: ppPar
        // must appear as "Even" and cfNenhum as "None".
        QSettings written(ini, QSettings::IniFormat);
        written.beginGroup("ComPortLeitor");
        EXPECT_EQ(written.value("Port").toString(), "COM2");
        EXPECT_EQ(written.value("BaudRate").toString(), "19200");
        EXPECT_EQ(written.value("DataBits").toString(), "7");
        EXPECT_EQ(written.value("StopBits").toString(), "2");
        EXPECT_EQ(written.value("Parity").toString(), "Even");
        EXPECT_EQ(written.value("FlowControl").toString(), "None");
    }

    // A workstation without parameters opens the reader PORT.INI names, with its settings.
    QSerialPort again;
    again.setObjectName("ComPortLeitor");
    PacketFramer framer2;
    std::vector<QByteArray> packets;
    QObject::connect(&framer2, &PacketFramer::packetReceived,
                     [&](const QByteArray& b) { packets.push_back(b); });
    // A default record is not marked as Parametrizado, so name and settings come from the section
    // written above.
    ASSERT_TRUE(openReaderPort(&again, &framer2, TParametrizacaoPeriferico{}).isOpen());
    EXPECT_EQ(assignedPortName(again), "COM2");
    // The fresh port started at Qt's default of 9600 without parity, so 19200 and even parity can
    // only have come from the file.
    EXPECT_EQ(again.baudRate(), 19200);
    EXPECT_EQ(again.parity(), QSerialPort::EvenParity);
    // Still the device plugged in at the start of the test; the new reader has opened it again
    // through the same link.
    devices[2]->send("123\r\n");
    const QDeadlineTimer deadline(10000);
    while (packets.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Without parameters the reader strings are empty: each read is a packet.
    EXPECT_EQ(packets, (std::vector<QByteArray>{"123\r\n"}));

    // A scale without parameters takes its section's settings and opens nothing.
    {
        // The block ends before openScalePort runs, so the destructor has written the section by
        // then.
        QSettings written(ini, QSettings::IniFormat);
        written.setValue("ComPortBalanca/Port", "COM5");
        // "Custom" means that the rate stands in CustomBaudRate, from which the port takes 31250
        // below.
        written.setValue("ComPortBalanca/BaudRate", "Custom");
        written.setValue("ComPortBalanca/CustomBaudRate", "31250");
    }
    QSerialPort scalePort;
    scalePort.setObjectName("ComPortBalanca");
    // Unlike the reader above, the scale is not opened, although the section names COM5; the name
    // is still assigned to the port.
    EXPECT_EQ(openScalePort(&scalePort, TParametrizacaoPeriferico{}).outcome, Outcome::noDevice);
    EXPECT_EQ(assignedPortName(scalePort), "COM5");
    EXPECT_EQ(scalePort.baudRate(), 31250);

    // An explicit folder is used as given; a blank one means the working folder.
    QTemporaryDir other;
    // Folder and file name are passed separately, and the section again comes from the object
    // name.
    GravaConfiguracaoPorta(&scalePort, other.path(), "OUTRO.INI");
    EXPECT_EQ(QSettings(other.filePath("OUTRO.INI"), QSettings::IniFormat).value("ComPortBalanca/Port"),
              "COM5");
    // A folder made of spaces counts as blank, so the file lands in the working folder, here the
    // temporary one.
    GravaConfiguracaoPorta(&scalePort, "  ", "OUTRO.INI");
    EXPECT_TRUE(QFile::exists(dir.filePath("OUTRO.INI")));
}

TEST_F(PeripheralPorts, TheWorkingFolderIsCreated) {
    // Neither "a" nor "a/b" exists yet, so asking for the working folder has to create both
    // levels.
    qputenv("LABEL_STATION_CONFIG", dir.filePath("a/b/station.ini").toLocal8Bit());
    EXPECT_EQ(DiretorioTemporario(), dir.filePath("a/b") + u'/');
    EXPECT_TRUE(QDir(dir.filePath("a/b")).exists());
}

TEST_F(PeripheralPorts, ReaderFramesByItsStringsAndKeepsItsRateOutsideTheList) {
    PseudoTerminal& device = plug(6);
    QSerialPort reader;
    // 115200 is not accepted for a reader, so this earlier value must still be there after
    // opening. 4800 also differs from Qt's default of 9600, which would give away a reset.
    reader.setBaudRate(4800);
    PacketFramer framer;
    std::vector<QByteArray> packets;
    QObject::connect(&framer, &PacketFramer::packetReceived,
                     [&](const QByteArray& b) { packets.push_back(b); });
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = "COM6";
    p.StringInicioLeitor = "";
    p.StringFimLeitor = "\r\n";
    p.BitsSegundosLeitor = 115200; // a scale rate, not a reader's
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    ASSERT_TRUE(openReaderPort(&reader, &framer, p).isOpen());
    EXPECT_EQ(reader.baudRate(), 4800);
    // Opening also ties the framer to the port; the caller connects to packetReceived and does not
    // call setDevice itself.
    EXPECT_EQ(framer.device(), &reader);
    // Two codes in one write must come out as two packets, without the "\r\n" that ends them.
    device.send("7891234010018\r\n0000100105000010050003\r\n");
    const QDeadlineTimer deadline(10000);
    while (packets.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(packets, (std::vector<QByteArray>{"7891234010018", "0000100105000010050003"}));

    // COM8 is in the map but nothing is plugged in there. The same record otherwise opened well,
    // so the name alone makes the difference.
    p.PortaComunicacaoLeitor = "COM8";
    QSerialPort missing;
    const PortOpenResult result = openReaderPort(&missing, &framer, p);
    EXPECT_EQ(result.outcome, Outcome::missing);
    EXPECT_EQ(result.device, "COM8");
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(PeripheralPorts, TestingADeviceReturnsWhatItSent) {
    // The frame waits in the terminal before the port is opened, and the test routine must return
    // it all the same.
    plug(1).send("\x02"
                 "E020.350\x03");
    plug(2); // silent
    QSerialPort port;
    // A framer on the port (as the station's) must not take the test's bytes.
    PacketFramer framer;
    // Attached before the test starts; if the framer stayed active during it, it would read the
    // bytes first and the returned text would be empty.
    framer.setDevice(&port);
    int packets = 0;
    QObject::connect(&framer, &PacketFramer::packetReceived, [&] { ++packets; });

    EXPECT_EQ(TestaPortaBalanca(&port, "COM1"), QString("\x02"
                                                        "E020.350\x03"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(assignedPortName(port), "COM1");
    // A silent device and a missing one both give an empty text. They are told apart by the port:
    // it stays open on COM2 and ends up closed for COM9.
    EXPECT_EQ(TestaPortaBalanca(&port, "COM2"), "");
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(TestaPortaBalanca(&port, "COM9"), "");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(packets, 0);
}

TEST_F(PeripheralPorts, TcpScaleConnectsToItsServer) {
    QTcpServer server;
    // No port number is given, so the system picks a free one, which serverPort() then reports.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = "I";
    p.balancaIP = "127.0.0.1";
    // The record holds the port as a signed 16-bit number, so values above 32767 turn negative:
    // 50000 is stored as -15536. The address expected below has the unsigned number, which the
    // routine must therefore restore.
    p.balancaIpPorta = static_cast<qint16>(server.serverPort());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    const PortOpenResult started = openScalePort(&socket, p);
    // For a socket, opening only starts the connection. waitForScaleConnection has to follow
    // before the result says whether the scale is there.
    EXPECT_EQ(started.outcome, Outcome::connecting);
    EXPECT_EQ(started.device, address);
    const PortOpenResult connected = waitForScaleConnection(&socket);
    EXPECT_TRUE(connected.isOpen()) << connected.reason.toStdString();
    EXPECT_EQ(connected.device, address);
    // The connection was accepted while the check ran; wait only if it was not.
    if (!server.hasPendingConnections())
        server.waitForNewConnection(5000);
    // The server keeps ownership of the accepted socket, so it is not deleted here.
    QTcpSocket* scale = server.nextPendingConnection();
    ASSERT_NE(scale, nullptr);
    scale->write("\x02"
                 "E020.350\x03");
    ASSERT_TRUE(scale->waitForBytesWritten(5000));
    EXPECT_TRUE(socket.waitForReadyRead(5000));
    EXPECT_EQ(socket.readAll(), "\x02"
                                "E020.350\x03");

    // The same closing routine serves sockets, and the socket must be fully disconnected when it
    // returns.
    FechaPorta(&socket);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

TEST_F(PeripheralPorts, TcpScaleThatRefusesIsReportedWithTheSystemsReason) {
    quint16 closedPort = 0;
    {
        // Listening for a moment yields a port number that was free; when the block ends nobody
        // listens on it and a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    QTcpSocket socket;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = "127.0.0.1";
    p.balancaIpPorta = static_cast<qint16>(closedPort);
    EXPECT_EQ(openScalePort(&socket, p).outcome, Outcome::connecting);
    const PortOpenResult result = waitForScaleConnection(&socket);
    // The refusal is reported by the waiting call; the opening before it could only say
    // connecting.
    EXPECT_EQ(result.outcome, Outcome::notConnected);
    EXPECT_EQ(result.device, QStringLiteral("127.0.0.1:%1").arg(closedPort));
    EXPECT_FALSE(result.reason.isEmpty());
}

// Detection saves what it finds through the ERP's routine, so these run on a scratch copy of the ERP.
class ScaleDetection : public PeripheralPorts {
protected:
    // The base part comes first because it sets up the folder and the port map. The routines then
    // work through a connection of an ordinary demo user, while the tests prepare and check rows
    // as administrator.
    void SetUp() override {
        PeripheralPorts::SetUp();
        const auto user = station::test::demoUsers().front();
        database.open(
            station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));
    }

    std::string storedPort(int item) {
        // A connection of its own sees only committed data, so a value found here was really
        // stored. "<null>" keeps a null column apart from an empty name.
        return scratch.connectAsAdmin()
            .scalar("SELECT porta FROM orvex_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = $1",
                    {std::to_string(item)})
            .value_or("<null>");
    }

    // The default scale of ESTACAO-DEMO, configured on `porta`, with detection on.
    TParametrizacaoPeriferico configured(const std::string& porta) {
        // Changes the row first and then loads it through the regular routine, so a test works
        // with the record as the station would read it. Item 11 is also the row that
        // storedPort(11) looks at.
        scratch.connectAsAdmin().exec(
            "UPDATE orvex_pcp.parametro_balanca_item SET porta = $1, detectar_porta_serial = 1 "
            "WHERE id_parametro_balanca_item = 11",
            {porta});
        return CarregaParametrosPerifericoPadrao(1, "ESTACAO-DEMO");
    }

    // Declared before the connection and so destroyed after it: the Database object is gone before
    // its scratch database.
    station::test::ScratchDatabase scratch;
    platform::db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(ScaleDetection, AScaleOnAnotherComNameIsSaved) {
    const TParametrizacaoPeriferico p = configured("COM3");
    // Without detection switched on in the loaded record, the search below would do nothing, so
    // this is settled first.
    ASSERT_EQ(p.detectar_porta_serial, 1);
    plug(3); // the configured device is there, silent
    plug(7).send("\x02"
                 "E020.350\x03");
    QSerialPort port;
    // The port only gets its name here; it is not opened before the search.
    assignPortName(port, p.PortaComunicacao, workstationPortNames());
    const ScalePortSearch search = searchScalePort(p, &port);

    EXPECT_TRUE(search.searched);
    // COM3 exists but sends nothing, so being able to open a device is not enough: the search goes
    // on until one delivers data.
    EXPECT_EQ(search.foundOn, "COM7");
    EXPECT_TRUE(search.saved);
    EXPECT_EQ(storedPort(11), "COM7");
    // Reading the parameters afresh shows that the next start would use COM7 too.
    EXPECT_EQ(CarregaParametrosPerifericoPadrao(1, "ESTACAO-DEMO").PortaComunicacao, "COM7");
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(assignedPortName(port), "COM7");
}

TEST_F(ScaleDetection, AScaleOnThePortsOwnDeviceIsNeverSaved) {
    // The record says COM3, the port is on COM1 and the scale answers there: nothing is saved.
    const TParametrizacaoPeriferico p = configured("COM3");
    plug(1).send("\x02"
                 "E020.350\x03");
    QSerialPort port;
    // The port's current name counts, not the one in the record. COM1 differs from the recorded
    // COM3, but because the port was already on COM1 the stored value stays.
    assignPortName(port, "COM1", workstationPortNames());
    const ScalePortSearch search = searchScalePort(p, &port);
    EXPECT_EQ(search.foundOn, "COM1");
    EXPECT_FALSE(search.saved);
    EXPECT_EQ(storedPort(11), "COM3");
    EXPECT_EQ(assignedPortName(port), "COM1");
    EXPECT_TRUE(port.isOpen());
}

TEST_F(ScaleDetection, NoScaleAnywhereIsReported) {
    const TParametrizacaoPeriferico p = configured("COM3");
    plug(3);
    plug(5);
    QSerialPort port;
    assignPortName(port, "COM3", workstationPortNames());
    const ScalePortSearch search = searchScalePort(p, &port);
    // searched is true with an empty foundOn: the search took place and found nothing, which is a
    // different answer from detection being off.
    EXPECT_TRUE(search.searched);
    EXPECT_EQ(search.foundOn, "");
    EXPECT_FALSE(search.saved);
    EXPECT_EQ(storedPort(11), "COM3");
}

TEST_F(ScaleDetection, DetectionOffLeavesThePortAlone) {
    TParametrizacaoPeriferico p = configured("COM3");
    // Changed in the record only; the row still has 1. The search must go by the record it is
    // given.
    p.detectar_porta_serial = 0;
    // The first detection test finds a scale plugged in exactly like this one, so leaving it
    // unfound here is due to the switch.
    plug(7).send("\x02"
                 "E020.350\x03");
    QSerialPort port;
    assignPortName(port, "COM3", workstationPortNames());
    EXPECT_FALSE(searchScalePort(p, &port).searched);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(assignedPortName(port), "COM3");
    EXPECT_EQ(storedPort(11), "COM3");
}

TEST_F(ScaleDetection, SavingABlankNameDoesNothing) {
    const TParametrizacaoPeriferico p = configured("COM3");
    SalvaPortaSerialBalanca(p, "   ");
    EXPECT_EQ(storedPort(11), "COM3");
    // The same call with a real name does change the row, so the blank name was ignored and did
    // not merely fail to reach it. COM12 has no device; saving does not ask for one.
    SalvaPortaSerialBalanca(p, "COM12");
    EXPECT_EQ(storedPort(11), "COM12");
}

} // namespace
