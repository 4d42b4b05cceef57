/*
 * Converts issue kinds and fates to and from the names the store and the machine output use. Fates
 * go through the one kFates table in both directions, so a pair listed there converts both ways;
 * the two kinds are compared by hand.
 */
#include "model/svIssueRecord.h"

namespace
{
struct TFateName
{
    TIssueFate fate;
    const char* name;
};

const TFateName kFates[] = {
    {TIssueFate::Unconfirmed, "unconfirmed"}, {TIssueFate::Printed, "printed"},
    {TIssueFate::GivenBack, "given-back"},    {TIssueFate::PrintedUpTo, "printed-upto"},
    {TIssueFate::Spoiled, "spoiled"},
};
} // namespace

QString IssueKindName(TIssueKind kind)
{
    // Every kind other than Serial is named single.
    return kind == TIssueKind::Serial ? QStringLiteral("serial") : QStringLiteral("single");
}

QString IssueFateName(TIssueFate fate)
{
    for (const TFateName& f : kFates)
        if (f.fate == fate)
            return QLatin1String(f.name);
    return QString();
}

std::optional<TIssueKind> IssueKindFromName(const QString& name)
{
    if (name == QLatin1String("single"))
        return TIssueKind::Single;
    if (name == QLatin1String("serial"))
        return TIssueKind::Serial;
    return std::nullopt;
}

std::optional<TIssueFate> IssueFateFromName(const QString& name)
{
    for (const TFateName& f : kFates)
        if (name == QLatin1String(f.name))
            return f.fate;
    return std::nullopt;
}
