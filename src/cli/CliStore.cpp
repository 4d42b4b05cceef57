#include "cli/CliStore.h"

#include <QDir>

bool OpenCliStore(CliContext& ctx, int* exitCode, Schema::TStoreUse use)
{
    if (!ctx.enterDataFolder()) {
        *exitCode = ExitFailure;
        return false;
    }
    QString error, warning;
    if (!Schema::OpenStore(QDir::currentPath(), &error, use, &warning)) {
        *exitCode = ctx.fail(error);
        return false;
    }
    if (!warning.isEmpty())
        ctx.err << warning << '\n';
    return true;
}
