#pragma once

// The routines that turn the peripheral record into open connections: a scale's serial port or TCP
// socket, barcode reader 1's serial port, closing them, checking a serial device, detecting the serial
// port a scale is sending on and saving it back to the ERP.
//
// Everything here runs on the user-interface thread. The waits (250 ms before a socket is opened, up to
// 2 x 300 ms for it to connect, up to 31 x 4 ms per device tested) keep the operator's input out but let
// the screen repaint and the device notifiers run.
//
// PORT.INI, the serial settings of the station's ports (one section per port, named after the port's
// objectName, keys as in platform/serial/port_settings.h), lives in the working folder
// DiretorioTemporario: the folder of the library's settings file (LABEL_STATION_CONFIG, else
// ~/.config/label-station/). It is written whenever an open serial port is closed, so it holds the last
// settings used on the workstation, and read when the workstation has no peripheral parameters.
//
// Port names (COM1, LPT1, device paths) reach devices through platform::serial::PortNames.

#include "devices/peripheral_parameters.h"

#include <QString>

class QObject;
class QSerialPort;
class QTcpSocket;

namespace platform::serial {
class PacketFramer;
}

namespace devices {

// Opens the scale connection of `parametros` on `componente`, a QSerialPort or a QTcpSocket (closing it
// first). True when a serial port was opened; always false for a socket, whose connection the caller
// checks with VerificaConexaoBalancaIP. A missing or busy device, a socket that cannot be started and a
// component of any other kind are reported to the operator.
bool AbrePortaBalanca(QObject* componente, const TParametrizacaoPeriferico& parametros);

// Opens barcode reader 1 on `porta` with `pacote` framing its reads by the reader's start and stop
// strings. Without parameters the port's settings and device come from PORT.INI.
bool AbrePortaLeitor(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                     TParametrizacaoPeriferico parametros);

// Closes a serial port (storing its settings in PORT.INI first) or a socket; anything else is left alone.
void FechaPorta(QObject* componente);

// Writes the port's basic settings into `arquivo` in `pasta` (DiretorioTemporario when blank). Errors
// are ignored.
void GravaConfiguracaoPorta(QSerialPort* porta, const QString& pasta, const QString& arquivo);

// Whether the serial device a port name stands for can be opened for exclusive use now.
bool PortaExiste(const QString& dispositivo);

// Gives the socket up to 600 ms to connect; true when it is connected, else tells the operator.
bool VerificaConexaoBalancaIP(QTcpSocket* socket);

// With detectar_porta_serial = 1: listens on the port's current device, then on COM1..COM20, then on the
// machine's USB serial devices, and keeps the port on the first device a scale is sending on. A scale
// found on another COM name than the record's is saved to the ERP (SalvaPortaSerialBalanca); a USB
// device without a COM name is used for the session only. No scale anywhere is reported.
void DetectaPortaBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort* porta);

// Reopens the port on `dispositivo` and returns what arrives within about 124 ms (empty when nothing
// came or the device cannot be opened). The port stays open on that device.
QString TestaPortaBalanca(QSerialPort* porta, const QString& dispositivo);

// Stores `dispositivo` as the serial port of the record's scale item, through the ERP's routine.
void SalvaPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, const QString& dispositivo);

// The station's working folder, ending in "/", created when missing (see PORT.INI above).
QString DiretorioTemporario();

} // namespace devices
