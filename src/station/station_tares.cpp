// The station's tares and standard weight: the total tare the readers subtract, the industrial
// container and rods, and the standard weight that replaces the scale reading.

#include "station_form.h"

#include <QPushButton>

namespace station {

void TF_ImpressaoEtiquetas::Atualiza_Tara() {}

void TF_ImpressaoEtiquetas::CarregaRecipienteIndustrial(const QString&) {}

void TF_ImpressaoEtiquetas::SugereRecipienteAnterior() {}

void TF_ImpressaoEtiquetas::CalculaTaraRecipiente() {}

void TF_ImpressaoEtiquetas::B_TaraClick() {
    if (!B_Tara->isEnabled())
        return;
}

} // namespace station
