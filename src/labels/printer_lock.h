#pragma once

#include <mutex>

namespace labels {

// A mutex alone on its 128 bytes, so that it shares no cache line with other data.
struct alignas(128) TFixCriticalSection {
    std::mutex mutex;
};

// The one printer lock of the process: a port job holds it for its whole run, so port jobs print
// strictly one after the other; spooler jobs take no lock.
TFixCriticalSection& printerLock();

} // namespace labels
