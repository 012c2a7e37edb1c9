#pragma once

// Line and process switching: the operator chooses another line or process in the station's combos
// (DBLookupComboBox2, cmbProcessoDetalhe), which show the login's lists. The login's row follows the
// choice, and the station goes back to its idle production state for it (parameters, orders, rights,
// slaughter-lot panel; the scales when the company changes). A label job already running keeps the record
// it was started with.
//
// One per station screen, a child of it, created when the screen connects its handlers. The screen keeps
// both combos and runs the switches through its lineSwitch and processSwitch commands.

#include <QObject>
#include <QString>

namespace station {

class TF_ImpressaoEtiquetas;

class LineAndProcessSwitch : public QObject {
    Q_OBJECT
public:
    // Watches the focus of the line and the process combos.
    explicit LineAndProcessSwitch(TF_ImpressaoEtiquetas& station);

    // The station's switch (the station creates it with its screen).
    static LineAndProcessSwitch& of(TF_ImpressaoEtiquetas& station);

    // Entering either combo clears the product being typed.
    void DBLookupComboBox2Enter();
    void cmbProcessoDetalheEnter();
    // The line switch.
    void DBLookupComboBox2CloseUp();
    // The process switch.
    void cmbProcessoDetalheCloseUp();

    // The description of the line chosen last, for the whole process (empty at the start): the order
    // list is rebuilt on a line switch only when the line's description differs from it.
    static QString rememberedLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Automatic weighing (CheckBox2) by the line's process type, except on a Prix scale.
    void applyAutomaticWeighingRule();
    // The idle production state after a switch: entry cleared and disabled, production mode, flags off.
    void returnToIdleState();
    // The order list rebuilt for the product being entered (list 9 cleared, priority combo disabled).
    void rebuildOrderList();
    // The scale ports and the reader port closed and the port list dropped, for another company's.
    void closeCompanyScales();

    TF_ImpressaoEtiquetas& station_;
};

} // namespace station
