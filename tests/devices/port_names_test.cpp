// Port names and the workstation's port map, and a port's settings in an INI section.

#include "platform/serial/port_names.h"
#include "platform/serial/port_settings.h"

#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::serial::PortNames;

namespace {

// Checks how COM and LPT names turn into device paths, how a port keeps the name it was given, and
// how its settings pass through an INI section. The fixture's name object refers to a map file
// that does not exist until a test writes it, so a test that needs entries calls writeMap() before
// asking for a path. The settings tests save one port and load another; the object name, used as
// the section, is what links the two.
class PortMap : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        mapFile = dir.filePath("ports.ini");
    }

    // Leaving the function closes the file, so its text is on disk when a path is asked for. A
    // failed assertion here returns from this helper only, not from the test that called it.
    void writeMap(const QByteArray& text) {
        QFile file(mapFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    QString mapFile;
    // Built before SetUp runs, when mapFile is still empty, so the path is spelled out again. It
    // needs dir, which must stay declared above it.
    PortNames names{dir.filePath("ports.ini")};
};

TEST_F(PortMap, NamesMapToDevices) {
    // The entries cover an upper-case key, a lower-case key with spaces around the equals sign, a
    // printer and an empty value.
    writeMap("[ports]\n"
             "COM1=/dev/ttyUSB0\n"
             "com3 = /dev/ttyACM1\n"
             "LPT2=/dev/usb/lp7\n"
             "COM4=\n");
    EXPECT_EQ(names.mapFileName(), mapFile);
    // Without an entry the device number is one less than the port number: COM2 gives ttyS1, COM20
    // gives ttyS19 and LPT1 gives lp0. Names outside COM1 to COM20 and LPT1 to LPT4, or with a
    // leading zero, pass through unchanged, as do paths and addresses.
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        {.name = "COM1", .device = "/dev/ttyUSB0"}, // mapped
        {.name = "com1", .device = "/dev/ttyUSB0"}, // any letter case
        {.name = "COM3", .device = "/dev/ttyACM1"}, // key written in lower case
        {.name = "COM4", .device = "/dev/ttyS3"},   // an empty entry falls back to the default
        {.name = "COM2", .device = "/dev/ttyS1"},   // default
        {.name = "COM20", .device = "/dev/ttyS19"}, // last COM name
        {.name = "COM21", .device = "COM21"},       // not a port name: unchanged
        {.name = "COM0", .device = "COM0"},         //
        {.name = "COM01", .device = "COM01"},       //
        {.name = "LPT1", .device = "/dev/usb/lp0"}, // default
        {.name = "lpt2", .device = "/dev/usb/lp7"}, // mapped
        {.name = "LPT4", .device = "/dev/usb/lp3"}, // last LPT name
        {.name = "LPT5", .device = "LPT5"},         //
        {.name = "/dev/ttyUSB3", .device = "/dev/ttyUSB3"},
        {.name = "/tmp/scale", .device = "/tmp/scale"},
        {.name = "127.0.0.1:9100", .device = "127.0.0.1:9100"},
        {.name = "", .device = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.devicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.device));
    }
}

TEST_F(PortMap, WithoutAMapFileDefaultsApply) {
    // The map file was never written here; a missing file is no error and the numbering rule gives
    // ttyS6 for COM7.
    EXPECT_EQ(names.devicePath("COM7"), "/dev/ttyS6");
    EXPECT_EQ(names.devicePath("LPT3"), "/dev/usb/lp2");
}

TEST_F(PortMap, TheMapIsTheCallersChoice) {
    // Where the workstation keeps its map is decided above this layer: the environment is not read here.
    writeMap("[ports]\nCOM1=/dev/ttyUSB0\n");
    // The variable points to a map that sends COM1 to ttyUSB0. Both objects built without that
    // file still answer ttyS0, and only the one given the path uses it.
    qputenv("LABEL_STATION_PORTS", mapFile.toLocal8Bit());
    EXPECT_EQ(PortNames().devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(PortNames(dir.filePath("elsewhere.ini")).devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(names.devicePath("COM1"), "/dev/ttyUSB0");
    qunsetenv("LABEL_STATION_PORTS");
}

TEST_F(PortMap, APortKeepsTheNameItWasGiven) {
    // The device need not exist, because the port is given a name and is not opened.
    writeMap("[ports]\nCOM5=/tmp/no-such-scale\n");
    QSerialPort port;
    platform::serial::assignPortName(port, "COM5", names);
    // QSerialPort gets the path from the map, while the COM name is remembered beside it for
    // messages and for the INI file.
    EXPECT_EQ(port.portName(), "/tmp/no-such-scale");
    EXPECT_EQ(platform::serial::assignedPortName(port), "COM5");
    // A name set on the port directly wins over the one assigned before.
    port.setPortName("/dev/ttyS9");
    // Compared with portName() because Qt drops the "/dev/" prefix: the port answers "ttyS9".
    EXPECT_EQ(platform::serial::assignedPortName(port), port.portName());
}

TEST_F(PortMap, SettingsRoundTripThroughTheIniSection) {
    const QString iniPath = dir.filePath("PORT.INI");
    // The first five columns set up the port, the last four are the texts expected in the file. A
    // rate such as 31250 is written as "Custom", while 110 and 256000 appear as numbers.
    const struct {
        qint32 rate;
        QSerialPort::DataBits data;
        QSerialPort::StopBits stop;
        QSerialPort::Parity parity;
        QSerialPort::FlowControl flow;
        const char* rateText;
        const char* stopText;
        const char* parityText;
        const char* flowText;
    } cases[] = {
        {.rate = 9600,
         .data = QSerialPort::Data8,
         .stop = QSerialPort::OneStop,
         .parity = QSerialPort::NoParity,
         .flow = QSerialPort::NoFlowControl,
         .rateText = "9600",
         .stopText = "1",
         .parityText = "None",
         .flowText = "None"},
        {.rate = 256000,
         .data = QSerialPort::Data7,
         .stop = QSerialPort::TwoStop,
         .parity = QSerialPort::EvenParity,
         .flow = QSerialPort::HardwareControl,
         .rateText = "256000",
         .stopText = "2",
         .parityText = "Even",
         .flowText = "Hardware"},
        {.rate = 31250,
         .data = QSerialPort::Data5,
         .stop = QSerialPort::OneAndHalfStop,
         .parity = QSerialPort::MarkParity,
         .flow = QSerialPort::SoftwareControl,
         .rateText = "Custom",
         .stopText = "1.5",
         .parityText = "Mark",
         .flowText = "Software"},
        {.rate = 110,
         .data = QSerialPort::Data6,
         .stop = QSerialPort::OneStop,
         .parity = QSerialPort::OddParity,
         .flow = QSerialPort::NoFlowControl,
         .rateText = "110",
         .stopText = "1",
         .parityText = "Odd",
         .flowText = "None"},
        {.rate = 4800,
         .data = QSerialPort::Data8,
         .stop = QSerialPort::OneStop,
         .parity = QSerialPort::SpaceParity,
         .flow = QSerialPort::NoFlowControl,
         .rateText = "4800",
         .stopText = "1",
         .parityText = "Space",
         .flowText = "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Starts from no file, so a key left by the case before cannot hide one that was not
        // written.
        QFile::remove(iniPath);
        QSerialPort written;
        written.setObjectName("ComPortBalanca");
        platform::serial::assignPortName(written, "COM3", names);
        written.setBaudRate(c.rate);
        written.setDataBits(c.data);
        written.setStopBits(c.stop);
        written.setParity(c.parity);
        written.setFlowControl(c.flow);
        {
            // The block makes the destructor write the file before it is read as raw text.
            QSettings ini(iniPath, QSettings::IniFormat);
            platform::serial::savePortSettings(written, ini);
        }
        {
            QSettings raw(iniPath, QSettings::IniFormat);
            raw.beginGroup("ComPortBalanca");
            EXPECT_EQ(raw.value("Port").toString(), "COM3");
            EXPECT_EQ(raw.value("BaudRate").toString(), c.rateText);
            EXPECT_EQ(raw.value("StopBits").toString(), c.stopText);
            EXPECT_EQ(raw.value("Parity").toString(), c.parityText);
            EXPECT_EQ(raw.value("FlowControl").toString(), c.flowText);
            // The enumerators have the number of bits as their value, so Data7 is expected as "7".
            EXPECT_EQ(raw.value("DataBits").toString(), QString::number(int(c.data)));
        }
        QSerialPort read;
        // Loading looks for the section named after the port, so the second port needs the name of
        // the first.
        read.setObjectName("ComPortBalanca");
        QSettings ini(iniPath, QSettings::IniFormat);
        platform::serial::loadPortSettings(read, ini, names);
        EXPECT_EQ(platform::serial::assignedPortName(read), "COM3");
        // The file holds COM3; the path is looked up again on loading, and Qt shows /dev/ttyS2
        // without its prefix.
        EXPECT_EQ(read.portName(), "ttyS2");
        // For 31250 the file says "Custom", so getting the rate back shows that the number itself
        // was saved too.
        EXPECT_EQ(read.baudRate(), c.rate);
        EXPECT_EQ(read.dataBits(), c.data);
        EXPECT_EQ(read.stopBits(), c.stop);
        EXPECT_EQ(read.parity(), c.parity);
        EXPECT_EQ(read.flowControl(), c.flow);
    }
}

TEST_F(PortMap, AnotherPortsSectionAndMissingKeysLeaveSettingsAlone) {
    const QString iniPath = dir.filePath("PORT.INI");
    QFile file(iniPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Holds a section for the reader only, with a parity that is no known word and without data
    // bits, stop bits or flow control.
    file.write("[ComPortLeitor]\nPort=COM2\nBaudRate=19200\nParity=Bogus\n");
    file.close();

    QSerialPort scale;
    scale.setObjectName("ComPortBalanca");
    scale.setBaudRate(4800);
    QSettings ini(iniPath, QSettings::IniFormat);
    platform::serial::loadPortSettings(scale, ini, names);
    // The scale has no section, so it keeps 4800 and does not pick up the reader's 19200.
    EXPECT_EQ(scale.baudRate(), 4800);

    QSerialPort reader;
    reader.setObjectName("ComPortLeitor");
    // Set to something other than Qt's default, so that falling back to no parity on "Bogus" would
    // be noticed.
    reader.setParity(QSerialPort::OddParity);
    platform::serial::loadPortSettings(reader, ini, names);
    EXPECT_EQ(platform::serial::assignedPortName(reader), "COM2");
    EXPECT_EQ(reader.baudRate(), 19200);
    // One unreadable value is passed over by itself: name and rate from the same section were
    // still applied.
    EXPECT_EQ(reader.parity(), QSerialPort::OddParity);
}

} // namespace
