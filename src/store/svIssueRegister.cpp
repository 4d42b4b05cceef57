/*
 * Reads and writes the register of issued prescriptions: one data_112 row for each taking of
 * numbers, plus data_113 drug lines for a single prescription's snapshot. VisitIssues builds a
 * filtered, paged SELECT and hands rows one at a time to a callback; ListIssues collects them and
 * WriteIssuesCsv streams them out in pieces. ReadIssue and FindIssueHolding return one record,
 * with its snapshot when it is single. ReportPool tallies a pool's numbers inside one read
 * transaction, using unblocked's range arithmetic. InsertIssueRecord and SetIssueFate do the
 * writing, and every SELECT starts with kRecordColumns so that recordFromQuery's field indexes fit
 * all of them.
 */
#include "store/svIssueRegister.h"

#include "base/Clock.h"
#include "base/svGlobals.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svStoredTime.h"


#include <algorithm>
#include <limits>

namespace
{
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A null target is allowed and ignored.
void setText(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

// An empty text becomes a null of string type, so the column is written as NULL rather than as an
// empty string.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant dateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(kDateFormat)) : QVariant(QMetaType(QMetaType::QString));
}

// Fields 0 to 9 are read by recordFromQuery and 10 to 12 (pesel, nazwisko, imie) by the callers.
// Any column a SELECT adds after these starts at index 13, so this order must not change.
const QString kRecordColumns = QStringLiteral(
    "data_112.id, data_112.time, workstation, idpool, first, last, count, kind, fate, kept, pesel, nazwisko, imie");

// kTimeFormat written out by hand: the format parser of QDateTime::toString costs more than the
// rest of an exported line.
QString timeText(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    const QDate d = t.date();
    const QTime c = t.time();
    // put writes exactly four year digits, so a year outside 1000 to 9999 goes through
    // QDateTime::toString instead.
    if (d.year() < 1000 || d.year() > 9999)
        return t.toString(kTimeFormat);
    // 19 is the length of "yyyy-MM-dd HH:mm:ss".
    QString text(19, QLatin1Char('0'));
    QChar* out = text.data();
    // Writes value right to left in a fixed width, then moves past it and writes the separator.
    // For example month 3 with 2 digits gives "03".
    auto put = [&out](int value, int digits, char after) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[i] = QLatin1Char(char('0' + value % 10));
        out += digits;
        if (after)
            *out++ = QLatin1Char(after);
    };
    put(d.year(), 4, '-');
    put(d.month(), 2, '-');
    put(d.day(), 2, ' ');
    put(c.hour(), 2, ':');
    put(c.minute(), 2, ':');
    put(c.second(), 2, 0);
    return text;
}

// Reads fields 0 to 9 of kRecordColumns. An unrecognised kind falls back to Single and an
// unrecognised fate to Unconfirmed.
TIssueRecord recordFromQuery(const TQuery& q)
{
    TIssueRecord r;
    r.Id = q.Field(0).toLongLong();
    r.Time = ParseStoredTime(q.Field(1).toString());
    r.Workstation = q.Field(2).toString();
    r.PoolId = q.Field(3).toInt();
    r.First = q.Field(4).toString();
    r.Last = q.Field(5).toString();
    r.Count = q.Field(6).toLongLong();
    r.Kind = IssueKindFromName(q.Field(7).toString()).value_or(TIssueKind::Single);
    r.Fate = IssueFateFromName(q.Field(8).toString()).value_or(TIssueFate::Unconfirmed);
    r.Kept = q.Field(9).toString();
    return r;
}

// The numbers of low..high that no block holds; blocks sorted or not, never overlapping.
qint64 unblocked(const QList<TPulaBlokData>& blocks, qint64 low, qint64 high)
{
    // An empty range counts 0; ReportPool produces one when kept lies before first.
    if (low > high)
        return 0;
    qint64 n = high - low + 1;
    for (const TPulaBlokData& b : blocks)
        n -= std::max<qint64>(0, std::min(high, b.End) - std::max(low, b.Start) + 1);
    return n;
}

// A field that would break the line or the columns goes in quotes, its own quotes doubled.
QString csvField(const QString& text)
{
    // Example: a"b;c is written as "a""b;c".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvHeader()
{
    return IssueColumns().join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

void appendCsvLine(QString& text, const TIssueRow& row)
{
    const QStringList fields = IssueFields(row);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        text += csvField(fields.at(i));
    }
    text += QStringLiteral("\r\n");
}
} // namespace

// Each condition is pushed together with its parameters, so the positional "?" marks and params
// stay in the same order.
bool VisitIssues(const TIssueFilter& f, const std::function<bool(const TIssueRow&)>& visit, int limit, int offset,
                 QString* error)
{
    setText(error, QString());
    QStringList where;
    QVariantList params;
    if (f.From.isValid()) {
        where << QStringLiteral("data_112.time >= ?");
        // Times are stored as fixed-width text, so string comparison orders them. From is
        // inclusive at its start of day; To becomes the next day's start, exclusive, which
        // includes the whole last day.
        params << f.From.startOfDay().toString(kTimeFormat);
    }
    if (f.To.isValid()) {
        where << QStringLiteral("data_112.time < ?");
        params << f.To.addDays(1).startOfDay().toString(kTimeFormat);
    }
    if (!f.Pesel.isEmpty()) {
        where << QStringLiteral("pesel = ?");
        params << f.Pesel;
    }
    if (!f.Number.isEmpty()) {
        const QString stem = NumberWithSerial(f.Number, 0);
        // A text that is not a number matches nothing: the walk succeeds without visiting any row
        // and leaves no error.
        if (stem.isEmpty())
            return true; // not a number: nothing holds it
        where << QStringLiteral("stem = ? AND last_serial >= ? AND first_serial <= ?");
        const qint64 serial = SerialValue(f.Number);
        params << stem << serial << serial;
    }
    if (f.PoolId > 0) {
        where << QStringLiteral("idpool = ?");
        params << f.PoolId;
    }
    if (f.Kind) {
        where << QStringLiteral("kind = ?");
        params << IssueKindName(*f.Kind);
    }
    if (f.Fate) {
        where << QStringLiteral("fate = ?");
        params << IssueFateName(*f.Fate);
    }
    const QString text = f.Text.trimmed();
    if (!text.isEmpty()) {
        // Digits are the only characters of a PESEL or a number: the range keeps to the index.
        where << QStringLiteral("(%1 OR (pesel >= ? AND pesel < ?) OR (first >= ? AND first < ?))").arg(Db::LikeCaseBlind(QStringLiteral("nazwisko")));
        // ':' follows '9' in ASCII, so text..text+":" covers every continuation in digits. For
        // "8501" the bounds are "8501" and "8501:", which match "85010112345". The surname takes a
        // LIKE prefix pattern.
        params << Db::LikeLoose(text) + QLatin1Char('%') << text << text + QLatin1Char(':') << text
               << text + QLatin1Char(':');
    }
    // The subqueries add field 13, the count of drug lines, and field 14, the first drug line's
    // name by lp, which is null and so empty when there is none.
    QString sql = QStringLiteral("SELECT %1, "
                                 "(SELECT count(*) FROM data_113 WHERE idwpisu = data_112.id), "
                                 "(SELECT nazwa FROM data_113 WHERE idwpisu = data_112.id ORDER BY lp LIMIT 1) "
                                 "FROM data_112")
                      .arg(kRecordColumns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // id DESC breaks ties on equal times, so pages taken with OFFSET neither repeat nor skip rows.
    sql += QStringLiteral(" ORDER BY data_112.time DESC, data_112.id DESC LIMIT ? OFFSET ?");
    // No limit is the largest one: the server refuses a negative LIMIT the file takes as none.
    params << (limit < 0 ? std::numeric_limits<qint64>::max() : qint64(limit)) << qint64(std::max(0, offset));
    TQuery q(sql, params);
    if (!q.Open()) {
        setText(error, q.LastError());
        return false;
    }
    // One row reused: a million rows go by without a million records being built and freed.
    TIssueRow row;
    while (q.Next()) {
        row.Record = recordFromQuery(q);
        row.Pesel = q.Field(10).toString();
        row.Surname = q.Field(11).toString();
        row.Name = q.Field(12).toString();
        row.Drugs = q.Field(13).toInt();
        row.FirstDrug = q.Field(14).toString();
        // A visitor's stop is not an error: the result is true.
        if (!visit(row))
            return true;
    }
    // Tells a failed step apart from the normal end of the rows.
    if (q.Failed()) {
        setText(error, q.LastError());
        return false;
    }
    return true;
}

std::optional<QList<TIssueRow>> ListIssues(const TIssueFilter& f, int limit, int offset, QString* error)
{
    QList<TIssueRow> rows;
    if (!VisitIssues(
            f,
            [&rows](const TIssueRow& row) {
                rows.append(row);
                return true;
            },
            limit, offset, error))
        return std::nullopt;
    return rows;
}

// Fields 13 to 29 follow kRecordColumns in the order of the SELECT. When no row has the id, Next
// is false with no engine error, so the result is nothing with *error left empty. A record that is
// not single is returned without a snapshot.
std::optional<TIssueRecord> ReadIssue(qint64 id, QString* error)
{
    setText(error, QString());
    TQuery q(QStringLiteral("SELECT %1, idPacjenta, miasto, kodPocztowy, ulica, nrDomu, nrMieszk, dataUr, plec, KCh, "
                            "uprawnienia, proFamilia, proAuctore, przewlekle, dataWystawienia, dataRealizacji, lekarz, "
                            "prawoWyk FROM data_112 WHERE id = ?")
                 .arg(kRecordColumns),
             {id});
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    TIssueRecord r = recordFromQuery(q);
    if (r.Kind != TIssueKind::Single)
        return r;
    TIssueSnapshot s;
    s.Pesel = q.Field(10).toString();
    s.Surname = q.Field(11).toString();
    s.Name = q.Field(12).toString();
    s.PatientId = q.Field(13).toInt();
    s.City = q.Field(14).toString();
    s.PostCode = q.Field(15).toString();
    s.Street = q.Field(16).toString();
    s.House = q.Field(17).toString();
    s.Flat = q.Field(18).toString();
    // A missing or malformed date gives an invalid QDate.
    s.BirthDate = QDate::fromString(q.Field(19).toString(), kDateFormat);
    s.Sex = q.Field(20).toString();
    s.Branch = q.Field(21).toString();
    s.Entitlement = q.Field(22).toString();
    s.ProFamilia = q.Field(23).toInt() != 0;
    s.ProAuctore = q.Field(24).toInt() != 0;
    s.Chronic = q.Field(25).toInt() != 0;
    s.IssueDate = QDate::fromString(q.Field(26).toString(), kDateFormat);
    s.RealisationDate = q.Field(27).toString();
    s.Doctor = q.Field(28).toString();
    s.Licence = q.Field(29).toString();
    // SetSql drops the first result before the same TQuery opens the drug lines, which come back
    // in lp order.
    q.SetSql(QStringLiteral("SELECT nazwa, postac, dawka, ilosc, jm, odplat, dawkowanie, nieZamieniac FROM data_113 "
                            "WHERE idwpisu = ? ORDER BY lp"),
             {id});
    if (!q.Open()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    while (q.Next())
        s.Drugs.push_back({q.Field(0).toString(), q.Field(1).toString(), q.Field(2).toString(), q.Field(3).toDouble(),
                           q.Field(4).toString(), q.Field(5).toString(), q.Field(6).toString(), q.Field(7).toInt() != 0});
    if (q.Failed()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    r.Snapshot = s;
    return r;
}

std::optional<TIssueRecord> FindIssueHolding(const QString& number, QString* error)
{
    setText(error, QString());
    const QString stem = NumberWithSerial(number, 0);
    if (stem.isEmpty())
        return std::nullopt;
    const qint64 serial = SerialValue(number);
    // "fate = 'given-back'" sorts false before true, so a record whose numbers were not given back
    // wins; among those, the newest wins.
    TQuery q(QStringLiteral("SELECT id FROM data_112 WHERE stem = ? AND last_serial >= ? AND first_serial <= ? "
                            "ORDER BY fate = 'given-back', time DESC, id DESC LIMIT 1"),
             {stem, serial, serial});
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return std::nullopt;
    }
    const qint64 id = q.Field(0).toLongLong();
    // Releases this query's result before ReadIssue opens its own.
    q.SetSql(QString());
    return ReadIssue(id, error);
}

std::optional<TPoolReport> ReportPool(qint32 poolId, QString* error)
{
    setText(error, QString());
    // One read transaction: the pool, its blocks and its records as of one moment.
    if (!Db::BeginRead(error))
        return std::nullopt;
    // Every exit, success or failure, ends the read transaction by rolling back; nothing is
    // written here.
    auto done = [&](std::optional<TPoolReport> report) {
        Db::Rollback();
        return report;
    };
    QString readError;
    const auto pool = FindPoolById(poolId, &readError);
    if (!pool) {
        setText(error, readError);
        return done(std::nullopt);
    }
    const auto blocks = ListBlocks(poolId, error);
    if (!blocks)
        return done(std::nullopt);
    TPoolReport r;
    const qint64 start = SerialValue(pool->Start);
    const qint64 end = SerialValue(pool->End);
    r.Size = end - start + 1;
    // unblocked with no blocks gives the pool size, so the difference is the number of blocked
    // numbers. For a pool of 1..100 with block 10..19 this is 100 − 90 = 10.
    r.Blocked = unblocked({}, start, end) - unblocked(*blocks, start, end);
    // next is the first number not yet given out. For example, a LastPrinted serial of 40 gives
    // 41, so Free counts the unblocked numbers in 41..end.
    const qint64 next = IsBlank(pool->LastPrinted) ? start : SerialValue(pool->LastPrinted) + 1;
    r.Free = unblocked(*blocks, std::max(next, start), end);
    TQuery q(QStringLiteral("SELECT first_serial, last_serial, kind, fate, kept FROM data_112 "
                            "WHERE idpool = ? AND fate <> 'given-back'"),
             {poolId});
    if (!q.Open()) {
        setText(error, q.LastError());
        return done(std::nullopt);
    }
    while (q.Next()) {
        const qint64 first = std::max(q.Field(0).toLongLong(), start);
        // Clipping to the pool and to numbers below next keeps numbers already counted as free
        // from being counted again.
        const qint64 last = std::min(q.Field(1).toLongLong(), std::min(end, next - 1));
        const bool serial = q.Field(2).toString() == QLatin1String("serial");
        const auto fate = IssueFateFromName(q.Field(3).toString()).value_or(TIssueFate::Unconfirmed);
        const QString kept = q.Field(4).toString();
        // With no kept number, first−1 makes first..keptSerial empty and keptSerial+1..last whole.
        // For first 11, last 20 and kept 15, a spoiled record counts 5 printed (11..15) and 5
        // spoiled (16..20).
        const qint64 keptSerial = kept.isEmpty() ? first - 1 : std::min(SerialValue(kept), last);
        // Chooses the printed counter to add to according to the record's kind.
        qint64& printed = serial ? r.PrintedSerial : r.PrintedSingle;
        switch (fate) {
        case TIssueFate::Printed:
            printed += unblocked(*blocks, first, last);
            break;
        case TIssueFate::PrintedUpTo: // the rest went back: free, or another record's now
            printed += unblocked(*blocks, first, keptSerial);
            break;
        case TIssueFate::Spoiled:
            printed += unblocked(*blocks, first, keptSerial);
            r.Spoiled += unblocked(*blocks, keptSerial + 1, last);
            break;
        case TIssueFate::Unconfirmed: // counted below with what no record holds
        case TIssueFate::GivenBack:
            break;
        }
    }
    if (q.Failed()) {
        setText(error, q.LastError());
        return done(std::nullopt);
    }
    // Unconfirmed records and what the pool no longer offers that no record holds.
    r.Unconfirmed = r.Size - r.PrintedSingle - r.PrintedSerial - r.Spoiled - r.Blocked - r.Free;
    return done(r);
}

QStringList IssueColumns()
{
    return {QStringLiteral("time"), QStringLiteral("first"),   QStringLiteral("last"),  QStringLiteral("count"),
            QStringLiteral("kind"), QStringLiteral("fate"),    QStringLiteral("kept"),  QStringLiteral("pool"),
            QStringLiteral("pesel"), QStringLiteral("surname"), QStringLiteral("name"), QStringLiteral("drugs"),
            QStringLiteral("workstation")};
}

// The 13 values must stay in IssueColumns' order, since the CSV header comes from that list.
QStringList IssueFields(const TIssueRow& row)
{
    const TIssueRecord& r = row.Record;
    return {timeText(r.Time),
            r.First,
            r.Last,
            QString::number(r.Count),
            IssueKindName(r.Kind),
            IssueFateName(r.Fate),
            r.Kept,
            QString::number(r.PoolId),
            row.Pesel,
            row.Surname,
            row.Name,
            QString::number(row.Drugs),
            r.Workstation};
}

QByteArray IssuesCsv(const QList<TIssueRow>& rows)
{
    QString text = csvHeader();
    for (const TIssueRow& row : rows)
        appendCsvLine(text, row);
    // The UTF-8 byte-order mark is placed before the text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<qint64> WriteIssuesCsv(const TIssueFilter& filter, QIODevice& out, QString* error)
{
    setText(error, QString());
    // Written in pieces as the rows come: the list of a large register is never held whole.
    constexpr qsizetype kPiece = 256 * 1024;
    QString text = csvHeader();
    // written tracks every write since the byte-order mark; once false, flush writes nothing more.
    bool written = out.write("\xEF\xBB\xBF", 3) == 3;
    auto flush = [&out, &text, &written]() {
        const QByteArray bytes = text.toUtf8();
        written = written && out.write(bytes) == bytes.size();
        text.clear();
        return written;
    };
    qint64 count = 0;
    // The extra 1024 characters give room for the line that crosses kPiece without reallocating.
    text.reserve(kPiece + 1024);
    const bool read = VisitIssues(
        filter,
        [&](const TIssueRow& row) {
            appendCsvLine(text, row);
            ++count;
            // A piece is flushed once it reaches kPiece UTF-16 units. A failed flush makes the
            // visitor answer false, which stops the reading.
            return text.size() < kPiece || flush();
        },
        -1, 0, error);
    if (!read)
        return std::nullopt;
    // Writes whatever remains after the last full piece.
    flush();
    return count;
}

bool SetIssueFate(qint64 id, TIssueFate fate, const QString& kept, QString* error)
{
    qint64 changed = 0;
    // A kept value that is empty is written as NULL.
    if (!Db::Exec(QStringLiteral("UPDATE data_112 SET fate = ?, kept = ? WHERE id = ?"),
                  {IssueFateName(fate), textOrNull(kept), id}, error, &changed))
        return false;
    // Zero changed rows means no record has this id.
    if (changed > 0)
        return true;
    setText(error, QStringLiteral("brak zapisu %1 w rejestrze wydanych recept").arg(id));
    return false;
}

bool InsertIssueRecord(TIssueRecord& r, QString* error)
{
    if (!r.Time.isValid())
        r.Time = Clock::now();
    if (r.Workstation.isEmpty())
        r.Workstation = Db::Workstation();
    // Without a snapshot, every text column is NULL, the flags are 0 and there are no drug lines.
    const TIssueSnapshot s = r.Snapshot.value_or(TIssueSnapshot());
    const bool single = r.Kind == TIssueKind::Single;
    const QVariantList values{
        r.Time.toString(kTimeFormat),
        r.Workstation,
        r.PoolId,
        r.First,
        r.Last,
        NumberWithSerial(r.First, 0),
        SerialValue(r.First),
        SerialValue(r.Last),
        r.Count,
        IssueKindName(r.Kind),
        IssueFateName(r.Fate),
        textOrNull(r.Kept),
        single ? QVariant(s.PatientId) : QVariant(),
        textOrNull(s.Pesel),
        textOrNull(s.Name),
        textOrNull(s.Surname),
        textOrNull(s.City),
        textOrNull(s.PostCode),
        textOrNull(s.Street),
        textOrNull(s.House),
        textOrNull(s.Flat),
        dateOrNull(s.BirthDate),
        textOrNull(s.Sex),
        textOrNull(s.Branch),
        textOrNull(s.Entitlement),
        s.ProFamilia ? 1 : 0,
        s.ProAuctore ? 1 : 0,
        s.Chronic ? 1 : 0,
        dateOrNull(s.IssueDate),
        textOrNull(s.RealisationDate),
        textOrNull(s.Doctor),
        textOrNull(s.Licence),
    };
    // The "?" count follows the 32 values, which must stay in the same order as the 32 columns
    // below.
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral(
        "INSERT INTO data_112 (time, workstation, idpool, first, last, stem, first_serial, last_serial, count, kind, fate, "
        "kept, idPacjenta, pesel, imie, nazwisko, miasto, kodPocztowy, ulica, nrDomu, nrMieszk, dataUr, plec, KCh, "
        "uprawnienia, proFamilia, proAuctore, przewlekle, dataWystawienia, dataRealizacji, lekarz, prawoWyk) "
        "VALUES (%1) RETURNING id").arg(marks.join(QLatin1Char(',')));
    TQuery q(sql, values);
    if (!q.Open() || !q.Next()) {
        setText(error, q.LastError());
        return false;
    }
    r.Id = q.Field(0).toLongLong();
    // Releases the RETURNING result before the drug-line inserts.
    q.SetSql(QString());
    // lp numbers the lines from 1 in the snapshot's order, which ReadIssue restores by ordering on
    // lp.
    int lp = 0;
    for (const TIssueDrug& d : s.Drugs) {
        // A failed drug line returns false with the data_112 row already inserted; that row goes
        // away only if the caller's transaction is rolled back.
        if (!Db::Exec(QStringLiteral("INSERT INTO data_113 (idwpisu, lp, nazwa, postac, dawka, ilosc, jm, odplat, "
                                     "dawkowanie, nieZamieniac) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.Id, ++lp, d.Name, d.Form, d.Dose, d.Quantity, d.Unit, d.PaymentLevel, d.Dosage,
                       d.NoSubstitute ? 1 : 0},
                      error))
            return false;
    }
    return true;
}
