// Pools of prescription numbers (data_101) and their blocked ranges (data_102). Records are
// plain values owned by the caller. Serial values are 64-bit.
//
// Every call reports a failure of the engine to its caller: a failed query never reads as
// "no overlap", "nothing blocked", "empty" or success. Where a call takes a TAnswer*, a
// refusal (input that breaks a rule: a Polish message for the user) is told apart from a
// failure of the engine (a Polish reason with the engine's own words in brackets).
//
// Who writes what in a pool row: Active only SetPoolActive; Restricted only the transactions
// that add or delete a block; LastPrinted only TakeNumbers and GiveBackNumbers; Printed only
// RecordSerialPrintout. Each writes its own column, so no write undoes another one made
// meanwhile by another process.
#pragma once

#include "base/Answer.h"
#include "model/svIssueRecord.h"
#include "model/svPool.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>


// "<what>: <reason in Polish> (<the engine's words>)" for a failure of the engine.
QString StoreFailureText(const QString& what, const QString& engineError);

// Adds a pool after checking, in the same write transaction, that it meets no stored pool
// (CheckPoolOverlap's rule): two processes adding one range at once store it once. Nothing
// with *why (Refused: kPoolOverlapMessage) when not stored.
std::optional<TPulaData> AddPool(const QString& first, const QString& last, TAnswer* why = nullptr);
// Nothing when the query failed (*error holds the engine's words).
std::optional<QList<TPulaData>> ListPools(bool onlyActive, QString* error = nullptr);
int DeletePool(const TPulaData& pool, QString* error = nullptr); // 0 or 500; also removes its blocks
// Nothing when there is no such pool (*error left empty) or the query failed (*error set).
std::optional<TPulaData> FindPool(const QString& first, const QString& last, QString* error = nullptr);
qint32 FindPoolId(const QString& first, const QString& last); // -1 when none or on failure
std::optional<TPulaData> FindPoolById(qint32 id, QString* error = nullptr);
// Writes the Active column alone. False with *error when the row is gone or the write failed.
bool SetPoolActive(qint32 id, bool active, QString* error = nullptr);
// The next number of the pool that may be printed, or an empty text when the pool is used up
// or unknown; on a failure of the engine an empty text with *error set.
QString NextFreeNumber(const QString& first, const QString& last, QString* error = nullptr);

// Adds the block first..last of the pool in one write transaction that checks it: inside the
// pool, first <= last, meeting no other block; Restricted grows with it. pool.Restricted
// takes the stored value. False with *why when not stored.
bool AddBlock(TPulaData& pool, qint64 first, qint64 last, TAnswer* why = nullptr);
// Nothing when the query failed.
std::optional<QList<TPulaBlokData>> ListBlocks(qint32 poolId, QString* error = nullptr);
// Deletes exactly the block first..last (Refused when the pool has no such block); Restricted
// shrinks with it in the same transaction. pool.Restricted takes the stored value.
bool DeleteBlock(TPulaData& pool, qint64 first, qint64 last, TAnswer* why = nullptr);
int CheckBlockOverlap(qint32 poolId, qint64 first, qint64 last); // 0, or 500 when it meets one or failed
// The pool's blocked numbers in low..high: the overlap of every block with the range. 0 with
// *error set on failure.
qint64 CountBlockedInRange(const QString& first, const QString& last, qint64 low, qint64 high, QString* error = nullptr);
// Done when the range meets no stored pool; Refused (kPoolOverlapMessage) when it does; Failed
// when the query failed.
TAnswer CheckPoolOverlap(const QString& first, const QString& last);

// Numbers a printout took from a pool before printing them.
struct TNumberTake
{
    qint32 PoolId = 0;
    QString Before; // LastPrinted as it was stored before the take (may be empty)
    QString First;  // the first number taken
    QString Last;   // the last number taken: LastPrinted now
    qint64 RecordId = 0; // the register's record of this take (store/svIssueRegister.h)
};

// Takes numbers for a printout in one write transaction, before anything is printed:
//  - with first empty: the pool's next free number (a single prescription);
//  - otherwise the numbers first..last (a serial printout): refused when first is not after
//    the stored LastPrinted (taken meanwhile) or the range is not inside the pool.
// LastPrinted becomes the last number taken. Refused when the pool is gone or used up
// ("pula numeracyjna została już wykorzystana"); Failed when the store cannot write.
// The same transaction writes the take's record in the register, fate "unconfirmed": a single
// prescription (first empty) with the snapshot given (or an empty one), a series without.
std::optional<TNumberTake> TakeNumbers(qint32 poolId, const QString& first = QString(), const QString& last = QString(),
                                       TAnswer* why = nullptr, const TIssueSnapshot* snapshot = nullptr);
// Gives the numbers back (LastPrinted returns to take.Before) only while LastPrinted still
// holds take.Last: once another printout took a number after them they stay used. *givenBack
// tells which happened. The same transaction completes the take's record: "given-back", or
// with kept (a series kept up to that number, take.Before) "printed-upto"; "spoiled" (with kept)
// when the numbers could not go back. False with *error when the store failed.
bool GiveBackNumbers(const TNumberTake& take, bool* givenBack = nullptr, QString* error = nullptr,
                     const QString& kept = QString());
// A confirmed serial printout of the whole remaining pool: Printed goes up by one.
bool RecordSerialPrintout(qint32 poolId, QString* error = nullptr);

inline const QString kPoolOverlapMessage =
    QStringLiteral("zakres nowej puli pokrywa się z zakresem innej, istniejącej już puli");
inline const QString kPoolUsedUpMessage = QStringLiteral("pula numeracyjna została już wykorzystana");
inline const QString kNoPoolMessage = QStringLiteral("pula numeracyjna nie istnieje");
inline const QString kBlockOrderMessage = QStringLiteral("numer początkowy jest większy niż końcowy");
inline const QString kBlockOverlapMessage =
    QStringLiteral("zakres blokowanych recept pokrywa się z innym zakresem zablokowanych numerów w tej puli");
