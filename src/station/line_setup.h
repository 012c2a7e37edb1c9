#pragma once

// What the station takes from the line chosen in the login or in its line combo, at start-up and after a
// line or process switch: the idle production state, the workstation's scales for the line's company, the
// origin by the line's process type, the user's standard weight and the factory code printed on labels.
//
// One per station screen, a child of it, created on first use.

#include <QObject>

namespace station {

class TF_ImpressaoEtiquetas;

class LineSetup : public QObject {
    Q_OBJECT
public:
    // The station's line set-up, created on first use.
    static LineSetup& of(TF_ImpressaoEtiquetas& station);

    // The print date, the user, production mode with its flags cleared, the entry disabled.
    void enterIdleState();
    // The workstation's scales for the line's company: the selector, the peripheral record, the reader
    // port and the scale port list. No scale: the warning, and production cannot start.
    void loadScales();
    // Origem, Label15 and the buttons by the line's process type; false when the type is none of D, E,
    // M, I, T (nothing set).
    bool applyOrigin();
    // "Peso Padrão" disabled and the standard weight hidden; the box shown when the user uses the
    // standard weight.
    void applyUserStandardWeight();
    // The factory code printed on labels and the box numbering parameters; a company that prints the
    // code on a line without one ends the operation with its message.
    void loadLabelCompany();

private:
    explicit LineSetup(TF_ImpressaoEtiquetas& station);
    template <class Part, class Station>
    friend Part& partOrNew(Station& station);

    TF_ImpressaoEtiquetas& station_;
};

} // namespace station
