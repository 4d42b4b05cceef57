// The rows of a register list: plain records by value, one column per field shown. The list
// dialogs order the records themselves and hand them over whole.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

// A table model over copies of value records: each column turns a row into text through its own
// function, and the rows are replaced whole by SetRows or removed one at a time.
template <typename T>
class TRecordModel : public QAbstractTableModel
{
public:
    struct TColumn
    {
        QString caption;
        int width = 0; // 0: the view's default
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Used for both the display and the accessible role, so a screen reader hears the text
        // that is shown.
        std::function<QString(const T&)> text;
    };

    TRecordModel(QList<TColumn> columns, QObject* parent)
        : QAbstractTableModel(parent)
        , m_columns(std::move(columns))
    {
    }

    const QList<TColumn>& Columns() const { return m_columns; }
    // In column order, as the columns were given.
    QList<int> Widths() const
    {
        QList<int> widths;
        for (const TColumn& column : m_columns)
            widths << column.width;
        return widths;
    }
    const QList<T>& Rows() const { return m_rows; }
    const T& Row(int row) const { return m_rows.at(row); }

    void SetRows(QList<T> rows)
    {
        // The whole list is replaced, so a reset tells views to read everything again.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    void RemoveRow(int row)
    {
        // row must be a valid index, since removeAt does not check it.
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A row past the end gives no data.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const TColumn& column = m_columns.at(index.column());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return column.text(m_rows.at(index.row()));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column.alignment);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Sections past the last column, and other roles, go to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
            return m_columns.at(section).caption;
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section < m_columns.size())
            return QVariant::fromValue(m_columns.at(section).alignment);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<TColumn> m_columns;
    QList<T> m_rows;
};
