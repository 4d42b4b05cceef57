#include "gui/history/IssueListModel.h"

namespace
{
enum Column { ColTime, ColNumber, ColPatient, ColPesel, ColDrugs, ColKind, ColFate, ColCount };
} // namespace

QString IssueFateText(const TIssueRecord& record)
{
    switch (record.Fate) {
    case TIssueFate::Printed:
        return QStringLiteral("wydrukowana");
    case TIssueFate::GivenBack:
        return QStringLiteral("zwrócona");
    case TIssueFate::PrintedUpTo:
        return QStringLiteral("wydrukowana do numeru %1").arg(record.Kept);
    case TIssueFate::Spoiled:
        return QStringLiteral("zepsuta");
    case TIssueFate::Unconfirmed:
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
    std::optional<QList<TIssueRow>> rows = ListIssues(filter, kPage, 0, error);
    beginResetModel();
    m_filter = filter;
    m_rows = rows.value_or(QList<TIssueRow>());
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
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const TIssueRow& r = m_rows.at(index.row());
    switch (index.column()) {
    case ColTime:
        return r.Record.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ColNumber:
        return r.Record.First == r.Record.Last ? r.Record.First : r.Record.First + QStringLiteral(" – ") + r.Record.Last;
    case ColPatient:
        return QStringList{r.Surname, r.Name}.join(QLatin1Char(' ')).trimmed();
    case ColPesel:
        return r.Pesel;
    case ColDrugs:
        return r.Drugs > 1 ? QStringLiteral("%1 (+%2)").arg(r.FirstDrug).arg(r.Drugs - 1) : r.FirstDrug;
    case ColKind:
        return r.Record.Kind == TIssueKind::Single ? QStringLiteral("pojedyncza")
                                                   : QStringLiteral("seria (%1)").arg(r.Record.Count);
    case ColFate:
        return IssueFateText(r.Record);
    default:
        return {};
    }
}

QVariant TIssueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"Data i godzina", "Numer", "Pacjent", "PESEL", "Leki", "Rodzaj", "Stan"};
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
    const std::optional<QList<TIssueRow>> rows = ListIssues(m_filter, kPage, int(m_rows.size()));
    if (!rows || rows->isEmpty()) {
        m_more = false;
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows->size() - 1));
    m_rows += *rows;
    endInsertRows();
    m_more = rows->size() == kPage;
}
