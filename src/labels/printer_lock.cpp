/*
 * Defines the process-wide printer lock, constructed on the first call.
 */
#include "printer_lock.h"

namespace labels {

static_assert(sizeof(TFixCriticalSection) == 128);

TFixCriticalSection& printerLock() {
    static TFixCriticalSection lock;
    return lock;
}

} // namespace labels
