/*
 * Writes a port's line settings into one group of a QSettings file and reads them back into a
 * port. The group is named from the port's objectName, so a port must carry the same name when it
 * is saved and when it is loaded. Values pass through the converters of serial_settings.h, and on
 * loading an empty result from one of them leaves the port's current setting in place.
 */
#include "port_settings.h"

#include "port_names.h"
#include "serial_settings.h"

#include <QSerialPort>
#include <QSettings>

namespace platform::serial {

namespace {

QString section(const QSerialPort& port) {
    const QString name = port.objectName();
    return name.isEmpty() ? QStringLiteral("ComPort") : name;
}

} // namespace

void savePortSettings(const QSerialPort& port, QSettings& file) {
    file.beginGroup(section(port));
    file.setValue(QStringLiteral("Port"), assignedPortName(port));
    const qint32 rate = port.baudRate();
    if (isListedRate(standardBaudRates(), rate)) {
        file.setValue(QStringLiteral("BaudRate"), QString::number(rate));
        // Drops the custom rate an earlier save may have left: going from 250000 to 9600 leaves
        // only BaudRate=9600.
        file.remove(QStringLiteral("CustomBaudRate"));
    } else {
        file.setValue(QStringLiteral("BaudRate"), QStringLiteral("Custom"));
        file.setValue(QStringLiteral("CustomBaudRate"), QString::number(rate));
    }
    file.setValue(QStringLiteral("StopBits"), stopBitsText(port.stopBits()));
    file.setValue(QStringLiteral("DataBits"), QString::number(int(port.dataBits())));
    file.setValue(QStringLiteral("Parity"), parityText(port.parity()));
    file.setValue(QStringLiteral("FlowControl"), flowControlText(port.flowControl()));
    file.endGroup();
}

void loadPortSettings(QSerialPort& port, QSettings& file, const PortNames& names) {
    file.beginGroup(section(port));
    const QString name = file.value(QStringLiteral("Port")).toString().trimmed();
    if (!name.isEmpty())
        assignPortName(port, name, names);

    const QString rate = file.value(QStringLiteral("BaudRate")).toString().trimmed();
    bool ok = false;
    const qint32 value = rate.compare(u"Custom", Qt::CaseInsensitive) == 0
                             ? file.value(QStringLiteral("CustomBaudRate")).toString().toInt(&ok)
                             : rate.toInt(&ok);
    // A missing key reads as empty text, so toInt clears ok and the port keeps its rate; Custom
    // without a usable CustomBaudRate ends the same way.
    if (ok && value > 0)
        port.setBaudRate(value);

    if (const auto stop = stopBitsFromText(file.value(QStringLiteral("StopBits")).toString()))
        port.setStopBits(*stop);

    // A missing or non-numeric count becomes 0, which dataBitsFromCount refuses.
    if (const auto data = dataBitsFromCount(file.value(QStringLiteral("DataBits")).toString().toInt()))
        port.setDataBits(*data);

    if (const auto parity = parityFromText(file.value(QStringLiteral("Parity")).toString()))
        port.setParity(*parity);

    if (const auto flow = flowControlFromText(file.value(QStringLiteral("FlowControl")).toString()))
        port.setFlowControl(*flow);
    file.endGroup();
}

} // namespace platform::serial
