// A pool of prescription numbers and a blocked range of its serials: plain records, with the
// texts the lists show of them.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct TPulaData
{
    qint32 Id = 0;
    QString Start;
    QString End;
    QDateTime Time;
    bool Active = true;
    qint32 Printed = 0;
    qint64 Restricted = 0;
    QString LastPrinted;
    qint32 Status = 0; // pools read from an import file: 0 may be imported; never stored
};

struct TPulaBlokData
{
    qint64 Start = 0;
    qint64 End = 0;
    QDateTime Time;
    bool BlockContains(qint64 serial) const { return Start <= serial && serial <= End; }
};

QString PoolTimeText(const TPulaData& pool);
QString BlockTimeText(const TPulaBlokData& block);
// Whether the number's serial lies in one of the blocks.
bool IsNumberBlocked(const QString& number, const QList<TPulaBlokData>& blocks);
