// solvira-cli import: every pool of every entry of an XMZ file, as if every tree node stayed
// ticked, with the window's rules: overlaps found while gathering, all or nothing, one summary.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "import/svImportChoice.h"

#include <QFileInfo>

namespace
{
// Exit 1 or 3 with the answer's message as one line.
int answerExit(CliContext& ctx, const TAnswer& answer)
{
    if (answer.Outcome == TAnswer::Refused)
        return ctx.refuse(answer.Message);
    return ctx.fail(QString(answer.Message).replace(QLatin1Char('\r'), QLatin1Char(' ')));
}

int importXmz(CliContext& ctx)
{
    const bool list = ctx.takeFlag(QStringLiteral("--list"));
    if (ctx.args.size() != 1 || ctx.hasUnknownOptions())
        return ctx.usage();
    // The path is taken before the data folder becomes the current directory.
    const QString path = QFileInfo(ctx.args.first()).absoluteFilePath();
    std::vector<TXmzEntry> entries;
    const TAnswer loaded = LoadXmzArchive(path, &entries);
    if (!loaded.Ok()) {
        // A structural message keeps its two lines.
        if (!loaded.Reason.isEmpty())
            ctx.err << QString(loaded.Reason).replace(QLatin1String("\r\n"), QLatin1String("\n")) << '\n';
        return answerExit(ctx, loaded);
    }
    if (list) {
        for (const TXmzEntry& e : entries) {
            ctx.record({QStringLiteral("0"), e.facade->ProviderText()});
            for (int i = 0; i < e.facade->DoctorCount(); ++i) {
                ctx.record({QStringLiteral("1"), e.facade->DoctorText(i)});
                for (int j = 0; j < e.facade->PoolCount(i); ++j)
                    ctx.record({QStringLiteral("2"), e.facade->PoolText(i, j)});
            }
        }
        return ExitDone;
    }
    int rc = ExitDone;
    if (!OpenCliStore(ctx, &rc))
        return rc;
    QList<TPulaData> rows;
    const TAnswer gathered = GatherAllPools(entries, rows);
    if (!gathered.Ok())
        return answerExit(ctx, gathered);
    const TImportResult result = ImportPools(rows);
    if (!result.answer.Ok())
        return answerExit(ctx, result.answer);
    // The summary: the counts, then each pool left out; its note for a reader goes to stderr.
    ctx.pair(QStringLiteral("pools"), result.pools);
    ctx.pair(QStringLiteral("numbers"), result.numbers);
    for (const TPulaData& row : result.skipped)
        ctx.record({QStringLiteral("skipped"), row.Start, row.End});
    if (!result.skipped.isEmpty())
        ctx.err << NotImportedText(result.skipped).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
    return ExitDone;
}
} // namespace

SOLVIRA_CLI_COMMAND({QStringLiteral("import"), QStringLiteral("import FILE [--list]"),
                     QStringLiteral("stores every pool of an XMZ file (--list: prints the tree, stores nothing)"),
                     importXmz});
