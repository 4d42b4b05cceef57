#include "gui/registers/TFormListaLekow.h"

#include "base/Ask.h"
#include "base/BusyCursor.h"
#include "base/svGlobals.h"
#include "store/svDBLeki.h"
#include "model/svRegisters.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/registers/TFormKartaLeku.h"
#include "gui/widgets/svRecordModel.h"
#include "ui_TFormListaLekow.h"

#include <QHeaderView>

namespace
{
QList<TRecordModel<TMedicine>::TColumn> drugColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("Nazwa"), 250, left, [](const TMedicine& m) { return m.Nazwa; }},
        {QStringLiteral("Postać"), 100, left, [](const TMedicine& m) { return m.Postac; }},
        {QStringLiteral("Dawka"), 80, left, [](const TMedicine& m) { return m.Dawka; }},
        {QStringLiteral("Ilość w opakowaniu"), 108, left, [](const TMedicine& m) { return m.Opakowanie; }},
        {QStringLiteral("Jedn. miary"), 65, left, [](const TMedicine& m) { return m.Jm; }},
        {QStringLiteral("Grupa ATC"), 0, Qt::AlignCenter, [](const TMedicine& m) { return m.Atc; }},
    };
}
} // namespace

TFormListaLekow::TFormListaLekow(const TMedicine& filter, TMode mode, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormListaLekow>())
    , m_mode(mode)
    , m_filter(filter)
{
    ui->setupUi(this);
    m_order.column = dcNazwa;
    m_model = new TRecordModel<TMedicine>(drugColumns(), this);
    ui->LV->setModel(m_model);
    SetupRegisterView(ui->LV, m_model->Widths());
    ui->EdSearch->setText(m_filter.Nazwa + QStringLiteral("..."));
    // Disabled, so it takes no focus, but it must stay readable.
    QPalette search = ui->EdSearch->palette();
    search.setColor(QPalette::Disabled, QPalette::Text, search.color(QPalette::Active, QPalette::WindowText));
    search.setColor(QPalette::Disabled, QPalette::Base, search.color(QPalette::Active, QPalette::Window));
    ui->EdSearch->setPalette(search);
    ui->ATCTree->setRootIsDecorated(true);
    ui->Panel1->setFixedHeight(ui->ATCTree->fontMetrics().height() * 5 + 12);
    // Wide enough for every column at its width: "Grupa ATC" takes what is left.
    int columns = 0;
    for (int i = 0; i + 1 < m_model->columnCount(); ++i)
        columns += ui->LV->horizontalHeader()->sectionSize(i);
    resize(qMax(760, columns + 150), 420);

    BindButton(ui->BNowy, ui->ANowy, true);
    BindButton(ui->BZmien, ui->AZmien, true);
    BindButton(ui->BUsun, ui->AUsun, true);
    BindButton(ui->BWybierz, ui->AWybierz, true);
    BindButton(ui->BZamknij, ui->AZamknij, true);
    BindHelp(this, ui->PicBtn1, HelpDrugs);
    connect(ui->ANowy, &QAction::triggered, this, &TFormListaLekow::newDrug);
    connect(ui->AZmien, &QAction::triggered, this, &TFormListaLekow::editDrug);
    connect(ui->AUsun, &QAction::triggered, this, &TFormListaLekow::deleteDrug);
    connect(ui->AWybierz, &QAction::triggered, this, &TFormListaLekow::choose);
    connect(ui->AZamknij, &QAction::triggered, this, &QDialog::reject);
    // toggled also follows a screen reader's toggle.
    connect(ui->RBLekiLocal, &QRadioButton::toggled, this, &TFormListaLekow::baseSwitched);
    connect(ui->LV->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormListaLekow::sortBy);
    BindRowActivation(ui->LV, m_mode == TMode::Choose ? ui->AWybierz : ui->AZmien);
    connect(ui->LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormListaLekow::selectionMoved);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormListaLekow::selectionMoved);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFormListaLekow::selectionMoved);
    if (m_mode == TMode::Browse) {
        ui->BWybierz->hide();
        ui->BWybierz->setDefault(false);
    }
    baseSwitched();
    ui->LV->setFocus();
}

TFormListaLekow::~TFormListaLekow() = default;

std::optional<TMedicine> TFormListaLekow::Choose(const TMedicine& filter, QWidget* parent)
{
    TFormListaLekow list(filter, TMode::Choose, parent);
    if (list.exec() != QDialog::Accepted)
        return std::nullopt;
    return list.Chosen();
}

void TFormListaLekow::ShowOwnBase(bool own)
{
    (own ? ui->RBLekiLocal : ui->RBLeki)->setChecked(true);
}

bool TFormListaLekow::OwnBaseShown() const
{
    return ui->RBLekiLocal->isChecked();
}

const QList<TMedicine>& TFormListaLekow::Rows() const
{
    return m_model->Rows();
}

int TFormListaLekow::CurrentRow() const
{
    return SelectedRow(ui->LV);
}

void TFormListaLekow::SelectRow(int row)
{
    SelectViewRow(ui->LV, row);
}

void TFormListaLekow::baseSwitched()
{
    const bool own = OwnBaseShown();
    // The search text belongs to the main base; without one (browsing) there is nothing to show.
    const bool search = !own && !m_filter.Nazwa.isEmpty();
    ui->LSearch->setVisible(search);
    ui->EdSearch->setVisible(search);
    ui->Separator->setVisible(search);
    if (own) {
        ui->ATCTree->clear();
        m_atcShown.clear();
    }
    ui->Panel1->setVisible(!own);
    Refill();
}

void TFormListaLekow::Refill()
{
    QList<TMedicine> rows;
    {
        BusyCursor busy;
        rows = OwnBaseShown() ? ListOwnDrugs() : ListMainDrugs(m_filter);
    }
    SortDrugs(rows, m_order.column, m_order.ascending);
    m_model->SetRows(std::move(rows));
    ShowSortIndicator(ui->LV, m_order);
    if (m_model->rowCount() > 0)
        SelectRow(0);
    selectionMoved();
}

void TFormListaLekow::sortBy(int column)
{
    m_order.Click(column);
    const int row = CurrentRow();
    applyOrder(row >= 0 ? m_model->Row(row).IdLeku : 0);
}

void TFormListaLekow::applyOrder(qint32 selectId)
{
    QList<TMedicine> rows = m_model->Rows();
    SortDrugs(rows, m_order.column, m_order.ascending);
    m_model->SetRows(std::move(rows));
    ShowSortIndicator(ui->LV, m_order);
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (selectId != 0 && m_model->Row(i).IdLeku == selectId)
            SelectRow(i);
    selectionMoved();
}

void TFormListaLekow::selectionMoved()
{
    updateActions();
    if (OwnBaseShown())
        return;
    const int row = CurrentRow();
    if (row < 0) {
        ui->ATCTree->clear();
        m_atcShown.clear();
        return;
    }
    // Rebuilt only when the code changes: the next drug of the same group keeps the tree.
    const QString code = m_model->Row(row).Atc;
    if (code == m_atcShown && ui->ATCTree->topLevelItemCount() > 0)
        return;
    m_atcShown = code;
    rebuildAtcTree();
}

void TFormListaLekow::rebuildAtcTree()
{
    ui->ATCTree->clear();
    QTreeWidgetItem* last = nullptr;
    for (const TAtcGroup& group : AtcLevels(m_atcShown)) {
        auto* item = last ? new QTreeWidgetItem(last) : new QTreeWidgetItem(ui->ATCTree);
        item->setText(0, group.kod + QStringLiteral(" - ") + group.nazwa);
        item->setData(0, Qt::UserRole, group.kod);
        last = item;
    }
    ui->ATCTree->expandAll();
}

void TFormListaLekow::updateActions()
{
    const bool selected = CurrentRow() >= 0;
    const bool own = OwnBaseShown();
    ui->ANowy->setEnabled(own);
    ui->AZmien->setEnabled(selected && own);
    ui->AUsun->setEnabled(selected);
    ui->AWybierz->setEnabled(selected && m_mode == TMode::Choose);
}

void TFormListaLekow::newDrug()
{
    if (!OwnBaseShown())
        return;
    TMedicine drug;
    TFormKartaLeku card(drug, this);
    card.SetSaver([](TMedicine& m, QString* error) { return SaveOwnDrug(m, error); });
    if (card.exec() != QDialog::Accepted)
        return;
    QList<TMedicine> rows = m_model->Rows();
    rows.append(drug);
    m_model->SetRows(std::move(rows));
    applyOrder(drug.IdLeku);
}

void TFormListaLekow::editDrug()
{
    const int row = CurrentRow();
    if (row < 0 || !OwnBaseShown())
        return;
    TMedicine drug = m_model->Row(row);
    TFormKartaLeku card(drug, this);
    card.SetSaver([](TMedicine& m, QString* error) { return SaveOwnDrug(m, error); });
    if (card.exec() != QDialog::Accepted)
        return;
    QList<TMedicine> rows = m_model->Rows();
    rows[row] = drug;
    m_model->SetRows(std::move(rows));
    applyOrder(drug.IdLeku);
}

void TFormListaLekow::deleteDrug()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const TMedicine drug = m_model->Row(row);
    const bool own = OwnBaseShown();
    QString question = QStringLiteral("Czy chcesz usunąć z listy lek: ") + drug.Nazwa + QStringLiteral(" ?");
    // The main base is installed once: what goes from it stays gone until a fresh installation.
    if (!own)
        question += QStringLiteral("\n\nLek zostanie usunięty z głównej bazy leków i nie wróci do niej "
                                   "aż do ponownej instalacji programu.");
    if (!Ask::question(question))
        return;
    if (!(own ? DeleteOwnDrug(drug) : DeleteMainDrug(drug)))
        return;
    m_model->RemoveRow(row);
    SelectRow(qMin(row, m_model->rowCount() - 1));
    selectionMoved();
}

void TFormListaLekow::choose()
{
    const int row = CurrentRow();
    if (row < 0 || m_mode != TMode::Choose)
        return;
    m_chosen = m_model->Row(row);
    accept();
}
