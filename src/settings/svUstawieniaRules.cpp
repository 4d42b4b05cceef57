/*
 * Builds the rule of every settings column once and checks values against those rules. makeRules
 * lists each column with its kind and range, in the table's order. SettingRules keeps that list in
 * a function-local static, and FindSettingRule searches it by name. CheckSettingText parses a text
 * value by the rule's kind, then passes it to CheckSettingInt or CheckSettingString, which write
 * the refusal messages. The Clamp functions use the same rules to bring a stored value back inside
 * its range, with no message.
 */
#include "settings/svUstawieniaRules.h"

#include "model/svFieldRules.h"
#include "base/svGlobals.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{
using Kind = TSettingRule::Kind;

TSettingRule text(const char* column, int length)
{
    return {QString::fromLatin1(column), Kind::Text, 0, length, {}};
}

TSettingRule integer(const char* column, int min, int max)
{
    return {QString::fromLatin1(column), Kind::Integer, min, max, {}};
}

TSettingRule logical(const char* column)
{
    return {QString::fromLatin1(column), Kind::Boolean, 0, 1, {}};
}

QString slot(const char* prefix, int i)
{
    // The number is padded to two digits: slot("Czcionka", 3) gives "Czcionka03" and
    // slot("Czcionka", 10) gives "Czcionka10".
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

QList<TSettingRule> makeRules()
{
    QList<TSettingRule> r;
    // The provider: five edit lines, the branch list, REGON.
    for (const char* c : {"swd_nazwa1", "swd_nazwa2", "swd_adres1", "swd_adres2", "swd_dodinfo"})
        r << text(c, 100);
    // A max of 3 fits the stored form, the code plus a space, but a Branch value is checked
    // against the branch list, not by its length.
    r << TSettingRule{QStringLiteral("swd_symbolkch"), Kind::Branch, 0, 3, {}};
    r << text("swd_regon", 14);
    r << text("swd_fontname", 30);
    r << integer("swd_framesize", 0, 4);
    r << integer("swd_rcwidth", 98, 103);
    r << integer("swd_rcheight", 203, 211);
    for (const char* c : {"numerowanie", "frameexist", "drukNrNFZ", "boldBase"})
        r << logical(c);
    r << text("druk_Tekst", 200);
    for (const char* c : {"daneId", "daneId1", "daneId2"})
        r << text(c, 100);
    r << TSettingRule{QStringLiteral("WzorRecepty"), Kind::Choice, 0, 16, {QStringLiteral("2007-05-17"), QStringLiteral("2011-12-23")}};
    r << logical("RamkiLekiWl");
    r << integer("RamkiWewnPrzeryw", 0, 4);
    r << integer("regonDrukuj", 0, 2);
    r << integer("nrPrawaDrukuj", 0, 2);
    // Ten slots, each with a font name, a size and a bold flag, emitted one slot after another.
    // They match the ten-entry arrays of TUstawienia.
    for (int i = 1; i <= 10; ++i) {
        r << TSettingRule{slot("Czcionka", i), Kind::Text, 0, 30, {}};
        r << TSettingRule{slot("CzcionkaRozmiar", i), Kind::Integer, 1, 999, {}};
        r << TSettingRule{slot("Pogrub", i), Kind::Boolean, 0, 1, {}};
    }
    r << integer("StopkaPolozenie", 0, 1);
    // The printer columns. A position of 0 is the column's default before a position was chosen.
    for (const char* kind : {"single", "seria"}) {
        const QString p = QStringLiteral("prn_%1_").arg(QLatin1String(kind));
        r << TSettingRule{p + QStringLiteral("name"), Kind::Text, 0, 50, {}};
        r << TSettingRule{p + QStringLiteral("format"), Kind::Text, 0, 30, {}};
        r << TSettingRule{p + QStringLiteral("align"), Kind::Integer, 0, 9, {}};
        r << TSettingRule{p + QStringLiteral("rotate"), Kind::Boolean, 0, 1, {}};
    }
    for (const char* c : {"prn_seria_just_hor", "prn_seria_just_vert", "prn_seria_swd", "prn_seria_nfz"})
        r << logical(c);
    r << integer("prn_seria_nastronie", 0, 99);
    r << text("prn_dodatkowa_name", 50);
    r << text("prn_dodatkowa_format", 30);
    // 0: no warning.
    r << integer("pulaLimitWolnych", 0, 1000);
    return r;
}

// The branch codes of the list's entries ("01" ... "17").
bool isBranchCode(const QString& code)
{
    // Only the first two characters of each entry are compared, so "12" matches an entry that
    // begins "12 ".
    const QStringList& branches = BranchList();
    return std::any_of(branches.begin(), branches.end(), [&](const QString& b) { return b.left(2) == code; });
}
} // namespace

const QList<TSettingRule>& SettingRules()
{
    // Built on the first call only; C++ guarantees a function-local static is initialised once.
    // The references and the pointers from FindSettingRule stay valid for the rest of the program.
    static const QList<TSettingRule> rules = makeRules();
    return rules;
}

const TSettingRule* FindSettingRule(const QString& column)
{
    // A linear search that returns the first rule whose name matches.
    for (const TSettingRule& r : SettingRules())
        if (r.column.compare(column, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

bool CheckSettingInt(const TSettingRule& rule, qint64 value, QString* error)
{
    // Both ends of the range are inclusive; a Boolean rule's range is 0 to 1.
    if (value >= rule.min && value <= rule.max)
        return true;
    if (error)
        *error = rule.kind == Kind::Boolean
            ? QStringLiteral("ustawienie %1 przyjmuje tylko 0 (nie) lub 1 (tak)").arg(rule.column)
            : QStringLiteral("ustawienie %1 przyjmuje tylko liczbę całkowitą od %2 do %3").arg(rule.column).arg(rule.min).arg(rule.max);
    return false;
}

bool CheckSettingString(const TSettingRule& rule, const QString& value, QString* error)
{
    switch (rule.kind) {
    case Kind::Choice:
        if (rule.choices.contains(value))
            return true;
        if (error)
            *error = QStringLiteral("ustawienie %1 przyjmuje tylko wartości: %2").arg(rule.column, rule.choices.join(QStringLiteral(", ")));
        return false;
    case Kind::Branch: {
        // Trailing blanks are dropped first, so the stored "12 " passes as "12", and a value that
        // is empty after trimming means no branch.
        const QString code = TrimRightBlanks(value);
        if (code.isEmpty() || isBranchCode(code))
            return true;
        if (error)
            *error = QStringLiteral("ustawienie %1 przyjmuje tylko kod oddziału NFZ od 01 do 17 (albo nic)").arg(rule.column);
        return false;
    }
    default:
        // Characters as the user counts them: a letter outside the basic plane is one, not two.
        if (CharacterCount(value) <= rule.max)
            return true;
        if (error)
            *error = QStringLiteral("ustawienie %1 mieści najwyżej %2 znaków (podano %3)").arg(rule.column).arg(rule.max).arg(CharacterCount(value));
        return false;
    }
}

bool CheckSettingText(const QString& column, const QString& value, QVariant* stored, QString* error)
{
    const TSettingRule* rule = FindSettingRule(column);
    if (!rule) {
        if (error)
            *error = QStringLiteral("nieznane ustawienie: %1").arg(column);
        return false;
    }
    if (rule->kind == Kind::Integer || rule->kind == Kind::Boolean) {
        // Digits only (an optional minus), at most ten: "abc", "1e3", " 5" and values past the
        // integer's range are refused, not read as 0 or cut.
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,10}$"));
        QString v = value;
        // "TAK" becomes 1 and "Nie" becomes 0, in any letter case. Any other text must pass the
        // digits test like an integer.
        if (rule->kind == Kind::Boolean) {
            const QString lower = value.toLower();
            if (lower == QLatin1String("true") || lower == QLatin1String("tak"))
                v = QStringLiteral("1");
            else if (lower == QLatin1String("false") || lower == QLatin1String("nie"))
                v = QStringLiteral("0");
        }
        if (!whole.match(v).hasMatch())
            return CheckSettingInt(*rule, qint64(rule->max) + 1, error);
        // At most ten digits, so the value always fits in qint64.
        const qint64 n = v.toLongLong();
        if (!CheckSettingInt(*rule, n, error))
            return false;
        if (stored)
            *stored = n;
        return true;
    }
    if (!CheckSettingString(*rule, value, error))
        return false;
    if (stored)
        *stored = rule->kind == Kind::Branch && !IsBlank(value) ? TrimRightBlanks(value) + QLatin1Char(' ') : value;
    return true;
}

int ClampSettingInt(const TSettingRule& rule, qint64 value)
{
    // The value is clamped in 64 bits before it is narrowed to int, so a huge value becomes max
    // instead of wrapping. For example, swd_rcwidth 150 gives 103.
    return int(std::clamp<qint64>(value, rule.min, rule.max));
}

QString ClampSettingString(const TSettingRule& rule, const QString& value, const QString& fallback)
{
    if (CheckSettingString(rule, value, nullptr))
        return value;
    // A text that is too long is cut to its first max UTF-16 units. A Choice or Branch value that
    // fails gets the fallback.
    return rule.kind == Kind::Text ? value.left(rule.max) : fallback;
}
