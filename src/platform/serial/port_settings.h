#pragma once

#include <QString>

class QSerialPort;
class QSettings;

namespace platform::serial {

class PortNames;

// The basic settings of a serial port in an INI section, as the stations keep them between runs:
//
//   [ComPortBalanca]
//   Port=COM1                    the name the port was given (assignPortName), not the device path
//   BaudRate=9600                one of standardBaudRates(), or Custom with the rate in CustomBaudRate
//   StopBits=1                   1, 1.5, 2
//   DataBits=8                   5..8
//   Parity=None                  None, Odd, Even, Mark, Space
//   FlowControl=None             Hardware, Software, None (Custom is read as None)
//
// The texts are serial_settings.h's.
//
// The section is the port's objectName.
void savePortSettings(const QSerialPort& port, QSettings& file);
// Applies the section's values to the port; a missing or unreadable key leaves that setting alone. The
// port name is assigned through assignPortName with the workstation's `names`.
void loadPortSettings(QSerialPort& port, QSettings& file, const PortNames& names);

} // namespace platform::serial
