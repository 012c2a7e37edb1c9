#pragma once

// The commands of the station's buttons and keys that the subsystems above the station provide
// (corrections, lots, pallets, and those still to come: second copy, reprint, reversal, multiple labels,
// stops, conference, pre-labels, graphics). Each subsystem registers its commands by key where the
// library wires the station (library/station_plugins.cpp); the station knows the keys, not the
// subsystems. A key without a command does nothing.
//
// The station's own commands (weigh and print, the line and process switches) are not here: the screen
// runs its own parts directly.

#include <functional>

namespace station {

class TF_ImpressaoEtiquetas;

enum class CommandKey {
    production,           // back to production (B_ProducaoClick, F1)
    secondCopy,           // second copy (B_SegundaViaClick, F10)
    lastLabel,            // the last label again (B_UltimaEtiquetaClick, F8)
    reversal,             // reverse a label (B_EstornoClick, F11)
    reverseLastLabel,     // reverse the last label (b_EstornaUltimaEtiquetaClick, Alt+F11)
    changeLot,            // change the lot (B_LoteClick, Alt+F9)
    lotForOperation,      // the lot for the operation (BuscaLote)
    confirmSlaughterLots, // confirm the slaughter lots (b_confirmaLoteClick, F5 in the lot grid)
    readPreLabel,         // read a pre-label (btnLerPreEtiquetaClick, F9)
    closePallet,          // close the pallet (b_palletClick, F4)
    reopenPallet,         // reopen a pallet (b_reabrirpalletClick, F6)
    palletLabel,          // the pallet's label again (btnEtqPalletClick)
    loadGraphics,         // load a graphic package (btnCarregarGRFClick)
    stopControl,          // start the stop control of the line's exit of production (gerenciarParada)
    registerStop,         // register a stop (b_pararClick, F12)
    multipleLabels,       // the multiple-label quantity dialog, which prints the copies
};

using StationCommand = std::function<void(TF_ImpressaoEtiquetas&)>;

// The commands registered for every station of the process.
class StationCommandRegistry {
public:
    static StationCommandRegistry& instance();

    // Registers the key's command, replacing the one it had; an empty command unregisters the key.
    void add(CommandKey key, StationCommand command);
    // The key's command; empty when none is registered.
    const StationCommand& command(CommandKey key) const;
    bool has(CommandKey key) const { return bool(command(key)); }
    // Every key unregistered.
    void clear();

private:
    StationCommandRegistry() = default;
    static constexpr int kKeys = int(CommandKey::multipleLabels) + 1;
    StationCommand commands_[kKeys];
};

} // namespace station
