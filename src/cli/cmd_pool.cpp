// solvira-cli commands over the store's pools and blocks.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "model/svNumbers.h"
#include "model/svPoolNumber.h"
#include "base/svGlobals.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"

#include <QDir>

namespace
{
// Compared as text with the store's error in pool set-active, so a missing pool there is told
// apart from a store failure.
const QString kNoPool = kNoPoolMessage;

// Refusals exit 1, failures of the store exit 3; both one Polish line.
int reject(CliContext& ctx, const TAnswer& why)
{
    return why.Outcome == TAnswer::Refused ? ctx.refuse(why.Message) : ctx.fail(why.Message);
}

// The pool named by the first argument; refuses when it does not exist.
std::optional<TPulaData> poolArgument(CliContext& ctx, int* rc)
{
    // No id at all is a usage error, not a refusal.
    if (ctx.args.isEmpty()) {
        *rc = ctx.usage();
        return std::nullopt;
    }
    // Ids are 32-bit: a wider value must never be cut down to another pool's id.
    const auto id = ctx.integer(ctx.args.first(), QStringLiteral("identyfikator puli"), 1, kCliMaxId, rc);
    if (!id)
        return std::nullopt;
    QString error;
    // The narrowing to qint32 keeps the value, because ctx.integer has already held it to
    // 1..kCliMaxId.
    auto pool = FindPoolById(qint32(*id), &error);
    // An empty error means the store was read but has no such pool, which is a refusal; any error
    // text is a store failure.
    if (!pool)
        *rc = error.isEmpty() ? ctx.refuse(kNoPool) : ctx.fail(StoreFailureText(QStringLiteral("Nie można odczytać puli numeracyjnej"), error));
    return pool;
}

// Opens the data folder's store, then takes the pool named by the first argument.
std::optional<TPulaData> openPool(CliContext& ctx, int* rc, Schema::TStoreUse use = Schema::TStoreUse::Write)
{
    // The store must be open before the pool is looked up; use is Write unless a caller asks for
    // Read.
    if (!OpenCliStore(ctx, rc, use))
        return std::nullopt;
    return poolArgument(ctx, rc);
}

int init(CliContext& ctx)
{
    int rc = ExitDone;
    // Takes no arguments: opening the store is the whole command, and then it prints where the
    // database is.
    if (!ctx.args.isEmpty())
        return ctx.usage();
    if (!OpenCliStore(ctx, &rc))
        return rc;
    ctx.pair(QStringLiteral("database"), Db::FilePath());
    return ExitDone;
}

int poolAdd(CliContext& ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usage();
    int rc = ExitDone;
    if (!OpenCliStore(ctx, &rc))
        return rc;
    // Blanks are trimmed before the range check, so the check and AddPool both see the trimmed
    // ends.
    const QString first = TrimBlanks(ctx.args.at(0));
    const QString last = TrimBlanks(ctx.args.at(1));
    const QString invalid = RangeError(first, last);
    if (!invalid.isEmpty())
        return ctx.refuse(invalid);
    TAnswer why;
    // AddPool can still say no after RangeError has passed; why.Outcome then picks exit 1 or 3 in
    // reject.
    const auto pool = AddPool(first, last, &why);
    if (!pool)
        return reject(ctx, why);
    // Only the new pool's id goes to standard output, for a script to pass to later pool commands.
    ctx.out << pool->Id << '\n';
    return ExitDone;
}

int poolList(CliContext& ctx)
{
    // The flag is taken out of args first, so the emptiness check below sees only stray arguments.
    const bool active = ctx.takeFlag(QStringLiteral("--active"));
    if (!ctx.args.isEmpty())
        return ctx.usage();
    int rc = ExitDone;
    if (!OpenCliStore(ctx, &rc, Schema::TStoreUse::Read))
        return rc;
    QString error;
    const auto pools = ListPools(active, &error);
    if (!pools)
        return ctx.fail(StoreFailureText(QStringLiteral("Nie można odczytać pul numeracyjnych"), error));
    // One record per pool, in the column order the help text lists. Size is worked out from the
    // pool's ends, not read from the store.
    for (const TPulaData& p : *pools)
        ctx.record({QString::number(p.Id), p.Start, p.End, PoolTimeText(p), p.Active ? "1" : "0",
                    QString::number(p.Printed), QString::number(p.Restricted), p.LastPrinted,
                    QString::number(PoolSize(p.Start, p.End))});
    return ExitDone;
}

// One end of a range: a serial value, or the whole number printed on a form of the pool, which
// stands for its serial once the pool is known (as in the window's blocking dialog).
struct RangeEnd
{
    // Used only when number is empty.
    qint64 serial = 0;
    QString number; // a whole number, not yet read against the pool
};

std::optional<RangeEnd> rangeEnd(CliContext& ctx, const QString& text, const QString& what, int* rc)
{
    // A well-formed number takes precedence over a serial. Its serial can only be read once the
    // pool is known, so it is kept as text for now. Otherwise the text must be a whole number from
    // 0 to kCliMaxSerial.
    if (IsWellFormedNumber(text))
        return RangeEnd{0, text};
    const auto serial = ctx.integer(text, what, 0, kCliMaxSerial, rc);
    if (!serial)
        return std::nullopt;
    return RangeEnd{*serial, {}};
}

// ID FROM TO: the pool, opened, and the range of serial values.
std::optional<TPulaData> openPoolRange(CliContext& ctx, qint64* from, qint64* to, int* rc)
{
    if (ctx.args.size() != 3) {
        *rc = ctx.usage();
        return std::nullopt;
    }
    // Both ends are parsed before the store is opened, so a malformed argument is reported without
    // touching the store.
    const auto a = rangeEnd(ctx, ctx.args.at(1), QStringLiteral("numer początkowy zakresu"), rc);
    if (!a)
        return std::nullopt;
    const auto b = rangeEnd(ctx, ctx.args.at(2), QStringLiteral("numer końcowy zakresu"), rc);
    if (!b)
        return std::nullopt;
    // Opened with the default Write use, because both block commands change the pool's blocks.
    auto pool = openPool(ctx, rc);
    if (!pool)
        return std::nullopt;
    // Each parsed end writes into its own out-parameter: a, the FROM argument, into from, and b
    // into to.
    for (const auto& [end, serial] : {std::pair{*a, from}, std::pair{*b, to}}) {
        if (end.number.isEmpty()) {
            *serial = end.serial;
            continue;
        }
        // Empty when the number does not belong to this pool; the whole command is then refused.
        const auto read = PoolSerialOf(*pool, end.number);
        if (!read) {
            *rc = ctx.refuse(kBlockForeignNumberMessage);
            return std::nullopt;
        }
        *serial = *read;
    }
    return pool;
}

int poolBlock(CliContext& ctx)
{
    int rc = ExitDone;
    qint64 from = 0, to = 0;
    auto pool = openPoolRange(ctx, &from, &to, &rc);
    if (!pool)
        return rc;
    TAnswer why;
    // AddBlock gets serial values only, whichever form the arguments had.
    return AddBlock(*pool, from, to, &why) ? ExitDone : reject(ctx, why);
}

int poolUnblock(CliContext& ctx)
{
    int rc = ExitDone;
    qint64 from = 0, to = 0;
    auto pool = openPoolRange(ctx, &from, &to, &rc);
    if (!pool)
        return rc;
    TAnswer why;
    // Reads the range the same way as pool block, so whole numbers of the pool work here too.
    return DeleteBlock(*pool, from, to, &why) ? ExitDone : reject(ctx, why);
}

int poolBlocks(CliContext& ctx)
{
    int rc = ExitDone;
    if (ctx.args.size() != 1)
        return ctx.usage();
    auto pool = openPool(ctx, &rc);
    if (!pool)
        return rc;
    QString error;
    const auto blocks = ListBlocks(pool->Id, &error);
    if (!blocks)
        return ctx.fail(StoreFailureText(QStringLiteral("Nie można odczytać zablokowanych numerów"), error));
    for (const TPulaBlokData& b : *blocks)
        ctx.record({QString::number(b.Start), QString::number(b.End), QString::number(b.End - b.Start + 1), BlockTimeText(b),
                    NumberWithSerial(pool->Start, b.Start), NumberWithSerial(pool->Start, b.End)});
    return ExitDone;
}

int poolNext(CliContext& ctx)
{
    int rc = ExitDone;
    if (ctx.args.size() != 1)
        return ctx.usage();
    // Only reads: a store the user may not write still answers.
    auto pool = openPool(ctx, &rc, Schema::TStoreUse::Read);
    if (!pool)
        return rc;
    QString error;
    // An empty result with no error means the pool is used up, and an empty line is printed.
    const QString next = NextFreeNumber(pool->Start, pool->End, &error);
    if (!error.isEmpty())
        return ctx.fail(StoreFailureText(QStringLiteral("Nie można odczytać puli numeracyjnej"), error));
    ctx.out << next << '\n';
    return ExitDone;
}

int poolReport(CliContext& ctx)
{
    int rc = ExitDone;
    if (ctx.args.size() != 1)
        return ctx.usage();
    auto pool = openPool(ctx, &rc, Schema::TStoreUse::Read);
    if (!pool)
        return rc;
    QString error;
    const auto r = ReportPool(pool->Id, &error);
    if (!r) {
        // As in poolArgument, no error text means the pool was not found, which is a refusal.
        if (error.isEmpty())
            return ctx.refuse(kNoPool);
        return ctx.fail(StoreFailureText(QStringLiteral("Nie można odczytać rejestru wydanych recept"), error));
    }
    // Fields go out in the order the help text lists.
    ctx.pair(QStringLiteral("size"), r->Size);
    ctx.pair(QStringLiteral("printed_single"), r->PrintedSingle);
    ctx.pair(QStringLiteral("printed_serial"), r->PrintedSerial);
    ctx.pair(QStringLiteral("spoiled"), r->Spoiled);
    ctx.pair(QStringLiteral("unconfirmed"), r->Unconfirmed);
    ctx.pair(QStringLiteral("blocked"), r->Blocked);
    ctx.pair(QStringLiteral("free"), r->Free);
    return ExitDone;
}

int poolDelete(CliContext& ctx)
{
    int rc = ExitDone;
    if (ctx.args.size() != 1)
        return ctx.usage();
    auto pool = openPool(ctx, &rc);
    if (!pool)
        return rc;
    QString error;
    // Zero from DeletePool means done; anything else is reported with the store's error text.
    return DeletePool(*pool, &error) == 0 ? ExitDone : ctx.fail(StoreFailureText(QStringLiteral("Nie można usunąć puli numeracyjnej"), error));
}

int poolSetActive(CliContext& ctx)
{
    int rc = ExitDone;
    // The active flag must be the literal 0 or 1; anything else, "true" included, is a usage
    // error.
    if (ctx.args.size() != 2 || (ctx.args.at(1) != QLatin1String("0") && ctx.args.at(1) != QLatin1String("1")))
        return ctx.usage();
    auto pool = openPool(ctx, &rc);
    if (!pool)
        return rc;
    QString error;
    if (SetPoolActive(pool->Id, ctx.args.at(1) == QLatin1String("1"), &error))
        return ExitDone;
    // SetPoolActive reports a missing pool with exactly the kNoPool text, which becomes a refusal
    // instead of a failure.
    return error == kNoPool ? ctx.refuse(kNoPool) : ctx.fail(StoreFailureText(QStringLiteral("Nie można zapisać puli numeracyjnej"), error));
}
} // namespace

SOLVIRA_CLI_COMMAND({QStringLiteral("init"), QStringLiteral("init"),
                     QStringLiteral("creates the data folder's database when missing and brings it up to date"), init});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool add"), QStringLiteral("pool add FIRST LAST"),
                     QStringLiteral("adds a pool of numbers; prints its id"), poolAdd});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool list"), QStringLiteral("pool list [--active]"),
                     QStringLiteral("id, start, end, time, active, printed, restricted, lastprinted, size"), poolList});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool block"), QStringLiteral("pool block ID FROM TO"),
                     QStringLiteral("blocks FROM..TO of the pool: serial values or whole numbers of the pool"),
                     poolBlock});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool unblock"), QStringLiteral("pool unblock ID FROM TO"),
                     QStringLiteral("removes a blocked range (serial values or whole numbers of the pool)"), poolUnblock});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool blocks"), QStringLiteral("pool blocks ID"),
                     QStringLiteral("from, to, count, time, first number, last number of each blocked range"),
                     poolBlocks});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool next"), QStringLiteral("pool next ID"),
                     QStringLiteral("the next number that may be printed (empty when used up)"), poolNext});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool report"), QStringLiteral("pool report ID"),
                     QStringLiteral("the pool's numbers by what became of them: size, printed_single, printed_serial, "
                                    "spoiled, unconfirmed, blocked, free (the last six add up to size)"),
                     poolReport});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool delete"), QStringLiteral("pool delete ID"),
                     QStringLiteral("removes the pool and its blocks"), poolDelete});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool set-active"), QStringLiteral("pool set-active ID 0|1"),
                     QStringLiteral("offers the pool for printing or not"), poolSetActive});
