#pragma once

namespace lots {

// Plugs the lot and pallet commands into the station screen.
void installLotCommands();

// Each area's part of it.
void installProductionLotCommands();
void installSlaughterLotCommands();
void installPalletCommands();

} // namespace lots
