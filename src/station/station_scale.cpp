// The station's side of the scale: which scale of the workstation is in use, opening its connection,
// turning each frame into the weights on the screen and the confirm button's state, the weight file,
// and the lamp that tells the operator whether the scale is sending.

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_ports.h"
#include "devices/scale_health.h"
#include "frame/message_dialog.h"
#include "frame/num_edit_rules.h"
#include "platform/serial/packet_framer.h"
#include "port_warnings.h"
#include "station_form.h"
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

QPalette::ColorRole baseRole() {
    return QPalette::Base;
}

// The colour comes from the style's standard palette and not from the combo's own, so repeated
// calls don't build on an earlier colour and enabling the combo again brings back the normal
// background.
void paintSelector(QComboBox* combo, bool enabled) {
    QPalette palette = combo->palette();
    palette.setColor(baseRole(),
                     combo->style()->standardPalette().color(enabled ? QPalette::Base : QPalette::Button));
    combo->setPalette(palette);
}

} // namespace

// Each scale of the selector carries what the screen reads of its qryBalanca row, so that a frame
// never walks the data set (nor moves its current row) to learn the selected scale's model.
constexpr int kLinhaBalancaRole = Qt::UserRole + 1;

// Needs qryBalanca open. The item's ordinary data is the scale's id, while the map under
// kLinhaBalancaRole holds the three columns that balancaSelecionada can return; a further column
// has to be added to the list here first.
void TF_ImpressaoEtiquetas::preencheSeletorBalanca() {
    cmbBalanca->clear();
    for (qryBalanca.first(); !qryBalanca.eof(); qryBalanca.next()) {
        QVariantMap linha;
        for (const char* coluna : {"ID_PARAMETRO_BALANCA_ITEM", "INDICE", "NOME_MODELO_BALANCA"})
            linha.insert(QString::fromLatin1(coluna), qryBalanca.field(QString::fromLatin1(coluna)).value());
        cmbBalanca->addItem(qryBalanca.field(QStringLiteral("DESCRICAO_BALANCA")).asString(),
                            linha.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")));
        cmbBalanca->setItemData(cmbBalanca->count() - 1, linha, kLinhaBalancaRole);
    }
    // The loop leaves the query past its last row, so it is put back on the first one, which is
    // also the item the refilled selector shows.
    qryBalanca.first();
}

// The column name may be given in any case, since the map's keys are upper case. With nothing
// selected, or a column the map lacks, the result is an invalid QVariant, which callers read as 0
// or as empty text.
QVariant TF_ImpressaoEtiquetas::balancaSelecionada(const QString& coluna) const {
    return cmbBalanca->currentData(kLinhaBalancaRole).toMap().value(coluna.toUpper());
}

QString TF_ImpressaoEtiquetas::modeloBalanca() const {
    return balancaSelecionada(QStringLiteral("NOME_MODELO_BALANCA")).toString();
}

// Creates the connection objects without opening them; AbreBalancaSelecionada opens the one it
// needs. A second call does nothing until fechaConexoesBalanca resets the flag. The objects are
// appended in the query's order because INDICE is later used as the position in FListaDeBalanca.
void TF_ImpressaoEtiquetas::CriaListaPortasBalanca() {
    if (listaBalancasCriada_)
        return;
    listaBalancasCriada_ = true;
    queries::openListaBalanca(Q_ListaBalanca, empresaLinha(), core::NomeEstacao());
    for (Q_ListaBalanca.first(); !Q_ListaBalanca.eof(); Q_ListaBalanca.next()) {
        // This overwrites the parameters in use: after the loop parametroPeriferico describes the
        // last port of the list, not the selected scale, until cmbBalancaClick loads the selected
        // one's.
        parametroPeriferico = devices::CarregaParametrosPeriferico(
            int(empresaLinha()), core::NomeEstacao(),
            int(Q_ListaBalanca.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
            auto* port = new QSerialPort(this);
            port->setObjectName(QStringLiteral("ComPortBalanca%1").arg(FListaDeBalanca.size()));
            FListaDeBalanca.append(port);
        } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
            auto* socket = new QTcpSocket(this);
            socket->setObjectName(QStringLiteral("ssClientBalanca%1").arg(FListaDeBalanca.size()));
            // The sockets share one read routine, which reads only from ssClientBalanca, so data
            // on a socket that is not the current one must not start it.
            core::guardedConnect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (socket == ssClientBalanca)
                    ssClientBalancaRead();
            });
            FListaDeBalanca.append(socket);
        }
    }
}

// Goes by the parameters loaded last and by qryBalanca. A terminal without serial ports gets no
// selector at all. Otherwise the selector is locked only when the query is open with exactly one
// row, as there is then nothing to choose.
void TF_ImpressaoEtiquetas::AjustaSeletorBalanca() {
    if (parametroPeriferico.TerminalSemPortaSerial) {
        cmbBalanca->hide();
        lblBalanca->hide();
        return;
    }
    cmbBalanca->show();
    lblBalanca->show();
    const bool single = qryBalanca.isOpen() && qryBalanca.rowCount() == 1;
    cmbBalanca->setEnabled(!single);
    paintSelector(cmbBalanca, !single);
}

void TF_ImpressaoEtiquetas::ConfiguraDecodificadorBalanca() {
    devices::configureScaleDecoder(objBalanca, parametroPeriferico);
}

// Expects parametroPeriferico to be loaded already for the selected scale, since its
// balancaComunicacao decides between serial port and socket. An index outside the list, or an
// object of the other kind, gives a null pointer and the method returns without opening anything.
void TF_ImpressaoEtiquetas::AbreBalancaSelecionada() {
    const int indice = balancaSelecionada(QStringLiteral("INDICE")).toInt();
    QObject* conexao = FListaDeBalanca.value(indice);
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
        if (ssClientBalanca)
            devices::FechaPorta(ssClientBalanca);
        ssClientBalanca = nullptr;
        ComPortBalanca = qobject_cast<QSerialPort*>(conexao);
        if (!ComPortBalanca)
            return;
        // A code of 0 means no delimiter and gives an empty string; any other code gives a single
        // byte, so 2 becomes the byte 0x02.
        const auto delimiter = [](qint32 code) { return code ? QByteArray(1, char(code)) : QByteArray(); };
        // The framer gets its delimiters and device before the port is opened, so that the first
        // bytes received are already cut by this scale's rules.
        ComDataPacketBalanca->setStartString(delimiter(parametroPeriferico.CaracterInicio));
        ComDataPacketBalanca->setStopString(delimiter(parametroPeriferico.CaracterFim));
        ComDataPacketBalanca->setDevice(ComPortBalanca);
        if (ComPortBalanca->isOpen())
            ComPortBalanca->close();
        AbrePortaBalanca(ComPortBalanca, parametroPeriferico);
        parametroPeriferico.id_parametro_balanca_item =
            balancaSelecionada(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"));
        DetectaPortaBalanca(parametroPeriferico, ComPortBalanca);
        // What arrived while the port was being opened and detected is dropped, so that the first
        // frame handled does not start with leftovers.
        ComDataPacketBalanca->clear();
        vigiaBalanca(ComPortBalanca);
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
        auto* socket = qobject_cast<QTcpSocket*>(conexao);
        if (!socket)
            return;
        // This also covers a connection still being made, which is kept instead of being started a
        // second time.
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // Already connected (F1 again): only watched again, since the watch stopped with the framer.
            ssClientBalanca = socket;
            vigiaBalanca(socket);
            return;
        }
        if (ComPortBalanca)
            devices::FechaPorta(ComPortBalanca);
        ComPortBalanca = nullptr;
        ComDataPacketBalanca->setDevice(nullptr);
        ssClientBalanca = socket;
        AbrePortaBalanca(ssClientBalanca, parametroPeriferico);
        VerificaConexaoBalancaIP(ssClientBalanca);
        vigiaBalanca(ssClientBalanca);
    }
}

void TF_ImpressaoEtiquetas::AbrePortaLeitorEstacao() {
    if (parametroPeriferico.TipoLeitor != QLatin1String("S"))
        return;
    // The watch is stopped first so that its own retry cannot run while the port is being opened
    // here.
    saudeLeitor->stop();
    AbrePortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
    // Told once above when it failed; from here on it is retried quietly.
    saudeLeitor->watch(ComPortLeitor, [this] {
        // A serial port is either open or not, so only opened ends the retries; reabreBalanca also
        // accepts connecting because of the network scales.
        return devices::openReaderPort(ComPortLeitor, DataPacketLeitor, parametroPeriferico).outcome ==
               devices::PortOpenResult::opened;
    });
}

void TF_ImpressaoEtiquetas::fechaPortaLeitor() {
    if (parametroPeriferico.TipoLeitor != QLatin1String("S"))
        return;
    // Stopped before the port is closed, or the watch could take the closing for a loss and open
    // the port again.
    saudeLeitor->stop();
    devices::FechaPorta(ComPortLeitor);
}

// Ends the watch and the supply of bytes to the framer but leaves the connection itself open.
// Whoever calls this must start the watch again, as AbreBalancaSelecionada does, or the lamp and
// the reopening stop working for the scale.
void TF_ImpressaoEtiquetas::detachScaleFramer() {
    saudeBalanca->stop();
    ComDataPacketBalanca->setDevice(nullptr);
}

// Detaching comes first so that neither the framer nor the watch still uses an object deleted in
// the loop. The two current pointers pointed into the list, so they are cleared with it, and
// resetting the flag lets CriaListaPortasBalanca build a new list.
void TF_ImpressaoEtiquetas::fechaConexoesBalanca() {
    detachScaleFramer();
    for (QObject* connection : std::as_const(FListaDeBalanca)) {
        devices::FechaPorta(connection);
        delete connection;
    }
    FListaDeBalanca.clear();
    listaBalancasCriada_ = false;
    ComPortBalanca = nullptr;
    ssClientBalanca = nullptr;
}

// With protocoloBalancaPrix 1 the watch is told not to expect a continuous stream. The retry calls
// reabreBalanca, which reads the current connection and parameters at that moment and not those of
// the time the watch began.
void TF_ImpressaoEtiquetas::vigiaBalanca(QObject* conexao) {
    saudeBalanca->setStreaming(parametroPeriferico.protocoloBalancaPrix != 1);
    saudeBalanca->watch(conexao, [this] { return reabreBalanca(); });
}

bool TF_ImpressaoEtiquetas::reabreBalanca() {
    QObject* conexao = ComPortBalanca ? static_cast<QObject*>(ComPortBalanca) : ssClientBalanca;
    if (!conexao)
        return false;
    // Quietly: the lamp already tells the operator, and a warning a second would bury the screen.
    const devices::PortOpenResult result = devices::openScalePort(conexao, parametroPeriferico);
    // A network connection is completed later, so connecting already counts as a successful
    // attempt; treating it as a failure would start another attempt over the one in progress.
    return result.outcome == devices::PortOpenResult::opened ||
           result.outcome == devices::PortOpenResult::connecting;
}

void TF_ImpressaoEtiquetas::scaleLost() {
    // Nothing the scale sent before it went may be weighed after it comes back.
    ComDataPacketBalanca->clear();
    objBalanca.limpaBuffer();
    StatusBalanca->setOn(false);
    // While CheckBox5 is ticked the weight does not come from the scale's frames, and with
    // protocol 1 the button may be enabled before a weight arrives, so in both cases the weights
    // and the button stay as they are.
    if (!CheckBox5->isChecked() && parametroPeriferico.protocoloBalancaPrix != 1) {
        // Four different values, so that no two of the kept readings are equal. With the counters
        // at 0 as well, readings from before the loss cannot count together with those that
        // follow.
        leitura.nPeso1 = 1;
        leitura.nPeso2 = 2;
        leitura.nPeso3 = 3;
        leitura.npeso4 = 4;
        leitura.contador = leitura.contador1 = leitura.contador2 = 0;
        leitura.habilita_botao = 0;
        leitura.Peso_Gravar = 0;
        LedConfirma->setOn(false);
        BitBtn3->setEnabled(false);
        lblPesoBruto->setText(QStringLiteral("-----"));
        lblPesoLiq->setText(QStringLiteral("-----"));
    }
}

void TF_ImpressaoEtiquetas::scaleReopened() {
    limpaBufferBalanca();
}

void TF_ImpressaoEtiquetas::limpaBufferBalanca() {
    // QSerialPort::clear works only on an open port. It drops the bytes waiting in the port, and
    // the framer is then emptied of any partial frame.
    if (ComPortBalanca && ComPortBalanca->isOpen())
        ComPortBalanca->clear();
    ComDataPacketBalanca->clear();
}

// Switches to the scale chosen in the selector. The order matters: the old scale is detached, the
// new parameters are loaded, the decoder is set from them, and only then is the connection opened.
// The framer's signals stay blocked until the method returns.
void TF_ImpressaoEtiquetas::cmbBalancaClick() {
    // No packet is handled while the scale is switched.
    const QSignalBlocker semPacotes(ComDataPacketBalanca);
    detachScaleFramer();
    parametroPeriferico = devices::CarregaParametrosPeriferico(
        int(empresaLinha()), core::NomeEstacao(),
        balancaSelecionada(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
    if (parametroPeriferico.TerminalSemPortaSerial)
        return;
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        ConfiguraDecodificadorBalanca();
    AbreBalancaSelecionada();
    // With protocol 1 and a filled Edit2 the operator may confirm at once. Otherwise the button
    // stays off until a reading enables it.
    if (parametroPeriferico.protocoloBalancaPrix == 1 && !CheckBox5->isChecked() &&
        !Edit2->text().trimmed().isEmpty()) {
        mostraAguardandoPesagem();
    } else {
        lblPesoBruto->setText(QStringLiteral("0.00"));
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
    }
    AjustaOpcoesPesagem(false);
}

void TF_ImpressaoEtiquetas::mostraAguardandoPesagem() {
    BitBtn3->setEnabled(true);
    LedConfirma->setOn(true);
    lblPesoBruto->setText(QStringLiteral("Aguardando pesagem..."));
    lblPesoLiq->setText(QStringLiteral("0.000"));
}

// -- frames ----------------------------------------------------------------------------------------

bool TF_ImpressaoEtiquetas::leiturasIgnoradas() const {
    // With a weight file configured the weight comes from Timer2Timer, so the frames of the scale
    // must not change the screen as well.
    return CheckBox5->isChecked() || !arquivoBalanca().isEmpty();
}

void TF_ImpressaoEtiquetas::ComDataPacketBalancaPacket(const QByteArray& packet) {
    frame::SetNumberFormat({u'.', u','});
    // Reported before the check below, so that the lamp shows a sending scale even while its
    // readings are ignored.
    saudeBalanca->frameArrived();
    if (leiturasIgnoradas())
        return;
    dispatchFrame(QString::fromLatin1(packet));
    // Runs after dispatchFrame so that the click works with the reading this frame has just
    // brought.
    if (parametroPeriferico.protocoloBalancaPrix == 1)
        BitBtn31Click(ComDataPacketBalanca);
}

void TF_ImpressaoEtiquetas::ssClientBalancaRead() {
    // Latin-1 turns each byte into exactly one character, so control bytes and values above 127
    // reach the decoder unchanged.
    const QString chunk = QString::fromLatin1(ssClientBalanca->readAll());
    if (!leiturasIgnoradas())
        objBalanca.UltimaLeituraBalanca = QDateTime::currentDateTime();
    // Every frame that came in this read, so that a burst does not leave weights waiting in the buffer.
    // The scale counts as alive by its frames, as on the serial port, not by bytes that decode to
    // nothing; so the bytes are decoded even while the readings are ignored.
    for (QString frame = objBalanca.geraStringLeitura(chunk); !frame.trimmed().isEmpty();
         frame = objBalanca.geraStringLeitura(QString())) {
        saudeBalanca->frameArrived();
        // Asked again for each frame, so that a change made while one frame is handled already
        // applies to the rest of the burst.
        if (!leiturasIgnoradas())
            dispatchFrame(frame);
    }
}

// Common end of the serial and network paths. TipoRotinaBalanca "G" uses the configurable decoder;
// otherwise the selected scale's model name picks a brand reader, and a frame of a model without
// one is dropped.
void TF_ImpressaoEtiquetas::dispatchFrame(const QString& frame) {
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) {
        LeituraGenerica(frame);
        return;
    }
    const devices::BrandReader reader = devices::brandReaderForModel(modeloBalanca());
    if (reader == devices::BrandReader::None)
        return;
    aplicaLeitura(devices::readBrand(reader, frame, parametroPeriferico, contextoLeitura(), leitura));
}

void TF_ImpressaoEtiquetas::LeituraGenerica(const QString& frame) {
    if (!pesagemAtiva)
        return;
    try {
        // TempoEspera is in milliseconds and blocks the screen's thread for each frame: with 200,
        // a burst of five frames holds the screen for a full second.
        if (parametroPeriferico.TempoEspera > 0)
            QThread::msleep(ulong(parametroPeriferico.TempoEspera));
        objBalanca.processarString(frame);
        aplicaLeitura(devices::readGenericWeight(objBalanca.Peso(), objBalanca.PesoEstavel(),
                                                 contextoLeitura(), leitura));
    } catch (const core::SilentAbort&) {
        // A silent abort goes on to the caller without a message; the dialog below is for real
        // errors only.
        throw;
    } catch (const std::exception& error) {
        frame::showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"),
                              QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") +
                                  QString::fromUtf8(error.what()),
                              this);
    }
}

// Built anew for each reading, so that a change of product, tare or automatic weighing counts from
// the next frame on. The product's weight limit is read only when its details are open with a row,
// and is 0 otherwise.
devices::ScaleReadingContext TF_ImpressaoEtiquetas::contextoLeitura() const {
    devices::ScaleReadingContext context;
    context.pesagemAtiva = pesagemAtiva;
    context.productEntered = devices::hasProductDescription(Label5->text());
    context.productDetailsOpen = Q_DetalhesProduto.isOpen() && !Q_DetalhesProduto.isEmpty();
    context.limite_peso =
        context.productDetailsOpen ? Q_DetalhesProduto.field(QStringLiteral("LIMITE_PESO")).asFloat() : 0;
    context.validaPesoMinimoMaximo = validaPesoMinimoMaximo;
    const TaresAndStandardWeight::Weights& tare = TaresAndStandardWeight::of(*this).weights();
    context.p_tara = tare.p_tara;
    context.taraAgregada = tare.taraAgregada;
    context.vUtilizaEmbalagemPlastica = tare.vUtilizaEmbalagemPlastica;
    context.automaticWeighing = CheckBox2->isChecked();
    return context;
}

// Carries out what a reader decided. The weights and the button come first and the automatic
// confirmation last, so that confirming finds the screen already up to date. A button value other
// than Enable or Disable leaves the button and its lamp as they were.
void TF_ImpressaoEtiquetas::aplicaLeitura(const devices::ScaleReading& reading) {
    if (reading.showWeights) {
        lblPesoBruto->setText(reading.grossText);
        lblPesoLiq->setText(reading.netText);
        // Painted now rather than through the event loop: a frame handler is not entered again from here.
        lblPesoBruto->repaint();
        lblPesoLiq->repaint();
        emit weightShown();
    }
    if (reading.button == devices::ConfirmButton::Enable) {
        LedConfirma->setOn(true);
        BitBtn3->setEnabled(true);
    } else if (reading.button == devices::ConfirmButton::Disable) {
        LedConfirma->setOn(false);
        BitBtn3->setEnabled(false);
    }
    if (reading.confirmAutomatically)
        ConfirmaPesagemAutomatica();
}

// -- the lamp and the weight file ------------------------------------------------------------------

void TF_ImpressaoEtiquetas::Timer1Timer() {
    // An open port is not enough: the framer must be attached to it, so the lamp goes off after
    // detachScaleFramer even though the port stays open.
    const bool serial =
        ComPortBalanca && ComPortBalanca->isOpen() && ComDataPacketBalanca->device() == ComPortBalanca;
    const bool tcp = ssClientBalanca && ssClientBalanca->state() == QAbstractSocket::ConnectedState;
    StatusBalanca->setOn((serial || tcp) && saudeBalanca->alive());
}

void TF_ImpressaoEtiquetas::ligaBalanca(bool ligada) {
    {
        // Setting the button in code must not also fire its own signal; Liga or Desliga is called
        // once, below, after the block has ended.
        const QSignalBlocker semSinal(b_Liga);
        b_Liga->setChecked(ligada);
    }
    ligada ? Liga() : Desliga();
}

void TF_ImpressaoEtiquetas::Liga() {
    Timer2->start();
    Gravou = false;
    aplicaLeitura(devices::switchOnWeightFile(leitura));
    const QString arquivo = arquivoBalanca();
    // A file left from before the switch-on would otherwise be taken by Timer2Timer as a new
    // weighing.
    if (!arquivo.isEmpty() && QFile::exists(arquivo))
        QFile::remove(arquivo);
}

void TF_ImpressaoEtiquetas::Desliga() {
    Timer2->stop();
}

// Looks for the weight file at each tick of Timer2, which runs between Liga and Desliga. While
// Edit2 is empty the file is left in place, so its weight waits until the field is filled.
void TF_ImpressaoEtiquetas::Timer2Timer() {
    const QString arquivo = arquivoBalanca();
    if (arquivo.isEmpty() || Edit2->text().isEmpty() || !QFile::exists(arquivo))
        return;
    QFile file(arquivo);
    std::optional<double> peso;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString primeiraLinha =
            QString::fromLatin1(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        file.close();
        // Only the first line counts, without its line ending. If the file cannot be opened, peso
        // stays empty and the tick ends below without touching the screen.
        peso = devices::weightFileValue(modeloBalanca(), primeiraLinha, tipoProcesso() == QLatin1String("T"),
                                        leitura.nPeso);
    }
    // Read or not, the reading is used up.
    QFile::remove(arquivo);
    if (!peso)
        return;
    // Stored before the tare is updated and the reading evaluated, since readWeightFile gets the
    // new weight through leitura.
    leitura.nPeso = *peso;
    if (!verificaTara)
        TaresAndStandardWeight::of(*this).Atualiza_Tara();
    // Taken from the label after Atualiza_Tara may have run. The text "1.250" gives 1.25, and text
    // that is not a number gives 0.
    const double taraMostrada = lblTara->text().toDouble();
    aplicaLeitura(devices::readWeightFile(contextoLeitura(), taraMostrada, leitura));
}

} // namespace station
