/*
 * One static PickerState sits behind every file dialog. Each request logs its caption in asked,
 * then takes the next queued name if there is one, else opens the real QFileDialog. A queued empty
 * name therefore reads as a cancel, and the dialog lambda runs only when the queue is empty.
 */
#include "gui/widgets/FilePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace
{
struct PickerState
{
    QStringList queue;
    QStringList asked;
};

PickerState& state()
{
    static PickerState s;
    return s;
}

template <typename Dialog>
QString pick(const QString& caption, Dialog dialog)
{
    auto& s = state();
    s.asked.append(caption);
    if (!s.queue.isEmpty())
        return s.queue.takeFirst();
    return dialog();
}
} // namespace

namespace FilePicker
{
QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return pick(caption, [&] { return QFileDialog::getOpenFileName(parent, caption, folder, filter); });
}

QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return pick(caption, [&] { return QFileDialog::getSaveFileName(parent, caption, folder, filter); });
}

QString userFolder(QStandardPaths::StandardLocation where)
{
    const QString folder = QStandardPaths::writableLocation(where);
    // A standard location that is empty or is not an existing directory falls back to the home
    // folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void queueFileName(const QString& name)
{
    state().queue.append(name);
}

void clearQueue()
{
    state().queue.clear();
}

QStringList asked()
{
    return state().asked;
}

void clearAsked()
{
    state().asked.clear();
}
} // namespace FilePicker
