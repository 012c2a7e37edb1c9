#pragma once

#include <QString>
#include <QStringList>

class QSerialPort;

namespace platform::serial {

// Port names as the ERP stores them, and the devices they stand for on this machine.
//
// A name that is a path ("/dev/ttyUSB0", "/tmp/scale") is used as it is. The Windows-style names
// COM1..COM20 and LPT1..LPT4, in any letter case, are looked up in the workstation's port map, an INI
// file whose place the caller chooses (the station's is in its configuration folder):
//
//   [ports]
//   COM1=/dev/ttyUSB0
//   COM3=/dev/ttyACM0
//   LPT1=/dev/usb/lp1
//
// and default, when the map does not name them, to /dev/ttyS0.. (COM1 is /dev/ttyS0) and /dev/usb/lp0..
// (LPT1 is /dev/usb/lp0). Any other name is returned unchanged.
class PortNames {
public:
    // Without a map file (empty, or not there) every Windows-style name takes its default.
    explicit PortNames(QString mapFile = {});

    const QString& mapFileName() const { return mapFile_; }
    // The device a port name stands for. The map file is read on every call, so a technician's edit
    // applies to the next port opened.
    QString devicePath(const QString& portName) const;
    // True for COM1..COM20 and LPT1..LPT4 in any letter case.
    static bool isWindowsName(const QString& portName);
    // The machine's USB serial devices (/dev/ttyUSB*, /dev/ttyACM*), sorted, for detection and for
    // filling in the port map.
    static QStringList usbSerialDevices();

private:
    QString mapFile_;
};

// A QSerialPort keeps only the device path; the station also needs the name the port was given (the
// one stored in the ERP, in PORT.INI, and compared when the scale port is detected). These two keep it
// beside the port. A device path that is a symbolic link is opened as the device it points at, so that
// two names of one device share its lock and a port in use is seen as busy under either name.
void assignPortName(QSerialPort& port, const QString& portName, const PortNames& names);
// The name given with assignPortName, else the port's system location.
QString assignedPortName(const QSerialPort& port);

} // namespace platform::serial
