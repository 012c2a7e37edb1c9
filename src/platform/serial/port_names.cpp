#include "port_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>
#include <algorithm>
#include <utility>

namespace platform::serial {

namespace {

constexpr char portNameProperty[] = "stationPortName";

// "COM", 1..20 or "LPT", 1..4; kind empty when the name is neither.
struct WindowsName {
    QString kind;
    int number = 0;
};

WindowsName parseWindowsName(const QString& portName) {
    static const QRegularExpression pattern(QStringLiteral("^(COM|LPT)([1-9][0-9]?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(portName.trimmed());
    if (!match.hasMatch())
        return {};
    const QString kind = match.captured(1).toUpper();
    const int number = match.captured(2).toInt();
    if ((kind == u"COM" && number > 20) || (kind == u"LPT" && number > 4))
        return {};
    return {kind, number};
}

QString defaultDevicePath(const WindowsName& name) {
    if (name.kind == u"COM")
        return QStringLiteral("/dev/ttyS%1").arg(name.number - 1);
    return QStringLiteral("/dev/usb/lp%1").arg(name.number - 1);
}

} // namespace

PortNames::PortNames(QString mapFile)
    : mapFile_(std::move(mapFile)) {}

bool PortNames::isWindowsName(const QString& portName) {
    return !parseWindowsName(portName).kind.isEmpty();
}

QString PortNames::devicePath(const QString& portName) const {
    const WindowsName name = parseWindowsName(portName);
    if (name.kind.isEmpty())
        return portName;

    const QString key = name.kind + QString::number(name.number);
    if (mapFile_.isEmpty())
        return defaultDevicePath(name);
    QSettings map(mapFile_, QSettings::IniFormat);
    map.beginGroup(QStringLiteral("ports"));
    // Technicians write the keys in any letter case.
    for (const QString& candidate : map.childKeys()) {
        if (candidate.compare(key, Qt::CaseInsensitive) == 0) {
            const QString path = map.value(candidate).toString().trimmed();
            if (!path.isEmpty())
                return path;
        }
    }
    return defaultDevicePath(name);
}

QStringList PortNames::usbSerialDevices() {
    const QDir dev(QStringLiteral("/dev"));
    QStringList devices;
    for (const QString& entry :
         dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files))
        devices.append(dev.filePath(entry));
    // ttyUSB2 before ttyUSB10.
    std::sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
        static const QRegularExpression split(QStringLiteral("^(.*?)([0-9]*)$"));
        const auto ma = split.match(a);
        const auto mb = split.match(b);
        if (ma.captured(1) != mb.captured(1))
            return ma.captured(1) < mb.captured(1);
        return ma.captured(2).toInt() < mb.captured(2).toInt();
    });
    return devices;
}

void assignPortName(QSerialPort& port, const QString& portName, const PortNames& names) {
    QString path = names.devicePath(portName);
    // A link (a port map entry, /dev/serial/by-id/...) is opened as the device it points at, so that
    // the port's lock file is the device's whatever name reached it, and a port in use is seen as busy.
    if (path.startsWith(u'/')) {
        const QFileInfo info(path);
        const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
        if (!target.isEmpty())
            path = target;
    }
    port.setPortName(path);
    // The name is kept with the device it was mapped to, so that a later plain setPortName wins.
    port.setProperty(portNameProperty, QStringList{portName, port.portName()});
}

QString assignedPortName(const QSerialPort& port) {
    const QStringList assigned = port.property(portNameProperty).toStringList();
    if (assigned.size() == 2 && assigned.at(1) == port.portName())
        return assigned.at(0);
    return port.portName();
}

} // namespace platform::serial
