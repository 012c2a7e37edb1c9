#pragma once

#include <QString>

class QSerialPort;
class QSettings;

namespace platform::serial {

// The basic settings of a serial port in an INI section, as the stations keep them between runs:
//
//   [ComPortBalanca]
//   Port=COM1                    the name the port was given (assignPortName), not the device path
//   BaudRate=9600                110 300 600 1200 2400 4800 9600 14400 19200 38400 56000 57600 115200
//                                128000 256000, or Custom with the rate in CustomBaudRate
//   StopBits=1                   1, 1.5, 2
//   DataBits=8                   5..8
//   Parity=None                  None, Odd, Even, Mark, Space
//   FlowControl=None             Hardware, Software, None (Custom is read as None)
//
// The section is the port's objectName.
void savePortSettings(const QSerialPort& port, QSettings& file);
// Applies the section's values to the port; a missing or unreadable key leaves that setting alone. The
// port name is assigned through assignPortName.
void loadPortSettings(QSerialPort& port, QSettings& file);

} // namespace platform::serial
