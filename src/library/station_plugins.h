#pragma once

// The station as the library delivers it: the login's factory makes the station screen, and the
// correction, lot and pallet commands are plugged into it. The exported entry points install it; tests
// and benchmarks that drive the station install the very same, so they measure and check what a plant
// runs.

namespace library {

// Safe to call again: every call installs the same factory and commands.
void installStationPlugins();

} // namespace library
