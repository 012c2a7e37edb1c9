// The station's product entry: what the operator or a reader puts into the product field, the checks
// it passes, the product details and the pieces.
//
// Every refusal tells the operator, leaves the product field focused and writes nothing. What a text is
// (a code, a GTIN-13, an internal label, a QR payload, a portioned barcode) is product_codes.h's to say.

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_ports.h"
#include "frame/lookup_dialog.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "frame/station_prompt.h"
#include "piece_traceability.h"
#include "platform/serial/packet_framer.h"
#include "product_codes.h"
#include "product_queries.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_prompts.h"
#include "station_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace station {

namespace {

namespace pq = product_queries;

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both confirm an
// entry.
bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The English locale fixes the decimal point whatever the workstation's settings, and the
// thousands commas it adds are taken out again: 1234.5 becomes "1,234.500" and then "1234.500".
QString weightText(double value) {
    return QLocale(QLocale::English).toString(value, 'f', 3).remove(u',');
}

// The product field's and the pieces' events, handed to the screen's handlers as the form's own
// events would be. Focus moves caused by another window (a message opening) are no entry or exit.
class ProductEntryEvents : public QObject {
public:
    explicit ProductEntryEvents(TF_ImpressaoEtiquetas* station)
        : QObject(station)
        , station_(station) {}

protected:
    // The result comes back through a captured variable because the guarded call wraps a lambda.
    // It starts as false, and false lets the widget process the event itself; only a true from
    // dispatch withholds the event from it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool handled = false;
        core::guarded(station_, [&] { handled = dispatch(watched, event); });
        return handled;
    }

private:
    // The cast holds only for focus events, so dispatch calls this just for FocusIn and FocusOut.
    static bool byThisWindow(const QEvent* event) {
        const auto reason = static_cast<const QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    bool dispatch(QObject* watched, QEvent* event) {
        // A hidden screen (also one being destroyed, whose fields lose the focus as they go) is not
        // being entered.
        if (!station_->isVisible())
            return false;
        TF_ImpressaoEtiquetas& s = *station_;
        // The filter is installed on two widgets only, so a watched object that is not Edit2 is
        // the pieces field.
        const bool edit = watched == s.Edit2;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (byThisWindow(event))
                edit ? s.Edit2Enter() : s.AdrockSpinEdit1Enter();
            return false;
        case QEvent::FocusOut:
            if (byThisWindow(event))
                edit ? s.Edit2Exit() : s.AdrockSpinEdit1Exit();
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The single | is deliberate: unlike ||, it runs both handlers even when the first
            // returns true. The event is withheld from the widget if either of them handled it.
            if (edit)
                return s.Edit2KeyDown(key) | s.Edit2KeyPress(key);
            return s.AdrockSpinEdit1KeyDown(key) | s.AdrockSpinEdit1KeyPress(key);
        }
        default:
            return false;
        }
    }

    TF_ImpressaoEtiquetas* station_;
};

// Labels of the lot area that the screen may not have; clearing a missing one does nothing.
void clearLabel(QObject* form, const char* name) {
    if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name)))
        label->clear();
}

} // namespace

// -- wiring ------------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::connectProductEntry() {
    // Wires the product field, the pieces, the search button and the reader. The timer and the
    // event filter are children of the form, which deletes them with itself. The timer has to
    // exist before textChanged is connected, since Edit2Change starts it.
    TimerLeitorUSB = new QTimer(this);
    TimerLeitorUSB->setObjectName(QStringLiteral("TimerLeitorUSB"));
    TimerLeitorUSB->setInterval(200);
    // The timer repeats, but its handler stops it, so each start gives one timeout. Edit2Change
    // does not restart a running timer: the 200 ms count from the first change of the text, not
    // from the last.
    TimerLeitorUSB->setSingleShot(false);
    auto* events = new ProductEntryEvents(this);
    Edit2->installEventFilter(events);
    AdrockSpinEdit1->installEventFilter(events);
    SpeedButton1->setToolTip(QStringLiteral("Pesquisa Produto"));
    // textChanged is also emitted for a setText made by the program. Code that must not set off
    // Edit2Change puts a QSignalBlocker on the field first.
    core::guardedConnect(Edit2, &QLineEdit::textChanged, this, &TF_ImpressaoEtiquetas::Edit2Change);
    core::guardedConnect(SpeedButton1, &QToolButton::clicked, this,
                         &TF_ImpressaoEtiquetas::SpeedButton1Click);
    core::guardedConnect(AdrockSpinEdit1, &QSpinBox::valueChanged, this,
                         &TF_ImpressaoEtiquetas::AdrockSpinEdit1Change);
    core::guardedConnect(TimerLeitorUSB, &QTimer::timeout, this, &TF_ImpressaoEtiquetas::TimerLeitorUSBTimer);
    core::guardedConnect(DataPacketLeitor, &platform::serial::PacketFramer::packetReceived, this,
                         &TF_ImpressaoEtiquetas::DataPacketLeitorPacket);
}

// -- the product details -------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::abreDetalhesProduto(const QVariant& ordemProducao,
                                                const QVariant& idItemTabelaPcp, const QString& codigoProduto,
                                                const QString& origem) {
    // Opens Q_DetalhesProduto, the shared query that the pieces, lot, weight and date methods
    // below read. They test it with hasDetails first, or fall back to defaults when it has no row.
    pq::openDetalhesProduto(Q_DetalhesProduto, ordemProducao, idItemTabelaPcp, codigoProduto, origem);
}

namespace {

bool hasDetails(const platform::db::Query& q) {
    return q.isOpen() && !q.isEmpty();
}

} // namespace

// -- the product field ---------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::Edit2Enter() {
    // Starts a new entry: what was read before is dropped, and the text now in the field becomes
    // the "old" product that Edit2Exit compares against. An empty field is remembered as "0",
    // which Edit2Exit also takes for no product.
    codigoEAN13Lido.clear();
    v_utilizaQRCODE = false;
    const QString texto = Edit2->text().trimmed();
    codigo_produto_old = texto.isEmpty() ? QStringLiteral("0") : texto;
    codigo_produto_old_pecas = codigo_produto_old;
    // Outside process type T, coming back to a product whose details are open searches its order
    // again, so the order matches the product shown.
    if (hasDetails(Q_DetalhesProduto) && tipoProcesso() != QLatin1String("T"))
        LocalizaOrdemProducao(Q_DetalhesProduto.field(QStringLiteral("CODIGO_PRODUTO")).asString());
}

// Runs on each change of the text, typed or set by program. A weight taken for the previous text
// must not count for the next product, so the pending wait, the active weighing, the fixed date
// and the scale's buffers are all dropped.
void TF_ImpressaoEtiquetas::Edit2Change() {
    cancelaEsperaBalancaPorPedido();
    pesagemAtiva = false;
    cbDataFixa->setChecked(false);
    if (parametroPeriferico.trocarProdBalancaZerada == 1) {
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
        leitura.Nova_Pesagem = false;
    }
    ScaleConnection::of(*this).clearBuffers();
    // In barcode mode the first change starts the 200 ms limit. If no confirmation stops the timer
    // in time, TimerLeitorUSBTimer empties the field, which tells hand typing from a reader's
    // burst.
    if (ProdutoPorCodigoBarras() && TimerLeitorUSB && !TimerLeitorUSB->isActive())
        TimerLeitorUSB->start();
}

bool TF_ImpressaoEtiquetas::Edit2KeyDown(QKeyEvent* event) {
    teclaPressionada = qint16(event->key());
    if (isEnterKey(event) && ProdutoPorCodigoBarras()) {
        // A copy is needed: LocalizaProdutoEAN takes a reference, and the member is cleared while
        // it runs, for instance by Edit2Enter when the field regains the focus.
        const QString codigo = codigoEAN13Lido;
        LocalizaProdutoEAN(codigo);
        // Putting the product found into the field restarts the timer through Edit2Change. It is
        // stopped after the search, or the timeout would wipe the confirmed product.
        TimerLeitorUSB->stop();
        return true;
    }
    return false;
}

bool TF_ImpressaoEtiquetas::Edit2KeyPress(QKeyEvent* event) {
    const QString typed = event->text();
    // A key that gives no text, or more than one character, leaves a null QChar, which is neither
    // a digit nor fed to the label buffer.
    const QChar key = typed.size() == 1 ? typed.at(0) : QChar();
    const bool digito = key >= u'0' && key <= u'9';
    if (ProdutoPorCodigoBarras()) {
        // A reader types digits only: any other character is dropped (keys without one, such as the
        // arrows, still move the cursor).
        if (digito)
            codigoEAN13Lido.append(key);
        // True drops the key. A digit passes on to the field as well as into codigoEAN13Lido; a
        // letter or Enter is dropped; an arrow key has no character and passes.
        return !digito && (!key.isNull() || isEnterKey(event));
    }
    if (!isEnterKey(event)) {
        if (!key.isNull())
            feedInternalLabelKey(key, codigoProtudoEtiquetaInterna, v_lerQRCODE, v_utilizaQRCODE);
        // Outside barcode mode the character still reaches the field. The label buffer only
        // listens alongside, so that Enter can tell a label from a typed code.
        return false;
    }

    if (const auto codigo = internalLabelProductCode(codigoProtudoEtiquetaInterna)) {
        // Labels already read tie the entry to their product, and the first one stands for them
        // all. With labels of product 1200 read, a label of 1300 is refused and the field goes
        // back to 1200.
        if (!etiquetaInterna.isEmpty() && etiquetaInterna.first().CODIGO_PRODUTO != codigo->toDouble()) {
            frame::MostraMensagem(QStringLiteral("Etiqueta pertence ao produto (") + *codigo +
                                      QStringLiteral("), diferente do produto da produção!"),
                                  20, false);
            // The code is held as a floating-point number. Converted directly, 1234567 would come
            // out as "1.23457e+06"; the cast to an integer type keeps all its digits.
            Edit2->setText(QString::number(qlonglong(etiquetaInterna.first().CODIGO_PRODUTO)));
            codigoProtudoEtiquetaInterna.clear();
            return true;
        }
        Edit2->setText(*codigo);
        // Edit2Exit looks at the label buffer to see that the product came from a label, so the
        // buffer is emptied only after it. The clearing is repeated here because a call made
        // during another confirmation returns without doing it.
        Edit2Exit();
        codigoProtudoEtiquetaInterna.clear();
        return true;
    }
    // Moving the focus to the pieces makes the field lose it, and the event filter then calls
    // Edit2Exit. When the pieces cannot take the focus there is no such event, so the product is
    // confirmed by a direct call.
    if (AdrockSpinEdit1->isEnabled() && AdrockSpinEdit1->isVisibleTo(this))
        AdrockSpinEdit1->setFocus();
    else
        Edit2Exit();
    return true;
}

// In barcode mode, text still unconfirmed when the time runs out is removed. The remembered
// product and barcode go too, so the next read counts as new even if it repeats the last one.
void TF_ImpressaoEtiquetas::TimerLeitorUSBTimer() {
    if (ProdutoPorCodigoBarras()) {
        codigo_produto_old.clear();
        codigoEAN13LidoOld.clear();
        // The digits typed by hand go with the text: the next burst must not follow them.
        codigoEAN13Lido.clear();
        Edit2->clear();
    }
    // Stopped last: emptying the field calls Edit2Change, which would start an already stopped
    // timer again.
    TimerLeitorUSB->stop();
}

// Takes one complete packet from the serial reader. The scale is switched off and the old product,
// description and pieces are cleared before the packet is looked at, so an empty packet still
// clears the screen.
void TF_ImpressaoEtiquetas::DataPacketLeitorPacket(const QByteArray& packet) {
    ScaleConnection::of(*this).switchScale(false);
    Edit2->clear();
    Label5->clear();
    {
        // Without the blocker, setting the pieces to zero would run AdrockSpinEdit1Change, which
        // closes and reopens the details query.
        const QSignalBlocker semTroca(AdrockSpinEdit1);
        AdrockSpinEdit1->setValue(0);
    }
    DadosEntrada = QString::fromUtf8(packet).trimmed();
    if (packet.isEmpty())
        return;
    // (The serial ports here never hand NUL characters on as text, so there is no option to switch.)
    TrataLeituraLeitor();
    // Throws away whatever the port buffered while this packet was being handled, so that a second
    // read made meanwhile is not taken as the next product.
    if (ComPortLeitor->isOpen())
        ComPortLeitor->clear();
    DadosEntrada.clear();
}

// Sends the reader's text down one of two paths: in barcode mode it is looked up as a GTIN-13,
// otherwise it goes into the field whole and Edit2Exit works out its kind. A disabled field takes
// nothing.
void TF_ImpressaoEtiquetas::TrataLeituraLeitor() {
    if (DadosEntrada.isEmpty() || !Edit2->isEnabled())
        return;
    if (ProdutoPorCodigoBarras()) {
        // With no old product to match, Edit2Exit treats the product as new, even when the reader
        // gives the same one twice.
        codigo_produto_old.clear();
        LocalizaProdutoEAN(DadosEntrada);
        TimerLeitorUSB->stop();
        return;
    }
    Edit2->setText(DadosEntrada);
    Edit2Exit();
}

// Finds the product of a GTIN-13 and confirms it. codigoEAN13Lido holds the code being confirmed
// and codigoEAN13LidoOld the one confirmed before; Edit2Exit compares the two to decide whether
// the product is new. An empty code changes nothing.
void TF_ImpressaoEtiquetas::LocalizaProdutoEAN(const QString& codigo) {
    if (codigo.isEmpty())
        return;
    // A code of the wrong length or check digit cannot be any product's GTIN-13: no need to ask.
    const std::optional<QString> produto =
        isValidGtin13(codigo) ? pq::produtoDoEan13(empresaLinha(), codigo) : std::nullopt;
    if (produto) {
        // If the field was emptied since the last read, the same barcode counts as new again. With
        // its product still in the field, a repeated barcode is not by itself a reason to start
        // over.
        if (Edit2->text().isEmpty())
            codigoEAN13LidoOld.clear();
        Edit2->setText(*produto);
        if (codigoEAN13LidoOld != codigo)
            codigoEAN13LidoOld.clear();
        // The code read must be in place before Edit2Exit, which compares it with the old one. The
        // old one is replaced only afterwards; set earlier, the two would always match there.
        codigoEAN13Lido = codigo;
        Edit2Exit();
        codigoEAN13LidoOld = codigo;
    } else {
        Edit2->clear();
        ScaleConnection::of(*this).switchScale(false);
        showStationNotice(
            this, QStringLiteral("Produto não localizado. Verifique o código GTIN-13 informado."), 15);
        clearLabel(this, "Label17");
        Label22->clear();
        clearLabel(this, "Label16");
        // The field is empty by now, so Edit2Exit takes its no-product branch: description
        // cleared, pieces zero, balance button and standard-weight box disabled.
        Edit2Exit();
        Edit2->setFocus();
        codigoEAN13LidoOld.clear();
    }
    codigoEAN13Lido.clear();
}

// -- the product search ----------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::SpeedButton1Click() {
    // A product that came from the pre-label process cannot be exchanged through the search.
    if (vPreEtiquetasID > 0) {
        frame::MostraMensagem(QStringLiteral("Produto informado pelo processo de Pré-Etiqueta"), 15, false);
        return;
    }
    // Focusing the field first lets Edit2Enter record the product being replaced. The dialog then
    // takes the focus as another window, which the event filter does not count as leaving the
    // field.
    Edit2->setFocus();
    frame::TF_PesquisaGlobal5 pesquisa(this);
    pesquisa.setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    const QString texto =
        pq::textoPesquisaProduto(empresaLinha(), linha(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(),
                                 !pnlProcesso->isHidden(), processoLogin());
    // A null choice means nothing was picked, and the field keeps its product.
    const QVariant escolhido = pesquisa.Open(texto, 1, 2, 1, frame::pgWordSearch);
    if (escolhido.isNull())
        return;
    Edit2->setText(escolhido.toString());
    // In barcode mode the setText above started the timer, which would clear the chosen product
    // again after 200 ms.
    TimerLeitorUSB->stop();
    Edit2Exit();
}

// -- confirming the product --------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::confirmaProdutoAninhado() {
    // Lets code that runs inside Edit2Exit, such as the order search, confirm another product.
    // With no confirmation under way it is a plain call; otherwise the guard is lowered for one
    // nested run, and a deeper one is ignored.
    if (!confirmandoProduto) {
        Edit2Exit();
        return;
    }
    if (confirmandoAninhado)
        return; // already one level deep
    confirmandoAninhado = true;
    confirmandoProduto = false;
    // The nested run lowers confirmandoProduto when it ends, but the outer run is still going. The
    // destructor raises it again, also when an exception leaves the nested run.
    struct Restore {
        TF_ImpressaoEtiquetas& s;
        ~Restore() {
            s.confirmandoProduto = true;
            s.confirmandoAninhado = false;
        }
    } restore{*this};
    Edit2Exit();
}

// Confirms the product in the field: decodes the text, finds the running order, loads the details,
// then sets pieces, limits, tare, dates and lot. A product already confirmed skips the loading and
// only refreshes what depends on the order. Several steps end the run early, so a later step can
// rely on what the earlier ones established.
void TF_ImpressaoEtiquetas::Edit2Exit() {
    // Messages and setFocus calls made below can move the focus and bring control back here; those
    // calls must not start a second confirmation.
    if (confirmandoProduto)
        return;
    confirmandoProduto = true;
    // Each run takes a number. If this one is 7 and the order search confirms a product inside it,
    // the counter reaches 8, and the outer run sees the difference and stops instead of
    // overwriting the newer result.
    const int estaConfirmacao = ++confirmacoesDoProduto;
    // However it ends, the digits of a label typed so far are used up: the next read starts afresh.
    struct Done {
        TF_ImpressaoEtiquetas& s;
        ~Done() {
            s.confirmandoProduto = false;
            s.codigoProtudoEtiquetaInterna.clear();
        }
    } done{*this};
    // The order search may confirm the product it found itself; this run then ends.
    const auto confirmadoPorDentro = [this, estaConfirmacao] {
        return confirmacoesDoProduto != estaConfirmacao;
    };

    const auto resetArea = [this](bool limpaOrdem) {
        clearLabel(this, "Label17");
        Label22->clear();
        clearLabel(this, "Label16");
        // Getting the focus can run Edit2Enter, which stores the field's text as the old product.
        // The old product is therefore cleared after it, so that confirming the same code again
        // counts as new.
        Edit2->setFocus();
        codigo_produto_old.clear();
        if (limpaOrdem)
            cmbPrioridadeOP->setCurrentIndex(-1);
    };
    // Refusals through this helper also clear the order selection; the blocked-product case calls
    // resetArea(false) to keep it.
    const auto refuse = [&](const QString& texto) {
        ScaleConnection::of(*this).switchScale(false);
        showStationNotice(this, texto, 15);
        resetArea(true);
    };

    // A label or a QR payload put into the field whole (a serial reader, a paste) is the product it names.
    const QString lido = Edit2->text().trimmed();
    const ProductCodeKind tipo = classifyProductCode(lido);
    if (tipo == ProductCodeKind::internalLabel || tipo == ProductCodeKind::qrPayload) {
        // The label is kept in the same buffer that typed keys fill, so from here on a pasted or
        // serially read label is treated like a typed one. The payload's optional can be
        // dereferenced because the classification has already found a QR payload.
        codigoProtudoEtiquetaInterna = tipo == ProductCodeKind::internalLabel ? lido : *qrPayloadLabel(lido);
        // Replacing the text by its decoded code is not a new entry: with signals on, Edit2Change
        // would cancel the weighing and might start the reader timer.
        const QSignalBlocker semTroca(Edit2);
        Edit2->setText(decodedProductCode(lido));
    }
    // A portioned barcode is read before anything is looked up: the order is the product's, not the
    // barcode's. One that does not read is refused at once.
    std::optional<PortionedLabel> porcionado;
    if (tipo == ProductCodeKind::invalidPortioned) {
        refuse(QStringLiteral("Código de Barras de Porcionados inválido!"));
        return;
    }
    if (tipo == ProductCodeKind::portioned) {
        porcionado = parsePortionedLabel(lido);
        const QSignalBlocker semTroca(Edit2);
        Edit2->setText(QString::number(porcionado->codigoProduto));
    }

    codigo_produto_new = Edit2->text().trimmed();
    codigo_produto_new_pecas = codigo_produto_new;
    // The order search remembers the product and item it searched for in these same fields: what the
    // field held before is taken now.
    const QString produtoAnterior = codigo_produto_old;
    // Taken together with the product because one product can stand on different order items: a
    // changed item alone makes the confirmation count as new further down.
    const QString itemAnterior = id_item_tabela_pcp_old.toString();
    const bool etiquetaLida = isInternalLabel(codigoProtudoEtiquetaInterna);

    // No product: the fields that depend on one are reset and the run goes straight to step 14.
    if (codigo_produto_new.isEmpty() || codigo_produto_new == QLatin1String("0")) {
        Label5->clear();
        {
            const QSignalBlocker semTroca(AdrockSpinEdit1);
            AdrockSpinEdit1->setValue(0);
        }
        B_SaldoProducao->setEnabled(false);
        CheckBox5->setEnabled(false);
    } else {
        // 1. the labels read belong to the product they were read for
        if (codigo_produto_new != produtoAnterior && !etiquetaLida && !etiquetaInterna.isEmpty()) {
            // Changing the product by hand makes the labels already read useless, so the operator
            // is asked first, with No as the default. Going from 1200 to 1300 and answering No
            // puts 1200 back; Yes empties the list and sets the pieces to zero. A label just read
            // does not bring up this question.
            const auto resposta = QMessageBox::question(
                this, QStringLiteral("Confirmação"),
                QStringLiteral("Essa operação cancela todas as etiqueta lidas, deseja continuar?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (resposta != QMessageBox::Yes) {
                const QSignalBlocker semTroca(Edit2);
                Edit2->setText(produtoAnterior);
                return;
            }
            const QSignalBlocker semTroca(AdrockSpinEdit1);
            AdrockSpinEdit1->setValue(0);
            etiquetaInterna.clear();
        }

        // 2. the running order of the product
        LocalizaOrdemProducao(codigo_produto_new);
        if (confirmadoPorDentro())
            return;
        id_tabela_pcp_new = ordemAtual();
        // Without a running order nothing further can be looked up. The message is left out when
        // AbortaProcesso is set.
        if (id_tabela_pcp_new.isNull() || id_tabela_pcp_new.toLongLong() == 0) {
            if (!AbortaProcesso)
                frame::showMessageBox(QMessageBox::Critical, QStringLiteral("Erro"),
                                      QStringLiteral("Não existe OP ativa ou usuário não tem permissão no "
                                                     "turno da linha de produção ! Por Favor verifique!"),
                                      this);
            return;
        }

        // 3.
        if (!pnlProcesso->isHidden())
            atualizarGridProdutosProcessos();
        // 4.
        if (codigoEAN13Lido.isEmpty())
            codigoEAN13Lido = codigoEAN13LidoOld;

        // 5. a new product
        const bool novo = codigo_produto_new != produtoAnterior ||
                          id_item_tabela_pcp_new.toString() != itemAnterior ||
                          codigoEAN13Lido != codigoEAN13LidoOld || etiquetaLida;
        // Example: the field held 1200 and still holds 1200, with the same order item, the same
        // barcode and no label read. Nothing is new, so steps 6 to 11 are skipped and the pieces
        // and limits stay as they are. A disabled field skips them too.
        if (novo && Edit2->isEnabled()) {
            const QString origemLinha = tipoProcesso();
            // 6.
            CarregaRecipienteIndustrial(codigo_produto_new);
            SugereRecipienteAnterior();
            CalculaTaraRecipiente();
            qtdePecaLoteOld = 0;
            // The scale is switched on early, before the product has passed all its checks; each
            // refusal below therefore switches it off again.
            if (CheckBox2->isChecked() && parametrizado && !arquivoBalanca().isEmpty())
                ScaleConnection::of(*this).switchScale(true);
            B_SaldoProducao->setEnabled(origemLinha != QLatin1String("T"));

            // 7. the portioned barcode
            leituraEtiquetaPorcionado = porcionado.has_value();
            // These values outlive the run: propoePecas takes the pieces, AdrockSpinEdit1Exit the
            // weights and AtualizaDireitoDataImpressao the production date.
            if (porcionado) {
                etiquetaPorcionado.codigoProduto = porcionado->codigoProduto;
                etiquetaPorcionado.pesoBruto = porcionado->pesoBruto;
                etiquetaPorcionado.pesoLiquido = porcionado->pesoLiquido;
                etiquetaPorcionado.quantidadePeca = porcionado->quantidadePeca;
                etiquetaPorcionado.dataProducao = porcionado->dataProducao;
            }

            // 8. registration
            const std::optional<int> prePesagem = pq::prePesagemDoProdutoComEan(codigo_produto_new);
            // An absent value and zero differ: absent refuses the product, while zero accepts it
            // with pre-weighing off.
            if (!prePesagem) {
                refuse(QStringLiteral("É necessário configurar o código EAN no Cadastro de Produto!"));
                return;
            }
            vUtilizaPrePesagem = *prePesagem == 1;
            if (pq::produtoBloqueado(codigo_produto_new)) {
                ScaleConnection::of(*this).switchScale(false);
                showStationNotice(this, QStringLiteral("O Produto informado está bloqueado. Verifique!"), 15);
                // The order stays selected, since only the product is refused.
                resetArea(false);
                return;
            }

            // 9. the details of the product on its order item
            LocalizaOrdemProducao(codigo_produto_new);
            // The second search can confirm another product just as the first one could, so the
            // check is repeated before its result is used.
            if (confirmadoPorDentro())
                return;
            const bool comOrdem = Q_OrdemProducao.isOpen() && !Q_OrdemProducao.isEmpty();
            const QVariant ordem =
                comOrdem ? Q_OrdemProducao.value(QStringLiteral("ID_TABELA_PCP")) : QVariant(0);
            // Not every order query carries the item column; the item found earlier stands in for
            // it. A missing order is passed on as 0, not as null.
            const QVariant item = comOrdem && Q_OrdemProducao.hasField(QStringLiteral("ID_ITEM_TABELA_PCP"))
                                      ? Q_OrdemProducao.value(QStringLiteral("ID_ITEM_TABELA_PCP"))
                                      : id_item_tabela_pcp_new;
            abreDetalhesProduto(ordem.isNull() ? QVariant(0) : ordem, item, codigo_produto_new, Origem);
            AjustaPainelLoteAbate();
            AjustaOpcoesPesagem(true);
            const bool detalhes = hasDetails(Q_DetalhesProduto);
            const auto coluna = [this](const char* nome) {
                return Q_DetalhesProduto.field(QString::fromLatin1(nome));
            };
            if (detalhes)
                idioma_padrao = coluna("ID_IDIOMA").asFloat();

            // 10. a workstation without serial devices needs a standard weight
            if (detalhes && parametroPeriferico.TerminalSemPortaSerial == 1 &&
                coluna("PERMITE_PESO_PADRAO").asInteger() == 0) {
                // The run does not end here: the details are still shown below, but the scale is
                // off and the old product is cleared, so the next confirmation checks the product
                // again.
                ScaleConnection::of(*this).switchScale(false);
                showStationNotice(
                    this,
                    QStringLiteral("Este terminal está configurado para não usar porta serial. É necessário "
                                   "informar um produto que permita peso padrão!!!"),
                    10);
                clearLabel(this, "Label17");
                Label22->clear();
                clearLabel(this, "Label16");
                Edit2->setFocus();
                codigo_produto_old.clear();
            }

            // 11.
            if (detalhes) {
                static const QStringList comEmbalagem{QStringLiteral("D"), QStringLiteral("E"),
                                                      QStringLiteral("M"), QStringLiteral("I")};
                // For these process types a product without packaging brings a notice and turns
                // the scale off, but its details are still filled in.
                if (comEmbalagem.contains(origemLinha) && coluna("ID_EMBALAGEM").isNull()) {
                    if (parametrizado && !arquivoBalanca().isEmpty())
                        ScaleConnection::of(*this).switchScale(false);
                    showStationNotice(
                        this, QStringLiteral("Este produto não possui embalagem! Favor rever o cadastro!"),
                        13);
                }
                const double pesoBruto = coluna("PESO_BRUTO").asFloat();
                if (origemLinha != QLatin1String("T")) {
                    mostraDescricao(coluna("DESCRICAO").asString());
                    // The pieces are proposed only for a product other than the one found on
                    // entering the field, so a count typed by the operator survives confirming the
                    // same product again.
                    if (codigo_produto_new != codigo_produto_old_pecas)
                        propoePecas();
                    mostraLoteDoItem();
                    const double maximo = coluna("LIMITE_MAXIMO_PESO").asFloat();
                    const double minimo = coluna("LIMITE_MINIMO_PESO").asFloat();
                    // A limit of zero or less counts as not set and is derived from the gross
                    // weight: for 20 the maximum becomes 34 and the minimum 14. A limit that is
                    // set is taken as it stands.
                    peso_maximo = maximo <= 0 ? pesoBruto * 1.7 : maximo;
                    peso_minimo = minimo <= 0 ? pesoBruto * 0.7 : minimo;
                    BuscaResumoProducao(ordemAtual());
                } else if (coluna("ORIGEM").asString() != QLatin1String("T")) {
                    showStationNotice(
                        this, QStringLiteral("Este Produto não pertence à Linha de Produto Carne com Osso!"),
                        11);
                    Edit2->setFocus();
                } else {
                    mostraDescricao(coluna("DESCRICAO").asString());
                    const bool pedePecas = linha(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() != 0;
                    // With pieces asked for by the line and a packaging quantity of 6, the field
                    // shows 6 and can be edited. If the product requires internal labels, or the
                    // line does not ask for pieces, it shows 1 and is read-only.
                    int pecas = 1;
                    if (coluna("EXIGE_ETIQUETA_INTERNA").asInteger() != 1 && pedePecas)
                        pecas = int(coluna("QUANTIDADE_EMBALAGEM").asInteger());
                    definePecas(pecas, !pedePecas || coluna("EXIGE_ETIQUETA_INTERNA").asInteger() == 1);
                    // Type T uses a fixed band around the gross weight and does not read the
                    // product's own limits: for 20 it runs from 18 to 38.
                    peso_maximo = pesoBruto * 1.9;
                    peso_minimo = pesoBruto * 0.9;
                }
                // Comes after the pieces are set, because confirmed labels replace that number
                // with their own count.
                vProdutoExigeLeituraEtiqueta = LeEtiquetasInternas(true);
            } else {
                if (parametrizado && !arquivoBalanca().isEmpty())
                    ScaleConnection::of(*this).switchScale(false);
                Label5->clear();
                // Sets the pieces to zero but keeps the field read-only or editable as it was.
                definePecas(0, AdrockSpinEdit1->isReadOnly());
                B_SaldoProducao->setEnabled(false);
                CheckBox5->setEnabled(false);
                // The product has no details on this order. On yes, the order query is closed and
                // the next order is looked for, which may itself confirm the product; on no, the
                // operator returns to the field.
                if (showStationPrompt(
                        this,
                        QStringLiteral("Produto Inexistente nesta Ordem de Produção! Deseja substituí-la?"),
                        13, PromptButtons::yesNo)) {
                    Q_OrdemProducao.close();
                    LocalizaProximaOrdem();
                    if (confirmadoPorDentro())
                        return;
                } else {
                    Q_OrdemProducao.close();
                    Edit2->setFocus();
                }
            }
            runCommand(CommandKey::lotForOperation);
        }

        // 13. always after a product was looked at
        Atualiza_Tara();
        AtualizaPesoPadrao();
        // Both flags are lowered first, so those of the previous product do not carry over when
        // the operation is not "P" or no destination is found.
        utilizaControlePC = false;
        DataProducaoDataAbate = false;
        if (hasDetails(Q_DetalhesProduto) &&
            Q_DetalhesProduto.field(QStringLiteral("OPERACAO")).asString() == QLatin1String("P")) {
            try {
                if (const auto destino =
                        pq::destinoAbate(Q_DetalhesProduto.field(QStringLiteral("ID_ORDEM_VENDA")).value())) {
                    // Piece control needs both sides: the destination asks for it and the
                    // production line has not turned it off.
                    utilizaControlePC = destino->utilizaControlePeca &&
                                        linha(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).toInt() == 0;
                    DataProducaoDataAbate = destino->dataProducaoDataAbate;
                }
            } catch (const std::exception&) {
                // the destination's flags stay off when it cannot be read
                utilizaControlePC = false;
                DataProducaoDataAbate = false;
            }
        }
        // Must follow the destination's flags: it shows the traceability panel by one and picks
        // the print date by the other.
        AtualizaDireitoDataImpressao();
        if (leituraEtiquetaPorcionado) {
            ndtPesoPadraoExit();
            if (CheckBox2->isChecked())
                BitBtn31Click();
        }
        // Changing the product or the pieces turned pesagemAtiva off. With no scale file
        // configured it is turned on again here.
        if (arquivoBalanca().isEmpty())
            pesagemAtiva = true;
    }

    // 14. always
    const QString campo = Edit2->text().trimmed();
    if (!campo.isEmpty() && hasDetails(Q_DetalhesProduto) &&
        Q_DetalhesProduto.field(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger() == 1 &&
        !pnlLoteAbate->isHidden()) {
        // The lots are loaded only while the grid is empty, then the cursor goes to the lot
        // number.
        if (DBCtrlGrid3->rowCount() == 0)
            CarregaLotesAbateOP(ordemAtual());
        dbeNumeroLote->setFocus();
    }
    if (parametroPeriferico.protocoloBalancaPrix == 1 && !CheckBox5->isChecked() && !campo.isEmpty())
        ScaleConnection::of(*this).showAwaitingWeighing();
    // an earlier refusal may have emptied the order selector while the order stays found
    if (ordemAtual() != 0 && cmbPrioridadeOP->currentIndex() < 0 && cmbPrioridadeOP->count() > 0) {
        // An order missing from the selector's list falls back to the first entry. Tare and
        // standard weight are refreshed once more, as the selection has changed since step 13.
        const int indice = cmbPrioridadeOP->findData(QVariant(ordemAtual()));
        cmbPrioridadeOP->setCurrentIndex(indice >= 0 ? indice : 0);
        Atualiza_Tara();
        AtualizaPesoPadrao();
    }
    // the pallet of the item now chosen, as it stands (another station may have closed it)
    if (hooks().habilitarPallet)
        hooks().habilitarPallet(
            *this, Q_OrdemProducao.isOpen() && !Q_OrdemProducao.eof() &&
                       Q_OrdemProducao.field(QStringLiteral("IMPRIME_ETIQUETA_PALLET")).asInteger() == 1);
    codigoProtudoEtiquetaInterna.clear();
}

// Longer descriptions get a smaller font to fit the label: 30 characters are shown at 24 points,
// 31 at 21 and 41 at 18.
void TF_ImpressaoEtiquetas::mostraDescricao(const QString& descricao) {
    QFont font = Label5->font();
    font.setPointSize(descricao.size() <= 30 ? 24 : descricao.size() <= 40 ? 21 : 18);
    Label5->setFont(font);
    Label5->setText(descricao);
}

// Sets the number, the editability and the colours of the pieces together. Signals are blocked
// because AdrockSpinEdit1Change reopens Q_DetalhesProduto, which callers are often still reading.
void TF_ImpressaoEtiquetas::definePecas(int pecas, bool somenteLeitura) {
    {
        const QSignalBlocker semTroca(AdrockSpinEdit1);
        AdrockSpinEdit1->setValue(pecas);
    }
    AdrockSpinEdit1->setReadOnly(somenteLeitura);
    paintEdit(AdrockSpinEdit1, somenteLeitura ? EditColour::buttonFace : EditColour::window);
    // read-only pieces show their value in the shadow colour, editable ones in black
    QPalette palette = AdrockSpinEdit1->palette();
    palette.setColor(QPalette::Text, somenteLeitura ? palette.color(QPalette::Shadow) : QColor(Qt::black));
    AdrockSpinEdit1->setPalette(palette);
}

// Proposes the pieces by the first rule that applies: internal labels, portioned barcode,
// slaughter lot, a quantity asked for by the line, and otherwise one piece. Only the quantity
// asked for stays editable. Type T sets its pieces in Edit2Exit instead.
void TF_ImpressaoEtiquetas::propoePecas() {
    if (tipoProcesso() == QLatin1String("T") || !hasDetails(Q_DetalhesProduto))
        return;
    const auto coluna = [this](const char* nome) {
        return Q_DetalhesProduto.field(QString::fromLatin1(nome));
    };
    if (coluna("EXIGE_ETIQUETA_INTERNA").asInteger() == 1) {
        definePecas(1, true);
    } else if (leituraEtiquetaPorcionado) {
        definePecas(etiquetaPorcionado.quantidadePeca, true);
    } else if (coluna("LOTE_ABATE_ETIQUETA").asInteger() == 1 && !pnlLoteAbate->isHidden()) {
        definePecas(0, true);
    } else if (linha(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() != 0) {
        const qlonglong minimo = coluna("QTD_MINIMA_PECAS").asInteger();
        const qlonglong maximo = coluna("QTD_MAXIMA_PECAS").asInteger();
        // Equal positive limits leave one possible number: 4 and 4 propose 4. With 2 and 6, or
        // with a limit missing, the packaging quantity is proposed.
        const bool usaEmbalagem = minimo <= 0 || maximo <= 0 || minimo != maximo;
        definePecas(int(usaEmbalagem ? coluna("QUANTIDADE_EMBALAGEM").asInteger() : maximo), false);
    } else {
        definePecas(1, true);
    }
}

// Shows the lot of the order item, unless the operator has chosen one, which must not be
// overwritten. An item without a lot leaves the current lot in place.
void TF_ImpressaoEtiquetas::mostraLoteDoItem() {
    if (tipoProcesso() == QLatin1String("T") || loteEscolhidoPeloUsuario)
        return;
    const platform::db::Field idLote = Q_DetalhesProduto.field(QStringLiteral("ID_PARAMETRO_LOTE"));
    if (idLote.isNull())
        return;
    // AdrockSpinEdit1Exit later uses this lot to decide whether a piece count outside the range is
    // refused.
    parametro_lote = idLote.asFloat();
    operacao_lote = Q_DetalhesProduto.field(QStringLiteral("OPERACAO_LOTE")).asString();
    const QString numero = Q_DetalhesProduto.field(QStringLiteral("NUMERO_LOTE")).asString();
    Label22->setText(numero);
    const QVariant descricao =
        core::BuscaValorCampo(QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("NUMERO_LOTE"),
                              QStringLiteral(" codigo_empresa = ") + QString::number(empresaLinha()), numero);
    if (descricao.isNull()) {
        frame::MostraMensagem(
            QStringLiteral("Parametro Lote Inválido!\rVerifique se a Descrição esta informada no Lote: ") +
                numero,
            18, true);
        core::abortSilently();
    }
    if (auto* label = findChild<QLabel*>(QStringLiteral("Label16")))
        label->setText(descricao.toString());
}

// -- the pieces
// ----------------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::AdrockSpinEdit1Enter() {
    // Pieces belong to a product, so with an empty product field the operator is told and sent
    // back to it.
    if (!Edit2->text().trimmed().isEmpty())
        return;
    frame::MostraMensagem(QStringLiteral("Operação não permitida!\rInforme o produto que será produzido."),
                          15, false);
    Edit2->setFocus();
}

// A weight taken for another piece count no longer applies, so the weighing and the scale's
// buffers are dropped. Closing and opening the query reads the product's details again.
void TF_ImpressaoEtiquetas::AdrockSpinEdit1Change() {
    pesagemAtiva = false;
    ScaleConnection::of(*this).clearBuffers();
    if (Q_DetalhesProduto.isOpen()) {
        Q_DetalhesProduto.close();
        Q_DetalhesProduto.open();
    }
}

bool TF_ImpressaoEtiquetas::AdrockSpinEdit1KeyDown(QKeyEvent* event) {
    if (!isEnterKey(event))
        return false;
    // Moving the focus is enough: the event filter sees the pieces lose it and calls
    // AdrockSpinEdit1Exit, which checks the number.
    Edit2->setFocus();
    return true;
}

bool TF_ImpressaoEtiquetas::AdrockSpinEdit1KeyPress(QKeyEvent* event) {
    // Enter is kept from the spin box, as its key-down half has already dealt with it.
    return isEnterKey(event);
}

// Checks the pieces on leaving the field and refreshes the weights shown. LeEtiquetasInternas also
// calls it directly after setting the count itself.
void TF_ImpressaoEtiquetas::AdrockSpinEdit1Exit() {
    if (Edit2->text().trimmed().isEmpty())
        return;
    Atualiza_Tara();
    const int pecas = AdrockSpinEdit1->value();
    const bool detalhes = hasDetails(Q_DetalhesProduto);
    const qlonglong minimo =
        detalhes ? Q_DetalhesProduto.field(QStringLiteral("QTD_MINIMA_PECAS")).asInteger() : 0;
    const qlonglong maximo =
        detalhes ? Q_DetalhesProduto.field(QStringLiteral("QTD_MAXIMA_PECAS")).asInteger() : 0;
    // Zero passes whatever the limits. With limits 2 and 6, the counts 0, 2 and 6 pass and 7 does
    // not; without details both limits are 0, so only zero is inside.
    const bool valido = pecas == 0 || (minimo <= pecas && pecas <= maximo);
    if (valido) {
        if (CheckBox5->isChecked()) {
            // A portioned barcode brings its own gross and net weights. Otherwise the tare comes
            // off the standard weight: 12.5 with a tare of 0.35 shows 12.500 and 12.150.
            const double bruto =
                leituraEtiquetaPorcionado ? etiquetaPorcionado.pesoBruto : ndtPesoPadrao->Value();
            const double liquido =
                leituraEtiquetaPorcionado ? etiquetaPorcionado.pesoLiquido : ndtPesoPadrao->Value() - p_tara;
            lblPesoBruto->setText(weightText(bruto));
            lblPesoLiq->setText(weightText(liquido));
        }
        if (CheckBox2->isChecked() && !parametrizado)
            ScaleConnection::of(*this).switchScale(true);
    } else if (parametro_lote != 0 &&
               core::BuscaValorCampo(QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"),
                                     QStringLiteral("VALIDA_QTDE_PECA"), QStringLiteral("ID_PARAMETRO_LOTE"),
                                     QString(), qlonglong(parametro_lote))
                       .toInt() == 1) {
        // Reached only when the lot demands the check; for other lots a count outside the range is
        // let through without a message.
        showStationPrompt(
            this,
            QStringLiteral("A quantidade de peças informada está fora do intervalo configurado em "
                           "Programação de Produção - Detalhes Programação de Produção - Aba - Produtos a "
                           "Produzir (") +
                QString::number(minimo) + QStringLiteral(" a ") + QString::number(maximo) +
                QStringLiteral(") !"),
            13, PromptButtons::ok, PromptText::label);
        // A product with slaughter lots gets its count set back to zero, which is valid; for
        // others the cursor returns to the field for a correction. Either way the weighing is not
        // activated.
        if (detalhes && Q_DetalhesProduto.field(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger() != 0) {
            const QSignalBlocker semTroca(AdrockSpinEdit1);
            AdrockSpinEdit1->setValue(0);
        } else {
            AdrockSpinEdit1->setFocus();
        }
        return;
    }
    if (arquivoBalanca().isEmpty())
        pesagemAtiva = true;
}

// -- internal labels
// ------------------------------------------------------------------------------------------

bool TF_ImpressaoEtiquetas::LeEtiquetasInternas(bool abrirAgora) {
    // The return value says whether the product requires internal labels, not whether any were
    // read. The dialog opens for a product that requires them when a label is waiting or the
    // caller asks for it, and only if the hook is set.
    const bool exige = hasDetails(Q_DetalhesProduto) &&
                       Q_DetalhesProduto.field(QStringLiteral("EXIGE_ETIQUETA_INTERNA")).asInteger() == 1;
    vProdutoExigeLeituraEtiqueta = exige;
    const bool pendente = isInternalLabel(codigoProtudoEtiquetaInterna);
    const auto& abreConferencia = hooks().abreConferenciaEtiquetas;
    if (!exige || !(pendente || abrirAgora) || !abreConferencia)
        return exige;

    // The clean-up runs however the dialog ends.
    struct CleanUp {
        TF_ImpressaoEtiquetas& s;
        // The buffer is emptied only when the method ends, because the dialog still needs the
        // waiting label. An exception from the dialog passes through here as well.
        ~CleanUp() {
            s.codigoProtudoEtiquetaInterna.clear();
            s.Edit2->setFocus();
        }
    } cleanUp{*this};
    pesagemAtiva = false;
    // The reader's port is closed before the dialog opens: a packet reaching
    // DataPacketLeitorPacket meanwhile would empty the product field.
    fechaPortaLeitor();
    const bool confirmado = abreConferencia(*this, pendente ? codigoProtudoEtiquetaInterna : QString());
    if (confirmado) {
        {
            const QSignalBlocker semTroca(AdrockSpinEdit1);
            // One label stands for one piece, so five labels read give five pieces. The exit
            // handler is then called by hand to check that number and refresh the weights.
            AdrockSpinEdit1->setValue(int(etiquetaInterna.size()));
        }
        AdrockSpinEdit1Exit();
        AdrockSpinEdit1->setReadOnly(true);
    } else {
        // Cancelling drops the labels read in the dialog and any from before.
        etiquetaInterna.clear();
    }
    return exige;
}

// -- print date and shelves
// -------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::AtualizaDireitoDataImpressao() {
    gbRastreabilidadePc->setVisible(utilizaControlePC);
    const bool detalhes = hasDetails(Q_DetalhesProduto);
    // Only the panel reads the count, so it is counted only while the panel shows.
    if (detalhes && utilizaControlePC)
        PieceTraceability::of(*this).AtualizaRastreabilidade(
            Q_DetalhesProduto.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
            Q_DetalhesProduto.field(QStringLiteral("ID_ITEM_TABELA_PCP")).value());
    permite_alterar_data_impressa = pq::permiteAlterarDataImpressa(core::UsuarioAtual());
    const bool dataNaOrdem = detalhes && !Q_DetalhesProduto.field(QStringLiteral("DATA_ETIQUETA")).isNull();
    bool habilita = false;
    // Outside type T the line's setting comes first: when it is 0, the user's own permission does
    // not matter.
    if (tipoProcesso() != QLatin1String("T") &&
        linha(QStringLiteral("PERMITE_ALT_DT_IMPRES_SD_PRD")).toInt() == 0) {
        habilita = false;
    } else {
        // The date may be chosen only if the order does not fix one, the user has the right, and
        // neither the slaughter date nor a portioned barcode decides it.
        habilita = !dataNaOrdem && permite_alterar_data_impressa && !DataProducaoDataAbate &&
                   !leituraEtiquetaPorcionado;
    }
    Checkbox_Data->setEnabled(habilita);
    Checkbox_Data->setChecked(habilita);
    // ticking the box by hand and by program have the same effect on the date field
    Checkbox_DataClick();

    const auto defineData = [this](const QDate& data) {
        const QSignalBlocker semTroca(AdrockDateTimeEdit1);
        AdrockDateTimeEdit1->setDate(data);
    };
    // Comes after Checkbox_DataClick, which acts on the same date field, so that the date set here
    // is the one that remains. The barcode's date is locked and marked as fixed.
    if (leituraEtiquetaPorcionado) {
        defineData(etiquetaPorcionado.dataProducao);
        AdrockDateTimeEdit1->setEnabled(false);
        cbDataFixa->setChecked(true);
    } else if (DataProducaoDataAbate) {
        const platform::db::Field abate = detalhes ? Q_DetalhesProduto.field(QStringLiteral("DATA_ABATE"))
                                                   : platform::db::Field(QVariant());
        // Without a slaughter date on the item, the server's current date is used, not the
        // workstation's.
        defineData(abate.isNull() ? core::DataHoraServidor().date() : abate.asDateTime().date());
    }
}

// Works out whether shelves are controlled for the product in the field. The flag is lowered
// first, so each early return means no control. tipo_prateleira is set only when the flag is
// raised.
void TF_ImpressaoEtiquetas::VerificaPrateleira() {
    controla_prateleira = false;
    const QString origem = tipoProcesso();
    const auto parametro = [this](const char* coluna) {
        return Q_Parametros.isOpen() && !Q_Parametros.isEmpty() &&
               Q_Parametros.field(QString::fromLatin1(coluna)).asInteger() == 1;
    };
    // Types D and E follow one parameter and type M another; the remaining types have no shelf
    // control. A closed or empty parameter query counts as not set.
    const bool aplica = ((origem == QLatin1String("D") || origem == QLatin1String("E")) &&
                         parametro("UTILIZA_ESTOCAGEM_PRODUCAO")) ||
                        (origem == QLatin1String("M") && parametro("UTILIZA_ESTOCAGEM_MIUDOS"));
    if (!aplica)
        return;
    const QVariant sequencial =
        core::BuscaValorCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                              QStringLiteral("CODIGO_PRODUTO"), QString(), Edit2->text().trimmed());
    pq::openVerificaPrateleira(Q_VerificaPrateleira, sequencial);
    if (Q_VerificaPrateleira.isEmpty())
        return;
    controla_prateleira = true;
    pq::openPrateleiraProduto(Q_PrateleiraProduto, sequencial);
    // "P" when the product has shelf rows of its own, "A" when it has none.
    tipo_prateleira = Q_PrateleiraProduto.isEmpty() ? QStringLiteral("A") : QStringLiteral("P");
}

} // namespace station
