// The station's tares and standard weight: the total tare the readers subtract, the industrial
// container and rods, and the standard weight that replaces the scale reading.
//
// Weights pass through tare_calculation.h as whole grams, so every label written here is exact and the
// net weight shown is always the gross (or standard weight) shown minus lblTara.

#include "tares_and_standard_weight.h"

#include "core/guard.h"
#include "core/silent_abort.h"
#include "entered_product.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_part.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tare_calculation.h"
#include "tare_queries.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

namespace station {

using tares::Thousandths;
using tares::toKg;
using tares::toThousandths;

namespace {

// Enter, exit and key handlers of one field, as the screen's definition gives them: entering and leaving
// are focus changes made on the screen itself (a message box taking the window's focus is neither), and a
// key handler returns whether it used the key. Every handler runs guarded.
class FieldHandlers : public QObject {
public:
    // A handler may be left empty, and its event then passes untouched. Only keyPress can keep a
    // key from the field; keyDown just sees it first.
    struct Handlers {
        std::function<void()> enter;
        std::function<void()> exit;
        std::function<void(QKeyEvent*)> keyDown;
        std::function<bool(QKeyEvent*)> keyPress;
    };

    // The field becomes the parent, so the filter lives exactly as long as the field and the
    // callers never delete what they create with new.
    FieldHandlers(QWidget* field, Handlers handlers)
        : QObject(field)
        , handlers_(std::move(handlers)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds only for focus events, so this may be called from the FocusIn and
        // FocusOut cases alone.
        const auto byScreen = [event] {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        };
        // Stays false unless keyPress returns true, so focus events and keys that were not used go
        // on to the field as usual.
        bool consumed = false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (handlers_.enter && byScreen())
                core::guarded(watched, handlers_.enter);
            break;
        case QEvent::FocusOut:
            if (handlers_.exit && byScreen())
                core::guarded(watched, handlers_.exit);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handlers_.keyDown)
                core::guarded(watched, [&] { handlers_.keyDown(key); });
            if (handlers_.keyPress)
                core::guarded(watched, [&] { consumed = handlers_.keyPress(key); });
            break;
        }
        default:
            break;
        }
        return consumed;
    }

private:
    Handlers handlers_;
};

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("0.000"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(64);
    return label;
}

// A detail of the product entered; null when the details are not open or do not have that column.
QVariant detalhe(const platform::db::Query& detalhes, const char* coluna) {
    return detalhes.valueOrNull(QString::fromLatin1(coluna));
}

// Brings a database weight to whole grams at once, so that sums and comparisons made from it are
// integer ones.
Thousandths weightOf(const platform::db::Query& q, const char* coluna) {
    return toThousandths(q.field(QString::fromLatin1(coluna)).asFloat());
}

} // namespace

// -- components ------------------------------------------------------------------------------------

TaresAndStandardWeight::TaresAndStandardWeight(TF_ImpressaoEtiquetas& station)
    : QObject(&station)
    , station_(station)
    , product_(EnteredProduct::of(station)) {
    namePart(*this);
    // The components must exist before the handlers are connected, because connectHandlers uses
    // the container list and the rods field made here.
    buildComponents();
    connectHandlers();
}

TaresAndStandardWeight& TaresAndStandardWeight::of(TF_ImpressaoEtiquetas& station) {
    return partOf<TaresAndStandardWeight>(station);
}

const TaresAndStandardWeight& TaresAndStandardWeight::of(const TF_ImpressaoEtiquetas& station) {
    return partOf<TaresAndStandardWeight>(station);
}

void TaresAndStandardWeight::buildComponents() {
    auto* values = new QGridLayout;
    values->setContentsMargins(0, 0, 0, 0);
    // Each value takes two grid columns, caption then number: column 2 puts the caption in grid
    // column 4 and the value in 5.
    const auto addValue = [&](const QString& caption, const char* name, int row, int column) {
        values->addWidget(new QLabel(caption, station_.GroupBox2), row, column * 2);
        QLabel* label = valueLabel(name, station_.GroupBox2);
        values->addWidget(label, row, column * 2 + 1);
        return label;
    };
    lblPesoEmbalagem = addValue(QStringLiteral("Embalagem"), "lblPesoEmbalagem", 0, 0);
    lblPesoEmbalagemPlastica = addValue(QStringLiteral("Plástico"), "lblPesoEmbalagemPlastica", 1, 0);
    lblEmbalagemIndividual = addValue(QStringLiteral("Individual"), "lblEmbalagemIndividual", 0, 1);
    lblEmbalagemColetiva = addValue(QStringLiteral("Coletiva"), "lblEmbalagemColetiva", 1, 1);
    lblCarretilha_ = addValue(QStringLiteral("Carretilha"), "lblCarretilha", 0, 2);
    lblGancheira_ = addValue(QStringLiteral("Gancheira"), "lblGancheira", 1, 2);
    // These four start empty, not at 0.000, which is also how Q_TaraAfterOpen leaves them when
    // there is no packaging row. An empty label means nothing was read; a number means a row was.
    for (QLabel* packaging :
         {lblPesoEmbalagem, lblPesoEmbalagemPlastica, lblEmbalagemIndividual, lblEmbalagemColetiva})
        packaging->clear();

    pnlTaraRecipienteIndustrial_ = new QFrame(station_.GroupBox2);
    pnlTaraRecipienteIndustrial_->setObjectName(QStringLiteral("pnlTaraRecipienteIndustrial"));
    auto* container = new QGridLayout(pnlTaraRecipienteIndustrial_);
    container->setContentsMargins(0, 0, 0, 0);
    container->addWidget(new QLabel(QStringLiteral("Recipiente"), pnlTaraRecipienteIndustrial_), 0, 0);
    cmbRecipienteIndustrial_ = new QComboBox(pnlTaraRecipienteIndustrial_);
    cmbRecipienteIndustrial_->setObjectName(QStringLiteral("cmbRecipienteIndustrial"));
    container->addWidget(cmbRecipienteIndustrial_, 0, 1);
    lblTaraRecipiente_ = valueLabel("lblTaraRecipiente", pnlTaraRecipienteIndustrial_);
    container->addWidget(lblTaraRecipiente_, 0, 2);
    container->addWidget(new QLabel(QStringLiteral("Vara"), pnlTaraRecipienteIndustrial_), 1, 0);
    edtVaras_ = new frame::TNumEdit(pnlTaraRecipienteIndustrial_);
    edtVaras_->setObjectName(QStringLiteral("edtVaras"));
    edtVaras_->SetDecimals(0);
    edtVaras_->SetMinValue(0);
    edtVaras_->SetMaxValue(double(tares::kMaxRods));
    edtVaras_->SetValue(0);
    container->addWidget(edtVaras_, 1, 1);
    lblTaraVara_ = valueLabel("lblTaraVara", pnlTaraRecipienteIndustrial_);
    container->addWidget(lblTaraVara_, 1, 2);
    container->setColumnStretch(1, 1);
    // Whether this panel is hidden is also the state the other methods test to know if the product
    // uses a container. They ask isHidden(), which reflects this explicit hide and show even while
    // the station's own window is not on screen.
    pnlTaraRecipienteIndustrial_->hide();

    auto* group = new QVBoxLayout;
    group->addLayout(values);
    group->addWidget(pnlTaraRecipienteIndustrial_);
    // GroupBox2 must already have a box layout when the tares are built; the cast does not check
    // it.
    static_cast<QBoxLayout*>(station_.GroupBox2->layout())->addLayout(group, 1);
}

void TaresAndStandardWeight::connectHandlers() {
    using core::guardedConnect;
    guardedConnect(station_.B_Tara, &QPushButton::clicked, this, &TaresAndStandardWeight::B_TaraClick);
    guardedConnect(station_.CheckBox5, &QCheckBox::clicked, this, &TaresAndStandardWeight::CheckBox5Click);
    // Both check boxes share one handler, which looks only at CheckBox5. Clicking the variable one
    // while CheckBox5 is unticked therefore goes through the scale branch and starts the weighing
    // state afresh. The clicked signal does not come from setChecked, so code that ticks a box
    // must call CheckBox5Click itself.
    guardedConnect(station_.cbPesoPadraoVariavel, &QCheckBox::clicked, this,
                   &TaresAndStandardWeight::CheckBox5Click);
    // activated comes only from the operator's choice, not from setCurrentIndex, so a container
    // selected by SugereRecipienteAnterior does not recompute the tare.
    guardedConnect(cmbRecipienteIndustrial_, &QComboBox::activated, this,
                   &TaresAndStandardWeight::cmbRecipienteIndustrialCloseUp);
    new FieldHandlers(station_.ndtPesoPadrao,
                      {[this] { ndtPesoPadraoEnter(); },
                       [this] { ndtPesoPadraoExit(); },
                       {},
                       [this](QKeyEvent* key) { return ndtPesoPadraoKeyPress(key); }});
    new FieldHandlers(edtVaras_, {[this] { edtVarasEnter(); }, [this] { edtVarasExit(); },
                                  [this](QKeyEvent* key) { edtVarasKeyDown(key); },
                                  [this](QKeyEvent* key) { return edtVarasKeyPress(key); }});
}

// -- total tare --------------------------------------------------------------------------------------

void TaresAndStandardWeight::clearSessionTare() {
    // Only the trolley, hook rack and total are cleared; the packaging parts and the labels keep
    // their values until the next Atualiza_Tara.
    weights_.p_pesoCarretilha = 0;
    weights_.p_pesoGancheira = 0;
    weights_.p_tara = 0;
}

// Works in three steps: clear the last result, gather packaging, carcass and container parts as
// whole grams, then let totalTare combine them and publish the result to weights_ and the labels.
// Clearing first matters because the method can end early, by a database error or a refused tare,
// and must not leave the previous product's weights in force.
void TaresAndStandardWeight::Atualiza_Tara() {
    weights_.p_pesoCarretilha = 0;
    weights_.p_pesoGancheira = 0;
    weights_.peso_embalagem_externa = 0;
    weights_.tara_embalagem = 0;
    weights_.taraAgregada = 0;
    weights_.peso_embalagem_agregado = 0;
    weights_.p_tara = 0;
    Q_Tara.close();
    Q_TaraAfterOpen();

    std::optional<tares::PackagingTare> packaging;
    tares::CarcassTare carcass;
    const bool detalhes = product_.Q_DetalhesProduto.isOpen() && !product_.Q_DetalhesProduto.isEmpty();
    if (detalhes) {
        // The pieces count only while the entry is enabled; otherwise a null is passed and the
        // product's own quantity per package applies.
        const QVariant pecas = station_.AdrockSpinEdit1->isEnabled()
                                   ? QVariant(double(station_.AdrockSpinEdit1->value()))
                                   : QVariant();
        queries::openTara(Q_Tara, pecas, detalhe(product_.Q_DetalhesProduto, "ID_ITEM_TABELA_PCP"),
                          detalhe(product_.Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
        Q_TaraAfterOpen();
        // An unknown product gives no row, and packaging then stays nullopt, which totalTare
        // receives as no packaging rather than as a row of zeros.
        if (!Q_Tara.isEmpty()) {
            packaging = tares::PackagingTare{
                Q_Tara.field(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asInteger() == 1,
                weightOf(Q_Tara, "PESO_EMBALAGEM_PLASTICA"),
                weightOf(Q_Tara, "PESO_EMBALAGEM"),
                weightOf(Q_Tara, "TARA_EMBALAGEM_PRG"),
                weightOf(Q_Tara, "TARA_EMBALAGEM"),
                weightOf(Q_Tara, "TARA_TOTAL")};
        }
        // Other classifications leave carcass at its defaults, so trolley and hook rack values
        // registered for them are not read.
        if (detalhe(product_.Q_DetalhesProduto, "TIPO_CLASSIFICACAO").toString() == QLatin1String("CCO")) {
            // The parameters are opened on first need and then reused while that query stays open.
            if (!station_.Q_Parametros.isOpen())
                queries::openParametros(station_.Q_Parametros, station_.lineCompany());
            // An empty parameter table counts as a weight of 0 instead of reading a field from no
            // row.
            const auto parametro = [this](const char* coluna) {
                return station_.Q_Parametros.isEmpty() ? 0 : weightOf(station_.Q_Parametros, coluna);
            };
            carcass.carcaca = true;
            carcass.parametroCarretilha = parametro("TARA_CARRETILHA");
            carcass.produtoCarretilha =
                toThousandths(detalhe(product_.Q_DetalhesProduto, "TARA_CARRETILHA").toDouble());
            carcass.utilizaGancheira = detalhe(product_.Q_DetalhesProduto, "UTILIZA_GANCHEIRA").toInt() == 1;
            carcass.parametroGancheira = parametro("TARA_GANCHEIRA");
            carcass.produtoGancheira =
                toThousandths(detalhe(product_.Q_DetalhesProduto, "TARA_GANCHEIRA").toDouble());
        }
    }
    // Set before the tare is checked, so this flag follows the current packaging even when the
    // total is refused below.
    weights_.vUtilizaEmbalagemPlastica = packaging && packaging->utilizaEmbalagemPlastica ? 1 : 0;

    // vTaraTotalRecipiente_ already includes the rods, so the rods go in as 0 here. A container of
    // 12.000 with 5 rods of 0.800 enters once as 16.000; passing the 4.000 of the rods as well
    // would count them twice.
    const tares::TotalTare tare =
        tares::totalTare(packaging, carcass, {toThousandths(vTaraTotalRecipiente_), 0});
    if (tare.negative()) {
        // No box may be confirmed against a tare that was refused; the fields stay at none.
        station_.BitBtn3->setEnabled(false);
        station_.LedConfirma->setOn(false);
        lblCarretilha_->setText(tares::formatWeight(0));
        lblGancheira_->setText(tares::formatWeight(0));
        station_.lblTara->setText(tares::formatWeight(0));
        frame::warningBox(&station_,
                          QStringLiteral("O valor da tara não pode ser menor que zero! Verifique no "
                                         "cadastro do produto os pesos das embalagens e taras cadastradas!"));
        // Leaves the method and the operation that called it, so the assignments below do not run
        // and the weights cleared at the top stay 0, in step with the labels just written.
        core::abortSilently();
    }
    weights_.peso_embalagem_externa = toKg(tare.pesoEmbalagemExterna);
    weights_.tara_embalagem = toKg(tare.taraEmbalagem);
    weights_.peso_embalagem_agregado = toKg(tare.pesoEmbalagemAgregado);
    weights_.taraAgregada = toKg(tare.taraAgregada);
    weights_.p_pesoCarretilha = toKg(tare.pesoCarretilha);
    weights_.p_pesoGancheira = toKg(tare.pesoGancheira);
    weights_.p_tara = toKg(tare.total);
    lblCarretilha_->setText(tares::formatWeight(tare.pesoCarretilha));
    lblGancheira_->setText(tares::formatWeight(tare.pesoGancheira));
    station_.lblTara->setText(tares::formatWeight(tare.total));
}

// Nothing calls this when the query changes, so each close or open of Q_Tara must be followed by a
// call, or the labels would keep the previous product's packaging.
void TaresAndStandardWeight::Q_TaraAfterOpen() {
    const bool row = Q_Tara.isOpen() && !Q_Tara.isEmpty();
    const auto show = [&](QLabel* label, const char* coluna) {
        label->setText(row ? tares::formatGroupedWeight(weightOf(Q_Tara, coluna)) : QString());
    };
    show(lblPesoEmbalagem, "PESO_EMBALAGEM");
    show(lblPesoEmbalagemPlastica, "PESO_EMBALAGEM_PLASTICA");
    show(lblEmbalagemIndividual, "EMBALAGEM_INDIVIDUAL");
    show(lblEmbalagemColetiva, "EMBALAGEM_COLETIVA");
}

// -- industrial container and rods ------------------------------------------------------------------

void TaresAndStandardWeight::CarregaRecipienteIndustrial(const QString& codigoProduto) {
    // Kept even when the product uses no container. SugereRecipienteAnterior searches the day's
    // boxes by this code, so the load has to come before the suggestion.
    containerProduct = codigoProduto;
    const std::optional<queries::UsoRecipiente> uso = queries::industrialContainerUse(codigoProduto);
    if (!uso || uso->utilizaRecipienteIndustrial != 1) {
        pnlTaraRecipienteIndustrial_->hide();
        vtaraVara = 0;
        station_.B_Tara->setEnabled(false);
        // The previous product's container must not stay in the tare until the container tare is next
        // recomputed.
        vTaraTotalRecipiente_ = 0;
        vTaraTotalVara_ = 0;
        edtVaras_->SetValue(0);
        lblTaraRecipiente_->setText(tares::formatWeight(0));
        lblTaraVara_->setText(tares::formatWeight(0));
        return;
    }
    pnlTaraRecipienteIndustrial_->show();
    queries::openRecipienteIndustrial(Q_RecipienteIndustrial);
    cmbRecipienteIndustrial_->clear();
    // Items are added in row order, so the index in the list is also the row in the query.
    // CalculaTaraRecipiente and selectedContainer seek by that index; sorting the list or leaving
    // a row out would give them another container's weight.
    for (Q_RecipienteIndustrial.first(); !Q_RecipienteIndustrial.eof(); Q_RecipienteIndustrial.next())
        cmbRecipienteIndustrial_->addItem(
            Q_RecipienteIndustrial.field(QStringLiteral("DESCRICAO")).asString(),
            Q_RecipienteIndustrial.field(QStringLiteral("CODIGO")).value());
    // The loop ends past the last row. The query goes back to the first one because
    // SugereRecipienteAnterior falls back on the row where it stands.
    Q_RecipienteIndustrial.first();
    vtaraVara = toKg(toThousandths(uso->taraVara));
    // Loading does not compute a tare: the new rod weight and container list reach the total only
    // through the next CalculaTaraRecipiente.
    station_.B_Tara->setEnabled(true);
}

// Only sets the list and the rods field. Neither change runs a handler, so CalculaTaraRecipiente
// has to follow for the suggestion to reach the tare.
void TaresAndStandardWeight::SugereRecipienteAnterior() {
    if (pnlTaraRecipienteIndustrial_->isHidden() || !Q_RecipienteIndustrial.isOpen())
        return;
    const std::optional<queries::RecipienteAnterior> anterior = queries::lastContainerOfDay(
        station_.lineValue(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(), containerProduct);
    // With no box today, or one without a container, the list goes to the query's current row,
    // which is the first one just after a load, or to no selection when there are no rows. The
    // rods are left as they are.
    if (!anterior || anterior->idRecipienteIndustrial.isNull()) {
        cmbRecipienteIndustrial_->setCurrentIndex(
            Q_RecipienteIndustrial.eof() ? -1 : Q_RecipienteIndustrial.recNo());
        return;
    }
    edtVaras_->SetValue(double(anterior->qtdeVara));
    // The box records the container's id while the list is keyed by CODIGO, so the row is found by
    // id first and its code then gives the list item. If the container is no longer registered,
    // the list keeps its selection, though the rods were already taken from the box.
    for (Q_RecipienteIndustrial.first(); !Q_RecipienteIndustrial.eof(); Q_RecipienteIndustrial.next()) {
        if (Q_RecipienteIndustrial.field(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).asInteger() ==
            anterior->idRecipienteIndustrial.toLongLong()) {
            cmbRecipienteIndustrial_->setCurrentIndex(cmbRecipienteIndustrial_->findData(
                Q_RecipienteIndustrial.field(QStringLiteral("CODIGO")).value()));
            return;
        }
    }
    Q_RecipienteIndustrial.first();
}

// Adds the selected container to the rods and stores the sum before calling Atualiza_Tara, which
// reads it from vTaraTotalRecipiente_. With a container of 12.000 and 5 rods of 0.800, the labels
// show 12.000 and 4.000 and the stored total is 16.000. A hidden panel gives 0 for all of them and
// resets the rods.
void TaresAndStandardWeight::CalculaTaraRecipiente() {
    tares::ContainerTare tare;
    if (Q_RecipienteIndustrial.isOpen() && !pnlTaraRecipienteIndustrial_->isHidden()) {
        Thousandths recipiente = 0;
        // When the selection has no matching row the container weighs 0, but the rods still count.
        if (Q_RecipienteIndustrial.seek(cmbRecipienteIndustrial_->currentIndex()))
            recipiente = weightOf(Q_RecipienteIndustrial, "PESO");
        tare = tares::containerTare(recipiente, qint64(edtVaras_->Value()), toThousandths(vtaraVara));
    } else {
        edtVaras_->SetValue(0);
    }
    vTaraTotalRecipiente_ = toKg(tare.total());
    vTaraTotalVara_ = toKg(tare.varas);
    lblTaraRecipiente_->setText(tares::formatWeight(tare.recipiente));
    lblTaraVara_->setText(tares::formatWeight(tare.varas));
    Atualiza_Tara();
}

// Moves Q_RecipienteIndustrial to the selected row and leaves it there. Columns that are null come
// back as 0, and the weight is given as registered, without the rods.
std::optional<TaresAndStandardWeight::SelectedContainer> TaresAndStandardWeight::selectedContainer() {
    if (pnlTaraRecipienteIndustrial_->isHidden() || !Q_RecipienteIndustrial.isOpen() ||
        !Q_RecipienteIndustrial.seek(cmbRecipienteIndustrial_->currentIndex()))
        return std::nullopt;
    return SelectedContainer{
        Q_RecipienteIndustrial.valueOrNull(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).toDouble(),
        Q_RecipienteIndustrial.valueOrNull(QStringLiteral("PESO")).toDouble()};
}

double TaresAndStandardWeight::rods() const {
    return edtVaras_->Value();
}

void TaresAndStandardWeight::B_TaraClick() {
    // A disabled button sends no click, so this test serves direct calls of this public method.
    if (!station_.B_Tara->isEnabled())
        return;
    if (canFocus(cmbRecipienteIndustrial_, &station_))
        cmbRecipienteIndustrial_->setFocus();
}

void TaresAndStandardWeight::cmbRecipienteIndustrialCloseUp() {
    CalculaTaraRecipiente();
}

void TaresAndStandardWeight::edtVarasEnter() {
    CalculaTaraRecipiente();
}

// Typing alone changes no weight; the rods enter the tare when the field is left, or through the
// key handler below when Enter cannot move the focus.
void TaresAndStandardWeight::edtVarasExit() {
    CalculaTaraRecipiente();
}

// Runs before edtVarasKeyPress, so teclaPressionada is already set when Enter moves the focus and
// the exit recomputes the tare.
void TaresAndStandardWeight::edtVarasKeyDown(QKeyEvent* event) {
    station_.teclaPressionada = qint16(event->key());
}

// Enter computes the tare once on either path: through the focus change when the list can take the
// focus, or by a direct call when it cannot. Returning true keeps the key from the field.
bool TaresAndStandardWeight::edtVarasKeyPress(QKeyEvent* event) {
    if (!isEnter(event))
        return false;
    if (canFocus(cmbRecipienteIndustrial_, &station_))
        cmbRecipienteIndustrial_->setFocus(); // leaving the rods runs their exit
    else
        edtVarasExit();
    return true;
}

// -- standard weight -------------------------------------------------------------------------------

double TaresAndStandardWeight::PesoLiquidoProduto(const QString& codigoProduto) {
    try {
        // An unknown product and a failed read both end as 0 for the callers, which cannot tell
        // them apart.
        return toKg(toThousandths(queries::productNetWeight(codigoProduto).value_or(0)));
    } catch (const std::exception&) {
        return 0; // the standard weight then proposes the tare alone, and 0 cannot be confirmed
    }
}

// Switches between weighing with the scale and entering a standard weight. Both ways leave BitBtn3
// disabled, so a box needs a new weight after the change.
void TaresAndStandardWeight::CheckBox5Click() {
    WeighAndPrint::of(station_).cancelRequestDrivenWait();
    // Comes before the switch for two reasons: AtualizaPesoPadrao below needs the current p_tara,
    // and a refused tare ends the click here, before the scale or the controls are touched.
    Atualiza_Tara();
    if (station_.CheckBox5->isChecked()) {
        station_.ndtPesoPadrao->show();
        station_.BitBtn3->setEnabled(false);
        scale().switchScale(false);
        station_.b_Liga->setEnabled(false);
        station_.LedConfirma->setOn(false);
        station_.CheckBox2->setEnabled(false);
        station_.CheckBox2->setChecked(false);
        AtualizaPesoPadrao();
        // When a weight file is set, pesagemAtiva is left alone in both branches.
        if (station_.weightFile().isEmpty())
            station_.pesagemAtiva = false;
        // Entering the field runs ndtPesoPadraoEnter; the proposed weight can be confirmed only
        // after Enter or on leaving the field.
        if (canFocus(station_.ndtPesoPadrao, &station_))
            station_.ndtPesoPadrao->setFocus();
        return;
    }
    // With this protocol the automatic weighing box CheckBox2 is neither enabled nor ticked,
    // whatever the process type says.
    const bool prix = station_.parametroPeriferico.protocoloBalancaPrix == 1;
    station_.lblPesoBruto->show();
    station_.ndtPesoPadrao->hide();
    station_.ndtPesoPadrao->clear();
    station_.lblPesoBruto->setText(tares::formatWeight(0));
    station_.lblPesoLiq->setText(tares::formatWeight(0));
    scale().switchScale(true);
    station_.b_Liga->setEnabled(true);
    station_.CheckBox2->setEnabled(!prix);
    station_.BitBtn3->setEnabled(false);
    station_.LedConfirma->setOn(false);
    if (station_.weightFile().isEmpty()) {
        station_.pesagemAtiva = true;
        // Weighing resumes with empty buffers, so what they held before does not count for the
        // next box.
        scale().clearBuffers();
    }
    station_.CheckBox2->setChecked(!prix && station_.automaticWeighingByProcessType());
}

void TaresAndStandardWeight::AtualizaPesoPadrao() {
    if (!station_.CheckBox5->isChecked() || !product_.Q_DetalhesProduto.isOpen() ||
        product_.Q_DetalhesProduto.isEmpty())
        return;
    tares::ShownWeights shown;
    // A portioned label brings its own net weight, so the registered one is not read, the entry
    // field is hidden, and the gross is written back into the label's data.
    if (product_.leituraEtiquetaPorcionado) {
        shown = tares::proposedStandardWeight(
            toThousandths(ProductEntry::of(station_).etiquetaPorcionado().pesoLiquido),
            toThousandths(weights_.p_tara));
        ProductEntry::of(station_).etiquetaPorcionado().pesoBruto = toKg(shown.gross);
        station_.ndtPesoPadrao->hide();
    } else {
        station_.ndtPesoPadrao->show();
        const double registrado =
            PesoLiquidoProduto(detalhe(product_.Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
        shown = tares::proposedStandardWeight(toThousandths(registrado), toThousandths(weights_.p_tara));
    }
    // The gross is the net plus the tare: 10.000 with a tare of 0.500 proposes 10.500. Setting the
    // value does not run the exit handler, so neither Peso_Gravar nor the confirmation changes
    // until ndtPesoPadraoExit.
    station_.ndtPesoPadrao->SetValue(toKg(shown.gross));
    station_.lblPesoBruto->setText(tares::formatWeight(shown.gross));
    station_.lblPesoLiq->setText(tares::formatWeight(shown.net));
}

// The confirmation is withdrawn while the value may be changing, so a box cannot be confirmed with
// a weight that ndtPesoPadraoExit has not yet checked.
void TaresAndStandardWeight::ndtPesoPadraoEnter() {
    station_.BitBtn3->setEnabled(false);
    station_.LedConfirma->setOn(false);
}

void TaresAndStandardWeight::ndtPesoPadraoExit() {
    const Thousandths value = toThousandths(station_.ndtPesoPadrao->Value());
    // Only the parts set here are rebuilt from weights_; the others stay at their defaults. The
    // total may come from takeTareShown or setWeights as well as from Atualiza_Tara.
    tares::TotalTare tare;
    tare.total = toThousandths(weights_.p_tara);
    tare.pesoEmbalagemAgregado = toThousandths(weights_.peso_embalagem_agregado);
    tare.taraAgregada = toThousandths(weights_.taraAgregada);
    const tares::ShownWeights shown =
        tares::enteredStandardWeight(value, tare, weights_.vUtilizaEmbalagemPlastica == 1);
    // A standard weight at or below the tare would record a box of no product: it cannot be confirmed.
    const bool standard = station_.CheckBox5->isChecked();
    // With a tare of 0.500 and nothing added back to the gross, an entry of 0.500 leaves a net of
    // 0 and stays unconfirmable, while 0.501 can be confirmed. Outside standard weight any value
    // other than 0 is enough.
    const bool confirmable = standard ? value > 0 && shown.net > 0 : value != 0;
    station_.LedConfirma->setOn(confirmable);
    station_.BitBtn3->setEnabled(confirmable);
    // This tests the entry, not the net: an entry below the tare still reaches the labels and
    // Peso_Gravar, and only the disabled BitBtn3 holds it back.
    if (!standard || value <= 0)
        return;
    scale().leitura().Peso_Gravar = toKg(shown.net);
    station_.lblPesoBruto->setText(tares::formatWeight(shown.gross));
    station_.lblPesoLiq->setText(tares::formatWeight(shown.net));
}

bool TaresAndStandardWeight::ndtPesoPadraoKeyPress(QKeyEvent* event) {
    if (!isEnter(event))
        return false;
    // The focus stays in the field, so leaving it later runs the exit again; with the same entry
    // and tare that gives the same result.
    ndtPesoPadraoExit();
    return true;
}

// Call it once per accepted box. On success Peso_Gravar is replaced, so a second call would test
// the registered weight and store that as the real one.
bool TaresAndStandardWeight::checkVariableStandardWeight() {
    if (!station_.cbPesoPadraoVariavel->isChecked())
        return true;
    // A detail that is missing or null counts as 0 in the range.
    const tares::ToleranceRange range = tares::toleranceRange(
        toThousandths(detalhe(product_.Q_DetalhesProduto, "PESO_LIQUIDO").toDouble()),
        toThousandths(detalhe(product_.Q_DetalhesProduto, "VARIACAO_PESO_PADRAO_MINIMO").toDouble()),
        toThousandths(detalhe(product_.Q_DetalhesProduto, "VARIACAO_PESO_PADRAO_MAXIMO").toDouble()));
    if (!range.contains(toThousandths(scale().leitura().Peso_Gravar))) {
        frame::MostraMensagem(tares::toleranceRefusal(range), 20, true);
        // The focus goes back to the entry only when the refused weight was typed there; a weight
        // from the scale has no field to correct.
        if (station_.CheckBox5->isVisibleTo(&station_) && station_.CheckBox5->isChecked() &&
            station_.CheckBox5->isEnabled() && canFocus(station_.ndtPesoPadrao, &station_))
            station_.ndtPesoPadrao->setFocus();
        return false;
    }
    // The reading must be saved before the next statement overwrites it. A reading of 10.120 for a
    // product registered at 10.000 leaves 10.120 here and 10.000 in Peso_Gravar.
    vPesoPadraoReal_ = scale().leitura().Peso_Gravar;
    scale().leitura().Peso_Gravar =
        PesoLiquidoProduto(detalhe(product_.Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
    return true;
}

// Looked up at each use and not held like product_, so the constructor does not depend on the
// scale connection.
ScaleConnection& TaresAndStandardWeight::scale() const {
    return ScaleConnection::of(station_);
}

} // namespace station
