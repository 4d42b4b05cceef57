// Field checks of patients and drug lines.
#include "model/svFieldRules.h"

#include "model/btPesel.h"

#include <cmath>
#include <initializer_list>
#include <utility>

bool ShowsSomething(const QString& text)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        // A code point outside the BMP arrives as two UTF-16 units, and joining them lets
        // category() see the real character. A lone surrogate is not joined and falls to
        // Other_Surrogate, so it counts as invisible.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (QChar::isSpace(c))
            continue;
        // The first character whose category is not listed here counts as printed. Text made only
        // of blanks, controls, format characters and non-spacing or enclosing marks shows nothing.
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_NotAssigned:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Separator_Space:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
            continue;
        default:
            return true;
        }
    }
    return false;
}

qsizetype CharacterCount(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A well-formed surrogate pair counts once, while an unpaired surrogate counts as one
        // character by itself.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

bool PeselAcceptable(const QString& pesel)
{
    // An empty PESEL passes as not given. A non-empty one must be exactly 11 characters, because
    // PeselValid alone reads only the first 11 and accepts longer text.
    if (pesel.isEmpty())
        return true;
    return pesel.size() == 11 && PeselValid(pesel);
}

namespace {
using TLimit = std::pair<const QString*, std::pair<const char*, int>>;

// Checks the pairs in the order given and reports only the first field over its limit, measured in
// code points. The labels are UTF-8 literals with Polish letters, hence fromUtf8.
QString firstTooLong(std::initializer_list<TLimit> limits)
{
    for (const TLimit& l : limits)
        if (CharacterCount(*l.first) > l.second.second)
            return QStringLiteral("pole „%1” może mieć najwyżej %2 znaków")
                .arg(QString::fromUtf8(l.second.first))
                .arg(l.second.second);
    return QString();
}
} // namespace

QString PatientLengthError(const TPacjent& p)
{
    // The store's columns, as the patient card's fields bound them.
    return firstTooLong({ { &p.imie, { "Imię", 40 } }, { &p.nazwisko, { "Nazwisko", 60 } },
        { &p.pesel, { "PESEL", 11 } }, { &p.miasto, { "Miejscowość", 60 } }, { &p.kodPocztowy, { "Kod pocztowy", 6 } },
        { &p.ulica, { "Ulica", 80 } }, { &p.nrDomu, { "Nr domu", 10 } }, { &p.nrMieszk, { "Nr mieszkania", 10 } },
        { &p.plec, { "Płeć", 1 } }, { &p.telefon, { "Telefon", 30 } }, { &p.KCh, { "Oddział NFZ", 60 } },
        { &p.uprawnienia, { "Uprawnienia", 80 } }, { &p.uwagi, { "Uwagi", 500 } } });
}

QString DrugLengthError(const TMedicine& m)
{
    // The drug register's columns; the dosage has none of its own and takes the notes' width.
    return firstTooLong({ { &m.Nazwa, { "Nazwa", 100 } }, { &m.Postac, { "Postać", 100 } },
        { &m.Dawka, { "Dawka", 40 } }, { &m.Dawkowanie, { "Dawkowanie", 500 } }, { &m.Jm, { "J.m.", 30 } },
        { &m.Opakowanie, { "Opakowanie", 100 } }, { &m.Atc, { "ATC", 7 } }, { &m.Uwagi, { "Uwagi", 500 } } });
}

QString QuantityError(double quantity)
{
    // The negated comparison also refuses NaN, which fails every comparison; 0 and negatives get
    // the not-positive message.
    if (!(quantity > 0))
        return kQuantityNotPositiveText;
    // A fraction such as 2.5 differs from its floor 2.0 and is refused, while 3.0 passes.
    if (quantity != std::floor(quantity))
        return kBadQuantityText;
    return QString();
}
