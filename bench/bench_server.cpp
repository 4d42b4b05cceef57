// The store on a PostgreSQL server of the benchmark's own (started as the tests start theirs,
// over its Unix socket): taking a single prescription's number with its record and marking it
// printed, the pool panel's list read from 10,000 pools, and the patient list's search over
// 100,000 patients.
// Aims in a Release build: 5 ms a take (median), 50 ms the pool list, 50 ms a search.
#include "BenchMain.h"
#include "model/svNumbers.h"
#include "model/svPatient.h"
#include "store/svDB.h"
#include "store/svDBPacjent.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"
#include "store/svPoolView.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "support/PgServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kPools = 10000;
constexpr int kPatients = 100000;
// The pools of the list: 100 numbers each, one after another; the take's pool after them all.
const QString kStart = QStringLiteral("0112304500000000000189");
// Pool i spans serials i * 100 + 1 to (i + 1) * 100. Pool 0 is 1..100 and pool 9,999 is
// 999,901..1,000,000, so the take's pool starts at 1,000,001.
constexpr qint64 kPoolSize = 100;
const QStringList kSurnames{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski",
                            "Zieliński", "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur",
                            "Kwiatkowski", "Krawczyk", "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski"};

// Rows sent as multi-row INSERTs of a few hundred rows each, in one transaction.
bool insertRows(const QString& head, int width, const QList<QVariantList>& rows, QString* error)
{
    // 500 rows per statement: the 10,000 pools go in 20 statements and the 100,000 patients in
    // 200.
    constexpr int kBatch = 500;
    QStringList marks;
    for (int i = 0; i < width; ++i)
        marks << QStringLiteral("?");
    // One row's group of placeholders; width 4 gives (?,?,?,?).
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    for (qsizetype from = 0; from < rows.size(); from += kBatch) {
        // The last batch may be short. 10,000 rows make 20 full batches, while 1,234 rows would
        // end with a batch of 234.
        const qsizetype n = std::min<qsizetype>(kBatch, rows.size() - from);
        QStringList values;
        for (qsizetype i = 0; i < n; ++i)
            values << one;
        QSqlQuery q(Db::Connection());
        q.prepare(head + values.join(QLatin1Char(',')));
        // Values are bound by position, row after row, so each row's list must hold exactly width
        // values in the column order named in head.
        for (qsizetype i = 0; i < n; ++i)
            for (const QVariant& v : rows.at(from + i))
                q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Built once for the run through serverStore(). A takePool still 0 means the store is not ready.
struct TServerStore
{
    QString error;
    qint32 takePool = 0;

    ~TServerStore() { Db::Close(); }
    TServerStore()
    {
        // The server is shared with the tests. When it is not running, its reason becomes the
        // error and every benchmark skips.
        PgServer& pg = PgServer::Shared();
        if (!pg.Running()) {
            error = pg.Why();
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const QString database = pg.CreateDatabase(QStringLiteral("bench"));
        const auto connection = ParseServerConnection(pg.SocketConnection(database), &error);
        // If any step fails, construction stops with takePool 0. When no step set error, as with
        // an empty database name, ready() reports "no store".
        if (database.isEmpty() || !connection || !Db::OpenServer(*connection, &error) || !Schema::InitServerSchema(&error))
            return;
        QList<QVariantList> pools;
        for (int i = 0; i < kPools; ++i)
            pools.append({NumberWithSerial(kStart, i * kPoolSize + 1), NumberWithSerial(kStart, (i + 1) * kPoolSize),
                          QStringLiteral("2025-01-01 08:00:00"), i % 3 == 0 ? NumberWithSerial(kStart, i * kPoolSize + 7) : QVariant()});
        QList<QVariantList> patients;
        // Patient i gets surname i % 20 with suffix i / 20, so patient 7 is Zieliński0. The PESEL
        // follows the same 7919-step scheme as elsewhere.
        for (int i = 0; i < kPatients; ++i)
            patients.append({QStringLiteral("Anna"), kSurnames.at(i % kSurnames.size()) + QString::number(i / kSurnames.size()),
                             QStringLiteral("%1").arg(44000000000LL + qint64(i) * 7919, 11, 10, QLatin1Char('0')),
                             QStringLiteral("Łódź"), QStringLiteral("Piotrkowska")});
        if (!Db::BeginImmediate(&error))
            return;
        // Both bulk loads run in one transaction, so the pools and the patients are committed
        // together.
        if (!insertRows(QStringLiteral("INSERT INTO data_101 (start, \"end\", time, lastprinted) VALUES "), 4, pools, &error)
            || !insertRows(QStringLiteral("INSERT INTO data_106 (imie, nazwisko, pesel, miasto, ulica) VALUES "), 5, patients,
                           &error)
            || !Db::Commit(&error)) {
            // A failure in either insert or in the commit rolls the open transaction back.
            Db::Rollback();
            return;
        }
        TAnswer why;
        // The take's pool is added after the commit through AddPool. It begins right after the
        // last list pool and runs to serial 100,000,000.
        const auto pool = AddPool(NumberWithSerial(kStart, kPools * kPoolSize + 1), NumberWithSerial(kStart, 100000000), &why);
        if (!pool) {
            error = why.Message + QLatin1Char(' ') + why.Reason;
            return;
        }
        takePool = pool->Id;
        // ANALYZE refreshes the planner statistics after the bulk load.
        Db::Exec(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "server store of %d pools and %d patients built in %.1f s\n", kPools, kPatients,
                     timer.elapsed() / 1000.0);
    }
};

TServerStore& serverStore()
{
    static TServerStore store;
    return store;
}

bool ready(benchmark::State& state)
{
    const TServerStore& s = serverStore();
    // Skips with the build's error, or with "no store" when the build stopped without one.
    if (!s.error.isEmpty() || s.takePool == 0) {
        state.SkipWithError(qPrintable(s.error.isEmpty() ? QStringLiteral("no store") : s.error));
        return false;
    }
    return true;
}

// A single prescription: its number with the record and snapshot, then the "Tak" that marks it
// printed.
void BM_ServerTakeNumberWithRecord(benchmark::State& state)
{
    if (!ready(state))
        return;
    TIssueSnapshot snapshot;
    snapshot.PatientId = 7;
    snapshot.Pesel = QStringLiteral("44051401359");
    snapshot.Name = QStringLiteral("Anna");
    snapshot.Surname = QStringLiteral("Żak");
    snapshot.City = QStringLiteral("Łódź");
    snapshot.IssueDate = QDate(2026, 12, 1);
    snapshot.Doctor = QStringLiteral("lek. Jan Lis");
    snapshot.Drugs.push_back({QStringLiteral("Polprazol"), QStringLiteral("tabl."), QStringLiteral("20 mg"), 1,
                              QStringLiteral("op."), QStringLiteral("30%"), QStringLiteral("1 x dziennie"), false});
    snapshot.Drugs.push_back({QStringLiteral("Metformax"), QStringLiteral("tabl."), QStringLiteral("500 mg"), 2,
                              QStringLiteral("op."), QStringLiteral("R"), QStringLiteral("2 x dziennie"), true});
    const qint32 poolId = serverStore().takePool;
    for (auto _ : state) {
        TAnswer why;
        const auto take = TakeNumbers(poolId, QString(), QString(), &why, &snapshot);
        QString error;
        // The take counts as failed also when its record cannot be marked printed. The message
        // comes from why's texts when the take was refused, and from SetIssueFate's error
        // otherwise.
        if (!take || !SetIssueFate(take->RecordId, TIssueFate::Printed, QString(), &error)) {
            const QString text = !take ? why.Message + QLatin1Char(' ') + why.Reason : error;
            state.SkipWithError(qPrintable(QStringLiteral("take on the server: ") + text));
            return;
        }
        benchmark::DoNotOptimize(take);
    }
}

// The pool panel's list: every pool read, each row's cells made.
void BM_ServerPoolPanelList(benchmark::State& state)
{
    if (!ready(state))
        return;
    qsizetype rows = 0;
    for (auto _ : state) {
        QString error;
        const auto pools = ListPools(false, &error);
        if (!pools) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // PoolRowTexts runs for every pool, so the time includes making each row's cells and not
        // only reading them.
        for (const TPulaData& p : *pools)
            benchmark::DoNotOptimize(PoolRowTexts(p));
        rows = pools->size();
    }
    state.counters["rows"] = double(rows);
}

// The patient list's search by the beginning of a surname: 50 of the 100,000 begin with it.
void BM_ServerPatientSearch(benchmark::State& state)
{
    if (!ready(state))
        return;
    qsizetype rows = 0;
    for (auto _ : state) {
        TPacjent filter;
        filter.nazwisko = QStringLiteral("Nowak12");
        QString error;
        const QList<TPacjent> found = ListPatients(&filter, &error);
        // ListPatients reports failure only through error. An empty list with no error is left to
        // the "nothing found" check after the loop.
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rows = found.size();
    }
    if (rows == 0)
        state.SkipWithError("nothing found");
    state.counters["rows"] = double(rows);
}
} // namespace

// Five repetitions reported only as aggregates, so the take's aim can be read from the median.
BENCHMARK(BM_ServerTakeNumberWithRecord)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true); // mean, median and spread of the five runs
BENCHMARK(BM_ServerPoolPanelList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerPatientSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
