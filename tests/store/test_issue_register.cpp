// The register of issued prescriptions on a real store file: records written with the numbers,
// their fates, the lookups, the pool report and the CSV text.
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"
#include "support/TestSupport.h"

#include <QBuffer>

#include <array>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189"); // kind 5, serial 1
// Names numbers of pool 1 by serial through NumberWithSerial on kStart, so the ranges in these
// tests read as plain integers.
QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

// A pool of the same kind and branch whose serials repeat pool 1's: only the constant part differs.
const QString kOther = QStringLiteral("0112304600000000000187");
// Same as num but on kOther, so num(7) and other(7) share a serial and differ only in the constant
// part; the lookups below must still tell them apart.
QString other(qint64 s)
{
    return NumberWithSerial(kOther, s);
}

// Counts a table's rows, or returns -1 when the query fails to open or yields no row, so a failed
// count never passes for a real one. The name is pasted into the SQL text, so only literal table
// names go in.
qint64 rows(const char* table)
{
    TQuery q(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    return q.Open() && q.Next() ? q.Field(0).toLongLong() : -1;
}

// Every field gets a non-default value except ProAuctore, which stays unset and must come back
// false. This lets the round trip tell a dropped field from a stored one. The two drug lines
// differ in every field; the second has a fractional quantity and empty texts.
TIssueSnapshot snapshot(const QString& surname, const QString& pesel)
{
    TIssueSnapshot s;
    s.PatientId = 7;
    s.Pesel = pesel;
    s.Name = QStringLiteral("Anna");
    s.Surname = surname;
    s.City = QStringLiteral("Łódź");
    s.BirthDate = QDate(1944, 5, 14);
    s.Branch = QStringLiteral("05 Łódzki");
    s.Entitlement = QStringLiteral("IB");
    s.ProFamilia = true;
    s.Chronic = true;
    s.IssueDate = QDate(2026, 12, 1);
    s.RealisationDate = QStringLiteral("2026-12-05");
    s.Doctor = QStringLiteral("Jan Kowalski");
    s.Licence = QStringLiteral("1234567");
    s.Drugs = {{QStringLiteral("Bisocard"), QStringLiteral("tabl."), QStringLiteral("5 mg"), 2, QStringLiteral("op."),
                QStringLiteral("30%"), QStringLiteral("1 x dziennie"), true},
               {QStringLiteral("Polpiryna"), QString(), QString(), 1.5, QString(), QStringLiteral("B"), QString(), false}};
    return s;
}

class IssueRegisterTest : public StoreFixture
{
protected:
    // Fixes the clock at 9:minute on the test day, so record times can be compared exactly.
    void at(int minute) { Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(9, minute, 0))); }
    void TearDown() override
    {
        // The clock is set through static calls, so it is reset here; otherwise the fixed time
        // would carry into later tests.
        Clock::reset();
        StoreFixture::TearDown();
    }
    // Reads a record the test has just written and expects to exist.
    TIssueRecord record(qint64 id) { return *ReadIssue(id); }
};

TEST_F(IssueRegisterTest, EachTakeWritesItsRecordAndTheAnswerCompletesIt)
{
    TPulaData pool = *AddPool(num(1), num(30));
    // Blocking serial 5 alone is what makes the series 2..8 below count 6 numbers rather than 7.
    ASSERT_TRUE(AddBlock(pool, 5, 5));
    at(0);
    const TIssueSnapshot s = snapshot(QStringLiteral("Żak"), QStringLiteral("44051401359"));
    // With no range and a snapshot, the take is a single prescription: it gets the first free
    // number, num(1), and the record keeps the snapshot.
    const auto single = TakeNumbers(pool.Id, QString(), QString(), nullptr, &s);
    ASSERT_TRUE(single);
    TIssueRecord r = record(single->RecordId);
    EXPECT_EQ(r.Time, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    // The store fills in the workstation itself, so the test only checks that it is not empty.
    EXPECT_FALSE(r.Workstation.isEmpty());
    EXPECT_EQ(r.PoolId, pool.Id);
    EXPECT_EQ(r.First, num(1));
    EXPECT_EQ(r.Last, num(1));
    EXPECT_EQ(r.Count, 1);
    EXPECT_EQ(r.Kind, TIssueKind::Single);
    EXPECT_EQ(r.Fate, TIssueFate::Unconfirmed);
    // The snapshot comes back field by field, every drug line in order.
    ASSERT_TRUE(r.Snapshot);
    const TIssueSnapshot& b = *r.Snapshot;
    EXPECT_EQ(b.PatientId, 7);
    EXPECT_EQ(b.Pesel, s.Pesel);
    EXPECT_EQ(b.Surname, s.Surname);
    EXPECT_EQ(b.City, s.City);
    EXPECT_EQ(b.BirthDate, s.BirthDate);
    EXPECT_EQ(b.Branch, s.Branch);
    EXPECT_EQ(b.Entitlement, s.Entitlement);
    EXPECT_TRUE(b.ProFamilia);
    EXPECT_FALSE(b.ProAuctore);
    EXPECT_TRUE(b.Chronic);
    EXPECT_EQ(b.IssueDate, s.IssueDate);
    EXPECT_EQ(b.RealisationDate, s.RealisationDate);
    EXPECT_EQ(b.Doctor, s.Doctor);
    EXPECT_EQ(b.Licence, s.Licence);
    ASSERT_EQ(b.Drugs.size(), 2u);
    EXPECT_EQ(b.Drugs[0].Name, QStringLiteral("Bisocard"));
    EXPECT_EQ(b.Drugs[0].Form, QStringLiteral("tabl."));
    EXPECT_EQ(b.Drugs[0].Dose, QStringLiteral("5 mg"));
    EXPECT_EQ(b.Drugs[0].Quantity, 2);
    EXPECT_EQ(b.Drugs[0].Unit, QStringLiteral("op."));
    EXPECT_EQ(b.Drugs[0].PaymentLevel, QStringLiteral("30%"));
    EXPECT_EQ(b.Drugs[0].Dosage, QStringLiteral("1 x dziennie"));
    EXPECT_TRUE(b.Drugs[0].NoSubstitute);
    EXPECT_EQ(b.Drugs[1].Quantity, 1.5);
    EXPECT_FALSE(b.Drugs[1].NoSubstitute);

    // A series counts its numbers without the blocked one and keeps no snapshot.
    const auto series = TakeNumbers(pool.Id, num(2), num(8));
    ASSERT_TRUE(series);
    r = record(series->RecordId);
    EXPECT_EQ(r.Kind, TIssueKind::Serial);
    EXPECT_EQ(r.Count, 6);
    EXPECT_FALSE(r.Snapshot);

    // "Nie" for the single prescription: a series was taken after it, so its number is spoiled.
    bool given = true;
    // The single took 1 and the series then took 2..8, so 1 cannot return to the pool; given comes
    // back false and the fate becomes Spoiled.
    ASSERT_TRUE(GiveBackNumbers(*single, &given));
    EXPECT_FALSE(given);
    EXPECT_EQ(record(single->RecordId).Fate, TIssueFate::Spoiled);
    // The series kept up to 6: the rest goes back and the record says so.
    TNumberTake rest = *series;
    // Setting Before to num(6) and passing num(6) as the kept number returns 7 and 8 to the pool.
    // The next single take below shows this by getting num(7).
    rest.Before = num(6);
    ASSERT_TRUE(GiveBackNumbers(rest, &given, nullptr, num(6)));
    EXPECT_TRUE(given);
    r = record(series->RecordId);
    EXPECT_EQ(r.Fate, TIssueFate::PrintedUpTo);
    EXPECT_EQ(r.Kept, num(6));
    // Given back whole.
    const auto back = TakeNumbers(pool.Id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->First, num(7));
    ASSERT_TRUE(GiveBackNumbers(*back, &given));
    EXPECT_TRUE(given);
    EXPECT_EQ(record(back->RecordId).Fate, TIssueFate::GivenBack);
    // SetIssueFate overwrites the earlier Spoiled fate with Printed. Id 999 has no record, so it
    // returns false.
    ASSERT_TRUE(SetIssueFate(single->RecordId, TIssueFate::Printed));
    EXPECT_EQ(record(single->RecordId).Fate, TIssueFate::Printed);
    EXPECT_FALSE(SetIssueFate(999, TIssueFate::Printed));

    // A refused take writes no record.
    const qint64 before = rows("data_112");
    TAnswer why;
    EXPECT_FALSE(TakeNumbers(pool.Id, num(3), num(4), &why));
    EXPECT_EQ(why.Outcome, TAnswer::Refused);
    EXPECT_EQ(rows("data_112"), before);
}

TEST_F(IssueRegisterTest, DeletingThePatientTheDrugOrThePoolDeletesNoRecord)
{
    TPacjent patient;
    patient.imie = QStringLiteral("Anna");
    patient.nazwisko = QStringLiteral("Żak");
    patient.pesel = QStringLiteral("44051401359");
    ASSERT_TRUE(SavePatient(patient));
    TMedicine drug;
    drug.Nazwa = QStringLiteral("Bisocard");
    ASSERT_TRUE(SaveOwnDrug(drug));
    TIssueSnapshot s = snapshot(patient.nazwisko, patient.pesel);
    s.PatientId = patient.idPacjenta;
    const TPulaData pool = *AddPool(num(1), num(30));
    const auto take = TakeNumbers(pool.Id, QString(), QString(), nullptr, &s);
    ASSERT_TRUE(take);
    ASSERT_TRUE(DeletePatient(patient));
    ASSERT_TRUE(DeleteOwnDrug(drug));
    // DeletePool reports success as 0. The record keeps its own copy of patient and drugs, so all
    // three deletions leave it whole.
    ASSERT_EQ(DeletePool(pool), 0);
    const auto r = ReadIssue(take->RecordId);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Snapshot->Surname, QStringLiteral("Żak"));
    EXPECT_EQ(r->Snapshot->PatientId, patient.idPacjenta);
    EXPECT_EQ(r->Snapshot->Drugs.size(), 2u);
    // The number is still found through the record even though its pool is gone.
    EXPECT_EQ(FindIssueHolding(num(1))->Id, take->RecordId);
}

TEST_F(IssueRegisterTest, ListFiltersAndFindsTheRecordHoldingANumber)
{
    const TPulaData p1 = *AddPool(num(1), num(50));
    const TPulaData p2 = *AddPool(other(1), other(50));
    const TIssueSnapshot zak = snapshot(QStringLiteral("Żak"), QStringLiteral("44051401359"));
    const TIssueSnapshot nowak = snapshot(QStringLiteral("Nowak"), QStringLiteral("02070803628"));
    // Record a is written one second before midnight, so the day filters' edges separate it from b
    // and c, which are written at midnight.
    Clock::setNow(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
    const qint64 a = TakeNumbers(p1.Id, QString(), QString(), nullptr, &zak)->RecordId;         // num 1
    Clock::setNow(QDateTime(QDate(2026, 12, 1), QTime(0, 0, 0)));
    const qint64 b = TakeNumbers(p1.Id, num(2), num(20))->RecordId;                               // num 2..20
    const qint64 c = TakeNumbers(p2.Id, other(5), other(10))->RecordId;                           // other 5..10
    Clock::setNow(QDateTime(QDate(2026, 12, 2), QTime(8, 0, 0)));
    const qint64 d = TakeNumbers(p2.Id, QString(), QString(), nullptr, &nowak)->RecordId;        // other 11
    // Given back and taken again: the number is held by the later record as well.
    const auto e = TakeNumbers(p1.Id, QString(), QString(), nullptr, &nowak);                    // num 21
    ASSERT_TRUE(GiveBackNumbers(*e));
    const qint64 f = TakeNumbers(p1.Id, QString(), QString(), nullptr, &zak)->RecordId;          // num 21

    // limit -1 lists everything. Limit and offset page the newest-first list: ids({}, 2, 1) skips
    // f and returns e and d.
    auto ids = [](const TIssueFilter& filter, int limit = -1, int offset = 0) {
        QList<qint64> l;
        QString error;
        const auto listed = ListIssues(filter, limit, offset, &error);
        if (!listed) {
            ADD_FAILURE() << qPrintable(error);
            return l;
        }
        for (const TIssueRow& row : *listed)
            l << row.Record.Id;
        return l;
    };
    // Filter fields are positional: from-day, to-day, PESEL, number, pool id, kind, fate, text. A
    // pool id of 0 filters nothing, as the kind case shows by listing records of both pools.
    // Expected ids are newest first.
    struct
    {
        const char* what;
        TIssueFilter filter;
        QList<qint64> expected;
    } cases[] = {
        {"all, newest first", {}, {f, e->RecordId, d, c, b, a}},
        {"from a day", {QDate(2026, 12, 1)}, {f, e->RecordId, d, c, b}},
        {"to a day, inclusive", {{}, QDate(2026, 12, 1)}, {c, b, a}},
        {"one day", {QDate(2026, 12, 1), QDate(2026, 12, 1)}, {c, b}},
        {"PESEL", {{}, {}, QStringLiteral("02070803628")}, {e->RecordId, d}},
        {"a number inside a series, not the other pool's same serial", {{}, {}, {}, num(7)}, {b}},
        {"the other pool's number", {{}, {}, {}, other(7)}, {c}},
        {"a number given back and taken again", {{}, {}, {}, num(21)}, {f, e->RecordId}},
        {"no record holds it", {{}, {}, {}, num(40)}, {}},
        {"pool", {{}, {}, {}, {}, p2.Id}, {d, c}},
        {"kind", {{}, {}, {}, {}, 0, TIssueKind::Serial}, {c, b}},
        {"fate", {{}, {}, {}, {}, 0, std::nullopt, TIssueFate::GivenBack}, {e->RecordId}},
        {"text: surname in another case", {{}, {}, {}, {}, 0, std::nullopt, std::nullopt, QStringLiteral("nOw")},
         {e->RecordId, d}},
        {"text: surname beginning with a Polish letter in another case",
         {{}, {}, {}, {}, 0, std::nullopt, std::nullopt, QStringLiteral("żA")}, {f, a}},
        {"text: PESEL prefix", {{}, {}, {}, {}, 0, std::nullopt, std::nullopt, QStringLiteral("4405")}, {f, a}},
        {"text: number prefix", {{}, {}, {}, {}, 0, std::nullopt, std::nullopt, kOther.left(8)}, {d, c}},
    };
    // WriteIssuesCsv must return the row count and stream the same bytes that IssuesCsv builds
    // from the listed rows.
    for (const auto& k : cases) {
        EXPECT_EQ(ids(k.filter), k.expected) << k.what;
        // The export streams what the list holds, in the same order and form.
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        EXPECT_EQ(WriteIssuesCsv(k.filter, streamed), k.expected.size()) << k.what;
        EXPECT_EQ(streamed.data(), IssuesCsv(*ListIssues(k.filter))) << k.what;
    }
    EXPECT_EQ(ids({}, 2, 1), (QList<qint64>{e->RecordId, d}));

    // The last row of the newest-first list is the oldest record, a. It carries the Żak snapshot,
    // so the row shows two drugs and Bisocard as the first.
    const TIssueRow row = ListIssues({})->last();
    EXPECT_EQ(row.Pesel, QStringLiteral("44051401359"));
    EXPECT_EQ(row.Surname, QStringLiteral("Żak"));
    EXPECT_EQ(row.Name, QStringLiteral("Anna"));
    EXPECT_EQ(row.Drugs, 2);
    EXPECT_EQ(row.FirstDrug, QStringLiteral("Bisocard"));

    // The record holding a number: the one not given back.
    EXPECT_EQ(FindIssueHolding(num(21))->Id, f);
    EXPECT_EQ(FindIssueHolding(num(20))->Id, b);
    QString error;
    // A number no record holds is not an error: the result is empty and error stays empty.
    EXPECT_FALSE(FindIssueHolding(num(40), &error));
    EXPECT_TRUE(error.isEmpty());
    // "123" is not a full number; only the empty result is checked.
    EXPECT_FALSE(FindIssueHolding(QStringLiteral("123"), &error));
}

TEST_F(IssueRegisterTest, PoolReportAddsUpToThePoolsSize)
{
    TPulaData pool = *AddPool(num(1), num(40));
    // Blocking 10..11 and 39..40 gives 4 blocked numbers, so a new pool shows 36 free.
    ASSERT_TRUE(AddBlock(pool, 10, 11));
    ASSERT_TRUE(AddBlock(pool, 39, 40));
    auto report = [&] { return *ReportPool(pool.Id); };
    // The six figures must add up to the pool size of 40 in every state.
    auto expect = [&](const TPoolReport& r, std::array<qint64, 6> figures, const char* what) {
        const std::array<qint64, 6> got{r.PrintedSingle, r.PrintedSerial, r.Spoiled, r.Unconfirmed, r.Blocked, r.Free};
        EXPECT_EQ(got, figures) << what;
        EXPECT_EQ(r.Size, 40) << what;
        EXPECT_EQ(r.PrintedSingle + r.PrintedSerial + r.Spoiled + r.Unconfirmed + r.Blocked + r.Free, r.Size) << what;
    };
    expect(report(), {0, 0, 0, 0, 4, 36}, "new");
    const auto one = *TakeNumbers(pool.Id); // 1
    expect(report(), {0, 0, 0, 1, 4, 35}, "taken, no answer yet");
    ASSERT_TRUE(SetIssueFate(one.RecordId, TIssueFate::Printed));
    const auto series = *TakeNumbers(pool.Id, num(2), num(14)); // 2..14, 10 and 11 blocked
    ASSERT_TRUE(SetIssueFate(series.RecordId, TIssueFate::Printed));
    // 2..14 is 13 serials minus blocked 10 and 11, giving 11 printed in series. Free is 40 - 1 -
    // 11 - 4 = 24.
    expect(report(), {1, 11, 0, 0, 4, 24}, "printed");
    // A series kept up to 18: 19 and 20 go back and are free again.
    TNumberTake upTo = *TakeNumbers(pool.Id, num(15), num(20));
    upTo.Before = num(18);
    ASSERT_TRUE(GiveBackNumbers(upTo, nullptr, nullptr, num(18)));
    // 15..18 are kept, so serial printed is 11 + 4 = 15. 19 and 20 are free, leaving 40 - 1 - 15 -
    // 4 = 20.
    expect(report(), {1, 15, 0, 0, 4, 20}, "printed up to 18");
    // A series kept up to 22 whose rest could not go back: 23..25 are spoiled.
    TNumberTake spoiled = *TakeNumbers(pool.Id, num(19), num(25));
    const auto after = *TakeNumbers(pool.Id); // 26, taken meanwhile
    spoiled.Before = num(22);
    ASSERT_TRUE(GiveBackNumbers(spoiled, nullptr, nullptr, num(22)));
    // 19..22 are kept, so serial printed is 15 + 4 = 19. 26 was taken after the series, so 23..25
    // cannot go back and are counted as spoiled. 26 itself is unconfirmed. Free is 40 - 1 - 19 - 3
    // - 1 - 4 = 12.
    expect(report(), {1, 19, 3, 1, 4, 12}, "spoiled after 22, 26 unconfirmed");
    ASSERT_TRUE(GiveBackNumbers(after)); // nobody took after 26: free again
    expect(report(), {1, 19, 3, 0, 4, 13}, "26 given back");
    // Numbers the pool passed over with no record (printed before the register existed).
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"), {num(30), pool.Id}));
    // Moving the last printed to 30 directly leaves 27..30 with no record; they count as
    // unconfirmed (1 + 4 = 5). Only 31..38 stay free, because 39 and 40 are blocked.
    expect(report(), {1, 19, 3, 5, 4, 8}, "passed over");
    QString error;
    // An unknown pool gives an empty result with no error text.
    EXPECT_FALSE(ReportPool(pool.Id + 100, &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(IssueCsv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    TIssueRow row;
    row.Record.Time = QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7));
    row.Record.First = row.Record.Last = num(1);
    row.Record.Count = 1;
    row.Record.PoolId = 3;
    row.Record.Workstation = QStringLiteral("gabinet");
    row.Pesel = QStringLiteral("44051401359");
    row.Name = QStringLiteral("Anna");
    row.Drugs = 2;
    struct
    {
        QString surname;
        QString field;
    } cases[] = {
        {QStringLiteral("Żak"), QStringLiteral("Żak")},
        {QStringLiteral("Żak; Nowak"), QStringLiteral("\"Żak; Nowak\"")},
        {QStringLiteral("O\"Neil"), QStringLiteral("\"O\"\"Neil\"")},
        {QStringLiteral("Żak\nNowak"), QStringLiteral("\"Żak\nNowak\"")},
        {QStringLiteral("Żak\rNowak"), QStringLiteral("\"Żak\rNowak\"")},
    };
    for (const auto& c : cases) {
        row.Surname = c.surname;
        const QByteArray csv = IssuesCsv({row});
        // Each export starts with the UTF-8 byte order mark, then a header, with fields separated
        // by semicolons and lines ended by CRLF.
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(csv.mid(3));
        const QString header = QStringLiteral("time;first;last;count;kind;fate;kept;pool;pesel;surname;name;drugs;"
                                              "workstation\r\n");
        // Kind and fate appear as lowercase words, and an empty kept number leaves its field
        // empty. A surname is quoted only if it holds a semicolon, quote, LF or CR; an inner quote
        // is doubled.
        EXPECT_EQ(text, header + QStringLiteral("2026-12-01 09:05:07;%1;%1;1;single;unconfirmed;;3;44051401359;%2;Anna;2;"
                                                "gabinet\r\n")
                                     .arg(num(1), c.field))
            << qPrintable(c.surname);
    }
    // An empty list still gives the mark and the header line.
    EXPECT_EQ(IssuesCsv({}), QByteArray("\xEF\xBB\xBFtime;first;last;count;kind;fate;kept;pool;pesel;surname;name;drugs;"
                                        "workstation\r\n"));
}
} // namespace
