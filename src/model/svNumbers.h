// NFZ prescription numbers: kinds, check digits, serial values, ranges. Numbers are texts of
// decimal digits; positions count from 1. Serial values are 64-bit: the 12-digit serial of
// kind 5 does not fit in 32 bits. The tests take views and allocate nothing: they run once per
// number of every imported or printed range.
#pragma once

#include "base/Answer.h"

#include <QString>
#include <QStringView>

enum NumberKind : int {
    KindNone = 0,       // not a usable number
    Kind2007 = 1,       // 20 digits
    KindSilesian = 2,   // 20 digits, Silesian branch
    Kind2007Zero = 3,   // 22 digits: kind 1 with "00" in front
    KindSilesianZero = 4,
    Kind2012 = 5,       // 22 digits beginning with "01"
    KindSilesian2012 = 6, // defined but never produced
};

bool IsWellFormedNumber(QStringView text);
int NumberKindOf(QStringView text);
// The weights 1,3,7,9 (2007 rule) or 7,9,1,3 (2012 rule) repeat from the first character (index 0).
int CheckDigitWeight(qsizetype index, bool rule2012);
// The check digit of text under the given rule; characters other than 0-9 weigh as 0.
int CheckDigitByRule(QStringView text, bool rule2012);
// The check digit under the rule of the number's own kind (2007 for kinds 1 and 2).
int CheckDigit(QStringView text);
QString AppendCheckDigit(const QString& text);
bool HasValidCheckDigit(QStringView number);
qint64 SerialValue(QStringView number);
// Kind 0 gives a null QString (the caller keeps what it had).
QString NumberWithSerial(const QString& templateNumber, qint64 serial);
bool SameConstantPart(QStringView a, QStringView b);
// The rule that decides whether two numbers may follow each other in one run or bound one
// pool: SameConstantPart, but for the 22-digit kinds 4, 5 and 6 the constant characters must
// agree too (kind 5: positions 1-8 and 21; kinds 4 and 6: positions 1-11 and 16). Without it a
// run could change branch or category in the middle and print numbers never assigned.
bool SameRunConstantPart(QStringView a, QStringView b);
qint64 PoolSize(QStringView first, QStringView last);
// b directly follows a; numbers of kinds 4, 5 and 6 follow each other only within one
// SameRunConstantPart.
bool IsNextNumber(QStringView a, QStringView b);

// The range check of a typed or imported pool: the Polish message of the first failure, or
// an empty text when the range is valid.
QString RangeError(const QString& first, const QString& last);
// Done when valid; otherwise Refused with RangeError's message.
TAnswer ValidateRange(const QString& first, const QString& last);

QString BranchText(QStringView number);
QString CategoryText(QStringView number);
QString ContractText(QStringView number);

// Names of the kinds as the pool dialog and the check-digit calculator show them.
QString KindNameForPool(int kind);
QString KindNameForCalculator(int kind);
