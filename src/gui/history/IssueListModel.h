// The register's list as the window shows it: the filtered records, newest first, read a page at
// a time as the list scrolls, never all at once.
#pragma once

#include "store/svIssueRegister.h"

#include <QAbstractTableModel>

class TIssueListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPage = 200;

    explicit TIssueListModel(QObject* parent = nullptr);

    // Starts over with this filter: the first page only. False with *error when the store failed.
    bool SetFilter(const TIssueFilter& filter, QString* error = nullptr);
    const TIssueFilter& Filter() const { return m_filter; }
    const TIssueRow& Row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    TIssueFilter m_filter;
    QList<TIssueRow> m_rows;
    bool m_more = false; // the last page was full: there may be more
};

// What happened to a record, in the window's words ("wydrukowana do numeru …"); the number kept
// of a series whole, or shortened to its digits past the series' first number as the list shows it.
QString IssueFateText(const TIssueRecord& record, bool whole = true);
