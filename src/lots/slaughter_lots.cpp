#include "lot_commands.h"

namespace lots {

void installSlaughterLotCommands() {}

} // namespace lots
