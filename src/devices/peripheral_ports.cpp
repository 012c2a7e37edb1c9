#include "peripheral_ports.h"

#include "core/guard.h"
#include "core/settings.h"
#include "platform/db/query.h"
#include "platform/serial/packet_framer.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/serial_settings.h"

#include <QDir>
#include <QEventLoop>
#include <QSerialPort>
#include <QSettings>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <span>

namespace devices {

namespace {

using platform::serial::assignedPortName;
using platform::serial::assignPortName;
using Outcome = PortOpenResult::Outcome;

const QString kArquivoPorta = QStringLiteral("PORT.INI");

// Waits up to `ms` milliseconds running timers, device notifiers and repaints but holding the operator's
// input back (it is delivered afterwards). `connectEnd` may connect a signal that ends the wait early.
void waitKeepingInputBack(int ms, const std::function<void(QEventLoop&)>& connectEnd = {}) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (connectEnd)
        connectEnd(loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The socket keeps the address it was asked to reach (QTcpSocket forgets the port when it fails).
constexpr char kHostBalanca[] = "balancaIP";
constexpr char kPortaBalanca[] = "balancaIpPorta";

QString scaleAddress(const TParametrizacaoPeriferico& p) {
    return p.balancaIP + u':' + QString::number(static_cast<quint16>(p.balancaIpPorta));
}

struct SerialLine {
    qint32 bitsSegundos;
    qint32 bitsDados;
    double bitsParada;
    TParidadePeriferico paridade;
    TControleFluxo fluxo;
};

// A rate outside `rates` and data bits outside 5..8 leave the port's own.
void applyLine(QSerialPort& porta, const SerialLine& linha, std::span<const qint32> rates) {
    if (platform::serial::isListedRate(rates, linha.bitsSegundos))
        porta.setBaudRate(linha.bitsSegundos);
    if (const auto bits = platform::serial::dataBitsFromCount(linha.bitsDados))
        porta.setDataBits(*bits);
    porta.setStopBits(platform::serial::stopBitsFromCount(linha.bitsParada));
    porta.setParity(serialParity(linha.paridade));
    porta.setFlowControl(serialFlowControl(linha.fluxo));
}

void loadPortSettings(QSerialPort& porta) {
    QSettings arquivo(QDir(DiretorioTemporario()).filePath(kArquivoPorta), QSettings::IniFormat);
    platform::serial::loadPortSettings(porta, arquivo, workstationPortNames());
}

// Opens a port whose device was just found usable.
PortOpenResult openSerial(QSerialPort& porta, const QString& dispositivo) {
    if (!porta.open(QIODevice::ReadWrite))
        return {Outcome::openFailed, dispositivo, porta.errorString()};
    porta.clear(QSerialPort::AllDirections);
    return {Outcome::opened, dispositivo, {}};
}

} // namespace

platform::serial::PortNames workstationPortNames() {
    const QString configured = qEnvironmentVariable("LABEL_STATION_PORTS");
    if (!configured.isEmpty())
        return platform::serial::PortNames(configured);
    return platform::serial::PortNames(QDir(core::configFolder()).filePath(QStringLiteral("ports.ini")));
}

QString DiretorioTemporario() {
    QString pasta = core::configFolder();
    QDir().mkpath(pasta);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

PortOpenResult probeSerialDevice(const QString& dispositivo) {
    if (dispositivo.trimmed().isEmpty())
        return {Outcome::missing, dispositivo, {}};
    // Opening it the way the station will (exclusive, with the port's lock file) tells a missing device
    // and one another program or port object holds alike.
    QSerialPort sonda;
    assignPortName(sonda, dispositivo, workstationPortNames());
    if (!sonda.open(QIODevice::ReadWrite)) {
        const bool ausente = sonda.error() == QSerialPort::DeviceNotFoundError;
        return {ausente ? Outcome::missing : Outcome::busy, dispositivo, sonda.errorString()};
    }
    sonda.close();
    return {Outcome::opened, dispositivo, {}};
}

bool PortaExiste(const QString& dispositivo) {
    return probeSerialDevice(dispositivo).isOpen();
}

void GravaConfiguracaoPorta(QSerialPort* porta, const QString& pasta, const QString& arquivo) {
    if (!porta)
        return;
    const QString destino = pasta.trimmed().isEmpty() ? DiretorioTemporario() : pasta;
    QSettings ini(QDir(destino).filePath(arquivo), QSettings::IniFormat);
    platform::serial::savePortSettings(*porta, ini);
    ini.sync();
}

void FechaPorta(QObject* componente) {
    if (auto* porta = qobject_cast<QSerialPort*>(componente)) {
        if (!porta->isOpen())
            return;
        try {
            GravaConfiguracaoPorta(porta, QString(), kArquivoPorta);
        } catch (...) {
            // The settings file is a convenience; the port is closed regardless.
        }
        porta->clear(QSerialPort::AllDirections);
        porta->close();
        return;
    }
    if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    }
}

PortOpenResult openScalePort(QObject* componente, const TParametrizacaoPeriferico& parametros) {
    DiretorioTemporario();
    FechaPorta(componente);

    if (auto* porta = qobject_cast<QSerialPort*>(componente)) {
        if (parametros.Parametrizado) {
            assignPortName(*porta, parametros.PortaComunicacao, workstationPortNames());
            applyLine(*porta,
                      {parametros.BitsSegundos, parametros.BitsDados, parametros.BitsParada,
                       parametros.Paridade, parametros.ControleFluxo},
                      platform::serial::standardBaudRates());
        } else {
            loadPortSettings(*porta);
        }
        if (parametros.PortaComunicacao.isEmpty())
            return {Outcome::noDevice, {}, {}};
        const PortOpenResult sonda = probeSerialDevice(parametros.PortaComunicacao);
        if (!sonda.isOpen())
            return sonda;
        return openSerial(*porta, parametros.PortaComunicacao);
    }

    if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
        socket->abort();
        waitKeepingInputBack(250);
        socket->setProperty(kHostBalanca, parametros.balancaIP);
        socket->setProperty(kPortaBalanca, static_cast<quint16>(parametros.balancaIpPorta));
        socket->connectToHost(parametros.balancaIP, static_cast<quint16>(parametros.balancaIpPorta));
        // A socket that cannot even start (no host, no port) fails at once; a refused or unanswered
        // connection is waitForScaleConnection's to find.
        if (socket->state() == QAbstractSocket::UnconnectedState &&
            socket->error() != QAbstractSocket::UnknownSocketError)
            return {Outcome::cannotStart, scaleAddress(parametros), socket->errorString()};
        return {Outcome::connecting, scaleAddress(parametros), {}};
    }

    return {Outcome::unknownComponent, {}, {}};
}

PortOpenResult openReaderPort(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                              TParametrizacaoPeriferico parametros) {
    if (!porta)
        return {Outcome::noDevice, {}, {}};
    DiretorioTemporario();
    FechaPorta(porta);

    if (!parametros.Parametrizado) {
        loadPortSettings(*porta);
        parametros.PortaComunicacaoLeitor = assignedPortName(*porta);
    }

    const PortOpenResult sonda = probeSerialDevice(parametros.PortaComunicacaoLeitor);
    if (!sonda.isOpen())
        return sonda;
    if (parametros.Parametrizado) {
        assignPortName(*porta, parametros.PortaComunicacaoLeitor, workstationPortNames());
        applyLine(*porta,
                  {parametros.BitsSegundosLeitor, parametros.BitsDadosLeitor, parametros.BitsParadaLeitor,
                   parametros.ParidadeLeitor, parametros.ControleFluxoLeitor},
                  platform::serial::readerBaudRates());
    }
    if (pacote) {
        // Reader frames are plain ASCII; one character is one byte.
        pacote->setStartString(parametros.StringInicioLeitor.toLatin1());
        pacote->setStopString(parametros.StringFimLeitor.toLatin1());
        pacote->setDevice(porta);
    }
    return openSerial(*porta, parametros.PortaComunicacaoLeitor);
}

PortOpenResult waitForScaleConnection(QTcpSocket* socket) {
    if (!socket)
        return {Outcome::noDevice, {}, {}};
    // Up to twice 300 ms, ending early once the connection is made or has failed.
    const auto decidido = [socket] {
        const auto estado = socket->state();
        return estado == QAbstractSocket::ConnectedState || estado == QAbstractSocket::UnconnectedState;
    };
    for (int vez = 0; vez < 2 && !decidido(); ++vez) {
        waitKeepingInputBack(300, [&](QEventLoop& loop) {
            core::guardedConnect(socket, &QAbstractSocket::stateChanged, &loop, [&] {
                if (decidido())
                    loop.quit();
            });
        });
    }
    const QVariant host = socket->property(kHostBalanca);
    const QVariant porta = socket->property(kPortaBalanca);
    const QString endereco = (host.isValid() ? host.toString() : socket->peerName()) + u':' +
                             QString::number(porta.isValid() ? porta.toUInt() : socket->peerPort());
    if (socket->state() == QAbstractSocket::ConnectedState)
        return {Outcome::opened, endereco, {}};
    return {Outcome::notConnected, endereco, socket->errorString()};
}

QString TestaPortaBalanca(QSerialPort* porta, const QString& dispositivo) {
    if (!porta)
        return {};
    porta->close();
    assignPortName(*porta, dispositivo, workstationPortNames());
    if (!porta->open(QIODevice::ReadWrite))
        return {};
    // What arrives now is the test's: a packet framer attached to the port must not take it.
    const QSignalBlocker bloqueio(porta);
    QByteArray lido;
    for (int vez = 0; vez < 31 && lido.isEmpty(); ++vez) {
        waitKeepingInputBack(4);
        if (porta->error() != QSerialPort::NoError && porta->error() != QSerialPort::TimeoutError)
            return {};
        lido = porta->read(1024);
    }
    return QString::fromLatin1(lido);
}

void SalvaPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, const QString& dispositivo) {
    if (dispositivo.trimmed().isEmpty())
        return;
    platform::db::Query q(QStringLiteral("data_base"));
    q.add("SELECT orvex_pcp_pkg_parametro_balanca_item.setar_porta_serial_balanca(");
    q.add("         :p_id_parametro_balanca_item, :p_porta)");
    q.setParam("p_id_parametro_balanca_item", parametros.id_parametro_balanca_item.toDouble());
    q.setParam("p_porta", dispositivo);
    q.exec();
}

ScalePortSearch searchScalePort(const TParametrizacaoPeriferico& parametros, QSerialPort* porta) {
    ScalePortSearch busca;
    if (parametros.detectar_porta_serial != 1 || !porta)
        return busca;
    busca.searched = true;

    const QString atual = assignedPortName(*porta);
    QString lido = TestaPortaBalanca(porta, atual);
    if (!lido.isEmpty())
        busca.foundOn = atual;
    // Only a scale found under another COM name is saved; the port's own device never is.
    QString encontrada;
    if (lido.isEmpty()) {
        for (int numero = 1; numero <= 20 && lido.isEmpty(); ++numero) {
            const QString nome = QStringLiteral("COM%1").arg(numero);
            lido = TestaPortaBalanca(porta, nome);
            if (!lido.isEmpty())
                encontrada = busca.foundOn = nome;
        }
    }
    if (lido.isEmpty()) {
        // A USB adapter that no COM name points at. Its path is not saved: the ERP keeps port names,
        // upper-cased, and the port map is where a name is tied to a device.
        const platform::serial::PortNames nomes = workstationPortNames();
        QStringList mapeados;
        for (int numero = 1; numero <= 20; ++numero)
            mapeados.append(nomes.devicePath(QStringLiteral("COM%1").arg(numero)));
        for (const QString& usb : platform::serial::PortNames::usbSerialDevices()) {
            if (mapeados.contains(usb))
                continue;
            lido = TestaPortaBalanca(porta, usb);
            if (!lido.isEmpty()) {
                busca.foundOn = usb;
                break;
            }
        }
    }

    if (!encontrada.isEmpty() && encontrada != parametros.PortaComunicacao) {
        SalvaPortaSerialBalanca(parametros, encontrada);
        busca.saved = true;
    }
    return busca;
}

} // namespace devices
