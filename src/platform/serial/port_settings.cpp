#include "port_settings.h"

#include "port_names.h"

#include <QSerialPort>
#include <QSettings>
#include <algorithm>
#include <array>

namespace platform::serial {

namespace {

constexpr std::array<qint32, 15> standardRates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};

QString section(const QSerialPort& port) {
    const QString name = port.objectName();
    return name.isEmpty() ? QStringLiteral("ComPort") : name;
}

QString stopBitsText(QSerialPort::StopBits bits) {
    switch (bits) {
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    default:
        return QStringLiteral("1");
    }
}

QString parityText(QSerialPort::Parity parity) {
    switch (parity) {
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    default:
        return QStringLiteral("None");
    }
}

QString flowText(QSerialPort::FlowControl flow) {
    switch (flow) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Software");
    default:
        return QStringLiteral("None");
    }
}

} // namespace

void savePortSettings(const QSerialPort& port, QSettings& file) {
    file.beginGroup(section(port));
    file.setValue(QStringLiteral("Port"), assignedPortName(port));
    const qint32 rate = port.baudRate();
    if (std::find(standardRates.begin(), standardRates.end(), rate) != standardRates.end()) {
        file.setValue(QStringLiteral("BaudRate"), QString::number(rate));
        file.remove(QStringLiteral("CustomBaudRate"));
    } else {
        file.setValue(QStringLiteral("BaudRate"), QStringLiteral("Custom"));
        file.setValue(QStringLiteral("CustomBaudRate"), QString::number(rate));
    }
    file.setValue(QStringLiteral("StopBits"), stopBitsText(port.stopBits()));
    file.setValue(QStringLiteral("DataBits"), QString::number(int(port.dataBits())));
    file.setValue(QStringLiteral("Parity"), parityText(port.parity()));
    file.setValue(QStringLiteral("FlowControl"), flowText(port.flowControl()));
    file.endGroup();
}

void loadPortSettings(QSerialPort& port, QSettings& file) {
    file.beginGroup(section(port));
    const QString name = file.value(QStringLiteral("Port")).toString().trimmed();
    if (!name.isEmpty())
        assignPortName(port, name);

    const QString rate = file.value(QStringLiteral("BaudRate")).toString().trimmed();
    bool ok = false;
    const qint32 value = rate.compare(u"Custom", Qt::CaseInsensitive) == 0
                             ? file.value(QStringLiteral("CustomBaudRate")).toString().toInt(&ok)
                             : rate.toInt(&ok);
    if (ok && value > 0)
        port.setBaudRate(value);

    const QString stop = file.value(QStringLiteral("StopBits")).toString().trimmed();
    if (stop == u"1")
        port.setStopBits(QSerialPort::OneStop);
    else if (stop == u"1.5")
        port.setStopBits(QSerialPort::OneAndHalfStop);
    else if (stop == u"2")
        port.setStopBits(QSerialPort::TwoStop);

    const int data = file.value(QStringLiteral("DataBits")).toString().toInt(&ok);
    if (ok && data >= 5 && data <= 8)
        port.setDataBits(QSerialPort::DataBits(data));

    const QString parity = file.value(QStringLiteral("Parity")).toString().trimmed().toLower();
    if (parity == u"none")
        port.setParity(QSerialPort::NoParity);
    else if (parity == u"odd")
        port.setParity(QSerialPort::OddParity);
    else if (parity == u"even")
        port.setParity(QSerialPort::EvenParity);
    else if (parity == u"mark")
        port.setParity(QSerialPort::MarkParity);
    else if (parity == u"space")
        port.setParity(QSerialPort::SpaceParity);

    const QString flow = file.value(QStringLiteral("FlowControl")).toString().trimmed().toLower();
    if (flow == u"hardware")
        port.setFlowControl(QSerialPort::HardwareControl);
    else if (flow == u"software")
        port.setFlowControl(QSerialPort::SoftwareControl);
    else if (flow == u"none" || flow == u"custom")
        port.setFlowControl(QSerialPort::NoFlowControl);
    file.endGroup();
}

} // namespace platform::serial
