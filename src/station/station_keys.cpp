// The station's keyboard: the key table, and the commands the keys and buttons share.

#include "order_selection.h"
#include "product_entry.h"
#include "scale_connection.h"
#include "station_form.h"
#include "station_widgets.h"
#include "tares_and_standard_weight.h"
#include "weigh_and_print.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace station {

namespace {

// Ignores the keypad flag, then asks for Alt and nothing else: Alt+Shift+F6 fails the test and is
// handled as plain F6.
bool onlyAlt(const QKeyEvent* event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

} // namespace

// True tells the caller that the key was used, even when a disabled button made it do nothing;
// false hands the key back. The widgets are used without null checks, so buildScreen must have run
// first.
bool TF_ImpressaoEtiquetas::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    // Set for keys the switch rejects too. The cast keeps the low 16 bits, so Qt::Key_F1
    // (0x01000030) is stored as 0x0030, while the switch compares the full code.
    teclaPressionada = qint16(key);
    const bool lotEditorFocused = dbeNumeroLote->hasFocus() || dbeQuantidadePecas->hasFocus();

    switch (key) {
    case Qt::Key_F1:
        B_ProducaoClick();
        return true;
    case Qt::Key_F2:
        btnProdutoClick();
        return true;
    case Qt::Key_F4:
        if (PnlPallet->isHidden())
            return false;
        if (!b_pallet->isHidden())
            runCommand(CommandKey::closePallet);
        return true;
    case Qt::Key_F5:
        // F5 has two meanings: open slaughter lots are confirmed first, and a box is weighed and
        // printed only when canFocus turns their button down.
        if (canFocus(b_confirmaLote, this))
            runCommand(CommandKey::confirmSlaughterLots);
        else
            BitBtn31Click();
        return true;
    case Qt::Key_F6:
        // Tested before the pallet panel, so Alt+F6 works with that panel hidden and does not
        // reopen a pallet when B_Tara is disabled.
        if (onlyAlt(event)) {
            if (B_Tara->isEnabled())
                TaresAndStandardWeight::of(*this).B_TaraClick();
            return true;
        }
        if (PnlPallet->isHidden())
            return false;
        if (!b_reabrirpallet->isHidden())
            runCommand(CommandKey::reopenPallet);
        return true;
    case Qt::Key_F11:
        // A disabled button must not let Alt+F11 fall through to the general reversal, so the key
        // is used up here either way.
        if (onlyAlt(event)) {
            if (b_EstornaUltimaEtiqueta->isEnabled())
                b_EstornaUltimaEtiquetaClick();
        } else {
            B_EstornoClick();
        }
        return true;
    case Qt::Key_F7:
        if (pnlEtiqueta->isHidden())
            return false;
        edtEtiqueta->setFocus();
        return true;
    case Qt::Key_F10:
        B_SegundaViaClick();
        return true;
    case Qt::Key_F8:
        B_UltimaEtiquetaClick();
        return true;
    case Qt::Key_F3:
        if (!pnlLoteAbate->isHidden()) {
            // a refused row keeps the focus where the refusal put it
            if (hooks().postSlaughterLot && !hooks().postSlaughterLot(*this))
                return true;
            if (dbeQuantidadePecas->hasFocus())
                dbeNumeroLote->setFocus();
            else if (dbeNumeroLote->hasFocus())
                dbeQuantidadePecas->setFocus();
            else
                dbeNumeroLote->setFocus();
            return true;
        }
        // The label reading runs first in any case; the focus moves to the pieces only when it
        // returns false.
        if (!ProductEntry::of(*this).LeEtiquetasInternas(true) && canFocus(AdrockSpinEdit1, this))
            AdrockSpinEdit1->setFocus();
        return true;
    case Qt::Key_F9:
        if (onlyAlt(event)) {
            B_LoteClick();
            return true;
        }
        runCommand(CommandKey::readPreLabel);
        return true;
    case Qt::Key_F12:
        if (pnlParar->isHidden() || lotEditorFocused)
            return false;
        b_pararClick();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Outside the two lot editors the arrows go back to the caller. Inside them the key is
        // used even at the end of the pair, such as Right in dbeQuantidadePecas.
        if (!lotEditorFocused)
            return false;
        if (key == Qt::Key_Left && dbeQuantidadePecas->hasFocus())
            dbeNumeroLote->setFocus();
        else if (key == Qt::Key_Right && dbeNumeroLote->hasFocus())
            dbeQuantidadePecas->setFocus();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!lotEditorFocused)
            return false;
        if (hooks().moveSlaughterLot)
            hooks().moveSlaughterLot(*this, key == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        return false;
    }
}

// -- the commands of the buttons -----------------------------------------------------------------

void TF_ImpressaoEtiquetas::B_ProducaoClick() {
    // A key reaches this method even while the button is disabled, so the enabled state is tested
    // here for F1 as well.
    if (B_Producao->isEnabled())
        runCommand(CommandKey::production);
}

void TF_ImpressaoEtiquetas::BitBtn31Click(QObject* sender) {
    emit weighAndPrintRun(sender);
    WeighAndPrint::of(*this).run(sender);
}

void TF_ImpressaoEtiquetas::B_SegundaViaClick() {
    if (B_SegundaVia->isEnabled())
        runCommand(CommandKey::secondCopy);
}

void TF_ImpressaoEtiquetas::B_UltimaEtiquetaClick() {
    if (B_UltimaEtiqueta->isEnabled())
        runCommand(CommandKey::lastLabel);
}

void TF_ImpressaoEtiquetas::B_EstornoClick() {
    if (B_Estorno->isEnabled())
        runCommand(CommandKey::reversal);
}

void TF_ImpressaoEtiquetas::b_EstornaUltimaEtiquetaClick() {
    if (b_EstornaUltimaEtiqueta->isEnabled())
        runCommand(CommandKey::reverseLastLabel);
}

void TF_ImpressaoEtiquetas::B_LoteClick() {
    if (B_Lote->isEnabled())
        runCommand(CommandKey::changeLot);
}

void TF_ImpressaoEtiquetas::ConfirmaPesagemAutomatica() {
    // Read once, so that unticking the box during the weighing cannot skip the later steps. The
    // scale is switched off before the quantity check and, if parametrizado is set, on again after
    // the run.
    const bool automatica = CheckBox2->isChecked();
    if (automatica)
        ScaleConnection::of(*this).switchScale(false);
    if (processType() != QLatin1String("T") && generica == 0)
        OrderSelection::of(*this).VerificaQuantidadeProduzida();
    if (automatica) {
        BitBtn31Click();
        if (parametrizado)
            ScaleConnection::of(*this).switchScale(true);
    }
}

} // namespace station
