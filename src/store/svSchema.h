// The store's schema: the fresh installation (the tables at the columns an older installation
// had, with the shipped ATC groups and main drug base), and the upgrade that brings any older
// dictionary to the current columns once at every start.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TServerConnection;

namespace Schema
{
// The schema's version: the file keeps it in PRAGMA user_version, a server in table solvira_schema.
inline constexpr int kStoreVersion = 10;
// A server's own version: 11 gave the settings table a row per workstation (column stanowisko)
// and the time each row was last written (zapisano), which the file with its one row has no use for.
inline constexpr int kServerVersion = 11;

// The statements the upgrade would run against the open database, in the order collected;
// empty when the schema is current. Every test sees the schema as it was before the upgrade.
// Columns are tested as they are; a step that corrects data runs while the version the file's
// header holds (PRAGMA user_version) is below its own, and its statements bring the version up.
QStringList CollectUpgradeStatements();

// Collects and, when there is anything, copies data_100.add to data_100.add.kopia and runs the
// statements in one transaction: all or nothing. False with the engine's message, also when the
// commit failed. The copy replaces the backup only after the upgrade committed; a failed attempt leaves the backup
// of the last good state as it was. makeBackup false: no copy (a second run of the same start).
bool UpgradeSchema(QString* error = nullptr, bool makeBackup = true);

// Creates a new dictionary file (older columns, shipped data); the upgrade runs next.
bool CreateFreshDatabase(const QString& path, QString* error = nullptr);

enum class TStoreUse { Write, Read };

// Opens data_100.add in the folder, creating the fresh installation only when the file is missing,
// checks it (PRAGMA quick_check) and upgrades it. An existing file is never replaced: an empty,
// unreadable or damaged one is refused with one Polish message naming the file and the backup
// (when there is one). A reader (TStoreUse::Read) may open a damaged file as it is, without the
// upgrade; *warning then says it is damaged.
bool OpenStore(const QString& folder, QString* error = nullptr, TStoreUse use = TStoreUse::Write,
               QString* warning = nullptr);
// Creates the fresh installation at the path (built beside it, moved into place complete).
bool CreateStoreFile(const QString& path, QString* error = nullptr);
// data_100.add.kopia: the store as it was before its last successful upgrade.
QString BackupPath(const QString& storePath);
// The rows of a shipped table (data/<relative>: tab-separated, a header line), each cut or padded
// to its first `columns` fields and handed to row, which answers false to stop. A build without
// the file reads no rows. False with *error when the file cannot be read or row stopped.
bool ReadShippedRows(const QString& relative, qsizetype columns, const std::function<bool(const QStringList&)>& row,
                     QString* error = nullptr);
// Where the file's state after its last passing integrity check is noted (beside the store).
QString CheckedStampPath(const QString& storePath);
// The engine's quick integrity check of the open store; false with its first finding.
bool QuickCheck(QString* finding = nullptr);
// The reason a store could not be opened, said in Polish for the user, with the engine's own words kept
// in brackets for whoever helps; a cause it does not recognise stays as it is.
QString ExplainStoreFailure(const QString& cause);

// The server's side (svSchemaServer.cpp). The version the server's tables are at; 0 without them.
int ServerSchemaVersion();
// Creates the tables on the open server, or brings an older server's up to date, in one
// transaction; a fresh base gets the shipped ATC groups and main drug base. Refused, changing
// nothing, on a server whose version is newer than this program's.
bool InitServerSchema(QString* error = nullptr);
// Connects and checks the version: a server that is not at this program's version is refused
// (a newer one needs a newer program; an older one, or one without tables, needs db init).
bool OpenServerStore(const TServerConnection& connection, QString* error = nullptr);
// The refusal of a server whose version is newer than kServerVersion.
QString NewerServerText(int version);
} // namespace Schema
