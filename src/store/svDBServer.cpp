/*
 * Opens a PostgreSQL connection through Qt's QPSQL driver, then runs two SET statements that set
 * the session's text encoding and notice level, and reports any failure as Db::kLostServerText
 * followed by the server's or driver's reason. Later calls reach the driver's libpq connection to
 * tell a lost connection apart from a failed statement and to recover the best reason text.
 * Reconnect reopens with the settings Open stored. The schema helpers query information_schema
 * within current_schema(), passing table and column names in lower case.
 */
#include "store/svDBServer.h"

#include "store/svDB.h"
#include "store/svServerConnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace
{

// The driver's libpq connection; none before the first open.
PGconn* handle(const QSqlDatabase& db)
{
    // With no driver, or a handle that is not a PGconn*, this gives null: Lost then answers false
    // and Reason falls back to the QSqlError texts.
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// Texts travel as UTF-8 whatever the server's default. The server's notices ("already exists,
// skipping") would reach stderr past the program's own messages.
QString startSession(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // One query object runs both statements in order; the first failure stops the loop and its
    // database text becomes the failure.
    for (const char* sql : {"SET client_encoding TO 'UTF8'", "SET client_min_messages TO warning"})
        if (!q.exec(QLatin1String(sql)))
            return q.lastError().databaseText().trimmed();
    return QString();
}

// libpq's own reason; the driver's "Unable to connect" says nothing more.
QString openFailure(const QSqlDatabase& db)
{
    const QSqlError e = db.lastError();
    // The server's own text wins whenever it is not blank; the driver's general text is only the
    // fallback.
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}

// The server folds unquoted names to lower case; the store's statements write them unquoted.
QString folded(const QString& name)
{
    return name.toLower();
}
} // namespace

namespace DbServer
{
bool Open(const QString& connectionName, const TServerConnection& c, QString* error)
{
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        if (!db.isValid()) {
            failure = QStringLiteral("brak sterownika QPSQL (pakiet libqt6sql6-psql)");
        } else {
            db.setHostName(c.host);
            db.setPort(c.port);
            db.setDatabaseName(c.dbname);
            db.setUserName(c.user);
            db.setPassword(c.password);
            db.setConnectOptions(c.ConnectOptions());
            // The failure text stays empty only when the open and both session statements succeed.
            failure = db.open() ? startSession(db) : openFailure(db);
        }
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = Db::kLostServerText + failure;
        return false;
    }
    return true;
}

bool Lost(const QSqlDatabase& db)
{
    PGconn* c = handle(db);
    // Without a libpq handle the connection never counts as lost.
    return c && PQstatus(c) == CONNECTION_BAD;
}

QString Reason(const QSqlDatabase& db, const QSqlError& failed)
{
    PGconn* c = handle(db);
    QString text = c ? QString::fromUtf8(PQerrorMessage(c)) : QString();
    if (text.trimmed().isEmpty())
        text = failed.databaseText();
    if (text.trimmed().isEmpty())
        text = failed.text();
    // Collapses the line breaks in libpq's messages so the reason fits on one line.
    return text.simplified();
}

bool Reconnect(QSqlDatabase& db, QString* error)
{
    // Closing first makes open start a new connection, using the host, user and options already
    // set on db.
    db.close();
    const QString failure = db.open() ? startSession(db) : openFailure(db);
    if (failure.isEmpty())
        return true;
    if (error)
        *error = Db::kLostServerText + failure.simplified();
    return false;
}

bool TableExists(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"));
    q.addBindValue(folded(table));
    // A failed query reads as false, the same as a table that does not exist.
    return q.exec() && q.next();
}

QStringList Columns(const QSqlDatabase& db, const QString& table, QSqlError* failed)
{
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = ? ORDER BY ordinal_position"));
    q.addBindValue(folded(table));
    if (!q.exec()) {
        if (failed)
            *failed = q.lastError();
        return names;
    }
    while (q.next())
        if (q.value(0).toString() != kRowid)
            names << q.value(0).toString();
    return names;
}

int ColumnSize(const QSqlDatabase& db, const QString& table, const QString& column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND table_name = ? AND column_name = ?"));
    q.addBindValue(folded(table));
    q.addBindValue(folded(column));
    if (!q.exec() || !q.next())
        return -1;
    // -1 when there is no such column or the query fails; 0 when the column has no maximum length,
    // as information_schema gives null for types without one.
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}
} // namespace DbServer
