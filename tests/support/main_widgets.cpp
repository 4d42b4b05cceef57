// Test main: a QApplication for the whole run, then GoogleTest.
#include "gui/widgets/Ask.h"
#include "gui/widgets/WindowFit.h"
#include "gui/widgets/svShellWidgets.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The windows are drawn as the program draws them.
    QApplication::setStyle(new TFocusStyle);
    KeepWindowsOnScreen();
    // The window tests inspect the boxes they brought up.
    Ask::setRecording(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
