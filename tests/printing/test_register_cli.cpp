// The register of issued prescriptions through solvira-cli on a real store file: a scripted day
// of printouts gives exactly the expected records and pool report.
#include "document/svRecipeJson.h"
#include "model/svNumbers.h"
#include "printing/svPrescriptionJob.h"
#include "printing/svPrintOrder.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace
{
// The number the pool counts from: num(1) to num(40) make the 40-number pool that the tests add.
const QString kStart = QStringLiteral("0112304500000000000189");
QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

// A failed open returns only from this helper, not from the calling test, so later checks report
// the failure.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A single prescription printed by the program itself (as the window prints one) on the same
// store, stopped before the answer: the order that Finish completes later, or never.
std::unique_ptr<TSinglePrintOrder> takeAndPrint(const QString& dataFolder, const QString& json, const QString& pdf,
                                               std::unique_ptr<TSVPrinter>& printer)
{
    // Opens the store in this process, reads the prescription and prints one number from pool 1 to
    // a PDF; the caller's printer must outlive the returned order, because the job holds only its
    // raw pointer.
    QString error;
    EXPECT_TRUE(OpenTestStore(dataFolder, &error)) << qPrintable(error);
    TPrescription prescription;
    EXPECT_TRUE(ReadPrescriptionJsonFile(json, &prescription, &error)) << qPrintable(error);
    printer = Printers::Open(Printers::kPdfPrinterName, pdf);
    TSingleRequest request;
    request.PoolId = 1;
    FillSingleJob(request.Job, prescription, TFormSettings(), nullptr);
    request.Job.Printer = printer.get();
    auto order = std::make_unique<TSinglePrintOrder>();
    TAnswer why;
    // Plan, Take and Print run in this order and Finish is left to the caller; an order destroyed
    // without Finish is registered as unconfirmed, as number 18 below shows.
    EXPECT_TRUE(order->Plan(request, &why)) << qPrintable(why.Message);
    EXPECT_TRUE(order->Take(&why)) << qPrintable(why.Message);
    EXPECT_TRUE(order->Print());
    return order;
}

TEST(RegisterCli, AScriptedDayGivesTheExpectedRecordsAndPoolReport)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    // Pool 1 holds num(1) to num(40), and numbers 10 and 11 are blocked, so the serial runs below
    // skip them.
    ASSERT_EQ(runCli({"pool", "add", num(1), num(40)}, d).exitCode, 0);
    ASSERT_EQ(runCli({"pool", "block", "1", "10", "11"}, d).exitCode, 0);
    const QString zak = dir.file(QStringLiteral("zak.json"));
    writeFile(zak, R"({"patient": {"imie": "Anna", "nazwisko": "Żak", "pesel": "44051401359", "miasto": "Łódź"},
                      "uprawnienia": "IB", "przewlekle": true,
                      "leki": [{"Nazwa": "Bisocard", "Postac": "tabl.", "Dawka": "5 mg", "Ilosc": 2, "Jm": "op.",
                                "Odplatnosc": 2, "Dawkowanie": "1 x dziennie", "NieZamieniac": true},
                               {"Nazwa": "Polpiryna; S", "Ilosc": 1}]})");
    const QString nowak = dir.file(QStringLiteral("nowak.json"));
    writeFile(nowak, R"({"patient": {"imie": "Jan", "nazwisko": "Nowak", "pesel": "02070803628"},
                        "leki": [{"Nazwa": "Amlozek", "Ilosc": 1}]})");
    const QString pdf = dir.file(QStringLiteral("wydruk.pdf"));
    auto ok = [&](const QStringList& args) {
        const CliRun r = runCli(args, d);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(args.join(' ')) << ": " << qPrintable(r.err);
        return r;
    };
    // The day's window is widened by one second on each side because the register's times are
    // whole seconds.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

    ok({"print-single", "--pool", "1", "--prescription", zak, "--pdf", pdf, "--confirm"}); // 1: "Tak"
    // Without --confirm the answer is "Nie" and number 2 goes back to the pool, so the next serial
    // run starts at 2 again.
    ok({"print-single", "--pool", "1", "--prescription", zak, "--pdf", pdf});              // 2: "Nie", given back
    // 2 to 12 without the blocked 10 and 11 make nine numbers, which is that record's count.
    ok({"print-serial", "--pool", "1", "--to", "12", "--per-page", "3", "--pdf", pdf, "--confirm"}); // 2..12
    // 13 to 20 are printed, eight numbers on two pages of four, but only up to 15 is kept; 16 to
    // 20 become free, so the next printouts take 16, 17 and 18.
    ok({"print-serial", "--pool", "1", "--to", "20", "--per-page", "4", "--pdf", pdf, "--confirm-upto", num(15)});
    {
        // 16 is printed; before its "Nie" another printout takes 17, so 16 cannot go back.
        std::unique_ptr<TSVPrinter> printer;
        auto spoiled = takeAndPrint(d, nowak, dir.file(QStringLiteral("16.pdf")), printer);
        ok({"print-single", "--pool", "1", "--prescription", zak, "--pdf", pdf, "--confirm"}); // 17
        TAnswer why;
        // The "Nie" for 16 arrives after 17 was taken, so the record's fate becomes spoiled rather
        // than given-back.
        EXPECT_TRUE(spoiled->Finish(false, &why)) << qPrintable(why.Message);
        // 18 is printed and the program ends before the answer.
        auto killed = takeAndPrint(d, nowak, dir.file(QStringLiteral("18.pdf")), printer);
        // Dropping the order without Finish leaves 18 registered as unconfirmed; Db::Close then
        // shuts the store this process opened before the CLI reads it again.
        killed.reset();
        Db::Close();
    }
    const QDateTime end = QDateTime::currentDateTime().addSecs(1);

    const QString host = QSysInfo::machineHostName();
    // The twelve fields in the CLI's order, with pool 1 and this machine's host name as the
    // workstation.
    auto line = [&](const QString& first, const QString& last, int count, const char* kind, const char* fate,
                    const QString& kept, const char* pesel, const char* surname, const char* name, int drugs) {
        return QStringList{first, last, QString::number(count), QLatin1String(kind), QLatin1String(fate), kept,
                           QStringLiteral("1"), QString::fromUtf8(pesel), QString::fromUtf8(surname),
                           QString::fromUtf8(name), QString::number(drugs), host};
    };
    // Newest record first, as history list prints them; the given-back 2 keeps its own record,
    // separate from the serial run that reused the number.
    const QList<QStringList> day = {
        line(num(18), num(18), 1, "single", "unconfirmed", {}, "02070803628", "Nowak", "Jan", 1),
        line(num(17), num(17), 1, "single", "printed", {}, "44051401359", "Żak", "Anna", 2),
        line(num(16), num(16), 1, "single", "spoiled", {}, "02070803628", "Nowak", "Jan", 1),
        line(num(13), num(20), 8, "serial", "printed-upto", num(15), "", "", "", 0),
        line(num(2), num(12), 9, "serial", "printed", {}, "", "", "", 0),
        line(num(2), num(2), 1, "single", "given-back", {}, "44051401359", "Żak", "Anna", 2),
        line(num(1), num(1), 1, "single", "printed", {}, "44051401359", "Żak", "Anna", 2),
    };
    // The lines without their time, which must lie within the day's run and never grow down the list.
    auto listed = [&](const QStringList& filter) {
        // Each line has 13 tab-separated fields; the first one, the time, is taken off and must
        // lie between start and the previous line's time, so times never rise down the list.
        const CliRun r = runCli(QStringList{"history", "list"} + filter, d);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        QList<QStringList> lines;
        QDateTime previous = end;
        for (const QString& l : r.lines()) {
            QStringList fields = l.split(QLatin1Char('\t'));
            EXPECT_EQ(fields.size(), 13) << qPrintable(l);
            const QDateTime time = QDateTime::fromString(fields.takeFirst(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            EXPECT_TRUE(time >= start && time <= previous) << qPrintable(l);
            previous = time;
            lines << fields;
        }
        return lines;
    };
    EXPECT_EQ(listed({}), day);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const struct
    {
        QStringList filter;
        QList<QStringList> expected;
    } filters[] = {
        {{"--pesel", "02070803628"}, {day[0], day[2]}},
        {{"--number", num(5)}, {day[4]}},
        {{"--number", num(2)}, {day[4], day[5]}},
        {{"--number", num(19)}, {day[3]}},
        {{"--number", num(30)}, {}},
        {{"--pool", "1", "--from", today, "--to", today}, day},
        {{"--pool", "2"}, {}},
        {{"--to", QDate::currentDate().addDays(-1).toString(Qt::ISODate)}, {}},
    };
    for (const auto& f : filters)
        EXPECT_EQ(listed(f.filter), f.expected) << qPrintable(f.filter.join(' '));

    // The six figures add up to the pool's size.
    const CliRun report = runCli({"pool", "report", "1"}, d);
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
    // Worked sum: 2 singles (1 and 17) + 12 serial (9 from 2..12 and 3 from 13..15) + 1 spoiled +
    // 1 unconfirmed + 2 blocked + 22 free (19 to 40) = 40.
    EXPECT_EQ(report.lines(), (QStringList{"size\t40", "printed_single\t2", "printed_serial\t12", "spoiled\t1",
                                           "unconfirmed\t1", "blocked\t2", "free\t22"}));

    // One record with its drug lines.
    const CliRun show = runCli({"history", "show", num(1)}, d);
    ASSERT_EQ(show.exitCode, 0) << qPrintable(show.err);
    QStringList expectedShow;
    // The keys follow the list's field order, so each expected line pairs a key with the same
    // field of record 1's list line.
    const QStringList keys{"first", "last", "count", "kind", "fate", "kept", "pool", "pesel", "surname", "name", "drugs",
                           "workstation"};
    for (int i = 0; i < keys.size(); ++i)
        expectedShow << keys.at(i) + QLatin1Char('\t') + day[6].at(i);
    // The drug lines carry the JSON's values: Odplatnosc 2 appears as 30%, and a drug given only a
    // name and a quantity has empty fields and B.
    expectedShow << QStringLiteral("drug\tBisocard\ttabl.\t5 mg\t2\top.\t30%\t1 x dziennie")
                 << QStringLiteral("drug\tPolpiryna; S\t\t\t1\t\tB\t");
    QStringList shown = show.lines();
    ASSERT_FALSE(shown.isEmpty());
    // The time line comes first and only its key is checked, because its value is the moment of
    // printing.
    EXPECT_TRUE(shown.takeFirst().startsWith(QStringLiteral("time\t")));
    EXPECT_EQ(shown, expectedShow);
    // Asking for 19 finds the 13..20 record, whose fate is printed-upto.
    EXPECT_EQ(runCli({"history", "show", num(19)}, d).value("fate"), QStringLiteral("printed-upto"));

    // Exports: the same list as a spreadsheet's CSV.
    const QString csv = dir.file(QStringLiteral("wydane.csv"));
    const CliRun exported = runCli({"history", "export", "--pesel", "44051401359", csv}, d);
    ASSERT_EQ(exported.exitCode, 0) << qPrintable(exported.err);
    // Anna Żak's PESEL matches three records: 17, the given-back 2, and 1.
    EXPECT_EQ(exported.value("records"), QStringLiteral("3"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The CSV starts with the UTF-8 byte order mark, which is cut off before the rows are split on
    // CRLF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList csvLines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(csvLines.size(), 5); // header, three records, nothing after the last line break
    EXPECT_EQ(csvLines[0], QStringLiteral("time;first;last;count;kind;fate;kept;pool;pesel;surname;name;drugs;workstation"));
    // Each row starts with the time, so only the row's end is compared; the same fields as the
    // list are joined by semicolons, with 17 first and 1 last.
    EXPECT_TRUE(csvLines[1].endsWith(day[1].join(QLatin1Char(';')))) << qPrintable(csvLines[1]);
    EXPECT_TRUE(csvLines[3].endsWith(day[6].join(QLatin1Char(';')))) << qPrintable(csvLines[3]);
    EXPECT_EQ(csvLines[4], QString());
}

TEST(RegisterCli, RefusalsOfTheHistoryCommands)
{
    // Each case is refused: exit code 1 for a value the command rejects and 2 for a missing
    // argument; the message is compared only where the case gives one.
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(40)}, d).exitCode, 0);
    const struct
    {
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {{"history", "show", num(5)}, 1, QStringLiteral("Żaden zapis nie obejmuje numeru %1\n").arg(num(5))},
        {{"history", "show", "123"}, 1, QStringLiteral("Żaden zapis nie obejmuje numeru 123\n")},
        {{"history", "list", "--from", "2026-13-01"}, 1, QStringLiteral("data musi mieć postać RRRR-MM-DD: „2026-13-01”\n")},
        {{"history", "list", "--number", "0112"}, 1, QStringLiteral("„0112” nie jest pełnym numerem recepty\n")},
        {{"history", "list", "--pool", "x"}, 1,
         QStringLiteral("identyfikator puli musi być liczbą całkowitą od 1 do 2147483647: „x”\n")},
        {{"history", "export", dir.path()}, 1, {}},
        {{"pool", "report", "7"}, 1, QStringLiteral("pula numeracyjna nie istnieje\n")},
        {{"history", "list", "--pesel"}, 2, {}},
        {{"history", "show"}, 2, {}},
        {{"history", "export"}, 2, {}},
        {{"pool", "report"}, 2, {}},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(c.args, d);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' '));
        if (!c.err.isEmpty()) {
            EXPECT_EQ(r.err, c.err) << qPrintable(c.args.join(' '));
        }
    }
    // No refusal changed the pool, so all 40 numbers are still free.
    EXPECT_EQ(runCli({"pool", "report", "1"}, d).lines(),
              (QStringList{"size\t40", "printed_single\t0", "printed_serial\t0", "spoiled\t0", "unconfirmed\t0",
                           "blocked\t0", "free\t40"}));
}
} // namespace
