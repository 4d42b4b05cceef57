/*
 * Keeps numbering pools (data_101) and their blocked ranges (data_102), and hands out prescription
 * numbers from them. Each write whose outcome depends on stored rows begins a write transaction
 * with Db::BeginImmediate, reads and checks under that lock, writes and commits; the failed and
 * refused helpers roll back and fill the caller's TAnswer, while failedToBegin only fills it.
 * Numbers are taken from the serial after the pool's lastprinted, skipping blocked serials through
 * firstUnblocked, and every take is stored together with an issue record that GiveBackNumbers
 * later marks. Pools store full number texts; serials are compared as integers through
 * SerialValue.
 */
#include "store/svDBPula.h"

#include "model/svNumbers.h"
#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "store/svDB.h"
#include "store/svIssueRegister.h"
#include "store/svSchema.h"
#include "store/svStoredTime.h"


namespace
{
// Times are stored as text in this form; ListBlocks parses them back with the same one.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Every error out-parameter in this file may be null.
void setText(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

// Fields are read by name because the pool queries select *; trailing blanks are cut so that
// LastPrinted compares equal to a take's Last and SerialValue sees the bare number.
TPulaData poolFromQuery(const TQuery& q)
{
    TPulaData p;
    p.Id = q.Field(QStringLiteral("id")).toInt();
    p.Start = TrimRightBlanks(q.Field(QStringLiteral("start")).toString());
    p.End = TrimRightBlanks(q.Field(QStringLiteral("end")).toString());
    p.Time = ParseStoredTime(q.Field(QStringLiteral("time")).toString());
    p.Active = q.Field(QStringLiteral("active")).toLongLong() != 0;
    p.Printed = q.Field(QStringLiteral("printed")).toInt();
    p.Restricted = q.Field(QStringLiteral("restricted")).toLongLong();
    p.LastPrinted = TrimRightBlanks(q.Field(QStringLiteral("lastprinted")).toString());
    return p;
}

// The first serial at or after serial that no block of the pool contains. Each step jumps over
// the longest block that holds the serial, so a long blocked range costs one query. Nothing
// when a query failed: a number must never be handed out unchecked.
std::optional<qint64> firstUnblocked(qint32 poolId, qint64 serial, qint64 limit, QString* error)
{
    // Example: serial 100 with blocks 90..105 and 103..120: the first query gives 105, so serial
    // becomes 106; the second finds 103..120 and gives 121; the third finds nothing and 121 is
    // returned. A result above limit means the pool is used up, which callers test.
    while (serial <= limit) {
        // Only blocks ending at or after the serial are read: blocks long passed cost nothing.
        // The server's planner picks the index by itself.
        static const QString onFile = QStringLiteral("SELECT max(\"end\") FROM data_102 INDEXED BY data_102_koniec "
                                                     "WHERE idpool = ? AND \"end\" >= ? AND start <= ?");
        static const QString onServer = QStringLiteral("SELECT max(\"end\") FROM data_102 WHERE idpool = ? AND \"end\" >= ? AND start <= ?");
        TQuery q(Db::Engine() == Db::TEngine::Postgres ? onServer : onFile, {poolId, serial, serial});
        if (!q.Open() || !q.Next()) {
            setText(error, q.LastError());
            return std::nullopt;
        }
        // max over no rows is NULL: no block holds this serial, so it is free.
        if (q.Field(0).isNull())
            break;
        serial = q.Field(0).toLongLong() + 1;
    }
    return serial;
}

// why may be null; the answer is then dropped.
void answer(TAnswer* why, TAnswer::Kind kind, const QString& message, const QString& reason = {})
{
    if (why)
        *why = {kind, message, reason};
}

// Rolls the open transaction back and reports the engine's failure.
template<typename T>
T failed(TAnswer* why, const QString& what, const QString& engineError, T result)
{
    // The rollback happens here, so any caller inside its transaction can return through this
    // helper directly.
    Db::Rollback();
    answer(why, TAnswer::Failed, StoreFailureText(what, engineError), engineError);
    return result;
}

// A transaction that never began has nothing to roll back (and a caller's own must stay).
template<typename T>
T failedToBegin(TAnswer* why, const QString& what, const QString& engineError, T result)
{
    answer(why, TAnswer::Failed, StoreFailureText(what, engineError), engineError);
    return result;
}

// A refusal is a rule of the data, not an engine failure: the transaction is rolled back and no
// engine reason is given.
template<typename T>
T refused(TAnswer* why, const QString& message, T result)
{
    Db::Rollback();
    answer(why, TAnswer::Refused, message);
    return result;
}

// The pool's row read inside the caller's transaction.
std::optional<TPulaData> readPool(qint32 id, QString* error)
{
    // No row and no error means the pool does not exist; callers tell this apart from a failed
    // read by the empty error.
    TQuery q(QStringLiteral("SELECT * FROM data_101 WHERE id = ?"), {id});
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return poolFromQuery(q);
}

// The stored pools meeting first..last (same first 8 characters and constant part); nothing
// on failure.
std::optional<bool> poolMeetsAnother(const QString& first, const QString& last, QString* error)
{
    // Only pools with the same first 8 characters are read; the constant part and the serial
    // ranges are compared in code. Ranges meet when start ≤ e1 and end ≥ s1: stored 10..20 meets a
    // new 20..30 but not 21..30.
    TQuery q(QStringLiteral("SELECT start, \"end\" FROM data_101 WHERE substr(start, 1, 8) = ? ORDER BY rowid"), {first.left(8)});
    if (!q.Open()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    const qint64 s1 = SerialValue(first);
    const qint64 e1 = SerialValue(last);
    while (q.Next()) {
        const QString start = TrimRightBlanks(q.Field(0).toString());
        const QString end = TrimRightBlanks(q.Field(1).toString());
        if (SameConstantPart(start, first) && SerialValue(start) <= e1 && SerialValue(end) >= s1)
            return true;
    }
    // A read broken off part way cannot prove there is no overlap, so nothing is answered.
    if (q.Failed()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return false;
}

// The pool's blocked numbers in first..last; nothing on failure.
std::optional<qint64> blockedIn(qint32 poolId, qint64 first, qint64 last, QString* error)
{
    TQuery q(QStringLiteral("SELECT start, \"end\" FROM data_102 WHERE idpool = ? AND start <= ? AND \"end\" >= ?"),
             {poolId, last, first});
    if (!q.Open()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    qint64 total = 0;
    // Each block counts only its part inside first..last: block 5..15 in range 10..20 adds 15 − 10
    // + 1 = 6.
    while (q.Next())
        total += std::min(last, q.Field(1).toLongLong()) - std::max(first, q.Field(0).toLongLong()) + 1;
    if (q.Failed()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return total;
}

// The blocks of the pool meeting first..last; nothing on failure.
std::optional<qint64> blocksMeeting(qint32 poolId, qint64 first, qint64 last, QString* error)
{
    // Only the count is needed: any value above zero means an overlap.
    TQuery q(QStringLiteral("SELECT count(*) AS ile FROM data_102 WHERE idpool = ? AND start <= ? AND \"end\" >= ?"),
             {poolId, last, first});
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return q.Field(QStringLiteral("ile")).toLongLong();
}
} // namespace


// An empty engine message becomes "nieznany błąd"; when Schema::ExplainStoreFailure returns the
// cause unchanged it is wrapped as a general database error, so the result always reads "what:
// reason".
QString StoreFailureText(const QString& what, const QString& engineError)
{
    const QString cause = engineError.trimmed().isEmpty() ? QStringLiteral("nieznany błąd") : engineError.trimmed();
    QString reason = Schema::ExplainStoreFailure(cause);
    if (reason == cause)
        reason = QStringLiteral("błąd bazy danych (%1)").arg(cause);
    return what + QStringLiteral(": ") + reason;
}

std::optional<TPulaData> AddPool(const QString& first, const QString& last, TAnswer* why)
{
    const QString what = QStringLiteral("Nie można zapisać puli numeracyjnej");
    QString error;
    // The overlap check and the write under one write lock: a second process adding the same
    // range waits here and then finds the first one's pool.
    if (!Db::BeginImmediate(&error))
        return failedToBegin<std::optional<TPulaData>>(why, what, error, std::nullopt);
    // The overlap check runs inside the write transaction, so no other process can add a meeting
    // pool between the check and the insert.
    const auto meets = poolMeetsAnother(first, last, &error);
    if (!meets)
        return failed<std::optional<TPulaData>>(why, what, error, std::nullopt);
    if (*meets)
        return refused<std::optional<TPulaData>>(why, kPoolOverlapMessage, std::nullopt);
    const QDateTime now = Clock::now();
    // The row just added, as stored (its id given by the engine).
    TQuery q(QStringLiteral("INSERT INTO data_101 (start, \"end\", printed, restricted, active, time) "
                            "VALUES (?, ?, 0, 0, 1, ?) RETURNING id, start, \"end\", time, active, printed, restricted, lastprinted"),
             {first, last, now.toString(kTimeFormat)});
    if (!q.Open() || !q.Next())
        return failed<std::optional<TPulaData>>(why, what, q.LastError(), std::nullopt);
    TPulaData p = poolFromQuery(q);
    // A new pool has printed nothing, so the next take starts at its Start.
    p.LastPrinted.clear();
    q.SetSql(QString());
    if (!Db::Commit(&error))
        return failed<std::optional<TPulaData>>(why, what, error, std::nullopt);
    answer(why, TAnswer::Done, QString());
    return p;
}

std::optional<QList<TPulaData>> ListPools(bool onlyActive, QString* error)
{
    QList<TPulaData> pools;
    // A read that fails part way gives nothing, not a shorter list; the active filter is applied
    // in code.
    TQuery q(QStringLiteral("SELECT * FROM data_101 ORDER BY rowid"));
    if (!q.Open()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    while (q.Next()) {
        TPulaData p = poolFromQuery(q);
        if (!onlyActive || p.Active)
            pools.append(p);
    }
    if (q.Failed()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return pools;
}

int DeletePool(const TPulaData& pool, QString* error)
{
    // Answers 0 on success and 500 on any failure. Both deletes run in one transaction, so blocks
    // never outlive a failed pool delete; an id with no pool still commits and answers 0.
    if (!Db::BeginImmediate(error))
        return 500;
    // Every block of the pool goes with it; this is the only place that deletes all of them.
    const bool ok = Db::Exec(QStringLiteral("DELETE FROM data_101 WHERE id = ?"), {pool.Id}, error)
        && Db::Exec(QStringLiteral("DELETE FROM data_102 WHERE idpool = ?"), {pool.Id}, error);
    if (!ok) {
        Db::Rollback();
        return 500;
    }
    return Db::Commit(error) ? 0 : 500;
}

std::optional<TPulaData> FindPool(const QString& first, const QString& last, QString* error)
{
    // The error is cleared first, so a missing pool (nothing, empty error) differs from a failed
    // read.
    setText(error, QString());
    // With equal bounds stored twice, the oldest row is taken.
    TQuery q(QStringLiteral("SELECT * FROM data_101 WHERE start = ? AND \"end\" = ? ORDER BY rowid LIMIT 1"), {first, last});
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return poolFromQuery(q);
}

std::optional<TPulaData> FindPoolById(qint32 id, QString* error)
{
    setText(error, QString());
    return readPool(id, error);
}

qint32 FindPoolId(const QString& first, const QString& last)
{
    // -1 both when no pool has these bounds and when the read failed.
    const auto p = FindPool(first, last);
    return p ? p->Id : -1;
}

bool SetPoolActive(qint32 id, bool active, QString* error)
{
    if (!Db::BeginImmediate(error))
        return false;
    qint64 changed = 0;
    if (!Db::Exec(QStringLiteral("UPDATE data_101 SET active = ? WHERE id = ?"), {active ? 1 : 0, id}, error, &changed)) {
        Db::Rollback();
        return false;
    }
    // On both engines the affected count includes rows set to the value they already held, so 0
    // means no pool with this id.
    if (changed == 0) {
        Db::Rollback();
        setText(error, kNoPoolMessage);
        return false;
    }
    return Db::Commit(error);
}

// A preview outside any transaction: another process may take the number before this caller does.
// Empty when the pool is missing, used up or a read failed; error tells which.
QString NextFreeNumber(const QString& first, const QString& last, QString* error)
{
    QString findError;
    const auto pool = FindPool(first, last, &findError);
    setText(error, findError);
    if (!pool)
        return QString();
    const qint64 endSerial = SerialValue(pool->End);
    // LastPrinted with serial 41 gives the candidate 42; with a block 42..50, firstUnblocked then
    // gives 51.
    const qint64 candidate = IsBlank(pool->LastPrinted) ? SerialValue(pool->Start) : SerialValue(pool->LastPrinted) + 1;
    const auto serial = firstUnblocked(pool->Id, candidate, endSerial, error);
    if (!serial || *serial > endSerial)
        return QString();
    return NumberWithSerial(pool->Start, *serial);
}

bool AddBlock(TPulaData& pool, qint64 first, qint64 last, TAnswer* why)
{
    const QString what = QStringLiteral("Nie można zapisać zakresu zablokowanych numerów");
    // Refused before any transaction is begun.
    if (first > last) {
        answer(why, TAnswer::Refused, kBlockOrderMessage);
        return false;
    }
    QString error;
    if (!Db::BeginImmediate(&error))
        return failedToBegin(why, what, error, false);
    // The pool as stored now, its bounds and the other blocks are checked under the write lock.
    const auto stored = readPool(pool.Id, &error);
    if (!stored)
        return error.isEmpty() ? refused(why, kNoPoolMessage, false) : failed(why, what, error, false);
    // The block must lie inside the pool's serial range as stored now, not as the caller's copy
    // holds it.
    if (first < SerialValue(stored->Start) || last > SerialValue(stored->End))
        return refused(why, QStringLiteral("zakres blokowanych recept wykracza poza pulę"), false);
    const auto meeting = blocksMeeting(pool.Id, first, last, &error);
    if (!meeting)
        return failed(why, what, error, false);
    if (*meeting > 0)
        return refused(why, kBlockOverlapMessage, false);
    // The restricted counter grows by the block's length in the same transaction as the insert, so
    // the two never disagree.
    if (!Db::Exec(QStringLiteral("INSERT INTO data_102 (idpool, start, \"end\", time) VALUES (?, ?, ?, ?)"),
                  {pool.Id, first, last, Clock::now().toString(kTimeFormat)}, &error)
        || !Db::Exec(QStringLiteral("UPDATE data_101 SET restricted = restricted + ? WHERE id = ?"), {last - first + 1, pool.Id},
                     &error))
        return failed(why, what, error, false);
    if (!Db::Commit(&error))
        return failed(why, what, error, false);
    // Taken from the stored count, not the caller's copy: restricted 10 and block 100..109 give
    // 20.
    pool.Restricted = stored->Restricted + (last - first + 1);
    answer(why, TAnswer::Done, QString());
    return true;
}

std::optional<QList<TPulaBlokData>> ListBlocks(qint32 poolId, QString* error)
{
    // Blocks come ordered by start, not by stored order.
    TQuery q(QStringLiteral("SELECT * FROM data_102 WHERE idpool = ? ORDER BY start"), {poolId});
    if (!q.Open()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    QList<TPulaBlokData> blocks;
    while (q.Next())
        blocks.append({q.Field(QStringLiteral("start")).toLongLong(), q.Field(QStringLiteral("end")).toLongLong(),
                       QDateTime::fromString(q.Field(QStringLiteral("time")).toString(), kTimeFormat)});
    if (q.Failed()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    return blocks;
}

bool DeleteBlock(TPulaData& pool, qint64 first, qint64 last, TAnswer* why)
{
    const QString what = QStringLiteral("Nie można usunąć zakresu zablokowanych numerów");
    QString error;
    if (!Db::BeginImmediate(&error))
        return failedToBegin(why, what, error, false);
    // Exactly one stored block: Restricted shrinks only by what was really deleted.
    TQuery q(QStringLiteral("SELECT rowid FROM data_102 WHERE idpool = ? AND start = ? AND \"end\" = ? ORDER BY rowid LIMIT 1"),
             {pool.Id, first, last});
    if (!q.Open())
        return failed(why, what, q.LastError(), false);
    if (!q.Next()) {
        if (q.Failed())
            return failed(why, what, q.LastError(), false);
        return refused(why, QStringLiteral("w tej puli nie ma takiego zakresu zablokowanych numerów"), false);
    }
    // Deleting by rowid removes this one row only.
    const qint64 rowid = q.Field(0).toLongLong();
    q.SetSql(QString());
    if (!Db::Exec(QStringLiteral("DELETE FROM data_102 WHERE rowid = ?"), {rowid}, &error)
        || !Db::Exec(QStringLiteral("UPDATE data_101 SET restricted = restricted - ? WHERE id = ?"), {last - first + 1, pool.Id},
                     &error))
        return failed(why, what, error, false);
    // Read after the update inside the transaction, so Restricted shows the new count; if this
    // read fails the caller's copy stays as it was.
    const auto stored = readPool(pool.Id, &error);
    if (!Db::Commit(&error))
        return failed(why, what, error, false);
    if (stored)
        pool.Restricted = stored->Restricted;
    answer(why, TAnswer::Done, QString());
    return true;
}

int CheckBlockOverlap(qint32 poolId, qint64 first, qint64 last)
{
    // 0 only when the count succeeded and found no block; a failed count answers 500, like an
    // overlap.
    const auto meeting = blocksMeeting(poolId, first, last, nullptr);
    return meeting && *meeting == 0 ? 0 : 500;
}

qint64 CountBlockedInRange(const QString& first, const QString& last, qint64 low, qint64 high, QString* error)
{
    // The pool is found by its bounds texts through the join; on failure the answer is 0 with
    // error set, so the caller must check error to tell it from none blocked.
    setText(error, QString());
    // Every block that shares a serial with low..high counts with its overlap, including one
    // that covers the whole range.
    TQuery q(QStringLiteral("SELECT data_102.start, data_102.\"end\" FROM data_102, data_101 "
                            "WHERE data_101.start = ? AND data_101.\"end\" = ? AND data_101.id = data_102.idpool "
                            "AND data_102.start <= ? AND data_102.\"end\" >= ?"),
             {first, last, high, low});
    if (!q.Open()) {
        setText(error, q.LastError());
        return 0;
    }
    qint64 total = 0;
    while (q.Next())
        total += std::min(high, q.Field(1).toLongLong()) - std::max(low, q.Field(0).toLongLong()) + 1;
    if (q.Failed()) {
        setText(error, q.LastError());
        return 0;
    }
    return total;
}

TAnswer CheckPoolOverlap(const QString& first, const QString& last)
{
    // Runs outside any transaction, so AddPool checks again under the write lock.
    BusyCursor busy;
    QString cause;
    const auto meets = poolMeetsAnother(first, last, &cause);
    if (!meets)
        return TAnswer::failed(StoreFailureText(QStringLiteral("Nie można sprawdzić zakresu puli"), cause), cause);
    if (*meets)
        return TAnswer::refused(kPoolOverlapMessage);
    return TAnswer::done();
}

std::optional<TNumberTake> TakeNumbers(qint32 poolId, const QString& first, const QString& last, TAnswer* why,
                                       const TIssueSnapshot* snapshot)
{
    using Result = std::optional<TNumberTake>;
    const QString what = QStringLiteral("Nie można pobrać numeru z puli");
    QString error;
    // The write lock first: of two printouts, the second waits and then sees the first's take.
    if (!Db::BeginImmediate(&error))
        return failedToBegin<Result>(why, what, error, std::nullopt);
    const auto pool = readPool(poolId, &error);
    if (!pool)
        return error.isEmpty() ? refused<Result>(why, kNoPoolMessage, std::nullopt)
                               : failed<Result>(why, what, error, std::nullopt);
    const qint64 startSerial = SerialValue(pool->Start);
    const qint64 endSerial = SerialValue(pool->End);
    // An empty LastPrinted starts at the pool's first serial; otherwise one past the last one
    // printed.
    const qint64 nextSerial = IsBlank(pool->LastPrinted) ? startSerial : SerialValue(pool->LastPrinted) + 1;
    TNumberTake take;
    take.PoolId = poolId;
    take.Before = pool->LastPrinted;
    // An empty first asks for one number: the first unblocked serial from nextSerial on.
    if (first.isEmpty()) {
        const auto serial = firstUnblocked(poolId, nextSerial, endSerial, &error);
        if (!serial)
            return failed<Result>(why, what, error, std::nullopt);
        if (*serial > endSerial)
            return refused<Result>(why, kPoolUsedUpMessage, std::nullopt);
        take.First = take.Last = NumberWithSerial(pool->Start, *serial);
    } else {
        const qint64 firstSerial = SerialValue(first);
        const qint64 lastSerial = SerialValue(last);
        // A serial range must share the pool's constant part, lie inside the pool and be in order;
        // blocked serials inside it are not refused but subtracted from the record's count.
        if (!SameConstantPart(first, pool->Start) || !SameConstantPart(last, pool->Start) || firstSerial < startSerial
            || lastSerial > endSerial || firstSerial > lastSerial)
            return refused<Result>(why, QStringLiteral("numery do druku nie należą do puli"), std::nullopt);
        if (nextSerial > endSerial)
            return refused<Result>(why, kPoolUsedUpMessage, std::nullopt);
        // A range may skip serials after nextSerial, but never start before it: those numbers were
        // printed.
        if (firstSerial < nextSerial)
            return refused<Result>(why, QStringLiteral("numer %1 został już wydrukowany").arg(first), std::nullopt);
        take.First = NumberWithSerial(pool->Start, firstSerial);
        take.Last = NumberWithSerial(pool->Start, lastSerial);
    }
    // The record goes with the numbers: no number is taken without one, nor a record written
    // for numbers not taken.
    TIssueRecord record;
    record.PoolId = poolId;
    record.First = take.First;
    record.Last = take.Last;
    record.Kind = first.isEmpty() ? TIssueKind::Single : TIssueKind::Serial;
    if (record.Kind == TIssueKind::Single) {
        record.Count = 1;
        record.Snapshot = snapshot ? *snapshot : TIssueSnapshot();
    } else {
        const auto blocked = blockedIn(poolId, SerialValue(take.First), SerialValue(take.Last), &error);
        if (!blocked)
            return failed<Result>(why, what, error, std::nullopt);
        // A take of 100..109 with 3 blocked serials counts 10 − 3 = 7.
        record.Count = SerialValue(take.Last) - SerialValue(take.First) + 1 - *blocked;
    }
    // lastprinted moves to the take's last number; the update, the record and the commit succeed
    // together or the whole take is rolled back.
    if (!Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"), {take.Last, poolId}, &error)
        || !InsertIssueRecord(record, &error) || !Db::Commit(&error))
        return failed<Result>(why, what, error, std::nullopt);
    // The record's id links the take to its record for GiveBackNumbers.
    take.RecordId = record.Id;
    answer(why, TAnswer::Done, QString());
    return take;
}

bool GiveBackNumbers(const TNumberTake& take, bool* givenBack, QString* error, const QString& kept)
{
    // Cleared first so every failure leaves it false.
    if (givenBack)
        *givenBack = false;
    if (!Db::BeginImmediate(error))
        return false;
    QString readError;
    const auto pool = readPool(take.PoolId, &readError);
    // A missing pool with no read error is no failure: nothing is given back and the record is
    // marked spoiled.
    if (!pool && !readError.isEmpty()) {
        Db::Rollback();
        setText(error, readError);
        return false;
    }
    // Only while nobody took a number after this printout's: otherwise they stay used (and a
    // pool deleted meanwhile has nothing to give back to).
    const bool back = pool && pool->LastPrinted == take.Last;
    // lastprinted returns to its value before the take, so the next take starts at the same serial
    // again.
    if (back && !Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"),
                          {IsBlank(take.Before) ? QVariant(QString()) : QVariant(take.Before), take.PoolId}, error)) {
        Db::Rollback();
        return false;
    }
    // Not given back gives Spoiled; given back with nothing kept gives GivenBack; given back with
    // kept text gives PrintedUpTo.
    const TIssueFate fate = !back ? TIssueFate::Spoiled : kept.isEmpty() ? TIssueFate::GivenBack : TIssueFate::PrintedUpTo;
    // A take without a record (id 0 or less) has no fate to store.
    if (take.RecordId > 0 && !SetIssueFate(take.RecordId, fate, kept, error)) {
        Db::Rollback();
        return false;
    }
    if (!Db::Commit(error))
        return false;
    // Set only after the commit succeeded.
    if (givenBack)
        *givenBack = back;
    return true;
}

bool RecordSerialPrintout(qint32 poolId, QString* error)
{
    // One statement under no lock of its own; an id without a pool changes nothing and still
    // answers true.
    return Db::Exec(QStringLiteral("UPDATE data_101 SET printed = printed + 1 WHERE id = ?"), {poolId}, error);
}
