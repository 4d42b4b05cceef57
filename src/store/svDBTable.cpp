// The engine layer's cursors: TQuery over a SELECT, TTable over one table in stored order.
#include "store/svDB.h"

#include "base/svGlobals.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace
{
// Every engine failure in this file goes through Db::Failure, so run can recognise the lost-server
// wording by its leading Db::kLostServerText.
QString sqlError(const QSqlError& e)
{
    return Db::Failure(e);
}

// Prepares sql, binds params positionally to its "?" marks in list order, and executes. On any
// failure it returns false and, when error is non-null, stores the message there. The statement is
// appended in brackets, e.g. "<message> [SELECT ...]", unless the message reports the lost server.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    // The statement is named for whoever helps, unless the server was simply out of reach.
    auto failed = [&] {
        if (error) {
            const QString why = sqlError(q.lastError());
            *error = why.startsWith(Db::kLostServerText) ? why : why + QStringLiteral(" [") + sql + QLatin1Char(']');
        }
        return false;
    };
    if (!q.prepare(sql))
        return failed();
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        return failed();
    return true;
}

// Selects the PostgreSQL forms of SQL: the explicit column list in loadCurrent and RETURNING rowid
// in Post.
bool onServer()
{
    return Db::Engine() == Db::TEngine::Postgres;
}
} // namespace

TQuery::TQuery(const QString& sql, const QVariantList& params)
    : m_sql(sql)
    , m_params(params)
{
}

TQuery::~TQuery() = default;

void TQuery::SetSql(const QString& sql, const QVariantList& params)
{
    m_sql = sql;
    m_params = params;
    m_query.reset();
    m_names.clear();
}

// Each call makes a fresh QSqlQuery on the current connection, so a reopen never reads an old
// result. It is forward-only because Next only steps on. Clearing m_names makes Field read the
// names again from the new result.
bool TQuery::Open()
{
    m_error.clear();
    m_names.clear();
    m_query = std::make_unique<QSqlQuery>(Db::Connection());
    m_query->setForwardOnly(true);
    return run(*m_query, m_sql, m_params, &m_error);
}

// False before Open, at the end of the rows, or on a failed step; only a failed step sets m_error.
bool TQuery::Next()
{
    if (!m_query)
        return false;
    if (m_query->next())
        return true;
    // The end of the rows and a failed step both end the walk; only the second leaves an error.
    if (m_query->lastError().isValid())
        m_error = sqlError(m_query->lastError());
    return false;
}

// Builds the field-name list once per result, on first use, then searches it ignoring letter case.
// An unknown name, or no open query, gives an invalid QVariant.
QVariant TQuery::Field(const QString& name) const
{
    if (!m_query)
        return {};
    if (m_names.isEmpty()) {
        const QSqlRecord r = m_query->record();
        for (int i = 0; i < r.count(); ++i)
            m_names << r.fieldName(i);
    }
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_query->value(i);
    return {};
}

QVariant TQuery::Field(int index) const
{
    return m_query ? m_query->value(index) : QVariant();
}

TTable::TTable(QString name)
    : m_name(std::move(name))
{
}

TTable::~TTable() = default;

// Reads the column list, then takes a snapshot of the matching rowids in ascending order. Rows
// inserted by others after this are not reached until the next Open. An empty column list means
// either no such table or an unreadable catalogue, and unread tells the two apart.
bool TTable::Open()
{
    m_error.clear();
    QString unread;
    m_columns = Db::Columns(m_name, &unread);
    if (m_columns.isEmpty()) {
        // A server out of reach names no columns either: it is said as it is.
        m_error = !unread.isEmpty() ? unread : QStringLiteral("Brak tabeli %1").arg(m_name);
        return false;
    }
    m_rowids.clear();
    QSqlQuery q(Db::Connection());
    QString where;
    QVariantList params;
    if (!m_filterColumn.isEmpty()) {
        where = QStringLiteral(" WHERE \"%1\" = ?").arg(m_filterColumn);
        params << m_filterValue;
    }
    // The filter column name is quoted into the SQL text, while its value is bound as a parameter.
    if (!run(q, QStringLiteral("SELECT rowid FROM \"%1\"%2 ORDER BY rowid").arg(m_name, where), params, &m_error))
        return false;
    while (q.next())
        m_rowids << q.value(0).toLongLong();
    m_open = true;
    m_state = State::Browse;
    // Loads the first row into m_current, or nothing when the snapshot is empty.
    First();
    return true;
}

// m_pos is left as it is; Eof is true anyway while m_open is false.
void TTable::Close()
{
    m_open = false;
    m_rowids.clear();
    m_current.clear();
    m_state = State::Browse;
}

// Fetches the row under m_pos by its rowid into m_current, in m_columns order. If the row is gone
// or the read fails, m_current stays empty and Value returns invalid values.
void TTable::loadCurrent()
{
    m_current.clear();
    if (Eof())
        return;
    QSqlQuery q(Db::Connection());
    // On the server rowid is a column of its own: the visible ones are named, in their order.
    QString columns = QStringLiteral("*");
    // Naming the columns keeps the values aligned with m_columns, which leaves out the server's
    // own rowid column.
    if (onServer())
        columns = QLatin1Char('"') + m_columns.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    if (run(q, QStringLiteral("SELECT %2 FROM \"%1\" WHERE rowid = ?").arg(m_name, columns), {m_rowids.at(m_pos)}, &m_error)
        && q.next())
        for (int i = 0; i < m_columns.size(); ++i)
            m_current << q.value(i);
}

void TTable::First()
{
    m_pos = 0;
    loadCurrent();
}

// m_pos stops at m_rowids.size(), so repeated Next calls at the end keep Eof true.
void TTable::Next()
{
    if (m_pos < m_rowids.size())
        ++m_pos;
    loadCurrent();
}

bool TTable::Eof() const
{
    return !m_open || m_pos >= m_rowids.size();
}

// Maps a name, ignoring letter case, to the column's stored spelling; empty when the table has no
// such column.
QString TTable::realName(const QString& name) const
{
    for (const QString& c : m_columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

bool TTable::HasField(const QString& name) const
{
    return !realName(name).isEmpty();
}

// While editing or inserting, a value set by SetValue takes precedence. Otherwise, and for unset
// columns, the value comes from the row loaded at the cursor.
QVariant TTable::Value(const QString& name) const
{
    if (m_state != State::Browse) {
        const QString real = realName(name);
        if (m_buffer.contains(real))
            return m_buffer.value(real);
    }
    for (int i = 0; i < m_columns.size() && i < m_current.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_current.at(i);
    return {};
}

QString TTable::AsString(const QString& name) const
{
    return Value(name).toString();
}

qint64 TTable::AsInteger(const QString& name) const
{
    return Value(name).toLongLong();
}

// A string counts as true when it is "TRUE", "T" or a nonzero number after trimming and
// upper-casing. For example " t " is true, while "0" and "yes" are false, because "yes" parses to
// 0.
bool TTable::AsBoolean(const QString& name) const
{
    const QVariant v = Value(name);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s.toLongLong() != 0;
    }
    return v.toLongLong() != 0;
}

// Starts with an empty buffer; only the columns then set go into the INSERT.
void TTable::Append()
{
    m_state = State::Insert;
    m_buffer.clear();
}

bool TTable::Edit()
{
    if (Eof())
        return false;
    m_state = State::Edit;
    m_buffer.clear();
    return true;
}

// An id of 0 means a new row. Otherwise it is false when no row within the cursor has that id.
bool TTable::EditOrAppend(const QString& idColumn, qint64 id)
{
    if (id == 0) {
        Append();
        return true;
    }
    return Locate(idColumn, id) && Edit();
}

// Unknown columns are silently ignored. Dates and times are stored as text in the yyyy-MM-dd
// forms, an invalid QDate becomes null, and a bool becomes 1 or 0.
void TTable::SetValue(const QString& name, const QVariant& value)
{
    const QString real = realName(name);
    if (real.isEmpty())
        return;
    QVariant v = value;
    if (value.typeId() == QMetaType::QDateTime)
        v = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (value.typeId() == QMetaType::QDate)
        v = value.toDate().isValid() ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QVariant();
    else if (value.typeId() == QMetaType::Bool)
        v = value.toBool() ? 1 : 0;
    m_buffer.insert(real, v);
}

// Writes the buffer as an INSERT or an UPDATE by rowid. Afterwards it always returns to Browse,
// empties the buffer and reloads the current row, whether or not the write succeeded.
bool TTable::Post()
{
    if (m_state == State::Browse)
        return true;
    QSqlQuery q(Db::Connection());
    QStringList names;
    QVariantList values;
    // Names and values come from the same pass over the buffer, so the i-th value binds to the
    // i-th column.
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        values << it.value();
    }
    bool ok = false;
    // A new row gets the filter value unless one was set, so that it belongs to the cursor's own
    // rows.
    if (m_state == State::Insert && !m_filterColumn.isEmpty() && !m_buffer.contains(m_filterColumn)) {
        names << QLatin1Char('"') + m_filterColumn + QLatin1Char('"');
        values << m_filterValue;
    }
    if (m_state == State::Insert) {
        QString sql;
        // With nothing set, every column takes its default.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(m_name);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(m_name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        // The server's driver knows no last insert id of an identity column: the row says it.
        if (onServer())
            sql += QStringLiteral(" RETURNING rowid");
        // On the server, the RETURNING row has to be stepped onto before its rowid can be read.
        ok = run(q, sql, values, &m_error) && (!onServer() || q.next());
        if (ok) {
            // The new row joins the end of the snapshot and becomes the current row.
            m_rowids << (onServer() ? q.value(0).toLongLong() : q.lastInsertId().toLongLong());
            m_pos = m_rowids.size() - 1;
        }
    } else {
        // An edit that set nothing writes nothing and counts as success.
        if (names.isEmpty()) {
            ok = true;
        } else {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            // The rowid is appended last because it binds the final "?" in the WHERE clause.
            values << m_rowids.at(m_pos);
            ok = run(q, QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(m_name, sets.join(QLatin1Char(','))), values, &m_error);
        }
    }
    m_state = State::Browse;
    m_buffer.clear();
    loadCurrent();
    return ok;
}

void TTable::Cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
}

// After removal, m_pos points at the row that followed, or at Eof when the last row was deleted.
bool TTable::Delete()
{
    if (Eof())
        return false;
    QSqlQuery q(Db::Connection());
    if (!run(q, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(m_name), {m_rowids.at(m_pos)}, &m_error))
        return false;
    m_rowids.remove(m_pos);
    loadCurrent();
    return true;
}

// An exact match is found by the engine, within the filter, taking the lowest rowid. A prefix
// match scans the table in rowid order and compares here, and the first match decides the result.
// Either way it is false when the found rowid is not in the cursor's snapshot.
bool TTable::Locate(const QString& column, const QVariant& value, bool prefix)
{
    const QString real = realName(column);
    if (real.isEmpty() || !m_open)
        return false;
    QSqlQuery q(Db::Connection());
    if (!prefix) {
        // Among the cursor's own rows only.
        QString sql = QStringLiteral("SELECT rowid FROM \"%1\" WHERE \"%2\" = ?").arg(m_name, real);
        QVariantList params{value};
        if (!m_filterColumn.isEmpty()) {
            sql += QStringLiteral(" AND \"%1\" = ?").arg(m_filterColumn);
            params << m_filterValue;
        }
        if (!run(q, sql + QStringLiteral(" ORDER BY rowid LIMIT 1"), params, &m_error) || !q.next())
            return false;
        return gotoRowid(q.value(0).toLongLong());
    }
    // Case-blind prefix on Polish letters too, so compared here rather than by the engine: the
    // same answer on both engines, whatever the server's collation.
    const QString wanted = UpperPl(value.toString()).toUpper();
    if (!run(q, QStringLiteral("SELECT rowid, \"%2\" FROM \"%1\" ORDER BY rowid").arg(m_name, real), {}, &m_error))
        return false;
    while (q.next())
        if ((m_filterColumn.isEmpty() || m_rowids.contains(q.value(0).toLongLong()))
            && UpperPl(q.value(1).toString()).toUpper().startsWith(wanted))
            return gotoRowid(q.value(0).toLongLong());
    return false;
}

void TTable::SetRowFilter(const QString& column, const QVariant& value)
{
    m_filterColumn = column;
    m_filterValue = value;
}

// Linear search of the snapshot. A rowid that is not present leaves the cursor where it was.
bool TTable::gotoRowid(qint64 rowid)
{
    const qsizetype i = m_rowids.indexOf(rowid);
    if (i < 0)
        return false;
    m_pos = i;
    loadCurrent();
    return true;
}

namespace
{
// Created on first use: one cursor for each table name, living until FreeSharedTables.
std::map<QString, std::unique_ptr<TTable>>& sharedSlots()
{
    static std::map<QString, std::unique_ptr<TTable>> s;
    return s;
}

// Every caller of the same name gets the same object, so its position, edit state and filter are
// shared.
TTable& slot(const char* name)
{
    auto& s = sharedSlots()[QLatin1String(name)];
    if (!s)
        s = std::make_unique<TTable>(QLatin1String(name));
    return *s;
}
} // namespace

TTable& PatientsTable() { return slot("data_106"); }
TTable& MainDrugsTable() { return slot("data_108"); }
TTable& OwnDrugsTable() { return slot("data_110"); }
// The filter is reset on every call to match the current engine, and it takes effect at the next
// Open.
TTable& SettingsTable()
{
    // The computers sharing a server each keep their own printers and form there; the file has one row.
    TTable& t = slot("data_109");
    if (Db::Engine() == Db::TEngine::Postgres)
        t.SetRowFilter(QStringLiteral("stanowisko"), Db::Workstation());
    else
        t.SetRowFilter(QString(), QVariant());
    return t;
}

// Destroys every shared cursor; any reference obtained earlier must not be used after this.
void FreeSharedTables()
{
    sharedSlots().clear();
}
