/*
 * Keeps one process-wide table of commands indexed by the numeric value of CommandKey, so a lookup
 * is a plain array access and unregistered keys yield empty functions.
 */
#include "station_commands.h"

namespace station {

StationCommandRegistry& StationCommandRegistry::instance() {
    static StationCommandRegistry registry;
    return registry;
}

void StationCommandRegistry::add(CommandKey key, StationCommand command) {
    commands_[int(key)] = std::move(command);
}

const StationCommand& StationCommandRegistry::command(CommandKey key) const {
    return commands_[int(key)];
}

void StationCommandRegistry::clear() {
    for (StationCommand& command : commands_)
        command = nullptr;
}

} // namespace station
