/*
 * Feeds the issue register's records to a table view, kPage rows at a time. SetFilter resets the
 * model with the first page, and the view's canFetchMore/fetchMore read further pages by offset
 * for as long as the last page came back full. Display text shortens a series' last and kept
 * numbers to the digits past the point where they differ from the first number, while the tooltip
 * and accessible roles give them whole.
 */
#include "gui/history/IssueListModel.h"

#include <algorithm>

namespace
{
enum Column { ColTime, ColNumber, ColPatient, ColPesel, ColDrugs, ColKind, ColFate, ColCount };

// A number of the same series written as its digits from the first that differs from the
// series' first number, after "…", as page ranges are written ("288–587"): two whole 22-digit
// numbers side by side push the patient off the list. At least the check digit and the one
// before it stay.
QString TailAfter(const QString& first, const QString& number)
{
    // Numbers of different lengths cannot be compared digit by digit, so they stay whole.
    if (first.size() != number.size())
        return number;
    qsizetype same = 0;
    while (same < number.size() && first.at(same) == number.at(same))
        ++same;
    // The shared prefix is capped so that at least two digits remain. For example, 1234567890 and
    // 1234567999 share 7 digits, giving …999; identical numbers share 10, capped to 8, giving …90.
    same = std::min(same, number.size() - 2);
    // With no shared prefix, or with a number under three characters, there is nothing to cut, so
    // the number stays whole.
    return same <= 0 ? number : QStringLiteral("…") + number.mid(same);
}

QString NumbersText(const TIssueRecord& r, bool whole)
{
    if (r.First == r.Last)
        return r.First;
    return r.First + QStringLiteral(" – ") + (whole ? r.Last : TailAfter(r.First, r.Last));
}
} // namespace

QString IssueFateText(const TIssueRecord& record, bool whole)
{
    switch (record.Fate) {
    case TIssueFate::Printed:
        return QStringLiteral("wydrukowana");
    case TIssueFate::GivenBack:
        return QStringLiteral("zwrócona");
    case TIssueFate::PrintedUpTo:
        return QStringLiteral("wydrukowana do numeru %1").arg(whole ? record.Kept : TailAfter(record.First, record.Kept));
    case TIssueFate::Spoiled:
        return QStringLiteral("zepsuta");
    case TIssueFate::Unconfirmed:
        // Unconfirmed falls through to the shared return below, which also answers any value this
        // switch does not list.
        break;
    }
    return QStringLiteral("niepotwierdzona");
}

TIssueListModel::TIssueListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

bool TIssueListModel::SetFilter(const TIssueFilter& filter, QString* error)
{
    // The store is read before the reset begins. On failure the rows empty, m_more turns false (0
    // is not kPage) and the new filter is kept anyway.
    std::optional<QList<TIssueRow>> rows = ListIssues(filter, kPage, 0, error);
    beginResetModel();
    m_filter = filter;
    m_rows = rows.value_or(QList<TIssueRow>());
    // A full page only suggests that more rows exist; if the next read comes back empty, fetchMore
    // clears the flag.
    m_more = m_rows.size() == kPage;
    endResetModel();
    return rows.has_value();
}

int TIssueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TIssueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant TIssueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TIssueRow& r = m_rows.at(index.row());
    // The shortened numbers in full for the mouse and for a screen reader.
    const bool whole = role == Qt::ToolTipRole || role == Qt::AccessibleTextRole;
    // Whole numbers are given only for the number and fate columns; tooltips on other columns get
    // nothing.
    if (whole && (index.column() == ColNumber || index.column() == ColFate))
        return index.column() == ColNumber ? NumbersText(r.Record, true) : IssueFateText(r.Record, true);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColTime:
        return r.Record.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ColNumber:
        return NumbersText(r.Record, false);
    case ColPatient:
        // trimmed drops the joining space when the surname or the name is empty.
        return QStringList{r.Surname, r.Name}.join(QLatin1Char(' ')).trimmed();
    case ColPesel:
        return r.Pesel;
    case ColDrugs:
        // Three drugs show as the first drug's name followed by "(+2)".
        return r.Drugs > 1 ? QStringLiteral("%1 (+%2)").arg(r.FirstDrug).arg(r.Drugs - 1) : r.FirstDrug;
    case ColKind:
        return r.Record.Kind == TIssueKind::Single ? QStringLiteral("pojedyncza")
                                                   : QStringLiteral("seria (%1)").arg(r.Record.Count);
    case ColFate:
        return IssueFateText(r.Record, false);
    default:
        return {};
    }
}

QVariant TIssueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"Data i godzina", "Numer", "Pacjent", "PESEL", "Leki", "Rodzaj", "Stan"};
    // The captions follow the Column order; a section outside 0–6 gets an empty value.
    return section >= 0 && section < ColCount ? QString::fromUtf8(captions[section]) : QVariant();
}

bool TIssueListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void TIssueListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more)
        return;
    // The offset is the count of rows already held. No error text is asked for, so a failure just
    // stops further loading.
    const std::optional<QList<TIssueRow>> rows = ListIssues(m_filter, kPage, int(m_rows.size()));
    if (!rows || rows->isEmpty()) {
        m_more = false;
        return;
    }
    // The last index is inclusive: 200 rows held plus 150 read inserts rows 200 to 349.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows->size() - 1));
    m_rows += *rows;
    endInsertRows();
    m_more = rows->size() == kPage;
}
