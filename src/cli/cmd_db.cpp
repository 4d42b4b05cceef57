// solvira-cli db init: makes the chosen store ready, above all a PostgreSQL server's tables.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svStoreChoice.h"

#include <QDir>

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
} // namespace

SOLVIRA_CLI_COMMAND({QStringLiteral("db init"), QStringLiteral("db init"),
                     QStringLiteral("creates the store's tables (on a server: --db, $SOLVIRA_DB or solvira.ini) "
                                    "or brings them up to date; prints where and the version"),
                     dbInit});
