// The main of test programs that need a Qt application object: a QApplication on the offscreen platform
// (the test registration sets it), so that widgets, timers and calls onto the user-interface thread work.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
