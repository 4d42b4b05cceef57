// solvira: the desktop program.
#include "gui/app/ProgramMain.h"

#include <QApplication>

#include <cstdio>

namespace
{
bool haveDisplay()
{
    // Any one of the three variables being non-empty counts as a display, so a platform named in
    // QT_QPA_PLATFORM passes even without DISPLAY or WAYLAND_DISPLAY.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fputs("Solvira: brak ekranu (nie ustawiono DISPLAY ani WAYLAND_DISPLAY); program wymaga środowiska graficznego.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    PrepareApplication();
    // mid(1) drops the program's own path before the arguments are handed on.
    return RunProgram(app.arguments().mid(1));
}
