#include "devices/scale_readers.h"

#include <gtest/gtest.h>
