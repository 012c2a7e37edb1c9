// The station's product entry: what the operator or a reader puts into the product field, the checks
// it passes, the product details and the pieces.

#include "station_form.h"

namespace station {

void TF_ImpressaoEtiquetas::abreDetalhesProduto(const QVariant&, const QVariant&, const QString&,
                                                const QString&) {}

void TF_ImpressaoEtiquetas::Edit2Exit() {}

void TF_ImpressaoEtiquetas::SpeedButton1Click() {}

bool TF_ImpressaoEtiquetas::LeEtiquetasInternas(bool) {
    return false;
}

void TF_ImpressaoEtiquetas::AtualizaDireitoDataImpressao() {}

} // namespace station
