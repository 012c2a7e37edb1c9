#include "devices/scale_readers.h"
