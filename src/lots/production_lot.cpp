#include "lot_commands.h"

namespace lots {

void installProductionLotCommands() {}

} // namespace lots
