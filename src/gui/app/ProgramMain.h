// The program's whole run after the application object exists: data folder, store, main window, loop.
#pragma once

#include <QStringList>

// Names the application, ties it to its menu entry and icon, loads Qt's Polish texts and installs
// the message-box presenter. Runs once, right after the application object is made.
void PrepareApplication();

// args are the command-line arguments after the program name. Returns the exit code; a data
// folder or store that cannot be used is reported in one error box and ends the run with 1.
// With SOLVIRA_EXIT_AFTER_START set the main window closes again as soon as it has been painted
// once, which lets scripts check an installation and measure the start-up.
int RunProgram(const QStringList& args);
