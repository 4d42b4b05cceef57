/*
 * Drives the patient register on top of TRegisterDialog. The constructor sets up widgets, columns
 * and widths, then fills the list at once through Refill, which reaches ListPatients with
 * m_filter. After each fill, refilled shows "Pokaż wszystkich" only while the filter is not empty,
 * and showAll clears the filter and reloads. New patients start from the filter's fields and, like
 * edits, go through the patient card with SavePatient as its saver and the provider branch passed
 * on.
 */
#include "gui/registers/TFormListaPacj.h"

#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "model/svRegisters.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/registers/TFormKartaPacj.h"
#include "ui_TFormListaPacj.h"

#include <QHeaderView>

namespace
{
// Birth dates go through BirthDateText; the chronic flag becomes "X" or an empty cell, and the id
// is shown as a number's text.
QList<TRecordModel<TPacjent>::TColumn> patientColumns()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("PESEL"), 75, left, [](const TPacjent& p) { return p.pesel; }},
        {QStringLiteral("Imię"), 80, left, [](const TPacjent& p) { return p.imie; }},
        {QStringLiteral("Nazwisko"), 120, left, [](const TPacjent& p) { return p.nazwisko; }},
        {QStringLiteral("Miejscowość"), 100, left, [](const TPacjent& p) { return p.miasto; }},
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
    : TRegisterDialog(mode, pcNazwisko, parent)
    , ui(std::make_unique<Ui::TFormListaPacj>())
    , m_filter(filter)
{
    ui->setupUi(this);
    setupRegister({ui->LV, ui->BNowy, ui->ANowy, ui->BZmien, ui->AZmien, ui->BUsun, ui->AUsun, ui->BWybierz, ui->AWybierz,
                   ui->BZamknij, ui->AZamknij, ui->PicBtn1, HelpPatients, QStringLiteral("Nie można odczytać listy pacjentów"),
                   QStringLiteral("Nie można usunąć danych pacjenta")},
                  patientColumns());
    // Each column is sized to a sample of its full format: eleven digits for a PESEL, and a
    // year-month-day date.
    FitColumnTo(ui->LV, pcPesel, QStringLiteral("00000000000"));
    FitColumnTo(ui->LV, pcDataUr, QStringLiteral("0000-00-00"));
    // Without stretching, the last column keeps its own width instead of taking the remaining room
    // of the 960-pixel window.
    ui->LV->horizontalHeader()->setStretchLastSection(false);
    resize(960, 380);

    connect(ui->BPokazWszystkich, &QPushButton::clicked, this, &TFormListaPacj::showAll);
    Refill();
    ui->LV->setFocus();
}

TFormListaPacj::~TFormListaPacj() = default;

std::optional<TPacjent> TFormListaPacj::Choose(const TPacjent& filter, const QString& providerBranch, QWidget* parent)
{
    TFormListaPacj list(filter, TMode::Choose, parent);
    // Set before exec, so a card opened for a new patient from this dialog already gets the
    // branch.
    list.SetProviderBranch(providerBranch);
    if (list.exec() != QDialog::Accepted)
        return std::nullopt;
    return list.Chosen();
}

QList<TPacjent> TFormListaPacj::readRows(QString* error)
{
    // The filter is passed by address, and per the header's comment on Filter it can return with a
    // "*" appended by the search.
    return ListPatients(&m_filter, error);
}

void TFormListaPacj::sortRows(QList<TPacjent>& rows) const
{
    SortPatients(rows, m_order.column, m_order.ascending);
}

void TFormListaPacj::refilled()
{
    // Once the filter is cleared the button hides, since there is nothing left to widen.
    ui->BPokazWszystkich->setVisible(!m_filter.IsEmptyFilter());
}

void TFormListaPacj::selectionMoved()
{
    // All three flags are always set: for patients every action stays available whatever row is
    // current.
    updateActions(true, true, true);
}

std::optional<TPacjent> TFormListaPacj::blankRecord()
{
    // The new record is made from the current filter's fields, so a search that found nothing can
    // go straight into a card.
    return NewPatientFromFilter(m_filter);
}

bool TFormListaPacj::editInCard(TPacjent& patient)
{
    // True only when the card closes with Accepted; SavePatient stores the record on OK.
    TFormKartaPacj card(patient, m_providerBranch, this);
    card.SetSaver([](TPacjent& p, QString* error) { return SavePatient(p, error); });
    return card.exec() == QDialog::Accepted;
}

bool TFormListaPacj::askAndDelete(const TPacjent& patient, QString* error)
{
    // Declining returns false and leaves error untouched.
    if (!Ask::question(QStringLiteral("Czy chcesz usunąć dane pacjenta: ") + patient.imie + QLatin1Char(' ') + patient.nazwisko
                       + QStringLiteral("?")))
        return false;
    return DeletePatient(patient, error);
}

void TFormListaPacj::showAll()
{
    // Clears the filter and reloads; refilled then hides the button.
    m_filter.Clear();
    Refill();
}
