/*
 * Enters the data folder, then opens the chosen store for the given use. Either failure leaves the
 * exit code at 3. A warning from a successful open is written to stderr.
 */
#include "cli/CliStore.h"

#include "store/svStoreChoice.h"

#include <QDir>

bool OpenCliStore(CliContext& ctx, int* exitCode, Schema::TStoreUse use)
{
    if (!ctx.enterDataFolder()) {
        *exitCode = ExitFailure;
        return false;
    }
    QString error, warning;
    if (!OpenChosenStore(QDir::currentPath(), ctx.dbOverride, &error, use, &warning)) {
        *exitCode = ctx.fail(error);
        return false;
    }
    if (!warning.isEmpty())
        ctx.err << warning << '\n';
    return true;
}
