/*
 * Classifies NFZ prescription numbers by length, prefix and fixed Silesian digits. From the kind
 * it derives the check-digit rule, where the serial sits and which characters must stay constant.
 * NumberKindOf is the root the other tests call: text refused by IsWellFormedNumber is kind 0
 * everywhere, and serials, templates, pool sizes and succession all branch on the kind. RangeError
 * runs these tests for a typed pool in a fixed order and reports the first failure.
 */
#include "model/svNumbers.h"
#include "model/svNumberRun.h"

#include "base/svGlobals.h"

namespace
{
bool allDigits(QStringView t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Character at 1-based position, or a null character beyond the end.
QChar at(QStringView t, int pos)
{
    // Position 0 or past the end gives the null character, which equals no digit, so the pattern
    // tests below simply fail on short text.
    return pos >= 1 && pos <= t.size() ? t.at(pos - 1) : QChar();
}

qint64 digitsValue(QStringView t, int from, int to)
{
    qint64 v = 0;
    // Stops at the text's end, so a short text yields the value of the digits it has; each
    // character is taken to be a digit.
    for (int i = from; i <= to && i <= t.size(); ++i)
        v = v * 10 + (t.at(i - 1).unicode() - '0');
    return v;
}

// Offset 0 tests a 20-digit number, and offset 2 tests the digits after a "00" prefix, shifting
// every position by two.
bool silesianAt(QStringView t, int offset)
{
    // "12" at offset+1..offset+2, "9" at offset+14, "8" at offset+19.
    return t.mid(offset, 2) == QLatin1String("12") && at(t, offset + 14) == QLatin1Char('9')
        && at(t, offset + 19) == QLatin1Char('8');
}
} // namespace

bool IsWellFormedNumber(QStringView text)
{
    const auto n = text.size();
    // Only 19 to 22 digits pass; 19 and 21 digits are numbers still lacking their check digit.
    if (n < 19 || n > 22 || !allDigits(text))
        return false;
    // A full 22-digit number must start with 00, or with 01 and carry 8 or 9 at position 21.
    // Numbers of 21 digits are not held to this.
    if (n == 22) {
        const QStringView prefix = text.left(2);
        if (prefix == QLatin1String("01"))
            return at(text, 21) == QLatin1Char('8') || at(text, 21) == QLatin1Char('9');
        return prefix == QLatin1String("00");
    }
    return true;
}

int NumberKindOf(QStringView text)
{
    if (!IsWellFormedNumber(text))
        return KindNone;
    // Numbers of 21 and 22 digits need a known prefix, while 19 or 20 digits are always kind 1 or
    // 2. Kind 6 is never returned.
    if (text.size() >= 21) {
        const QStringView prefix = text.left(2);
        if (prefix == QLatin1String("01"))
            return Kind2012;
        if (prefix == QLatin1String("00"))
            return silesianAt(text, 2) ? KindSilesianZero : Kind2007Zero;
        return KindNone;
    }
    return silesianAt(text, 0) ? KindSilesian : Kind2007;
}

int CheckDigitWeight(qsizetype index, bool rule2012)
{
    // Indexed as one table: GCC 12 with -fsanitize=undefined miscompiles a subscript of
    // "rule ? a : b" over two arrays (every weight came out 1).
    static constexpr int weights[2][4] = {{1, 3, 7, 9}, {7, 9, 1, 3}};
    // index % 4 repeats the four weights; for example, index 5 under the 2007 rule weighs 3.
    return weights[rule2012 ? 1 : 0][index % 4];
}

int CheckDigitByRule(QStringView text, bool rule2012)
{
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int d = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        sum += d * CheckDigitWeight(i, rule2012);
    }
    // The check digit is the weighted sum mod 10. For example, "12" under the 2007 rule gives 1·1
    // + 2·3 = 7.
    return sum % 10;
}

int CheckDigit(QStringView text)
{
    const int k = NumberKindOf(text);
    // Kinds 1 and 2 use the 2007 rule, and every other kind, including 0 for unrecognised text,
    // uses the 2012 rule.
    return CheckDigitByRule(text, !(k == Kind2007 || k == KindSilesian));
}

QString AppendCheckDigit(const QString& text)
{
    return text + QChar('0' + CheckDigit(text));
}

bool HasValidCheckDigit(QStringView number)
{
    return HasValidCheckDigit(number, NumberKindOf(number));
}

bool HasValidCheckDigit(QStringView number, int kind)
{
    // The number without its check digit has the number's own kind, so its rule.
    const bool rule2007 = kind == Kind2007 || kind == KindSilesian;
    // The body is the 19 or 21 digits before the check digit, so only a number exactly one longer
    // can pass. Kind 0 is handled like the 22-digit kinds.
    const qsizetype body = rule2007 ? 19 : 21;
    return number.size() == body + 1
        && CheckDigitByRule(number.left(body), !rule2007) == number.at(body).unicode() - '0';
}

namespace
{
qint64 serialOf(QStringView number, int kind)
{
    // For kind 1 the serial is the 7 digits at positions 12-18. Silesian kinds skip the fixed 9
    // (position 14, or 16 after "00") and join the four digits on each side, so 1234 and 5678 give
    // 12345678. Kind 5 takes 12 digits at 9-20.
    switch (kind) {
    case Kind2007:
        return digitsValue(number, 12, 18);
    case KindSilesian:
        return digitsValue(number, 10, 13) * 10000 + digitsValue(number, 15, 18);
    case Kind2007Zero:
        return digitsValue(number, 14, 20);
    case KindSilesianZero:
    case KindSilesian2012:
        return digitsValue(number, 12, 15) * 10000 + digitsValue(number, 17, 20);
    case Kind2012:
        return digitsValue(number, 9, 20);
    default:
        return 0;
    }
}
} // namespace

qint64 SerialValue(QStringView number)
{
    return serialOf(number, NumberKindOf(number));
}

QString NumberWithSerial(const QString& templateNumber, qint64 serial)
{
    const QString& t = templateNumber;
    // Pads the serial to each width a kind needs. split8 rebuilds a Silesian body around its fixed
    // 9 and 8. Every branch builds a 19- or 21-digit body and appends a fresh check digit, so the
    // template's own check digit is dropped.
    const QString p7 = ZeroPad(serial, 7);
    const QString p8 = ZeroPad(serial, 8);
    const QString p12 = ZeroPad(serial, 12);
    auto split8 = [&](int constantLength) {
        return t.left(constantLength) + p8.left(4) + QLatin1Char('9') + p8.mid(4) + QLatin1Char('8');
    };
    switch (NumberKindOf(t)) {
    case Kind2007:
        return AppendCheckDigit(t.left(11) + p7 + at(t, 19));
    case KindSilesian:
        return AppendCheckDigit(split8(9));
    case Kind2007Zero:
        return AppendCheckDigit(t.left(13) + p7 + at(t, 21));
    case KindSilesianZero:
    case KindSilesian2012:
        return AppendCheckDigit(split8(11));
    case Kind2012:
        return AppendCheckDigit(t.left(8) + p12 + at(t, 21));
    default:
        return QString();
    }
}

namespace
{
bool sameConstantPart(QStringView a, int ka, QStringView b, int kb)
{
    // Whenever either number is not exactly 20 digits this reports a match, so 22-digit pairs pass
    // here; the run rule below adds their checks.
    if (a.size() != 20 || b.size() != 20)
        return true;
    if (ka != kb)
        return false;
    switch (ka) {
    case KindSilesian:
        // For Silesian numbers, positions 1-9 and the character at 14 must agree; for kind 1,
        // positions 1-11 and the character at 19 must agree.
        return a.left(9) == b.left(9) && at(a, 14) == at(b, 14);
    case Kind2007:
        return a.left(11) == b.left(11) && at(a, 19) == at(b, 19);
    default:
        return false;
    }
}
} // namespace

bool SameConstantPart(QStringView a, QStringView b)
{
    return sameConstantPart(a, NumberKindOf(a), b, NumberKindOf(b));
}

namespace
{
bool strictKind(int kind)
{
    return kind == KindSilesianZero || kind == Kind2012 || kind == KindSilesian2012;
}

bool sameRunConstantPart(QStringView a, int ka, QStringView b, int kb)
{
    // The 20-digit rule applies only when neither side is kind 4, 5 or 6.
    if (!strictKind(ka) && !strictKind(kb))
        return sameConstantPart(a, ka, b, kb);
    // Kind 6 is kind 4 in everything but its name.
    if (ka == KindSilesian2012)
        ka = KindSilesianZero;
    if (kb == KindSilesian2012)
        kb = KindSilesianZero;
    if (ka != kb)
        return false;
    // Kind 5 keeps positions 1-8 and 21 fixed; kinds 4 and 6 keep positions 1-11 and 16 fixed.
    if (ka == Kind2012)
        return a.left(8) == b.left(8) && at(a, 21) == at(b, 21);
    return a.left(11) == b.left(11) && at(a, 16) == at(b, 16);
}
} // namespace

bool SameRunConstantPart(QStringView a, QStringView b)
{
    return sameRunConstantPart(a, NumberKindOf(a), b, NumberKindOf(b));
}

qint64 PoolSize(QStringView first, QStringView last)
{
    const int k = NumberKindOf(first);
    if (k == KindNone)
        return 0;
    // Within one constant part the count is the serial difference plus one, so serials 10 to 14
    // give 5. A 22-digit first and last always land here.
    if (SameConstantPart(first, last))
        return SerialValue(last) - SerialValue(first) + 1;
    // For example, first serial 9999998 and last serial 1 give 10000001 + 1 - 9999998 = 4, namely
    // 9999998, 9999999, 0 and 1.
    if (k == Kind2007 || k == Kind2007Zero) {
        // Across a change of the constant part: the 7-digit serial runs to 9999999 and goes
        // on at 0 in the next constant part.
        return 10000001 + SerialValue(last) - SerialValue(first);
    }
    return 0;
}

bool IsNextNumber(QStringView a, QStringView b)
{
    return IsNextNumber(a, NumberFactsOf(a), b, NumberFactsOf(b));
}

TNumberFacts NumberFactsOf(QStringView number)
{
    const int kind = NumberKindOf(number);
    return {kind, serialOf(number, kind)};
}

bool IsNextNumber(QStringView a, const TNumberFacts& fa, QStringView b, const TNumberFacts& fb)
{
    if (sameRunConstantPart(a, fa.kind, b, fb.kind))
        return fa.serial + 1 == fb.serial;
    if (strictKind(fa.kind) || strictKind(fb.kind))
        return false;
    // Across a change of constant part, only kinds other than 4-6 can follow, and only as serial
    // 99999999 followed by serial 0.
    return fa.serial == 99999999 && fb.serial == 0;
}

QString RangeError(const QString& firstIn, const QString& lastIn)
{
    // Blanks around both numbers are trimmed first; the checks then run in a fixed order and the
    // first failure's message is returned.
    const QString first = TrimBlanks(firstIn);
    const QString last = TrimBlanks(lastIn);
    if (!IsWellFormedNumber(first))
        return QStringLiteral("nieprawidłowy numer początkowy");
    if (!IsWellFormedNumber(last))
        return QStringLiteral("nieprawidłowy numer końcowy");
    // The order means something only within one constant part; 22-digit numbers of kinds 4 to
    // 6 that differ outside the serial are refused below instead.
    if (SameRunConstantPart(first, last) && SerialValue(last) < SerialValue(first))
        return QStringLiteral("numer początkowy jest większy niż końcowy");
    const int k = NumberKindOf(first);
    if (k != NumberKindOf(last) || (strictKind(k) && !SameRunConstantPart(first, last)))
        return QStringLiteral("niezgodność stałych części numerów");
    if (k == KindNone)
        return QString();
    // Kinds 1 and 2 need 20 digits and the others 22, so a 19- or 21-digit body is refused here as
    // lacking its check digit.
    const int full = (k == Kind2007 || k == KindSilesian) ? 20 : 22;
    if (first.size() != full || last.size() != full)
        return QStringLiteral("nieprawidłowy numer; brak cyfry kontrolnej");
    const QString bad = QStringLiteral("nieprawidłowy numer; zła cyfra kontrolna");
    if (!HasValidCheckDigit(first))
        return bad + QStringLiteral(" w numerze początkowym");
    if (!HasValidCheckDigit(last))
        return bad + QStringLiteral(" w numerze końcowym");
    return QString();
}

TAnswer ValidateRange(const QString& first, const QString& last)
{
    const QString message = RangeError(first, last);
    return message.isEmpty() ? TAnswer::done() : TAnswer::refused(message);
}

QString BranchText(QStringView number)
{
    switch (NumberKindOf(number)) {
    case KindSilesian:
    case KindSilesianZero:
    case KindSilesian2012:
        return BranchList().at(11);
    case Kind2012: {
        const int code = int(digitsValue(number, 3, 4));
        if (code >= 1 && code <= BranchList().size())
            return BranchList().at(code - 1);
        return QStringLiteral("??");
    }
    default:
        return QStringLiteral("??");
    }
}

QString CategoryText(QStringView number)
{
    const int k = NumberKindOf(number);
    if (k != KindSilesianZero && k != Kind2012 && k != KindSilesian2012)
        return QStringLiteral("??");
    const QChar c = at(number, 21);
    if (c == QLatin1Char('8'))
        return QStringLiteral("Rp");
    if (c == QLatin1Char('9'))
        return QStringLiteral("Rpw");
    return QStringLiteral("??");
}

QString ContractText(QStringView number)
{
    if (NumberKindOf(number) != Kind2012)
        return QStringLiteral("??");
    const QChar c = at(number, 6);
    if (c == QLatin1Char('0'))
        return QStringLiteral("0 - Opieka zdrowotna");
    if (c == QLatin1Char('9'))
        return QStringLiteral("9 - Lecznictwo uzdrowiskowe");
    return QStringLiteral("??");
}

QString KindNameForPool(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("1 - Numer 2007-05-17");
    case 2: return QStringLiteral("2 - Numer śląski 2007-05-17");
    case 3: return QStringLiteral("3 - Numer 2007-05-17 z prefiksem 00");
    case 4: return QStringLiteral("4 - Numer śląski z prefiksem 00");
    case 5: return QStringLiteral("5 - Numer 2012-01-04");
    case 6: return QStringLiteral("6 - Numer śląski 2012-01-04");
    default: return QStringLiteral("????");
    }
}

// The calculator's list stops at kind 5, so kind 6 falls to the default here, and it uses a
// shorter name for kind 2.
QString KindNameForCalculator(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("1 - Numer 2007-05-17");
    case 2: return QStringLiteral("2 - Numer śląski");
    case 3: return QStringLiteral("3 - Numer 2007-05-17 z prefiksem 00");
    case 4: return QStringLiteral("4 - Numer śląski z prefiksem 00");
    case 5: return QStringLiteral("5 - Numer 2012-01-04");
    default: return QStringLiteral("??");
    }
}
