// The station screen's regions and components. A screen for a plant floor: weights in large digits,
// lamps that are seen, every command on a key; usable at 1024x768 and larger.

#include "core/texts.h"
#include "frame/num_edit.h"
#include "station_form.h"
#include "station_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace station {

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and stored in a
// member in one expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFrame* panel(const char* name, QWidget* parent) {
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Without a focus policy a mouse click also leaves the cursor in the entry field. The height of 40
// is a default that callers may replace, as the top bar and BitBtn3 do.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setFocusPolicy(Qt::NoFocus); // the keyboard works through the keys, not through Tab stops
    b->setMinimumHeight(40);
    return b;
}

// The font is copied, changed and set again because a widget's font cannot be edited in place. The
// label gets no object name, so callers that need one wrap the call in named().
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The header list also fixes the number of columns, so adding a heading adds a column. The table
// starts without rows, shows whole selected rows, cannot be edited by the user and does not take
// the focus from the entry fields.
QTableWidget* grid(const char* name, const QStringList& headers, QWidget* parent) {
    auto* table = named(new QTableWidget(0, int(headers.size()), parent), name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setFocusPolicy(Qt::NoFocus);
    return table;
}

} // namespace

bool TF_ImpressaoEtiquetas::event(QEvent* event) {
    // The base class handles the event first, and its answer is returned unchanged; the growth
    // below is an addition and does not consume the event.
    const bool handled = TF_Single_Form5::event(event);
    // The minimum size set above keeps the bottom bar whole but does not follow the content: when the
    // tares, the order-by-barcode panel or the processes appear, the station grows instead of squeezing
    // them over each other.
    if (event->type() == QEvent::LayoutRequest && !isMaximized() && !isFullScreen()) {
        // Only the height is corrected, and only upwards: with 720 needed, a window 680 high
        // becomes 720 and one 740 high stays as it is. It does not shrink again when a panel is
        // hidden. Maximized and full-screen windows are left out because their size belongs to the
        // window state.
        const int needed = minimumSizeHint().height();
        if (height() < needed)
            resize(width(), needed);
    }
    return handled;
}

// Creates the widgets that the key handler and the commands use through members, so it has to run
// once, before any of them. ClientArea and ToolBar1 must already exist, since they become parents
// here.
void TF_ImpressaoEtiquetas::buildScreen() {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetas"));
    setWindowTitle(QStringLiteral("Saída da Produção"));
    // The starting size lies above the minimum set below and still fits a screen of 1024x768.
    resize(1023, 740);
    // The login narrows the screen on lines without production stages; the bottom bar keeps it this wide.
    setMinimumSize(960, 680);

    // The constructor installs the layout on ClientArea, which must not have one yet: Qt refuses a
    // second layout on the same widget.
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    buildTopBar(ToolBar1);

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    body->addWidget(buildLeftColumn(ClientArea));
    // The centre has the only stretch in the row, so it takes all width the fixed side columns
    // leave. In a ClientArea 960 wide that is 960 - 8 for margins - 8 for gaps - 210 - 250 = 484,
    // and more when the products panel is hidden.
    body->addWidget(buildCentre(ClientArea), 1);

    pnlProdutosProcessos = panel("pnlProdutosProcessos", ClientArea);
    pnlProdutosProcessos->setFixedWidth(250);
    auto* products = new QVBoxLayout(pnlProdutosProcessos);
    products->setContentsMargins(4, 4, 4, 4);
    cmbItens = named(new QComboBox(pnlProdutosProcessos), "cmbItens");
    cmbItens->addItems({QStringLiteral("Todos"), QStringLiteral("Minha Estação")});
    cmbClassificar = named(new QComboBox(pnlProdutosProcessos), "cmbClassificar");
    cmbClassificar->addItems(
        {QStringLiteral("Descrição"), QStringLiteral("Código Produto"), QStringLiteral("Mais Produzido")});
    ctrlProdutos = named(new ProductProgressGrid(pnlProdutosProcessos), "ctrlProdutos");
    products->addWidget(cmbItens);
    products->addWidget(cmbClassificar);
    products->addWidget(ctrlProdutos, 1);
    body->addWidget(pnlProdutosProcessos);
    // The body takes the spare height; the bottom bar added after it keeps the height of its
    // buttons.
    layout->addLayout(body, 1);

    buildBottomBar(ClientArea);
    // The bar is a local of buildBottomBar and is found again as the parent of B_Producao. This
    // needs the call above to come first, and B_Producao to stay a direct child of the bar: inside
    // a panel of its own, only that panel would be placed here.
    layout->addWidget(B_Producao->parentWidget());
}

// The station's own buttons share the form's tool bar with "Sair", so that the body keeps the height the
// slaughter-lot panel needs.
void TF_ImpressaoEtiquetas::buildTopBar(QToolBar* toolBar) {
    // One container with its own layout goes into the tool bar as a single item, so the spacing
    // and the stretch of the buttons are decided here and not by the tool bar.
    auto* bar = new QWidget(toolBar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 0, 0);
    B_SaldoProducao = button("B_SaldoProducao", QStringLiteral("Saldo &Produção"), bar);
    btnEtqPallet = button("btnEtqPallet", QStringLiteral("Etq. Pallet"), bar);
    btnEtqPallet->setToolTip(QStringLiteral("Segunda via etiqueta pallet"));
    btnEtqPallet->hide();
    btnCarregarGRF = button("btnCarregarGRF", QStringLiteral("&Carregar GRF"), bar);
    btnLerPreEtiqueta = button("btnLerPreEtiqueta", QStringLiteral("<F9> &Ler Pré-Etiqueta"), bar);
    for (QPushButton* b : {B_SaldoProducao, btnEtqPallet, btnCarregarGRF, btnLerPreEtiqueta}) {
        // A fixed height sets both minimum and maximum, so it replaces the 40 from button();
        // without it these buttons would make the tool bar taller and take height from the body.
        b->setFixedHeight(26);
        row->addWidget(b);
    }
    row->addStretch(1);
    toolBar->addSeparator();
    toolBar->addWidget(bar);
}

QWidget* TF_ImpressaoEtiquetas::buildLeftColumn(QWidget* parent) {
    PnlResumo = panel("PnlResumo", parent);
    PnlResumo->setFixedWidth(210);
    auto* column = new QVBoxLayout(PnlResumo);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(caption(QStringLiteral("Últimas caixas"), PnlResumo));
    DBCtrlGrid1 = grid(
        "DBCtrlGrid1",
        {QStringLiteral("Caixa"), QStringLiteral("Peso"), QStringLiteral("Hora"), QStringLiteral("Produto")},
        PnlResumo);
    // The columns follow their contents, except the last: grid() turned on stretching for it,
    // which overrides this mode, so "Produto" fills what is left of the 210.
    DBCtrlGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The box list has the stretch. Hidden panels take no space in a layout, so the list fills the
    // column until the lot summary or the pallet panel is shown, and then gives up height to them.
    column->addWidget(DBCtrlGrid1, 1);
    pnlResumoLote = panel("pnlResumoLote", PnlResumo);
    auto* resumoLote = new QVBoxLayout(pnlResumoLote);
    resumoLote->setContentsMargins(0, 0, 0, 0);
    resumoLote->addWidget(caption(QStringLiteral("Lotes de abate da caixa"), pnlResumoLote));
    grdResumoLote =
        grid("grdResumoLote", {QStringLiteral("Lote"), QStringLiteral("Seq."), QStringLiteral("Peças")},
             pnlResumoLote);
    grdResumoLote->setMaximumHeight(120);
    grdResumoLote->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); // all three in the column
    resumoLote->addWidget(grdResumoLote);
    pnlResumoLote->hide();
    column->addWidget(pnlResumoLote);
    PnlPallet = panel("PnlPallet", PnlResumo);
    auto* pallet = new QVBoxLayout(PnlPallet);
    b_pallet = button("b_pallet", QStringLiteral("<F4> Fechar Pallet"), PnlPallet);
    b_reabrirpallet = button("b_reabrirpallet", QStringLiteral("<F6> Reabrir Pallet"), PnlPallet);
    pallet->addWidget(b_pallet);
    pallet->addWidget(b_reabrirpallet);
    // While this panel is hidden, FormKeyDown returns F4 and plain F6 unused. Once it is shown,
    // each button's own hidden state decides whether its command runs, so panel and buttons have
    // to be shown separately.
    PnlPallet->hide();
    column->addWidget(PnlPallet);
    return PnlResumo;
}

QWidget* TF_ImpressaoEtiquetas::buildCentre(QWidget* parent) {
    auto* centre = new QWidget(parent);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // line, process, order, scale
    Panel3 = panel("Panel3", centre);
    // As high as its rows: the slaughter-lot panel needs the room below.
    Panel3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(4, 2, 4, 2);
    top->setSpacing(2);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(caption(QStringLiteral("Linha"), Panel3));
    DBLookupComboBox2 = named(new QComboBox(Panel3), "DBLookupComboBox2");
    lineRow->addWidget(DBLookupComboBox2, 1);
    top->addLayout(lineRow);
    Panel9 = panel("Panel9", Panel3);
    auto* who = new QHBoxLayout(Panel9);
    who->setContentsMargins(4, 0, 4, 0);
    Label22 = named(new QLabel(Panel9), "Label22");
    Label17 = named(new QLabel(QStringLiteral("Lote Abate"), Panel9), "Label17");
    Label16 = named(new QLabel(Panel9), "Label16");
    Label14 = named(new QLabel(Panel9), "Label14");
    Label15 = named(new QLabel(Panel9), "Label15");
    // The order of these calls, not the order of creation, sets the places in the row: Label22 is
    // created first but stands to the right of Label17.
    who->addWidget(Label17);
    who->addWidget(Label22);
    who->addWidget(Label16);
    who->addWidget(caption(QStringLiteral("Usuário"), Panel9));
    who->addWidget(Label14);
    who->addWidget(caption(QStringLiteral("Origem"), Panel9));
    who->addWidget(Label15);
    who->addStretch(1);
    top->addWidget(Panel9);

    pnlProcesso = panel("pnlProcesso", Panel3);
    // The fixed vertical policy keeps this row at its natural height, so spare room in Panel3 does
    // not blow up the frame; pnlEtiqueta is treated the same way.
    pnlProcesso->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* process = new QHBoxLayout(pnlProcesso);
    process->setContentsMargins(4, 2, 4, 2);
    process->addWidget(caption(QStringLiteral("Processo"), pnlProcesso));
    cmbProcessoDetalhe = named(new QComboBox(pnlProcesso), "cmbProcessoDetalhe");
    process->addWidget(cmbProcessoDetalhe, 1);
    top->addWidget(pnlProcesso);

    pnlSaidaProducao = panel("pnlSaidaProducao", Panel3);
    auto* exit = new QHBoxLayout(pnlSaidaProducao);
    exit->setContentsMargins(4, 2, 4, 2);
    exit->addWidget(caption(QStringLiteral("Ordem Produção"), pnlSaidaProducao));
    cmbPrioridadeOP = named(new QComboBox(pnlSaidaProducao), "cmbPrioridadeOP");
    // Starts disabled, so the user cannot pick an order until the box is enabled.
    cmbPrioridadeOP->setEnabled(false);
    exit->addWidget(cmbPrioridadeOP, 1);
    lblBalanca = named(caption(QStringLiteral("Balança"), pnlSaidaProducao), "lblBalanca");
    exit->addWidget(lblBalanca);
    cmbBalanca = named(new QComboBox(pnlSaidaProducao), "cmbBalanca");
    cmbBalanca->setMinimumWidth(140);
    exit->addWidget(cmbBalanca);
    StatusBalanca = named(new Lamp(pnlSaidaProducao), "StatusBalanca");
    exit->addWidget(StatusBalanca);
    top->addWidget(pnlSaidaProducao);

    // F7 puts the cursor into this field and is returned unused while the panel is hidden. The
    // panel is not hidden here, so the key works as soon as the screen is built.
    pnlEtiqueta = panel("pnlEtiqueta", Panel3);
    pnlEtiqueta->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* orderLabel = new QHBoxLayout(pnlEtiqueta);
    orderLabel->setContentsMargins(4, 2, 4, 2);
    orderLabel->addWidget(caption(QStringLiteral("Etiqueta O.P(F7)"), pnlEtiqueta));
    edtEtiqueta = named(new QLineEdit(pnlEtiqueta), "edtEtiqueta");
    orderLabel->addWidget(edtEtiqueta, 1);
    top->addWidget(pnlEtiqueta);
    // Collects any spare height below the last row, which keeps the rows together at the top when
    // some of them are hidden.
    top->addStretch(1);
    column->addWidget(Panel3);

    // product entry
    auto* entry = panel("pnlProduto", centre);
    auto* form = new QGridLayout(entry);
    form->setContentsMargins(4, 4, 4, 4);
    form->addWidget(caption(QStringLiteral("Produto"), entry), 0, 0);
    Edit2 = named(new QLineEdit(entry), "Edit2");
    // One enlarged copy of the font is shared by the product field, Label5 and the pieces, so
    // changing the size here changes all three.
    QFont big = Edit2->font();
    big.setPointSize(16);
    Edit2->setFont(big);
    SpeedButton1 = named(new QToolButton(entry), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    auto* productRow = new QHBoxLayout;
    productRow->addWidget(Edit2, 1);
    productRow->addWidget(SpeedButton1);
    form->addLayout(productRow, 0, 1, 1, 3);
    Label5 = named(new QLabel(entry), "Label5");
    Label5->setFont(big);
    // A long text wraps and makes the row higher; without wrapping it would widen the centre and
    // with it the window's minimum width.
    Label5->setWordWrap(true);
    form->addWidget(Label5, 1, 0, 1, 4);
    form->addWidget(caption(QStringLiteral("Peças (F3)"), entry), 2, 0);
    AdrockSpinEdit1 = named(new QSpinBox(entry), "AdrockSpinEdit1");
    AdrockSpinEdit1->setRange(0, 99999);
    AdrockSpinEdit1->setFont(big);
    form->addWidget(AdrockSpinEdit1, 2, 1);
    lblDataImpressao = named(caption(QStringLiteral("&Data Impressão"), entry), "lblDataImpressao");
    form->addWidget(lblDataImpressao, 3, 0);
    AdrockDateTimeEdit1 = named(new QDateEdit(entry), "AdrockDateTimeEdit1");
    AdrockDateTimeEdit1->setCalendarPopup(true);
    AdrockDateTimeEdit1->setDisplayFormat(core::shortDateFormat());
    form->addWidget(AdrockDateTimeEdit1, 3, 1);
    Checkbox_Data = named(new QCheckBox(entry), "Checkbox_Data");
    form->addWidget(Checkbox_Data, 3, 2);
    auto* fixRow = new QHBoxLayout;
    cbDataFixa = named(new QCheckBox(entry), "cbDataFixa");
    lblFixar = named(new QLabel(QStringLiteral("&Fixar"), entry), "lblFixar");
    fixRow->addWidget(cbDataFixa);
    fixRow->addWidget(lblFixar);
    fixRow->addStretch(1);
    form->addLayout(fixRow, 3, 3);
    GroupBox2 = named(new QGroupBox(QStringLiteral("Taras"), entry), "GroupBox2");
    // The pointer is not kept because the constructor hands the layout to GroupBox2. Code that
    // adds tares finds it through GroupBox2->layout(), which would be null without this line.
    new QHBoxLayout(GroupBox2);
    form->addWidget(GroupBox2, 5, 0, 1, 4); // a row of its own: every tare readable
    pnlDataAbate = panel("pnlDataAbate", entry);
    auto* slaughterDate = new QHBoxLayout(pnlDataAbate);
    slaughterDate->setContentsMargins(2, 0, 2, 0);
    slaughterDate->addWidget(caption(QStringLiteral("Data Abate(Rep.)"), pnlDataAbate));
    cxDataAbateRep = named(new QDateEdit(pnlDataAbate), "cxDataAbateRep");
    cxDataAbateRep->setDisplayFormat(core::shortDateFormat());
    slaughterDate->addWidget(cxDataAbateRep);
    pnlDataAbate->hide();
    // Shares row 4 with the traceability group: this panel has columns 0 and 1, the group columns
    // 2 and 3. Both start hidden, so the row takes no height until one of them is shown.
    form->addWidget(pnlDataAbate, 4, 0, 1, 2);
    gbRastreabilidadePc =
        named(new QGroupBox(QStringLiteral("Rastreabilidade Peças"), entry), "gbRastreabilidadePc");
    gbRastreabilidadePc->hide();
    form->addWidget(gbRastreabilidadePc, 4, 2, 1, 2);
    form->setColumnStretch(1, 1);
    column->addWidget(entry);

    // The stretch gives the weights the spare height of the centre, and they are the first to give
    // it back when the slaughter-lot panel opens.
    column->addWidget(buildWeights(centre), 1);

    // slaughter lots: the grid beside its editors, so that the station with the panel keeps its height
    pnlLoteAbate = panel("pnlLoteAbate", centre);
    auto* lots = new QGridLayout(pnlLoteAbate);
    lots->setContentsMargins(4, 2, 4, 4);
    lots->setVerticalSpacing(2);
    lots->addWidget(caption(QStringLiteral("Lote Abate (F3)"), pnlLoteAbate), 0, 0);
    DBCtrlGrid3 = grid("DBCtrlGrid3", {QStringLiteral("Lote"), QStringLiteral("Peças")}, pnlLoteAbate);
    DBCtrlGrid3->setMaximumHeight(90);
    // Spans two rows so that the editors and the confirm button stand beside it. Together with the
    // height limit of 90 this keeps the panel low.
    lots->addWidget(DBCtrlGrid3, 1, 0, 2, 1);
    // FormKeyDown moves between this field and dbeQuantidadePecas with F3 and the left and right
    // arrows, and uses their focus to decide whether the arrows and F12 apply.
    dbeNumeroLote = named(new QLineEdit(pnlLoteAbate), "dbeNumeroLote");
    dbeNumeroLote->setPlaceholderText(QStringLiteral("Lote"));
    dbeQuantidadePecas = named(new QLineEdit(pnlLoteAbate), "dbeQuantidadePecas");
    dbeQuantidadePecas->setPlaceholderText(QStringLiteral("Peças"));
    b_confirmaLote = button("b_confirmaLote", QStringLiteral("Confirma (F5)"), pnlLoteAbate);
    auto* lotEdit = new QHBoxLayout;
    lotEdit->addWidget(dbeNumeroLote);
    lotEdit->addWidget(dbeQuantidadePecas);
    lots->addLayout(lotEdit, 1, 1);
    lots->addWidget(b_confirmaLote, 2, 1, Qt::AlignTop);
    lots->setColumnStretch(0, 3);
    lots->setColumnStretch(1, 2);
    // The hidden state also switches the meaning of F3: with the panel open it posts the lot row
    // and changes editor, otherwise it reads labels or goes to the pieces.
    pnlLoteAbate->hide();
    column->addWidget(pnlLoteAbate);
    return centre;
}

QWidget* TF_ImpressaoEtiquetas::buildWeights(QWidget* parent) {
    PnlPesos = panel("PnlPesos", parent);
    // The local name hides the helper grid() for the rest of this method, so a table cannot be
    // created with it here unless the variable is renamed.
    auto* grid = new QGridLayout(PnlPesos);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(caption(QStringLiteral("Peso Bruto"), PnlPesos), 0, 0);
    grid->addWidget(caption(QStringLiteral("Tara"), PnlPesos), 0, 1);
    grid->addWidget(caption(QStringLiteral("Peso Líquido"), PnlPesos), 0, 2);
    lblPesoBruto = named(new WeightDisplay(34, PnlPesos), "lblPesoBruto");
    lblTara = named(new WeightDisplay(22, PnlPesos), "lblTara");
    lblPesoLiq = named(new WeightDisplay(34, PnlPesos), "lblPesoLiq");
    grid->addWidget(lblPesoBruto, 1, 0);
    grid->addWidget(lblTara, 1, 1);
    grid->addWidget(lblPesoLiq, 1, 2);
    // Gross and net share the width evenly and the tare gets less: of 800 to share out, 3:2:3
    // gives 300, 200 and 300.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);

    auto* options = new QGridLayout;
    CheckBox5 = named(new QCheckBox(QStringLiteral("Peso Padrão"), PnlPesos), "CheckBox5");
    cbPesoPadraoVariavel =
        named(new QCheckBox(QStringLiteral("&Peso Padrão Variável"), PnlPesos), "cbPesoPadraoVariavel");
    // The variable standard weight and its number field start hidden, each on its own, so showing
    // one does not bring up the other.
    cbPesoPadraoVariavel->hide();
    ndtPesoPadrao = named(new frame::TNumEdit(PnlPesos), "ndtPesoPadrao");
    ndtPesoPadrao->SetDecimals(3);
    ndtPesoPadrao->hide();
    // ConfirmaPesagemAutomatica reads this box to decide whether a weighing is confirmed without a
    // key press.
    CheckBox2 = named(new QCheckBox(QStringLiteral("&Pesagem Automática"), PnlPesos), "CheckBox2");
    CheckBox2->setToolTip(
        QStringLiteral("Registra a pesagem automaticamente assim que a balança é estabilizada"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("&Múltiplas Etiquetas"), PnlPesos), "CheckBox1");
    options->setVerticalSpacing(0);
    options->addWidget(CheckBox5, 0, 0);
    options->addWidget(ndtPesoPadrao, 0, 1);
    options->addWidget(cbPesoPadraoVariavel, 1, 0, 1, 2);
    options->addWidget(CheckBox2, 2, 0, 1, 2);
    options->addWidget(CheckBox1, 3, 0, 1, 2);
    // The options take rows 2 and 3 under the gross weight. The confirm row and the panel for the
    // issued label stand beside them in the same two rows, columns 1 and 2, so showing that panel
    // adds little height.
    grid->addLayout(options, 2, 0, 2, 1);

    auto* confirm = new QHBoxLayout;
    LedConfirma = named(new Lamp(PnlPesos, 34), "LedConfirma");
    BitBtn3 = button("BitBtn3", QStringLiteral("<F5> Confirma"), PnlPesos);
    BitBtn3->setToolTip(QStringLiteral("Confirma Impressão da Etiqueta"));
    // Replaces the minimum of 40 from button(), so the confirm button stands out from the others
    // and has room for its larger font.
    BitBtn3->setMinimumHeight(56);
    QFont confirmFont = BitBtn3->font();
    confirmFont.setPointSize(14);
    confirmFont.setBold(true);
    BitBtn3->setFont(confirmFont);
    b_Liga = button("b_Liga", QStringLiteral("Balança"), PnlPesos);
    // Checkable, so the button stays pressed and shows by itself whether reading is on; code that
    // changes the state must keep the checked state in step.
    b_Liga->setCheckable(true);
    b_Liga->setToolTip(QStringLiteral("Liga e desliga a leitura do arquivo da balança"));
    confirm->addWidget(LedConfirma);
    confirm->addWidget(BitBtn3, 1);
    confirm->addWidget(b_Liga);
    grid->addLayout(confirm, 2, 1, 1, 2);

    pnlEtiquetaExpedida = panel("pnlEtiquetaExpedida", PnlPesos);
    auto* done = new QVBoxLayout(pnlEtiquetaExpedida);
    lblConfirmaPesagem = named(new QLabel(pnlEtiquetaExpedida), "lblConfirmaPesagem");
    done->addWidget(lblConfirmaPesagem);
    pnlEtiquetaExpedida->hide();
    grid->addWidget(pnlEtiquetaExpedida, 3, 1, 1, 2);
    return PnlPesos;
}

void TF_ImpressaoEtiquetas::buildBottomBar(QWidget* parent) {
    // Parented but not placed: buildScreen puts the bar into the window's layout after this method
    // returns.
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    // The key in angle brackets is plain text and binds nothing. FormKeyDown does the work, so a
    // key has to be changed in both places. The ampersand is a Qt mnemonic, here Alt+O.
    B_Producao = button("B_Producao", QStringLiteral("<F1> Pr&odução"), bar);
    B_Producao->setToolTip(QStringLiteral("Iniciar a Produção"));
    btnProduto = button("btnProduto", QStringLiteral("<F2> Produto"), bar);
    B_UltimaEtiqueta = button("B_UltimaEtiqueta", QStringLiteral("<F8> Última Etq"), bar);
    B_SegundaVia = button("B_SegundaVia", QStringLiteral("<F10>2ª &Via"), bar);
    B_Estorno = button("B_Estorno", QStringLiteral("<F11>&Estorno"), bar);
    b_EstornaUltimaEtiqueta = button("b_EstornaUltimaEtiqueta", QStringLiteral("<Alt+F11>&Est. Última"), bar);
    B_Tara = button("B_Tara", QStringLiteral("<Alt+F6>Tara"), bar);
    B_Lote = button("B_Lote", QStringLiteral("<Alt+F9>&Lote"), bar);
    B_Reprocessamento = button("B_Reprocessamento", QStringLiteral("<F7>Repro&cessar"), bar);
    B_Reprocessamento->hide();
    // Hidden and disabled are separate states: showing the button alone would leave it without
    // effect.
    B_Reprocessamento->setEnabled(false);
    // The list order is the order on the screen, from left to right; a button missing from it
    // would be created but not placed in the row.
    for (QPushButton* b : {B_Producao, btnProduto, B_UltimaEtiqueta, B_SegundaVia, B_Estorno,
                           b_EstornaUltimaEtiqueta, B_Tara, B_Lote, B_Reprocessamento})
        row->addWidget(b);
    pnlParar = panel("pnlParar", bar);
    auto* stop = new QHBoxLayout(pnlParar);
    stop->setContentsMargins(0, 0, 0, 0);
    b_parar = button("b_parar", QStringLiteral("<F12> Parar"), pnlParar);
    stop->addWidget(b_parar);
    // FormKeyDown tests this panel and not the button, so F12 stops nothing until pnlParar itself
    // is shown.
    pnlParar->hide();
    row->addWidget(pnlParar);
}

} // namespace station
