/*
 * Builds the weighing and labelling screen, wires its widgets to handlers and runs its life from
 * opening to destruction. The constructor creates the screen's parts as children, then FormCreate
 * sets the first state; FormShow resets the session and loads parameters, scales, rights and
 * orders. Handlers change shared flags such as pesagemAtiva and replicar and reach the parts
 * through their of(*this) lookups, so a part must exist before it is asked for. Commands that
 * belong to other subsystems leave through runCommand. Teardown goes through FormDestroy, whose
 * body runs once.
 */
#include "station_form.h"

#include "core/guard.h"
#include "core/session.h"
#include "core/shared_routines.h"
#include "core/silent_abort.h"
#include "devices/peripheral_ports.h"
#include "devices/scale_health.h"
#include "entered_product.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "frame/num_edit_rules.h"
#include "frame/station_prompt.h"
#include "labels/undo_journal.h"
#include "line_and_process_switch.h"
#include "line_setup.h"
#include "login/login_form.h"
#include "order_selection.h"
#include "platform/db/database.h"
#include "platform/serial/packet_framer.h"
#include "port_warnings.h"
#include "print_preparation.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace station {

// Being a QPointer, it turns null by itself when the prompt is deleted, whoever owns it; the
// checks in FormCreate and FormDestroy rely on that.
QPointer<frame::TF_ImpressaoEtiquetasMensagem> F_ImpressaoEtiquetasMensagem;

namespace {

// The number format every weight is shown and read with while the station exists.
constexpr frame::NumberFormat kStationNumbers{u'.', u','};
// The same two separators in the opposite order. FormDestroy puts this format back, because
// SetNumberFormat is not tied to one screen.
constexpr frame::NumberFormat kDefaultNumbers{u',', u'.'};

} // namespace

// The function-local static outlives any one screen, so hooks set before a station is created are
// there for it and for the next one.
StationHooks& TF_ImpressaoEtiquetas::hooks() {
    static StationHooks registered;
    return registered;
}

TF_ImpressaoEtiquetas::TF_ImpressaoEtiquetas(QWidget* owner)
    : frame::TF_Single_Form5(owner)
    , login_(qobject_cast<login::TF_ImpressaoEtiquetasLogin*>(owner)) {
    // The cast gives null for a missing owner as well as for one of another class, so the default
    // argument also ends here. The rest of the screen uses login_ without checking it again.
    if (!login_)
        throw std::logic_error("the station opens from the login");
    // Has to come first: the widget pointers have no initial value in the class, and the models
    // and connections below use them.
    buildScreen();

    // The pointer is not kept because the screen owns the part and of() finds it. It is created
    // before the other parts since FormCreate and the handlers read the product through it.
    new EnteredProduct(*this);
    ScaleConnection::of(*this); // the scale's timers, packet framer and watch
    TimerEtiquetaLida = new QTimer(this);
    TimerEtiquetaLida->setObjectName(QStringLiteral("TimerEtiquetaLida"));
    TimerEtiquetaLida->setInterval(4000);
    ComPortLeitor = new QSerialPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    readerHealth = new devices::ScaleHealth(this);
    readerHealth->setObjectName(QStringLiteral("readerHealth"));
    readerHealth->setStreaming(false); // a reader only speaks when a code is read
    DataPacketLeitor = new platform::serial::PacketFramer(this);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));

    // The station's combos show the login's own lists.
    DBLookupComboBox2->setModel(login_->DBLookupComboBox2->model());
    // setModel does not take ownership: the lists stay the login's, and a change in them shows in
    // both screens while each combo keeps its own selection.
    cmbProcessoDetalhe->setModel(login_->cmbProcessos->model());

    connectHandlers();
    FormCreate();
}

TF_ImpressaoEtiquetas::~TF_ImpressaoEtiquetas() {
    // Called here in case nothing destroyed the form earlier; formDestroyed_ turns a repeated call
    // into a no-op.
    FormDestroy();
    // The print preparation goes first: it waits for the label jobs that still read its lists while
    // everything else they refresh is still there.
    delete PrintPreparation::find(*this);
}

// Creates most of the parts and connects the signals. It must run once per screen: a second call
// would add duplicate children and make every click run its handler twice.
void TF_ImpressaoEtiquetas::connectHandlers() {
    using core::guardedConnect;
    auto* orders = new OrderSelection(*this);
    new PrintPreparation(*this);
    new WeighAndPrint(*this);
    guardedConnect(B_Producao, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::B_ProducaoClick);
    guardedConnect(btnProduto, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::btnProdutoClick);
    // The lambda drops the bool that clicked carries, so BitBtn31Click gets its default null
    // sender, which tells a press of the button from an answer of the scale.
    guardedConnect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn31Click(); });
    guardedConnect(B_SegundaVia, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::B_SegundaViaClick);
    guardedConnect(B_UltimaEtiqueta, &QPushButton::clicked, this,
                   &TF_ImpressaoEtiquetas::B_UltimaEtiquetaClick);
    guardedConnect(B_Estorno, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::B_EstornoClick);
    guardedConnect(b_EstornaUltimaEtiqueta, &QPushButton::clicked, this,
                   &TF_ImpressaoEtiquetas::b_EstornaUltimaEtiquetaClick);
    guardedConnect(B_Lote, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::B_LoteClick);
    guardedConnect(b_parar, &QPushButton::clicked, this, &TF_ImpressaoEtiquetas::b_pararClick);
    // For buttons whose click needs no handler of the screen. Qt emits clicked for enabled
    // buttons, so no further check is made here. The key is captured by value because the
    // connection outlives this call.
    const auto plug = [this](QPushButton* button, CommandKey key) {
        core::guardedConnect(button, &QPushButton::clicked, this, [this, key] { runCommand(key); });
    };
    plug(b_confirmaLote, CommandKey::confirmSlaughterLots);
    plug(btnLerPreEtiqueta, CommandKey::readPreLabel);
    plug(b_pallet, CommandKey::closePallet);
    plug(b_reabrirpallet, CommandKey::reopenPallet);
    plug(btnEtqPallet, CommandKey::palletLabel);
    plug(btnCarregarGRF, CommandKey::loadGraphics);
    guardedConnect(B_SaldoProducao, &QPushButton::clicked, orders, &OrderSelection::B_SaldoProducaoClick);

    // clicked does not fire on setChecked, so code that ticks a box must run the handler itself,
    // as AjustaOpcoesPesagem does. Both boxes share CheckBox1Click, which reads CheckBox1 alone; a
    // click on CheckBox2 just recomputes the same replicar.
    guardedConnect(CheckBox1, &QCheckBox::clicked, this, &TF_ImpressaoEtiquetas::CheckBox1Click);
    guardedConnect(CheckBox2, &QCheckBox::clicked, this, &TF_ImpressaoEtiquetas::CheckBox1Click);
    guardedConnect(Checkbox_Data, &QCheckBox::clicked, this, &TF_ImpressaoEtiquetas::Checkbox_DataClick);
    // dateChanged also fires when code calls setDate, not just when the operator edits;
    // AdrockDateTimeEdit1Exit blocks signals for that reason.
    guardedConnect(AdrockDateTimeEdit1, &QDateEdit::dateChanged, this,
                   &TF_ImpressaoEtiquetas::AdrockDateTimeEdit1PropertiesChange);
    guardedConnect(cxDataAbateRep, &QDateEdit::dateChanged, this,
                   &TF_ImpressaoEtiquetas::AdrockDateTimeEdit1PropertiesChange);
    guardedConnect(AdrockDateTimeEdit1, &QDateEdit::editingFinished, this,
                   &TF_ImpressaoEtiquetas::AdrockDateTimeEdit1Exit);
    guardedConnect(cxDataAbateRep, &QDateEdit::editingFinished, this,
                   &TF_ImpressaoEtiquetas::AdrockDateTimeEdit1Exit);
    // A QLabel has no clicked signal, so eventFilter turns the mouse release on these two labels
    // into a click.
    lblDataImpressao->installEventFilter(this);
    lblFixar->installEventFilter(this);

    ScaleConnection* balanca = &ScaleConnection::of(*this);
    guardedConnect(cmbBalanca, &QComboBox::activated, balanca, &ScaleConnection::cmbBalancaClick);
    // toggled, unlike clicked, also fires when code changes the button's state, so setting the
    // button from code connects or disconnects the scale too.
    guardedConnect(b_Liga, &QPushButton::toggled, balanca,
                   [balanca](bool on) { on ? balanca->Liga() : balanca->Desliga(); });
    // activated fires for the operator's choice and not for setCurrentIndex. Code that sets the
    // index, such as FormShow, has to refresh the grid itself.
    guardedConnect(cmbItens, &QComboBox::activated, orders, &OrderSelection::atualizarGridProdutosProcessos);
    guardedConnect(cmbClassificar, &QComboBox::activated, orders,
                   &OrderSelection::atualizarGridProdutosProcessos);
    // every reopening of the station parameters (start, switch, order search, production date) reads
    // the movement kinds again
    Q_Parametros.afterOpen = [this] { Q_ParametrosAfterOpen(); };

    guardedConnect(TimerEtiquetaLida, &QTimer::timeout, this, [this] {
        pnlEtiquetaExpedida->hide();
        TimerEtiquetaLida->stop();
    });
    new TaresAndStandardWeight(*this);
    new ProductEntry(*this);
    auto* switcher = new LineAndProcessSwitch(*this);
    guardedConnect(DBLookupComboBox2, &QComboBox::activated, switcher,
                   &LineAndProcessSwitch::DBLookupComboBox2CloseUp);
    guardedConnect(cmbProcessoDetalhe, &QComboBox::activated, switcher,
                   &LineAndProcessSwitch::cmbProcessoDetalheCloseUp);
}

void TF_ImpressaoEtiquetas::runCommand(CommandKey key) {
    // The signal goes out before the lookup, so directly connected listeners run before the
    // command changes anything.
    emit commandRun(key);
    if (const StationCommand& command = StationCommandRegistry::instance().command(key))
        command(*this);
}
// -- the login's hand-over -----------------------------------------------------------------------

QVariant TF_ImpressaoEtiquetas::lineValue(const QString& coluna) const {
    return login_->lineValue(coluna);
}

// A null or non-numeric column converts to 0, so callers get company 0 rather than an error.
qlonglong TF_ImpressaoEtiquetas::lineCompany() const {
    return lineValue(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
}

QString TF_ImpressaoEtiquetas::processType() const {
    // Read from the login on each call and not cached, so a change of process type there is seen
    // by the next caller.
    return login_->v_origem;
}

qlonglong TF_ImpressaoEtiquetas::loginProcess() const {
    return login_->currentProcess();
}

QString TF_ImpressaoEtiquetas::weightFile() const {
    return login_->arquivo_balanca;
}

QString TF_ImpressaoEtiquetas::reversalRight() const {
    const platform::db::Query& rights = login_->Q_DireitosUsuarioEstorno;
    // The field can be read only from an open query with a row. Otherwise the right is empty, and
    // applyReversalRights then disables both reversal buttons.
    if (!rights.isOpen() || rights.isEmpty())
        return {};
    return rights.field(QStringLiteral("TIPO_PERMISSAO_ESTORNO")).asString();
}

// -- creation, show, close, destruction --------------------------------------------------------

void TF_ImpressaoEtiquetas::FormCreate() {
    EnteredProduct& produto = EnteredProduct::of(*this);
    produto.vPreEtiquetasID = 0;
    produto.gerandoCaixaEmLoteEspecificadoPeloUsuario = false;
    // An existing prompt is reused. A new one gets this screen as parent, and FormDestroy looks at
    // that parent to decide whether the prompt is its own to delete.
    if (!F_ImpressaoEtiquetasMensagem) {
        F_ImpressaoEtiquetasMensagem = new frame::TF_ImpressaoEtiquetasMensagem(this);
        F_ImpressaoEtiquetasMensagem->setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    }
    frame::SetNumberFormat(kStationNumbers);
}

// The order of the steps matters: session fields and idle state first, then the line, then the
// company's parameters, whose row the later steps read for the movement type, the stop control and
// the European flag. Lookups that need the terminal name come after it is set. A new step that
// reads Q_Parametros belongs below its opening.
void TF_ImpressaoEtiquetas::FormShow() {
    frame::TF_Single_Form5::FormShow();

    // The session's fields start over.
    EnteredProduct& produto = EnteredProduct::of(*this);
    produto.vUtilizaPrePesagem = false;
    lastLotPieces = 0;
    TaresAndStandardWeight::of(*this).clearSessionTare();
    lastGtin13.clear();
    idioma = 0;
    generica = 1;
    // setChecked does not emit clicked, so CheckBox1Click does not run here; that is why replicar
    // is zeroed separately below.
    CheckBox1->setChecked(false);
    pieceControl = false;
    produto.DataProducaoDataAbate = false;
    gbRastreabilidadePc->hide();
    tareCheck = false;
    pesagemAtiva = false;
    replicar = 0;
    Label22->clear();
    Edit2->clear();
    produto.leituraEtiquetaPorcionado = false;

    // Idle mode: the print date, the user, production mode with its flags cleared, the entry disabled.
    LineSetup::of(*this).enterIdleState();
    Checkbox_Data->setEnabled(false);
    cbDataFixa->setEnabled(false);

    // The configuration values the labels use.
    const QVariant rendimento = core::BuscaConfiguracao(QStringLiteral("utiliza_rendimento"));
    // A missing setting is stored as 0, so later readers find a number and not a null value.
    utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
    v_permite_data_abate_impres_etq =
        core::BuscaConfiguracao(QStringLiteral("permite_data_abate_impres_etq")).toInt() == 1;

    // The login's line shown; what the scale sent before the screen opened is dropped.
    DBLookupComboBox2->setCurrentIndex(
        DBLookupComboBox2->findData(lineValue(QStringLiteral("ID_LINHA_PRODUCAO"))));
    ScaleConnection::of(*this).clearPort();

    // The company's production parameters.
    queries::openParametros(Q_Parametros, lineCompany());
    // Opening the query has already run Q_ParametrosAfterOpen through the afterOpen hook set in
    // connectHandlers, so the movement kinds are loaded by this point.
    vHabilitado_UE = Q_Parametros.field(QStringLiteral("HABILITADO_UE")).asInteger() == 1;

    // The workstation's scales.
    LineSetup::of(*this).loadScales();

    // Outside boning and sausage lines the confirmation waits for a weighing.
    const QString tipo = processType();
    if (!replicar && tipo != QLatin1String("D") && tipo != QLatin1String("E")) {
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
    }

    // A request-driven scale waits for the operator's confirmation.
    if (parametroPeriferico.protocoloBalancaPrix == 1 && !CheckBox5->isChecked() &&
        !Edit2->text().trimmed().isEmpty())
        ScaleConnection::of(*this).showAwaitingWeighing();

    // The origin and the buttons by the line's process type.
    if (LineSetup::of(*this).applyOrigin())
        B_Producao->setText(QStringLiteral("<F1> Pr&odução"));

    // The company's production movement type.
    tipo_movimento = Q_Parametros.field(QStringLiteral("PRODUCAO")).value();

    // "Peso Padrão" as the user's right allows.
    LineSetup::of(*this).applyUserStandardWeight();

    // The company printed on labels.
    LineSetup::of(*this).loadLabelCompany();

    // The reversal buttons by the user's right.
    applyReversalRights();

    // The order list for the product, and the workstation's name.
    OrderSelection::of(*this).openOrders(EnteredProduct::of(*this).codigo_produto_new);
    // Must be set before the products block below, which asks workstationHasProducts by this name.
    nomeTerminal = core::NomeEstacao();

    // The slaughter-lot panel, empty.
    AjustaPainelLoteAbate();
    OrderSelection::of(*this).CarregaLotesAbateOP(0);

    // The order label field waits for production.
    edtEtiqueta->setEnabled(false);
    paintEdit(edtEtiqueta, EditColour::buttonFace);

    // The stop control, when the company uses it.
    pnlParar->setVisible(Q_Parametros.field(QStringLiteral("UTILIZA_CONTROLE_PARADAS")).asInteger() == 1);
    // isHidden tells the panel's own state. isVisible would also be false while a parent is not
    // yet on screen, and the stop control would then not start.
    if (!pnlParar->isHidden())
        runCommand(CommandKey::stopControl);

    // The products of the process.
    if (!pnlProcesso->isHidden()) {
        // Index 1 when the workstation has products of its own, else 0. Setting it from code does
        // not emit activated, hence the explicit refresh on the next line.
        cmbItens->setCurrentIndex(queries::workstationHasProducts(nomeTerminal) ? 1 : 0);
        OrderSelection::of(*this).atualizarGridProdutosProcessos();
    }

    // The print confirmation panel's text.
    lblConfirmaPesagem->setText(QStringLiteral("Pesagem\nRealizada"));
    lblConfirmaPesagem->setAlignment(Qt::AlignCenter);
    lblConfirmaPesagem->setWordWrap(true);

    // The container tare for the product field, and the pre-label reading.
    TaresAndStandardWeight& taras = TaresAndStandardWeight::of(*this);
    taras.CarregaRecipienteIndustrial(Edit2->text());
    taras.SugereRecipienteAnterior();
    taras.CalculaTaraRecipiente();
    AtualizaLeituraPreEtiqueta();

    // Boxes an earlier run left without their label and could not undo (the server was out of reach):
    // the operator reprints or reverses them with the corrections' commands. A journal that cannot be
    // read against the server now stays for the next start.
    try {
        const QString caixas =
            labels::UndoJournal::operatorText(labels::UndoJournal().pendingBoxes(core::currentSession()));
        if (!caixas.isEmpty())
            frame::MostraMensagem(caixas, 15, true);
    } catch (const std::exception& erro) {
        // The failure is logged and not passed on, so an unreadable journal does not keep the
        // station from opening.
        qWarning("station: boxes without label not read: %s", erro.what());
    }

    // Nothing the start-up read stays in an open transaction.
    if (platform::db::Database* database =
            platform::db::DatabaseRegistry::find(QStringLiteral("Data_Base"))) {
        // Both a database missing from the registry and one that is not connected skip the commit,
        // so the start-up goes on without them.
        if (database->connected())
            database->connection()->commitOpenTransaction();
    }

    // No automatic pre-label reading yet; the last boxes of the order shown.
    automaticPreLabelReading = false;
    OrderSelection& orders = OrderSelection::of(*this);
    // The two checks come before the field read, which needs a current row. Without an order the
    // summary is requested for id 0.
    orders.BuscaResumoProducao(
        orders.Q_OrdemProducao().isOpen() && !orders.Q_OrdemProducao().isEmpty()
            ? orders.Q_OrdemProducao().field(QStringLiteral("ID_TABELA_PCP")).asInteger()
            : 0);
    FormResize();
}

void TF_ImpressaoEtiquetas::closeEvent(QCloseEvent* event) {
    // Exceptions must not leave a Qt event handler, hence the guarded call. FormClose runs before
    // the base class handles the event.
    core::guarded(this, [this] { FormClose(); });
    frame::TF_Single_Form5::closeEvent(event);
}

// Closing stops the weighing and the barcode reader. The scale connection stays until FormDestroy
// shuts it down.
void TF_ImpressaoEtiquetas::FormClose() {
    pesagemAtiva = false;
    closeReaderPort();
}

void TF_ImpressaoEtiquetas::FormDestroy() {
    if (formDestroyed_)
        return;
    // Set before the work starts, so a call that arrives during the teardown, or the later one
    // from the destructor, returns at once.
    formDestroyed_ = true;
    frame::TF_Single_Form5::FormDestroy();
    // A job still printing finishes its label first; it refreshes nothing of a screen that is going.
    PrintPreparation::of(*this).endLastJob();
    TimerEtiquetaLida->stop();
    // Only a prompt whose parent is this screen is deleted; one created by another owner stays
    // with that owner.
    if (F_ImpressaoEtiquetasMensagem && F_ImpressaoEtiquetasMensagem->parent() == this) {
        delete F_ImpressaoEtiquetasMensagem.data();
        F_ImpressaoEtiquetasMensagem = nullptr;
    }
    ScaleConnection::of(*this).shutDown();
    frame::SetNumberFormat(kDefaultNumbers);
}

void TF_ImpressaoEtiquetas::resizeEvent(QResizeEvent* event) {
    frame::TF_Single_Form5::resizeEvent(event);
    core::guarded(this, [this] { FormResize(); });
}

void TF_ImpressaoEtiquetas::FormResize() {
    // The progress grid sizes its own rows: (its height div 50) - 1.
    ctrlProdutos->updateGeometry();
}

bool TF_ImpressaoEtiquetas::eventFilter(QObject* watched, QEvent* event) {
    // The button is not checked, so a release of any mouse button counts. Returning true keeps the
    // release from reaching the label; other events go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblDataImpressao || watched == lblFixar)) {
        core::guarded(this, [&] { watched == lblDataImpressao ? lblDataImpressaoClick() : lblFixarClick(); });
        return true;
    }
    return frame::TF_Single_Form5::eventFilter(watched, event);
}

bool TF_ImpressaoEtiquetas::FormKeyPress(QKeyEvent*) {
    return false; // Enter does not move the focus here
}

// Turns the movement types in the parameters into kinds by looking up CODIGO_ESPECIE. The
// production type is required: an empty value, or no parameter row at all, leads to the error box.
// Reprocessing and reclassification may be empty.
void TF_ImpressaoEtiquetas::Q_ParametrosAfterOpen() {
    const QString producaoTipo =
        Q_Parametros.isEmpty() ? QString() : Q_Parametros.field(QStringLiteral("PRODUCAO")).asString();
    if (producaoTipo.isEmpty()) {
        frame::errorBox(this,
                        QStringLiteral("É necessário configurar a especie de movimentação da produção nos "
                                       "Parâmetros de Produção!"));
        core::abortSilently();
    }
    const auto especie = [](const QString& tipoMovimentacao) {
        return core::BuscaValorCampo(QStringLiteral("ORVEX_MAT.TIPO_MOVIMENTACAO"),
                                     QStringLiteral("CODIGO_ESPECIE"),
                                     QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(), tipoMovimentacao)
            .toString();
    };
    v_especieMovimento = especie(producaoTipo);
    const QString reprocessamento = Q_Parametros.field(QStringLiteral("REPROCESSAMENTO")).asString();
    // An empty type clears the kind instead of skipping it, so a value from an earlier opening of
    // the parameters does not linger.
    v_especieReprocessamento = reprocessamento.isEmpty() ? QString() : especie(reprocessamento);
    const QString reclassificacao = Q_Parametros.field(QStringLiteral("RECLASSIFICACAO")).asString();
    v_especieReclassificacao = reclassificacao.isEmpty() ? QString() : especie(reclassificacao);
}

// -- enabling the entry ------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::applyReversalRights() {
    const QString direito = reversalRight();
    B_Estorno->setEnabled(direito == QLatin1String("T"));
    b_EstornaUltimaEtiqueta->setEnabled(direito == QLatin1String("T") || direito == QLatin1String("U"));
}

bool TF_ImpressaoEtiquetas::productRequiresInternalLabels() const {
    return EnteredProduct::of(*this).vProdutoExigeLeituraEtiqueta;
}

// 1 opens the product entry; any other value closes it and clears what was typed. AbortaProcesso
// follows the result: false when open, true when closed. Closing also enables B_Producao and the
// order label field, which the opening branch does not touch.
void TF_ImpressaoEtiquetas::Habilita_Desabilita_Botoes(int habilita) {
    const QString tipo = processType();
    if (habilita == 1) {
        AdrockDateTimeEdit1->setEnabled(Checkbox_Data->isChecked());
        Edit2->setEnabled(true);
        SpeedButton1->setEnabled(true);
        // The piece counter needs both conditions: a line with INFORMAR_QTDE_PECAS = 1 still has
        // it disabled when the product requires internal labels.
        const bool pecas =
            lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() == 1 && !productRequiresInternalLabels();
        AdrockSpinEdit1->setEnabled(pecas);
        paintEdit(AdrockSpinEdit1, pecas ? EditColour::white : EditColour::buttonFace);
        BitBtn3->setEnabled(true);
        B_Lote->setEnabled(true);
        // The closing branch turns both reversal buttons off whatever the right, so opening has to
        // derive them from the right again and not simply enable them.
        applyReversalRights();
        // The call does more than choose the colour: ProdutoPorCodigoBarras also sets whether
        // Edit2 is read-only.
        paintEdit(Edit2, ProdutoPorCodigoBarras() ? EditColour::buttonFace : EditColour::white);
        B_UltimaEtiqueta->setEnabled(true);
        AbortaProcesso = false;
        return;
    }
    Edit2->clear();
    AdrockSpinEdit1->setValue(0);
    Label5->clear();
    AdrockDateTimeEdit1->setEnabled(Checkbox_Data->isChecked());
    Edit2->setEnabled(false);
    SpeedButton1->setEnabled(false);
    AdrockSpinEdit1->setEnabled(false);
    // Replication, or a line of type D or E, keeps the confirmation available with the entry
    // closed. For example, type T with replicar 1 leaves the button as it is, while type T with
    // replicar 0 disables it.
    if (!replicar && tipo != QLatin1String("D") && tipo != QLatin1String("E")) {
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
    }
    B_Lote->setEnabled(false);
    B_Estorno->setEnabled(false);
    b_EstornaUltimaEtiqueta->setEnabled(false);
    paintEdit(Edit2, EditColour::buttonFace);
    paintEdit(AdrockSpinEdit1, EditColour::buttonFace);
    B_Producao->setEnabled(true);
    B_UltimaEtiqueta->setEnabled(false);
    edtEtiqueta->setEnabled(true);
    paintEdit(edtEtiqueta, EditColour::window);
    AbortaProcesso = true;
}

// A query with a side effect: it tells whether the line identifies the product by bar code and
// updates Edit2's read-only state to match. With "B" and LOCALIZA_OP_SAID_PROD_CODBARRA at 0 or
// null the answer is true; with that column at 1 it is false.
bool TF_ImpressaoEtiquetas::ProdutoPorCodigoBarras() {
    const bool porCodigo =
        lineValue(QStringLiteral("LOCALIZA_OP_SAID_PROD_CODBARRA")).toInt() == 0 &&
        lineValue(QStringLiteral("IDENTIFICA_PRODUTO_PRODUZIR")).toString() == QLatin1String("B");
    const bool prePesagem = EnteredProduct::of(*this).vUtilizaPrePesagem;
    // By bar code, typing is blocked for reader type "S" or during pre-weighing. Otherwise the
    // field is unlocked, except during pre-weighing, when its state is left alone.
    if (porCodigo)
        Edit2->setReadOnly(parametroPeriferico.TipoLeitor == QLatin1String("S") || prePesagem);
    else if (!prePesagem)
        Edit2->setReadOnly(false);
    return porCodigo;
}

// When this is true, AjustaOpcoesPesagem takes its last branch and withholds the standard-weight
// box, even from a user who has the right to it.
bool TF_ImpressaoEtiquetas::PesoPadraoAutomaticoSobra() const {
    const EnteredProduct& produto = EnteredProduct::of(*this);
    const platform::db::Query& detalhes = produto.Q_DetalhesProduto;
    return detalhes.valueOrNull(QStringLiteral("PERMITE_PESO_PADRAO")).toInt() == 1 &&
           detalhes.valueOrNull(QStringLiteral("TIPO_PESO_PADRAO")).toString() == QLatin1String("A") &&
           produto.loteSobra;
}

bool TF_ImpressaoEtiquetas::automaticWeighingByProcessType() const {
    const QString tipo = processType();
    // With the parameters closed the answer is false, not the state of CheckBox2; that fallback is
    // for process types outside the five tested below.
    const auto flag = [this](const char* column) {
        return Q_Parametros.isOpen() && Q_Parametros.field(QString::fromLatin1(column)).asInteger() == 1;
    };
    if (tipo == QLatin1String("D") || tipo == QLatin1String("E"))
        return flag("IMPRESSAO_AUTOMATICA_PRODUCAO");
    if (tipo == QLatin1String("M") || tipo == QLatin1String("I"))
        return flag("IMPRESSAO_AUTOMATICA_MIUDOS");
    if (tipo == QLatin1String("T"))
        return flag("IMPRESSAO_AUTOMATICA_TENDAL");
    // Handing back the box's own state makes the marca call on CheckBox2 change nothing for these
    // types.
    return CheckBox2->isChecked();
}

// Sets the weighing boxes to one of three layouts: type "A" ticks and shows CheckBox5, type "V"
// ticks and locks cbPesoPadraoVariavel, and anything else clears both. The first two need the
// user's right, a product that permits standard weight and PesoPadraoAutomaticoSobra being false.
void TF_ImpressaoEtiquetas::AjustaOpcoesPesagem(bool daEntradaProduto) {
    // A box ticked or unticked here runs its click handler, as when the operator clicks it: "Peso Padrão"
    // ticked by the product shows the standard weight and stops the scale readings.
    const auto marca = [this](QCheckBox* box, bool checked) {
        // A box already in the wanted state runs no handler, so calling this method again for the
        // same product does not repeat the handler's effects.
        if (box->isChecked() == checked)
            return;
        box->setChecked(checked);
        if (box == CheckBox5 || box == cbPesoPadraoVariavel)
            TaresAndStandardWeight::of(*this).CheckBox5Click();
        else
            CheckBox1Click();
    };
    const EnteredProduct& produto = EnteredProduct::of(*this);
    const bool detalhes = produto.Q_DetalhesProduto.isOpen() && !produto.Q_DetalhesProduto.isEmpty();
    const bool podeUsar =
        queries::userUsesStandardWeight(core::UsuarioAtual()) && detalhes && !PesoPadraoAutomaticoSobra();
    const bool permite =
        detalhes && produto.Q_DetalhesProduto.field(QStringLiteral("PERMITE_PESO_PADRAO")).asInteger() == 1;
    const QString tipoPeso =
        detalhes ? produto.Q_DetalhesProduto.field(QStringLiteral("TIPO_PESO_PADRAO")).asString() : QString();
    const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;

    if (podeUsar && permite && tipoPeso == QLatin1String("A")) {
        marca(CheckBox5, true);
        CheckBox5->show();
        // With this flag set the operator cannot untick the standard weight but may choose
        // automatic weighing, unless the scale is request-driven. Without it the roles are
        // reversed: CheckBox5 is free and CheckBox2 is unticked and locked.
        if (produto.leituraEtiquetaPorcionado) {
            CheckBox5->setEnabled(false);
            CheckBox2->setEnabled(!prix);
        } else {
            CheckBox5->setEnabled(true);
            CheckBox2->setEnabled(false);
            marca(CheckBox2, false);
        }
        CheckBox1->setEnabled(true);
        marca(cbPesoPadraoVariavel, false);
        cbPesoPadraoVariavel->hide();
        return;
    }
    if (podeUsar && permite && tipoPeso == QLatin1String("V")) {
        CheckBox5->setEnabled(false);
        marca(CheckBox5, false);
        CheckBox5->hide();
        CheckBox2->setEnabled(!prix);
        if (prix)
            marca(CheckBox2, false);
        else if (processType() != QLatin1String("I") || daEntradaProduto)
            marca(CheckBox2, automaticWeighingByProcessType());
        CheckBox1->setEnabled(false);
        marca(cbPesoPadraoVariavel, true);
        cbPesoPadraoVariavel->show();
        cbPesoPadraoVariavel->setEnabled(false);
        return;
    }
    CheckBox5->setEnabled(false);
    marca(CheckBox5, false);
    CheckBox5->show();
    CheckBox2->setEnabled(!prix);
    // Automatic weighing is recalculated only when the product or the order item changed and the
    // entry is open. Going from item 5 to item 6 of the same product resets the box; a repeated
    // call for item 5 keeps what the operator chose.
    if (prix) {
        marca(CheckBox2, false);
    } else if ((produto.codigo_produto_new != produto.codigo_produto_old ||
                produto.id_item_tabela_pcp_new != produto.id_item_tabela_pcp_old) &&
               Edit2->isEnabled()) {
        marca(CheckBox2, automaticWeighingByProcessType());
    }
    // If the box was ticked, marca runs CheckBox1Click, which also brings replicar back to 0.
    CheckBox1->setEnabled(false);
    marca(CheckBox1, false);
    marca(cbPesoPadraoVariavel, false);
    cbPesoPadraoVariavel->hide();
}

// Shows or hides the slaughter-lot panels for the product entered, and adapts the window height
// and the piece counter to the result. Without product details the panels are hidden.
void TF_ImpressaoEtiquetas::AjustaPainelLoteAbate() {
    const platform::db::Query& produto = EnteredProduct::of(*this).Q_DetalhesProduto;
    const bool detalhes = produto.isOpen() && !produto.isEmpty();
    bool pedeLotes = detalhes && produto.field(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger() == 1;
    // The line can narrow the product's setting but not widen it. If the product asks for lots and
    // the line column is 1, the sales order decides; if the column is 0, the panel shows. A
    // product that does not ask for lots skips the query.
    if (pedeLotes && lineValue(QStringLiteral("LOTE_ABATE_ETIQUETA_OP_DESTINO")).toInt() == 1)
        pedeLotes = LoteAbateNaTesteira(produto.field(QStringLiteral("ID_ORDEM_VENDA")).value());
    // The branch with lots leaves the counter read-only; the branch without them decides again
    // below.
    AdrockSpinEdit1->setReadOnly(true);
    if (detalhes && pedeLotes) {
        pnlLoteAbate->show();
        pnlResumoLote->show();
        fitHeight(heightWithSlaughterLots);
        paintEdit(AdrockSpinEdit1, EditColour::buttonFace);
        OrderSelection::of(*this).Q_ResumoAfterScroll();
        // The taller window moves to the top edge and keeps its horizontal position.
        move(x(), 0);
        return;
    }
    pnlLoteAbate->hide();
    pnlResumoLote->hide();
    // sizeHint still answers for a hidden panel. With a hint of 150, for example, the height
    // requested is 757 - 150 = 607.
    fitHeight(heightWithSlaughterLots - pnlLoteAbate->sizeHint().height());
    // A null column counts as not 1 and gives a read-only counter. Habilita_Desabilita_Botoes
    // controls enabled separately, so typing needs both the enabled state and read-only off.
    const bool somenteLeitura =
        lineValue(QStringLiteral("INFORMAR_QTDE_PECAS")).toInt() != 1 || productRequiresInternalLabels();
    AdrockSpinEdit1->setReadOnly(somenteLeitura);
    paintEdit(AdrockSpinEdit1, somenteLeitura ? EditColour::buttonFace : EditColour::window);
}

// The height is a request: with altura 607, a minimum height of 640 and a size hint of 620, the
// window becomes 640 high. The width is passed back unchanged.
void TF_ImpressaoEtiquetas::fitHeight(int altura) {
    // A maximised station keeps the whole screen. Never shorter than its content needs: the fonts here
    // are larger than the heights were drawn for, and a squeezed layout overlaps the tares.
    if (!isMaximized() && !isFullScreen())
        resize(width(), std::max({altura, minimumHeight(), minimumSizeHint().height()}));
}

bool TF_ImpressaoEtiquetas::LoteAbateNaTesteira(const QVariant& idOrdemVenda) {
    return queries::loteAbateNaTesteira(idOrdemVenda);
}

// Call it after changing pesagemAtiva or vUtilizaPrePesagem, since nothing here watches them. It
// writes the same read-only property of the counter as AjustaPainelLoteAbate, so whichever runs
// last decides.
void TF_ImpressaoEtiquetas::AtualizaLeituraPreEtiqueta() {
    if (!btnLerPreEtiqueta->isHidden())
        btnLerPreEtiqueta->setEnabled(pesagemAtiva);
    AdrockSpinEdit1->setReadOnly(EnteredProduct::of(*this).vUtilizaPrePesagem);
}

// -- the print date --------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::CheckBox1Click() {
    // A non-zero value keeps the confirmation button from being disabled when
    // Habilita_Desabilita_Botoes closes the entry.
    replicar = CheckBox1->isChecked() ? 1 : 0;
}

void TF_ImpressaoEtiquetas::Checkbox_DataClick() {
    // Unticking locks the date field and cbDataFixa but keeps the date and the tick they hold.
    const bool on = Checkbox_Data->isChecked();
    AdrockDateTimeEdit1->setEnabled(on);
    cbDataFixa->setEnabled(on);
}

void TF_ImpressaoEtiquetas::lblDataImpressaoClick() {
    // click() is used because it emits clicked, which runs Checkbox_DataClick; setChecked would
    // change the tick and leave the date field's state behind.
    if (Checkbox_Data->isEnabled() && !Checkbox_Data->isHidden())
        Checkbox_Data->click();
}

void TF_ImpressaoEtiquetas::lblFixarClick() {
    // toggle() also works on a disabled box, so the enabled check is what keeps the label from
    // changing a locked one.
    if (cbDataFixa->isEnabled() && !cbDataFixa->isHidden())
        cbDataFixa->toggle();
}

// Suspends weighing while a date is being edited and drops the buffered scale data, so a reading
// taken under the previous date is not used for the new one. AdrockDateTimeEdit1Exit resumes it.
void TF_ImpressaoEtiquetas::AdrockDateTimeEdit1PropertiesChange() {
    pesagemAtiva = false;
    ScaleConnection::of(*this).clearBuffers();
}

void TF_ImpressaoEtiquetas::AdrockDateTimeEdit1Exit() {
    // Weighing resumes here only when no weight file is in use. The buffers are cleared again to
    // drop what arrived during the edit.
    if (weightFile().isEmpty()) {
        pesagemAtiva = true;
        ScaleConnection::of(*this).clearBuffers();
    }
    const QDateTime servidor = core::DataHoraServidor();
    // The comparison is strict and ignores the time: today is accepted, tomorrow is replaced by
    // today. The date comes from core::DataHoraServidor, read once so that the check and the
    // correction agree.
    if (AdrockDateTimeEdit1->date() > servidor.date()) {
        frame::errorBox(this, QStringLiteral(" Data Não Pode Ser Maior Que A Atual !"));
        // Without the block, setDate would run AdrockDateTimeEdit1PropertiesChange, which sets
        // pesagemAtiva to false and would undo the resumption above.
        AdrockDateTimeEdit1->blockSignals(true);
        AdrockDateTimeEdit1->setDate(servidor.date());
        AdrockDateTimeEdit1->blockSignals(false);
        core::abortSilently();
    }
}

void TF_ImpressaoEtiquetas::b_pararClick() {
    // FormShow hides this panel when the company does not use the stop control, so the command
    // then does not run.
    if (!pnlParar->isHidden())
        runCommand(CommandKey::registerStop);
}

void TF_ImpressaoEtiquetas::btnProdutoClick() {
    // The command only moves the focus to the product field; a disabled or hidden field, or one
    // that already has the focus, is left alone.
    if (Edit2->isEnabled() && !Edit2->isHidden() && !Edit2->hasFocus())
        Edit2->setFocus();
}

} // namespace station
