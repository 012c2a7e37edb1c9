#pragma once

// "Informe o Lote": the operator types (or looks up with F3) another production lot for the station.
// A lot number that is valid for the station's origin and operation and granted to the user is applied
// to the station as soon as the number is left, before OK; OK closes only on such a number, Cancel at
// once. The caller reads botaoSaida and cbAlterarDefinitivo.

#include "frame/form_bases.h"
#include "platform/db/query.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace station {
class TF_ImpressaoEtiquetas;
}

namespace lots {

class TF_ImpressaoEtiquetasAlteraLote : public frame::TFilter5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasAlteraLote(station::TF_ImpressaoEtiquetas& station);

    QLabel* Label1; // "Lote"
    QLineEdit* edtNumeroLote;
    QToolButton* btnPesquisaLote; // the lookup (F3)
    QLabel* lblDescricao;
    QCheckBox* cbAlterarDefinitivo; // "Alterar Definitivo"
    platform::db::Query Q_ParametroLote;
    // 1 OK, 2 Cancel.
    int botaoSaida = 1;

    // Checks the typed lot and applies it to the station; false (after telling the operator, with the
    // focus back on the number) when it is not a lot of the station's origin and operation granted to
    // the user.
    bool ConfereLoteInformado();
    void PesquisaLote();
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    station::TF_ImpressaoEtiquetas& station_;
    // A check is running: the focus moves of its own message do not start another one.
    bool conferindo_ = false;
};

} // namespace lots
