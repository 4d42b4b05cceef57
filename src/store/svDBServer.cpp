#include "store/svDBServer.h"

#include "store/svServerConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{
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
            if (!db.open()) {
                // libpq's own reason; the driver's "Unable to connect" says nothing more.
                const QSqlError e = db.lastError();
                failure = e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
            } else {
                QSqlQuery q(db);
                // Texts travel as UTF-8 whatever the server's default. The server's notices
                // ("already exists, skipping") would reach stderr past the program's own messages.
                for (const char* sql : {"SET client_encoding TO 'UTF8'", "SET client_min_messages TO warning"}) {
                    if (!q.exec(QLatin1String(sql))) {
                        failure = q.lastError().databaseText().trimmed();
                        break;
                    }
                }
            }
        }
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak połączenia z serwerem bazy danych: ") + failure;
        return false;
    }
    return true;
}

bool TableExists(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"));
    q.addBindValue(folded(table));
    return q.exec() && q.next();
}

QStringList Columns(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = ? ORDER BY ordinal_position"));
    q.addBindValue(folded(table));
    if (!q.exec())
        return names;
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
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}
} // namespace DbServer
