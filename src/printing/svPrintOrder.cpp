/*
 * Carries a printout through plan, take, print and finish against a number pool and the issue
 * register. Plan reads the pool and fills the job, and Take reserves the planned numbers in the
 * store and writes them into the job. Print runs the job and keeps what reached paper and whether
 * it failed, and Finish or FinishUpTo settle the take from those facts. m_take links Take to the
 * finish, which clears it, so a take is settled at most once; the serial order's keep also records
 * a printout of the whole remaining pool. Steps report through an optional TAnswer and return
 * false on refusal or store failure.
 */
#include "printing/svPrintOrder.h"

#include "model/svNumbers.h"
#include "base/svGlobals.h"
#include "store/svIssueRegister.h"

namespace
{
// A null why is allowed: the step still runs and only the report is dropped.
void answer(TAnswer* why, TAnswer::Kind kind, const QString& message = QString())
{
    if (why) {
        why->Outcome = kind;
        why->Message = message;
    }
}

bool refuse(TAnswer* why, const QString& message)
{
    answer(why, TAnswer::Refused, message);
    return false;
}

bool fail(TAnswer* why, const QString& what, const QString& engineError)
{
    answer(why, TAnswer::Failed, StoreFailureText(what, engineError));
    return false;
}

const QString kReadPool = QStringLiteral("Nie można odczytać puli numeracyjnej");
const QString kWriteRecord = QStringLiteral("Nie można zapisać wydruku w rejestrze wydanych recept");

// The pool by id: a refusal when it is gone, a failure when the store cannot say.
std::optional<TPulaData> readPool(qint32 id, TAnswer* why)
{
    QString error;
    auto pool = FindPoolById(id, &error);
    if (!pool) {
        // No pool and no error means the pool does not exist, which is a refusal; an error text
        // means the store failed.
        if (error.isEmpty())
            refuse(why, kNoPoolMessage);
        else
            fail(why, kReadPool, error);
    }
    return pool;
}

// True when a free (unblocked) number lies in first..last.
bool anyFree(const TPulaData& pool, const QList<TSerialRange>& blocks, qint64 first, qint64 last)
{
    // An inverted range, as in keep when nothing lies before the printed numbers, is empty without
    // asking the generator.
    if (first > last)
        return false;
    TSVNumGenMulti g(pool.Start, pool.End, first, blocks, last);
    return !g.NextNumber().isEmpty();
}
} // namespace

bool TPrintOrder::Print(const TSVPrinting::Progress& progress)
{
    TSVPrinting job(m_job, progress);
    job.Print();
    m_printedJob = true;
    // Finish reads these two: a failure with numbers already on paper marks the record spoiled
    // rather than giving the numbers back.
    m_failed = job.Failed();
    m_printed = job.Printed();
    return !m_failed;
}

bool TPrintOrder::Finish(bool confirmed, TAnswer* why)
{
    // Done is set first, so an order that took no numbers reports success.
    answer(why, TAnswer::Done);
    if (!m_take)
        return true;
    const TNumberTake take = *m_take;
    m_take.reset(); // recorded once
    QString error;
    // Numbers that may be on paper are never given back.
    if (m_failed && !m_printed.isEmpty()) {
        if (!SetIssueFate(take.RecordId, TIssueFate::Spoiled, QString(), &error))
            return fail(why, kWriteRecord, error);
        return true;
    }
    // A confirmed job that failed with nothing printed falls through to the give-back, like Nie.
    if (confirmed && !m_failed) {
        if (!SetIssueFate(take.RecordId, TIssueFate::Printed, QString(), &error))
            return fail(why, kWriteRecord, error);
        return keep(why);
    }
    if (!GiveBackNumbers(take, nullptr, &error))
        return fail(why, QStringLiteral("Nie można zwrócić numerów do puli"), error);
    return true;
}

bool TPrintOrder::FinishUpTo(const QString& lastGood, TAnswer* why)
{
    // A failed job, no take, an empty lastGood or nothing printed all settle as Finish(false).
    if (lastGood.isEmpty() || !m_take || m_failed || m_printed.isEmpty())
        return Finish(false, why);
    const qsizetype at = m_printed.indexOf(lastGood);
    if (at == m_printed.size() - 1)
        return Finish(true, why);
    answer(why, TAnswer::Done);
    TNumberTake rest = *m_take;
    m_take.reset(); // recorded once
    QString error;
    if (at < 0) {
        // Which of them came out right is not known: all stay used, none counts as printed.
        if (!SetIssueFate(rest.RecordId, TIssueFate::Spoiled, QString(), &error))
            return fail(why, kWriteRecord, error);
        return true;
    }
    // LastPrinted goes back to the last good number, not to where the printout started.
    rest.Before = lastGood;
    // For example, printed 41, 42, 43 with lastGood 42 (at 1): the give-back covers what follows
    // 42.
    if (!GiveBackNumbers(rest, nullptr, &error, lastGood))
        return fail(why, QStringLiteral("Nie można zwrócić numerów do puli"), error);
    return true;
}

bool TPrintOrder::keep(TAnswer*)
{
    return true; // the numbers were taken before printing
}

bool TSerialPrintOrder::Plan(const TSerialRequest& request, TAnswer* why)
{
    answer(why, TAnswer::Done);
    m_job = request.Job;
    // Everything from an earlier plan is reset, so a reused order keeps no take or printed list.
    m_take.reset();
    m_printed.clear();
    m_failed = false;
    m_poolId = 0;
    // Any mode other than 1 is planned as numbered mode 0.
    if (m_job.Mode != 1) {
        m_job.Mode = 0;
        const auto pool = readPool(request.PoolId, why);
        if (!pool)
            return false;
        QString error;
        const auto blocks = ListBlocks(pool->Id, &error);
        if (!blocks)
            return fail(why, kReadPool, error);
        m_pool = *pool;
        m_poolId = pool->Id;
        m_blocks.clear();
        for (const TPulaBlokData& b : *blocks)
            m_blocks.append({b.Start, b.End});
        const qint64 start = SerialValue(m_pool.Start);
        m_offeredLast = SerialValue(m_pool.End);
        // The offered range starts after LastPrinted: pool 1..100 with 40 printed offers 41..100,
        // and From 30 is then refused as already used.
        m_offeredFirst = IsBlank(m_pool.LastPrinted) ? start : SerialValue(m_pool.LastPrinted) + 1;
        if (!anyFree(m_pool, m_blocks, m_offeredFirst, m_offeredLast))
            return refuse(why, kPoolUsedUpMessage);
        m_from = request.From.value_or(m_offeredFirst);
        m_to = request.To.value_or(m_offeredLast);
        if (m_from < start || m_from > m_offeredLast)
            return refuse(why, QStringLiteral("numer początkowy nie należy do puli"));
        if (m_to < start || m_to > m_offeredLast)
            return refuse(why, QStringLiteral("numer końcowy nie należy do puli"));
        if (m_from > m_to)
            return refuse(why, QStringLiteral("numer początkowy jest większy niż końcowy"));
        if (m_from < m_offeredFirst)
            return refuse(why, QStringLiteral("numer początkowy został już wykorzystany"));
        const qint64 blocked = CountBlockedInRange(m_pool.Start, m_pool.End, m_from, m_to, &error);
        if (!error.isEmpty())
            return fail(why, kReadPool, error);
        // To − From + 1 counts blocked numbers too, hence the suffix: From 41, To 100 with 3
        // blocked reads 60-3.
        m_countText = QString::number(m_to - m_from + 1);
        if (blocked > 0)
            m_countText += QLatin1Char('-') + QString::number(blocked);
        m_job.PoolFound = true;
        m_job.PoolStart = m_pool.Start;
        m_job.PoolEnd = m_pool.End;
        m_job.LastPrinted = m_pool.LastPrinted;
        m_job.Blocks = m_blocks;
        m_job.FirstSerial = m_from;
        m_job.LastSerial = m_to;
    } else {
        m_countText.clear();
    }
    // Pages starts as the proposal; SetPages may change it before Take.
    m_formsPerPage = ::FormsPerPage(m_job);
    m_job.Pages = ProposedPages();
    return true;
}

QStringList TSerialPrintOrder::PlannedNumbers() const
{
    QStringList numbers;
    if (m_job.Mode != 0)
        return numbers;
    TSVNumGenMulti g(m_pool.Start, m_pool.End, m_from, m_blocks, m_to);
    // The product is counted in 64 bits with negatives as 0, and the loop stops early when the
    // generator runs dry.
    const qint64 wanted = qint64(std::max(0, m_job.Pages)) * std::max(0, m_formsPerPage);
    for (qint64 i = 0; i < wanted; ++i) {
        const QString n = g.NextNumber();
        if (n.isEmpty())
            break;
        numbers << n;
    }
    return numbers;
}

bool TSerialPrintOrder::CheckPlanned(const QString& number, TAnswer* why) const
{
    answer(why, TAnswer::Done);
    // The plan is recomputed on each call, so it follows the latest SetPages.
    if (PlannedNumbers().contains(number))
        return true;
    return refuse(why, QStringLiteral("numer %1 nie należy do numerów tego wydruku").arg(number));
}

bool TSerialPrintOrder::Take(TAnswer* why)
{
    answer(why, TAnswer::Done);
    m_take.reset();
    if (m_job.Mode != 0)
        return true;
    const QStringList numbers = PlannedNumbers();
    if (numbers.isEmpty()) {
        // Nothing to number (0 pages): the job prints no number.
        m_job.LastSerial = m_from - 1;
        return true;
    }
    // Only the bounds of the plan go to the store; a refusal or failure there is already written
    // into why.
    auto take = TakeNumbers(m_poolId, numbers.first(), numbers.last(), why);
    if (!take)
        return false;
    m_take = take;
    // The job prints from the first taken number and never past the last one.
    m_job.FirstSerial = SerialValue(take->First);
    m_job.LastSerial = SerialValue(take->Last);
    return true;
}

// Reached from Finish only on a confirmed, unfailed job. With offered 41..100 and printed 41..100,
// both checks look at empty ranges, so the pool's printout is recorded. Printed 41..60 leaves
// 61..100 free and records nothing.
bool TSerialPrintOrder::keep(TAnswer* why)
{
    // The whole remaining pool: no free number before the printed ones (from the offered first)
    // nor after them.
    const qint64 firstPrinted = SerialValue(m_printed.first());
    const qint64 lastPrinted = SerialValue(m_printed.last());
    if (anyFree(m_pool, m_blocks, m_offeredFirst, firstPrinted - 1) || anyFree(m_pool, m_blocks, lastPrinted + 1, m_offeredLast))
        return true;
    QString error;
    if (!RecordSerialPrintout(m_poolId, &error))
        return fail(why, QStringLiteral("Nie można zapisać wydruku puli"), error);
    return true;
}

bool TSinglePrintOrder::Plan(const TSingleRequest& request, TAnswer* why)
{
    answer(why, TAnswer::Done);
    m_job = request.Job;
    // The mode is forced to 2 and the pool fields and number are cleared, so a plan without a pool
    // prints an unnumbered form.
    m_job.Mode = 2;
    m_take.reset();
    m_printed.clear();
    m_failed = false;
    m_poolId = 0;
    m_expected.clear();
    m_job.PoolFound = false;
    m_job.PoolStart.clear();
    m_job.PoolEnd.clear();
    m_job.Number.clear();
    if (request.PoolId <= 0)
        return true;
    const auto pool = readPool(request.PoolId, why);
    if (!pool)
        return false;
    QString error;
    // An error text means the store failed; an empty number with no error means the pool has no
    // free number.
    m_expected = NextFreeNumber(pool->Start, pool->End, &error);
    if (!error.isEmpty())
        return fail(why, kReadPool, error);
    if (m_expected.isEmpty())
        return refuse(why, kPoolUsedUpMessage);
    m_poolId = pool->Id;
    m_job.PoolFound = true;
    m_job.PoolStart = pool->Start;
    m_job.PoolEnd = pool->End;
    m_job.LastPrinted = pool->LastPrinted;
    return true;
}

bool TSinglePrintOrder::Take(TAnswer* why)
{
    answer(why, TAnswer::Done);
    m_take.reset();
    if (m_poolId <= 0)
        return true;
    // The store chooses the number here, and the job's snapshot goes along with the take.
    auto take = TakeNumbers(m_poolId, QString(), QString(), why, &m_job.Snapshot);
    if (!take)
        return false;
    m_take = take;
    m_job.Number = take->First;
    return true;
}
