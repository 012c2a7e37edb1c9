#pragma once

// The station's side of the scale: which scale of the workstation is in use, opening its connection
// (serial port or TCP socket), turning each frame into the weights on the screen and the confirm button's
// state, the weight file another program writes, and the lamp that tells the operator whether the scale is
// sending.
//
// One per station screen, a child of it, created with the screen. The screen keeps the components (the
// selector cmbBalanca, its caption lblBalanca, the lamp StatusBalanca, the switch b_Liga, the weights and
// the confirm button) and the state the whole station shares: the selected scale's peripheral record
// parametroPeriferico, the decoder objBalanca, the port list FListaDeBalanca and pesagemAtiva. The weighing
// loop's fields (leitura) are the connection's; the weigh-and-print command, the print preparation, the
// product entry and the tares read and reset them. What a frame means is decided below, without widgets:
// devices/scale_readers.h, devices/scale_decoder.h; whether frames arrive, devices/scale_health.h.

#include "devices/scale_readers.h"
#include "platform/db/query.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QSerialPort;
class QTcpSocket;
class QTimer;

namespace platform::serial {
class PacketFramer;
}
namespace devices {
class ScaleHealth;
}

namespace station {

class TF_ImpressaoEtiquetas;

class ScaleConnection : public QObject {
    Q_OBJECT
public:
    // The station's scale connection (the station creates it with itself).
    static ScaleConnection& of(TF_ImpressaoEtiquetas& station);
    static ScaleConnection* find(const TF_ImpressaoEtiquetas& station);

    // The workstation's scales for the line's company (qryBalanca, the default first) shown in cmbBalanca.
    void openScaleList();
    // Builds the port list FListaDeBalanca once per list: one serial port or socket per distinct port.
    void CriaListaPortasBalanca();
    // cmbBalanca and its caption hidden on a workstation without serial port; disabled with one scale.
    void AjustaSeletorBalanca();
    // The generic decoder configured from the peripheral record.
    void ConfiguraDecodificadorBalanca();
    // Opens the selected scale's connection from the port list and watches it.
    void AbreBalancaSelecionada();
    // The operator picked a scale in cmbBalanca: its record loaded and its connection opened.
    void cmbBalancaClick();
    // The start and end characters of the peripheral record set on the packet framer (none when 0).
    void applyFrameDelimiters();
    // Detaches the packet framer from its port: no packet reaches the readers until the scale is opened
    // again.
    void detachFramer();
    // Every connection of the port list closed and deleted and the list dropped, so that it is built again
    // (for another company's scales, or because the station is going).
    void closeConnections();
    // The status lamp's and the weight file's timers stopped and every connection closed.
    void shutDown();

    // ID_PARAMETRO_BALANCA_ITEM, INDICE or NOME_MODELO_BALANCA of the scale selected in cmbBalanca.
    QVariant selectedScale(const QString& coluna) const;
    // NOME_MODELO_BALANCA of the selected scale.
    QString model() const;

    // The serial port's input and output cleared, when it is open.
    void clearPort();
    // The serial port and the packet framer cleared: nothing received so far is read.
    void clearBuffers();
    // A request-driven scale asked for its weight: its reading command sent on the serial port.
    void requestWeight();
    // Whether `sender` is the packet framer (a request-driven scale's answer ran the command).
    bool isFramer(const QObject* sender) const;

    // Switches the weight-file switch b_Liga on (Liga runs) or off (Desliga).
    void switchScale(bool on);
    // b_Liga on: the weight file's timer started, the loop re-armed, the file deleted.
    void Liga();
    // b_Liga off: the weight file's timer stopped.
    void Desliga();
    // The weighing is waiting for a request-driven scale's answer: "Aguardando pesagem..." shown.
    void showAwaitingWeighing();

    // The handlers of the framer's packets, the socket's reads and the two timers.
    void ComDataPacketBalancaPacket(const QByteArray& packet);
    void ssClientBalancaRead();
    void Timer1Timer();
    void Timer2Timer();
    // The generic reader: the frame decoded by objBalanca and its weight shown.
    void LeituraGenerica(const QString& frame);

    const platform::db::Query& qryBalanca() const { return qryBalanca_; }
    // The selected serial scale's port, from FListaDeBalanca (null: none, or a TCP scale).
    QSerialPort* ComPortBalanca() const { return ComPortBalanca_; }
    // The selected TCP scale's socket, from FListaDeBalanca (null: none, or a serial scale).
    QTcpSocket* ssClientBalanca() const { return ssClientBalanca_; }
    const devices::ScaleHealth& health() const { return *health_; }

    // The weighing loop (Nova_Pesagem, ligou, the rings, Peso_Gravar, habilita_botao): the readers fill
    // it.
    devices::ScaleReadingState& leitura() { return leitura_; }

signals:
    // A reader put a weight on the screen.
    void weightShown();

private:
    // Created on first use (of()).
    explicit ScaleConnection(TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& partOrNew(Station& station);

    // The scale connection was lost or came back (devices/scale_health.h).
    void scaleLost();
    void scaleReopened();
    // Opens the selected connection again, quietly; true when it opened (or a socket is connecting).
    bool reopenConnection();
    void watchConnection(QObject* connection);
    // "Peso Padrão" is ticked or the weights come from the weight file: the scale's frames are not read.
    bool readingsIgnored() const;
    void dispatchFrame(const QString& frame);
    // Fills cmbBalanca from qryBalanca.
    void fillSelector();
    // What the readers know of the screen right now.
    devices::ScaleReadingContext readingContext() const;
    // Shows a reader's outcome: labels, lamp, button, automatic confirmation.
    void applyReading(const devices::ScaleReading& reading);

    TF_ImpressaoEtiquetas& station_;
    devices::ScaleReadingState leitura_;
    QTimer* Timer1; // the status lamp, 500 ms
    QTimer* Timer2; // the weight file, 500 ms
    QSerialPort* ComPortBalanca_ = nullptr;
    platform::serial::PacketFramer* ComDataPacketBalanca;
    QTcpSocket* ssClientBalanca_ = nullptr;
    devices::ScaleHealth* health_;
    platform::db::Query qryBalanca_;
    platform::db::Query Q_ListaBalanca;
    bool portListBuilt_ = false;
    bool Gravou = false; // cleared when b_Liga is switched on
};

} // namespace station
