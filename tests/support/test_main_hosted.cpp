// The main of test programs whose library under test makes the application object itself, as it does
// for a host that has none (library::LibraryLifecycle::load, in the fixtures' SetUpTestSuite): no application
// object here, and the modal watchdog around every test, which watches once the application object
// exists.

#include "widget_test.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    station::test::installModalWatchdogForEveryTest();
    return RUN_ALL_TESTS();
}
