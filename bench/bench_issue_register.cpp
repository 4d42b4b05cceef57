// The register of issued prescriptions with 1,000,000 records: the window's first screen (200
// rows) of a list filtered by a PESEL, by a search text and by a date range, the export of every
// record to CSV, and taking a single prescription's number with its record.
// Aims in a Release build: 50 ms a screen, 5 s the export, 5 ms a take.
#include "BenchMain.h"
#include "model/svNumbers.h"
#include "printing/svOutputFile.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"
#include "store/svSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
// The stem of every record's number: NumberWithSerial(kStart, i) gives record i's number, and
// serial 0 gives the stem stored with each record.
const QString kStart = QStringLiteral("0112304500000000000189");
// Records are numbered 1 to kRecords, one a minute; patient indexes cycle through 0 to kPatients -
// 1.
constexpr int kRecords = 1000000;
constexpr int kPatients = 50000;
// One record a minute from here: 1,000,000 records span about 694 days.
const QDateTime kFirstTime(QDate(2025, 1, 1), QTime(8, 0, 0));
const QStringList kSurnames{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski",
                            "Zieliński", "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur",
                            "Kwiatkowski", "Krawczyk", "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski",
                            "Michalski", "Nowicki", "Adamczyk", "Dudek", "Zając", "Wieczorek", "Jabłoński", "Król",
                            "Majewski", "Olszewski", "Jaworski", "Wróbel", "Malinowski", "Pawlak", "Witkowski",
                            "Walczak", "Stępień", "Górski", "Rutkowski", "Michalak", "Sikora", "Ostrowski", "Baran",
                            "Duda", "Szewczyk", "Tomaszewski", "Pietrzak", "Marciniak", "Wróblewski", "Zalewski"};

// The PESEL is 44000000000 + patient * 7919, zero-padded to 11 digits, and distinct for each
// patient. Patient 1234 gives 44009772046; the largest, 49,999, gives 44395942081, still 11
// digits.
QString pesel(int patient)
{
    return QStringLiteral("%1").arg(44000000000LL + qint64(patient) * 7919, 11, 10, QLatin1Char('0'));
}

// The surname is picked by patient % 50 and suffixed with patient / 50. Patient 1234 gives
// Witkowski24 (1234 % 50 = 34, 1234 / 50 = 24).
QString surname(int patient)
{
    // The common surnames, each with a thousand patients' numbers after it so prefixes narrow.
    return kSurnames.at(patient % kSurnames.size()) + QString::number(patient / kSurnames.size());
}

// The store every benchmark of the run uses: built once, in one write transaction through
// prepared statements.
struct TRegisterStore
{
    // Holds the store file for the whole run; the directory goes when the static object is
    // destroyed.
    QTemporaryDir dir;
    // The one pool every record belongs to, spanning serials 1 to 100,000,000. An Id still 0 tells
    // ready() that the build stopped before it.
    TPulaData pool;
    // Empty on success, otherwise the first failure's text, which ready() reports for every
    // benchmark.
    QString error;
    // The wall-clock build time; it stays 0 when the build stops early.
    double buildSeconds = 0;

    ~TRegisterStore() { Db::Close(); }
    TRegisterStore()
    {
        QElapsedTimer timer;
        timer.start();
        if (!Schema::OpenStore(dir.path(), &error))
            return;
        TAnswer why;
        // The pool is added through AddPool before the transaction opens, so the records below can
        // reference its Id.
        const auto added = AddPool(NumberWithSerial(kStart, 1), NumberWithSerial(kStart, 100000000), &why);
        if (!added) {
            error = why.Message + QLatin1Char(' ') + why.Reason;
            return;
        }
        pool = *added;
        // All inserts run in one immediate write transaction and are committed together, not one
        // million times.
        if (!Db::BeginImmediate(&error))
            return;
        QSqlQuery record(Db::Connection());
        // Fourteen placeholders, bound by position through the addBindValue calls below in the
        // same order. Each record covers one number, so first equals last, first_serial equals
        // last_serial, and count is 1.
        record.prepare(QStringLiteral(
            "INSERT INTO data_112 (id, time, workstation, idpool, first, last, stem, first_serial, last_serial, count, "
            "kind, fate, idPacjenta, pesel, imie, nazwisko, miasto, kodPocztowy, ulica, nrDomu, KCh, dataWystawienia, "
            "lekarz, prawoWyk) VALUES (?, ?, 'gabinet', ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'Anna', ?, 'Łódź', "
            "'90-001', 'Piotrkowska', '12', '05 Łódzki', ?, 'lek. Jan Lis', '1234567')"));
        QSqlQuery drug(Db::Connection());
        // Three placeholders: the record id, the drug's position lp and its name.
        drug.prepare(QStringLiteral("INSERT INTO data_113 (idwpisu, lp, nazwa, postac, dawka, ilosc, jm, odplat, "
                                    "dawkowanie) VALUES (?, ?, ?, 'tabl.', '10 mg', 1, 'op.', '30%', '1 x dziennie')"));
        const QString stem = NumberWithSerial(kStart, 0);
        // The fate is chosen by i % 6, so of every six records four are printed, one given back
        // and one unconfirmed. For example, i = 10 gives given-back and i = 11 gives unconfirmed.
        const char* const fates[] = {"printed", "printed", "printed", "printed", "given-back", "unconfirmed"};
        for (int i = 1; i <= kRecords; ++i) {
            const QString number = NumberWithSerial(kStart, i);
            // Every 20th record is serial, 50,000 in all. These are bound with a null patient,
            // PESEL, surname and issue date.
            const bool serial = i % 20 == 0;
            // 31 shares no factor with 50,000, so each block of 50,000 records runs through every
            // patient index once, and each patient comes up 20 times.
            const int patient = (i * 31) % kPatients;
            // i = 1 is one minute after kFirstTime; i = 1,000,000 is 1,000,000 minutes after it,
            // the date lastDay() returns.
            const QDateTime time = kFirstTime.addSecs(qint64(i) * 60);
            record.addBindValue(i);
            record.addBindValue(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            record.addBindValue(pool.Id);
            record.addBindValue(number);
            record.addBindValue(number);
            record.addBindValue(stem);
            record.addBindValue(i);
            record.addBindValue(i);
            record.addBindValue(serial ? QStringLiteral("serial") : QStringLiteral("single"));
            record.addBindValue(QString::fromLatin1(fates[i % 6]));
            // The patient id is index + 1, so it is never 0.
            record.addBindValue(serial ? QVariant() : QVariant(patient + 1));
            record.addBindValue(serial ? QVariant() : QVariant(pesel(patient)));
            record.addBindValue(serial ? QVariant() : QVariant(surname(patient)));
            record.addBindValue(serial ? QVariant() : QVariant(time.date().toString(QStringLiteral("yyyy-MM-dd"))));
            if (!record.exec()) {
                error = record.lastError().text();
                Db::Rollback();
                return;
            }
            // A single record gets 1 + i % 2 drugs: one on even i, two on odd i. Serial records
            // get none.
            for (int lp = 1; !serial && lp <= 1 + i % 2; ++lp) {
                drug.addBindValue(i);
                drug.addBindValue(lp);
                drug.addBindValue(lp == 1 ? QStringLiteral("Polprazol") : QStringLiteral("Metformax"));
                if (!drug.exec()) {
                    error = drug.lastError().text();
                    Db::Rollback();
                    return;
                }
            }
        }
        // Both prepared statements are finished before the pool update and the commit reuse the
        // connection.
        record.finish();
        drug.finish();
        // The pool's last printed number is set to the last record's, inside the same transaction,
        // so the pool agrees with the records.
        if (!Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"),
                      {NumberWithSerial(kStart, kRecords), pool.Id}, &error)
            || !Db::Commit(&error))
            return;
        // ANALYZE after the commit gathers table statistics for the query planner, so the timed
        // queries are planned as on a filled store.
        Db::Exec(QStringLiteral("ANALYZE"));
        buildSeconds = timer.elapsed() / 1000.0;
        std::fprintf(stderr, "store of %d records built in %.1f s\n", kRecords, buildSeconds);
    }
};

// The store is a function-local static, built on the first call by whichever benchmark runs first
// and shared by the rest. Each caller reaches it through ready() before its timed loop, so the
// build is never timed.
TRegisterStore& registerStore()
{
    static TRegisterStore store;
    return store;
}

bool ready(benchmark::State& state)
{
    const TRegisterStore& s = registerStore();
    // A recorded error or a pool Id still 0 means the build stopped. Every benchmark then skips,
    // with the error text or with "no store" when none was recorded.
    if (!s.error.isEmpty() || s.pool.Id == 0) {
        state.SkipWithError(qPrintable(s.error.isEmpty() ? QStringLiteral("no store") : s.error));
        return false;
    }
    return true;
}

// The window's first screen of the filtered list.
void timeFirstScreen(benchmark::State& state, const TIssueFilter& filter)
{
    if (!ready(state))
        return;
    // rows keeps the last iteration's count. Zero marks the benchmark skipped, because an empty
    // result would time no real screen.
    qsizetype rows = 0;
    for (auto _ : state) {
        QString error;
        // At most 200 rows from offset 0, which is the window's first screen.
        const auto list = ListIssues(filter, 200, 0, &error);
        if (!list) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rows = list->size();
        benchmark::DoNotOptimize(list);
    }
    if (rows == 0)
        state.SkipWithError("nothing found");
    state.counters["rows"] = double(rows);
}

void BM_FirstScreenByPesel(benchmark::State& state)
{
    TIssueFilter f;
    f.Pesel = pesel(1234);
    timeFirstScreen(state, f);
}

QDate lastDay()
{
    // The last record's date: kFirstTime plus 1,000,000 minutes.
    return kFirstTime.addSecs(qint64(kRecords) * 60).date();
}

// The window's search text: a surname's beginning, which few records match, and a PESEL's;
// within the window's first range (the last 30 days) and over every record.
void BM_FirstScreenByText(benchmark::State& state)
{
    TIssueFilter f;
    // range(0) picks the text: 0 a surname beginning, 1 the first 8 digits of patient 1234's
    // PESEL, 44009772. range(1) = 30 adds the date range; 0 leaves the dates open.
    f.Text = state.range(0) == 0 ? QStringLiteral("dąbrowski12") : pesel(1234).left(8);
    if (state.range(1) == 30) {
        // From 29 days before the last day through the last day, which is 30 days counted
        // inclusively.
        f.From = lastDay().addDays(-29);
        f.To = lastDay();
    }
    timeFirstScreen(state, f);
}

// The window opens on the last 30 days; a range in the middle of the records as well.
void BM_FirstScreenByDateRange(benchmark::State& state)
{
    const QDate last = lastDay();
    TIssueFilter f;
    // range(0) moves the 30-day window back. 0 gives the last 30 days; 300 gives the 30 days
    // ending 300 days before the last.
    f.From = last.addDays(-29 - int(state.range(0)));
    f.To = last.addDays(-int(state.range(0)));
    timeFirstScreen(state, f);
}

// Every record, written as the window's and the CLI's export writes them.
void BM_ExportAllToCsv(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The CSV is written into its own temporary directory, removed after the benchmark.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("rejestr.csv"));
    qint64 rows = 0;
    for (auto _ : state) {
        QString error;
        TOutputFile file(path);
        // When Open fails, nothing is written and written stays empty, which skips like a failed
        // write.
        const std::optional<qint64> written = file.Open() ? WriteIssuesCsv(TIssueFilter(), *file.Device(), &error)
                                                          : std::nullopt;
        if (!written || !file.Commit()) {
            // A failure without an error text, such as a file that could not be opened or
            // committed, is reported as "cannot write".
            state.SkipWithError(error.isEmpty() ? "cannot write" : qPrintable(error));
            return;
        }
        rows = *written;
    }
    state.counters["rows"] = double(rows);
}

// A single prescription's number with its record and snapshot, on the full register.
void BM_TakeNumberWithRecord(benchmark::State& state)
{
    if (!ready(state))
        return;
    TIssueSnapshot snapshot;
    snapshot.PatientId = 7;
    snapshot.Pesel = pesel(7);
    snapshot.Name = QStringLiteral("Anna");
    snapshot.Surname = surname(7);
    snapshot.City = QStringLiteral("Łódź");
    snapshot.IssueDate = QDate(2026, 12, 1);
    snapshot.Doctor = QStringLiteral("lek. Jan Lis");
    snapshot.Drugs.push_back({QStringLiteral("Polprazol"), QStringLiteral("tabl."), QStringLiteral("20 mg"), 1,
                              QStringLiteral("op."), QStringLiteral("30%"), QStringLiteral("1 x dziennie"), false});
    snapshot.Drugs.push_back({QStringLiteral("Metformax"), QStringLiteral("tabl."), QStringLiteral("500 mg"), 2,
                              QStringLiteral("op."), QStringLiteral("R"), QStringLiteral("2 x dziennie"), true});
    // Every iteration takes a further number from the same pool, so the register gains one record
    // per iteration.
    const qint32 poolId = registerStore().pool.Id;
    for (auto _ : state) {
        TAnswer why;
        const auto take = TakeNumbers(poolId, QString(), QString(), &why, &snapshot);
        if (!take) {
            state.SkipWithError("take refused");
            return;
        }
        benchmark::DoNotOptimize(take);
    }
}
} // namespace

BENCHMARK(BM_FirstScreenByPesel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenByText)
    ->Args({0, 30})
    ->Args({1, 30})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenByDateRange)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);
// A single iteration, because one export already covers the whole register.
BENCHMARK(BM_ExportAllToCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TakeNumberWithRecord)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
