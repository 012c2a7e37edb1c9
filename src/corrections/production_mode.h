#pragma once

namespace station {
class TF_ImpressaoEtiquetas;
}

namespace corrections {

// Back to production (F1): operation "PR", the scale connection rebuilt from the workstation's
// parameters, weighing resumed, the product entry enabled for the line's origin and the operator's
// correction rights applied again. The station has checked that its button is enabled.
void B_ProducaoClick(station::TF_ImpressaoEtiquetas& station);

// Plugs the correction commands into the station screen.
void installStationCommands();

} // namespace corrections
