// solvira-cli layout: the corners of the page grid.
#include "cli/Cli.h"
#include "printing/svPageGrid.h"

namespace
{
// Sizes in device units and the count of forms are bounded: the grid is built point by point.
constexpr qint64 kMaxUnits = 1000000;
constexpr qint64 kMaxForms = 10000;

// WxH; false after reporting (a malformed text is a usage error, a size out of range refused).
bool parseSize(CliContext& ctx, const QString& text, const QString& what, int* w, int* h, int* rc)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) {
        *rc = ctx.usage();
        return false;
    }
    const auto width = ctx.integer(parts.at(0), what + QStringLiteral(": szerokość"), 0, kMaxUnits, rc);
    const auto height = width ? ctx.integer(parts.at(1), what + QStringLiteral(": wysokość"), 0, kMaxUnits, rc) : std::nullopt;
    if (!height)
        return false;
    *w = int(*width);
    *h = int(*height);
    return true;
}

bool parseAlign(CliContext& ctx, const QString& option, int* value)
{
    QString text;
    if (!ctx.args.contains(option))
        return true;
    if (!ctx.takeOption(option, &text))
        return false;
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 0 && *value <= 2;
}

int layout(CliContext& ctx)
{
    QString page, form, count;
    if (!ctx.takeOption(QStringLiteral("--page"), &page) || !ctx.takeOption(QStringLiteral("--form"), &form)
        || !ctx.takeOption(QStringLiteral("--count"), &count))
        return ctx.usage();
    int hAlign = alCenter, vAlign = alMiddle;
    if (!parseAlign(ctx, QStringLiteral("--halign"), &hAlign) || !parseAlign(ctx, QStringLiteral("--valign"), &vAlign))
        return ctx.usage(QStringLiteral("alignment must be 0, 1 or 2"));
    const bool evenH = ctx.takeFlag(QStringLiteral("--even-h"));
    const bool evenV = ctx.takeFlag(QStringLiteral("--even-v"));
    if (!ctx.args.isEmpty())
        return ctx.usage();
    int pw = 0, ph = 0, fw = 0, fh = 0;
    int rc = ExitDone;
    if (!parseSize(ctx, page, QStringLiteral("rozmiar strony"), &pw, &ph, &rc)
        || !parseSize(ctx, form, QStringLiteral("rozmiar formularza"), &fw, &fh, &rc))
        return rc;
    const auto n = ctx.integer(count, QStringLiteral("liczba formularzy"), 0, kMaxForms, &rc);
    if (!n)
        return rc;
    // Count 0 is as many as fit: that many must stay within the limit too.
    const int forms = *n > 0 ? int(*n) : PageCapacity(pw, ph, fw, fh);
    if (forms > kMaxForms)
        return ctx.refuse(QStringLiteral("liczba formularzy na stronie przekracza %1").arg(kMaxForms));
    for (const QPoint& p : PageGrid(hAlign, vAlign, pw, ph, fw, fh, int(*n), evenH, evenV))
        ctx.record({QString::number(p.x()), QString::number(p.y())});
    return ExitDone;
}
} // namespace

SOLVIRA_CLI_COMMAND({QStringLiteral("layout"),
                     QStringLiteral("layout --page WxH --form WxH --count N [--halign 0|1|2] [--valign 0|1|2] "
                                    "[--even-h] [--even-v]"),
                     QStringLiteral("the corners of the forms on a page, in drawing order"), layout});
