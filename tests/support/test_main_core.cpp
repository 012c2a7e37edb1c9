// The main of test programs whose code needs a Qt application object but no widgets: timers, sockets,
// serial ports, processes and queued calls run on a QCoreApplication's event loop.

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
