#include "devices/scale_decoder.h"

#include <gtest/gtest.h>
