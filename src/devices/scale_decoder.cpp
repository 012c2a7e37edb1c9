#include "devices/scale_decoder.h"
