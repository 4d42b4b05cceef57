// The engine layer's PostgreSQL side (used by svDB.cpp only): connecting and reading the catalogue.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TServerConnection;

namespace DbServer
{
// Hidden from Db::Columns: the identity column that stands for SQLite's rowid.
inline const QString kRowid = QStringLiteral("rowid");

bool Open(const QString& connectionName, const TServerConnection& connection, QString* error);
bool TableExists(const QSqlDatabase& db, const QString& table);
QStringList Columns(const QSqlDatabase& db, const QString& table);
// As Db::ColumnSize: n of varchar(n) / char(n), 0 for other types, -1 when missing.
int ColumnSize(const QSqlDatabase& db, const QString& table, const QString& column);
} // namespace DbServer
