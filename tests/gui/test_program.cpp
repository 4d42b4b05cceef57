// The whole program's path (RunProgram, as main calls it) on real data folders.
#include "UiTestSupport.h"

#include "settings/svUstawienia.h"
#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "gui/app/ProgramMain.h"
#include "gui/app/TFormHasloSerwera.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "store/svServerConnection.h"
#include "support/PgServer.h"
#include "gui/widgets/StoreWaitNote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Runs step on the main window once it is visible, then closes it so RunProgram returns.
void OnMainWindow(std::function<void(TFormMain*)> step, std::source_location where = std::source_location::current())
{
    // The watcher is handed the caller's source location, not this function's own. It is polled
    // every 20 ms (started at the end) rather than waiting on a signal, because the window only
    // comes up after whatever modal steps RunProgram goes through first.
    auto* timer = NewModalWatcher(QStringLiteral("the main window"), where);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // While any modal dialog is up, such as the wizard, a password dialog or a box, this tick
        // is skipped and the next one tries again. The step must not run underneath a dialog.
        if (QApplication::activeModalWidget())
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<TFormMain*>(w);
            if (window && window->isVisible()) {
                // The timer is stopped before step runs, so a step that spins the event loop
                // cannot re-enter this handler and run a second time. It is freed with deleteLater
                // because this code is still inside the timer's own timeout slot.
                timer->stop();
                timer->deleteLater();
                step(window);
                // The step runs before the close, so it reads what the open window showed.
                // Anything the window stores on closing happens after the step has returned.
                window->close();
                return;
            }
        }
    });
    timer->start(20);
}

// Walks the wizard in the order its buttons reveal the pages. The first page is only passed. The
// second gets the provider's names, address lines, extra info and REGON. The third picks branch
// index 5 and turns both boxes off, then saves. The tests compare what the store holds afterwards
// with these same literals.
void FinishWizard(QWidget* wizard)
{
    Click(wizard, "BtnNastepna1");
    TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("NZOZ Zdrowie"));
    TypeText(Child<QLineEdit>(wizard, "EdNazwa2"), QStringLiteral("Poradnia ogólna"));
    TypeText(Child<QLineEdit>(wizard, "EdAdres1"), QStringLiteral("ul. Wąska 5"));
    TypeText(Child<QLineEdit>(wizard, "EdAdres2"), QStringLiteral("31-000 Kraków"));
    TypeText(Child<QLineEdit>(wizard, "EdDodInfo"), QStringLiteral("tel. 12 345 67 89"));
    TypeText(Child<QLineEdit>(wizard, "EdRegon"), QStringLiteral("123456785"));
    Click(wizard, "BtnNastepna2");
    // Index 5 is the entry the tests read back as BranchList().at(5); its first two characters are
    // what swd_symbolkch must hold.
    Child<QComboBox>(wizard, "CBNFZ")->setCurrentIndex(5);
    // Numbering is left off here so that ClosingTheWindowStoresWhatThePanelsShow can watch the
    // serial panel's box turn it back on.
    Child<QCheckBox>(wizard, "CBDrNfz")->setChecked(false);
    Child<QCheckBox>(wizard, "CBNumerowanie")->setChecked(false);
    Click(wizard, "BtnZapisz");
}

// Each test gets a fresh temporary data folder that SOLVIRA_HOME points at, so RunProgram keeps
// its store and solvira.ini there. Every message box the program raises is collected in boxes,
// which tests check to be empty or to hold exactly the expected error.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is set before the test body, so every RunProgram call in one test uses the same
        // folder. A second run sees what the first one left behind.
        qputenv("SOLVIRA_HOME", folder.path().toUtf8());
        // Any URL the program tries to open is reported as opened and goes nowhere.
        SetUrlOpener([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        // Watchers still waiting, for a window or dialog that never came, are stopped so they
        // cannot fire into the next test.
        StopModalWatchers();
        qunsetenv("SOLVIRA_HOME");
        // Clears a workstation name set by a test itself or taken from solvira.ini during
        // RunProgram, so the next test starts with none.
        Db::SetWorkstation(QString());
    }
    // Reads a settings column with the store open, as the program left it.
    QString Stored(const char* column)
    {
        QString value;
        // The store is opened again after RunProgram has closed it. If it cannot be opened, the
        // empty string comes back and the comparison fails instead of reading from a closed store.
        if (Schema::OpenStore(folder.path())) {
            SettingsValue(QString::fromLatin1(column), &value);
            // The same order the tests use wherever they close the store: shared tables freed,
            // then Db::Close.
            FreeSharedTables();
            Db::Close();
        }
        return value;
    }
    TempDataFolder folder{true};
    AskRecorder boxes;
    // RunProgram sets the program's own umask; the test process gets its own back afterwards.
    ScopedUmask umask{022};
};
} // namespace

TEST_F(ProgramTest, FreshFolderRunsTheWizardBeforeTheWindowThenNeverAgain)
{
    // Starts true, so EXPECT_FALSE below also fails if the wizard callback never ran at all.
    bool windowSeenByWizard = true;
    OnModal([&](QWidget* wizard) {
        windowSeenByWizard = false;
        // Checked at the moment the wizard is modal: a visible TFormMain then would mean the
        // window came up before the wizard was done.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormMain*>(w) && w->isVisible())
                windowSeenByWizard = true;
        FinishWizard(wizard);
    });
    QString caption;
    bool splash = false;
    OnMainWindow([&](TFormMain* window) {
        caption = window->windowTitle();
        // With no arguments the window starts with a splash;
        // SixArgumentsLandDecodedAndTheDoctorSurvivesARestart expects none when arguments are
        // given.
        splash = window->Splash() != nullptr;
    });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_FALSE(windowSeenByWizard);
    EXPECT_EQ(caption, ProgramTitle());
    EXPECT_TRUE(splash);
    // Pairs a settings column with the value FinishWizard typed for it, read back only after the
    // program has closed.
    struct TStored
    {
        const char* column;
        QString value;
    };
    const TStored nine[] = {
        {"swd_nazwa1", QStringLiteral("NZOZ Zdrowie")},    {"swd_nazwa2", QStringLiteral("Poradnia ogólna")},
        {"swd_adres1", QStringLiteral("ul. Wąska 5")},     {"swd_adres2", QStringLiteral("31-000 Kraków")},
        {"swd_dodinfo", QStringLiteral("tel. 12 345 67 89")}, {"swd_regon", QStringLiteral("123456785")},
        {"swd_symbolkch", BranchList().at(5).left(2)},
    };
    for (const TStored& s : nine)
        EXPECT_EQ(Stored(s.column).trimmed(), s.value) << s.column;
    // The first run leaves both the store file and solvira.ini in the data folder.
    EXPECT_TRUE(QFile::exists(folder.file("data_100.add")));
    EXPECT_TRUE(QFile::exists(folder.file("solvira.ini")));

    // Any modal shown while wizardAgain lives is counted, so zero after the second run means that
    // the wizard did not come back on a folder that already has settings.
    const UnwantedModals wizardAgain;
    QString branch;
    OnMainWindow([&](TFormMain* w) { branch = w->findChild<QComboBox*>("CBSwKasaCh")->currentText(); });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(wizardAgain.Seen(), 0);
    EXPECT_EQ(branch, BranchList().at(5)); // the stored symbol selects its entry again
    // Neither run raised a single message box.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// What the window system shows as the caption. Qt formats it each time the caption changes (not
// when the display name changes): the application's display name is appended when one is set
// and the caption does not already end with it.
class ShownCaptions : public QObject
{
public:
    // Installed on the whole application, so it also sees the TFormMain that RunProgram creates
    // later. The destructor removes it, so the filter never outlives the test.
    ShownCaptions() { qApp->installEventFilter(this); }
    ~ShownCaptions() override { qApp->removeEventFilter(this); }
    QString last;

protected:
    // The caption is rebuilt on each WindowTitleChange of the main window. For example, a title
    // "X" with display name "Solvira" is recorded as "X — Solvira". A title already ending in
    // "Solvira" is recorded as it stands.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<TFormMain*>(watched);
        if (window && event->type() == QEvent::WindowTitleChange) {
            last = window->windowTitle();
            const QString app = QGuiApplication::applicationDisplayName();
            if (!app.isEmpty() && !last.endsWith(app))
                last += QStringLiteral(" \u2014 ") + app;
        }
        // Returning false passes every event on unchanged; the filter only watches.
        return false;
    }
};

TEST_F(ProgramTest, TheDataFolderIsTheOwnersOnlyAndAnOpenOneIsClosedWithOneNote)
{
    const QString note = QStringLiteral("Folder danych był dostępny dla innych użytkowników komputera; "
                                        "dostęp ograniczono do właściciela.");
    // The data folder is a subfolder that does not exist yet, so the first run has to create it
    // itself.
    const QString data = folder.file(QStringLiteral("dane"));
    qputenv("SOLVIRA_HOME", data.toUtf8());
    // One program run; returns the HintPanel text as the window showed it while open.
    auto start = [&] {
        QString hint;
        OnMainWindow([&](TFormMain* w) { hint = w->findChild<QLabel*>(QStringLiteral("HintPanel"))->text(); });
        EXPECT_EQ(RunProgram({}), 0);
        return hint;
    };
    OnModal(FinishWizard);
    EXPECT_NE(start(), note); // a folder the program made was never open
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/data_100.add")));
    // Checked straight after the program made the folder, before the test widens anything.
    EXPECT_EQ(NotOwnersOnly(data), QStringList{});

    // As an older version left it: open to every account of the computer.
    for (const QString& name : QDir(data).entryList(QDir::Files))
        QFile::setPermissions(data + QLatin1Char('/') + name,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The folder is set to rwxr-xr-x (0755), and the loop above set each file to rw-r--r--.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Guards the rest of the test: if the permissions had not actually widened, the note check
    // below would prove nothing.
    ASSERT_EQ(PermissionBits(data), 0755);
    // This run finds the open folder, narrows it and shows the note.
    EXPECT_EQ(start(), note);
    EXPECT_EQ(NotOwnersOnly(data), QStringList{});
    EXPECT_NE(start(), note); // said on the start that closed it only
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProgramTest, CaptionIsTheProgramTitleAloneAndThenThePanelSuffix)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Solvira")); // as main() starts the program
    OnModal(FinishWizard);
    // Created after the wizard is queued but before RunProgram, so it catches the window's first
    // title change.
    ShownCaptions captions;
    QString first, settings;
    OnMainWindow([&](TFormMain* w) {
        // Read when the step runs, so this is the caption from the last title change before the
        // window was handed over.
        first = captions.last;
        w->ShowSettingsPanel();
        // Read right after the call, with no turn of the event loop in between.
        settings = captions.last;
    });
    EXPECT_EQ(RunProgram({}), 0);
    // Both expectations are captions as the filter builds them, so a display-name suffix would
    // show up in them.
    EXPECT_EQ(first, QStringLiteral("Solvira 4.50"));
    EXPECT_EQ(settings, QStringLiteral("Solvira 4.50  [Ustawienia]"));
    // Cleared so that later tests in the same process get no display name appended.
    QApplication::setApplicationDisplayName(QString());
}

TEST_F(ProgramTest, SixArgumentsLandDecodedAndTheDoctorSurvivesARestart)
{
    OnModal(FinishWizard);
    QString pesel, first, surname, doctor, caption;
    bool splash = true;
    OnMainWindow([&](TFormMain* w) {
        pesel = w->findChild<QLineEdit*>("EdPesel")->text();
        first = w->findChild<QLineEdit*>("EdImie")->text();
        surname = w->findChild<QLineEdit*>("EdNazwisko")->text();
        doctor = w->findChild<QLineEdit*>("EdIdLekarza")->text();
        caption = w->windowTitle();
        splash = w->Splash() != nullptr;
    });
    // Seven arguments go in, one more than the six the program reads. The last one shows up in
    // none of the checked fields. Letters arrive as numeric character references: &#322; is code
    // point 322, ł, as Paweł and Małecki below show.
    EXPECT_EQ(RunProgram({"44051401359", "Pawe&#322;", "Ma&#322;ecki", "Jan", "Kowalski", "lekarz", "nadmiar"}), 0);
    EXPECT_EQ(pesel, QStringLiteral("44051401359"));
    EXPECT_EQ(first, QStringLiteral("Paweł"));
    EXPECT_EQ(surname, QStringLiteral("Małecki"));
    // Arguments four to six are joined with single spaces into one doctor field.
    EXPECT_EQ(doctor, QStringLiteral("Jan Kowalski lekarz"));
    // With arguments the window opens on the issue panel, so the caption carries that panel's
    // suffix and no splash is shown.
    EXPECT_EQ(caption, ProgramTitle() + QStringLiteral("  [Wystawienie recepty]"));
    EXPECT_FALSE(splash);

    OnMainWindow([&](TFormMain* w) { doctor = w->findChild<QLineEdit*>("EdIdLekarza")->text(); });
    // The second run gets no arguments, so the doctor it shows can only come from what the first
    // run stored.
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(doctor, QStringLiteral("Jan Kowalski lekarz"));
}

TEST_F(ProgramTest, AStoreThatCannotBeOpenedEndsTheProgramWithOneBox)
{
    QFile file(folder.file("data_100.add"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Filler bytes stand where the store file belongs, so the file exists but cannot be opened as
    // a store.
    file.write(QByteArray(8192, 'x'));
    file.close();
    // The answer is queued so the error box closes at once instead of blocking the run.
    Ask::queueAnswer(AskAnswer::Ok);
    // Exit code 1 is how RunProgram ends when it cannot open the store.
    EXPECT_EQ(RunProgram({}), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    const AskBox box = boxes.shown().first();
    EXPECT_EQ(box.title, QStringLiteral("Błąd"));
    EXPECT_EQ(box.icon, AskIcon::Error);
    EXPECT_TRUE(box.text.contains(folder.file("data_100.add"))) << box.text.toStdString();
    // The failed open leaves no store connection behind.
    EXPECT_FALSE(Db::IsOpen());
}

TEST_F(ProgramTest, ClosingTheWindowStoresWhatThePanelsShow)
{
    OnModal(FinishWizard);
    OnMainWindow([](TFormMain* w) {
        // Typed on the settings panel and never switched away from: only the closing stores it.
        w->ShowSettingsPanel();
        w->findChild<QLineEdit*>("EdSwAdres1")->setText(QStringLiteral("ul. Źródlana 7"));
        // The wizard left numbering off; the serial panel's box turns it on again.
        w->findChild<QCheckBox*>("CBWydrSerNumer")->setChecked(true);
    });
    EXPECT_EQ(RunProgram({}), 0);
    // Read after the run, so this is the value the closing wrote.
    EXPECT_EQ(Stored("swd_adres1").trimmed(), QStringLiteral("ul. Źródlana 7"));
    QString adres;
    bool numbering = false;
    OnMainWindow([&](TFormMain* w) {
        adres = w->findChild<QLineEdit*>("EdSwAdres1")->text();
        // The issue panel's numbering box is read on the next start; it shows the setting the
        // serial panel's box stored.
        numbering = w->findChild<QCheckBox*>("CBLekiNumerowanie")->isChecked();
    });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(adres, QStringLiteral("ul. Źródlana 7"));
    EXPECT_TRUE(numbering);
}

// A store file that exists but is empty ends the program with one error box naming it; it is
// neither replaced nor opened as a new installation.
TEST_F(ProgramTest, AnEmptyStoreIsRefusedAndKept)
{
    const QString path = folder.file(Db::kFileName);
    {
        // The scope closes the file, so it exists with size 0 before the program starts.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(RunProgram({}), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("Błąd"));
    EXPECT_TRUE(boxes.shown().first().text.contains(path)) << qPrintable(boxes.shown().first().text);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("plik jest pusty")));
    // Still 0 bytes: the program neither rebuilt nor wrote to the file.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// Another program holding the store at start: the program waits with a busy cursor and a note
// saying what it waits for, then opens as usual and leaves no busy cursor behind.
TEST_F(ProgramTest, ALockedStoreAtStartIsWaitedForWithABusyCursorAndANote)
{
    // A valid store with a settings row is made first, so the run goes straight to the window
    // without the wizard.
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    ASSERT_TRUE(EnsureSettingsRow());
    FreeSharedTables();
    // Closed, so the lock holder below can take the file.
    Db::Close();
    bool noteSeen = false, busyCursor = false;
    // Polls every 50 ms during RunProgram, because the note and the busy cursor exist only while
    // the program waits.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* note = qobject_cast<QLabel*>(w); note && note->objectName() == QLatin1String("StoreWaitNote")
                && note->isVisible() && note->text() == QString::fromUtf8(kStoreWaitText))
                noteSeen = true;
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor)
            busyCursor = true;
    });
    watch.start(50);
    OnMainWindow([](TFormMain*) {});
    {
        LockHolder holder(folder.file(Db::kFileName), 1500);
        ASSERT_TRUE(holder.locked());
        // Called while the holder has the lock, so returning 0 means the program got the store
        // after waiting.
        EXPECT_EQ(RunProgram({}), 0);
    }
    EXPECT_TRUE(noteSeen);
    EXPECT_TRUE(busyCursor);
    // No override cursor is left once the program is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The store in use stays named in the status bar, the file as well as a server.
TEST_F(ProgramTest, TheStatusBarNamesTheStoreInUse)
{
    OnModal(FinishWizard);
    QString shown;
    OnMainWindow([&](TFormMain* w) { shown = w->findChild<QLabel*>(QStringLiteral("storeName"))->text(); });
    EXPECT_EQ(RunProgram({}), 0);
    // The file is named by its absolute path, with the platform's native separators.
    EXPECT_EQ(shown, QStringLiteral("Baza danych: plik ")
                         + QDir::toNativeSeparators(QFileInfo(folder.file(Db::kFileName)).absoluteFilePath()));

    // The server half of the test needs the PostgreSQL server that PgServer provides.
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    const auto server = ParseServerConnection(pg.SocketConnection(db));
    // The schema is created on the server beforehand and the connection closed, so RunProgram
    // opens the server by itself.
    ASSERT_TRUE(server && Db::OpenServer(*server) && Schema::InitServerSchema());
    Db::Close();
    // SOLVIRA_DB points the program at the server instead of the store file in the data folder.
    const ScopedEnv env("SOLVIRA_DB", pg.SocketConnection(db).toUtf8());
    OnModal(FinishWizard); // this computer has no settings row on the server yet
    OnMainWindow([&](TFormMain* w) { shown = w->findChild<QLabel*>(QStringLiteral("storeName"))->text(); });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(shown, QStringLiteral("Baza danych na serwerze: ") + server->Describe());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A second computer's first start on a server the practice already uses: the wizard shows the
// practice's provider and doctor, and its printers start at the defaults.
TEST_F(ProgramTest, ANewWorkstationsWizardStartsWithThePracticesProvider)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    const auto server = ParseServerConnection(pg.SocketConnection(db));
    ASSERT_TRUE(server && Db::OpenServer(*server) && Schema::InitServerSchema());
    // The practice's first computer saves its settings under the workstation name "rejestracja".
    Db::SetWorkstation(QStringLiteral("rejestracja"));
    {
        TUstawienia first;
        // The callback fills the first-run data: provider name, REGON, branch symbol and doctor.
        ASSERT_TRUE(first.Load([](TFirstRunData& d) {
            d.provider.swd_nazwa1 = QStringLiteral("NZOZ Zdrowie");
            d.provider.swd_regon = QStringLiteral("123456785");
            d.provider.swd_symbolkch = BranchList().at(5).left(3);
            d.daneId = QStringLiteral("Jan Kowalski");
        }));
        // Printer of the first workstation only; the new one must not inherit it.
        first.prn_single_name = QStringLiteral("Drukarka rejestracji");
        ASSERT_TRUE(first.Save());
    }
    FreeSharedTables();
    Db::Close();
    // Cleared, so only the ini file below names this computer.
    Db::SetWorkstation(QString());
    QFile ini(folder.file(QStringLiteral("solvira.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini names this computer "gabinet", a workstation with no settings row on the server yet.
    ini.write("[baza]\nstanowisko=gabinet\n");
    ini.close();

    const ScopedEnv env("SOLVIRA_DB", pg.SocketConnection(db).toUtf8());
    QString name, regon, doctor, branch;
    // The wizard's fields are read before anything is typed, so they show what it took from the
    // practice's row.
    OnModalOf<TFormUstawieniaWizard>([&](TFormUstawieniaWizard* wizard) {
        name = Child<QLineEdit>(wizard, "EdNazwa1")->text();
        regon = Child<QLineEdit>(wizard, "EdRegon")->text();
        doctor = Child<QLineEdit>(wizard, "EdIdLekarza")->text();
        branch = Child<QComboBox>(wizard, "CBNFZ")->currentText();
        // The user only confirms.
        Click(wizard, "BtnNastepna1");
        Click(wizard, "BtnNastepna2");
        Click(wizard, "BtnZapisz");
    });
    QString printer;
    OnMainWindow([&](TFormMain* w) { printer = w->Settings().prn_single_name; });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(name, QStringLiteral("NZOZ Zdrowie"));
    EXPECT_EQ(regon, QStringLiteral("123456785"));
    EXPECT_EQ(doctor, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(branch, BranchList().at(5));
    // The printer starts empty, not as "Drukarka rejestracji".
    EXPECT_EQ(printer, QString());
    // The workstation name comes from the [baza] section of the ini.
    EXPECT_EQ(Db::Workstation(), QStringLiteral("gabinet"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A server that wants a password nothing supplies: the window asks for it, and without it the
// program ends as on any store it cannot open. The password is never written.
TEST_F(ProgramTest, AMissingServerPasswordIsAskedForAndCancellingEndsTheProgram)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    TempDataFolder home;
    // PGPASSFILE points libpq at a file inside a new temporary folder, so the user's own password
    // file is not used.
    const ScopedEnv noPassFile("PGPASSFILE", home.file(QStringLiteral("brak.pgpass")).toUtf8());
    const QString db = pg.CreateDatabase();
    const QString user = QStringLiteral("lekarz_okno");
    const QString password = QStringLiteral("Hasło-Okna-3");
    ASSERT_TRUE(pg.CreateRole(user, password, db));
    const auto withPassword = ParseServerConnection(pg.TcpConnection(db, user, password));
    // The schema is prepared over the connection that has the password.
    ASSERT_TRUE(withPassword && Db::OpenServer(*withPassword) && Schema::InitServerSchema());
    Db::Close();
    // The URL names user, host, port and database but carries no password.
    const ScopedEnv env("SOLVIRA_DB", QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(pg.Port()).arg(db).toUtf8());

    QString account;
    bool hidden = false;
    OnModalOf<TFormHasloSerwera>([&](TFormHasloSerwera* d) {
        account = Child<QLabel>(d, "LabelKonto")->text();
        hidden = Child<QLineEdit>(d, "EdHaslo")->echoMode() == QLineEdit::Password;
        // Cancelling leaves the program without a password, so it ends as it does on a store it
        // cannot open.
        Click(d, "BtnAnuluj");
    });
    EXPECT_EQ(RunProgram({}), 1);
    // The dialog names the account as user@host.
    EXPECT_EQ(account, user + QStringLiteral("@127.0.0.1"));
    EXPECT_TRUE(hidden);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, AskIcon::Error);
    EXPECT_TRUE(boxes.shown().first().text.startsWith(QStringLiteral("Brak połączenia z serwerem bazy danych: ")));
    // The server library's reason is part of the box text.
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("no password supplied")));
    EXPECT_TRUE(boxes.shown().first().text.endsWith(
        QStringLiteral("\n\nBez hasła program nie może połączyć się z bazą danych i nie może działać.")));
    EXPECT_FALSE(Db::IsOpen());

    // Cleared so the second run's box check starts from empty.
    Ask::clearShown();
    OnModalOf<TFormHasloSerwera>([&](TFormHasloSerwera* d) {
        TypeText(Child<QLineEdit>(d, "EdHaslo"), password);
        Click(d, "BtnOK");
    });
    // The wizard comes because this computer has no settings row on the server yet.
    OnModalOf<TFormUstawieniaWizard>(FinishWizard);
    QString shown;
    OnMainWindow([&](TFormMain* w) { shown = w->findChild<QLabel*>(QStringLiteral("storeName"))->text(); });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(shown, QStringLiteral("Baza danych na serwerze: ") + withPassword->Describe());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Scans each file in the data folder for the password's UTF-8 bytes, since it contains a
    // non-ASCII letter.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << qPrintable(name);
    }
}
