// The engine layer's PostgreSQL side (used by svDB.cpp only): connecting and reading the catalogue.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

struct TServerConnection;

namespace DbServer
{
// Hidden from Db::Columns: the identity column that stands for SQLite's rowid.
inline const QString kRowid = QStringLiteral("rowid");

bool Open(const QString& connectionName, const TServerConnection& connection, QString* error);
// libpq has found the connection broken (the server restarted, the network went away): the
// statement that found it failed, and nothing more goes through it.
bool Lost(const QSqlDatabase& db);
// libpq's last word on the connection, on one line; else what the failed statement heard.
QString Reason(const QSqlDatabase& db, const QSqlError& failed);
// Connects again with the same settings. False with "Brak połączenia z serwerem bazy danych: "
// and libpq's reason.
bool Reconnect(QSqlDatabase& db, QString* error);
bool TableExists(const QSqlDatabase& db, const QString& table);
// Empty with *failed when the catalogue could not be read.
QStringList Columns(const QSqlDatabase& db, const QString& table, QSqlError* failed = nullptr);
// As Db::ColumnSize: n of varchar(n) / char(n), 0 for other types, -1 when missing.
int ColumnSize(const QSqlDatabase& db, const QString& table, const QString& column);
} // namespace DbServer
