// The REGON number of a provider: 9 digits, or 14 for a local unit, the last one a check digit.
#pragma once

#include <QString>

// True when the text (blanks around it aside) is 9 or 14 digits whose last digit is the check
// digit: the weighted sum of the others modulo 11, where 10 counts as 0.
bool RegonValid(const QString& regon);
