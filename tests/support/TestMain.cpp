#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test executable runs with a real QApplication on the offscreen platform,
// so widgets, timers and posted events behave as in the programs.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
