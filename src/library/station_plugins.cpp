/*
 * Fills the login's station factory and plugs in the station's commands; the login's B_OkClick
 * throws when the factory is still empty.
 */
#include "library/station_plugins.h"

#include "corrections/production_mode.h"
#include "login/login_form.h"
#include "lots/lot_commands.h"
#include "station/station_form.h"

namespace library {

void installStationPlugins() {
    login::TF_ImpressaoEtiquetasLogin::createStation = [](QWidget* owner) {
        return new station::TF_ImpressaoEtiquetas(owner);
    };
    corrections::installStationCommands();
    lots::installLotCommands();
}

} // namespace library
