// solvira-cli db init: makes the chosen store ready, above all a PostgreSQL server's tables;
// db copy-from: brings a data folder's store file onto the server.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svStoreChoice.h"
#include "store/svStoreCopy.h"

#include <QDir>
#include <QFileInfo>

namespace
{
int dbInit(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage();
    if (!ctx.enterDataFolder())
        return ExitFailure;
    TStoreChoice choice;
    QString error;
    if (!ChooseStore(QDir::currentPath(), ctx.dbOverride, &choice, &error))
        return ctx.refuse(error);
    if (!choice.server) {
        // The file is created and upgraded when it is opened.
        int rc = ExitDone;
        if (!OpenCliStore(ctx, &rc))
            return rc;
        ctx.pair(QStringLiteral("database"), Db::FilePath());
        ctx.pair(QStringLiteral("version"), Schema::kStoreVersion);
        return ExitDone;
    }
    if (!Db::OpenServer(*choice.server, &error))
        return ctx.fail(error);
    if (!Schema::InitServerSchema(&error))
        return ctx.fail(QStringLiteral("Nie można przygotować bazy danych „%1”: %2").arg(choice.server->Describe(), error));
    ctx.pair(QStringLiteral("database"), choice.server->Describe());
    ctx.pair(QStringLiteral("version"), Schema::ServerSchemaVersion());
    return ExitDone;
}

int dbCopyFrom(CliContext& ctx)
{
    if (ctx.args.size() != 1 || ctx.hasUnknownOptions())
        return ctx.usage();
    // Named from where the command was given, before the data folder becomes the current one.
    const QString source = QDir(ctx.args.first()).absolutePath();
    if (!ctx.enterDataFolder())
        return ExitFailure;
    TStoreChoice choice;
    QString error;
    if (!ChooseStore(QDir::currentPath(), ctx.dbOverride, &choice, &error))
        return ctx.refuse(error);
    if (!choice.server)
        return ctx.refuse(QStringLiteral("Kopiowanie wymaga połączenia z serwerem bazy danych (--db, SOLVIRA_DB lub solvira.ini)."));
    if (!QFileInfo(QDir(source).filePath(Db::kFileName)).isFile())
        return ctx.refuse(QStringLiteral("W folderze „%1” nie ma bazy danych %2.").arg(QDir::toNativeSeparators(source), Db::kFileName));
    // Refuses a server without tables of this version, advising db init.
    if (!Schema::OpenServerStore(*choice.server, &error))
        return ctx.fail(error);
    // The copied settings row becomes this workstation's: named as the folder's solvira.ini says.
    Db::SetWorkstation(WorkstationName(QDir::currentPath()));
    bool refused = false;
    const auto summary = CopyStoreFileToServer(source, &error, &refused);
    if (!summary) {
        const QString message = QStringLiteral("Nie skopiowano bazy danych „%1” do „%2”: %3")
                                    .arg(QDir(source).filePath(Db::kFileName), choice.server->Describe(), error);
        return refused ? ctx.refuse(message) : ctx.fail(message);
    }
    ctx.pair(QStringLiteral("source"), QDir(source).filePath(Db::kFileName));
    ctx.pair(QStringLiteral("database"), choice.server->Describe());
    for (const auto& [key, count] : *summary)
        ctx.pair(key, count);
    return ExitDone;
}
} // namespace

SOLVIRA_CLI_COMMAND({QStringLiteral("db init"), QStringLiteral("db init"),
                     QStringLiteral("creates the store's tables (on a server: --db, $SOLVIRA_DB or solvira.ini) "
                                    "or brings them up to date; prints where and the version"),
                     dbInit});
SOLVIRA_CLI_COMMAND({QStringLiteral("db copy-from"), QStringLiteral("db copy-from DIR"),
                     QStringLiteral("copies the store file of the data folder DIR (read only) into the empty, initialised "
                                    "server database in one transaction; prints the rows copied per table"),
                     dbCopyFrom});
