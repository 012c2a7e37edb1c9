/*
 * Lets the operator give the station another lot. Leaving the number field, picking a lot in the
 * lookup and confirming with OK lead to ConfereLoteInformado, which queries the lot and, when a
 * row comes back, writes its values into the station's EnteredProduct and labels. The check
 * started by leaving the field is held back by conferindo_ while another check runs and by
 * botaoSaida at 2 while the dialog is cancelled, so both are set before anything can move the
 * focus.
 */
#include "lot_change_dialog.h"

#include "core/guard.h"
#include "core/shared_routines.h"
#include "frame/lookup_dialog.h"
#include "production_lot_queries.h"
#include "station/entered_product.h"
#include "station/station_form.h"
#include "station/station_prompts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace lots {

namespace q = production_lot_queries;

// station_ is a plain reference, so the station must outlive the dialog.
TF_ImpressaoEtiquetasAlteraLote::TF_ImpressaoEtiquetasAlteraLote(station::TF_ImpressaoEtiquetas& station)
    : frame::TFilter5(&station)
    , station_(station) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasAlteraLote"));
    setWindowTitle(QStringLiteral("Informe o Lote"));
    Centred = true;

    Label1 = new QLabel(QStringLiteral("Lote"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtNumeroLote = new QLineEdit(ClientArea);
    edtNumeroLote->setObjectName(QStringLiteral("edtNumeroLote"));
    // Lot numbers are whole numbers: nothing else can be typed.
    edtNumeroLote->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), edtNumeroLote));
    Label1->setBuddy(edtNumeroLote);
    btnPesquisaLote = new QToolButton(ClientArea);
    btnPesquisaLote->setObjectName(QStringLiteral("btnPesquisaLote"));
    btnPesquisaLote->setText(QStringLiteral("..."));
    btnPesquisaLote->setToolTip(QStringLiteral("Pesquisar (F3)"));
    // Without focus of its own, a click on the button leaves the cursor in the number, so the
    // half-typed number is not checked before the lookup opens.
    btnPesquisaLote->setFocusPolicy(Qt::NoFocus);
    lblDescricao = new QLabel(ClientArea);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    cbAlterarDefinitivo = new QCheckBox(QStringLiteral("Alterar Definitivo"), ClientArea);
    cbAlterarDefinitivo->setObjectName(QStringLiteral("cbAlterarDefinitivo"));

    auto* grid = new QGridLayout(ClientArea);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtNumeroLote, 0, 1);
    grid->addWidget(btnPesquisaLote, 0, 2);
    grid->addWidget(lblDescricao, 1, 0, 1, 3);
    grid->addWidget(cbAlterarDefinitivo, 2, 0, 1, 3);

    edtNumeroLote->installEventFilter(this);
    core::guardedConnect(btnPesquisaLote, &QToolButton::clicked, this,
                         &TF_ImpressaoEtiquetasAlteraLote::PesquisaLote);
}

void TF_ImpressaoEtiquetasAlteraLote::showEvent(QShowEvent* event) {
    frame::TFilter5::showEvent(event);
    edtNumeroLote->setFocus();
    // Clears a 2 left by an earlier cancel; with it still set, leaving the field would no longer
    // check the number.
    botaoSaida = 1;
}

bool TF_ImpressaoEtiquetasAlteraLote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtNumeroLote && event->type() == QEvent::FocusOut) {
        // Leaving the number for another control of the dialog checks it; a message or another window
        // taking the focus, or the dialog closing, does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab or a click on another control gives true; switching to another window gives
        // ActiveWindowFocusReason and so false.
        const bool leftForControl = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (leftForControl && isVisible() && botaoSaida != 2 && !conferindo_)
            core::guarded(this, [this] { ConfereLoteInformado(); });
    }
    return frame::TFilter5::eventFilter(watched, event);
}

// The station is written after the query has returned a row, so a refused number leaves its
// previous lot values as they were.
bool TF_ImpressaoEtiquetasAlteraLote::ConfereLoteInformado() {
    conferindo_ = true;
    struct Done {
        bool& flag;
        // Runs on both returns and also when the query throws, so a failed check cannot leave
        // later ones blocked.
        ~Done() { flag = false; }
    } done{conferindo_};

    // An empty field is looked up as lot 0 and takes the same path as a typed number.
    if (edtNumeroLote->text().trimmed().isEmpty())
        edtNumeroLote->setText(QStringLiteral("0"));
    bool numero = false;
    // The 18 digits the validator admits fit a qlonglong, which holds 19-digit values up to
    // 9223372036854775807. The flag still matters for text put in by setText, which a validator
    // does not stop.
    const qlonglong numeroLote = edtNumeroLote->text().trimmed().toLongLong(&numero);
    if (numero)
        q::openGrantedLot(Q_ParametroLote, core::EmpresaAtual(), numeroLote, station_.Origem,
                          station_.Operacao);
    // Text that is no number skips the query, so Q_ParametroLote may still hold an earlier check's
    // row; numero is therefore tested first.
    if (!numero || Q_ParametroLote.isEmpty()) {
        station::showStationPrompt(this, QStringLiteral("Lote inválido ou não permitido para o usuário!"), 15,
                                   station::PromptButtons::ok, station::PromptText::caption, true);
        edtNumeroLote->setFocus();
        return false;
    }
    const auto campo = [this](const char* nome) { return Q_ParametroLote.field(QString::fromLatin1(nome)); };
    station::EnteredProduct::of(station_).parametro_lote = campo("id_parametro_lote").asFloat();
    station::EnteredProduct::of(station_).valida_qtde_peca = campo("valida_qtde_peca").asFloat();
    station::EnteredProduct::of(station_).validaPesoMinimoMaximo = campo("valida_peso").asInteger() == 1;
    station_.Label22->setText(campo("numero_lote").asString());
    station_.Label16->setText(campo("descricao").asString());
    lblDescricao->setText(campo("descricao").asString());
    return true;
}

void TF_ImpressaoEtiquetasAlteraLote::PesquisaLote() {
    // lotLookupStatement() takes no arguments, so the filter values are handed over before it is
    // called.
    q::rememberLookupFilter(core::EmpresaAtual(), station_.Origem, station_.Operacao);
    frame::TF_PesquisaGlobal5 pesquisa(this);
    pesquisa.setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    const QVariant escolhido = pesquisa.Open(q::lotLookupStatement(), 1, 2, 1, frame::pgWordSearch);
    if (escolhido.isNull())
        return;
    edtNumeroLote->setText(escolhido.toString());
    // setText moves no focus, so the check is called directly. Its result can be ignored because
    // it reports a refusal itself.
    ConfereLoteInformado();
}

void TF_ImpressaoEtiquetasAlteraLote::SpeedButton2Click() {
    botaoSaida = 1;
    // Checked again even if leaving the field has just done so, since OK can also come without a
    // focus change.
    if (ConfereLoteInformado())
        done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasAlteraLote::SpeedButton1Click() {
    reject();
}

void TF_ImpressaoEtiquetasAlteraLote::reject() {
    // Set before the base closes the dialog, because hiding it can take the focus from the number
    // and would start a check on a cancelled entry.
    botaoSaida = 2;
    frame::TFilter5::reject();
}

bool TF_ImpressaoEtiquetasAlteraLote::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        PesquisaLote();
        return true;
    }
    return frame::TFilter5::FormKeyDown(event);
}

} // namespace lots
