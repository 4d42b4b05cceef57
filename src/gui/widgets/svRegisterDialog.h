// The register dialogs (drugs, patients): a list of records ordered by a clicked column, with
// new, change, delete, choose and close. The base holds the list and those steps; each dialog
// keeps its own .ui, hands its controls over once set up, and supplies what is its own: how
// records are read, ordered, edited and deleted.
#pragma once

#include "base/BusyCursor.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/widgets/svRecordModel.h"
#include "gui/widgets/svRegisterList.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include <optional>

// The controls every register dialog has, as its .ui names them.
struct TRegisterControls
{
    QTableView* view = nullptr;                            // LV
    QAbstractButton* newButton = nullptr;                  // BNowy
    QAction* newAction = nullptr;                          // ANowy
    QAbstractButton* editButton = nullptr;                 // BZmien
    QAction* editAction = nullptr;                         // AZmien
    QAbstractButton* deleteButton = nullptr;               // BUsun
    QAction* deleteAction = nullptr;                       // AUsun
    QPushButton* chooseButton = nullptr;                   // BWybierz
    QAction* chooseAction = nullptr;                       // AWybierz
    QAbstractButton* closeButton = nullptr;                // BZamknij
    QAction* closeAction = nullptr;                        // AZamknij
    QAbstractButton* helpButton = nullptr;                 // PicBtn1
    int helpTopic = 0;
    // What the "Błąd" box says failed when the store cannot read the list or delete a record.
    QString readFailure;
    QString deleteFailure;
};

template <typename T>
class TRegisterDialog : public QDialog
{
public:
    // Choose: "Wybierz" (default button, double click, Enter) takes the selected record and
    // closes with Accepted. Browse: no "Wybierz"; double click and Enter change the record.
    enum class TMode { Choose, Browse };

    // The chosen record, after exec() answered Accepted.
    const T& Chosen() const { return m_chosen; }
    // The rows as shown, top to bottom.
    const QList<T>& Rows() const { return m_model->Rows(); }
    int CurrentRow() const { return SelectedRow(m_controls.view); }
    void SelectRow(int row) { SelectViewRow(m_controls.view, row); }

    // Whether the last read failed (and said so): an empty list is then no answer.
    bool ReadFailed() const { return m_readFailed; }

    // Reads the rows again, ordered, with the first one selected. A read the store refuses shows
    // an empty list and says why.
    void Refill()
    {
        QList<T> rows;
        QString error;
        {
            BusyCursor busy;
            rows = readRows(&error);
        }
        m_readFailed = !error.isEmpty();
        if (m_readFailed)
            Ask::error(RegisterFailureText(m_controls.readFailure, error));
        sortRows(rows);
        m_model->SetRows(std::move(rows));
        ShowSortIndicator(m_controls.view, m_order);
        refilled();
        if (m_model->rowCount() > 0)
            SelectRow(0);
        selectionMoved();
    }

protected:
    TRegisterDialog(TMode mode, int sortColumn, QWidget* parent)
        : QDialog(parent)
        , m_mode(mode)
    {
        m_order.column = sortColumn;
    }

    // Called by the dialog once its .ui is set up: the list gets the columns, the buttons their
    // actions, and the actions their steps. The rows are not read yet.
    void setupRegister(const TRegisterControls& c, QList<typename TRecordModel<T>::TColumn> columns)
    {
        m_controls = c;
        m_model = new TRecordModel<T>(std::move(columns), this);
        c.view->setModel(m_model);
        SetupRegisterView(c.view, m_model->Widths());
        BindButton(c.newButton, c.newAction, true);
        BindButton(c.editButton, c.editAction, true);
        BindButton(c.deleteButton, c.deleteAction, true);
        BindButton(c.chooseButton, c.chooseAction, true);
        BindButton(c.closeButton, c.closeAction, true);
        BindHelp(this, c.helpButton, c.helpTopic);
        connect(c.newAction, &QAction::triggered, this, [this] { newRecord(); });
        connect(c.editAction, &QAction::triggered, this, [this] { editRecord(); });
        connect(c.deleteAction, &QAction::triggered, this, [this] { deleteRecord(); });
        connect(c.chooseAction, &QAction::triggered, this, [this] { choose(); });
        connect(c.closeAction, &QAction::triggered, this, &QDialog::reject);
        connect(c.view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
        BindRowActivation(c.view, m_mode == TMode::Choose ? c.chooseAction : c.editAction);
        connect(c.view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionMoved(); });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectionMoved(); });
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { selectionMoved(); });
        if (m_mode == TMode::Browse) {
            c.chooseButton->hide();
            c.chooseButton->setDefault(false);
        }
    }

    // The dialog's own steps.
    // On failure the store's reason goes to error.
    virtual QList<T> readRows(QString* error) = 0;
    virtual void sortRows(QList<T>& rows) const = 0;
    virtual qint32 idOf(const T& record) const = 0;
    // The record a new entry starts from; nothing when no new one may be made now.
    virtual std::optional<T> blankRecord() = 0;
    // Opens the record's card, which stores it; true when the card was accepted.
    virtual bool editInCard(T& record) = 0;
    // Asks and deletes; true when the record is gone from the store. When the store refused,
    // its reason goes to error (left empty when the user said no).
    virtual bool askAndDelete(const T& record, QString* error) = 0;
    // Whether the selected record may be changed now.
    virtual bool mayEdit() const { return true; }
    // The selection moved (or the rows changed): the actions follow it.
    virtual void selectionMoved() = 0;
    // After a read, before the first row is selected.
    virtual void refilled() {}

    void updateActions(bool mayNew, bool mayChange, bool mayDelete)
    {
        const bool selected = CurrentRow() >= 0;
        m_controls.newAction->setEnabled(mayNew);
        m_controls.editAction->setEnabled(selected && mayChange);
        m_controls.deleteAction->setEnabled(selected && mayDelete);
        m_controls.chooseAction->setEnabled(selected && m_mode == TMode::Choose);
    }

    TRecordModel<T>* model() const { return m_model; }
    TMode mode() const { return m_mode; }

private:
    void sortBy(int column)
    {
        m_order.Click(column);
        const int row = CurrentRow();
        applyOrder(row >= 0 ? idOf(m_model->Row(row)) : 0);
    }

    // Orders the rows already read as a fresh read would be ordered; the record selectId stays selected.
    void applyOrder(qint32 selectId)
    {
        QList<T> rows = m_model->Rows();
        sortRows(rows);
        m_model->SetRows(std::move(rows));
        ShowSortIndicator(m_controls.view, m_order);
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (selectId != 0 && idOf(m_model->Row(i)) == selectId)
                SelectRow(i);
        selectionMoved();
    }

    void newRecord()
    {
        std::optional<T> record = blankRecord();
        if (!record || !editInCard(*record))
            return;
        QList<T> rows = m_model->Rows();
        rows.append(*record);
        m_model->SetRows(std::move(rows));
        applyOrder(idOf(*record));
    }

    void editRecord()
    {
        const int row = CurrentRow();
        if (row < 0 || !mayEdit())
            return;
        T record = m_model->Row(row);
        if (!editInCard(record))
            return;
        QList<T> rows = m_model->Rows();
        rows[row] = record;
        m_model->SetRows(std::move(rows));
        applyOrder(idOf(record));
    }

    void deleteRecord()
    {
        const int row = CurrentRow();
        if (row < 0)
            return;
        QString error;
        if (!askAndDelete(m_model->Row(row), &error)) {
            if (!error.isEmpty())
                Ask::error(RegisterFailureText(m_controls.deleteFailure, error));
            return;
        }
        m_model->RemoveRow(row);
        SelectRow(qMin(row, m_model->rowCount() - 1));
        selectionMoved();
    }

    void choose()
    {
        const int row = CurrentRow();
        if (row < 0 || m_mode != TMode::Choose)
            return;
        m_chosen = m_model->Row(row);
        accept();
    }

protected:
    TSortOrder m_order;

private:
    TRegisterControls m_controls;
    TRecordModel<T>* m_model = nullptr;
    TMode m_mode;
    T m_chosen;
    bool m_readFailed = false;
};
