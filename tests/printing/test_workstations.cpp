// Several workstations printing from one database on the server: each workstation is a
// solvira-cli with a data folder of its own and SOLVIRA_DB naming the shared database. No number
// reaches paper twice, whether they print at once, the server restarts or one is killed; a
// connection that cannot write is refused before anything is printed. PDFs are read back with
// zbarimg. Run by test_printing_server only.
#include "model/svNumbers.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <memory>
#include <vector>

namespace
{
// Every pool number in these tests shares this number's series; num(s) gives the number with
// serial s, and poolNumbersIn recognises a barcode as one of them by its first 12 characters.
const QString kStart = QStringLiteral("0112304500000000000189");
QString num(qint64 s)
{
    // The tests add num(1) to num(1000) as pool 1 and then expect the pool's size to be 1000.
    return NumberWithSerial(kStart, s);
}
// Start of the message on standard error when the CLI cannot reach the database server; refused
// prints during a restart and the wrong-password and unknown-database cases must carry it.
const QString kLost = QStringLiteral("Brak połączenia z serwerem bazy danych: ");

// The pool numbers printed as barcodes in the PDF.
QStringList poolNumbersIn(const QString& pdf)
{
    QStringList numbers;
    // Each code comes back as "TYPE:data"; only CODE-128 codes of kStart's series are kept, and
    // mid(9) drops the 9 characters of "CODE-128:", leaving the bare number, so any other barcode
    // on a page is ignored.
    for (const QStringList& page : zbarReadPdfPages(pdf, 150))
        for (const QString& code : page)
            if (code.startsWith(QStringLiteral("CODE-128:") + kStart.left(12)))
                numbers << code.mid(9);
    return numbers;
}

class Workstations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestsOnServer())
            GTEST_SKIP() << "workstations share a server: run by test_printing_server";
        SOLVIRA_REQUIRE_PG_SERVER(pg);
        QString error;
        // Every workstation process gets this connection through SOLVIRA_DB unless a test passes
        // another one; an empty result means no connection could be made, and error says why.
        m_connection = TestServerConnection(folder(0), &error);
        ASSERT_FALSE(m_connection.isEmpty()) << qPrintable(error);
        // The one prescription every print-single run reads; it lies in the shared temporary
        // folder, not in any workstation's own folder.
        QFile f(dir.file(QStringLiteral("recepta.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"patient": {"imie": "Anna", "nazwisko": "Żak"}, "leki": [{"Nazwa": "Bisocard", "Ilosc": 1}]})");
    }

    // Workstation n's own data folder.
    QString folder(int n) const
    {
        // mkpath on each call does no harm when the folder already exists, so folder(n) can be
        // called again for the same n; the workstations differ only in this folder, while the
        // database stays shared.
        const QString path = dir.file(QStringLiteral("stanowisko%1").arg(n));
        QDir().mkpath(path);
        return path;
    }
    QString json() const { return dir.file(QStringLiteral("recepta.json")); }
    QStringList printSingle(const QString& pdf) const
    {
        return {"print-single", "--pool", "1", "--prescription", json(), "--pdf", pdf, "--confirm"};
    }

    // Starts solvira-cli of workstation n on the shared database (or on connection when given).
    std::unique_ptr<QProcess> start(int n, const QStringList& args, const QString& connection = QString()) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The executable comes from SOLVIRA_CLI; start does not wait, so callers either finish the
        // process or wait for it to start.
        env.insert(QStringLiteral("SOLVIRA_DB"), connection.isEmpty() ? m_connection : connection);
        p->setProcessEnvironment(env);
        p->start(qEnvironmentVariable("SOLVIRA_CLI"), QStringList{QStringLiteral("--data"), folder(n)} + args);
        return p;
    }
    // 240000 ms is four minutes; on a timeout the process is killed and err begins with "timeout",
    // and an abnormal exit gives -1, so neither can pass as exit code 0.
    static CliRun finish(QProcess& p, int timeoutMs = 240000)
    {
        CliRun r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("timeout");
        } else {
            r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        }
        // Output is read only after the process has ended, so it holds everything the process
        // wrote.
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err += QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    CliRun run(int n, const QStringList& args, const QString& connection = QString()) const
    {
        auto p = start(n, args, connection);
        return finish(*p);
    }

    // The register agrees with the paper: every number printed is held by exactly one record
    // that was not given back; pool 1's report adds up to its size. Returns the register's lines.
    void expectRegisterHolds(const QStringList& onPaper, qint64 poolSize)
    {
        // Each register line has 13 tab-separated fields: 1 and 2 are the first and last number of
        // a record's range, 5 its fate; every serial in the range gets that fate, so num(3) to
        // num(5) adds one entry each to num(3), num(4) and num(5), and a number held by two
        // records shows two entries.
        const CliRun list = run(1, {"history", "list", "--pool", "1"});
        ASSERT_EQ(list.exitCode, 0) << qPrintable(list.err);
        QHash<QString, QStringList> fates; // number: the fate of each record holding it
        for (const QString& line : list.lines()) {
            const QStringList f = line.split(QLatin1Char('\t'));
            ASSERT_EQ(f.size(), 13) << qPrintable(line);
            for (qint64 s = SerialValue(f.at(1)); s <= SerialValue(f.at(2)); ++s)
                fates[num(s)] << f.at(5);
        }
        for (const QString& number : onPaper) {
            ASSERT_EQ(fates.value(number).size(), 1) << qPrintable(number);
            EXPECT_NE(fates.value(number).first(), QStringLiteral("given-back")) << qPrintable(number);
        }
        // Read from another workstation than the register; the six counts must add up to the
        // pool's size, so each number is in exactly one state, and only a lower bound ties
        // printed_single to the numbers found on paper.
        const CliRun report = run(2, {"pool", "report", "1"});
        ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
        qint64 sum = 0;
        for (const char* key : {"printed_single", "printed_serial", "spoiled", "unconfirmed", "blocked", "free"})
            sum += report.value(QLatin1String(key)).toLongLong();
        EXPECT_EQ(sum, poolSize);
        EXPECT_EQ(report.value(QStringLiteral("size")).toLongLong(), poolSize);
        EXPECT_GE(report.value(QStringLiteral("printed_single")).toLongLong(), onPaper.size());
    }

    TempDataFolder dir;
    QString m_connection;
};

TEST_F(Workstations, FourPrintingAtOnceNeverShareANumber)
{
    ASSERT_EQ(run(0, {"pool", "add", num(1), num(1000)}).exitCode, 0);
    const QString out = dir.file(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(out));
    // Each workstation prints 50 single prescriptions one after another, all four at once.
    std::vector<std::unique_ptr<QProcess>> loops;
    // Each workstation runs its 50 prints in a bash loop of its own, so the four loops run at the
    // same time; "|| exit 1" ends a loop at its first failing print with a non-zero exit.
    for (int w = 1; w <= 4; ++w) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOLVIRA_DB"), m_connection);
        p->setProcessEnvironment(env);
        // Qt fills %1 to %3 with the folder, the prescription and the output folder and then %4
        // with w; $i and $SOLVIRA_CLI are left for bash, so files are named s<w>-<i>.pdf and never
        // collide.
        const QString script = QStringLiteral("for i in $(seq 1 50); do \"$SOLVIRA_CLI\" --data \"%1\" print-single --pool 1 "
                                              "--prescription \"%2\" --pdf \"%3/s%4-$i.pdf\" --confirm >/dev/null || exit 1; done")
                                   .arg(folder(w), json(), out)
                                   .arg(w);
        p->start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        loops.push_back(std::move(p));
    }
    for (auto& p : loops) {
        // 600000 ms, ten minutes, for a whole loop of 50 prints.
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QStringList all;
    for (const QString& pdf : QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        const QStringList numbers = poolNumbersIn(QDir(out).filePath(pdf));
        EXPECT_EQ(numbers.size(), 1) << qPrintable(pdf);
        all << numbers;
    }
    // 4 workstations times 50 prints give 200 numbers, and the set must also hold 200, so no two
    // prints share one.
    EXPECT_EQ(all.size(), 200);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 200);
    expectRegisterHolds(all, 1000);
    // The next number is expected to be serial 201: the 200 prints took serials from the front of
    // the pool.
    EXPECT_EQ(run(3, {"pool", "next", "1"}).out, num(201) + QLatin1Char('\n'));
}

TEST_F(Workstations, TheSamePoolOrOverlappingBlocksAddedAtOnceAreStoredOnce)
{
    ASSERT_EQ(run(0, {"pool", "add", num(1), num(1000)}).exitCode, 0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Rounds are 100 apart, so round 2 adds 2200..2250 and 2210..2260 at once; the two overlap
        // at 2210..2250, exactly one may succeed, and no round touches another's numbers.
        const qint64 a = 2000 + round * 100;
        auto first = start(1, {"pool", "add", num(a), num(a + 50)});
        auto second = start(2, {"pool", "add", num(a + 10), num(a + 60)});
        const CliRun r1 = finish(*first), r2 = finish(*second);
        EXPECT_EQ((r1.exitCode == 0) + (r2.exitCode == 0), 1) << qPrintable(r1.err + r2.err);
        // The blocks overlap the same way within pool 1, e.g. 1..5 and 3..8 in round 0, and 51..55
        // and 53..58 in round 5.
        auto b1 = start(3, {"pool", "block", "1", QString::number(round * 10 + 1), QString::number(round * 10 + 5)});
        auto b2 = start(4, {"pool", "block", "1", QString::number(round * 10 + 3), QString::number(round * 10 + 8)});
        const CliRun s1 = finish(*b1), s2 = finish(*b2);
        EXPECT_EQ((s1.exitCode == 0) + (s2.exitCode == 0), 1) << qPrintable(s1.err + s2.err);
    }
    // Pool 1 plus one pool per round makes 7 lines; 6 blocks, one per round.
    EXPECT_EQ(run(0, {"pool", "list"}).lines().size(), 1 + 6);
    EXPECT_EQ(run(0, {"pool", "blocks", "1"}).lines().size(), 6);
}

TEST_F(Workstations, AServerRestartDuringPrintoutsPrintsNoNumberTwice)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    ASSERT_EQ(run(0, {"pool", "add", num(1), num(1000)}).exitCode, 0);
    // One workstation prints one prescription after another; the server restarts meanwhile.
    QStringList printed;
    QList<CliRun> failed;
    QStringList failedPdfs;
    bool restarted = false;
    for (int i = 0; i < 24; ++i) {
        const QString pdf = dir.file(QStringLiteral("r%1.pdf").arg(i));
        auto p = start(1, printSingle(pdf));
        // The restart comes right after the ninth print has started, so that print, and possibly
        // the ones after it, meet the server going down.
        if (i == 8) {
            ASSERT_TRUE(p->waitForStarted());
            restarted = pg.Restart();
            ASSERT_TRUE(restarted) << qPrintable(pg.Why());
        }
        const CliRun r = finish(*p);
        if (r.exitCode == 0) {
            printed << poolNumbersIn(pdf);
        } else {
            failed << r;
            failedPdfs << pdf;
        }
    }
    // Stored in the test's results so the number of refused prints is visible even when the test
    // passes.
    RecordProperty("refused", int(failed.size()));
    for (qsizetype i = 0; i < failed.size(); ++i) {
        SCOPED_TRACE(qPrintable(failed.at(i).err));
        EXPECT_TRUE(failed.at(i).err.contains(kLost));
        EXPECT_FALSE(QFile::exists(failedPdfs.at(i))) << "refused before printing";
    }
    // Each successful print adds at least one number, so printed holds at least one per print that
    // was not refused.
    EXPECT_GE(printed.size(), 24 - failed.size());
    EXPECT_EQ(QSet<QString>(printed.begin(), printed.end()).size(), printed.size());
    expectRegisterHolds(printed, 1000);
}

TEST_F(Workstations, AWorkstationKilledWhilePrintingKeepsItsNumbersUsed)
{
    ASSERT_EQ(run(0, {"pool", "add", num(1), num(1000)}).exitCode, 0);
    QStringList pdfs{dir.file(QStringLiteral("first.pdf"))};
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(run(1, printSingle(pdfs.first())).exitCode, 0);
    // Kills land anywhere from 0 ms to 50 ms past the length of a whole print; a fixed seed
    // repeats the same kill times on every run.
    const int span = int(timer.elapsed()) + 50;
    QRandomGenerator random(20261213);
    for (int i = 0; i < 20; ++i) {
        pdfs << dir.file(QStringLiteral("k%1.pdf").arg(i));
        auto p = start(1, printSingle(pdfs.last()));
        ASSERT_TRUE(p->waitForStarted());
        QThread::msleep(random.bounded(span));
        p->kill(); // SIGKILL
        p->waitForFinished();
    }
    // Another workstation goes on printing.
    for (int i = 0; i < 3; ++i) {
        pdfs << dir.file(QStringLiteral("after%1.pdf").arg(i));
        ASSERT_EQ(run(2, printSingle(pdfs.last())).exitCode, 0);
    }
    // A killed process may or may not have written its PDF, so only the files that exist are read;
    // the first print and the three after the kills make at least 4 numbers.
    QStringList all;
    for (const QString& pdf : pdfs)
        if (QFile::exists(pdf))
            all << poolNumbersIn(pdf);
    EXPECT_GE(all.size(), 4);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    expectRegisterHolds(all, 1000);
    // The number after every one printed is still free: nothing printed was handed out again.
    qint64 highest = 0;
    for (const QString& n : all)
        highest = std::max(highest, SerialValue(n));
    EXPECT_GT(SerialValue(run(3, {"pool", "next", "1"}).out.trimmed()), highest);
}

TEST_F(Workstations, AConnectionThatCannotWriteIsRefusedBeforePrinting)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    ASSERT_EQ(run(0, {"pool", "add", num(1), num(1000)}).exitCode, 0);
    // The database name is the part before '?' and after the last '/'.
    const QString database = m_connection.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
    ASSERT_TRUE(pg.CreateRole(QStringLiteral("rejestracja"), QStringLiteral("dobre hasło")));
    ASSERT_TRUE(pg.Psql(QStringLiteral("postgres"), QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO rejestracja").arg(database)));
    // rejestracja may connect but its password is tried wrong below; podglad connects correctly
    // but can only read.
    ASSERT_TRUE(pg.CreateReadOnlyRole(QStringLiteral("podglad"), QStringLiteral("tylko czyta"), database));
    const struct
    {
        const char* what;
        QString connection;
        QStringList says;
    } cases[] = {
        {"wrong password", pg.TcpConnection(database, QStringLiteral("rejestracja"), QStringLiteral("złe hasło")),
         {kLost, QStringLiteral("password authentication failed")}},
        {"unknown database", pg.SocketConnection(QStringLiteral("nie_ma_takiej")),
         {kLost, QStringLiteral("database \"nie_ma_takiej\" does not exist")}},
        {"read-only role", pg.TcpConnection(database, QStringLiteral("podglad"), QStringLiteral("tylko czyta")),
         {QStringLiteral("baza danych na serwerze jest dla tego użytkownika tylko do odczytu; nic nie zostało zapisane")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = dir.file(QStringLiteral("%1.pdf").arg(QLatin1String(c.what)));
        // Each case runs a full print on workstation 1 over its own connection, not the shared
        // one.
        const CliRun r = run(1, printSingle(pdf), c.connection);
        EXPECT_NE(r.exitCode, 0);
        for (const QString& words : c.says)
            EXPECT_TRUE(r.err.contains(words)) << qPrintable(r.err);
        // "hasło" is part of both passwords and "czyta" of the read-only one, so any password
        // echoed into the message fails the check.
        EXPECT_FALSE(r.err.contains(QStringLiteral("hasło")) || r.err.contains(QStringLiteral("czyta"))) << "no password said";
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
    }
    // Nothing was taken by any of them.
    EXPECT_EQ(run(2, {"pool", "next", "1"}).out, num(1) + QLatin1Char('\n'));
}
} // namespace
