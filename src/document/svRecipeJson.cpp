// Reading a prescription from JSON and writing it into a form.
#include "document/svRecipeJson.h"

#include "base/Clock.h"
#include "base/svGlobals.h"
#include "model/svFieldRules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>

namespace
{
// One format serves both ways: dates are parsed with it, and the realisation date is written back
// with it. A date read from the file is therefore stored in the same shape it came in.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Tests for ASCII digits only, so other scripts' digits fail. An empty text passes, which is why
// the caller tests emptiness separately.
bool allDigits(const QString& t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The issue panel offers only the list's entitlements; the code is an entry's first two characters.
bool knownEntitlement(const QString& text)
{
    // A blank or absent entitlement is accepted, meaning none. Otherwise the trimmed first two
    // characters must equal the trimmed first two characters of some list entry; anything after
    // them is ignored on both sides.
    const QString code = TrimBlanks(text.left(2));
    if (code.isEmpty())
        return true;
    for (const QString& entry : EntitlementList())
        if (TrimBlanks(entry.left(2)) == code)
            return true;
    return false;
}

// A text of the file quoted in a message: short, and on one line whatever it holds.
QString quoted(const QString& text)
{
    // The text is cut to 40 UTF-16 units. Control characters and Unicode line or paragraph
    // separators become spaces, so a hostile key or value cannot break a message across lines.
    QString shown = text.left(40);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return shown;
}

// The limit is shown in whole KB by integer division, so a limit that is not a multiple of 1024 is
// shown rounded down.
QString tooLargeMessage()
{
    return QStringLiteral("recepta: plik jest większy niż %1 KB").arg(kMaxPrescriptionFileBytes / 1024);
}

// Keeps reading after an error: each accessor returns a neutral value on failure, and the caller
// tests ok() at the end. Only the first message is kept, so the user sees the earliest problem
// found.
class Reader
{
public:
    explicit Reader(QString* error) : m_error(error) {}

    // Always returns false, so `return fail(...)` ends a check as failed. A later failure still
    // clears m_ok but leaves the first message in place.
    bool fail(const QString& message)
    {
        if (m_error && m_error->isEmpty())
            *m_error = message;
        m_ok = false;
        return false;
    }
    bool ok() const { return m_ok; }

    // A misspelt key would silently print a blank field: every key must be a known one.
    bool knownKeys(const QJsonObject& o, std::initializer_list<const char*> keys, const QString& where)
    {
        // Stops at the first unknown key and reports only that one. The comparison is exact and
        // case-sensitive, so "Imie" is refused where "imie" is expected.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.key() == QLatin1String(k);
            if (!known)
                return fail(QStringLiteral("%1: nieznane pole \"%2\"").arg(where, quoted(it.key())));
        }
        return true;
    }

    // An absent key or a JSON null gives an empty text without error. A number or a bool is
    // refused, not converted.
    QString text(const QJsonObject& o, const char* key, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return QString();
        if (!v.isString()) {
            fail(QStringLiteral("%1: pole \"%2\" musi być tekstem").arg(where, QLatin1String(key)));
            return QString();
        }
        return v.toString();
    }
    // Absent or null means false. The string "true" is refused, because only a JSON bool is
    // accepted.
    bool flag(const QJsonObject& o, const char* key, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return false;
        if (!v.isBool()) {
            fail(QStringLiteral("%1: pole \"%2\" musi mieć wartość true lub false").arg(where, QLatin1String(key)));
            return false;
        }
        return v.toBool();
    }
    // Returns the caller's default when the key is absent or null; the drug quantity, for example,
    // defaults to 1.
    double number(const QJsonObject& o, const char* key, const QString& where, double absent)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return absent;
        if (!v.isDouble()) {
            fail(QStringLiteral("%1: pole \"%2\" musi być liczbą").arg(where, QLatin1String(key)));
            return absent;
        }
        return v.toDouble();
    }
    // The default also passes through number(). If number() failed, it returned that default,
    // which is whole, so no second message arises. Fractions fail (3.5), as does any magnitude
    // above 2147483647, which also refuses -2147483648.
    int whole(const QJsonObject& o, const char* key, const QString& where, int absent)
    {
        const double d = number(o, key, where, absent);
        if (d != std::floor(d) || std::fabs(d) > 2147483647.0) {
            fail(QStringLiteral("%1: pole \"%2\" musi być liczbą całkowitą").arg(where, QLatin1String(key)));
            return absent;
        }
        return int(d);
    }
    // Input is trimmed before parsing. A blank or absent date yields an invalid QDate with no
    // failure, and callers read that as "not given".
    QDate date(const QJsonObject& o, const char* key, const QString& where)
    {
        const QString t = TrimBlanks(text(o, key, where));
        if (t.isEmpty())
            return QDate();
        const QDate d = QDate::fromString(t, kDateFormat);
        if (!d.isValid())
            fail(QStringLiteral("%1: nieprawidłowa data \"%2\" (oczekiwano RRRR-MM-DD)").arg(where, quoted(t)));
        return d;
    }

private:
    QString* m_error;
    bool m_ok = true;
};

// The patient is reset first, so no field of an earlier patient survives. An unknown key returns
// before any field is read. A type error stops the reading before the PESEL, length and name
// checks run.
void readPatient(Reader& r, const QJsonObject& o, TPacjent& p)
{
    const QString where = QStringLiteral("pacjent");
    p = TPacjent();
    if (!r.knownKeys(o, {"idPacjenta", "imie", "nazwisko", "pesel", "miasto", "kodPocztowy", "ulica", "nrDomu", "nrMieszk",
                         "plec", "telefon", "dataUr", "KCh", "przewlekle", "uprawnienia", "proFamilia", "proAuctore",
                         "uwagi"},
                     where))
        return;
    p.idPacjenta = r.whole(o, "idPacjenta", where, 0);
    p.imie = r.text(o, "imie", where);
    p.nazwisko = r.text(o, "nazwisko", where);
    p.pesel = r.text(o, "pesel", where);
    p.miasto = r.text(o, "miasto", where);
    p.kodPocztowy = r.text(o, "kodPocztowy", where);
    p.ulica = r.text(o, "ulica", where);
    p.nrDomu = r.text(o, "nrDomu", where);
    p.nrMieszk = r.text(o, "nrMieszk", where);
    p.plec = r.text(o, "plec", where);
    p.telefon = r.text(o, "telefon", where);
    p.dataUr = r.date(o, "dataUr", where);
    // Only a date after today fails; a birth date of today is accepted.
    if (p.dataUr.isValid() && p.dataUr > Clock::today())
        r.fail(QStringLiteral("pacjent: data urodzenia jest późniejsza niż dzisiejsza"));
    p.KCh = r.text(o, "KCh", where);
    p.przewlekle = r.flag(o, "przewlekle", where);
    p.uprawnienia = r.text(o, "uprawnienia", where);
    p.proFamilia = r.flag(o, "proFamilia", where);
    p.proAuctore = r.flag(o, "proAuctore", where);
    p.uwagi = r.text(o, "uwagi", where);
    // Later checks would work on half-read fields, and their message would be dropped anyway.
    if (!r.ok())
        return;
    // What the patient card asks before a patient can be chosen at all.
    if (!PeselAcceptable(p.pesel)) {
        r.fail(kBadPeselText);
        return;
    }
    const QString tooLong = PatientLengthError(p);
    if (!tooLong.isEmpty()) {
        r.fail(QStringLiteral("%1: %2").arg(where, tooLong));
        return;
    }
    // The first name is checked before the surname, so when both are missing only "Imię" is
    // reported.
    if (!ShowsSomething(p.imie))
        r.fail(kMissingFieldText + QStringLiteral("Imię"));
    else if (!ShowsSomething(p.nazwisko))
        r.fail(kMissingFieldText + QStringLiteral("Nazwisko"));
}

// The checks of the issue panel for one drug line.
void readDrug(Reader& r, const QJsonObject& o, int index, TMedicine& m)
{
    // Drugs are numbered from one in messages: index 0 is "lek 1".
    const QString where = QStringLiteral("lek %1").arg(index + 1);
    m.Clear();
    if (!r.knownKeys(o, {"IdLeku", "Nazwa", "Postac", "Dawka", "Dawkowanie", "Ilosc", "Jm", "Opakowanie", "Cito",
                         "NieZamieniac", "Atc", "Receptariusz", "Uwagi", "Odplatnosc"},
                     where))
        return;
    m.IdLeku = r.whole(o, "IdLeku", where, 0);
    m.Nazwa = r.text(o, "Nazwa", where);
    m.Postac = r.text(o, "Postac", where);
    m.Dawka = r.text(o, "Dawka", where);
    m.Dawkowanie = r.text(o, "Dawkowanie", where);
    // A missing quantity means one unit.
    m.Ilosc = r.number(o, "Ilosc", where, 1);
    m.Jm = r.text(o, "Jm", where);
    m.Opakowanie = r.text(o, "Opakowanie", where);
    m.Cito = r.flag(o, "Cito", where);
    m.NieZamieniac = r.flag(o, "NieZamieniac", where);
    m.Atc = r.text(o, "Atc", where);
    m.Receptariusz = r.flag(o, "Receptariusz", where);
    m.Uwagi = r.text(o, "Uwagi", where);
    m.Odplatnosc = r.whole(o, "Odplatnosc", where, 0);
    if (!r.ok())
        return;
    const QString tooLong = DrugLengthError(m);
    if (!tooLong.isEmpty()) {
        r.fail(QStringLiteral("%1: %2").arg(where, tooLong));
        return;
    }
    if (!ShowsSomething(m.Nazwa)) {
        r.fail(QStringLiteral("%1: %2").arg(where, kNoDrugNameText));
        return;
    }
    // The window's rule (a whole number of units, at least one), and a bound of the file's own:
    // a JSON number may be far larger than any quantity typed.
    const QString badQuantity = m.Ilosc > 1e9 ? kBadQuantityText : QuantityError(m.Ilosc);
    if (!badQuantity.isEmpty()) {
        r.fail(QStringLiteral("%1: %2").arg(where, badQuantity));
        return;
    }
    // The payment level must be a valid index into PaymentLevelList. With four levels, 0..3 pass
    // and 4 fails with "dozwolone 0..3". Drawing indexes the same list.
    if (m.Odplatnosc < 0 || m.Odplatnosc >= PaymentLevelList().size())
        r.fail(QStringLiteral("%1: nieprawidłowa odpłatność %2 (dozwolone 0..%3)")
                   .arg(where)
                   .arg(m.Odplatnosc)
                   .arg(PaymentLevelList().size() - 1));
}
} // namespace

// The error text is always written, and left empty on success. The output is written only on
// success, so a failed read leaves the caller's prescription untouched.
bool ReadPrescriptionJson(const QByteArray& json, TPrescription* out, QString* error)
{
    QString message;
    Reader r(&message);
    TPrescription result;
    QJsonParseError parseError{};
    QJsonDocument doc;
    // The size is checked before parsing, so an oversized input is never handed to the JSON
    // parser.
    if (json.size() > kMaxPrescriptionFileBytes)
        r.fail(tooLargeMessage());
    else
        doc = QJsonDocument::fromJson(json, &parseError);
    // The first branch is empty on purpose: the size failure is already recorded.
    if (!r.ok()) {
    } else if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        r.fail(parseError.error != QJsonParseError::NoError
                   ? QStringLiteral("recepta: niepoprawny JSON (%1, znak %2)")
                         .arg(parseError.errorString())
                         .arg(parseError.offset)
                   : QStringLiteral("recepta: oczekiwano obiektu JSON"));
    } else {
        const QJsonObject o = doc.object();
        const QString where = QStringLiteral("recepta");
        // An unknown top-level key does not stop reading. The remaining fields are still checked,
        // but the unknown key's message stays the one reported.
        r.knownKeys(o, {"patient", "uprawnienia", "przewlekle", "dataReal", "specjalny", "numer", "leki"}, where);
        const QJsonValue patient = o.value(QLatin1String("patient"));
        if (patient.isObject()) {
            readPatient(r, patient.toObject(), result.Patient);
            // Set even when the patient's checks failed; that does no harm, because a failure
            // returns before the result is handed out. CheckNumberedPrescription tests this flag.
            result.PatientChosen = true;
        } else if (!patient.isUndefined() && !patient.isNull()) {
            r.fail(QStringLiteral("recepta: pole \"patient\" musi być obiektem"));
        }
        result.Entitlement = r.text(o, "uprawnienia", where);
        // The length limit counts characters with CharacterCount, and only an entitlement within
        // 80 of them is looked up in the list.
        if (CharacterCount(result.Entitlement) > 80)
            r.fail(QStringLiteral("recepta: pole „Uprawnienia” może mieć najwyżej 80 znaków"));
        else if (!knownEntitlement(result.Entitlement))
            r.fail(QStringLiteral("recepta: nieznane uprawnienia „%1”").arg(quoted(result.Entitlement)));
        result.Chronic = r.flag(o, "przewlekle", where);
        const QDate real = r.date(o, "dataReal", where);
        // Stored as text; an absent or blank date gives an empty text, not an invalid date string.
        result.RealisationDate = real.isValid() ? real.toString(kDateFormat) : QString();
        const QString special = TrimBlanks(r.text(o, "specjalny", where));
        // Matching is exact after trimming, so "Pro Familia" is refused. Blank and "none" both
        // mean no annotation.
        if (special.isEmpty() || special == QLatin1String("none"))
            result.Special = rpNone;
        else if (special == QLatin1String("pro familia"))
            result.Special = rpProFamilia;
        else if (special == QLatin1String("pro auctore"))
            result.Special = rpProAuctore;
        else
            r.fail(QStringLiteral("recepta: nieznana wartość \"specjalny\": \"%1\" (none, pro familia, pro auctore)")
                       .arg(quoted(special)));
        // An empty number is allowed. Otherwise the number must be digits only and at most 22
        // long, the same 22 to which drawing cuts the number.
        result.Number = TrimBlanks(r.text(o, "numer", where));
        if (!result.Number.isEmpty() && !allDigits(result.Number))
            r.fail(QStringLiteral("recepta: numer recepty może zawierać tylko cyfry"));
        else if (result.Number.size() > 22)
            r.fail(QStringLiteral("recepta: numer recepty może mieć najwyżej 22 cyfry"));

        const QJsonValue leki = o.value(QLatin1String("leki"));
        if (leki.isArray()) {
            const QJsonArray list = leki.toArray();
            // With six or more drugs this fails before the loop, and the loop then reads none,
            // since it runs only while ok().
            if (list.size() > 5)
                r.fail(QStringLiteral("przekroczono maksymalną liczbę leków na recepcie"));
            // Reading stops at the first failing drug. A drug that failed is still appended, but
            // the whole result is discarded.
            for (int i = 0; i < list.size() && r.ok(); ++i) {
                if (!list.at(i).isObject()) {
                    r.fail(QStringLiteral("lek %1: oczekiwano obiektu").arg(i + 1));
                    break;
                }
                TMedicine m;
                readDrug(r, list.at(i).toObject(), i, m);
                result.Medicines.push_back(m);
            }
        } else if (!leki.isUndefined() && !leki.isNull()) {
            r.fail(QStringLiteral("recepta: pole \"leki\" musi być listą"));
        }
    }
    if (error)
        *error = message;
    if (!r.ok())
        return false;
    if (out)
        *out = result;
    return true;
}

// Open errors are reported with the path; every other check is left to ReadPrescriptionJson.
bool ReadPrescriptionJsonFile(const QString& path, TPrescription* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("nie można otworzyć pliku %1").arg(path);
        return false;
    }
    // Read no more than one byte past the limit: a huge file is refused without being loaded.
    return ReadPrescriptionJson(file.read(kMaxPrescriptionFileBytes + 1), out, error);
}

// Passes only when the file held a patient object. On success the error text is left as it was.
bool CheckNumberedPrescription(const TPrescription& prescription, QString* error)
{
    if (prescription.PatientChosen)
        return true;
    if (error)
        *error = kNoPatientText;
    return false;
}
