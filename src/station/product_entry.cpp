// The station's product entry: what the operator or a reader puts into the product field, the checks
// it passes, the product details and the pieces.
//
// Every refusal tells the operator, leaves the product field focused and writes nothing. What a text is
// (a code, a GTIN-13, an internal label, a QR payload, a portioned barcode) is product_codes.h's to say;
// the checks of a confirmation are product_confirmation.h's.

#include "product_entry.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_ports.h"
#include "entered_product.h"
#include "frame/lookup_dialog.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "frame/station_prompt.h"
#include "order_selection.h"
#include "piece_traceability.h"
#include "platform/serial/packet_framer.h"
#include "product_codes.h"
#include "product_confirmation.h"
#include "product_queries.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_part.h"
#include "station_prompts.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

namespace station {

namespace {

namespace pq = product_queries;

// Qt reports the main Return key and the keypad's Enter as two different keys; either one confirms
// an entry here.
bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The English locale is used for its decimal point whatever the machine's settings, and its
// thousands commas are taken out again: 1234.5 first gives "1,234.500" and ends as "1234.500".
QString weightText(double value) {
    return QLocale(QLocale::English).toString(value, 'f', 3).remove(u',');
}

// The product field's and the pieces' events, handed to the screen's handlers as the form's own
// events would be. Focus moves caused by another window (a message opening) are no entry or exit.
class ProductEntryEvents : public QObject {
public:
    // The entry is the parent, so the filter is destroyed with the object it refers to.
    ProductEntryEvents(ProductEntry& entry, TF_ImpressaoEtiquetas& station)
        : QObject(&entry)
        , entry_(entry)
        , station_(&station) {}

protected:
    // Returning true makes Qt swallow the event before the widget sees it. `handled` changes only
    // when dispatch returns normally, so a handler that throws never marks its event as swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool handled = false;
        core::guarded(station_, [&] { handled = dispatch(watched, event); });
        return handled;
    }

private:
    // The cast is valid only for focus events, so dispatch calls this from the FocusIn and
    // FocusOut cases alone.
    static bool byThisWindow(const QEvent* event) {
        const auto reason = static_cast<const QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    bool dispatch(QObject* watched, QEvent* event) {
        // A hidden screen (also one being destroyed, whose fields lose the focus as they go) is not
        // being entered.
        if (!station_->isVisible())
            return false;
        ProductEntry& s = entry_;
        // The filter is installed on two widgets, Edit2 and the pieces' spin box, so whatever is
        // not Edit2 is the spin box. Installing it on a third one would send that widget's events
        // to the pieces' handlers.
        const bool edit = watched == station_->Edit2;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (byThisWindow(event))
                edit ? s.Edit2Enter() : s.AdrockSpinEdit1Enter();
            // Focus events are passed on even after they were handled: the widget still needs them
            // for its own cursor and focus drawing.
            return false;
        case QEvent::FocusOut:
            if (byThisWindow(event))
                edit ? s.Edit2Exit() : s.AdrockSpinEdit1Exit();
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The single | is deliberate here: both handlers must run for each key. With || a
            // handler returning true would keep the other from seeing the key, and the digits or
            // label characters would not be collected.
            if (edit)
                return s.Edit2KeyDown(key) | s.Edit2KeyPress(key);
            return s.AdrockSpinEdit1KeyDown(key) | s.AdrockSpinEdit1KeyPress(key);
        }
        default:
            return false;
        }
    }

    ProductEntry& entry_;
    TF_ImpressaoEtiquetas* station_;
};

// Labels of the lot area that the screen may not have; clearing a missing one does nothing.
void clearLabel(QObject* form, const char* name) {
    if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name)))
        label->clear();
}

} // namespace

// -- wiring ------------------------------------------------------------------------------------------

ProductEntry::ProductEntry(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station)
    , product_(EnteredProduct::of(station)) {
    namePart(*this);
    // The wiring dereferences the station's fields and asks for the order selection, so the
    // station must have created its widgets before this part is constructed.
    connectHandlers();
}

ProductEntry& ProductEntry::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<ProductEntry>(station);
}

OrderSelection& ProductEntry::orders() const {
    return OrderSelection::of(station_);
}

// The labels accepted, the label text being typed and its previous copy go together; leaving one
// behind would tie the next product to a label that no longer counts.
void ProductEntry::dropInternalLabels() {
    etiquetaInterna_.clear();
    codigoProtudoEtiquetaInterna_.clear();
    codigoProtudoEtiquetaInternaOLD.clear();
}

void ProductEntry::connectHandlers() {
    // The timer ends a reader's burst of digits. Edit2Change starts it only when it is not
    // running, so the 200 ms count from the first change of a burst and later digits do not extend
    // them. It is a repeating timer, but its handler stops it, so it acts once per burst.
    TimerLeitorUSB_ = new QTimer(this);
    TimerLeitorUSB_->setObjectName(QStringLiteral("TimerLeitorUSB"));
    TimerLeitorUSB_->setInterval(200);
    TimerLeitorUSB_->setSingleShot(false);
    auto* events = new ProductEntryEvents(*this, station_);
    station_.Edit2->installEventFilter(events);
    station_.AdrockSpinEdit1->installEventFilter(events);
    station_.SpeedButton1->setToolTip(QStringLiteral("Pesquisa Produto"));
    core::guardedConnect(station_.Edit2, &QLineEdit::textChanged, this, &ProductEntry::Edit2Change);
    core::guardedConnect(station_.SpeedButton1, &QToolButton::clicked, this,
                         &ProductEntry::SpeedButton1Click);
    core::guardedConnect(station_.AdrockSpinEdit1, &QSpinBox::valueChanged, this,
                         &ProductEntry::AdrockSpinEdit1Change);
    core::guardedConnect(TimerLeitorUSB_, &QTimer::timeout, this, &ProductEntry::TimerLeitorUSBTimer);
    core::guardedConnect(station_.DataPacketLeitor, &platform::serial::PacketFramer::packetReceived, this,
                         &ProductEntry::DataPacketLeitorPacket);

    // What the order selection hands over runs as part of its operation: an error goes back to it.
    OrderSelection* orderSelection = &orders();
    connect(this, &ProductEntry::confirmationStarted, orderSelection,
            &OrderSelection::productConfirmationStarted);
    // The slots run inside the order selection's emit, and Qt does not support exceptions passing
    // through a signal. The wrapper therefore catches them and hands over the exception pointer,
    // which has to be taken inside the catch block.
    const auto handOver = [orderSelection](auto run) {
        return [orderSelection, run](auto&&... arguments) {
            try {
                run(arguments...);
            } catch (...) {
                orderSelection->handOverFailed(std::current_exception());
            }
        };
    };
    // A product found by the search may arrive while a confirmation is still running, where a
    // plain Edit2Exit would return at its guard; confirmNestedProduct lets one inner confirmation
    // through.
    connect(orderSelection, &OrderSelection::productFound, this, handOver([this](const QString& codigo) {
                station_.Edit2->setText(codigo);
                confirmNestedProduct();
            }));
    // Unlike productFound, this goes through the ordinary guard: during a running confirmation the
    // text changes but no second confirmation starts.
    connect(orderSelection, &OrderSelection::productChosen, this, handOver([this](const QString& codigo) {
                station_.Edit2->setText(codigo);
                Edit2Exit();
            }));
    connect(orderSelection, &OrderSelection::orderPicked, this, handOver([this] { Edit2Enter(); }));
    connect(orderSelection, &OrderSelection::noOrderForProduct, this,
            handOver([this] { codigoProtudoEtiquetaInterna_.clear(); }));
}

// -- the product details -------------------------------------------------------------------------------

void ProductEntry::openProductDetails(const QVariant& ordemProducao, const QVariant& idItemTabelaPcp,
                                      const QString& codigoProduto, const QString& origem) {
    pq::openDetalhesProduto(product_.Q_DetalhesProduto, ordemProducao, idItemTabelaPcp, codigoProduto,
                            origem);
}

namespace {

// The open check comes first so that a closed query is not asked whether it has rows. Callers use
// this before reading columns of the details.
bool hasDetails(const platform::db::Query& q) {
    return q.isOpen() && !q.isEmpty();
}

} // namespace

// -- the product field ---------------------------------------------------------------------------------

void ProductEntry::Edit2Enter() {
    codigoEAN13Lido_.clear();
    v_utilizaQRCODE = false;
    const QString texto = station_.Edit2->text().trimmed();
    product_.codigo_produto_old = texto.isEmpty() ? QStringLiteral("0") : texto;
    codigo_produto_old_pecas = product_.codigo_produto_old;
    if (hasDetails(product_.Q_DetalhesProduto) && station_.processType() != QLatin1String("T"))
        orders().LocalizaOrdemProducao(
            product_.Q_DetalhesProduto.field(QStringLiteral("CODIGO_PRODUTO")).asString());
}

// Runs on every change of the text, by hand or by setText. Whatever was being weighed belonged to
// the previous text, so the pending wait, the active weighing, the fixed date and the buffered
// scale readings are all given up before the new product is confirmed.
void ProductEntry::Edit2Change() {
    WeighAndPrint::of(station_).cancelRequestDrivenWait();
    station_.pesagemAtiva = false;
    station_.cbDataFixa->setChecked(false);
    if (station_.parametroPeriferico.trocarProdBalancaZerada == 1) {
        station_.BitBtn3->setEnabled(false);
        station_.LedConfirma->setOn(false);
        scale().leitura().Nova_Pesagem = false;
    }
    scale().clearBuffers();
    // In barcode mode this also starts the timer that empties the field. Code that puts a
    // confirmed product into the field must therefore stop the timer afterwards, or the product
    // disappears 200 ms later.
    if (station_.ProdutoPorCodigoBarras() && TimerLeitorUSB_ && !TimerLeitorUSB_->isActive())
        TimerLeitorUSB_->start();
}

bool ProductEntry::Edit2KeyDown(QKeyEvent* event) {
    station_.teclaPressionada = qint16(event->key());
    if (isEnterKey(event) && station_.ProdutoPorCodigoBarras()) {
        // A copy is needed because LocalizaProdutoEAN takes a reference and itself clears
        // codigoEAN13Lido_, as does Edit2Enter when the focus moves. Passing the member would let
        // the code change while it is being looked up.
        const QString codigo = codigoEAN13Lido_;
        LocalizaProdutoEAN(codigo);
        // Stopped only after the lookup, since putting the product into the field starts the timer
        // again.
        TimerLeitorUSB_->stop();
        return true;
    }
    return false;
}

bool ProductEntry::Edit2KeyPress(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys without exactly one character of text, such as the arrows, leave `key` null; the code
    // below relies on that to tell them from typed characters.
    const QChar key = typed.size() == 1 ? typed.at(0) : QChar();
    const bool digito = key >= u'0' && key <= u'9';
    if (station_.ProdutoPorCodigoBarras()) {
        // A reader types digits only: any other character is dropped (keys without one, such as the
        // arrows, still move the cursor).
        if (digito)
            codigoEAN13Lido_.append(key);
        return !digito && (!key.isNull() || isEnterKey(event));
    }
    if (!isEnterKey(event)) {
        // The characters are collected beside the field to recognise a label when Enter comes. The
        // event is not swallowed, so the same character also appears in the field.
        if (!key.isNull())
            feedInternalLabelKey(key, codigoProtudoEtiquetaInterna_, v_lerQRCODE, v_utilizaQRCODE);
        return false;
    }

    // On Enter a complete internal label takes precedence over the text in the field: its product
    // replaces the text and is confirmed. Labels already read fix the product, so a label of
    // another one is refused and the field goes back to the product of the first label.
    if (const auto codigo = internalLabelProductCode(codigoProtudoEtiquetaInterna_)) {
        if (!etiquetaInterna_.isEmpty() && etiquetaInterna_.first().CODIGO_PRODUTO != codigo->toDouble()) {
            frame::MostraMensagem(QStringLiteral("Etiqueta pertence ao produto (") + *codigo +
                                      QStringLiteral("), diferente do produto da produção!"),
                                  20, false);
            // The code is held as a double. Converting it to an integer first keeps all its
            // digits: QString::number would turn the double 1234567 into "1.23457e+06".
            station_.Edit2->setText(QString::number(qlonglong(etiquetaInterna_.first().CODIGO_PRODUTO)));
            codigoProtudoEtiquetaInterna_.clear();
            return true;
        }
        station_.Edit2->setText(*codigo);
        Edit2Exit();
        // Edit2Exit clears this too, but not when it returns at its guard because a confirmation
        // is already running; clearing here covers that case.
        codigoProtudoEtiquetaInterna_.clear();
        return true;
    }
    // Moving the focus is enough to confirm: Edit2 loses it and the event filter calls Edit2Exit.
    // When the pieces cannot take the focus, nothing would leave the field, so the confirmation is
    // called directly.
    if (station_.AdrockSpinEdit1->isEnabled() && station_.AdrockSpinEdit1->isVisibleTo(&station_))
        station_.AdrockSpinEdit1->setFocus();
    else
        Edit2Exit();
    return true;
}

void ProductEntry::TimerLeitorUSBTimer() {
    if (station_.ProdutoPorCodigoBarras()) {
        product_.codigo_produto_old.clear();
        codigoEAN13LidoOld.clear();
        // The digits typed by hand go with the text: the next burst must not follow them.
        codigoEAN13Lido_.clear();
        station_.Edit2->clear();
    }
    // Stopped last, because clearing the field runs Edit2Change, which would start a stopped timer
    // again.
    TimerLeitorUSB_->stop();
}

// The scale is switched off and the product, description and pieces are emptied before the packet
// is looked at, so an empty packet also clears them. The text then travels in DadosEntrada to
// TrataLeituraLeitor and is emptied once handled.
void ProductEntry::DataPacketLeitorPacket(const QByteArray& packet) {
    scale().switchScale(false);
    station_.Edit2->clear();
    station_.Label5->clear();
    {
        // Without the blocker, setting the pieces would run AdrockSpinEdit1Change, which closes
        // and reopens the product details.
        const QSignalBlocker semTroca(station_.AdrockSpinEdit1);
        station_.AdrockSpinEdit1->setValue(0);
    }
    DadosEntrada = QString::fromUtf8(packet).trimmed();
    if (packet.isEmpty())
        return;
    // (The serial ports here never hand NUL characters on as text, so there is no option to switch.)
    TrataLeituraLeitor();
    // Discards what the reader sent while this packet was being handled, so that a repeated scan
    // is not taken as the next product.
    if (station_.ComPortLeitor->isOpen())
        station_.ComPortLeitor->clear();
    DadosEntrada.clear();
}

// A read is ignored while the product field is disabled. In barcode mode the text is looked up as
// a GTIN-13; otherwise it goes into the field as it is and the confirmation works out what it
// names.
void ProductEntry::TrataLeituraLeitor() {
    if (DadosEntrada.isEmpty() || !station_.Edit2->isEnabled())
        return;
    if (station_.ProdutoPorCodigoBarras()) {
        product_.codigo_produto_old.clear();
        LocalizaProdutoEAN(DadosEntrada);
        TimerLeitorUSB_->stop();
        return;
    }
    station_.Edit2->setText(DadosEntrada);
    Edit2Exit();
}

// Turns a GTIN-13 into the product's own code and confirms it. An invalid code and a valid one
// without a product end the same way: notice, emptied field, focus back. An empty code changes
// nothing. On the other paths the collected digits are cleared at the end, so the next read starts
// from none.
void ProductEntry::LocalizaProdutoEAN(const QString& codigo) {
    if (codigo.isEmpty())
        return;
    // A code of the wrong length or check digit cannot be any product's GTIN-13: no need to ask.
    const std::optional<QString> produto =
        isValidGtin13(codigo) ? pq::productOfGtin13(station_.lineCompany(), codigo) : std::nullopt;
    if (produto) {
        // This has to be asked before setText fills the field: an emptied field means the previous
        // GTIN no longer counts as the one on the screen.
        if (station_.Edit2->text().isEmpty())
            codigoEAN13LidoOld.clear();
        station_.Edit2->setText(*produto);
        // During the confirmation codigoEAN13Lido_ holds this read, and codigoEAN13LidoOld is
        // either the same code or empty. Reading A, then A again with the product still shown,
        // finds both equal; reading B after A finds the old one empty. It takes the new code only
        // once the confirmation has returned.
        if (codigoEAN13LidoOld != codigo)
            codigoEAN13LidoOld.clear();
        codigoEAN13Lido_ = codigo;
        Edit2Exit();
        codigoEAN13LidoOld = codigo;
    } else {
        station_.Edit2->clear();
        scale().switchScale(false);
        showStationNotice(
            &station_, QStringLiteral("Produto não localizado. Verifique o código GTIN-13 informado."), 15);
        clearLabel(&station_, "Label17");
        station_.Label22->clear();
        clearLabel(&station_, "Label16");
        // Confirming the empty field runs the branch that clears the product's details; the focus
        // is set afterwards so that the operator can read again at once.
        Edit2Exit();
        station_.Edit2->setFocus();
        codigoEAN13LidoOld.clear();
    }
    codigoEAN13Lido_.clear();
}

// -- the product search ----------------------------------------------------------------------------------

void ProductEntry::SpeedButton1Click() {
    // A product that came from a pre-label is fixed, so the search is not even opened.
    if (product_.vPreEtiquetasID > 0) {
        frame::MostraMensagem(QStringLiteral("Produto informado pelo processo de Pré-Etiqueta"), 15, false);
        return;
    }
    station_.Edit2->setFocus();
    frame::TF_PesquisaGlobal5 pesquisa(&station_);
    pesquisa.setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    const QString texto = pq::productSearchText(
        station_.lineCompany(), station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(),
        !station_.pnlProcesso->isHidden(), station_.loginProcess());
    const QVariant escolhido = pesquisa.Open(texto, 1, 2, 1, frame::pgWordSearch);
    // A null value means nothing was chosen; the product in the field stays as it was.
    if (escolhido.isNull())
        return;
    station_.Edit2->setText(escolhido.toString());
    TimerLeitorUSB_->stop();
    Edit2Exit();
}

// -- confirming the product --------------------------------------------------------------------------------

void ProductEntry::confirmNestedProduct() {
    if (!confirmingProduct) {
        Edit2Exit();
        return;
    }
    if (confirmingNested)
        return; // already one level deep
    confirmingNested = true;
    confirmingProduct = false;
    struct Restore {
        ProductEntry& s;
        ~Restore() {
            s.confirmingProduct = true;
            s.confirmingNested = false;
        }
    } restore{*this};
    Edit2Exit();
}

// Messages and focus moves during a confirmation can make the field lose focus again; the flag
// turns those repeated exits into no-ops.
void ProductEntry::Edit2Exit() {
    if (confirmingProduct)
        return;
    confirmingProduct = true;
    // The number identifies this run. If run 7 leads to an inner one, the counter moves to 8, and
    // run 7 can see from the difference that another confirmation has taken place inside it.
    const int thisConfirmation = ++productConfirmations;
    emit confirmationStarted();
    // However it ends, the digits of a label typed so far are used up: the next read starts afresh.
    struct Done {
        ProductEntry& e;
        ~Done() {
            e.confirmingProduct = false;
            e.codigoProtudoEtiquetaInterna_.clear();
        }
    } done{*this};
    ProductConfirmation(*this, station_, thisConfirmation).run();
}

void ProductEntry::showDescription(const QString& descricao) {
    QFont font = station_.Label5->font();
    // The font shrinks as the text grows: up to 30 characters 24 points, 31 to 40 characters 21,
    // longer ones 18. A description of 35 characters is shown at 21 points.
    font.setPointSize(descricao.size() <= 30 ? 24 : descricao.size() <= 40 ? 21 : 18);
    station_.Label5->setFont(font);
    station_.Label5->setText(descricao);
}

// Sets the pieces as the program's proposal rather than the operator's change. The blocker matters
// because AdrockSpinEdit1Change would reopen the details query from which the callers take their
// values.
void ProductEntry::setPiecesQuietly(int pecas, bool somenteLeitura) {
    {
        const QSignalBlocker semTroca(station_.AdrockSpinEdit1);
        station_.AdrockSpinEdit1->setValue(pecas);
    }
    station_.AdrockSpinEdit1->setReadOnly(somenteLeitura);
    paintEdit(station_.AdrockSpinEdit1, somenteLeitura ? EditColour::buttonFace : EditColour::window);
    // read-only pieces show their value in the shadow colour, editable ones in black
    QPalette palette = station_.AdrockSpinEdit1->palette();
    palette.setColor(QPalette::Text, somenteLeitura ? palette.color(QPalette::Shadow) : QColor(Qt::black));
    station_.AdrockSpinEdit1->setPalette(palette);
}

// The cases are tried in order and the first that fits wins: required internal labels (1 until
// they are read), a portioned label (its own pieces), slaughter lots on the panel (0), then the
// line's setting for entering pieces. Only that last setting leaves the field editable; without it
// the count is fixed at 1.
void ProductEntry::proposePieces() {
    if (station_.processType() == QLatin1String("T") || !hasDetails(product_.Q_DetalhesProduto))
        return;
    const auto coluna = [this](const char* nome) {
        return product_.Q_DetalhesProduto.field(QString::fromLatin1(nome));
    };
    if (coluna("EXIGE_ETIQUETA_INTERNA").asInteger() == 1) {
        setPiecesQuietly(1, true);
    } else if (product_.leituraEtiquetaPorcionado) {
        setPiecesQuietly(etiquetaPorcionado_.quantidadePeca, true);
    } else if (coluna("LOTE_ABATE_ETIQUETA").asInteger() == 1 && !station_.pnlLoteAbate->isHidden()) {
        setPiecesQuietly(0, true);
    } else if (station_.lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() != 0) {
        const qlonglong minimo = coluna("QTD_MINIMA_PECAS").asInteger();
        const qlonglong maximo = coluna("QTD_MAXIMA_PECAS").asInteger();
        // Equal positive limits leave a single possible count, which is proposed: 4 to 4 gives 4.
        // A real range or a missing limit says nothing definite, so the packaging quantity is
        // used: 2 to 6 with a packaging of 5 gives 5.
        const bool usaEmbalagem = minimo <= 0 || maximo <= 0 || minimo != maximo;
        setPiecesQuietly(int(usaEmbalagem ? coluna("QUANTIDADE_EMBALAGEM").asInteger() : maximo), false);
    } else {
        setPiecesQuietly(1, true);
    }
}

void ProductEntry::showOrderItemLot() {
    // A lot the user specified for the box is not overwritten by the order item's lot. An item
    // without a lot also leaves the current lot values unchanged.
    if (station_.processType() == QLatin1String("T") || product_.gerandoCaixaEmLoteEspecificadoPeloUsuario)
        return;
    const platform::db::Field idLote = product_.Q_DetalhesProduto.field(QStringLiteral("ID_PARAMETRO_LOTE"));
    if (idLote.isNull())
        return;
    product_.parametro_lote = idLote.asFloat();
    product_.operacao_lote = product_.Q_DetalhesProduto.field(QStringLiteral("OPERACAO_LOTE")).asString();
    const QString numero = product_.Q_DetalhesProduto.field(QStringLiteral("NUMERO_LOTE")).asString();
    station_.Label22->setText(numero);
    const QVariant descricao = core::BuscaValorCampo(
        QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"), QStringLiteral("DESCRICAO"),
        QStringLiteral("NUMERO_LOTE"),
        QStringLiteral(" codigo_empresa = ") + QString::number(station_.lineCompany()), numero);
    if (descricao.isNull()) {
        frame::MostraMensagem(
            QStringLiteral("Parametro Lote Inválido!\rVerifique se a Descrição esta informada no Lote: ") +
                numero,
            18, true);
        core::abortSilently();
    }
    if (auto* label = station_.findChild<QLabel*>(QStringLiteral("Label16")))
        label->setText(descricao.toString());
}

// -- the pieces -----------------------------------------------------------------------------------

void ProductEntry::AdrockSpinEdit1Enter() {
    if (!station_.Edit2->text().trimmed().isEmpty())
        return;
    frame::MostraMensagem(QStringLiteral("Operação não permitida!\rInforme o produto que será produzido."),
                          15, false);
    // Leaving the pieces this way runs AdrockSpinEdit1Exit, which returns at once because the
    // product is still empty.
    station_.Edit2->setFocus();
}

// Readings taken for the previous count are dropped and the weighing must be activated anew. An
// open details query is run again; a closed one stays closed.
void ProductEntry::AdrockSpinEdit1Change() {
    station_.pesagemAtiva = false;
    scale().clearBuffers();
    if (product_.Q_DetalhesProduto.isOpen()) {
        product_.Q_DetalhesProduto.close();
        product_.Q_DetalhesProduto.open();
    }
}

bool ProductEntry::AdrockSpinEdit1KeyDown(QKeyEvent* event) {
    if (!isEnterKey(event))
        return false;
    // Moving the focus is what confirms the pieces: the event filter sees the spin box lose it and
    // calls AdrockSpinEdit1Exit.
    station_.Edit2->setFocus();
    return true;
}

bool ProductEntry::AdrockSpinEdit1KeyPress(QKeyEvent* event) {
    return isEnterKey(event);
}

void ProductEntry::AdrockSpinEdit1Exit() {
    if (station_.Edit2->text().trimmed().isEmpty())
        return;
    // The tare is refreshed first because the net weight below is calculated from it.
    TaresAndStandardWeight::of(station_).Atualiza_Tara();
    const int pecas = station_.AdrockSpinEdit1->value();
    const bool detalhes = hasDetails(product_.Q_DetalhesProduto);
    const qlonglong minimo =
        detalhes ? product_.Q_DetalhesProduto.field(QStringLiteral("QTD_MINIMA_PECAS")).asInteger() : 0;
    const qlonglong maximo =
        detalhes ? product_.Q_DetalhesProduto.field(QStringLiteral("QTD_MAXIMA_PECAS")).asInteger() : 0;
    // Zero pieces always pass. With limits 2 to 6, 0 and 4 are valid and 7 is not; without details
    // both limits are 0, so any other count is out of range.
    const bool valido = pecas == 0 || (minimo <= pecas && pecas <= maximo);
    if (valido) {
        // The weights shown are not read from the scale: a portioned label brings its own gross
        // and net, otherwise gross is the standard weight and net is that less the tare, so 20.000
        // with a tare of 0.350 shows 19.650.
        if (station_.CheckBox5->isChecked()) {
            const double bruto = product_.leituraEtiquetaPorcionado ? etiquetaPorcionado_.pesoBruto
                                                                    : station_.ndtPesoPadrao->Value();
            const double liquido =
                product_.leituraEtiquetaPorcionado
                    ? etiquetaPorcionado_.pesoLiquido
                    : station_.ndtPesoPadrao->Value() - TaresAndStandardWeight::of(station_).weights().p_tara;
            station_.lblPesoBruto->setText(weightText(bruto));
            station_.lblPesoLiq->setText(weightText(liquido));
        }
        if (station_.CheckBox2->isChecked() && !station_.parametrizado)
            scale().switchScale(true);
    } else if (product_.parametro_lote != 0 &&
               core::BuscaValorCampo(QStringLiteral("ORVEX_PCP.PARAMETRO_LOTE"),
                                     QStringLiteral("VALIDA_QTDE_PECA"), QStringLiteral("ID_PARAMETRO_LOTE"),
                                     QString(), qlonglong(product_.parametro_lote))
                       .toInt() == 1) {
        showStationPrompt(
            &station_,
            QStringLiteral("A quantidade de peças informada está fora do intervalo configurado em "
                           "Programação de Produção - Detalhes Programação de Produção - Aba - Produtos a "
                           "Produzir (") +
                QString::number(minimo) + QStringLiteral(" a ") + QString::number(maximo) +
                QStringLiteral(") !"),
            13, PromptButtons::ok, PromptText::label);
        if (detalhes &&
            product_.Q_DetalhesProduto.field(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger() != 0) {
            const QSignalBlocker semTroca(station_.AdrockSpinEdit1);
            station_.AdrockSpinEdit1->setValue(0);
        } else {
            station_.AdrockSpinEdit1->setFocus();
        }
        // Returning here skips the activation below, so a refused count does not start a weighing.
        return;
    }
    // Weighing is activated here only when the station has no weight file set.
    if (station_.weightFile().isEmpty())
        station_.pesagemAtiva = true;
}

// -- internal labels ------------------------------------------------------------------------------

bool ProductEntry::LeEtiquetasInternas(bool abrirAgora) {
    const bool exige =
        hasDetails(product_.Q_DetalhesProduto) &&
        product_.Q_DetalhesProduto.field(QStringLiteral("EXIGE_ETIQUETA_INTERNA")).asInteger() == 1;
    product_.vProdutoExigeLeituraEtiqueta = exige;
    const bool pendente = isInternalLabel(codigoProtudoEtiquetaInterna_);
    const auto& openConference = TF_ImpressaoEtiquetas::hooks().openLabelConference;
    if (!exige || !(pendente || abrirAgora) || !openConference)
        return exige;

    // The clean-up runs however the dialog ends.
    struct CleanUp {
        ProductEntry& e;
        ~CleanUp() {
            e.codigoProtudoEtiquetaInterna_.clear();
            e.station_.Edit2->setFocus();
        }
    } cleanUp{*this};
    // Weighing is halted and the reader's port closed before the dialog opens, so the station does
    // not handle reads or weights while the labels are being checked.
    station_.pesagemAtiva = false;
    station_.closeReaderPort();
    const bool confirmado = openConference(station_, pendente ? codigoProtudoEtiquetaInterna_ : QString());
    if (confirmado) {
        {
            const QSignalBlocker semTroca(station_.AdrockSpinEdit1);
            // Each label accepted counts as one piece: 12 labels give 12 pieces. As the signal is
            // blocked and no focus moves, AdrockSpinEdit1Exit is called by hand to check the count
            // and refresh the weights.
            station_.AdrockSpinEdit1->setValue(int(etiquetaInterna_.size()));
        }
        AdrockSpinEdit1Exit();
        station_.AdrockSpinEdit1->setReadOnly(true);
    } else {
        etiquetaInterna_.clear();
    }
    return exige;
}

// -- print date and shelves -----------------------------------------------------------------------

void ProductEntry::AtualizaDireitoDataImpressao() {
    station_.gbRastreabilidadePc->setVisible(utilizaControlePC_);
    const bool detalhes = hasDetails(product_.Q_DetalhesProduto);
    // Only the panel reads the count, so it is counted only while the panel shows.
    if (detalhes && utilizaControlePC_)
        PieceTraceability::of(station_).AtualizaRastreabilidade(
            product_.Q_DetalhesProduto.field(QStringLiteral("CODIGO_PRODUTO")).asString(),
            product_.Q_DetalhesProduto.field(QStringLiteral("ID_ITEM_TABELA_PCP")).value());
    permite_alterar_data_impressa = pq::permiteAlterarDataImpressa(core::UsuarioAtual());
    const bool dataNaOrdem =
        detalhes && !product_.Q_DetalhesProduto.field(QStringLiteral("DATA_ETIQUETA")).isNull();
    bool habilita = false;
    // Outside process "T" the line's setting can forbid changing the date outright. Otherwise all
    // of these must hold: no label date on the order item, a user with the right, a production
    // date not tied to the slaughter date, and no portioned label.
    if (station_.processType() != QLatin1String("T") &&
        station_.lineValue(QStringLiteral("PERMITE_ALT_DT_IMPRES_SD_PRD")).toInt() == 0) {
        habilita = false;
    } else {
        habilita = !dataNaOrdem && permite_alterar_data_impressa && !product_.DataProducaoDataAbate &&
                   !product_.leituraEtiquetaPorcionado;
    }
    station_.Checkbox_Data->setEnabled(habilita);
    station_.Checkbox_Data->setChecked(habilita);
    // ticking the box by hand and by program have the same effect on the date field
    station_.Checkbox_DataClick();

    const auto defineData = [this](const QDate& data) {
        // The date is set by the program, so the field's change signal is held back.
        const QSignalBlocker semTroca(station_.AdrockDateTimeEdit1);
        station_.AdrockDateTimeEdit1->setDate(data);
    };
    // A portioned label's date takes precedence over the slaughter date. The field is disabled
    // after Checkbox_DataClick has run, so this setting has the last word.
    if (product_.leituraEtiquetaPorcionado) {
        defineData(etiquetaPorcionado_.dataProducao);
        station_.AdrockDateTimeEdit1->setEnabled(false);
        station_.cbDataFixa->setChecked(true);
    } else if (product_.DataProducaoDataAbate) {
        const platform::db::Field abate = detalhes
                                              ? product_.Q_DetalhesProduto.field(QStringLiteral("DATA_ABATE"))
                                              : platform::db::Field(QVariant());
        // Without details or without a slaughter date on them, the server's current date is used,
        // not the workstation's.
        defineData(abate.isNull() ? core::DataHoraServidor().date() : abate.asDateTime().date());
    }
}

void ProductEntry::VerificaPrateleira() {
    // Switched off first, so that every early return below leaves the shelf control off.
    // tipo_prateleira_ is not reset with it and is meaningful only while controla_prateleira_ is
    // true.
    controla_prateleira_ = false;
    const QString origem = station_.processType();
    const auto parametro = [this](const char* coluna) {
        return station_.Q_Parametros.isOpen() && !station_.Q_Parametros.isEmpty() &&
               station_.Q_Parametros.field(QString::fromLatin1(coluna)).asInteger() == 1;
    };
    // Processes "D" and "E" depend on one parameter and "M" on another; other processes, or
    // parameters that are closed or empty, mean no shelf control.
    const bool aplica = ((origem == QLatin1String("D") || origem == QLatin1String("E")) &&
                         parametro("UTILIZA_ESTOCAGEM_PRODUCAO")) ||
                        (origem == QLatin1String("M") && parametro("UTILIZA_ESTOCAGEM_MIUDOS"));
    if (!aplica)
        return;
    const QVariant sequencial =
        core::BuscaValorCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                              QStringLiteral("CODIGO_PRODUTO"), QString(), station_.Edit2->text().trimmed());
    pq::openVerificaPrateleira(Q_VerificaPrateleira, sequencial);
    if (Q_VerificaPrateleira.isEmpty())
        return;
    controla_prateleira_ = true;
    pq::openPrateleiraProduto(Q_PrateleiraProduto, sequencial);
    // "P" when the shelf query returns rows for this product, "A" when it returns none.
    tipo_prateleira_ = Q_PrateleiraProduto.isEmpty() ? QStringLiteral("A") : QStringLiteral("P");
}

ScaleConnection& ProductEntry::scale() const {
    return ScaleConnection::of(station_);
}

} // namespace station
