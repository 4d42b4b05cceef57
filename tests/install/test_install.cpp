// The installed program: the build tree is installed into a temporary prefix with cmake --install,
// the menu entry and metainfo are checked with the desktop's own validators, and both programs run
// from the prefix, where they find their data without the source tree.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace
{
const QString kAppId = QStringLiteral("pl.solvira.Solvira");

// exitCode stays -1 unless the process exits normally, so a timeout, a crash or a failed start all
// fail any check that expects 0.
struct Ran
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end under the given environment and gathers both output streams. On
// timeout the child is killed and waited for again, so no process outlives the call. The notes
// "timeout; " and "cannot start …" are put in front of the standard error text, so a failed
// assertion on exitCode also shows why it stayed -1.
Ran RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000)
{
    Ran r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timeout; ");
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    // The start failure is checked even after a timeout, because waitForFinished also returns
    // false when the program never started.
    if (p.error() == QProcess::FailedToStart)
        r.err += QStringLiteral("cannot start %1; ").arg(program);
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The suite installs once, in SetUpTestSuite, and every test then reads the same prefix. The
// static members below carry the result from that setup to each test.
class InstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The temporary directory and all the installed files are removed when TearDownTestSuite
        // resets this pointer.
        prefix = std::make_unique<QTemporaryDir>();
        // A copy far from the build and source trees, as on a user's machine.
        const Ran r = RunTool(QStringLiteral(SOLVIRA_CMAKE),
                          {QStringLiteral("--install"), QStringLiteral(SOLVIRA_BUILD_DIR), QStringLiteral("--prefix"), prefix->path()},
                          QProcessEnvironment::systemEnvironment(), 300000);
        // The result is recorded instead of asserted, so each test's SetUp can fail on its own and
        // print the cmake output.
        installed = r.exitCode == 0;
        installLog = r.out + r.err;
    }
    static void TearDownTestSuite() { prefix.reset(); }
    // Each test stops at once, showing the install log, when the install failed.
    void SetUp() override { ASSERT_TRUE(installed) << installLog.toStdString(); }

    static QString at(const QString& relative) { return prefix->filePath(relative); }
    // The environment of a program run from the prefix, on its own data folder.
    static QProcessEnvironment programEnv(const QString& dataFolder)
    {
        // The test starts from the system environment, so PATH and the other inherited variables
        // still reach the child.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOLVIRA_HOME"), dataFolder);
        // The offscreen platform lets both programs run with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Runs the installed command-line tool from the prefix. The data folder is passed through the
    // environment here, and callers also pass it as --data in args.
    static Ran cli(const QStringList& args, const QString& dataFolder)
    {
        return RunTool(at(QStringLiteral("bin/solvira-cli")), args, programEnv(dataFolder));
    }

    static inline std::unique_ptr<QTemporaryDir> prefix;
    static inline bool installed = false;
    static inline QString installLog;
};

// A file that cannot be opened gives an empty string, so the contains() checks on it fail rather
// than throw.
QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value of KEY= in the [Desktop Entry] group.
QString DesktopValue(const QString& text, const QString& key)
{
    // The key is escaped, so it matches literally. MultilineOption makes ^ and $ match at each
    // line. Because '=' must follow the key directly, "Name" does not match a localized line such
    // as Name[pl]=. The whole text is searched and the first match wins, and a missing key gives
    // an empty string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}
} // namespace

TEST_F(InstallTest, ProgramsDataMenuEntryIconsAndManualLandInThePrefix)
{
    // Each expected file and whether it must carry execute permission. Data files must not be
    // executable.
    struct TFile
    {
        const char* path;
        bool executable;
    };
    const TFile files[] = {
        {"bin/solvira", true},
        {"bin/solvira-cli", true},
        {"share/solvira/help/100.html", false},
        {"share/solvira/help/img/pule.png", false},
        {"share/solvira/drugs/leki.tsv", false},
        {"share/solvira/drugs/atc.tsv", false},
        {"share/solvira/icons/splash.svg", false},
        {"share/applications/pl.solvira.Solvira.desktop", false},
        {"share/metainfo/pl.solvira.Solvira.metainfo.xml", false},
        {"share/icons/hicolor/scalable/apps/pl.solvira.Solvira.svg", false},
        {"share/man/man1/solvira-cli.1.gz", false},
    };
    for (const TFile& f : files) {
        const QFileInfo info(at(QString::fromLatin1(f.path)));
        // A file of zero bytes fails as well as a missing one.
        EXPECT_TRUE(info.isFile() && info.size() > 0) << f.path;
        EXPECT_EQ(info.isExecutable(), f.executable) << f.path;
    }
    // Every theme size is a real rendering of the artwork, not an empty square.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage icon(at(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(kAppId)));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(side, side));
        // Pixels with alpha above 200 count as opaque, and more than a quarter of them must be. At
        // side 16 that means more than 64 of the 256 pixels.
        int opaque = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                opaque += qAlpha(icon.pixel(x, y)) > 200;
        EXPECT_GT(opaque, side * side / 4);
    }
}

TEST_F(InstallTest, MenuEntryAndMetainfoPassTheValidatorsAndPointAtTheInstalledFiles)
{
    const QString desktop = at(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const QString metainfo = at(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    // A missing validator fails the test instead of skipping it.
    for (const char* tool : {"desktop-file-validate", "appstreamcli"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool << " (tools/install-deps)";
    const Ran d = RunTool(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(d.exitCode, 0) << (d.out + d.err).toStdString();
    // desktop-file-validate can report warnings and still exit with 0, so its output is searched
    // too.
    EXPECT_FALSE(d.out.contains(QStringLiteral("error")) || d.out.contains(QStringLiteral("warning"))) << d.out.toStdString();
    // --no-net keeps the metainfo check from using the network.
    const Ran a = RunTool(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(a.exitCode, 0) << (a.out + a.err).toStdString();

    const QString entry = ReadText(desktop);
    EXPECT_EQ(DesktopValue(entry, QStringLiteral("Name")), QStringLiteral("Solvira"));
    EXPECT_EQ(DesktopValue(entry, QStringLiteral("GenericName")), QStringLiteral("Wystawianie recept"));
    EXPECT_TRUE(DesktopValue(entry, QStringLiteral("Comment")).startsWith(QStringLiteral("Drukowanie recept")));
    const QStringList categories = DesktopValue(entry, QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(categories.contains(QStringLiteral("Office")) && categories.contains(QStringLiteral("MedicalSoftware")));
    const QString exec = DesktopValue(entry, QStringLiteral("Exec"));
    // Only the first word of Exec is kept, so field codes after it are dropped. That word, taken
    // relative to bin/, must be an installed executable.
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("bin/") + exec.section(QLatin1Char(' '), 0, 0))).isExecutable()) << exec.toStdString();
    const QString icon = DesktopValue(entry, QStringLiteral("Icon"));
    // The Icon name must resolve to the 48x48 PNG installed in the hicolor theme.
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon)))) << icon.toStdString();
    const QString meta = ReadText(metainfo);
    EXPECT_TRUE(meta.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kAppId)));
    // This is the same version number the window test expects to find in the data folder's ini
    // file.
    EXPECT_TRUE(meta.contains(QStringLiteral("<release version=\"4.50\"")));
}

TEST_F(InstallTest, ManualPageNamesEveryCommandTheProgramLists)
{
    TempDataFolder data;
    const Ran help = cli({QStringLiteral("--help")}, data.path());
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const Ran man = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), at(QStringLiteral("share/man/man1/solvira-cli.1.gz"))});
    ASSERT_EQ(man.exitCode, 0) << man.err.toStdString();
    QString page = man.out;
    // Man pages write hyphens as \-, so they are turned back into plain hyphens before the command
    // names are searched for.
    page.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    EXPECT_TRUE(page.startsWith(QStringLiteral(".TH SOLVIRA-CLI 1")));
    // A command is the leading lower-case words of its usage line ("pool add FIRST LAST").
    const QRegularExpression usage(QStringLiteral("^  ([a-z][a-z-]*(?: [a-z][a-z-]*)*)(?: |$)"), QRegularExpression::MultilineOption);
    int commands = 0;
    for (auto it = usage.globalMatch(help.out); it.hasNext();) {
        const QString name = it.next().captured(1);
        ++commands;
        EXPECT_TRUE(page.contains(name)) << name.toStdString() << " is missing from solvira-cli.1";
    }
    // This guard catches the case where the help text changes its layout and nothing matches. The
    // loop above would then pass with no checks at all.
    EXPECT_GE(commands, 20);
}

TEST_F(InstallTest, InstalledCliTakesTheShippedDrugBaseAndDrawsAForm)
{
    TempDataFolder data;
    // Init has to find the drug base under share/ in the prefix. The source tree is not available
    // to it.
    const Ran init = cli({QStringLiteral("--data"), data.path(), QStringLiteral("init")}, data.path());
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    {
        // The shipped drug base was found under the prefix: the main base is not empty.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("installed"));
        db.setDatabaseName(data.file(QStringLiteral("data_100.add")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM data_108"), db);
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toInt(), 100);
        // The query is finished and the database closed before the scope ends, so no statement
        // stays open when the connection is removed.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installed"));

    QFile json(data.file(QStringLiteral("r.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // A raw UTF-8 literal keeps the non-ASCII surname intact. The surname is searched for later in
    // the PDF text, to show that such letters reach the drawn form.
    json.write(R"({"patient": {"imie": "Zofia", "nazwisko": "Łęcka", "pesel": "44051401359"},
                   "numer": "0112345678901234567890",
                   "leki": [{"Nazwa": "Amoxicillinum", "Dawka": "500 mg", "Ilosc": 1, "Jm": "op."}]})");
    json.close();
    const QString pdf = data.file(QStringLiteral("r.pdf"));
    const Ran render = cli({QStringLiteral("--data"), data.path(), QStringLiteral("render"), QStringLiteral("--prescription"),
                            json.fileName(), QStringLiteral("--out"), pdf},
                           data.path());
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    // With "-" as its output file, pdftotext writes the text to standard output, where RunTool
    // collects it.
    const Ran text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Łęcka"))) << text.out.toStdString();
}

TEST_F(InstallTest, InstalledWindowStartsOffscreenOnAnExistingDataFolderAndCloses)
{
    TempDataFolder data;
    // A data folder with its settings row: the window opens without the first-run wizard.
    const Ran set = cli({QStringLiteral("--data"), data.path(), QStringLiteral("settings"), QStringLiteral("set"),
                         QStringLiteral("swd_nazwa1"), QStringLiteral("NZOZ Zdrowie")},
                        data.path());
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    QProcessEnvironment env = programEnv(data.path());
    // This variable makes the process end by itself. Without it, RunTool would wait until its
    // 180000 ms limit and then kill the window.
    env.insert(QStringLiteral("SOLVIRA_EXIT_AFTER_START"), QStringLiteral("1"));
    const Ran gui = RunTool(at(QStringLiteral("bin/solvira")), {}, env, 180000);
    ASSERT_EQ(gui.exitCode, 0) << gui.err.toStdString();
    // The window ran its creation (the version marker) and its closing (the settings were stored).
    EXPECT_TRUE(ReadText(data.file(QStringLiteral("solvira.ini"))).contains(QStringLiteral("WERSJA=4.50")));
    const Ran get = cli({QStringLiteral("--data"), data.path(), QStringLiteral("settings"), QStringLiteral("get"),
                         QStringLiteral("swd_nazwa1")},
                        data.path());
    // trimmed() drops the newline the tool prints after the value.
    EXPECT_EQ(get.out.trimmed(), QStringLiteral("NZOZ Zdrowie"));
}
