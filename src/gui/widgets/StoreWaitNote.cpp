/*
 * Shows and hides the notice for a store write that waits on another program's lock: a busy cursor
 * and a text, borrowed into the main window's hint panel or shown in a floating label of its own.
 * The globals hold what showing changed, so hiding can put back the panel's earlier text, close
 * the label and drop the cursor. Install and Remove hand this function to Db::SetWaitNotice or
 * take it away.
 */
#include "gui/widgets/StoreWaitNote.h"

#include "base/BusyCursor.h"
#include "store/svDB.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <optional>

const char* const kStoreWaitText = "Oczekiwanie na dostęp do bazy danych — używa jej inny program (najwyżej 15 s)…";

namespace
{
QPointer<QLabel> g_note;
QPointer<QLabel> g_hint; // the main window's hint panel while it shows the note
QString g_hintBefore;
std::optional<BusyCursor> g_cursor;

// Null before any main window is visible, which sends the note to the floating label.
QMainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible())
            return main;
    return nullptr;
}
} // namespace

void ShowStoreWaitNote(bool waiting)
{
    const QString text = QString::fromUtf8(kStoreWaitText);
    if (waiting) {
        g_cursor.emplace();
        QMainWindow* main = mainWindow();
        // The assignment inside the condition records the panel used, so hiding knows where to
        // restore text; when it is null the label is used.
        if (main && (g_hint = main->findChild<QLabel*>(QStringLiteral("HintPanel")))) {
            g_hintBefore = g_hint->text();
            g_hint->setText(text);
        } else {
            if (!g_note) {
                g_note = new QLabel(text);
                g_note->setObjectName(QStringLiteral("StoreWaitNote"));
                g_note->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
                g_note->setWindowTitle(QStringLiteral("Solvira"));
                g_note->setMargin(12);
                // Closing deletes the label; the QPointer then turns null and the next wait builds
                // a new one.
                g_note->setAttribute(Qt::WA_DeleteOnClose);
            }
            g_note->show();
        }
        // The wait blocks this thread: the cursor and the note are painted before it starts.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (g_hint)
        g_hint->setText(g_hintBefore);
    g_hint.clear();
    if (g_note)
        g_note->close();
    g_cursor.reset();
}

void InstallStoreWaitNote()
{
    Db::SetWaitNotice(ShowStoreWaitNote);
}

void RemoveStoreWaitNote()
{
    Db::SetWaitNotice({});
}
