// The choices of an XMZ import before anything is stored: the tree of pools the user ticks,
// the rows gathered from the ticked runs (overlaps marked quietly), and the one summary.
#pragma once

#include "import/svPulaImport.h"
#include "store/svDBPulaImport.h"

#include <QList>
#include <QString>

// One node of the tree: kind 0 provider, 1 doctor, 2 pool; index the doctor's number, or the
// pool's number within its doctor (both from 0); first and last only for pools.
struct TImportNode
{
    enum Kind { Provider = 0, Doctor = 1, Pool = 2 };
    int kind = Provider;
    int index = 0;
    QString text;
    QString first;
    QString last;
    bool ticked = true;
    QList<TImportNode> children;
};

// The provider with its doctors and their pools, everything ticked.
TImportNode ImportTreeOf(const TXMZFacade& facade);
// The ticked pool nodes' runs, in tree order. A pool's own tick alone decides.
QList<TPoolSpan> TickedRuns(const TImportNode& root);

// Row status: 0 may be imported; 1 meets a stored pool or an earlier row.
enum TImportStatus { ImportOk = 0, ImportOverlap = 1 };
// The text "&Komunikat" shows for a row's status.
QString ImportStatusText(int status);

// Appends the runs to rows, each run once (a run already among the rows is not added again),
// and marks every row that meets a stored pool or an earlier row with ImportOverlap. Failed
// when the stored pools cannot be read; the rows are then as they were.
TAnswer GatherImportRows(QList<TPulaData>& rows, const QList<TPoolSpan>& runs);

// "nie zaimportowano pul, które pokrywają się z innymi pulami:" and the first ten rows'
// ranges, then "i N innych"; empty for no rows.
QString NotImportedText(const QList<TPulaData>& rows);

// Stores the rows with status 0 in one transaction, all or nothing. Refused (kNothingToImport)
// when there are no rows at all; Failed (kImportNotStored and the engine's words) when the
// store failed, and then nothing is stored. Otherwise the summary names the pools stored and
// those left out: the marked rows and any pool another process stored meanwhile.
TImportResult ImportPools(const QList<TPulaData>& rows);

// Every pool of every entry gathered as if every tree node stayed ticked, entry by entry.
TAnswer GatherAllPools(const std::vector<TXmzEntry>& entries, QList<TPulaData>& rows);
