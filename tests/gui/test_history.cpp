// The window of the register of issued prescriptions: the list from the real store, its filters
// and paging, a record drawn as printed, a repeat on the issue panel, the CSV export.
#include "IssuePanelFixture.h"

#include "base/Clock.h"
#include "gui/history/IssueListModel.h"
#include "gui/history/TFormWydaneRecepty.h"
#include "store/svIssueRegister.h"

#include <QFile>
#include <QTableView>

using namespace issue_test;

namespace
{
// Each test seeds the store's issue register through these helpers before opening the window, so
// the register window reads the records from the store rather than from a model filled by hand.
class HistoryTest : public IssuePanelTest
{
protected:
    // A printed single prescription for the patient (idPacjenta 0: nobody of the register).
    TIssueRecord single(const QDateTime& time, qint64 serial, const TPacjent& p, TIssueFate fate = TIssueFate::Printed)
    {
        // A single prescription spans one number: First and Last are the same, and Count is 1.
        TIssueRecord r;
        r.Time = time;
        r.First = r.Last = num(serial);
        r.Count = 1;
        r.Fate = fate;
        // The snapshot copies the patient's fields into the record itself, which is how a repeat
        // still fills the panel after the patient is deleted.
        TIssueSnapshot s;
        s.PatientId = p.idPacjenta;
        s.Pesel = p.pesel;
        s.Name = p.imie;
        s.Surname = p.nazwisko;
        s.City = p.miasto;
        s.Branch = p.KCh;
        s.Entitlement = QStringLiteral("IB");
        s.Chronic = true;
        s.IssueDate = time.date();
        s.Doctor = QStringLiteral("dr Anna Lis");
        s.Licence = kLicence;
        // Two drug lines, so the list shows the first name with "(+1)". The first line's quantity,
        // dosage, form and final true flag are what the repeat test reads back from the panel.
        s.Drugs.push_back({QStringLiteral("Polopiryna"), QStringLiteral("tabl."), QStringLiteral("300 mg"), 2,
                           QStringLiteral("op."), QStringLiteral("30%"), QStringLiteral("1x1"), true});
        s.Drugs.push_back({QStringLiteral("Rutinoscorbin"), QString(), QString(), 1, QStringLiteral("op."),
                           QStringLiteral("100%"), QString(), false});
        r.Snapshot = s;
        QString error;
        // EXPECT rather than ASSERT because the helper returns a value. A failed insert is
        // reported with the store's error text, and the record is still returned.
        EXPECT_TRUE(InsertIssueRecord(r, &error)) << error.toStdString();
        return r;
    }
    // A series of numbers first..last has no snapshot, so its patient column is empty. With
    // 10..19, Count is 10 (shown as "seria (10)") and Kept is the number 11 (shown in the fate
    // "wydrukowana do numeru …").
    TIssueRecord series(const QDateTime& time, qint64 first, qint64 last)
    {
        TIssueRecord r;
        r.Time = time;
        r.First = num(first);
        r.Last = num(last);
        r.Count = last - first + 1;
        r.Kind = TIssueKind::Serial;
        r.Fate = TIssueFate::PrintedUpTo;
        r.Kept = num(first + 1);
        EXPECT_TRUE(InsertIssueRecord(r));
        return r;
    }
    // Looks up the register patient by kPesel. If none matches, value(0) yields a default
    // TPacjent.
    TPacjent kowalski() const
    {
        TPacjent f;
        f.pesel = kPesel;
        return ListPatients(&f).value(0);
    }
    // Reads only the rows the model has loaded so far, so in the paging test the result grows
    // after fetchMore.
    QStringList column(TFormWydaneRecepty& d, int col) const
    {
        auto* view = d.findChild<QTableView*>(QStringLiteral("LVRecepty"));
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << view->model()->index(row, col).data().toString();
        return texts;
    }
    // A fixed moment that each test hands to Clock::setNow, so day offsets and the window's
    // default date range give the same rows on every run.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
};
} // namespace

TEST_F(HistoryTest, TheListShowsTheRegisterNewestFirstAndTheFiltersNarrowIt)
{
    Clock::setNow(now);
    const TPacjent jan = kowalski();
    TPacjent ewa;
    ewa.imie = QStringLiteral("Ewa");
    ewa.nazwisko = QStringLiteral("Żak");
    ewa.pesel = QStringLiteral("02270803624");
    // The record 40 days back falls outside the default last 30 days. Column 1 therefore lists
    // three rows, newest first: num(3), the series, num(2).
    single(now.addDays(-40), 1, jan);                         // before the last 30 days
    single(now.addDays(-3), 2, jan, TIssueFate::GivenBack);
    series(now.addDays(-2), 10, 19);
    single(now.addDays(-1), 3, ewa, TIssueFate::Unconfirmed);
    OpenWindow();
    // Built after OpenWindow because it takes the main window's form settings.
    TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
    // A series' last number and the last one kept show their digits past its first number (as
    // "288–587"); the mouse and a screen reader get them whole.
    const QString range = num(10) + QStringLiteral(" – …980");
    // The shortened range is only as long as shown in the list. The tooltip and accessible text
    // carry the whole numbers.
    ASSERT_EQ(num(19), QStringLiteral("0112304500000000001980"));
    EXPECT_EQ(column(d, 1), (QStringList{num(3), range, num(2)}));
    auto* model = Child<QTableView>(&d, "LVRecepty")->model();
    // Row 1 is the series. Both roles must give the full range in column 1 and the full kept
    // number in the fate column 6.
    for (int role : {int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
        EXPECT_EQ(model->index(1, 1).data(role).toString(), num(10) + QStringLiteral(" – ") + num(19));
        EXPECT_EQ(model->index(1, 6).data(role).toString(), QStringLiteral("wydrukowana do numeru %1").arg(num(11)));
    }
    // Names are shown surname first. The series row has no snapshot, hence the empty entry.
    EXPECT_EQ(column(d, 2), (QStringList{QStringLiteral("Żak Ewa"), QString(), QStringLiteral("Kowalski Jan")}));
    EXPECT_EQ(column(d, 4).value(0), QStringLiteral("Polopiryna (+1)"));
    EXPECT_EQ(column(d, 5).value(1), QStringLiteral("seria (10)"));
    EXPECT_EQ(column(d, 6), (QStringList{QStringLiteral("niepotwierdzona"),
                                         QStringLiteral("wydrukowana do numeru …186"),
                                         QStringLiteral("zwrócona")}));

    struct TCase
    {
        const char* what;
        std::function<void()> set;
        QStringList numbers;
    };
    // Each case changes one filter from the defaults set in the loop. "from 45 days back" adds
    // num(1) at the end. "up to 2 days back" drops num(3), which was issued yesterday.
    const QList<TCase> cases = {
        {"surname, any letter case", [&] { TypeText(Child<QLineEdit>(&d, "EdSzukaj"), QStringLiteral("kowal")); },
         {num(2)}},
        {"PESEL prefix", [&] { Child<QLineEdit>(&d, "EdSzukaj")->setText(QStringLiteral("0227")); }, {num(3)}},
        {"number prefix", [&] { Child<QLineEdit>(&d, "EdSzukaj")->setText(num(10).left(20)); },
         {range}},
        {"series only", [&] { Child<QComboBox>(&d, "CBRodzaj")->setCurrentIndex(2); },
         {range}},
        {"given back", [&] { Child<QComboBox>(&d, "CBStan")->setCurrentIndex(2); }, {num(2)}},
        {"from 45 days back", [&] { Child<QDateEdit>(&d, "DEOd")->setDate(now.date().addDays(-45)); },
         {num(3), range, num(2), num(1)}},
        {"up to 2 days back", [&] { Child<QDateEdit>(&d, "DEDo")->setDate(now.date().addDays(-2)); },
         {range, num(2)}},
    };
    // The defaults restored here match what the window opens with: empty search, first entry of
    // each combo, and the last 30 days up to today.
    for (const TCase& c : cases) {
        Child<QLineEdit>(&d, "EdSzukaj")->clear();
        Child<QComboBox>(&d, "CBRodzaj")->setCurrentIndex(0);
        Child<QComboBox>(&d, "CBStan")->setCurrentIndex(0);
        Child<QDateEdit>(&d, "DEOd")->setDate(now.date().addDays(-30));
        Child<QDateEdit>(&d, "DEDo")->setDate(now.date());
        c.set();
        EXPECT_EQ(column(d, 1), c.numbers) << c.what;
    }
    Clock::reset();
}

TEST_F(HistoryTest, TheListReadsAPageAtATime)
{
    Clock::setNow(now);
    const TPacjent jan = kowalski();
    // One page plus 30 rows, so a single fetchMore must bring in all the rest.
    const int total = TIssueListModel::kPage + 30;
    // The inserts run inside one transaction. Record i is i minutes older than now, so the newest
    // row is serial 100.
    ASSERT_TRUE(Db::BeginImmediate());
    for (int i = 0; i < total; ++i)
        single(now.addSecs(-60 * i), 100 + i, jan);
    ASSERT_TRUE(Db::Commit());
    OpenWindow();
    TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
    auto* view = Child<QTableView>(&d, "LVRecepty");
    // Only the first page is read on opening.
    EXPECT_EQ(d.RowCount(), TIssueListModel::kPage);
    ASSERT_TRUE(view->model()->canFetchMore({}));
    view->model()->fetchMore({});
    EXPECT_EQ(d.RowCount(), total);
    EXPECT_FALSE(view->model()->canFetchMore({}));
    // The last row is the oldest record, i = total-1, with serial 100 + total-1.
    EXPECT_EQ(column(d, 1).last(), num(100 + total - 1));
    Clock::reset();
}

TEST_F(HistoryTest, OpeningARowDrawsItsPrescriptionWithItsNumber)
{
    Clock::setNow(now);
    single(now.addDays(-1), 7, kowalski());
    single(now.addDays(-2), 8, kowalski());
    OpenWindow();
    TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
    // Gives the preview enough area to draw into before the image is compared.
    d.resize(860, 470);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QImage before = d.Preview()->grab().toImage();
    auto* view = Child<QTableView>(&d, "LVRecepty");
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // Return on the current row opens it, just as the BPokaz button does further down.
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(d.ShownRecord());
    EXPECT_EQ(d.ShownRecord()->First, num(7));
    EXPECT_EQ(d.ShownRecord()->Snapshot->Drugs.size(), 2u);
    const QImage first = d.Preview()->grab().toImage();
    EXPECT_NE(first, before) << "nothing drawn";
    // Counts pixels darker than gray 100 as evidence that text and lines were drawn, not just a
    // background.
    int dark = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            dark += qGray(first.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
    // The other record differs only in its number and day: the drawing holds the number.
    view->setCurrentIndex(view->model()->index(1, 0));
    Click(&d, "BPokaz");
    EXPECT_EQ(d.ShownRecord()->First, num(8));
    EXPECT_NE(d.Preview()->grab().toImage(), first);
    Clock::reset();
}

// The patient is saved, given a record, then deleted, so only the record's snapshot still holds
// the name, PESEL and city.
TEST_F(HistoryTest, RepeatFillsTheIssuePanelAlsoForADeletedPatient)
{
    Clock::setNow(now);
    TPacjent gone;
    gone.imie = QStringLiteral("Łucja");
    gone.nazwisko = QStringLiteral("Żak");
    gone.pesel = QStringLiteral("02270803624");
    gone.miasto = QStringLiteral("Łódź");
    ASSERT_TRUE(SavePatient(gone));
    single(now.addDays(-2), 5, kowalski());
    single(now.addDays(-1), 6, gone);
    ASSERT_TRUE(DeletePatient(gone));
    OpenWindow();
    struct TCase
    {
        int row;
        QString surname, pesel, city;
        bool chosen;
    };
    // Row 0 is the newest record (the deleted Żak) and row 1 is Kowalski. chosen says whether the
    // panel ends up linked to a register patient (a non-zero idPacjenta).
    for (const TCase& c : {TCase{1, QStringLiteral("Kowalski"), kPesel, QStringLiteral("Katowice"), true},
                           TCase{0, QStringLiteral("Żak"), gone.pesel, QStringLiteral("Łódź"), false}}) {
        m_window->ShowStartPage();
        TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
        // Routes the dialog's repeat to the issue panel, which must be shown before it is filled.
        d.repeat = [this](const TPrescription& p) {
            m_window->ShowIssuePanel();
            return panel->RepeatPrescription(p);
        };
        auto* view = Child<QTableView>(&d, "LVRecepty");
        view->setCurrentIndex(view->model()->index(c.row, 0));
        // The panel holds the previous case's unprinted lines: it asks first.
        if (panel->HasUnprintedPrescription())
            Ask::queueAnswer(AskAnswer::Yes);
        ASSERT_TRUE(d.RepeatSelected()) << c.surname.toStdString();
        EXPECT_EQ(get<QLineEdit>("EdNazwisko")->text(), c.surname);
        EXPECT_EQ(get<QLineEdit>("EdPesel")->text(), c.pesel);
        EXPECT_EQ(get<QLineEdit>("EdMiejscowosc")->text(), c.city);
        EXPECT_EQ(m_window->CurrentPatient().idPacjenta != 0, c.chosen);
        EXPECT_TRUE(get<QCheckBox>("CBLekiPrzewlekle")->isChecked());
        const QList<TMedicine> lines = panel->DrugLines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].Nazwa, QStringLiteral("Polopiryna"));
        EXPECT_EQ(lines[0].Ilosc, 2);
        EXPECT_EQ(lines[0].Dawkowanie, QStringLiteral("1x1"));
        EXPECT_EQ(lines[0].Postac, QStringLiteral("tabl."));
        EXPECT_TRUE(lines[0].NieZamieniac);
        // Odplatnosc is an index into PaymentLevelList, and it must map back to the snapshot's
        // "30%".
        EXPECT_EQ(PaymentLevelList().value(lines[0].Odplatnosc), QStringLiteral("30%"));
        EXPECT_EQ(lines[1].Nazwa, QStringLiteral("Rutinoscorbin"));
    }
    Clock::reset();
}

TEST_F(HistoryTest, ExportWritesTheWholeFilteredListAsCsv)
{
    Clock::setNow(now);
    const TPacjent jan = kowalski();
    single(now.addDays(-3), 2, jan);
    single(now.addDays(-2), 3, jan);
    series(now.addDays(-1), 10, 19);
    OpenWindow();
    TFormWydaneRecepty d(m_window->Settings().FormSettings(), m_window.get());
    // Index 1 keeps single prescriptions only, so the series numbers must be absent from the file.
    Child<QComboBox>(&d, "CBRodzaj")->setCurrentIndex(1);
    const QString csv = folder.path() + QStringLiteral("/wydane.csv");
    // Queues the file name that the save picker hands back, so the export does not wait on a
    // dialog.
    FilePicker::queueFileName(csv);
    ASSERT_TRUE(d.ExportCsv());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark. It is skipped before the lines, separated by
    // CRLF, are split.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // A header row of the list's columns joined by semicolons, then the records newest first.
    EXPECT_EQ(lines[0], IssueColumns().join(QLatin1Char(';')));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";%1;").arg(num(3))));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(";%1;").arg(num(2))));
    EXPECT_FALSE(bytes.contains(num(10).toLatin1()));
    Clock::reset();
}

TEST_F(HistoryTest, TheMenuOpensTheWindowAndItsRepeatSwitchesToTheIssuePanel)
{
    Clock::setNow(now);
    single(now.addDays(-1), 4, kowalski());
    OpenWindow();
    m_window->ShowStartPage();
    bool opened = false;
    // Runs while the menu's window is open modally. RepeatSelected closes it, which lets trigger
    // return.
    OnModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormWydaneRecepty*>(w);
        ASSERT_TRUE(d);
        opened = true;
        EXPECT_EQ(d->RowCount(), 1);
        EXPECT_TRUE(d->RepeatSelected()); // closes the window
    });
    auto* action = m_window->findChild<QAction*>(QStringLiteral("MWydaneRecepty"));
    ASSERT_TRUE(action);
    // The & marks the menu accelerator letter.
    EXPECT_EQ(action->text(), QStringLiteral("Wy&dane recepty..."));
    action->trigger();
    EXPECT_TRUE(opened);
    // After the repeat the issue panel is shown, holding the record's patient found by PESEL and
    // its two drug lines.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(m_window->CurrentPatient().pesel, kPesel);
    EXPECT_EQ(panel->DrugLines().size(), 2);
    Clock::reset();
}
