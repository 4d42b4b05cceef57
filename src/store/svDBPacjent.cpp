/*
 * Reads, filters, saves and deletes the patient rows of data_106. ListPatients turns the filter's
 * wildcard texts into loose LIKE conditions so the engine drops most rows, then lets
 * PatientMatches decide exactly on each row it reads. fromQuery maps each result row by position
 * onto kColumns. Saves and deletes go through SaveRegisterRow and DeleteRegisterRow on the shared
 * patients table slot, with the message shown when another window removed the row.
 */
#include "store/svDBPacjent.h"

#include "base/svGlobals.h"
#include "store/svDB.h"
#include "store/svRegisterRow.h"

namespace
{

// fromQuery reads these by index, so a column added or moved here must be moved there too.
const char* const kColumns = "idPacjenta, imie, nazwisko, pesel, miasto, kodPocztowy, ulica, nrDomu, nrMieszk, plec, "
                            "telefon, dataUr, KCh, przewlekle, uprawnienia, proFamilia, proAuctore, uwagi";

// One row of a query over kColumns, in their order.
TPacjent fromQuery(const TQuery& q)
{
    auto text = [&q](int i) { return q.Field(i).toString(); };
    // A logical column may come back as text or as a number: the text "TRUE" or "T" in any case
    // and with blanks, or any text holding a nonzero number, counts as true, so " t" gives true
    // and "0" gives false.
    auto flag = [&q](int i) {
        const QVariant v = q.Field(i);
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("TRUE") || s == QLatin1String("T") || s.toLongLong() != 0;
        }
        return v.toLongLong() != 0;
    };
    TPacjent p;
    p.idPacjenta = qint32(q.Field(0).toLongLong());
    p.imie = text(1);
    p.nazwisko = text(2);
    p.pesel = text(3);
    p.miasto = text(4);
    p.kodPocztowy = text(5);
    p.ulica = text(6);
    p.nrDomu = text(7);
    p.nrMieszk = text(8);
    p.plec = text(9);
    p.telefon = text(10);
    // Only the first ten characters are parsed, so a stored value with a time part such as
    // "1980-05-17 00:00:00" still gives 17 May 1980; any other form gives an invalid QDate.
    p.dataUr = QDate::fromString(text(11).left(10), QStringLiteral("yyyy-MM-dd"));
    p.KCh = text(12);
    p.przewlekle = flag(13);
    p.uprawnienia = text(14);
    p.proFamilia = flag(15);
    p.proAuctore = flag(16);
    p.uwagi = text(17);
    return p;
}

// A LIKE pattern that accepts at least every text the wildcard pattern accepts, so the engine
// can drop most rows and PatientMatches decides on the rest. LIKE ignores the case of ASCII
// letters only, so any other character stands for any one character ("_").
bool addPatternCondition(const QString& column, const QString& pattern, QStringList& where, QVariantList& params)
{
    const QChar w = QLatin1Char('*');
    QString rest;
    bool suffix = false;
    // Only a leading or a trailing wildcard can narrow the query, and a leading one is checked
    // first: "*ski" becomes a suffix condition, "Kow*" a prefix one.
    if (pattern.startsWith(w)) {
        rest = pattern.mid(1);
        suffix = true;
    } else if (pattern.endsWith(w)) {
        rest = pattern.left(pattern.size() - 1);
    } else {
        return false; // a wildcard only inside the pattern matches nothing
    }
    // A bare "*" accepts every value: no condition is added, but the search goes on (true).
    if (rest.isEmpty())
        return true;
    const QString like = Db::LikeLoose(rest);
    where << Db::LikeCaseBlind(column);
    // The rest "Kow" gives the pattern LikeLoose("Kow") followed by "%", the suffix "ski" gives
    // "%" followed by LikeLoose("ski").
    params << (suffix ? QStringLiteral("%") + like : like + QStringLiteral("%"));
    return true;
}
} // namespace


QList<TPacjent> ListPatients(TPacjent* filter, QString* error)
{
    QList<TPacjent> list;
    QStringList where;
    QVariantList params;
    if (filter) {
        // The filter is changed in place: each text without a wildcard gets a trailing "*", so an
        // empty field becomes "*" (any value) and "Kow" a prefix search, and PatientMatches later
        // gets these same patterns.
        for (QString* f : {&filter->imie, &filter->nazwisko, &filter->pesel, &filter->miasto})
            if (!f->contains(QLatin1Char('*')))
                f->append(QLatin1Char('*'));
        // An id of 0 means no condition on the id.
        if (filter->idPacjenta != 0) {
            where << QStringLiteral("idPacjenta = ?");
            params << filter->idPacjenta;
        }
        // The chain stops at the first impossible pattern, leaving where and params half built;
        // that does not matter, as the function then returns before any query.
        const bool possible = addPatternCondition(QStringLiteral("imie"), filter->imie, where, params)
            && addPatternCondition(QStringLiteral("nazwisko"), filter->nazwisko, where, params)
            && addPatternCondition(QStringLiteral("pesel"), filter->pesel, where, params)
            && addPatternCondition(QStringLiteral("miasto"), filter->miasto, where, params);
        // No row can match: an empty list without a query, and error is left untouched.
        if (!possible)
            return list;
    }
    QString sql = QStringLiteral("SELECT %1 FROM data_106").arg(QLatin1String(kColumns));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY rowid");
    TQuery q(sql, params);
    if (q.Open()) {
        while (q.Next()) {
            TPacjent row = fromQuery(q);
            // The LIKE conditions only let through a superset; PatientMatches gives the exact
            // answer for each row.
            if (!filter || PatientMatches(row, *filter))
                list.append(row);
        }
    }
    // Half a list would pass for the whole: a failed read gives none.
    if (q.Failed()) {
        if (error)
            *error = q.LastError();
        list.clear();
    }
    return list;
}

bool SavePatient(TPacjent& p, QString* error)
{
    // The key idPacjenta is not among the values: it goes to SaveRegisterRow separately, with the
    // table's own column names mapped from the record's fields.
    const TColumnValues values = {
        {QStringLiteral("imie"), p.imie},
        {QStringLiteral("nazwisko"), p.nazwisko},
        {QStringLiteral("pesel"), p.pesel},
        {QStringLiteral("dataUr"), p.dataUr},
        {QStringLiteral("kodPocztowy"), p.kodPocztowy},
        {QStringLiteral("miasto"), p.miasto},
        {QStringLiteral("ulica"), p.ulica},
        {QStringLiteral("nrDomu"), p.nrDomu},
        {QStringLiteral("nrMieszk"), p.nrMieszk},
        {QStringLiteral("plec"), p.plec},
        {QStringLiteral("telefon"), p.telefon},
        {QStringLiteral("KCh"), p.KCh},
        {QStringLiteral("przewlekle"), p.przewlekle},
        {QStringLiteral("uprawnienia"), p.uprawnienia},
        {QStringLiteral("uwagi"), p.uwagi},
        {QStringLiteral("proFamilia"), p.proFamilia},
        {QStringLiteral("proAuctore"), p.proAuctore}};
    return SaveRegisterRow(PatientsTable(), QStringLiteral("idPacjenta"), p.idPacjenta, values,
                           QStringLiteral("pacjent został usunięty w innym oknie"), error);
}

bool DeletePatient(const TPacjent& p, QString* error)
{
    return DeleteRegisterRow(PatientsTable(), QStringLiteral("idPacjenta"), p.idPacjenta,
                             QStringLiteral("pacjent został usunięty w innym oknie"), error);
}
