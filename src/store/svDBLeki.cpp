#include "store/svDBLeki.h"

#include "base/svGlobals.h"
#include "store/svDB.h"
#include "store/svRegisterRow.h"

#include <optional>

namespace
{
const char* const kColumns = "idLeku, nazwa, rodzajOpak, dawka, jm, ilosc, atc, receptariusz, uwagi, odplat";

// One row of a query over kColumns, in their order.
TMedicine fromQuery(const TQuery& q)
{
    TMedicine m;
    m.IdLeku = qint32(q.Field(0).toLongLong());
    m.Nazwa = q.Field(1).toString();
    m.Postac = q.Field(2).toString();
    m.Dawka = q.Field(3).toString();
    m.Jm = q.Field(4).toString();
    m.Opakowanie = q.Field(5).toString();
    m.Atc = q.Field(6).toString();
    const QVariant formulary = q.Field(7);
    m.Receptariusz = formulary.typeId() == QMetaType::QString
        ? QStringList{"TRUE", "T"}.contains(formulary.toString().trimmed().toUpper()) || formulary.toString().toLongLong() != 0
        : formulary.toLongLong() != 0;
    m.Uwagi = q.Field(8).toString();
    m.Odplatnosc = qint32(q.Field(9).toLongLong());
    return m;
}

// The case-blind name comparison of the base's locate.
QString nameKey(const QString& s)
{
    return UpperPl(s).toUpper();
}

// A LIKE prefix that accepts at least every name beginning with the text in any letter case.
QString likePrefix(const QString& text)
{
    return Db::LikeLoose(text) + QStringLiteral("%");
}

bool deleteFrom(TTable& t, const TMedicine& drug, QString* error)
{
    return DeleteRegisterRow(t, QStringLiteral("idLeku"), drug.IdLeku, QStringLiteral("lek został usunięty w innym oknie"),
                             error);
}

// Half a list would pass for the whole: a failed read gives none.
void endRead(const TQuery& q, QList<TMedicine>& list, QString* error)
{
    if (!q.Failed())
        return;
    if (error)
        *error = q.LastError();
    list.clear();
}
} // namespace

bool DrugMatches(const TMedicine& row, const TMedicine& filter)
{
    const QString pattern = filter.Nazwa.contains(QLatin1Char('*')) ? filter.Nazwa : filter.Nazwa + QLatin1Char('*');
    if (IsBlank(pattern))
        return true;
    return WildcardMatch(UpperPl(pattern), UpperPl(row.Nazwa), QLatin1Char('*'));
}

QList<TMedicine> ListMainDrugs(const TMedicine& filter, QString* error)
{
    QList<TMedicine> list;
    // The base is stored in the order of its names: from the first name that begins with the
    // text, take rows while they match. The engine skips to the first row that may begin with
    // it; the exact test is made here.
    QString sql = QStringLiteral("SELECT %1 FROM data_108").arg(QLatin1String(kColumns));
    QVariantList params;
    if (!filter.Nazwa.isEmpty()) {
        sql += QStringLiteral(" WHERE rowid >= (SELECT min(rowid) FROM data_108 WHERE %1)").arg(Db::LikeCaseBlind(QStringLiteral("nazwa")));
        params << likePrefix(filter.Nazwa);
    }
    sql += QStringLiteral(" ORDER BY rowid");
    TQuery q(sql, params);
    if (!q.Open()) {
        endRead(q, list, error);
        return list;
    }
    const QString wanted = nameKey(filter.Nazwa);
    bool found = false;
    while (q.Next()) {
        TMedicine row = fromQuery(q);
        if (!found) {
            if (!nameKey(row.Nazwa).startsWith(wanted))
                continue;
            found = true;
        }
        if (!DrugMatches(row, filter))
            break;
        list.append(row);
    }
    endRead(q, list, error);
    return list;
}

QList<TMedicine> ListOwnDrugs(const TMedicine* filter, QString* error)
{
    QList<TMedicine> list;
    TQuery q(QStringLiteral("SELECT %1 FROM data_110 ORDER BY rowid").arg(QLatin1String(kColumns)));
    if (q.Open()) {
        while (q.Next()) {
            TMedicine row = fromQuery(q);
            if (!filter || DrugMatches(row, *filter))
                list.append(row);
        }
    }
    endRead(q, list, error);
    return list;
}

QList<TAtcGroup> AtcLevels(const QString& code)
{
    QList<TAtcGroup> levels;
    const QString whole = TrimBlanks(code);
    if (whole.isEmpty())
        return levels;
    QStringList prefixes;
    QStringList marks;
    for (qsizetype n = 1; n <= whole.size(); ++n) {
        prefixes << whole.left(n);
        marks << QStringLiteral("?");
    }
    QVariantList params;
    for (const QString& p : prefixes)
        params << p;
    TQuery q(QStringLiteral("SELECT KOD_ATC, NAZWA FROM data_107 WHERE KOD_ATC IN (%1) ORDER BY rowid").arg(marks.join(QLatin1Char(','))),
             params);
    if (!q.Open())
        return levels;
    // The first row of each level, in stored order, as a locate would find it.
    QList<std::optional<TAtcGroup>> byLength(prefixes.size());
    while (q.Next()) {
        const QString kod = q.Field(0).toString();
        const qsizetype i = prefixes.indexOf(kod);
        if (i >= 0 && !byLength[i])
            byLength[i] = TAtcGroup{kod, q.Field(1).toString()};
    }
    for (const auto& level : byLength)
        if (level)
            levels << *level;
    return levels;
}

bool SaveOwnDrug(TMedicine& drug, QString* error)
{
    const TColumnValues values = {
        {QStringLiteral("nazwa"), drug.Nazwa},
        {QStringLiteral("rodzajOpak"), drug.Postac},
        {QStringLiteral("dawka"), drug.Dawka},
        {QStringLiteral("jm"), drug.Jm},
        {QStringLiteral("ilosc"), drug.Opakowanie},
        {QStringLiteral("atc"), drug.Atc},
        {QStringLiteral("receptariusz"), drug.Receptariusz},
        {QStringLiteral("uwagi"), drug.Uwagi},
        {QStringLiteral("odplat"), drug.Odplatnosc}};
    return SaveRegisterRow(OwnDrugsTable(), QStringLiteral("idLeku"), drug.IdLeku, values,
                           QStringLiteral("lek został usunięty w innym oknie"), error);
}

bool DeleteOwnDrug(const TMedicine& drug, QString* error)
{
    return deleteFrom(OwnDrugsTable(), drug, error);
}

bool DeleteMainDrug(const TMedicine& drug, QString* error)
{
    return deleteFrom(MainDrugsTable(), drug, error);
}
