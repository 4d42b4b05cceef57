// The print flow end to end: numbers taken before printing, so that processes printing at
// once, processes killed while printing, and a store that cannot write never let a number reach
// paper twice; automatic arrangement printing forms at their true size. PDFs are read back
// with zbarimg.
#include "model/svNumbers.h"
#include "printing/svPrintOrder.h"
#include "store/svDBPula.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <unistd.h>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189");
QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

// The pool numbers printed as barcodes in the PDF; empty when it is no readable PDF.
QStringList poolNumbersIn(const QString& pdf)
{
    QStringList numbers;
    for (const QStringList& page : zbarReadPdfPages(pdf, 150))
        for (const QString& code : page)
            if (code.startsWith(QStringLiteral("CODE-128:") + kStart.left(12)))
                numbers << code.mid(9);
    return numbers;
}

// The register agrees with the paper: every number on a PDF is held by exactly one record, which
// does not say it was given back, and pool 1's report adds up to its size.
void expectRegisterHolds(const QString& dataFolder, const QStringList& onPaper)
{
    const CliRun list = runCli({"history", "list", "--pool", "1"}, dataFolder);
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
    const CliRun report = runCli({"pool", "report", "1"}, dataFolder);
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
    qint64 sum = 0;
    for (const char* key : {"printed_single", "printed_serial", "spoiled", "unconfirmed", "blocked", "free"})
        sum += report.value(QLatin1String(key)).toLongLong();
    EXPECT_EQ(sum, report.value(QStringLiteral("size")).toLongLong());
    EXPECT_EQ(sum, 1000);
}

QString writeJson(const TempDataFolder& dir)
{
    const QString path = dir.file(QStringLiteral("recepta.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"patient": {"imie": "Anna", "nazwisko": "Żak"}, "leki": [{"Nazwa": "Bisocard", "Ilosc": 1}]})");
    return path;
}

QStringList printSingle(const QString& json, const QString& pdf)
{
    return {"print-single", "--pool", "1", "--prescription", json, "--pdf", pdf, "--confirm"};
}

TEST(PrintFlow, SinglePrintoutsStartedTogetherNeverShareANumber)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(1000)}, d).exitCode, 0);
    const QString json = writeJson(dir);
    QStringList all;
    for (int together : {2, 4}) {
        for (int round = 0; round < 20; ++round) {
            QList<QStringList> commands;
            QStringList pdfs;
            for (int i = 0; i < together; ++i) {
                pdfs << dir.file(QStringLiteral("r%1_%2_%3.pdf").arg(together).arg(round).arg(i));
                commands << printSingle(json, pdfs.last());
            }
            // Switching the pool's "active" beside the printouts must not put LastPrinted back.
            commands << QStringList{"pool", "set-active", "1", "1"};
            const QList<CliRun> runs = runCliTogether(commands, d);
            for (int i = 0; i < together; ++i) {
                ASSERT_EQ(runs.at(i).exitCode, 0) << qPrintable(runs.at(i).err);
                const QStringList printed = poolNumbersIn(pdfs.at(i));
                ASSERT_EQ(printed.size(), 1) << qPrintable(pdfs.at(i));
                EXPECT_EQ(printed.first() + QLatin1Char('\n'), runs.at(i).out);
                all << printed;
            }
            EXPECT_EQ(runs.last().exitCode, 0) << qPrintable(runs.last().err);
        }
    }
    QStringList distinct = all;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(all.size(), 20 * 2 + 20 * 4);
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, num(121) + QLatin1Char('\n'));
    expectRegisterHolds(d, all);
    EXPECT_EQ(runCli({"pool", "report", "1"}, d).value(QStringLiteral("printed_single")), QStringLiteral("120"));
}

TEST(PrintFlow, AKilledPrintoutNeverLetsAPrintedNumberBePrintedAgain)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(1000)}, d).exitCode, 0);
    const QString json = writeJson(dir);
    // How long one printout takes here, so that the kills fall anywhere inside one.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runCli(printSingle(json, dir.file(QStringLiteral("first.pdf"))), d).exitCode, 0);
    const int span = int(timer.elapsed()) + 50;
    QRandomGenerator random(20261212);
    QStringList pdfs{dir.file(QStringLiteral("first.pdf"))};
    for (int i = 0; i < 40; ++i) {
        pdfs << dir.file(QStringLiteral("k%1.pdf").arg(i));
        QProcess p;
        p.setProcessEnvironment(CliEnvironment(d));
        p.start(qEnvironmentVariable("SOLVIRA_CLI"), QStringList{"--data", d} + printSingle(json, pdfs.last()));
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(random.bounded(span));
        p.kill();
        p.waitForFinished();
    }
    for (int i = 0; i < 3; ++i) {
        pdfs << dir.file(QStringLiteral("after%1.pdf").arg(i));
        ASSERT_EQ(runCli(printSingle(json, pdfs.last()), d).exitCode, 0);
    }
    QStringList all;
    for (const QString& pdf : pdfs)
        if (QFile::exists(pdf))
            all << poolNumbersIn(pdf);
    QStringList distinct = all;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct, all);
    EXPECT_GE(all.size(), 4);
    expectRegisterHolds(d, all);
    if (TestsOnServer())
        return; // the rest reads the file

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(d + QStringLiteral("/data_100.add"));
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST(PrintFlow, AStoreThatCannotTakeTheNumberRefusesBeforePrinting)
{
    SOLVIRA_FILE_STORE_ONLY();
    if (geteuid() != 0 || QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the program as a user who may not write the store";
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(10)}, d).exitCode, 0);
    const QString json = writeJson(dir);
    const QString out = dir.file(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(out));
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
    QFile::setPermissions(out, QFile::Permissions(0x7777));
    // The program keeps its folder to its owner; the other account is let in as an older version left it.
    QFile::setPermissions(d, QFile::Permissions(0x7755));
    QFile::setPermissions(d + QStringLiteral("/data_100.add"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString pdf = out + QStringLiteral("/x.pdf");
    QProcess p;
    p.start(QStringLiteral("setpriv"), QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                                   qEnvironmentVariable("SOLVIRA_CLI"), "--data", d}
                                           + printSingle(json, pdf));
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 3);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Refused as the store is opened for writing, before any number is looked at.
    EXPECT_TRUE(err.startsWith(QStringLiteral("Nie można otworzyć bazy danych „%1/data_100.add”: plik bazy jest tylko do odczytu").arg(d)))
        << qPrintable(err);
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrintFlow, AutomaticArrangementPrintsThreeFullSizeFormsOnALandscapeA4)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(100)}, d).exitCode, 0);
    const QString pdf = dir.file(QStringLiteral("auto.pdf"));
    const CliRun r = runCli({"print-serial", "--pool", "1", "--pages", "1", "--paper", "A4", "--pdf", pdf}, d);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.value("numbers"), QStringLiteral("3"));
    const QList<QImage> pages = PdfPages(pdf, 100);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(pages.first().width(), pages.first().height()); // landscape
    EXPECT_EQ(poolNumbersIn(pdf), (QStringList{num(1), num(2), num(3)}));
    // Three 99 × 210 mm forms side by side fill the sheet nearly edge to edge (forms scaled
    // down to fit the other way would stay near 200 × 141 mm), exactly as the same printout
    // turned by hand.
    const QSizeF ink = inkExtentMM(pages.first(), 100);
    EXPECT_GT(ink.height(), 190.0) << ink.width() << " x " << ink.height();
    EXPECT_GT(ink.width(), 270.0) << ink.width() << " x " << ink.height();
    const QString manual = dir.file(QStringLiteral("reczny.pdf"));
    const QStringList byHand{"print-serial", "--pool", "1", "--pages", "1", "--per-page", "3", "--landscape",
                             "--paper", "A4", "--pdf", manual};
    ASSERT_EQ(runCli(byHand, d).exitCode, 0);
    const QSizeF turned = inkExtentMM(PdfPages(manual, 100).value(0), 100);
    EXPECT_NEAR(ink.width(), turned.width(), 0.6);
    EXPECT_NEAR(ink.height(), turned.height(), 0.6);
    // Nothing was confirmed: the numbers went back to the pool.
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, num(1) + QLatin1Char('\n'));
}
} // namespace
