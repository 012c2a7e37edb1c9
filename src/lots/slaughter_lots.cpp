#include "lot_commands.h"
#include "slaughter_lot_grid.h"
#include "station/station_form.h"

namespace lots {

void installSlaughterLotCommands() {
    using station::TF_ImpressaoEtiquetas;
    station::StationCommands& commands = TF_ImpressaoEtiquetas::commands();
    commands.lotesAbateOrdem = [](TF_ImpressaoEtiquetas& station, qlonglong idTabelaPcp) {
        SlaughterLotGrid::of(station).lotesAbateOrdem(idTabelaPcp);
    };
    commands.b_confirmaLoteClick = [](TF_ImpressaoEtiquetas& station) {
        SlaughterLotGrid::of(station).b_confirmaLoteClick();
    };
}

} // namespace lots
