/*
 * Connects a weighing station to its selected scale and turns what arrives into weights on the
 * screen. A serial port delivers packets through the framer, a TCP socket through the station's
 * decoder; both paths meet in dispatchFrame, whose readers yield a result that applyReading puts
 * on the labels, lamp and button. A polled weight file feeds applyReading too. The steps share the
 * station's peripheral record and the loop state leitura_, so the port list must be built and the
 * selected scale's record loaded before its connection is opened.
 */
#include "scale_connection.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_ports.h"
#include "devices/scale_health.h"
#include "entered_product.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "platform/serial/packet_framer.h"
#include "port_warnings.h"
#include "station_form.h"
#include "station_part.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace station {

namespace {

// Each scale of the selector carries what the screen reads of its qryBalanca row, so that a frame
// never walks the data set (nor moves its current row) to learn the selected scale's model.
constexpr int kLinhaBalancaRole = Qt::UserRole + 1;

// The selector in the window colour while the operator may pick a scale, in the button face's otherwise.
void paintSelector(QComboBox* combo, bool enabled) {
    // The colour comes from the style's standard palette, not from the combo's own, because the
    // combo's Base may already have been replaced by an earlier call.
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Base,
                     combo->style()->standardPalette().color(enabled ? QPalette::Base : QPalette::Button));
    combo->setPalette(palette);
}

// Code 0 means no delimiter and gives an empty array; any other code gives one byte, so 2 becomes
// the single byte 0x02.
QByteArray delimiter(qint32 code) {
    return code ? QByteArray(1, char(code)) : QByteArray();
}

} // namespace

// Only looks the part up, while of() creates it when the station has none yet.
ScaleConnection* ScaleConnection::find(const TF_ImpressaoEtiquetas& station) {
    return findPart<ScaleConnection>(station);
}

ScaleConnection& ScaleConnection::of(TF_ImpressaoEtiquetas& station) {
    return partOrNew<ScaleConnection>(station);
}

// The timers, the packet framer and the watch of the connection; the status lamp's timer runs from the
// start.
ScaleConnection::ScaleConnection(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station) {
    namePart(*this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    ComDataPacketBalanca = new platform::serial::PacketFramer(this);
    ComDataPacketBalanca->setObjectName(QStringLiteral("ComDataPacketBalanca"));
    ComDataPacketBalanca->setIncludeDelimiters(true);
    health_ = new devices::ScaleHealth(this);
    health_->setObjectName(QStringLiteral("saudeBalanca"));

    using core::guardedConnect;
    guardedConnect(ComDataPacketBalanca, &platform::serial::PacketFramer::packetReceived, this,
                   &ScaleConnection::ComDataPacketBalancaPacket);
    guardedConnect(Timer1, &QTimer::timeout, this, &ScaleConnection::Timer1Timer);
    guardedConnect(Timer2, &QTimer::timeout, this, &ScaleConnection::Timer2Timer);
    guardedConnect(health_, &devices::ScaleHealth::lost, this, &ScaleConnection::scaleLost);
    guardedConnect(health_, &devices::ScaleHealth::reopened, this, &ScaleConnection::scaleReopened);
    Timer1->start();
}

// -- the scales of the workstation ------------------------------------------------------------------

void ScaleConnection::openScaleList() {
    queries::openBalancas(qryBalanca_, station_.lineCompany(), core::NomeEstacao());
    fillSelector();
}

void ScaleConnection::fillSelector() {
    QComboBox* cmbBalanca = station_.cmbBalanca;
    cmbBalanca->clear();
    for (qryBalanca_.first(); !qryBalanca_.eof(); qryBalanca_.next()) {
        // The keys are the upper-case column names, which selectedScale relies on when it looks a
        // value up.
        QVariantMap linha;
        for (const char* coluna : {"ID_PARAMETRO_BALANCA_ITEM", "INDICE", "NOME_MODELO_BALANCA"})
            linha.insert(QString::fromLatin1(coluna), qryBalanca_.field(QString::fromLatin1(coluna)).value());
        cmbBalanca->addItem(qryBalanca_.field(QStringLiteral("DESCRICAO_BALANCA")).asString(),
                            linha.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")));
        cmbBalanca->setItemData(cmbBalanca->count() - 1, linha, kLinhaBalancaRole);
    }
    // The loop leaves the query past its last row, so it is put back on the first.
    qryBalanca_.first();
}

QVariant ScaleConnection::selectedScale(const QString& coluna) const {
    // With nothing selected currentData is invalid, the map is empty and the result is an invalid
    // QVariant, which reads as 0 or as empty text.
    return station_.cmbBalanca->currentData(kLinhaBalancaRole).toMap().value(coluna.toUpper());
}

QString ScaleConnection::model() const {
    return selectedScale(QStringLiteral("NOME_MODELO_BALANCA")).toString();
}

void ScaleConnection::CriaListaPortasBalanca() {
    if (portListBuilt_)
        return;
    // Stays set until closeConnections clears it, so repeated calls do not add the same ports
    // twice.
    portListBuilt_ = true;
    devices::TParametrizacaoPeriferico& parametros = station_.parametroPeriferico;
    QList<QObject*>& lista = station_.FListaDeBalanca;
    queries::openListaBalanca(Q_ListaBalanca, station_.lineCompany(), core::NomeEstacao());
    for (Q_ListaBalanca.first(); !Q_ListaBalanca.eof(); Q_ListaBalanca.next()) {
        // This loads into the station's shared record, not a local copy. After the loop the record
        // describes the last scale of the list, until another load such as the one in
        // cmbBalancaClick replaces it.
        parametros = devices::CarregaParametrosPeriferico(
            int(station_.lineCompany()), core::NomeEstacao(),
            int(Q_ListaBalanca.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        if (parametros.balancaComunicacao == QLatin1String("S")) {
            auto* port = new QSerialPort(this);
            // The number is the list size before the append, that is, the entry's own position,
            // counted over both kinds together: a serial port followed by a socket gives
            // ComPortBalanca0 and ssClientBalanca1.
            port->setObjectName(QStringLiteral("ComPortBalanca%1").arg(lista.size()));
            lista.append(port);
        } else if (parametros.balancaComunicacao == QLatin1String("I")) {
            auto* socket = new QTcpSocket(this);
            socket->setObjectName(QStringLiteral("ssClientBalanca%1").arg(lista.size()));
            // Each socket is connected once, here, and the test inside lets through just the one
            // in use at that moment. Switching scales therefore needs no reconnecting of signals.
            core::guardedConnect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (socket == ssClientBalanca_)
                    ssClientBalancaRead();
            });
            lista.append(socket);
        }
    }
}

void ScaleConnection::AjustaSeletorBalanca() {
    if (station_.parametroPeriferico.TerminalSemPortaSerial) {
        station_.cmbBalanca->hide();
        station_.lblBalanca->hide();
        return;
    }
    station_.cmbBalanca->show();
    station_.lblBalanca->show();
    // Only exactly one row locks the selector; a closed or empty list leaves it enabled.
    const bool single = qryBalanca_.isOpen() && qryBalanca_.rowCount() == 1;
    station_.cmbBalanca->setEnabled(!single);
    paintSelector(station_.cmbBalanca, !single);
}

void ScaleConnection::ConfiguraDecodificadorBalanca() {
    devices::configureScaleDecoder(station_.objBalanca, station_.parametroPeriferico);
}

void ScaleConnection::applyFrameDelimiters() {
    ComDataPacketBalanca->setStartString(delimiter(station_.parametroPeriferico.CaracterInicio));
    ComDataPacketBalanca->setStopString(delimiter(station_.parametroPeriferico.CaracterFim));
}

// -- opening and watching the connection ------------------------------------------------------------

void ScaleConnection::AbreBalancaSelecionada() {
    devices::TParametrizacaoPeriferico& parametros = station_.parametroPeriferico;
    const int indice = selectedScale(QStringLiteral("INDICE")).toInt();
    // INDICE is used as a position in the port list, so the list's order must agree with it.
    // QList::value gives null for a position outside the list, and the casts below then end the
    // method without opening anything.
    QObject* conexao = station_.FListaDeBalanca.value(indice);
    if (parametros.balancaComunicacao == QLatin1String("S")) {
        // The other kind of connection is closed and its pointer cleared first, because
        // reopenConnection and the lamp choose what to look at by these two pointers.
        if (ssClientBalanca_)
            devices::FechaPorta(ssClientBalanca_);
        ssClientBalanca_ = nullptr;
        ComPortBalanca_ = qobject_cast<QSerialPort*>(conexao);
        if (!ComPortBalanca_)
            return;
        // Delimiters and device are set before the port opens, so the first bytes are already cut
        // with this scale's characters.
        applyFrameDelimiters();
        ComDataPacketBalanca->setDevice(ComPortBalanca_);
        // The port may still be open from an earlier selection; closing it lets it be opened
        // afresh with the record as it now stands.
        if (ComPortBalanca_->isOpen())
            ComPortBalanca_->close();
        AbrePortaBalanca(ComPortBalanca_, parametros);
        parametros.id_parametro_balanca_item = selectedScale(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"));
        DetectaPortaBalanca(parametros, ComPortBalanca_);
        // Whatever the framer gathered while the port was being opened and detected is dropped, so
        // that the watch and the readers begin with fresh packets.
        ComDataPacketBalanca->clear();
        watchConnection(ComPortBalanca_);
    } else if (parametros.balancaComunicacao == QLatin1String("I")) {
        auto* socket = qobject_cast<QTcpSocket*>(conexao);
        if (!socket)
            return;
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // Already connected (F1 again): only watched again, since the watch stopped with the framer.
            ssClientBalanca_ = socket;
            watchConnection(socket);
            return;
        }
        if (ComPortBalanca_)
            devices::FechaPorta(ComPortBalanca_);
        ComPortBalanca_ = nullptr;
        // A socket's bytes do not pass through the framer: ssClientBalancaRead has the station's
        // decoder cut them into frames.
        ComDataPacketBalanca->setDevice(nullptr);
        ssClientBalanca_ = socket;
        AbrePortaBalanca(ssClientBalanca_, parametros);
        VerificaConexaoBalancaIP(ssClientBalanca_);
        watchConnection(ssClientBalanca_);
    }
}

void ScaleConnection::detachFramer() {
    health_->stop();
    ComDataPacketBalanca->setDevice(nullptr);
}

void ScaleConnection::closeConnections() {
    // The watch and the framer must let go of the connections before these are deleted below;
    // otherwise they would be left holding pointers to destroyed objects.
    detachFramer();
    for (QObject* connection : std::as_const(station_.FListaDeBalanca)) {
        devices::FechaPorta(connection);
        delete connection;
    }
    station_.FListaDeBalanca.clear();
    // Timer1 keeps ticking after this method when it is not called from shutDown, and it calls
    // methods on these pointers when they are not null, so they must not outlive the objects.
    ComPortBalanca_ = nullptr;
    ssClientBalanca_ = nullptr;
    portListBuilt_ = false;
}

void ScaleConnection::shutDown() {
    Timer1->stop();
    Timer2->stop();
    closeConnections();
}

void ScaleConnection::watchConnection(QObject* connection) {
    // Protocol value 1 marks a scale that sends its weight on request, so its connection is not
    // watched as a steady stream. All other values are.
    health_->setStreaming(station_.parametroPeriferico.protocoloBalancaPrix != 1);
    health_->watch(connection, [this] { return reopenConnection(); });
}

bool ScaleConnection::reopenConnection() {
    // The pointers are read when the watch calls, not when the watch began, so it is the
    // connection in use at that time that gets reopened. The serial port goes first when both are
    // set.
    QObject* conexao = ComPortBalanca_ ? static_cast<QObject*>(ComPortBalanca_) : ssClientBalanca_;
    if (!conexao)
        return false;
    // Quietly: the lamp already tells the operator, and a warning a second would bury the screen.
    const devices::PortOpenResult result = devices::openScalePort(conexao, station_.parametroPeriferico);
    return result.outcome == devices::PortOpenResult::opened ||
           result.outcome == devices::PortOpenResult::connecting;
}

void ScaleConnection::scaleLost() {
    // Nothing the scale sent before it went may be weighed after it comes back.
    ComDataPacketBalanca->clear();
    station_.objBalanca.limpaBuffer();
    station_.StatusBalanca->setOn(false);
    // With CheckBox5 ticked the shown weight does not come from the scale, and a request-driven
    // scale has no running reading to void. In both cases the labels, the button and the loop
    // state are left alone.
    if (!station_.CheckBox5->isChecked() && station_.parametroPeriferico.protocoloBalancaPrix != 1) {
        devices::ScaleReadingState& leitura = leitura_;
        // Four values that differ from one another, so that the emptied readings do not look like
        // one weight repeated.
        leitura.nPeso1 = 1;
        leitura.nPeso2 = 2;
        leitura.nPeso3 = 3;
        leitura.npeso4 = 4;
        leitura.contador = leitura.contador1 = leitura.contador2 = 0;
        leitura.habilita_botao = 0;
        leitura.Peso_Gravar = 0;
        station_.LedConfirma->setOn(false);
        station_.BitBtn3->setEnabled(false);
        station_.lblPesoBruto->setText(QStringLiteral("-----"));
        station_.lblPesoLiq->setText(QStringLiteral("-----"));
    }
}

void ScaleConnection::scaleReopened() {
    // The port's own buffers are cleared as well as the framer, since bytes queued there would
    // otherwise be framed after the reconnection.
    clearBuffers();
}

void ScaleConnection::clearPort() {
    if (ComPortBalanca_ && ComPortBalanca_->isOpen())
        ComPortBalanca_->clear();
}

void ScaleConnection::clearBuffers() {
    clearPort();
    ComDataPacketBalanca->clear();
}

void ScaleConnection::requestWeight() {
    if (ComPortBalanca_ && ComPortBalanca_->isOpen())
        ComPortBalanca_->write(QByteArray(1, char(station_.parametroPeriferico.ComandoLeituraPrix)));
}

// ComDataPacketBalancaPacket passes the framer as sender to BitBtn31Click; a comparison with it
// tells that call from a real click. A null sender gives false.
bool ScaleConnection::isFramer(const QObject* sender) const {
    return sender && sender == ComDataPacketBalanca;
}

void ScaleConnection::cmbBalancaClick() {
    // No packet is handled while the scale is switched.
    const QSignalBlocker semPacotes(ComDataPacketBalanca);
    // Must come before the record is replaced: the watch reopens with the station's shared record,
    // and could otherwise open the old connection with the new scale's settings.
    detachFramer();
    devices::TParametrizacaoPeriferico& parametros = station_.parametroPeriferico;
    parametros = devices::CarregaParametrosPeriferico(
        int(station_.lineCompany()), core::NomeEstacao(),
        selectedScale(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
    if (parametros.TerminalSemPortaSerial)
        return;
    if (parametros.TipoRotinaBalanca == QLatin1String("G"))
        ConfiguraDecodificadorBalanca();
    AbreBalancaSelecionada();
    // A request-driven scale sends nothing until asked, so with Edit2 filled the confirm button is
    // enabled at once. In the other cases it stays disabled until a reader's result enables it.
    if (parametros.protocoloBalancaPrix == 1 && !station_.CheckBox5->isChecked() &&
        !station_.Edit2->text().trimmed().isEmpty()) {
        showAwaitingWeighing();
    } else {
        station_.lblPesoBruto->setText(QStringLiteral("0.00"));
        station_.BitBtn3->setEnabled(false);
        station_.LedConfirma->setOn(false);
    }
    station_.AjustaOpcoesPesagem(false);
}

void ScaleConnection::showAwaitingWeighing() {
    station_.BitBtn3->setEnabled(true);
    station_.LedConfirma->setOn(true);
    station_.lblPesoBruto->setText(QStringLiteral("Aguardando pesagem..."));
    station_.lblPesoLiq->setText(QStringLiteral("0.000"));
}

// -- frames ----------------------------------------------------------------------------------------

bool ScaleConnection::readingsIgnored() const {
    return station_.CheckBox5->isChecked() || !station_.weightFile().isEmpty();
}

void ScaleConnection::ComDataPacketBalancaPacket(const QByteArray& packet) {
    frame::SetNumberFormat({u'.', u','});
    // Counted before the test below, so the lamp still shows a live scale while its readings are
    // ignored.
    health_->frameArrived();
    if (readingsIgnored())
        return;
    dispatchFrame(QString::fromLatin1(packet));
    // The frame has already gone through dispatchFrame, so the loop state is up to date when the
    // answer of a request-driven scale runs the weighing command.
    if (station_.parametroPeriferico.protocoloBalancaPrix == 1)
        station_.BitBtn31Click(ComDataPacketBalanca);
}

void ScaleConnection::ssClientBalancaRead() {
    // The new bytes go to the decoder once; the later calls in the loop pass an empty string to
    // draw out what it still holds. If one read brings two whole frames, the first call returns
    // one, the second the other, and the third a blank that ends the loop.
    const QString chunk = QString::fromLatin1(ssClientBalanca_->readAll());
    devices::TBalanca& decoder = station_.objBalanca;
    if (!readingsIgnored())
        decoder.UltimaLeituraBalanca = QDateTime::currentDateTime();
    // Every frame that came in this read, so that a burst does not leave weights waiting in the buffer.
    // The scale counts as alive by its frames, as on the serial port, not by bytes that decode to
    // nothing; so the bytes are decoded even while the readings are ignored.
    for (QString frame = decoder.geraStringLeitura(chunk); !frame.trimmed().isEmpty();
         frame = decoder.geraStringLeitura(QString())) {
        health_->frameArrived();
        if (!readingsIgnored())
            dispatchFrame(frame);
    }
}

void ScaleConnection::dispatchFrame(const QString& frame) {
    const devices::TParametrizacaoPeriferico& parametros = station_.parametroPeriferico;
    // The generic routine decodes by the configured record and needs no model; otherwise the model
    // name of the selected scale picks the reader, and a model without one has its frames dropped.
    if (parametros.TipoRotinaBalanca == QLatin1String("G")) {
        LeituraGenerica(frame);
        return;
    }
    const devices::BrandReader reader = devices::brandReaderForModel(model());
    if (reader == devices::BrandReader::None)
        return;
    applyReading(devices::readBrand(reader, frame, parametros, readingContext(), leitura_));
}

void ScaleConnection::LeituraGenerica(const QString& frame) {
    if (!station_.pesagemAtiva)
        return;
    try {
        const devices::TParametrizacaoPeriferico& parametros = station_.parametroPeriferico;
        if (parametros.TempoEspera > 0)
            QThread::msleep(ulong(parametros.TempoEspera));
        devices::TBalanca& decoder = station_.objBalanca;
        decoder.processarString(frame);
        applyReading(
            devices::readGenericWeight(decoder.Peso(), decoder.PesoEstavel(), readingContext(), leitura_));
    } catch (const core::SilentAbort&) {
        // Passed on without a message box. Handlers are tried in order, so this one has to stand
        // before the std::exception handler.
        throw;
    } catch (const std::exception& error) {
        frame::errorBox(&station_, QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") +
                                       QString::fromUtf8(error.what()));
    }
}

devices::ScaleReadingContext ScaleConnection::readingContext() const {
    const platform::db::Query& detalhes = EnteredProduct::of(station_).Q_DetalhesProduto;
    // A snapshot taken anew for each reading, so that a change of product, tare or option counts
    // from the next frame on.
    devices::ScaleReadingContext context;
    context.pesagemAtiva = station_.pesagemAtiva;
    context.productEntered = devices::hasProductDescription(station_.Label5->text());
    context.productDetailsOpen = detalhes.isOpen() && !detalhes.isEmpty();
    // The field is read only when there is a product row; without one the limit is 0.
    context.limite_peso =
        context.productDetailsOpen ? detalhes.field(QStringLiteral("LIMITE_PESO")).asFloat() : 0;
    context.validaPesoMinimoMaximo = EnteredProduct::of(station_).validaPesoMinimoMaximo;
    const TaresAndStandardWeight::Weights& tare = TaresAndStandardWeight::of(station_).weights();
    context.p_tara = tare.p_tara;
    context.taraAgregada = tare.taraAgregada;
    context.vUtilizaEmbalagemPlastica = tare.vUtilizaEmbalagemPlastica;
    context.automaticWeighing = station_.CheckBox2->isChecked();
    return context;
}

void ScaleConnection::applyReading(const devices::ScaleReading& reading) {
    if (reading.showWeights) {
        station_.lblPesoBruto->setText(reading.grossText);
        station_.lblPesoLiq->setText(reading.netText);
        // Painted now rather than through the event loop: a frame handler is not entered again from here.
        station_.lblPesoBruto->repaint();
        station_.lblPesoLiq->repaint();
        emit weightShown();
    }
    // A result that asks for neither Enable nor Disable leaves the lamp and the button as they
    // are.
    if (reading.button == devices::ConfirmButton::Enable) {
        station_.LedConfirma->setOn(true);
        station_.BitBtn3->setEnabled(true);
    } else if (reading.button == devices::ConfirmButton::Disable) {
        station_.LedConfirma->setOn(false);
        station_.BitBtn3->setEnabled(false);
    }
    // Comes last, so that the weight is on the labels and the button is set before the station
    // confirms.
    if (reading.confirmAutomatically)
        station_.ConfirmaPesagemAutomatica();
}

// -- the lamp and the weight file ------------------------------------------------------------------

void ScaleConnection::Timer1Timer() {
    // An open port is not enough: the framer must also be attached to it. After detachFramer the
    // lamp therefore goes out although the port may still be open.
    const bool serial =
        ComPortBalanca_ && ComPortBalanca_->isOpen() && ComDataPacketBalanca->device() == ComPortBalanca_;
    const bool tcp = ssClientBalanca_ && ssClientBalanca_->state() == QAbstractSocket::ConnectedState;
    station_.StatusBalanca->setOn((serial || tcp) && health_->alive());
}

void ScaleConnection::switchScale(bool on) {
    {
        // Keeps setChecked from signalling, so that Liga or Desliga runs once, from the call
        // below, and runs even if the switch already stood that way. The inner block ends the
        // silence before that call.
        const QSignalBlocker semSinal(station_.b_Liga);
        station_.b_Liga->setChecked(on);
    }
    on ? Liga() : Desliga();
}

void ScaleConnection::Liga() {
    Timer2->start();
    Gravou = false;
    applyReading(devices::switchOnWeightFile(leitura_));
    // A file left from before the switch was turned on is deleted, or the first tick of Timer2
    // would take its old weight as a new one.
    const QString arquivo = station_.weightFile();
    if (!arquivo.isEmpty() && QFile::exists(arquivo))
        QFile::remove(arquivo);
}

void ScaleConnection::Desliga() {
    Timer2->stop();
}

void ScaleConnection::Timer2Timer() {
    // While Edit2 is empty the file is left in place, so its weight is taken on a later tick, once
    // something has been entered.
    const QString arquivo = station_.weightFile();
    if (arquivo.isEmpty() || station_.Edit2->text().isEmpty() || !QFile::exists(arquivo))
        return;
    devices::ScaleReadingState& leitura = leitura_;
    QFile file(arquivo);
    // Stays empty when the file cannot be opened or weightFileValue gives no weight; the tick then
    // ends without touching the loop state.
    std::optional<double> peso;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Just the first line counts, without its line end: a file holding "12.500" and a line
        // break gives "12.500".
        const QString primeiraLinha =
            QString::fromLatin1(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        file.close();
        peso = devices::weightFileValue(model(), primeiraLinha, station_.processType() == QLatin1String("T"),
                                        leitura.nPeso);
    }
    // Read or not, the reading is used up.
    QFile::remove(arquivo);
    if (!peso)
        return;
    leitura.nPeso = *peso;
    // The tares are brought up to date first, because readingContext copies them and lblTara is
    // read just below.
    if (!station_.tareCheck)
        TaresAndStandardWeight::of(station_).Atualiza_Tara();
    const double taraMostrada = station_.lblTara->text().toDouble();
    applyReading(devices::readWeightFile(readingContext(), taraMostrada, leitura));
}

} // namespace station
