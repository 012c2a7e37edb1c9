#include "lot_commands.h"

namespace lots {

void installPalletCommands() {}

} // namespace lots
