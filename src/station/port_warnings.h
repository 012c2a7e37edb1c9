#pragma once

// The screens' side of the peripheral port routines: each opens or checks through devices/ and tells
// the operator, in the station's own words, what went wrong. The routines keep the names the screens
// call them by; devices/peripheral_ports.h does the work and only reports.

#include "devices/peripheral_parameters.h"
#include "devices/peripheral_ports.h"

class QObject;
class QSerialPort;
class QTcpSocket;

namespace platform::serial {
class PacketFramer;
}

namespace station {

// Opens the scale connection on a QSerialPort or a QTcpSocket; true when a serial port was opened (a
// socket's connection is VerificaConexaoBalancaIP's to check, so a socket always gives false). A missing
// or busy device, a socket that cannot start and a component of any other kind are told to the operator.
bool AbrePortaBalanca(QObject* componente, const devices::TParametrizacaoPeriferico& parametros);

// Opens barcode reader 1; a missing or busy device is told to the operator.
bool AbrePortaLeitor(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                     const devices::TParametrizacaoPeriferico& parametros);

// Gives the scale's socket its time to connect; true when it did, else tells the operator.
bool VerificaConexaoBalancaIP(QTcpSocket* socket);

// Detects the scale's serial port (with detection on for the record); no scale anywhere is told to the
// operator.
void DetectaPortaBalanca(const devices::TParametrizacaoPeriferico& parametros, QSerialPort* porta);

// Tells the operator why a port did not open, over the active window; an open, connecting or
// unconfigured port, or one that failed after its device was found, tells nothing.
void showPortWarning(const devices::PortOpenResult& result);

} // namespace station
