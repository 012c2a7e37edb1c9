/*
 * Installs the station's production lot, slaughter lot and pallet commands together.
 */
#include "lot_commands.h"

namespace lots {

void installLotCommands() {
    installProductionLotCommands();
    installSlaughterLotCommands();
    installPalletCommands();
}

} // namespace lots
