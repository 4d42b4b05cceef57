// One print flow for the serial printing panel, the issue panel and solvira-cli. The callers
// only gather the options and ask the question; the order plans the printout, takes its
// numbers from the pool before anything is printed, prints exactly those numbers and records
// the answer:
//
//     TSerialPrintOrder order;                       // or TSinglePrintOrder
//     if (!order.Plan(request, &why))                // refusal or store failure: show why.Message
//         return;
//     order.SetPages(pages);                         // serial only; default: the proposed count
//     if (!order.Take(&why))                         // nothing was printed
//         return;
//     order.Print(progress);                         // false: the job failed (Printed() tells what reached paper)
//     const bool yes = order.NeedsQuestion() && Ask "czy wydruk jest poprawny?";
//     order.Finish(yes, &why);                       // "Tak" keeps the numbers, "Nie" gives them back
//     // or, a serial "Nie": order.FinishUpTo(last number printed right, &why)
//
// A number is taken in one write transaction before it is printed (the pool's LastPrinted
// moves to it), so no two printouts ever carry it. "Nie" gives the numbers back only while
// nobody took a number after them; otherwise, and when the process dies before Finish, they
// stay used: wasted, never printed twice. Every message is Polish, one line.
//
// The take writes its record in the register of issued prescriptions (store/svIssueRegister.h)
// in the same transaction, "unconfirmed"; Finish and FinishUpTo complete it: "Tak" printed, the
// numbers given back given-back, a series kept up to a number printed-upto, numbers that could
// not go back or a failed job that printed some spoiled. Without an answer it stays unconfirmed.
#pragma once

#include "printing/svPrinting.h"
#include "store/svDBPula.h"

#include <optional>

// What both orders share: the job data, the numbers taken, the printed numbers, the record.
class TPrintOrder
{
public:
    virtual ~TPrintOrder() = default;

    // The job data as planned (after Take: with the taken numbers). The printer and pictures
    // it points to belong to the caller.
    const TPrintingData& Job() const { return m_job; }
    // The numbers taken by Take (empty before, and for printouts without numbers).
    const std::optional<TNumberTake>& Taken() const { return m_take; }

    // Takes the numbers the printout will carry, in one write transaction. False with a Polish
    // refusal (pool gone, used up, numbers taken meanwhile) or a store failure; then nothing
    // may be printed.
    virtual bool Take(TAnswer* why) = 0;
    // Runs the print job with exactly the taken numbers. False when the job failed.
    bool Print(const TSVPrinting::Progress& progress = {});
    // The numbers the job printed, in order.
    const QStringList& Printed() const { return m_printed; }
    // True when the user must be asked whether the printout is correct: the job did not fail
    // and printed at least one number.
    bool NeedsQuestion() const { return !m_failed && !m_printed.isEmpty(); }
    // Records the answer. confirmed ("Tak"): the numbers stay used (and a serial printout of
    // the whole remaining pool counts in Printed). Not confirmed ("Nie"), or a failed job that
    // printed no number: the numbers are given back while nobody took one after them. A failed
    // job that printed numbers keeps them used. False with a store failure.
    bool Finish(bool confirmed, TAnswer* why = nullptr);
    // Records "Nie" with the last number that came out right (one of Printed): the numbers up
    // to it stay used, those after it are given back while nobody took a number after them.
    // Empty lastGood ("żaden") is Finish(false); the last printed number is Finish(true). A
    // number not among Printed gives nothing back: no number is ever printed twice.
    bool FinishUpTo(const QString& lastGood, TAnswer* why = nullptr);

protected:
    virtual bool keep(TAnswer* why);

    TPrintingData m_job;
    qint32 m_poolId = 0;
    std::optional<TNumberTake> m_take;
    QStringList m_printed;
    bool m_failed = false;
    bool m_printedJob = false;
};

// A serial printout: Job.Mode 0 prints numbers of the pool, Job.Mode 1 forms without numbers.
struct TSerialRequest
{
    // Printer, PerPage (-1: as many as fit), Auto, Orientation, HAlign, VAlign, DrRamki,
    // DrSwiadcz, DrSymbKCh, Settings, Logotyp and Mode (0 or 1) as chosen.
    TPrintingData Job;
    qint32 PoolId = 0;           // mode 0
    std::optional<qint64> From;  // the first serial; default: the first offered
    std::optional<qint64> To;    // the last serial (a bound: never printed past it); default: the pool's end
};

class TSerialPrintOrder : public TPrintOrder
{
public:
    // Reads the pool and its blocks and checks the range: refusals "pula numeracyjna nie
    // istnieje", "pula numeracyjna została już wykorzystana", "numer początkowy nie należy do
    // puli", "numer końcowy nie należy do puli", "numer początkowy jest większy niż końcowy",
    // "numer początkowy został już wykorzystany" (before the offered range).
    bool Plan(const TSerialRequest& request, TAnswer* why);

    // After Plan, mode 0: the pool as read and the chosen range.
    const TPulaData& Pool() const { return m_pool; }
    qint64 From() const { return m_from; }
    qint64 To() const { return m_to; }
    // The panel's "liczba:" text for From..To: "120", or "120-5" when 5 of them are blocked.
    QString CountText() const { return m_countText; }
    // Forms on one page as the job will print them (automatic arrangement turns the paper).
    int FormsPerPage() const { return m_formsPerPage; }
    // What the page-count dialog proposes (1 without numbers).
    int ProposedPages() const { return ProposedPageCount(m_countText, m_formsPerPage, m_job.Mode == 0); }
    // The page count to print; Plan sets the proposed one. 0..999.
    void SetPages(int pages) { m_job.Pages = pages; }
    // The numbers pages × forms per page will carry, From..To, blocked ones skipped.
    QStringList PlannedNumbers() const;
    // After SetPages: refused (Polish, one line) unless number is one this printout will print.
    bool CheckPlanned(const QString& number, TAnswer* why) const;

    bool Take(TAnswer* why) override;

protected:
    bool keep(TAnswer* why) override;

private:
    TPulaData m_pool;
    QList<TSerialRange> m_blocks;
    // The offered range: after the last printed number to the pool's end.
    qint64 m_offeredFirst = 0;
    qint64 m_offeredLast = 0;
    qint64 m_from = 0;
    qint64 m_to = 0;
    QString m_countText;
    int m_formsPerPage = 0;
};

// One prescription: Job.Mode 2 with the patient, drugs and layout filled by the caller.
struct TSingleRequest
{
    TPrintingData Job;
    qint32 PoolId = 0; // 0: the form carries no number
};

class TSinglePrintOrder : public TPrintOrder
{
public:
    // Reads the pool: refusals "pula numeracyjna nie istnieje", "pula numeracyjna została już
    // wykorzystana"; store failures. Without a pool nothing is read.
    bool Plan(const TSingleRequest& request, TAnswer* why);
    // The number the form will most likely carry (the pool's next free number when planned);
    // Take decides.
    QString ExpectedNumber() const { return m_expected; }

    bool Take(TAnswer* why) override;

private:
    QString m_expected;
};
