// The store's engine layer over SQLite (Qt SQL): one database file, data_100.add, in the data
// folder, with the tables data_101 ... data_111 under their own column names, so that users and
// tools can open it with sqlite3.
//
// What the stores ask of the engine:
//  - TTable: a cursor on one table in stored order (rowid): Open/Close, First/Next/Eof, fields by
//    name without regard to case, values as text, integer or logical, Append/Edit/Post/Delete,
//    Locate by one column exactly or as a case-insensitive prefix. An auto-increment id is
//    readable right after Post.
//  - TQuery: a SELECT with row stepping, with bound parameters.
//  - ExecScript: a text of several statements, run in order in one transaction. Statements in
//    the original engine's dialect (ALTER ... ALTER COLUMN, AUTOINC, LOGICAL, CONSTRAINT NOT NULL)
//    are translated here; a column's type or default change becomes a table rebuild that keeps
//    rows, ids and indexes.
// The same layer runs on a PostgreSQL server (Db::OpenServer) that several computers share; the
// server's tables carry a hidden rowid identity column so that stored order and row addressing
// mean the same on both engines.
// Errors: functions answer false / empty and keep the engine's message in LastError().
#pragma once

#include <QDateTime>
#include <QSqlError>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct TServerConnection;

namespace Db
{
inline const QString kFileName = QStringLiteral("data_100.add");
// How every failure on a server out of reach begins; libpq's reason follows.
inline const QString kLostServerText = QStringLiteral("Brak połączenia z serwerem bazy danych: ");

enum class TEngine { Sqlite, Postgres };
// The engine of the open store (Sqlite when none is open).
TEngine Engine();

// Opens (creating when asked) the database file; sets the safety pragmas (rollback journal,
// synchronous=FULL, a busy timeout so a second process waits). False with a message.
bool Open(const QString& path, QString* error = nullptr);
// Connects to the server; false with "Brak połączenia z serwerem bazy danych: " and libpq's reason.
bool OpenServer(const TServerConnection& connection, QString* error = nullptr);
// Tries a connection to the server on a connection of its own and closes it again; the open store
// stays as it is. False with the same message as OpenServer.
bool CheckServer(const TServerConnection& connection, QString* error = nullptr);
// True when the failure of OpenServer/CheckServer is the server asking for a password that neither
// the connection, ~/.pgpass (PGPASSFILE) nor the service file gave.
bool NeedsPassword(const QString& error);
// The name of this computer among those sharing a server: its settings row is the one with this
// name in the settings table's column stanowisko. The host name until set.
void SetWorkstation(const QString& name);
QString Workstation();
void Close();
// The server's store stays open while its connection is lost: the next action reconnects.
bool IsOpen();
// The open store's connection for a new statement. On the server, outside a transaction, a
// connection libpq found broken is first made again: the statement that met the break failed,
// the next one goes to the server anew. Inside a transaction nothing is made again, so its
// statements fail until it ends and none of them runs outside it; a write whose commit met the
// break is not repeated.
QSqlDatabase Connection();
// The caller's text for an engine error: on the server with the connection lost, "Brak
// połączenia z serwerem bazy danych: " and libpq's reason; otherwise the engine's message.
QString Failure(const QSqlError& error);
// The open file's path; empty on the server.
QString FilePath();
// Where the open store is, for messages: the file's path or the server's connection (no password).
QString StoreName();

// Runs statements in order inside one transaction: all or nothing.
bool ExecScript(const QStringList& statements, QString* error = nullptr);
// The same inside a transaction the caller holds (no commit, no rollback).
bool ExecStatements(const QStringList& statements, QString* error = nullptr);
// One statement with bound parameters (?); *affected: the rows it changed (on both engines the
// statement's own count, not a later query's).
bool Exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr, qint64* affected = nullptr);
// The engine's form of a statement of the original dialect (exposed for tests).
QStringList Translate(const QString& statement);
// The text as a LIKE pattern (used with ESCAPE '\\') that accepts at least every text equal to
// it in any letter case: LIKE ignores the case of ASCII letters only, so any other character
// stands for any one ("_"). The caller decides exactly on the rows it lets through.
QString LikeLoose(const QString& text);
// "column LIKE ? ESCAPE '\\'" ignoring the case of ASCII letters on both engines (the server's
// LIKE minds case; its ILIKE is the file's LIKE), for a LikeLoose pattern.
QString LikeCaseBlind(const QString& column);

bool TableExists(const QString& table);
// Column names in table order; empty when the table does not exist, or with *error when they
// could not be read.
QStringList Columns(const QString& table, QString* error = nullptr);
// Declared size of a CHAR(n) column; 0 for other types; -1 when the column does not exist.
int ColumnSize(const QString& table, const QString& column);

// Begin/commit/rollback of a write transaction that takes the lock at once. When another program
// holds the lock, it waits up to 15 s (the busy timeout); a wait longer than a moment is announced
// through the wait notice. On the server the lock is one transaction-scoped advisory lock that
// every workstation's write transaction takes first: taking numbers, adding pools and blocks see
// the committed state and never interleave, as on the file.
bool BeginImmediate(QString* error = nullptr);
// Called with true when a write starts waiting for another program's lock and with false when the
// wait is over (lock taken or given up). The window shows a busy cursor and what it waits for.
using WaitNotice = std::function<void(bool waiting)>;
void SetWaitNotice(WaitNotice notice);
inline constexpr int kBusyTimeoutMs = 15000;
bool Commit(QString* error = nullptr);
// A read transaction: what it reads is of one moment (ends with Rollback or Commit).
bool BeginRead(QString* error = nullptr);
void Rollback();
} // namespace Db

class TQuery
{
public:
    explicit TQuery(const QString& sql = QString(), const QVariantList& params = {});
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;
    void SetSql(const QString& sql, const QVariantList& params = {});
    bool Open(); // runs the SELECT; positions before the first row
    bool Next(); // moves to the next row; false at the end
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;
    QString LastError() const { return m_error; }
    // True after Open or Next failed (not at the plain end of the rows).
    bool Failed() const { return !m_error.isEmpty(); }

private:
    QString m_sql;
    QVariantList m_params;
    std::unique_ptr<class QSqlQuery> m_query;
    // The result's column names, read once: the driver builds its record anew on every request,
    // which on the server costs more than the rows themselves.
    mutable QStringList m_names;
    QString m_error;
};

class TTable
{
public:
    explicit TTable(QString name);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    QString Name() const { return m_name; }
    bool Open();
    void Close();
    bool IsOpen() const { return m_open; }
    QString LastError() const { return m_error; }

    void First();
    void Next();
    bool Eof() const;
    qint64 RecordCount() const { return qint64(m_rowids.size()); }

    bool HasField(const QString& name) const;
    QString AsString(const QString& name) const;
    qint64 AsInteger(const QString& name) const;
    bool AsBoolean(const QString& name) const;
    QVariant Value(const QString& name) const;

    // Edit buffer: Append or Edit, SetValue..., then Post (or Cancel).
    void Append();
    bool Edit();
    void SetValue(const QString& name, const QVariant& value);
    bool Post();
    // Edit of the row whose id column holds id, or Append when id is 0 (a record not stored yet);
    // false when that row is gone.
    bool EditOrAppend(const QString& idColumn, qint64 id);
    void Cancel();
    bool Delete();

    // Moves to the first row (stored order) whose column equals the value, or, with prefix,
    // whose column begins with the text without regard to letter case.
    bool Locate(const QString& column, const QVariant& value, bool prefix = false);

    // Limits the cursor to the rows whose column holds the value, from the next Open on; a row
    // appended then gets the value. An empty column: every row.
    void SetRowFilter(const QString& column, const QVariant& value);

private:
    bool gotoRowid(qint64 rowid);
    QString realName(const QString& name) const;
    void loadCurrent();

    QString m_name;
    bool m_open = false;
    QStringList m_columns;
    QList<qint64> m_rowids;
    qsizetype m_pos = 0;
    QVariantList m_current;
    enum class State { Browse, Insert, Edit } m_state = State::Browse;
    QVariantMap m_buffer;
    QString m_error;
    QString m_filterColumn;
    QVariant m_filterValue;
};

// The shared table slots: each created on first request, never opened by the accessor.
TTable& PatientsTable(); // data_106
TTable& MainDrugsTable(); // data_108
TTable& OwnDrugsTable(); // data_110
// data_109; on a server only this workstation's row (Db::Workstation()).
TTable& SettingsTable();
// Frees every slot (their tables see a new column list on next use).
void FreeSharedTables();
