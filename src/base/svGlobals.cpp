/*
 * Shared text and file helpers: the fixed branch, entitlement and payment-level lists, built once
 * as function-local statics and handed out by reference; case-insensitive file matching by mask,
 * used both to delete files and to find the first match; blank-only trimming, Polish upper-casing,
 * 1-based substrings and number conversions that return empty or zero instead of failing. Ordering
 * by Windows-1250 codes rests on cp1250Code, which CompareCp1250 uses directly and Cp1250SortKey
 * turns into comparable bytes.
 */
#include "base/svGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ProgramTitle()
{
    return kProductWord + QLatin1Char(' ') + kProgramVersion;
}

const QStringList& BranchList()
{
    // Built on the first call only; every entry starts with its two-digit code, 01 to 17.
    static const QStringList list{
        QStringLiteral("01 Dolnośląski"),      QStringLiteral("02 Kujawsko-Pomorski"),
        QStringLiteral("03 Lubelski"),         QStringLiteral("04 Lubuski"),
        QStringLiteral("05 Łódzki"),           QStringLiteral("06 Małopolski"),
        QStringLiteral("07 Mazowiecki"),       QStringLiteral("08 Opolski"),
        QStringLiteral("09 Podkarpacki"),      QStringLiteral("10 Podlaski"),
        QStringLiteral("11 Pomorski"),         QStringLiteral("12 Śląski"),
        QStringLiteral("13 Świętokrzyski"),    QStringLiteral("14 Warmińsko-Mazurski"),
        QStringLiteral("15 Wielkopolski"),     QStringLiteral("16 Zachodniopomorski"),
        QStringLiteral("17 Departament d/s służb mundurowych"),
    };
    return list;
}

const QStringList& EntitlementList()
{
    static const QStringList list{
        QStringLiteral(" X"),
        QStringLiteral("AZ z tytułu azbestu"),
        QStringLiteral("CN obyw. PL (ciąża, poród, połóg)"),
        QStringLiteral("DN PL < niż 18 lat"),
        QStringLiteral("IB inwalida wojenny"),
        QStringLiteral("IN skazani"),
        QStringLiteral("IW inwalida wojskowy"),
        QStringLiteral("NB nieubezpieczony bezdomny"),
        QStringLiteral("PO żołnierz"),
        QStringLiteral("SU szersze uprawnienia"),
        QStringLiteral("WP członkowie rodzin żoł., przeszk. wojskowe"),
        QStringLiteral("ZK zasłużony dawca krwi lub przeszczepu"),
    };
    return list;
}

const QStringList& PaymentLevelList()
{
    static const QStringList list{QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("30%"),
                                  QStringLiteral("50%"), QStringLiteral("100%")};
    return list;
}

namespace
{
// The folder part of the mask names the directory and its file-name part is the filter; hidden and
// system files count, subfolders do not, and the list is sorted by name regardless of case.
QFileInfoList matchingFiles(const QString& maskWithFolder)
{
    const QFileInfo mask(maskWithFolder);
    QDir dir = mask.dir();
    // The original system matched file names without regard to case.
    return dir.entryInfoList(QStringList{mask.fileName()},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name | QDir::IgnoreCase);
}
} // namespace

void DeleteMatchingFiles(const QString& maskWithFolder)
{
    for (const QFileInfo& info : matchingFiles(maskWithFolder)) {
        QFile file(info.absoluteFilePath());
        // The owner's write right is added first so that a read-only file goes as well; failures
        // of either call are not reported, so a file that cannot be removed simply stays.
        file.setPermissions(file.permissions() | QFile::WriteOwner);
        file.remove();
    }
}

void FirstMatchingFileName(const QString& maskWithFolder, QString& name)
{
    const QFileInfoList found = matchingFiles(maskWithFolder);
    // With no match, name keeps whatever the caller passed in; otherwise it gets the bare file
    // name of the first match in case-insensitive order.
    if (!found.isEmpty())
        name = found.first().fileName();
}

QString TrimLeftBlanks(const QString& text)
{
    qsizetype i = 0;
    // Only the space character counts as blank: tabs and line breaks stay, so a leading tab stops
    // the trim.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QString TrimRightBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString TrimBlanks(const QString& text)
{
    return TrimLeftBlanks(TrimRightBlanks(text));
}

bool IsBlank(const QString& text)
{
    return TrimBlanks(text).isEmpty();
}

QString UpperPl(const QString& text)
{
    static const QString small = QStringLiteral("ąćęłńóśźż");
    static const QString capital = QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    QString result = text;
    for (QChar& c : result) {
        // Plain a to z is shifted by hand, and only the nine Polish letters are mapped after it,
        // so letters of other alphabets keep their case.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - 'a' + 'A');
        } else if (c.unicode() >= 0x80) { // the Polish letters; plain characters stay as they are
            const qsizetype i = small.indexOf(c);
            if (i >= 0)
                c = capital.at(i);
        }
    }
    return result;
}

QString CopyRange(const QString& text, int from, int to)
{
    // Positions are 1-based and inclusive, clamped to the text: CopyRange("abcdef", 0, 3) gives
    // "abc", (5, 9) gives "ef", and to below from gives an empty text.
    if (from < 1)
        from = 1;
    if (to > text.size())
        to = int(text.size());
    if (to < from)
        return QString();
    return text.mid(from - 1, to - from + 1);
}

QString ZeroPad(qint64 value, int width)
{
    QString s = QString::number(value);
    // The width is a minimum and a longer number is kept whole: ZeroPad(42, 5) gives "00042",
    // ZeroPad(123456, 3) gives "123456".
    while (s.size() < width)
        s.prepend(QLatin1Char('0'));
    return s;
}

qint64 TextToInt64(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    // Text that is no base-10 integer, or lies outside qint64, gives 0, indistinguishable from
    // "0".
    return ok ? v : 0;
}

double TextToFloat(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok); // QString::toDouble always uses "." as decimal point
    return ok ? v : 0.0;
}

QString Choose(bool flag, const QString& a, const QString& b)
{
    return flag ? a : b;
}

bool WildcardMatch(const QString& pattern, const QString& text, QChar wildcard)
{
    // A pattern without the wildcard accepts every text. A leading wildcard is checked first and
    // makes the rest a case-sensitive suffix; otherwise a trailing one makes a prefix; any other
    // wildcard is a literal. With '*', "*.txt" takes "a.txt" and "a*b" takes nothing.
    if (!pattern.contains(wildcard))
        return true;
    // An empty rest matches every text, an empty (null) one too.
    if (pattern.startsWith(wildcard)) {
        const QString rest = pattern.mid(1);
        return rest.isEmpty() || text.endsWith(rest);
    }
    if (pattern.endsWith(wildcard)) {
        const QString rest = pattern.left(pattern.size() - 1);
        return rest.isEmpty() || text.startsWith(rest);
    }
    return false;
}

namespace
{
// Windows-1250 code of a character; characters outside the code page sort after it.
int cp1250Code(QChar c)
{
    // Below 0x80 the code is the Unicode value; a character of high has code 0x80 plus its index
    // there; any other gets 0x100 plus its Unicode value, so it sorts after the whole code page.
    const ushort u = c.unicode();
    if (u < 0x80)
        return u;
    static const QString high = QStringLiteral(
        "€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ\u0090‘’“”•–—\u0098™š›śťžź\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż"
        "ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙");
    const qsizetype i = high.indexOf(c);
    return i >= 0 ? int(0x80 + i) : 0x100 + u;
}
} // namespace

int CompareCp1250(const QString& a, const QString& b)
{
    // Code by code up to the shorter length; when one text is a prefix of the other, the shorter
    // sorts first.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = cp1250Code(a.at(i)) - cp1250Code(b.at(i));
        if (d != 0)
            return d < 0 ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string Cp1250SortKey(const QString& text, bool upper)
{
    static const QString small = QStringLiteral("ąćęłńóśźż");
    static const QString capital = QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    // A code below 0xFF is its own byte; 0xFF and the characters outside the code page (which
    // come after it) are 0xFF and two bytes of their distance from 0xFF, so bytes compare as codes.
    std::string key;
    key.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - 'a' + 'A');
        } else if (upper && c.unicode() >= 0x80) {
            const qsizetype i = small.indexOf(c);
            if (i >= 0)
                c = capital.at(i);
        }
        const int code = cp1250Code(c);
        if (code < 0xFF) {
            key.push_back(char(code));
        } else {
            // The code-page character with code 0xFF gives bytes FF 00 00; U+0100, outside the
            // page, gets code 0x200 and bytes FF 01 01.
            const int beyond = qMin(code - 0xFF, 0xFFFF);
            key.push_back(char(0xFF));
            key.push_back(char(beyond >> 8));
            key.push_back(char(beyond & 0xFF));
        }
    }
    return key;
}
