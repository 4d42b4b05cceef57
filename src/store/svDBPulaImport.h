// Storing the pools of one import: all of them in one transaction (a failure stores none), with
// the overlaps found by sorting instead of comparing every pool with every other.
#pragma once

#include "store/svDBPula.h"

#include <QList>
#include <QString>

// What two pools must share for their numbers to meet: the first number with the serial 0, so
// every character outside the serial counts. Empty for a text that is no number.
QString PoolSeriesKey(const QString& start);

// A range of stored or imported numbers, as the overlap search sees it.
struct TPoolSpan
{
    QString start;
    QString end;
};

// For each row, in order: whether it meets one of the stored pools or a row before it that does
// not meet anything itself (a row that meets something is not stored, so it blocks no later
// row). O((n + m) log (n + m)) for n rows and m stored pools.
QList<bool> FindImportOverlaps(const QList<TPoolSpan>& stored, const QList<TPoolSpan>& rows);

struct TPoolImportOutcome
{
    QList<bool> overlaps; // per row, as FindImportOverlaps answers
    int stored = 0;       // rows stored
};

// Stores every row that meets nothing, in one transaction that holds the write lock from the
// reading of the stored pools to the commit, so no other process can slip a pool in between.
// False with the engine's message when anything fails; then nothing at all is stored.
bool StoreImportedPools(const QList<TPoolSpan>& rows, TPoolImportOutcome* outcome, QString* error = nullptr);
