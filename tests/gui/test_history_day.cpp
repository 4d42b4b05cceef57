// A working day through the window on a real store - single prescriptions answered "Tak" and
// "Nie", a series answered "Tak", one answered "Nie" with its last good number, a prescription
// spoiled by another printout and one never answered - read back from the register in the
// window, in the pool's properties and through solvira-cli on the same data folder.
#include "IssuePanelFixture.h"
#include "SerialPanelSteps.h"

#include "gui/history/TFormWydaneRecepty.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "printing/svPrinter.h"
#include "store/svIssueRegister.h"

#include <QTableView>

TEST_F(IssuePanelTest, AScriptedDayIsAccountedForInTheWindowAndTheCli)
{
    const TPulaData pool = *AddPool(num(1), num(40));
    OpenWindow();
    QTemporaryDir out;
    auto printSingle = [&](AskAnswer answer, const char* file) {
        addDrug(QStringLiteral("Apap"), QStringLiteral("2"));
        Click(m_window.get(), "BLekiDalej");
        printToPdf(out.filePath(QString::fromLatin1(file)));
        Ask::queueAnswer(answer);
        if (answer == AskAnswer::Yes)
            Ask::queueAnswer(AskAnswer::Yes); // the next one for the same patient
        Click(m_window.get(), "BLekiDrukuj");
    };
    takePatient();
    printSingle(AskAnswer::Yes, "1.pdf"); // 1 printed
    printSingle(AskAnswer::No, "2.pdf");  // 2 given back
    EXPECT_EQ(Ask::queuedCount(), 0);

    m_window->ShowSerialPanel(pool.Id);
    ASSERT_TRUE(serial_steps::Pick(get<QComboBox>("CBNazwaDrukarki"), Printers::kPdfPrinterName));
    ASSERT_TRUE(serial_steps::Pick(get<QComboBox>("CBPaperNames"), QStringLiteral("A4")));
    serial_steps::TypeSerial(get<TSerialEdit>("CBEnd"), 12);
    Ask::queueAnswer(AskAnswer::Yes);
    FilePicker::queueFileName(out.filePath(QStringLiteral("seria.pdf")));
    ASSERT_TRUE(serial_steps::Print(m_window.get()).shown); // 2..12 printed
    serial_steps::TypeSerial(get<TSerialEdit>("CBEnd"), 20);
    Ask::queueAnswer(AskAnswer::No);
    Ask::queueChoice(2); // 13, 14, 15 came out right
    FilePicker::queueFileName(out.filePath(QStringLiteral("zaciecie.pdf")));
    ASSERT_TRUE(serial_steps::Print(m_window.get()).shown); // 13..15 kept, 16..20 back

    // Another workstation: 16 is taken, 17 is taken and printed before 16's "Nie", so 16 cannot
    // go back; 18 is taken by a program that ends before its answer.
    TIssueSnapshot nowak;
    nowak.Pesel = QStringLiteral("02070803628");
    nowak.Surname = QStringLiteral("Nowak");
    nowak.Name = QStringLiteral("Ewa");
    const auto spoiled = TakeNumbers(pool.Id, QString(), QString(), nullptr, &nowak);
    const auto printed = TakeNumbers(pool.Id, QString(), QString(), nullptr, &nowak);
    ASSERT_TRUE(spoiled && printed && SetIssueFate(printed->RecordId, TIssueFate::Printed));
    ASSERT_TRUE(GiveBackNumbers(*spoiled));
    ASSERT_TRUE(TakeNumbers(pool.Id, QString(), QString(), nullptr, &nowak));

    struct TLine
    {
        QString numbers, patient, fate;
        QStringList cli; // first, last, count, kind, fate, kept, pool, pesel
    };
    const QString one = QStringLiteral("1"), kowalski = QStringLiteral("Kowalski Jan"),
                  nowakName = QStringLiteral("Nowak Ewa");
    const QList<TLine> day = {
        {num(18), nowakName, QStringLiteral("niepotwierdzona"),
         {num(18), num(18), one, "single", "unconfirmed", "", one, nowak.Pesel}},
        {num(17), nowakName, QStringLiteral("wydrukowana"),
         {num(17), num(17), one, "single", "printed", "", one, nowak.Pesel}},
        {num(16), nowakName, QStringLiteral("zepsuta"), {num(16), num(16), one, "single", "spoiled", "", one, nowak.Pesel}},
        {num(13) + QStringLiteral(" – …2084"), QString(), QStringLiteral("wydrukowana do numeru …588"),
         {num(13), num(20), "8", "serial", "printed-upto", num(15), one, ""}},
        {num(2) + QStringLiteral(" – …1289"), QString(), QStringLiteral("wydrukowana"),
         {num(2), num(12), "11", "serial", "printed", "", one, ""}},
        {num(2), kowalski, QStringLiteral("zwrócona"), {num(2), num(2), one, "single", "given-back", "", one, kPesel}},
        {num(1), kowalski, QStringLiteral("wydrukowana"), {num(1), num(1), one, "single", "printed", "", one, kPesel}},
    };

    // The window: the day's records, newest first, as the register holds them.
    TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
    auto* view = Child<QTableView>(&d, "LVRecepty");
    ASSERT_EQ(view->model()->rowCount(), day.size());
    for (int row = 0; row < day.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view->model()->index(row, 1).data().toString(), day[row].numbers);
        EXPECT_EQ(view->model()->index(row, 2).data().toString(), day[row].patient);
        EXPECT_EQ(view->model()->index(row, 6).data().toString(), day[row].fate);
    }
    // The printed single prescription drawn from its snapshot: the patient and the line printed.
    view->setCurrentIndex(view->model()->index(day.size() - 1, 0));
    Click(&d, "BPokaz");
    ASSERT_TRUE(d.ShownRecord() && d.ShownRecord()->Snapshot);
    EXPECT_EQ(d.ShownRecord()->Snapshot->Pesel, kPesel);
    ASSERT_EQ(d.ShownRecord()->Snapshot->Drugs.size(), 1u);
    EXPECT_EQ(d.ShownRecord()->Snapshot->Drugs.front().Quantity, 2);

    // The pool's accounts in its properties.
    const std::pair<const char*, qint64> accounts[] = {
        {"EdPrintedSingle", 2}, {"EdPrintedSerial", 11 + 3}, {"EdSpoiled", 1},
        {"EdUnconfirmed", 1},   {"EdRestricted", 0},         {"EdFree", 22},
    };
    TFormPulaWlasciwosci properties(*FindPoolById(pool.Id), m_window.get());
    for (const auto& [name, value] : accounts)
        EXPECT_EQ(Child<QLineEdit>(&properties, name)->text().toLongLong(), value) << name;

    // The CLI on the same data folder says the same.
    const CliRun list = runCli({"history", "list"}, folder.path());
    ASSERT_EQ(list.exitCode, 0) << qPrintable(list.err);
    QList<QStringList> lines;
    for (const QString& l : list.lines())
        lines << l.split(QLatin1Char('\t')).mid(1, 8);
    QList<QStringList> expected;
    for (const TLine& l : day)
        expected << l.cli;
    EXPECT_EQ(lines, expected);
    const CliRun report = runCli({"pool", "report", "1"}, folder.path());
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
    const std::pair<const char*, qint64> reported[] = {{"size", 40},     {"printed_single", 2}, {"printed_serial", 14},
                                                       {"spoiled", 1},   {"unconfirmed", 1},    {"blocked", 0},
                                                       {"free", 22}};
    for (const auto& [key, value] : reported)
        EXPECT_EQ(report.value(QLatin1String(key)).toLongLong(), value) << key;
}
