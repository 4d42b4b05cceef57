#include "store/svDB.h"

#include "base/svGlobals.h"
#include "store/svDBServer.h"
#include "store/svServerConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

namespace
{
const QString kConnection = QStringLiteral("data_100adm");
QString g_path;
Db::TEngine g_engine = Db::TEngine::Sqlite;
QString g_serverName;
QString g_workstation;
Db::WaitNotice g_waitNotice;
// A transaction is open on the connection (begun through BeginImmediate or a BEGIN statement).
bool g_inTransaction = false;
// Why the last attempt to connect again failed.
QString g_reconnectError;
// libpq's reason when the connection was last found broken.
QString g_lostReason;
// How long a write waits for a lock before it is announced.
constexpr int kMomentMs = 400;
// The server's write lock: one advisory lock of the whole store ("SOLV").
constexpr qint64 kServerWriteLock = 0x534f4c56;

bool isBusy(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const QString text = e.text().toLower();
    return code == QLatin1String("5") || code == QLatin1String("6") || text.contains(QLatin1String("locked"))
        || text.contains(QLatin1String("busy"));
}

QString sqlError(const QSqlError& e)
{
    return Db::Failure(e);
}

// Follows the transaction statements a store function runs through Db::Exec.
void noteTransactionStatement(const QString& sql)
{
    const QString word = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper().remove(QLatin1Char(';'));
    if (word == QLatin1String("BEGIN") || word == QLatin1String("START"))
        g_inTransaction = true;
    else if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK") || word == QLatin1String("END"))
        g_inTransaction = false;
}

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
    // The server prepares only queries and data changes: a statement without parameters (BEGIN,
    // LOCK, ALTER ...) goes as it is.
    if (params.isEmpty() && g_engine == Db::TEngine::Postgres)
        return q.exec(sql) || failed();
    if (!q.prepare(sql))
        return failed();
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        return failed();
    return true;
}

struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull = false;
    QVariant dflt;
    int pk = 0;
};

QList<ColumnInfo> tableInfo(const QString& table)
{
    QList<ColumnInfo> cols;
    QSqlQuery q(Db::Connection());
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return cols;
    while (q.next())
        cols.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toBool(), q.value(4), q.value(5).toInt()});
    return cols;
}

// The original dialect's types in SQLite: LOGICAL stays a declared type (numeric affinity),
// AUTOINC becomes INTEGER.
QString translateType(QString type)
{
    type.replace(QRegularExpression(QStringLiteral("\\bAUTOINC\\b"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("INTEGER"));
    return type;
}

// 'TRUE' / 'False' defaults of logical columns are stored as 1 / 0.
QString translateDefault(const QString& type, QString dflt)
{
    const QString bare = dflt.trimmed().remove(QLatin1Char('\'')).toUpper();
    if (type.trimmed().toUpper().startsWith(QLatin1String("LOGICAL")) && (bare == QLatin1String("TRUE") || bare == QLatin1String("FALSE")))
        return bare == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
    return dflt;
}

QString unquote(QString name)
{
    name = name.trimmed();
    if ((name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        || (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))))
        return name.mid(1, name.size() - 2);
    return name;
}

// Rebuilds the table with one column's type and default changed; rows, ids and indexes stay.
QStringList rebuildStatements(const QString& table, const QString& column, const QString& type, const QString& dflt)
{
    const QList<ColumnInfo> cols = tableInfo(table);
    QSqlQuery q(Db::Connection());
    QString createSql;
    QStringList indexes;
    if (q.exec(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name = '%1' AND sql IS NOT NULL").arg(table))) {
        while (q.next()) {
            if (q.value(0).toString() == QLatin1String("table"))
                createSql = q.value(1).toString();
            else if (q.value(0).toString() == QLatin1String("index"))
                indexes << q.value(1).toString();
        }
    }
    const bool autoinc = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QStringList defs;
    QStringList names;
    for (const ColumnInfo& c : cols) {
        QString def = QLatin1Char('"') + c.name + QLatin1Char('"');
        const bool changed = c.name.compare(column, Qt::CaseInsensitive) == 0;
        const QString colType = changed ? translateType(type) : c.type;
        def += QLatin1Char(' ') + colType;
        if (c.pk == 1 && cols.size() > 0 && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            def += autoinc ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        const QString d = changed ? (dflt.isEmpty() ? (c.dflt.isNull() ? QString() : c.dflt.toString()) : translateDefault(type, dflt))
                                  : (c.dflt.isNull() ? QString() : c.dflt.toString());
        if (!d.isEmpty())
            def += QStringLiteral(" DEFAULT ") + d;
        defs << def;
        names << QLatin1Char('"') + c.name + QLatin1Char('"');
    }
    const QString tmp = table + QStringLiteral("_przebudowa");
    QStringList out;
    out << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(tmp, defs.join(QStringLiteral(", ")));
    out << QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM \"%3\"").arg(tmp, names.join(QStringLiteral(", ")), table);
    out << QStringLiteral("DROP TABLE \"%1\"").arg(table);
    out << QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(tmp, table);
    out << indexes;
    return out;
}
} // namespace

namespace Db
{
bool Open(const QString& path, QString* error)
{
    Close();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            failure = sqlError(db.lastError());
        } else {
            QSqlQuery q(db);
            // The rollback journal keeps the file self-contained; FULL makes every commit
            // durable. A file that is not a database shows itself at the first read.
            for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=15000",
                                    "SELECT count(*) FROM sqlite_master"}) {
                if (!q.exec(QLatin1String(sql))) {
                    failure = sqlError(q.lastError());
                    break;
                }
            }
        }
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        Close();
        return false;
    }
    g_path = QFileInfo(path).absoluteFilePath();
    return true;
}

bool OpenServer(const TServerConnection& connection, QString* error)
{
    Close();
    if (!DbServer::Open(kConnection, connection, error)) {
        Close();
        return false;
    }
    g_engine = TEngine::Postgres;
    g_serverName = connection.Describe();
    return true;
}

bool CheckServer(const TServerConnection& connection, QString* error)
{
    // A name of its own: the open store's connection is left alone.
    const QString name = QStringLiteral("solvira_check");
    // A server that does not answer is said after a while, not after the system's long wait.
    TServerConnection tried = connection;
    bool timeout = false;
    for (const auto& option : tried.options)
        timeout = timeout || option.first == QLatin1String("connect_timeout");
    if (!timeout)
        tried.options.append({QStringLiteral("connect_timeout"), QStringLiteral("10")});
    const bool ok = DbServer::Open(name, tried, error);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool NeedsPassword(const QString& error)
{
    // libpq's words when the server wants a password and none was found anywhere.
    return error.contains(QLatin1String("no password supplied")) || error.contains(QLatin1String("fe_sendauth"));
}

void SetWorkstation(const QString& name)
{
    g_workstation = name.trimmed();
}

QString Workstation()
{
    return g_workstation.isEmpty() ? QSysInfo::machineHostName() : g_workstation;
}

TEngine Engine()
{
    return g_engine;
}

QString StoreName()
{
    return g_engine == TEngine::Postgres ? g_serverName : g_path;
}

void Close()
{
    FreeSharedTables();
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    g_path.clear();
    g_engine = TEngine::Sqlite;
    g_serverName.clear();
    g_inTransaction = false;
    g_reconnectError.clear();
    g_lostReason.clear();
}

bool IsOpen()
{
    if (!QSqlDatabase::contains(kConnection))
        return false;
    return g_engine == TEngine::Postgres || QSqlDatabase::database(kConnection, false).isOpen();
}

QSqlDatabase Connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (g_engine == TEngine::Postgres && !g_inTransaction && (!db.isOpen() || DbServer::Lost(db))) {
        g_reconnectError.clear();
        DbServer::Reconnect(db, &g_reconnectError);
    }
    return db;
}

QString Failure(const QSqlError& e)
{
    if (g_engine == TEngine::Postgres && QSqlDatabase::contains(kConnection)) {
        const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (!db.isOpen() && !g_reconnectError.isEmpty())
            return g_reconnectError;
        if (!db.isOpen() || DbServer::Lost(db)) {
            // Once the driver has given the connection up, its statements hear nothing more:
            // the reason is the one heard when it broke.
            const QString reason = DbServer::Reason(db, e);
            if (!reason.isEmpty())
                g_lostReason = reason;
            return kLostServerText + g_lostReason;
        }
    }
    return e.text().trimmed();
}

QString FilePath()
{
    return g_path;
}

QStringList Translate(const QString& statementIn)
{
    QString s = statementIn.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    s = s.trimmed();
    static const QRegularExpression alter(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\S+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\S+)\\s+(\\S+)\\s+(.+?)(?:\\s+DEFAULT\\s+(.+))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = alter.match(s);
    if (m.hasMatch())
        return rebuildStatements(unquote(m.captured(1)), unquote(m.captured(2)), m.captured(4).trimmed(), m.captured(5).trimmed());
    static const QRegularExpression addColumn(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\S+)\\s+ADD\\s+COLUMN\\s+(\\S+)\\s+(.+?)(?:\\s+DEFAULT\\s+(.+))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch a = addColumn.match(s);
    if (a.hasMatch()) {
        QString out = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(a.captured(1), a.captured(2), translateType(a.captured(3).trimmed()));
        if (!a.captured(4).isEmpty())
            out += QStringLiteral(" DEFAULT ") + translateDefault(a.captured(3), a.captured(4).trimmed());
        return {out};
    }
    if (s.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
        s.replace(QRegularExpression(QStringLiteral("\\bAUTOINC\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("INTEGER"));
        s.replace(QRegularExpression(QStringLiteral("\\bCONSTRAINT\\s+NOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("NOT NULL"));
    }
    return {s};
}

bool ExecStatements(const QStringList& statements, QString* error)
{
    QSqlQuery q(Connection());
    if (g_engine == TEngine::Postgres) {
        // The server's statements are written for it: nothing to translate.
        for (const QString& statement : statements) {
            if (!q.exec(statement)) {
                if (error)
                    *error = sqlError(q.lastError()) + QStringLiteral(" [") + statement + QLatin1Char(']');
                return false;
            }
        }
        return true;
    }
    for (const QString& statement : statements) {
        // Each statement is translated when it runs: a rebuild must see the schema that the
        // statements before it made.
        for (const QString& sql : Translate(statement)) {
            if (!q.exec(sql)) {
                if (error)
                    *error = sqlError(q.lastError()) + QStringLiteral(" [") + statement + QLatin1Char(']');
                return false;
            }
        }
    }
    return true;
}

bool ExecScript(const QStringList& statements, QString* error)
{
    if (!BeginImmediate(error))
        return false;
    if (!ExecStatements(statements, error)) {
        Rollback();
        return false;
    }
    return Commit(error);
}

bool Exec(const QString& sql, const QVariantList& params, QString* error, qint64* affected)
{
    QSqlQuery q(Connection());
    const bool ok = run(q, sql, params, error);
    // A BEGIN that failed began nothing; a COMMIT or ROLLBACK ends the transaction either way.
    if (ok || !sql.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        noteTransactionStatement(sql);
    if (ok && affected)
        *affected = q.numRowsAffected();
    return ok;
}

QString LikeLoose(const QString& text)
{
    QString like;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            like += QStringLiteral("\\") + c;
        else if (c.unicode() >= 0x80)
            like += QLatin1Char('_');
        else
            like += c;
    }
    return like;
}

QString LikeCaseBlind(const QString& column)
{
    return column + (g_engine == TEngine::Postgres ? QStringLiteral(" ILIKE ? ESCAPE '\\'") : QStringLiteral(" LIKE ? ESCAPE '\\'"));
}

bool TableExists(const QString& table)
{
    if (g_engine == TEngine::Postgres)
        return DbServer::TableExists(Connection(), table);
    QSqlQuery q(Connection());
    return run(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {table}, nullptr) && q.next();
}

QStringList Columns(const QString& table, QString* error)
{
    if (g_engine == TEngine::Postgres) {
        QSqlError failed;
        const QStringList names = DbServer::Columns(Connection(), table, &failed);
        if (failed.isValid() && error)
            *error = Failure(failed);
        return names;
    }
    QStringList names;
    for (const ColumnInfo& c : tableInfo(table))
        names << c.name;
    return names;
}

int ColumnSize(const QString& table, const QString& column)
{
    if (g_engine == TEngine::Postgres)
        return DbServer::ColumnSize(Connection(), table, column);
    for (const ColumnInfo& c : tableInfo(table)) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        static const QRegularExpression size(QStringLiteral("^\\s*(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = size.match(c.type);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    return -1;
}

void SetWaitNotice(WaitNotice notice)
{
    g_waitNotice = std::move(notice);
}

namespace
{
// BEGIN and the store's advisory lock, waiting as the file waits (up to the busy timeout, a long
// wait announced). The lock goes with the transaction's end, also when the connection is cut.
bool beginOnServer(QSqlQuery& q, QString* error)
{
    auto fail = [&q, error]() {
        if (error)
            *error = sqlError(q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(kBusyTimeoutMs)))
        return fail();
    if (!q.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(kServerWriteLock)) || !q.next())
        return fail();
    if (q.value(0).toBool())
        return true;
    if (g_waitNotice)
        g_waitNotice(true);
    const bool locked = q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kServerWriteLock));
    if (g_waitNotice)
        g_waitNotice(false);
    return locked || fail();
}
} // namespace

bool BeginImmediate(QString* error)
{
    QSqlQuery q(Connection());
    if (g_engine == TEngine::Postgres) {
        const bool begun = beginOnServer(q, error);
        g_inTransaction = begun;
        return begun;
    }
    if (g_waitNotice) {
        // A short first try: only a lock held longer than a moment is announced.
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kMomentMs));
        const bool quick = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        const QSqlError first = q.lastError();
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
        if (quick) {
            g_inTransaction = true;
            return true;
        }
        if (!isBusy(first)) {
            if (error)
                *error = sqlError(first);
            return false;
        }
        g_waitNotice(true);
        const bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        g_waitNotice(false);
        if (!ok && error)
            *error = sqlError(q.lastError());
        g_inTransaction = ok;
        return ok;
    }
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (error)
            *error = sqlError(q.lastError());
        return false;
    }
    g_inTransaction = true;
    return true;
}

bool BeginRead(QString* error)
{
    QSqlQuery q(Connection());
    // The file's reads see one state from the first read on; the server's need repeatable read.
    const bool ok = q.exec(g_engine == TEngine::Postgres ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                         : QStringLiteral("BEGIN"));
    if (!ok && error)
        *error = sqlError(q.lastError());
    g_inTransaction = ok;
    return ok;
}

bool Commit(QString* error)
{
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        // A commit that met a lost server may have gone through or not: it is reported, never
        // repeated.
        if (error)
            *error = sqlError(q.lastError());
        Rollback();
        return false;
    }
    g_inTransaction = false;
    return true;
}

void Rollback()
{
    {
        QSqlQuery q(Connection());
        q.exec(QStringLiteral("ROLLBACK"));
    }
    g_inTransaction = false;
}
} // namespace Db
