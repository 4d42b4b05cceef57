// Where the program keeps its files. The writable data folder stands for both the program
// folder and the working folder: data_100.add, solvira.ini, zmiany.txt and the pictures
// live there. Read-only assets (help pages, artwork, the shipped drug base) ship with the
// program.
#pragma once

#include <QString>

namespace Paths
{
// $SOLVIRA_HOME when set, else the per-user application data location. An explicit
// override (the CLI's --data) wins over both.
QString dataFolder(const QString& override = QString());

// Creates the data folder when missing and makes it the current directory. The folder holds
// patients' data: it is kept to its owner (0700, the files in it 0600). *tightened (when given)
// says whether an existing folder was open to other accounts and has just been closed.
// Returns false with a Polish message in *error when that is not possible.
bool enterDataFolder(const QString& folder, QString* error = nullptr, bool* tightened = nullptr);

// Takes the group's and other accounts' rights off the folder and off the regular files directly
// in it (links are not followed). True when the folder itself had any.
bool makeFolderPrivate(const QString& folder);

// Leaves a file the program has written readable and writable by its owner only (0600): for files
// made by copying or written over an existing file, which keep an older, looser mode. False where
// the mode cannot be set (a file system without modes keeps the file as written).
bool makeFilePrivate(const QString& path);

// The folder that holds the shipped read-only assets: beside the executable ("data"), under
// the install prefix (share/solvira), or, for programs run from the build folder, the source
// tree's data folder.
QString assetFolder();
QString assetPath(const QString& relative);
} // namespace Paths
