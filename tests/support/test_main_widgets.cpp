// The main of test programs that show widgets: a plain QApplication (on the offscreen platform, which the
// test registration sets), and the modal watchdog around every test, so that a dialog left open fails the
// test that opened it instead of hanging the program.

#include "widget_test.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    station::test::installModalWatchdogForEveryTest();
    return RUN_ALL_TESTS();
}
