#include "gui/app/ProgramMain.h"

#include "settings/svUstawienia.h"
#include "gui/widgets/Ask.h"
#include "base/Paths.h"
#include "base/QtTranslations.h"
#include "base/Startup.h"
#include "base/svGlobals.h"
#include "gui/app/TFormHasloSerwera.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svStoreChoice.h"
#include "gui/widgets/AskPresenter.h"
#include "gui/widgets/WindowFit.h"
#include "gui/widgets/StoreWaitNote.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QStatusBar>

namespace
{
// Closes the window once its first paint has happened, i.e. once the user would see it. Any
// widget of the window counts: children that cover it may leave the frame itself nothing to paint.
class CloseAfterFirstPaint : public QObject
{
public:
    explicit CloseAfterFirstPaint(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
};
} // namespace

void PrepareApplication()
{
    QApplication::setApplicationName(kProductWord);
    QApplication::setApplicationDisplayName(kProductWord);
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.solvira.Solvira"));
    InstallQtTranslations();
    // The same artwork as the installed menu icon, for window managers that take the window's own.
    QIcon icon;
    for (const int side : {16, 32, 48, 64})
        icon.addPixmap(SolviraArtwork(QStringLiteral("recepta"), QSize(side, side)));
    QApplication::setWindowIcon(icon);
    AskPresenter::install();
    QApplication::setStyle(new TFocusStyle);
    KeepWindowsOnScreen();
}

int RunProgram(const QStringList& args)
{
    KeepNewFilesPrivate();
    QString error;
    bool tightened = false;
    if (!Paths::enterDataFolder(Paths::dataFolder(), &error, &tightened)) {
        Ask::error(error);
        return 1;
    }
    // A write that waits for another program's lock shows a busy cursor and says what it waits for.
    InstallStoreWaitNote();
    // The store is opened (checked and brought up to date) before any window exists; a store that
    // cannot be opened, is empty or damaged ends the program with its reason (naming the file and
    // its backup) instead of a window on half a database. A server named by SOLVIRA_DB or
    // solvira.ini is opened instead of the file, and is refused unless it is at this version. A
    // password the server wants and nothing supplied is asked for and kept in memory only.
    bool passwordRefused = false;
    const PasswordAsk askPassword = [&passwordRefused](const TServerConnection& server, QString* password) {
        passwordRefused = !AskServerPassword(server, password);
        return !passwordRefused;
    };
    if (!OpenChosenStore(QDir::currentPath(), QString(), &error, Schema::TStoreUse::Write, nullptr, askPassword)) {
        if (passwordRefused)
            error += QStringLiteral("\n\nBez hasła program nie może połączyć się z bazą danych i nie może działać.");
        Ask::error(error);
        Db::Close();
        RemoveStoreWaitNote();
        return 1;
    }
    int code = 1;
    {
        TFormMain window(SplitCommandLine(args));
        if (!window.FormCreate(&error)) {
            Ask::error(error);
        } else {
            // Said once, on the start that closed the folder; a box would hold up every start-up script.
            if (tightened)
                window.statusBar()->showMessage(QStringLiteral("Folder danych był dostępny dla innych użytkowników "
                                                               "komputera; dostęp ograniczono do właściciela."));
            // Which store the window works on stays named in the status bar: the shared server or this
            // computer's file.
            auto* where = new QLabel(Db::Engine() == Db::TEngine::Postgres
                                         ? QStringLiteral("Baza danych na serwerze: ") + Db::StoreName()
                                         : QStringLiteral("Baza danych: plik ") + QDir::toNativeSeparators(Db::FilePath()));
            where->setObjectName(QStringLiteral("storeName"));
            // A long path must not widen the window: the label gives way and its tip keeps the whole text.
            where->setMinimumWidth(80);
            where->setToolTip(where->text());
            window.statusBar()->addPermanentWidget(where);
            if (!qEnvironmentVariableIsEmpty("SOLVIRA_EXIT_AFTER_START"))
                new CloseAfterFirstPaint(&window);
            window.show();
            code = QApplication::exec();
        }
    }
    FreeSharedTables();
    Db::Close();
    RemoveStoreWaitNote();
    return code;
}
