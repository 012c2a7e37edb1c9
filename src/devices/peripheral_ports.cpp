#include "peripheral_ports.h"

#include "core/settings.h"
#include "frame/message_dialog.h"
#include "platform/db/query.h"
#include "platform/serial/packet_framer.h"
#include "platform/serial/port_names.h"
#include "platform/serial/port_settings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QSerialPort>
#include <QSettings>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>

namespace devices {

namespace {

using platform::serial::assignedPortName;
using platform::serial::assignPortName;

const QString kArquivoPorta = QStringLiteral("PORT.INI");

// Waits up to `ms` milliseconds running timers, device notifiers and repaints but holding the operator's
// input back (it is delivered afterwards). `ligaFim` may connect a signal that ends the wait early.
void Espera(int ms, const std::function<void(QEventLoop&)>& ligaFim = {}) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (ligaFim)
        ligaFim(loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The socket keeps the address it was asked to reach (QTcpSocket forgets the port when it fails).
constexpr char kHostBalanca[] = "balancaIP";
constexpr char kPortaBalanca[] = "balancaIpPorta";

// The captions and texts the operator sees.
void Advertencia(const QString& texto) {
    frame::CaixaMensagem(QMessageBox::Warning, QStringLiteral(".:: Advertência ::."), texto);
}

QString TextoPortaIndisponivel(const QString& dispositivo) {
    return QStringLiteral("Porta de Comunicação parametrizada \"") + dispositivo +
           QStringLiteral("\" não existe ou está indisponível.");
}

QString EnderecoBalancaIP(const TParametrizacaoPeriferico& p) {
    return p.balancaIP + u':' + QString::number(static_cast<quint16>(p.balancaIpPorta));
}

void AplicaStopBits(QSerialPort& porta, double bits) {
    if (bits == 1)
        porta.setStopBits(QSerialPort::OneStop);
    else if (bits == 1.5)
        porta.setStopBits(QSerialPort::OneAndHalfStop);
    else
        porta.setStopBits(QSerialPort::TwoStop);
}

void AplicaParidade(QSerialPort& porta, TParidadePeriferico paridade) {
    switch (paridade) {
    case ppNenhum:
        porta.setParity(QSerialPort::NoParity);
        break;
    case ppPar:
        porta.setParity(QSerialPort::EvenParity);
        break;
    case ppImpar:
        porta.setParity(QSerialPort::OddParity);
        break;
    case ppMarca:
        porta.setParity(QSerialPort::MarkParity);
        break;
    default:
        porta.setParity(QSerialPort::SpaceParity);
        break;
    }
}

void AplicaControleFluxo(QSerialPort& porta, TControleFluxo fluxo) {
    switch (fluxo) {
    case cfHardware:
        porta.setFlowControl(QSerialPort::HardwareControl);
        break;
    case cfSoftware:
        porta.setFlowControl(QSerialPort::SoftwareControl);
        break;
    default:
        porta.setFlowControl(QSerialPort::NoFlowControl);
        break;
    }
}

template <std::size_t N>
void AplicaVelocidade(QSerialPort& porta, qint32 bitsSegundos, const std::array<qint32, N>& aceitas) {
    if (std::find(aceitas.begin(), aceitas.end(), bitsSegundos) != aceitas.end())
        porta.setBaudRate(bitsSegundos);
}

void AplicaBitsDados(QSerialPort& porta, qint32 bitsDados) {
    if (bitsDados >= 5 && bitsDados <= 8)
        porta.setDataBits(QSerialPort::DataBits(bitsDados));
}

void CarregaConfiguracaoPorta(QSerialPort& porta) {
    QSettings arquivo(QDir(DiretorioTemporario()).filePath(kArquivoPorta), QSettings::IniFormat);
    platform::serial::loadPortSettings(porta, arquivo);
}

bool AbreSerial(QSerialPort& porta) {
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    porta.clear(QSerialPort::AllDirections);
    return true;
}

constexpr std::array<qint32, 15> kVelocidadesBalanca = {
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr std::array<qint32, 6> kVelocidadesLeitor = {2400, 4800, 9600, 14400, 19200, 38400};

} // namespace

QString DiretorioTemporario() {
    QString pasta = QFileInfo(core::LibrarySettings::fileName()).absolutePath();
    QDir().mkpath(pasta);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

bool PortaExiste(const QString& dispositivo) {
    if (dispositivo.trimmed().isEmpty())
        return false;
    // Opening it the way the station will (exclusive, with the port's lock file) tells a missing device
    // and one another program or port object holds alike.
    QSerialPort sonda;
    assignPortName(sonda, dispositivo);
    if (!sonda.open(QIODevice::ReadWrite))
        return false;
    sonda.close();
    return true;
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

bool AbrePortaBalanca(QObject* componente, const TParametrizacaoPeriferico& parametros) {
    DiretorioTemporario();
    FechaPorta(componente);

    if (auto* porta = qobject_cast<QSerialPort*>(componente)) {
        if (parametros.Parametrizado) {
            assignPortName(*porta, parametros.PortaComunicacao);
            AplicaVelocidade(*porta, parametros.BitsSegundos, kVelocidadesBalanca);
            AplicaBitsDados(*porta, parametros.BitsDados);
            AplicaStopBits(*porta, parametros.BitsParada);
            AplicaParidade(*porta, parametros.Paridade);
            AplicaControleFluxo(*porta, parametros.ControleFluxo);
        } else {
            CarregaConfiguracaoPorta(*porta);
        }
        if (parametros.PortaComunicacao.isEmpty())
            return false;
        if (!PortaExiste(parametros.PortaComunicacao)) {
            Advertencia(TextoPortaIndisponivel(parametros.PortaComunicacao));
            return false;
        }
        return AbreSerial(*porta);
    }

    if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
        socket->abort();
        Espera(250);
        socket->setProperty(kHostBalanca, parametros.balancaIP);
        socket->setProperty(kPortaBalanca, static_cast<quint16>(parametros.balancaIpPorta));
        socket->connectToHost(parametros.balancaIP, static_cast<quint16>(parametros.balancaIpPorta));
        // A socket that cannot even start (no host, no port) fails at once; a refused or unanswered
        // connection is VerificaConexaoBalancaIP's to report.
        if (socket->state() == QAbstractSocket::UnconnectedState &&
            socket->error() != QAbstractSocket::UnknownSocketError) {
            Advertencia(QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                        EnderecoBalancaIP(parametros) + u'\r' + socket->errorString());
        }
        return false;
    }

    Advertencia(QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
    return false;
}

bool AbrePortaLeitor(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                     TParametrizacaoPeriferico parametros) {
    if (!porta)
        return false;
    DiretorioTemporario();
    FechaPorta(porta);

    if (!parametros.Parametrizado) {
        CarregaConfiguracaoPorta(*porta);
        parametros.PortaComunicacaoLeitor = assignedPortName(*porta);
    }

    if (!PortaExiste(parametros.PortaComunicacaoLeitor)) {
        Advertencia(TextoPortaIndisponivel(parametros.PortaComunicacaoLeitor));
        return false;
    }
    if (parametros.Parametrizado) {
        assignPortName(*porta, parametros.PortaComunicacaoLeitor);
        AplicaVelocidade(*porta, parametros.BitsSegundosLeitor, kVelocidadesLeitor);
        AplicaBitsDados(*porta, parametros.BitsDadosLeitor);
        AplicaStopBits(*porta, parametros.BitsParadaLeitor);
        AplicaParidade(*porta, parametros.ParidadeLeitor);
        AplicaControleFluxo(*porta, parametros.ControleFluxoLeitor);
    }
    if (pacote) {
        // Reader frames are plain ASCII; one character is one byte.
        pacote->setStartString(parametros.StringInicioLeitor.toLatin1());
        pacote->setStopString(parametros.StringFimLeitor.toLatin1());
        pacote->setDevice(porta);
    }
    return AbreSerial(*porta);
}

bool VerificaConexaoBalancaIP(QTcpSocket* socket) {
    if (!socket)
        return false;
    // Up to twice 300 ms, ending early once the connection is made or has failed.
    const auto decidido = [socket] {
        const auto estado = socket->state();
        return estado == QAbstractSocket::ConnectedState || estado == QAbstractSocket::UnconnectedState;
    };
    for (int vez = 0; vez < 2 && !decidido(); ++vez) {
        Espera(300, [&](QEventLoop& loop) {
            QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, [&] {
                if (decidido())
                    loop.quit();
            });
        });
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    const QVariant host = socket->property(kHostBalanca);
    const QVariant porta = socket->property(kPortaBalanca);
    const QString endereco = (host.isValid() ? host.toString() : socket->peerName()) + u':' +
                             QString::number(porta.isValid() ? porta.toUInt() : socket->peerPort());
    Advertencia(TextoPortaIndisponivel(endereco));
    return false;
}

QString TestaPortaBalanca(QSerialPort* porta, const QString& dispositivo) {
    if (!porta)
        return {};
    porta->close();
    assignPortName(*porta, dispositivo);
    if (!porta->open(QIODevice::ReadWrite))
        return {};
    // What arrives now is the test's: a packet framer attached to the port must not take it.
    const QSignalBlocker bloqueio(porta);
    QByteArray lido;
    for (int vez = 0; vez < 31 && lido.isEmpty(); ++vez) {
        Espera(4);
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

void DetectaPortaBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort* porta) {
    if (parametros.detectar_porta_serial != 1 || !porta)
        return;

    QString lido = TestaPortaBalanca(porta, assignedPortName(*porta));
    QString encontrada;
    if (lido.isEmpty()) {
        for (int numero = 1; numero <= 20 && lido.isEmpty(); ++numero) {
            const QString nome = QStringLiteral("COM%1").arg(numero);
            lido = TestaPortaBalanca(porta, nome);
            if (!lido.isEmpty())
                encontrada = nome;
        }
    }
    if (lido.isEmpty()) {
        // A USB adapter that no COM name points at. Its path is not saved: the ERP keeps port names,
        // upper-cased, and the port map is where a name is tied to a device.
        QStringList mapeados;
        for (int numero = 1; numero <= 20; ++numero)
            mapeados.append(platform::serial::PortNames::devicePath(QStringLiteral("COM%1").arg(numero)));
        for (const QString& usb : platform::serial::PortNames::usbSerialDevices()) {
            if (mapeados.contains(usb))
                continue;
            lido = TestaPortaBalanca(porta, usb);
            if (!lido.isEmpty())
                break;
        }
    }

    if (lido.isEmpty()) {
        frame::CaixaMensagem(
            QMessageBox::Warning, QStringLiteral("Aviso"),
            QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada "
                           "e conectada na Estação de Trabalho!!"));
        return;
    }
    if (!encontrada.isEmpty() && encontrada != parametros.PortaComunicacao)
        SalvaPortaSerialBalanca(parametros, encontrada);
}

} // namespace devices
