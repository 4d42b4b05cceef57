// Numbers read one after another (an imported run of millions): each number's kind and serial
// are worked out once and handed on, instead of again for every rule that needs them.
#pragma once

#include "model/svNumbers.h"

struct TNumberFacts
{
    int kind = KindNone;
    qint64 serial = 0;
};

TNumberFacts NumberFactsOf(QStringView number);
// HasValidCheckDigit for a number whose kind is known.
bool HasValidCheckDigit(QStringView number, int kind);
// IsNextNumber with the facts of both numbers at hand.
bool IsNextNumber(QStringView a, const TNumberFacts& fa, QStringView b, const TNumberFacts& fb);
