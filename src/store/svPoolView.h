// What the pool panel and its dialogs show of pools and blocks, and the number steps of the
// new-pool dialog: plain functions, so they are tested without windows.
#pragma once

#include "store/svDBPula.h"

#include <QString>
#include <QStringList>

#include <optional>

// The cells of a pool's row: "numer początkowy", "numer końcowy", "data operacji",
// "ile recept" (PoolSize, "/Restricted" when some are blocked), "druk".
QStringList PoolRowTexts(const TPulaData& pool);
// The cells of a block's row: "od numeru", "do numeru", "liczba", "data operacji".
QStringList BlockRowTexts(const TPulaBlokData& block);
// Start + " - " + End + "  (" + PoolSize + ")", as the blocking dialogs name their pool.
QString PoolRangeText(const TPulaData& pool);
// Serial printing is offered for an active pool whose last number is not printed yet.
bool PoolOffersSerialPrint(const TPulaData& pool);

// The pool lists of the issue and the serial panel.
enum class TPoolUse { Single, Serial };
struct TPoolEntry
{
    TPulaData pool;
    QString text; // the list's entry
};
// The active pools offered for the use, in the store's order. Single prescriptions take a pool
// never printed in series that has numbers left, shown "start - end  (left/total)"; serial
// printing takes the pools of PoolOffersSerialPrint, shown "start - end  [printed]  (size-blocked)"
// with "*" for ten printouts or more. Nothing, with *error, when the pools cannot be read.
std::optional<QList<TPoolEntry>> PoolsOffered(TPoolUse use, QString* error = nullptr);

// Numbers used and left for single prescriptions (the properties dialog's group).
struct TPoolUsage
{
    qint64 used = 0;
    qint64 left = 0;
};
// Nothing, with *error, when the blocked count cannot be read.
std::optional<TPoolUsage> PoolSingleUsage(const TPulaData& pool, QString* error = nullptr);

// The pool's free numbers: those after the last one used, without the blocked (the pool
// report's "wolne"). The panels' low-free warnings all count through this.
std::optional<qint64> PoolFreeNumbers(const TPulaData& pool, QString* error = nullptr);
// The warning the panels show when fewer than limit numbers are free (limit 0: never); empty
// when there are enough.
QString LowFreeNote(qint64 free, int limit);

// The new-pool dialog's number steps.
// Only the digits of a typed or pasted text (blanks and separators dropped).
QString DigitsOnly(const QString& text);
// The text, trimmed; with 19 or 21 characters it gets its check digit.
QString CompleteCheckDigit(const QString& text);
// What the dialog shows of the range typed so far.
struct TRangeInfo
{
    QString count = QStringLiteral("????");
    QString kind = QStringLiteral("??");
    QString branch = QStringLiteral("??");
    QString category = QStringLiteral("??");
    QString contract = QStringLiteral("??");
    QString firstSerial; // empty for an empty first number
    QString lastSerial;
};
TRangeInfo DescribeRange(const QString& first, const QString& last);
// The serial digits of a full number of the kind, as (first position from 0, length); length 0
// for a kind whose copy selects nothing.
std::pair<int, int> SerialDigitsOf(int kind);
