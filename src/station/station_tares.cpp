// The station's tares and standard weight: the total tare the readers subtract, the industrial
// container and rods, and the standard weight that replaces the scale reading.
//
// Weights pass through tare_calculation.h as whole grams, so every label written here is exact and the
// net weight shown is always the gross (or standard weight) shown minus lblTara.

#include "core/guard.h"
#include "core/silent_abort.h"
#include "frame/message_dialog.h"
#include "frame/num_edit.h"
#include "product_entry.h"
#include "station_form.h"
#include "station_queries.h"
#include "station_widgets.h"
#include "tare_calculation.h"
#include "tare_queries.h"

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
    // Handlers are given by position in the order enter, exit, keyDown, keyPress. One left empty
    // is skipped, which is how a field does without a handler.
    struct Handlers {
        std::function<void()> enter;
        std::function<void()> exit;
        std::function<void(QKeyEvent*)> keyDown;
        std::function<bool(QKeyEvent*)> keyPress;
    };

    // The field is the filter's parent, so Qt deletes the filter with the field. That is why
    // buildTareComponents creates these objects without keeping a pointer.
    FieldHandlers(QWidget* field, Handlers handlers)
        : QObject(field)
        , handlers_(std::move(handlers)) {
        field->installEventFilter(this);
    }

protected:
    // Focus events are watched and passed on in every case. Only a key press can be withheld from
    // the field, and only when the keyPress handler returns true.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds for focus events alone, so this check may be called only from the FocusIn
        // and FocusOut cases.
        const auto byScreen = [event] {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        };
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
            // keyDown runs before keyPress and has no say in whether the key is used up, so a
            // field with only a keyDown handler still receives each key.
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

// Qt reports the main Return key and the keypad's Enter as different keys, and both must count.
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
    const QString name = QString::fromLatin1(coluna);
    if (!detalhes.isOpen() || detalhes.isEmpty() || !detalhes.hasField(name))
        return {};
    return detalhes.value(name);
}

// Unlike detalhe, this makes no test of its own: the caller must know that the query stands on a
// row.
Thousandths weightOf(const platform::db::Query& q, const char* coluna) {
    return toThousandths(q.field(QString::fromLatin1(coluna)).asFloat());
}

} // namespace

// -- components ------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::buildTareComponents() {
    auto* values = new QGridLayout;
    values->setContentsMargins(0, 0, 0, 0);
    // Each caption and value pair takes two grid columns, the caption at column * 2 and the value
    // just after it. Carretilha, given as column 2, therefore lands in grid columns 4 and 5.
    const auto addValue = [&](const QString& caption, const char* name, int row, int column) {
        values->addWidget(new QLabel(caption, GroupBox2), row, column * 2);
        QLabel* label = valueLabel(name, GroupBox2);
        values->addWidget(label, row, column * 2 + 1);
        return label;
    };
    lblPesoEmbalagem = addValue(QStringLiteral("Embalagem"), "lblPesoEmbalagem", 0, 0);
    lblPesoEmbalagemPlastica = addValue(QStringLiteral("Plástico"), "lblPesoEmbalagemPlastica", 1, 0);
    lblEmbalagemIndividual = addValue(QStringLiteral("Individual"), "lblEmbalagemIndividual", 0, 1);
    lblEmbalagemColetiva = addValue(QStringLiteral("Coletiva"), "lblEmbalagemColetiva", 1, 1);
    lblCarretilha = addValue(QStringLiteral("Carretilha"), "lblCarretilha", 0, 2);
    lblGancheira = addValue(QStringLiteral("Gancheira"), "lblGancheira", 1, 2);
    // The packaging weights start blank, the same state Q_TaraAfterOpen gives them when there is
    // no row, while Carretilha and Gancheira keep their 0.000.
    for (QLabel* packaging :
         {lblPesoEmbalagem, lblPesoEmbalagemPlastica, lblEmbalagemIndividual, lblEmbalagemColetiva})
        packaging->clear();

    pnlTaraRecipienteIndustrial = new QFrame(GroupBox2);
    pnlTaraRecipienteIndustrial->setObjectName(QStringLiteral("pnlTaraRecipienteIndustrial"));
    auto* container = new QGridLayout(pnlTaraRecipienteIndustrial);
    container->setContentsMargins(0, 0, 0, 0);
    container->addWidget(new QLabel(QStringLiteral("Recipiente"), pnlTaraRecipienteIndustrial), 0, 0);
    cmbRecipienteIndustrial = new QComboBox(pnlTaraRecipienteIndustrial);
    cmbRecipienteIndustrial->setObjectName(QStringLiteral("cmbRecipienteIndustrial"));
    container->addWidget(cmbRecipienteIndustrial, 0, 1);
    lblTaraRecipiente = valueLabel("lblTaraRecipiente", pnlTaraRecipienteIndustrial);
    container->addWidget(lblTaraRecipiente, 0, 2);
    container->addWidget(new QLabel(QStringLiteral("Vara"), pnlTaraRecipienteIndustrial), 1, 0);
    edtVaras = new frame::TNumEdit(pnlTaraRecipienteIndustrial);
    edtVaras->setObjectName(QStringLiteral("edtVaras"));
    // Rods are counted whole: with no decimals and a minimum of 0, the cast to qint64 in
    // CalculaTaraRecipiente drops nothing.
    edtVaras->SetDecimals(0);
    edtVaras->SetMinValue(0);
    edtVaras->SetMaxValue(double(tares::kMaxRods));
    edtVaras->SetValue(0);
    container->addWidget(edtVaras, 1, 1);
    lblTaraVara = valueLabel("lblTaraVara", pnlTaraRecipienteIndustrial);
    container->addWidget(lblTaraVara, 1, 2);
    container->setColumnStretch(1, 1);
    // The panel's hidden state doubles as the sign that the product uses no industrial container;
    // SugereRecipienteAnterior and CalculaTaraRecipiente both test it.
    pnlTaraRecipienteIndustrial->hide();

    auto* group = new QVBoxLayout;
    group->addLayout(values);
    group->addWidget(pnlTaraRecipienteIndustrial);
    // GroupBox2 must already have a box layout at this point, because the cast is not checked. The
    // 1 is the stretch factor that lets this group take the spare room.
    static_cast<QBoxLayout*>(GroupBox2->layout())->addLayout(group, 1);

    using core::guardedConnect;
    // clicked comes from the user and not from setChecked(), so code that changes CheckBox5 itself
    // has to carry out the matching steps, as the line switch does. Both boxes share one handler,
    // which looks only at CheckBox5 to choose the mode.
    guardedConnect(CheckBox5, &QCheckBox::clicked, this, &TF_ImpressaoEtiquetas::CheckBox5Click);
    guardedConnect(cbPesoPadraoVariavel, &QCheckBox::clicked, this, &TF_ImpressaoEtiquetas::CheckBox5Click);
    // activated is emitted for a choice made by the user, even of the same entry again, but not
    // for setCurrentIndex(). A container selected by code therefore does not recompute the tare by
    // itself.
    guardedConnect(cmbRecipienteIndustrial, &QComboBox::activated, this,
                   &TF_ImpressaoEtiquetas::cmbRecipienteIndustrialCloseUp);
    new FieldHandlers(ndtPesoPadrao, {[this] { ndtPesoPadraoEnter(); },
                                      [this] { ndtPesoPadraoExit(); },
                                      {},
                                      [this](QKeyEvent* key) { return ndtPesoPadraoKeyPress(key); }});
    new FieldHandlers(edtVaras, {[this] { edtVarasEnter(); }, [this] { edtVarasExit(); },
                                 [this](QKeyEvent* key) { edtVarasKeyDown(key); },
                                 [this](QKeyEvent* key) { return edtVarasKeyPress(key); }});
}

// -- total tare --------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetas::Atualiza_Tara() {
    // Every result is zeroed before anything is read, so a run that ends early at the refusal
    // below leaves no weight of the previous product behind.
    p_pesoCarretilha = 0;
    p_pesoGancheira = 0;
    peso_embalagem_externa = 0;
    tara_embalagem = 0;
    taraAgregada = 0;
    peso_embalagem_agregado = 0;
    p_tara = 0;
    Q_Tara.close();
    // With the query just closed this call blanks the packaging labels; the second call, after
    // openTara, fills them if a row came back.
    Q_TaraAfterOpen();

    std::optional<tares::PackagingTare> packaging;
    tares::CarcassTare carcass;
    const bool detalhes = Q_DetalhesProduto.isOpen() && !Q_DetalhesProduto.isEmpty();
    if (detalhes) {
        // The piece count is passed only while its entry is enabled; otherwise the query receives
        // a null instead of whatever number the box happens to show.
        const QVariant pecas =
            AdrockSpinEdit1->isEnabled() ? QVariant(double(AdrockSpinEdit1->value())) : QVariant();
        queries::openTara(Q_Tara, pecas, detalhe(Q_DetalhesProduto, "ID_ITEM_TABELA_PCP"),
                          detalhe(Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
        Q_TaraAfterOpen();
        if (!Q_Tara.isEmpty()) {
            // The values are matched to the struct by position. The five weights have the same
            // type, so swapping two of them would compile and give a wrong tare.
            packaging = tares::PackagingTare{
                Q_Tara.field(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asInteger() == 1,
                weightOf(Q_Tara, "PESO_EMBALAGEM_PLASTICA"),
                weightOf(Q_Tara, "PESO_EMBALAGEM"),
                weightOf(Q_Tara, "TARA_EMBALAGEM_PRG"),
                weightOf(Q_Tara, "TARA_EMBALAGEM"),
                weightOf(Q_Tara, "TARA_TOTAL")};
        }
        // Only products classified CCO take trolley and hook weights from the parameters and the
        // product. For others the carcass part keeps its defaults.
        if (detalhe(Q_DetalhesProduto, "TIPO_CLASSIFICACAO").toString() == QLatin1String("CCO")) {
            // The parameters may not have been opened yet. They are opened here for the line's
            // company, and an empty result counts as weight 0 in the lambda below.
            if (!Q_Parametros.isOpen())
                queries::openParametros(Q_Parametros, empresaLinha());
            const auto parametro = [this](const char* coluna) {
                return Q_Parametros.isEmpty() ? 0 : weightOf(Q_Parametros, coluna);
            };
            carcass.carcaca = true;
            carcass.parametroCarretilha = parametro("TARA_CARRETILHA");
            carcass.produtoCarretilha =
                toThousandths(detalhe(Q_DetalhesProduto, "TARA_CARRETILHA").toDouble());
            carcass.utilizaGancheira = detalhe(Q_DetalhesProduto, "UTILIZA_GANCHEIRA").toInt() == 1;
            carcass.parametroGancheira = parametro("TARA_GANCHEIRA");
            carcass.produtoGancheira = toThousandths(detalhe(Q_DetalhesProduto, "TARA_GANCHEIRA").toDouble());
        }
    }
    // Kept for ndtPesoPadraoExit, which passes it on when it works out the net of a typed standard
    // weight.
    vUtilizaEmbalagemPlastica = packaging && packaging->utilizaEmbalagemPlastica ? 1 : 0;

    // vTaraTotalRecipiente is already the container's total as CalculaTaraRecipiente stored it, so
    // it goes in as a single figure beside a 0.
    const tares::TotalTare tare =
        tares::totalTare(packaging, carcass, {toThousandths(vTaraTotalRecipiente), 0});
    if (tare.negative()) {
        // No box may be confirmed against a tare that was refused; the fields stay at none.
        BitBtn3->setEnabled(false);
        LedConfirma->setOn(false);
        lblCarretilha->setText(tares::formatWeight(0));
        lblGancheira->setText(tares::formatWeight(0));
        lblTara->setText(tares::formatWeight(0));
        frame::showMessageBox(
            QMessageBox::Warning, QStringLiteral("Advertência"),
            QStringLiteral("O valor da tara não pode ser menor que zero! Verifique no "
                           "cadastro do produto os pesos das embalagens e taras cadastradas!"),
            this);
        // The user has just been told the reason, so the run ends without a second message.
        // Callers do not continue past Atualiza_Tara in this case, and the weight fields keep the
        // zeros set at the top.
        core::abortSilently();
    }
    // The fields hold kilograms for the rest of the station, while the labels are written from the
    // same whole thousandths, so the two cannot drift apart by rounding.
    peso_embalagem_externa = toKg(tare.pesoEmbalagemExterna);
    tara_embalagem = toKg(tare.taraEmbalagem);
    peso_embalagem_agregado = toKg(tare.pesoEmbalagemAgregado);
    taraAgregada = toKg(tare.taraAgregada);
    p_pesoCarretilha = toKg(tare.pesoCarretilha);
    p_pesoGancheira = toKg(tare.pesoGancheira);
    p_tara = toKg(tare.total);
    lblCarretilha->setText(tares::formatWeight(tare.pesoCarretilha));
    lblGancheira->setText(tares::formatWeight(tare.pesoGancheira));
    lblTara->setText(tares::formatWeight(tare.total));
}

// Without a row the labels become empty rather than zero, which tells "no packaging data" apart
// from a packaging registered with weight 0.
void TF_ImpressaoEtiquetas::Q_TaraAfterOpen() {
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

void TF_ImpressaoEtiquetas::CarregaRecipienteIndustrial(const QString& codigoProduto) {
    // Remembered before the test below because SugereRecipienteAnterior later looks up the day's
    // last container for this product.
    produtoRecipiente = codigoProduto;
    const std::optional<queries::UsoRecipiente> uso = queries::usoRecipienteIndustrial(codigoProduto);
    // A product with no record is treated like one whose flag is not 1: the panel goes away and
    // all container weights are dropped.
    if (!uso || uso->utilizaRecipienteIndustrial != 1) {
        pnlTaraRecipienteIndustrial->hide();
        vtaraVara = 0;
        B_Tara->setEnabled(false);
        // The previous product's container must not stay in the tare until the container tare is next
        // recomputed.
        vTaraTotalRecipiente = 0;
        vTaraTotalVara = 0;
        edtVaras->SetValue(0);
        lblTaraRecipiente->setText(tares::formatWeight(0));
        lblTaraVara->setText(tares::formatWeight(0));
        return;
    }
    pnlTaraRecipienteIndustrial->show();
    queries::openRecipienteIndustrial(Q_RecipienteIndustrial);
    cmbRecipienteIndustrial->clear();
    // The combo is filled in the query's own order, so a combo index is also a record position.
    // CalculaTaraRecipiente seeks by currentIndex() and depends on this; sorting or filtering the
    // combo alone would pick another container's weight.
    for (Q_RecipienteIndustrial.first(); !Q_RecipienteIndustrial.eof(); Q_RecipienteIndustrial.next())
        cmbRecipienteIndustrial->addItem(Q_RecipienteIndustrial.field(QStringLiteral("DESCRICAO")).asString(),
                                         Q_RecipienteIndustrial.field(QStringLiteral("CODIGO")).value());
    // The loop has run past the last record. Back on the first one, eof() is true only for an
    // empty list, which is what SugereRecipienteAnterior tests.
    Q_RecipienteIndustrial.first();
    // Rounded to whole thousandths here, so the value converts back to the same figure when the
    // rods are weighed.
    vtaraVara = toKg(toThousandths(uso->taraVara));
    B_Tara->setEnabled(true);
}

void TF_ImpressaoEtiquetas::SugereRecipienteAnterior() {
    if (pnlTaraRecipienteIndustrial->isHidden() || !Q_RecipienteIndustrial.isOpen())
        return;
    const std::optional<queries::RecipienteAnterior> anterior = queries::ultimoRecipienteDoDia(
        linha(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(), produtoRecipiente);
    // With no earlier container to repeat, the choice falls on the query's current record, or on
    // nothing (-1) when the list is empty.
    if (!anterior || anterior->idRecipienteIndustrial.isNull()) {
        cmbRecipienteIndustrial->setCurrentIndex(
            Q_RecipienteIndustrial.eof() ? -1 : Q_RecipienteIndustrial.recNo());
        return;
    }
    // The rod count is taken over before the search, so it applies even when the earlier container
    // is not found in the list.
    edtVaras->SetValue(double(anterior->qtdeVara));
    for (Q_RecipienteIndustrial.first(); !Q_RecipienteIndustrial.eof(); Q_RecipienteIndustrial.next()) {
        // The earlier weighing is matched by ID_RECIPIENTE_INDUSTRIAL, but the combo stores
        // CODIGO, so the record has to be found first and its code then looked up in the combo.
        if (Q_RecipienteIndustrial.field(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).asInteger() ==
            anterior->idRecipienteIndustrial.toLongLong()) {
            cmbRecipienteIndustrial->setCurrentIndex(cmbRecipienteIndustrial->findData(
                Q_RecipienteIndustrial.field(QStringLiteral("CODIGO")).value()));
            return;
        }
    }
    // No container matched: the cursor is past the end and returns to the first record, while the
    // combo keeps its selection.
    Q_RecipienteIndustrial.first();
}

// Works out the container and rod weights from the panel and then redoes the total tare. The
// fields must be set before the call to Atualiza_Tara, which reads vTaraTotalRecipiente.
void TF_ImpressaoEtiquetas::CalculaTaraRecipiente() {
    tares::ContainerTare tare;
    if (Q_RecipienteIndustrial.isOpen() && !pnlTaraRecipienteIndustrial->isHidden()) {
        Thousandths recipiente = 0;
        // When no record is found at that index the container weighs 0, but the rods are still
        // counted.
        if (Q_RecipienteIndustrial.seek(cmbRecipienteIndustrial->currentIndex()))
            recipiente = weightOf(Q_RecipienteIndustrial, "PESO");
        // Rods go in as a count and a weight per rod in thousandths: 12 rods of 0.250 kg are
        // passed as 12 and 250.
        tare = tares::containerTare(recipiente, qint64(edtVaras->Value()), toThousandths(vtaraVara));
    } else {
        edtVaras->SetValue(0);
    }
    vTaraTotalRecipiente = toKg(tare.total());
    vTaraTotalVara = toKg(tare.varas);
    lblTaraRecipiente->setText(tares::formatWeight(tare.recipiente));
    lblTaraVara->setText(tares::formatWeight(tare.varas));
    // Comes last because a refused tare leaves through an abort; by then the container's own
    // labels already show the new values.
    Atualiza_Tara();
}

void TF_ImpressaoEtiquetas::B_TaraClick() {
    if (!B_Tara->isEnabled())
        return;
    if (canFocus(cmbRecipienteIndustrial, this))
        cmbRecipienteIndustrial->setFocus();
}

void TF_ImpressaoEtiquetas::cmbRecipienteIndustrialCloseUp() {
    CalculaTaraRecipiente();
}

// Recomputing on entry as well brings in a container that SugereRecipienteAnterior selected, since
// that selection raises no signal.
void TF_ImpressaoEtiquetas::edtVarasEnter() {
    CalculaTaraRecipiente();
}

void TF_ImpressaoEtiquetas::edtVarasExit() {
    CalculaTaraRecipiente();
}

void TF_ImpressaoEtiquetas::edtVarasKeyDown(QKeyEvent* event) {
    // Only the low 16 bits of the key code are kept. The digit 3 is stored as 51, but Qt's Return
    // (0x01000004) is stored as 4, so a comparison must use the shortened value.
    teclaPressionada = qint16(event->key());
}

bool TF_ImpressaoEtiquetas::edtVarasKeyPress(QKeyEvent* event) {
    if (!isEnter(event))
        return false;
    if (canFocus(cmbRecipienteIndustrial, this))
        cmbRecipienteIndustrial->setFocus(); // leaving the rods runs their exit
    else
        edtVarasExit();
    return true;
}

// -- standard weight -------------------------------------------------------------------------------

double TF_ImpressaoEtiquetas::PesoLiquidoProduto(const QString& codigoProduto) {
    try {
        // A product without a registered weight gives 0, the same answer as a failed query.
        return toKg(toThousandths(queries::pesoLiquidoProduto(codigoProduto).value_or(0)));
    } catch (const std::exception&) {
        return 0; // the standard weight then proposes the tare alone, and 0 cannot be confirmed
    }
}

void TF_ImpressaoEtiquetas::CheckBox5Click() {
    cancelaEsperaBalancaPorPedido();
    // The tare is refreshed before either mode is set up, since AtualizaPesoPadrao builds its
    // proposal on p_tara. A refused tare ends the click here, before the scale is switched.
    Atualiza_Tara();
    if (CheckBox5->isChecked()) {
        ndtPesoPadrao->show();
        BitBtn3->setEnabled(false);
        ligaBalanca(false);
        b_Liga->setEnabled(false);
        LedConfirma->setOn(false);
        // Automatic confirmation is switched off and locked while the weight is typed, so a box is
        // confirmed only by the operator.
        CheckBox2->setEnabled(false);
        CheckBox2->setChecked(false);
        AtualizaPesoPadrao();
        if (arquivoBalanca().isEmpty())
            pesagemAtiva = false;
        if (canFocus(ndtPesoPadrao, this))
            ndtPesoPadrao->setFocus();
        return;
    }
    // From here the station returns to the scale: the typed weight is dropped, the labels go back
    // to zero and nothing can be confirmed until a new weighing.
    const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
    lblPesoBruto->show();
    ndtPesoPadrao->hide();
    ndtPesoPadrao->clear();
    lblPesoBruto->setText(tares::formatWeight(0));
    lblPesoLiq->setText(tares::formatWeight(0));
    ligaBalanca(true);
    b_Liga->setEnabled(true);
    CheckBox2->setEnabled(!prix);
    BitBtn3->setEnabled(false);
    LedConfirma->setOn(false);
    if (arquivoBalanca().isEmpty()) {
        pesagemAtiva = true;
        limpaBufferBalanca();
    }
    // With protocoloBalancaPrix at 1 the box stays unchecked as well as disabled, and regraA() is
    // not consulted; otherwise regraA() decides.
    CheckBox2->setChecked(!prix && regraA());
}

void TF_ImpressaoEtiquetas::AtualizaPesoPadrao() {
    if (!CheckBox5->isChecked() || !Q_DetalhesProduto.isOpen() || Q_DetalhesProduto.isEmpty())
        return;
    tares::ShownWeights shown;
    // The net weight comes from the portioned product's label when one was read, and from the
    // product's registered weight otherwise. The gross proposed adds the tare: 10.000 net with a
    // tare of 0.500 gives 10.500.
    if (leituraEtiquetaPorcionado) {
        shown = tares::proposedStandardWeight(
            toThousandths(ProductEntry::of(*this).etiquetaPorcionado().pesoLiquido), toThousandths(p_tara));
        ProductEntry::of(*this).etiquetaPorcionado().pesoBruto = toKg(shown.gross);
        ndtPesoPadrao->hide();
    } else {
        ndtPesoPadrao->show();
        const double registrado = PesoLiquidoProduto(detalhe(Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
        shown = tares::proposedStandardWeight(toThousandths(registrado), toThousandths(p_tara));
    }
    // The value is set even while the field is hidden, because ndtPesoPadraoExit reads the weight
    // from it.
    ndtPesoPadrao->SetValue(toKg(shown.gross));
    lblPesoBruto->setText(tares::formatWeight(shown.gross));
    lblPesoLiq->setText(tares::formatWeight(shown.net));
}

// Confirmation is blocked while the weight is being edited; ndtPesoPadraoExit decides again once
// the value is finished.
void TF_ImpressaoEtiquetas::ndtPesoPadraoEnter() {
    BitBtn3->setEnabled(false);
    LedConfirma->setOn(false);
}

void TF_ImpressaoEtiquetas::ndtPesoPadraoExit() {
    const Thousandths value = toThousandths(ndtPesoPadrao->Value());
    // Only the parts needed for the typed weight are rebuilt, from the kilogram fields that the
    // last Atualiza_Tara left.
    tares::TotalTare tare;
    tare.total = toThousandths(p_tara);
    tare.pesoEmbalagemAgregado = toThousandths(peso_embalagem_agregado);
    tare.taraAgregada = toThousandths(taraAgregada);
    const tares::ShownWeights shown =
        tares::enteredStandardWeight(value, tare, vUtilizaEmbalagemPlastica == 1);
    // A standard weight at or below the tare would record a box of no product: it cannot be confirmed.
    const bool standard = CheckBox5->isChecked();
    // In standard weight mode both the value and the net must be positive: 0.500 typed against a
    // tare that leaves a net of 0.000 is refused. Outside that mode any value other than zero
    // enables the button.
    const bool confirmable = standard ? value > 0 && shown.net > 0 : value != 0;
    LedConfirma->setOn(confirmable);
    BitBtn3->setEnabled(confirmable);
    // Outside standard weight mode, or with nothing typed, the recorded weight and the labels stay
    // as they are. A positive weight that leaves no net is still shown, with the button disabled.
    if (!standard || value <= 0)
        return;
    // WeighingRun::run() reads the net again from lblPesoLiq, so the field and the label must be
    // set from the same figure.
    leitura.Peso_Gravar = toKg(shown.net);
    lblPesoBruto->setText(tares::formatWeight(shown.gross));
    lblPesoLiq->setText(tares::formatWeight(shown.net));
}

bool TF_ImpressaoEtiquetas::ndtPesoPadraoKeyPress(QKeyEvent* event) {
    if (!isEnter(event))
        return false;
    // Enter leaves the focus where it is. The exit runs again when the field is really left, which
    // does no harm because it recomputes everything from the same value.
    ndtPesoPadraoExit();
    return true;
}

// Checks the weighed net against the product's tolerance and, if it fits, records the registered
// weight in its place. With the option off it answers true and changes nothing.
bool TF_ImpressaoEtiquetas::VerificaPesoPadraoVariavel() {
    if (!cbPesoPadraoVariavel->isChecked())
        return true;
    const tares::ToleranceRange range = tares::toleranceRange(
        toThousandths(detalhe(Q_DetalhesProduto, "PESO_LIQUIDO").toDouble()),
        toThousandths(detalhe(Q_DetalhesProduto, "VARIACAO_PESO_PADRAO_MINIMO").toDouble()),
        toThousandths(detalhe(Q_DetalhesProduto, "VARIACAO_PESO_PADRAO_MAXIMO").toDouble()));
    // Compared in whole thousandths, so a weight exactly on a limit is not thrown out by
    // floating-point rounding.
    if (!range.contains(toThousandths(leitura.Peso_Gravar))) {
        frame::MostraMensagem(tares::toleranceRefusal(range), 20, true);
        // The field is focused only when the weight was typed; a weight from the scale cannot be
        // corrected there.
        if (CheckBox5->isVisibleTo(this) && CheckBox5->isChecked() && CheckBox5->isEnabled() &&
            canFocus(ndtPesoPadrao, this))
            ndtPesoPadrao->setFocus();
        return false;
    }
    // The real weight must be saved before the next line replaces it. With 10.120 weighed and
    // 10.000 registered, vPesoPadraoReal keeps 10.120 and the box is recorded with 10.000.
    vPesoPadraoReal = leitura.Peso_Gravar;
    leitura.Peso_Gravar = PesoLiquidoProduto(detalhe(Q_DetalhesProduto, "CODIGO_PRODUTO").toString());
    return true;
}

} // namespace station
