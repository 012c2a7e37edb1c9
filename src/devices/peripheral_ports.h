#pragma once

// The routines that turn the peripheral record into open connections: a scale's serial port or TCP
// socket, barcode reader 1's serial port, closing them, checking a serial device, detecting the serial
// port a scale is sending on and saving it back to the ERP.
//
// Devices report; screens speak. Nothing here shows anything: each routine returns what happened, with
// the system's reason, and the screen side (station/port_warnings.h) tells the operator in the
// station's own words.
//
// Everything here runs on the user-interface thread. The waits (250 ms before a socket is opened, up to
// 2 x 300 ms for it to connect, up to 31 x 4 ms per device tested) keep the operator's input out but let
// the screen repaint and the device notifiers run.
//
// PORT.INI, the serial settings of the station's ports (one section per port, named after the port's
// objectName, keys as in platform/serial/port_settings.h), lives in the working folder
// DiretorioTemporario: the library's configuration folder (core::configFolder()). It is written whenever
// an open serial port is closed, so it holds the last settings used on the workstation, and read when
// the workstation has no peripheral parameters.

#include "devices/peripheral_parameters.h"
#include "platform/serial/port_names.h"

#include <QString>

class QObject;
class QSerialPort;
class QTcpSocket;

namespace platform::serial {
class PacketFramer;
}

namespace devices {

// What opening or checking a connection came to.
struct PortOpenResult {
    enum Outcome {
        opened,           // the serial port is open (or, for a probe, can be opened); the socket connected
        connecting,       // the socket was started; waitForScaleConnection tells how that ends
        noDevice,         // no device name to open: nothing was tried, and there is nothing to tell
        missing,          // the device does not exist
        busy,             // the device exists and cannot be opened now: another program or port holds it
        openFailed,       // the device was found usable and then would not open (settings it refuses)
        cannotStart,      // the socket could not even start (no host, no port)
        notConnected,     // the socket did not connect in time
        unknownComponent, // neither a serial port nor a socket
    };

    Outcome outcome = noDevice;
    // The serial port's name as configured (COM3, a device path), or host:port for a socket.
    QString device;
    // The system's own reason when the device could not be opened or reached.
    QString reason;

    bool isOpen() const { return outcome == opened; }
};

// What detecting the scale's serial port came to.
struct ScalePortSearch {
    bool searched = false; // detection is on for the record
    QString foundOn;       // the device a scale answered on; empty when none did
    bool saved = false;    // foundOn was stored as the scale item's port in the ERP
};

// The workstation's port map: the INI file LABEL_STATION_PORTS names, else ports.ini in the library's
// configuration folder.
platform::serial::PortNames workstationPortNames();

// Opens the scale connection of `parametros` on `componente`, a QSerialPort or a QTcpSocket (closing it
// first). A serial port is opened, or reported missing or busy. A socket is only started (connecting),
// or reported as unable to start; its connection is waitForScaleConnection's to check.
PortOpenResult openScalePort(QObject* componente, const TParametrizacaoPeriferico& parametros);

// Opens barcode reader 1 on `porta` with `pacote` framing its reads by the reader's start and stop
// strings. Without parameters the port's settings and device come from PORT.INI.
PortOpenResult openReaderPort(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                              TParametrizacaoPeriferico parametros);

// Gives the socket up to 600 ms to connect: opened when it is connected, else notConnected.
PortOpenResult waitForScaleConnection(QTcpSocket* socket);

// Whether the serial device a port name stands for can be opened for exclusive use now (opened, missing
// or busy); it is closed again at once.
PortOpenResult probeSerialDevice(const QString& dispositivo);

// With detectar_porta_serial = 1: listens on the port's current device, then on COM1..COM20, then on the
// machine's USB serial devices, and keeps the port on the first device a scale is sending on. A scale
// found on another COM name than the record's is saved to the ERP (SalvaPortaSerialBalanca); a USB
// device without a COM name is used for the session only.
ScalePortSearch searchScalePort(const TParametrizacaoPeriferico& parametros, QSerialPort* porta);

// Closes a serial port (storing its settings in PORT.INI first) or a socket; anything else is left alone.
void FechaPorta(QObject* componente);

// Writes the port's basic settings into `arquivo` in `pasta` (DiretorioTemporario when blank). Errors
// are ignored.
void GravaConfiguracaoPorta(QSerialPort* porta, const QString& pasta, const QString& arquivo);

// Whether the serial device a port name stands for can be opened for exclusive use now.
bool PortaExiste(const QString& dispositivo);

// Reopens the port on `dispositivo` and returns what arrives within about 124 ms (empty when nothing
// came or the device cannot be opened). The port stays open on that device.
QString TestaPortaBalanca(QSerialPort* porta, const QString& dispositivo);

// Stores `dispositivo` as the serial port of the record's scale item, through the ERP's routine.
void SalvaPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, const QString& dispositivo);

// The station's working folder, ending in "/", created when missing (see PORT.INI above).
QString DiretorioTemporario();

} // namespace devices
