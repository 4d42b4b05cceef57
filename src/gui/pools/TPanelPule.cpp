/*
 * Holds the list of number pools and the actions on the selected one. Each row keeps its TPulaData
 * in column 0 under Qt::UserRole; SelectedPool, selectPool and every handler read the pool back
 * from there. After a pool changes, its row must therefore be refilled through SetPoolRow. The
 * four row actions are shared by the buttons and the list's context menu. UpdatePoolActions
 * re-enables them after every change of selection or rows, and each handler also checks its own
 * action, so direct calls follow the same rules. Serial printing leaves the panel as the
 * serialPrintRequested signal carrying the pool's id.
 */
#include "gui/pools/TPanelPule.h"

#include "gui/widgets/Ask.h"
#include "gui/widgets/AnswerBox.h"
#include "base/BusyCursor.h"
#include "store/svPoolView.h"
#include "gui/widgets/FilePicker.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/widgets/WindowFit.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "ui_TPanelPule.h"

#include <QDir>
#include <QMenu>
#include <QStyle>

namespace
{
// The narrowest the columns get; they widen to their texts.
const QList<int> kPoolColumns = {145, 145, 125, 65, 45};
// "ile recept", which carries the low-free warning.
const int kCountColumn = 3;
} // namespace

TPanelPule::TPanelPule(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TPanelPule>())
{
    ui->setupUi(this);
    SetupReportList(ui->LVPula, kPoolColumns, {0, 1, 2, 3, 4});
    ui->LVPula->setAccessibleName(QStringLiteral("pule numerów recept"));
    ui->LVPula->setProperty(kWholeColumns, true);

    m_properties = makeAction("APulaWlasciwosci", QStringLiteral("&Właściwości"), QStringLiteral("właściwości puli"));
    m_delete = makeAction("APulaUsun", QStringLiteral("&Usuń"), QStringLiteral("usuń pulę"));
    m_block = makeAction("APulaZablokuj", QStringLiteral("&Zablokuj numery"), QStringLiteral("zablokuj zakres numerów puli"));
    m_serial = makeAction("APulaWydruk", QStringLiteral("Wydruk s&eryjny"), QStringLiteral("wydruk seryjny recept z tej puli"));
    BindButton(ui->BPulaWlasciwosci, m_properties);
    BindButton(ui->BPulaUsun, m_delete);
    BindButton(ui->BPulaZablokuj, m_block);
    BindButton(ui->BPulaWydrukSer, m_serial);
    // The list's context menu offers the same actions.
    ui->LVPula->addActions({m_properties, m_delete, m_block, m_serial});
    connect(m_properties, &QAction::triggered, this, &TPanelPule::ShowProperties);
    connect(m_delete, &QAction::triggered, this, &TPanelPule::DeleteSelectedPool);
    connect(m_block, &QAction::triggered, this, &TPanelPule::BlockNumbers);
    connect(m_serial, &QAction::triggered, this, &TPanelPule::SerialPrint);
    // A double click goes through ShowProperties, whose guard on the properties action still
    // applies.
    connect(ui->LVPula, &QTreeWidget::itemDoubleClicked, this, &TPanelPule::ShowProperties);

    // The menu is parented to the button and goes with it.
    auto* menu = new QMenu(ui->BPulaNowy);
    menu->setObjectName(QStringLiteral("PMNowaPula"));
    QAction* byHand = menu->addAction(QStringLiteral("&Dodaj ręcznie"));
    byHand->setObjectName(QStringLiteral("APulaDodajRecznie"));
    QAction* fromFile = menu->addAction(QStringLiteral("Pobierz plik &XMZ"));
    fromFile->setObjectName(QStringLiteral("APulaPobierzXMZ"));
    connect(byHand, &QAction::triggered, this, &TPanelPule::AddPoolByHand);
    connect(fromFile, &QAction::triggered, this, &TPanelPule::ImportXmzFile);
    // Pops up just below the button, at its left edge.
    ui->BPulaNowy->setMenu(menu);
    ui->BPulaNowy->setToolTip(QStringLiteral("dodaj nową pulę numerów"));
    ui->BPulaNowy->setStatusTip(ui->BPulaNowy->toolTip());
    ui->BPulaNowy->setAccessibleName(QStringLiteral("Nowa pula"));

    // Every selection change re-evaluates which row actions apply.
    connect(ui->LVPula->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPanelPule::UpdatePoolActions);
    // toggled, not clicked: a toggle through assistive technology filters the list as well.
    connect(ui->CBPulaAktywne, &QCheckBox::toggled, this, [this] {
        // Changing the filter re-reads the pools from the store instead of hiding rows.
        FillPoolView();
        UpdatePoolActions();
    });
    // The list starts empty, so every row action starts disabled.
    UpdatePoolActions();
}

TPanelPule::~TPanelPule() = default;

QAction* TPanelPule::makeAction(const char* name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

bool TPanelPule::OnlyActive() const
{
    return ui->CBPulaAktywne->isChecked();
}

void TPanelPule::SetOnlyActive(bool only)
{
    ui->CBPulaAktywne->setChecked(only);
}

QTreeWidgetItem* TPanelPule::selectedRow() const
{
    const QList<QTreeWidgetItem*> rows = ui->LVPula->selectedItems();
    // Only the first selected row counts; null means no selection.
    return rows.isEmpty() ? nullptr : rows.first();
}

std::optional<TPulaData> TPanelPule::SelectedPool() const
{
    // A copy of the pool as it was when the row was last filled, which may lag behind the store.
    if (QTreeWidgetItem* row = selectedRow())
        return row->data(0, Qt::UserRole).value<TPulaData>();
    return std::nullopt;
}

void TPanelPule::selectPool(qint32 id)
{
    // A linear search by Id; when no row matches, for example because the pool was filtered out,
    // nothing is selected.
    for (int i = 0; i < ui->LVPula->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->LVPula->topLevelItem(i);
        if (row->data(0, Qt::UserRole).value<TPulaData>().Id == id) {
            ui->LVPula->setCurrentItem(row);
            return;
        }
    }
}

void TPanelPule::FillPoolView()
{
    // The selection must be taken before clear() destroys the rows.
    const std::optional<TPulaData> before = SelectedPool();
    BusyCursor busy;
    ui->LVPula->clear();
    QString error;
    const auto pools = ListPools(OnlyActive(), &error);
    if (!pools) {
        // The busy cursor is paused while the error box waits for the user.
        busy.Pause();
        Ask::error(StoreFailureText(QStringLiteral("Nie można odczytać pul numeracyjnych"), error));
    } else {
        for (const TPulaData& pool : *pools)
            SetPoolRow(pool);
    }
    // Example: pool 7 was selected and the filter now lists only active pools. If pool 7 is
    // inactive it has no row, and nothing is selected.
    if (before)
        selectPool(before->Id);
    // The columns are fitted once, after all rows exist.
    FitColumns(ui->LVPula, kPoolColumns);
    UpdatePoolActions();
}

QTreeWidgetItem* TPanelPule::SetPoolRow(const TPulaData& pool, QTreeWidgetItem* row)
{
    // A null row appends a new one; otherwise the given row is refilled, along with the pool it
    // stores.
    row = FillRow(ui->LVPula, row, PoolRowTexts(pool), pool);
    // "ile recept" carries the warning of an active pool running low: an icon for the eye, the
    // note as its tooltip and in the cell's accessible text for a screen reader.
    QString note;
    // Inactive pools and pools whose free count cannot be worked out get an empty note, so no
    // warning.
    if (pool.Active)
        if (const auto free = PoolFreeNumbers(pool))
            note = LowFreeNote(*free, m_lowFreeLimit);
    const QString cell = row->text(kCountColumn);
    // The icon, tooltip and accessible text are reset even when the note is empty, so a refilled
    // row drops an old warning.
    row->setIcon(kCountColumn, note.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    row->setToolTip(kCountColumn, note);
    // Example: a cell reading "12" with a note becomes "12, " followed by the note.
    row->setData(kCountColumn, Qt::AccessibleTextRole,
                 note.isEmpty() ? QVariant() : QVariant(cell + QStringLiteral(", ") + note));
    return row;
}

void TPanelPule::SetLowFreeLimit(int limit)
{
    // Only rows set afterwards use the new limit; existing rows keep their marks until they are
    // refilled.
    m_lowFreeLimit = limit;
}

void TPanelPule::ClearPoolView()
{
    ui->LVPula->clear();
    // With no rows there is no selection, so the row actions are disabled.
    UpdatePoolActions();
}

void TPanelPule::UpdatePoolActions()
{
    const std::optional<TPulaData> pool = SelectedPool();
    // These three actions need only a selection; serial printing needs more.
    for (QAction* a : {m_properties, m_delete, m_block})
        a->setEnabled(pool.has_value());
    m_serial->setEnabled(pool && PoolOffersSerialPrint(*pool));
}

void TPanelPule::AddPoolByHand()
{
    TFormAddPool dialog(this);
    // A cancelled dialog adds nothing, but the actions are still refreshed.
    if (dialog.exec() == QDialog::Accepted) {
        TAnswer why;
        // Only the new row is appended and selected; the rest of the list is not re-read.
        if (const auto pool = AddPool(dialog.First(), dialog.Last(), &why)) {
            ui->LVPula->setCurrentItem(SetPoolRow(*pool));
            FitColumns(ui->LVPula, kPoolColumns);
        } else {
            ShowAnswer(why, Ask::kTitleError);
        }
    }
    UpdatePoolActions();
}

void TPanelPule::ImportXmzFile()
{
    // Linux files often have no extension: all files may be chosen as well.
    const QString path =
        FilePicker::openFile(this, QStringLiteral("Wskaż plik z pulą numerów"), QDir::currentPath(),
                             QStringLiteral("pliki XMZ (*.xmz *.XMZ);;wszystkie pliki (*)"));
    // An empty path means the picker was cancelled.
    if (path.isEmpty())
        return;
    TFormPulaImportXML dialog(path, this);
    // The whole list is re-read, since the import decides which pools were stored.
    if (dialog.exec() == QDialog::Accepted)
        FillPoolView();
}

void TPanelPule::ShowProperties()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row || !m_properties->isEnabled())
        return;
    TPulaData pool = row->data(0, Qt::UserRole).value<TPulaData>();
    // The old values decide below whether the row needs refilling.
    const bool wasActive = pool.Active;
    const qint64 wasRestricted = pool.Restricted;
    TFormPulaWlasciwosci dialog(pool, this);
    dialog.exec();
    pool.Restricted = dialog.Pool().Restricted;
    const bool active = dialog.Active();
    // The store is written only when the user changed the flag.
    if (active != wasActive) {
        QString error;
        // Only the flag is written: a number printed meanwhile by another process stays recorded.
        if (!SetPoolActive(pool.Id, active, &error)) {
            // On failure pool.Active keeps its old value, so the row goes on showing the stored
            // state.
            Ask::error(StoreFailureText(QStringLiteral("Nie można zapisać stanu puli"), error));
        } else {
            pool.Active = active;
            // A pool just made inactive cannot stay in an active-only list, so its row is removed
            // instead of refilled.
            if (OnlyActive() && !active) {
                delete row;
                UpdatePoolActions();
                return;
            }
        }
    }
    // Example: Restricted drops from 3 to 1 while Active is unchanged. The row is refilled, so its
    // stored pool and "ile recept" show the new count.
    if (pool.Active != wasActive || pool.Restricted != wasRestricted)
        SetPoolRow(pool, row);
    UpdatePoolActions();
}

void TPanelPule::DeleteSelectedPool()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row || !m_delete->isEnabled())
        return;
    // Nothing is removed without the user's confirmation.
    if (Ask::question(QStringLiteral("Czy na pewno chcesz usunąć pulę?"))) {
        QString error;
        // A result of 0 means the store removed the pool. Any other result keeps the row and shows
        // the reason.
        if (DeletePool(row->data(0, Qt::UserRole).value<TPulaData>(), &error) == 0)
            delete row;
        else
            Ask::error(StoreFailureText(QStringLiteral("Nie można usunąć puli"), error));
    }
    UpdatePoolActions();
}

void TPanelPule::BlockNumbers()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row || !m_block->isEnabled())
        return;
    TPulaData pool = row->data(0, Qt::UserRole).value<TPulaData>();
    TFormPulaBlokada dialog(pool, this);
    dialog.exec(); // the dialog stores the block
    // Refreshed in every case, so "ile recept" shows what the store holds.
    if (const auto stored = FindPoolById(pool.Id))
        pool = *stored;
    SetPoolRow(pool, row);
    UpdatePoolActions();
}

void TPanelPule::SerialPrint()
{
    const std::optional<TPulaData> pool = SelectedPool();
    // Only the id is emitted; the receiver takes the pool from there.
    if (pool && m_serial->isEnabled())
        emit serialPrintRequested(pool->Id);
}
