// Every file dialog goes through FilePicker so tests can answer it from a queue.
#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

class QWidget;

namespace FilePicker
{
// An empty result means the user cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
// folder may end in a file name the dialog proposes.
QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

// Where a dialog for the user's own files starts: the given standard folder (pictures,
// downloads) when it exists, else the home folder; never the program's hidden data folder.
QString userFolder(QStandardPaths::StandardLocation where);

// Tests: the next dialogs answer these names (an empty name cancels) without showing anything.
void queueFileName(const QString& name);
void clearQueue();
// The captions of every dialog asked for, in order.
QStringList asked();
void clearAsked();
} // namespace FilePicker
