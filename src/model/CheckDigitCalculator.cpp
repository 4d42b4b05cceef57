/*
 * Works out the check digit for the digits a user typed, and the body and weighting rule for a
 * number that may already carry a check digit.
 */
#include "model/CheckDigitCalculator.h"

#include "model/svNumbers.h"

QString CheckDigitBody(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // For a 20-digit text such as 12345678901234567890 the first 19 digits are returned; a
    // 19-digit text comes back whole.
    return digits.size() == 20 || digits.size() == 22 ? digits.chopped(1) : digits;
}

bool CheckDigitRule2012Of(const QString& body)
{
    const int kind = NumberKindOf(body);
    return kind != Kind2007 && kind != KindSilesian;
}

TCheckDigitResult CalculateCheckDigit(const QString& text, bool rule2012)
{
    TCheckDigitResult r;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.digits += c;
    // Weights and the check digit are filled only for 1 to 30 digits; otherwise count stays 0 and
    // weights holds the message.
    const int n = int(r.digits.size());
    if (n == 0) {
        r.weights = QStringLiteral("Wprowadź liczbę");
        return r;
    }
    if (n > 30) {
        r.weights = QStringLiteral("Liczba jest za długa");
        return r;
    }
    for (int i = 0; i < n; ++i)
        r.weights += QChar('0' + CheckDigitWeight(i, rule2012));
    r.count = n;
    r.computed = true;
    r.checkDigit = QString::number(CheckDigitByRule(r.digits, rule2012));
    r.number = r.digits + r.checkDigit;
    r.prescriptionNumber = IsWellFormedNumber(r.number);
    r.kind = KindNameForCalculator(NumberKindOf(r.number));
    return r;
}
