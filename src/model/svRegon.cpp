/*
 * Validates a REGON by recomputing its check digit from a fixed weight table for the 9- or
 * 14-digit form.
 */
#include "model/svRegon.h"

#include <array>

namespace
{
constexpr std::array<int, 8> kWeights9{8, 9, 2, 3, 4, 5, 6, 7};
constexpr std::array<int, 13> kWeights14{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};

template <size_t N>
bool checkDigitFits(const QString& digits, const std::array<int, N>& weights)
{
    int sum = 0;
    for (size_t i = 0; i < N; ++i)
        sum += digits.at(qsizetype(i)).digitValue() * weights[i];
    // The sum modulo 11 lies in 0 to 10; the second modulo turns 10 into 0, so a remainder of 10
    // requires a last digit of 0.
    return sum % 11 % 10 == digits.at(qsizetype(N)).digitValue();
}
} // namespace

bool RegonValid(const QString& regon)
{
    const QString digits = regon.trimmed();
    // Any non-digit fails before the length is looked at; an empty text passes this loop and then
    // fails the length tests.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    if (digits.size() == 9)
        return checkDigitFits(digits, kWeights9);
    if (digits.size() == 14)
        return checkDigitFits(digits, kWeights14);
    return false;
}
