#include "gui/registers/TFormListaPacj.h"

#include "base/Ask.h"
#include "base/BusyCursor.h"
#include "base/svGlobals.h"
#include "model/svRegisters.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/registers/TFormKartaPacj.h"
#include "gui/widgets/svRecordModel.h"
#include "ui_TFormListaPacj.h"

#include <QHeaderView>

namespace
{
QList<TRecordModel<TPacjent>::TColumn> patientColumns()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("PESEL"), 75, left, [](const TPacjent& p) { return p.pesel; }},
        {QStringLiteral("Imię"), 80, left, [](const TPacjent& p) { return p.imie; }},
        {QStringLiteral("Nazwisko"), 120, left, [](const TPacjent& p) { return p.nazwisko; }},
        {QStringLiteral("Miescowość"), 100, left, [](const TPacjent& p) { return p.miasto; }},
        {QStringLiteral("Kod pocztowy"), 0, left, [](const TPacjent& p) { return p.kodPocztowy; }},
        {QStringLiteral("Ulica"), 120, left, [](const TPacjent& p) { return p.ulica; }},
        {QStringLiteral("Nr domu"), 55, left, [](const TPacjent& p) { return p.nrDomu; }},
        {QStringLiteral("Nr mieszk."), 60, left, [](const TPacjent& p) { return p.nrMieszk; }},
        {QStringLiteral("Płeć"), 0, centre, [](const TPacjent& p) { return p.plec; }},
        {QStringLiteral("Data urodzenia"), 90, centre, [](const TPacjent& p) { return p.BirthDateText(); }},
        {QStringLiteral("Telefon"), 100, left, [](const TPacjent& p) { return p.telefon; }},
        {QStringLiteral("Oddział NFZ"), 80, left, [](const TPacjent& p) { return p.KCh; }},
        {QStringLiteral("Przewlekłe"), 75, centre, [](const TPacjent& p) { return p.przewlekle ? QStringLiteral("X") : QString(); }},
        {QStringLiteral("Uprawnienia"), 75, left, [](const TPacjent& p) { return p.uprawnienia; }},
        {QStringLiteral("Id"), 0, left, [](const TPacjent& p) { return QString::number(p.idPacjenta); }},
    };
}
} // namespace

TFormListaPacj::TFormListaPacj(const TPacjent& filter, TMode mode, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormListaPacj>())
    , m_mode(mode)
    , m_filter(filter)
{
    ui->setupUi(this);
    m_order.column = pcNazwisko;
    m_model = new TRecordModel<TPacjent>(patientColumns(), this);
    ui->LV->setModel(m_model);
    SetupRegisterView(ui->LV, m_model->Widths());
    FitColumnTo(ui->LV, pcPesel, QStringLiteral("00000000000"));
    FitColumnTo(ui->LV, pcDataUr, QStringLiteral("0000-00-00"));
    ui->LV->horizontalHeader()->setStretchLastSection(false);
    resize(960, 380);

    BindButton(ui->BNowy, ui->ANowy, true);
    BindButton(ui->BZmien, ui->AZmien, true);
    BindButton(ui->BUsun, ui->AUsun, true);
    BindButton(ui->BWybierz, ui->AWybierz, true);
    BindButton(ui->BZamknij, ui->AZamknij, true);
    BindHelp(this, ui->PicBtn1, HelpPatients);
    connect(ui->ANowy, &QAction::triggered, this, &TFormListaPacj::newPatient);
    connect(ui->AZmien, &QAction::triggered, this, &TFormListaPacj::editPatient);
    connect(ui->AUsun, &QAction::triggered, this, &TFormListaPacj::deletePatient);
    connect(ui->AWybierz, &QAction::triggered, this, &TFormListaPacj::choose);
    connect(ui->AZamknij, &QAction::triggered, this, &QDialog::reject);
    connect(ui->BPokazWszystkich, &QPushButton::clicked, this, &TFormListaPacj::showAll);
    connect(ui->LV->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormListaPacj::sortBy);
    BindRowActivation(ui->LV, m_mode == TMode::Choose ? ui->AWybierz : ui->AZmien);
    connect(ui->LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormListaPacj::updateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormListaPacj::updateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFormListaPacj::updateActions);
    if (m_mode == TMode::Browse) {
        ui->BWybierz->hide();
        ui->BWybierz->setDefault(false);
    }
    Refill();
    ui->LV->setFocus();
}

TFormListaPacj::~TFormListaPacj() = default;

std::optional<TPacjent> TFormListaPacj::Choose(const TPacjent& filter, const QString& providerBranch, QWidget* parent)
{
    TFormListaPacj list(filter, TMode::Choose, parent);
    list.SetProviderBranch(providerBranch);
    if (list.exec() != QDialog::Accepted)
        return std::nullopt;
    return list.Chosen();
}

const QList<TPacjent>& TFormListaPacj::Rows() const
{
    return m_model->Rows();
}

int TFormListaPacj::CurrentRow() const
{
    return SelectedRow(ui->LV);
}

void TFormListaPacj::SelectRow(int row)
{
    SelectViewRow(ui->LV, row);
}

void TFormListaPacj::Refill()
{
    QList<TPacjent> rows;
    {
        BusyCursor busy;
        rows = ListPatients(&m_filter);
    }
    SortPatients(rows, m_order.column, m_order.ascending);
    m_model->SetRows(std::move(rows));
    ShowSortIndicator(ui->LV, m_order);
    ui->BPokazWszystkich->setVisible(!m_filter.IsEmptyFilter());
    if (m_model->rowCount() > 0)
        SelectRow(0);
    updateActions();
}

void TFormListaPacj::sortBy(int column)
{
    m_order.Click(column);
    const int row = CurrentRow();
    applyOrder(row >= 0 ? m_model->Row(row).idPacjenta : 0);
}

// Orders the rows already read as a fresh read would be ordered; the patient selectId stays selected.
void TFormListaPacj::applyOrder(qint32 selectId)
{
    QList<TPacjent> rows = m_model->Rows();
    SortPatients(rows, m_order.column, m_order.ascending);
    m_model->SetRows(std::move(rows));
    ShowSortIndicator(ui->LV, m_order);
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (selectId != 0 && m_model->Row(i).idPacjenta == selectId)
            SelectRow(i);
    updateActions();
}

void TFormListaPacj::updateActions()
{
    const bool selected = CurrentRow() >= 0;
    ui->ANowy->setEnabled(true);
    ui->AZmien->setEnabled(selected);
    ui->AUsun->setEnabled(selected);
    ui->AWybierz->setEnabled(selected && m_mode == TMode::Choose);
}

void TFormListaPacj::newPatient()
{
    TPacjent patient = NewPatientFromFilter(m_filter);
    TFormKartaPacj card(patient, m_providerBranch, this);
    card.SetSaver([](TPacjent& p, QString* error) { return SavePatient(p, error); });
    if (card.exec() != QDialog::Accepted)
        return;
    QList<TPacjent> rows = m_model->Rows();
    rows.append(patient);
    m_model->SetRows(std::move(rows));
    applyOrder(patient.idPacjenta);
}

void TFormListaPacj::editPatient()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    TPacjent patient = m_model->Row(row);
    TFormKartaPacj card(patient, m_providerBranch, this);
    card.SetSaver([](TPacjent& p, QString* error) { return SavePatient(p, error); });
    if (card.exec() != QDialog::Accepted)
        return;
    QList<TPacjent> rows = m_model->Rows();
    rows[row] = patient;
    m_model->SetRows(std::move(rows));
    applyOrder(patient.idPacjenta);
}

void TFormListaPacj::deletePatient()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const TPacjent patient = m_model->Row(row);
    if (!Ask::question(QStringLiteral("Czy chcesz usunąć dane pacjenta: ") + patient.imie + QLatin1Char(' ') + patient.nazwisko
                       + QStringLiteral(" ?")))
        return;
    if (!DeletePatient(patient))
        return;
    m_model->RemoveRow(row);
    SelectRow(qMin(row, m_model->rowCount() - 1));
    updateActions();
}

void TFormListaPacj::choose()
{
    const int row = CurrentRow();
    if (row < 0 || m_mode != TMode::Choose)
        return;
    m_chosen = m_model->Row(row);
    accept();
}

void TFormListaPacj::showAll()
{
    m_filter.Clear();
    Refill();
}
