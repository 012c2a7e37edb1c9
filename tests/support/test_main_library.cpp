// The main of test programs that show widgets under the library's own application object, as the
// library runs when its host has none: a frame::LibraryApplication, which hands an exception escaping an
// event handler to the installed handler, and the modal watchdog around every test.

#include "frame/application.h"
#include "widget_test.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    frame::LibraryApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    station::test::installModalWatchdogForEveryTest();
    return RUN_ALL_TESTS();
}
