/*
 * Turns the outcome of opening, checking or searching for a device port into a message for the
 * operator. The two open routines and the connection check take one path: call the devices
 * routine, hand its result to showPortWarning, return isOpen(). The choice of text sits in
 * showPortWarning, so the same outcome reads the same on each path. The scale search has a result
 * type of its own and words its message itself.
 */
#include "port_warnings.h"

#include "frame/message_dialog.h"

#include <QMessageBox>

namespace station {

namespace {

using Outcome = devices::PortOpenResult::Outcome;

void warn(const QString& text) {
    frame::showMessageBox(QMessageBox::Warning, QStringLiteral(".:: Advertência ::."), text);
}

QString unavailableText(const QString& device) {
    return QStringLiteral("Porta de Comunicação parametrizada \"") + device +
           QStringLiteral("\" não existe ou está indisponível.");
}

} // namespace

void showPortWarning(const devices::PortOpenResult& result) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out an outcome added without a decision here.
    switch (result.outcome) {
    case Outcome::missing:
    case Outcome::busy:
    case Outcome::notConnected:
        warn(unavailableText(result.device));
        return;
    case Outcome::cannotStart:
        // No closing quote: the system's reason follows on its own line.
        warn(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + result.device + u'\r' +
             result.reason);
        return;
    case Outcome::unknownComponent:
        warn(QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
        return;
    // Silent outcomes: a caller that gets false from a routine below cannot take it that a message
    // was shown.
    case Outcome::opened:
    case Outcome::connecting:
    case Outcome::noDevice:
    case Outcome::openFailed:
        return;
    }
}

bool AbrePortaBalanca(QObject* componente, const devices::TParametrizacaoPeriferico& parametros) {
    const devices::PortOpenResult result = devices::openScalePort(componente, parametros);
    showPortWarning(result);
    return result.isOpen();
}

bool AbrePortaLeitor(QSerialPort* porta, platform::serial::PacketFramer* pacote,
                     const devices::TParametrizacaoPeriferico& parametros) {
    const devices::PortOpenResult result = devices::openReaderPort(porta, pacote, parametros);
    showPortWarning(result);
    return result.isOpen();
}

bool VerificaConexaoBalancaIP(QTcpSocket* socket) {
    const devices::PortOpenResult result = devices::waitForScaleConnection(socket);
    showPortWarning(result);
    return result.isOpen();
}

void DetectaPortaBalanca(const devices::TParametrizacaoPeriferico& parametros, QSerialPort* porta) {
    const devices::ScalePortSearch search = devices::searchScalePort(parametros, porta);
    // An empty foundOn means a missing scale only when a search ran; a record with detection off
    // must not raise the warning.
    if (search.searched && search.foundOn.isEmpty())
        frame::showMessageBox(QMessageBox::Warning, QStringLiteral("Aviso"),
                              QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está "
                                             "ligada e conectada na Estação de Trabalho!!"));
}

} // namespace station
