/*
 * Builds the prescription tab of the issue panel and turns its widgets into one prescription for
 * the preview and the printout. The patient fields only filter a search. The register called
 * through choosePatient fills the shared m_patient, and any later edit to those fields drops that
 * patient again. Each drug line is a whole TMedicine stored in its row of LVLeki. New and changed
 * lines pass through drugFromFields for checks, and drugLinesChanged then renumbers the rows,
 * clears the selection, empties the fields and redraws. m_filling silences the change handlers
 * while the panel writes its own controls. m_unprinted together with the current content decides
 * whether leaving asks first, and CurrentPrescription collects everything the preview and the
 * print tab use.
 */
#include "gui/issue/TPanelWystawienie.h"

#include "model/svFieldRules.h"

#include "gui/widgets/TSVPreview.h"
#include "settings/svUstawienia.h"
#include "gui/widgets/Ask.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"
#include "gui/widgets/TPrinterChoice.h"
#include "ui_TPanelWystawienie.h"

#include <QAction>
#include <QButtonGroup>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace
{
// Bound to the shared message, so this tab and the print tab show the same text.
const QString& kNoPatient = kNoPatientText;
// AddDrugLine refuses a line once the list already holds this many rows.
constexpr int kMaxDrugLines = 5;
const QString kUnprintedQuestion =
    QStringLiteral("Wypełniona recepta nie została wydrukowana i zostanie utracona. Czy kontynuować?");
} // namespace

// The settings and the patient are held by reference, so they must outlive the panel, and choosing
// a patient changes the window's patient in place.
TPanelWystawienie::TPanelWystawienie(TUstawienia& settings, TPacjent& patient, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TPanelWystawienie>())
    , m_settings(settings)
    , m_patient(patient)
{
    // Must run first: every step below reaches widgets through ui.
    ui->setupUi(this);
    ui->ScrollWystawienie->setAccessibleName(QStringLiteral("Wystawienie recepty"));
    // Room for a 22-digit number from the start, so the page does not widen when a pool is chosen.
    ui->LabelLekiNumer->setMinimumWidth(ui->LabelLekiNumer->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))) + 4);
    // The registers take the filter by value and hand the choice back: the current patient is
    // never the register's working copy.
    choosePatient = [this](const TPacjent& filter) {
        // The register also receives the provider's symbol from the settings.
        return TFormListaPacj::Choose(filter, m_settings.provider.swd_symbolkch, this);
    };
    chooseDrug = [this](const TMedicine& filter) { return TFormListaLekow::Choose(filter, this); };
    // Today as the default; the date only counts while CkDataRealizacji is ticked, as
    // RealisationDate shows.
    ui->DatePickerEdit1->setDate(Clock::now().date());
    ui->DatePickerEdit1->setAccessibleName(QStringLiteral("data realizacji"));

    // Patient side.
    connect(ui->BPacjentSearch, &QPushButton::clicked, this, &TPanelWystawienie::SearchPatient);
    // All four fields lead to patientFieldEdited, which drops a chosen patient unless the panel is
    // writing the fields itself.
    for (QLineEdit* edit : {ui->EdImie, ui->EdNazwisko, ui->EdPesel, ui->EdMiejscowosc})
        connect(edit, &QLineEdit::textChanged, this, &TPanelWystawienie::patientFieldEdited);
    // activated fires only on a user's pick, so the setCurrentIndex calls in showChosenPatient and
    // ClearPatient never overwrite m_patient.uprawnienia.
    connect(ui->CBLekiUprawnienia, &QComboBox::activated, this, &TPanelWystawienie::entitlementPicked);
    // toggled, not clicked: a toggle through assistive technology has the same effect.
    connect(ui->CBLekiProfamilia, &QCheckBox::toggled, this, [this](bool on) {
        // The two annotations exclude each other. Unticking the other box fires its own handler
        // with on false, which only redraws.
        if (on)
            ui->CBLekiProauctore->setChecked(false);
        refreshPreview();
    });
    connect(ui->CBLekiProauctore, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui->CBLekiProfamilia->setChecked(false);
        refreshPreview();
    });
    connect(ui->CBLekiPrzewlekle, &QCheckBox::toggled, this, &TPanelWystawienie::refreshPreview);
    // The date can only be edited while the box that makes it count is ticked.
    connect(ui->CkDataRealizacji, &QCheckBox::toggled, this, [this](bool on) {
        ui->DatePickerEdit1->setEnabled(on);
        refreshPreview();
    });
    connect(ui->DatePickerEdit1, &QDateEdit::dateChanged, this, &TPanelWystawienie::refreshPreview);
    connect(ui->BReceptaNowa, &QPushButton::clicked, this, &TPanelWystawienie::NewPrescription);
    connect(ui->BLekiDalej, &QPushButton::clicked, this, &TPanelWystawienie::GoToPrintTab);
    // Reaching the second tab redraws the preview from the current state, even while m_filling is
    // set.
    connect(ui->TabsWystawienie, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            PatientToPreview();
    });

    // Drug lines.
    SetupReportList(ui->LVLeki, {40, 0, 90}, {0});
    // Matches the right-aligned quantity cells that showDrugRow writes.
    ui->LVLeki->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The name takes the room the list has; the number and the quantity keep theirs.
    ui->LVLeki->header()->setStretchLastSection(false);
    ui->LVLeki->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->LVLeki->setAccessibleName(QStringLiteral("leki na recepcie"));
    connect(ui->BLekiAdd, &QPushButton::clicked, this, &TPanelWystawienie::AddDrugLine);
    connect(ui->ButtonZmien, &QPushButton::clicked, this, &TPanelWystawienie::ChangeDrugLine);
    ui->ButtonZmien->setEnabled(false);
    connect(ui->BLekiDel, &QPushButton::clicked, this, &TPanelWystawienie::DeleteDrugLine);
    // Only a selected row fills the fields: a click into the empty part of the list must not
    // wipe what is being typed.
    connect(ui->LVLeki, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Change needs a selected row. Delete checks for one itself.
        ui->ButtonZmien->setEnabled(selectedDrugRow() != nullptr);
        if (selectedDrugRow())
            LoadDrugFields();
    });
    // The filter turns Enter in the name or dosage edit into AddDrugLine, and reloads the fields
    // when the list loses focus with a row selected.
    ui->LVLeki->installEventFilter(this);
    ui->EdLekiNazwa->installEventFilter(this);
    ui->EdLekiDawkowanie->installEventFilter(this);
    // The action is parented to the edit, so it is destroyed with it.
    auto* search = new QAction(QStringLiteral("..."), ui->EdLekiNazwa);
    search->setObjectName(QStringLiteral("ALekiSzukaj"));
    search->setToolTip(QStringLiteral("lista leków (F2)"));
    search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->EdLekiNazwa->addAction(search, QLineEdit::TrailingPosition);
    // The edit's button shows only the icon; a screen reader names it after the list it opens.
    for (QObject* shown : search->associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(shown))
            button->setAccessibleName(QStringLiteral("lista leków"));
    connect(search, &QAction::triggered, this, &TPanelWystawienie::SearchDrug);
    // WidgetShortcut: F2 opens the drug register only while the name edit has focus.
    connect(new QShortcut(QKeySequence(Qt::Key_F2), ui->EdLekiNazwa, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
            this, &TPanelWystawienie::SearchDrug);

    // Print tab.
    m_printers = new TPrinterChoice(ui->CBLekiNazwaDrukarki, ui->CBLekiRozmPapieru, ui->BLekiWlasciwosci,
                                    QStringLiteral("Zapisz receptę jako PDF"), this);
    // A different printer or paper changes the paper and printable rectangles of the preview.
    connect(m_printers, &TPrinterChoice::changed, this, &TPanelWystawienie::SetupIssuePreview);
    m_positions = new QButtonGroup(this);
    m_positions->setExclusive(true);
    const QList<QToolButton*> positions = {ui->BLekiLeftUp,   ui->BLekiCenterUp,   ui->BLekiRightUp,
                                           ui->BLekiLeftMiddle, ui->BLekiCenterMiddle, ui->BLekiRightMiddle,
                                           ui->BLekiLeftDown, ui->BLekiCenterDown, ui->BLekiRightDown};
    static const char* places[] = {"lewo, góra", "środek, góra", "prawo, góra", "lewo, środek", "środek",
                                   "prawo, środek", "lewo, dół", "środek, dół", "prawo, dół"};
    for (int i = 0; i < positions.size(); ++i) {
        // Ids run row by row from 1 (left, top) to 9 (right, bottom). The print tab splits them as
        // (id-1)%3 across and (id-1)/3 down; for example id 6 gives 2 across and 1 down.
        m_positions->addButton(positions[i], i + 1);
        positions[i]->setAccessibleName(QStringLiteral("położenie: ") + QString::fromUtf8(places[i]));
    }
    // idToggled fires for the button going up and for the one going down; only the one switched on
    // redraws, so each move redraws once.
    connect(m_positions, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            refreshPreview();
    });
    connect(ui->RBLekiPoziom, &QRadioButton::toggled, this, &TPanelWystawienie::refreshPreview);
    connect(ui->CBLekiNumerowanie, &QCheckBox::toggled, this, &TPanelWystawienie::numberingToggled);
    connect(ui->CBLekiPula, &QComboBox::currentIndexChanged, this, &TPanelWystawienie::poolPicked);
    connect(ui->BLekiEdPula, &QToolButton::clicked, this, &TPanelWystawienie::ShowPoolProperties);
    ui->BLekiEdPula->setAccessibleName(QStringLiteral("właściwości puli"));
    connect(ui->BLekiWroc, &QPushButton::clicked, this, [this] { ui->TabsWystawienie->setCurrentWidget(ui->TabLeki); });
    connect(ui->BLekiDrukuj, &QPushButton::clicked, this, &TPanelWystawienie::PrintPrescription);
    // The centre until FromSettings applies the stored position.
    SetAlignment(5);
    // Empty drug fields with quantity 1 and unit "op.", and the pool controls enabled or not by
    // the numbering box and pool list as they stand now.
    resetDrugFields();
    UpdateNumberingControls();
}

TPanelWystawienie::~TPanelWystawienie()
{
    StopLeaveEnter(this);
}

QWidget* TPanelWystawienie::PreviewBox() const
{
    // The window places the preview in this box and then hands it over through SetPreview.
    return ui->GBLekiPreview;
}

void TPanelWystawienie::SetPreview(TSVPreview* preview)
{
    // The preview must not be null, since it is used at once. Until this call PatientToPreview
    // returns without drawing.
    m_preview = preview;
    m_preview->setAccessibleName(QStringLiteral("podgląd strony z receptą"));
    refreshPreview();
}

void TPanelWystawienie::FillConstantLists()
{
    // The entitlement list is kept sorted, so its empty entry comes first.
    QStringList entitlements = EntitlementList();
    // The empty entry lets no entitlement be chosen; ClearPatient selects index 0 and relies on it
    // sorting first.
    entitlements << QString();
    std::stable_sort(entitlements.begin(), entitlements.end(),
                     [](const QString& a, const QString& b) { return CompareCp1250(a, b) < 0; });
    // The blockers hold until the function returns, covering the clear and the refill of both
    // lists.
    const QSignalBlocker b1(ui->CBLekiUprawnienia);
    ui->CBLekiUprawnienia->clear();
    ui->CBLekiUprawnienia->addItems(entitlements);
    const QSignalBlocker b2(ui->CBLekiOdplat);
    ui->CBLekiOdplat->clear();
    ui->CBLekiOdplat->addItems(PaymentLevelList());
    // A trailing blank entry after the levels. paymentPosition finds no level for it, and
    // LoadDrugFields and SearchDrug select it for a level out of range.
    ui->CBLekiOdplat->addItem(QString());
    ui->CBLekiOdplat->setCurrentIndex(0);
}

void TPanelWystawienie::SetPatientTexts(const QString& pesel, const QString& firstName, const QString& surname)
{
    // A null first name or surname leaves its field as it is, while an empty non-null one clears
    // it. m_filling is not set, so these edits drop a chosen patient.
    ui->EdPesel->setText(pesel);
    if (!firstName.isNull())
        ui->EdImie->setText(firstName);
    if (!surname.isNull())
        ui->EdNazwisko->setText(surname);
}

// ---------------------------------------------------------------- patient side

void TPanelWystawienie::patientFieldEdited()
{
    // Set while showChosenPatient or ClearPatient write the fields, which would otherwise clear
    // the patient just shown.
    if (m_filling)
        return;
    // A chosen patient whose fields were changed is no longer the one shown: the fields are a
    // filter again, and nothing of the old patient may be printed.
    if (m_patient.idPacjenta != 0) {
        m_patient.Clear();
        refreshPreview();
    }
}

void TPanelWystawienie::SearchPatient()
{
    // The register works on a copy: cancelling keeps the patient chosen before.
    TPacjent filter;
    filter.pesel = ui->EdPesel->text();
    filter.imie = ui->EdImie->text();
    filter.nazwisko = ui->EdNazwisko->text();
    filter.miasto = ui->EdMiejscowosc->text();
    // Without a register the search does nothing, and the current patient stays.
    if (!choosePatient)
        return;
    const std::optional<TPacjent> chosen = choosePatient(filter);
    if (!chosen)
        return;
    // The chosen patient replaces the shared one as a whole.
    m_patient = *chosen;
    showChosenPatient();
}

void TPanelWystawienie::showChosenPatient()
{
    // A chosen patient alone is enough for HasUnprintedPrescription to ask before it is lost.
    m_unprinted = true;
    // Must be set before the setText calls: each fires textChanged, and patientFieldEdited would
    // otherwise clear the patient. The checkbox handlers skip their redraw too, leaving one redraw
    // at the end.
    m_filling = true;
    ui->EdPesel->setText(m_patient.pesel);
    ui->EdImie->setText(m_patient.imie);
    ui->EdNazwisko->setText(m_patient.nazwisko);
    ui->EdMiejscowosc->setText(m_patient.miasto);
    ui->CBLekiPrzewlekle->setChecked(m_patient.przewlekle);
    ui->CBLekiProauctore->setChecked(m_patient.proAuctore);
    ui->CBLekiProfamilia->setChecked(m_patient.proFamilia);
    const QSignalBlocker blocker(ui->CBLekiUprawnienia);
    // First an exact match after trimming. Without break, the last match wins, and with no match
    // index stays -1 and the list shows no entry.
    int index = -1;
    for (int i = 0; i < ui->CBLekiUprawnienia->count(); ++i)
        if (TrimBlanks(ui->CBLekiUprawnienia->itemText(i)) == TrimBlanks(m_patient.uprawnienia))
            index = i;
    // A stored entitlement that is only the code (as the entitlement pick keeps it) finds its entry too.
    for (int i = 0; index < 0 && i < ui->CBLekiUprawnienia->count(); ++i)
        if (!IsBlank(m_patient.uprawnienia)
            && TrimLeftBlanks(ui->CBLekiUprawnienia->itemText(i)).left(2).trimmed() == TrimBlanks(m_patient.uprawnienia))
            index = i;
    // With signals blocked and activated fired only by the user, this does not reach
    // entitlementPicked.
    ui->CBLekiUprawnienia->setCurrentIndex(index);
    m_filling = false;
    refreshPreview();
}

void TPanelWystawienie::entitlementPicked(int index)
{
    // Only the first two non-blank characters are kept; an entry "  XY text" stores "XY", and the
    // blank entry stores an empty code.
    m_patient.uprawnienia = TrimLeftBlanks(ui->CBLekiUprawnienia->itemText(index)).left(2).trimmed();
    refreshPreview();
}

void TPanelWystawienie::ClearPatient()
{
    m_patient.Clear();
    // Keeps patientFieldEdited from acting on the clears below; refreshPreview skips the checkbox
    // redraws until the single one at the end.
    m_filling = true;
    for (QLineEdit* edit : {ui->EdImie, ui->EdNazwisko, ui->EdPesel, ui->EdMiejscowosc})
        edit->clear();
    ui->CBLekiProfamilia->setChecked(false);
    ui->CBLekiProauctore->setChecked(false);
    ui->CBLekiPrzewlekle->setChecked(false);
    // Index 0 is the blank entry that FillConstantLists sorts first.
    ui->CBLekiUprawnienia->setCurrentIndex(0);
    m_filling = false;
    refreshPreview();
}

bool TPanelWystawienie::HasUnprintedPrescription() const
{
    // The flag alone is not enough: once every line is deleted and no patient is chosen, nothing
    // is asked.
    return m_unprinted && (m_patient.idPacjenta != 0 || ui->LVLeki->topLevelItemCount() > 0);
}

bool TPanelWystawienie::MayDiscardPrescription()
{
    // The question is shown only when something would be lost.
    return !HasUnprintedPrescription() || Ask::question(kUnprintedQuestion);
}

void TPanelWystawienie::NewPrescription()
{
    if (!MayDiscardPrescription())
        return;
    // Reset before the choice, so a kept patient alone does not count as unprinted until something
    // else sets the flag again.
    m_unprinted = false;
    if (m_patient.idPacjenta != 0) {
        AskBox box{QStringLiteral("Kolejna recepta"), AskIcon::Question, QStringLiteral("Dla tego samego pacjenta?"),
                   AskButtons::YesNo};
        // Any answer other than Yes starts with no patient.
        if (Ask::show(box) != AskAnswer::Yes)
            ClearPatient();
    }
    ClearDrugLines();
    resetDrugFields();
    ui->TabsWystawienie->setCurrentWidget(ui->TabLeki);
}

void TPanelWystawienie::GoToPrintTab()
{
    // Typed patient fields are not enough for printing; only a patient chosen in the register is.
    if (m_patient.idPacjenta == 0) {
        Ask::error(kNoPatient);
        return;
    }
    ui->TabsWystawienie->setCurrentWidget(ui->TabWydrukRecepty);
}

QString TPanelWystawienie::EntitlementCode() const
{
    // Taken from the list's text as shown, not from the code stored in m_patient.
    return PrintedEntitlement(ui->CBLekiUprawnienia->currentText());
}

QString TPanelWystawienie::ChronicMark() const
{
    return PrintedChronicMark(ui->CBLekiPrzewlekle->isChecked());
}

QString TPanelWystawienie::RealisationDate() const
{
    // An empty string when the box is unticked, so no realisation date is printed.
    return ui->CkDataRealizacji->isChecked() ? ui->DatePickerEdit1->date().toString(QStringLiteral("yyyy-MM-dd"))
                                             : QString();
}

TrpSpecialKind TPanelWystawienie::SpecialKind() const
{
    // Pro familia is checked first. The toggled handlers keep at most one box ticked.
    if (ui->CBLekiProfamilia->isChecked())
        return rpProFamilia;
    return ui->CBLekiProauctore->isChecked() ? rpProAuctore : rpNone;
}

QString TPanelWystawienie::BranchCode() const
{
    // Builds the whole current prescription just to read the branch from it.
    return PrintedBranch(CurrentPrescription(), m_settings.provider.swd_symbolkch);
}

TPrescription TPanelWystawienie::CurrentPrescription() const
{
    TPrescription p;
    p.Patient = m_patient;
    // PatientChosen follows the id, so typed fields without a choice never count as a patient.
    p.PatientChosen = m_patient.idPacjenta != 0;
    for (const TMedicine& drug : DrugLines())
        p.Medicines.push_back(drug);
    // The full entry text is passed on, not the two-character code.
    p.Entitlement = ui->CBLekiUprawnienia->currentText();
    p.Chronic = ui->CBLekiPrzewlekle->isChecked();
    p.RealisationDate = RealisationDate();
    p.Special = SpecialKind();
    return p;
}

// ---------------------------------------------------------------- drug lines

std::optional<int> TPanelWystawienie::paymentPosition() const
{
    // Trimmed, then looked up in the level list; the blank entry or any text not in the list
    // yields nullopt.
    const int index = PaymentLevelList().indexOf(TrimBlanks(ui->CBLekiOdplat->currentText()));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

void TPanelWystawienie::resetDrugFields()
{
    for (QLineEdit* edit : {ui->EdLekiNazwa, ui->EdLekiPostac, ui->EdLekiDawka, ui->EdLekiOpak, ui->EdLekiDawkowanie})
        edit->clear();
    ui->EdLekiJm->setText(QStringLiteral("op."));
    ui->EdLekiIlosc->setText(QStringLiteral("1"));
    ui->CBLekiCito->setChecked(false);
    ui->CBLekiNieZamieniac->setChecked(false);
    // Index 0, the first payment level.
    ui->CBLekiOdplat->setCurrentIndex(0);
}

QTreeWidgetItem* TPanelWystawienie::selectedDrugRow() const
{
    const QList<QTreeWidgetItem*> rows = ui->LVLeki->selectedItems();
    // The first selected row, or null when nothing is selected.
    return rows.isEmpty() ? nullptr : rows.first();
}

bool TPanelWystawienie::DrugNameListed(const QString& name) const
{
    // Names are compared in upper case, so a name differing only in case counts as listed.
    const QString wanted = UpperPl(name);
    for (int i = 0; i < ui->LVLeki->topLevelItemCount(); ++i)
        if (UpperPl(ui->LVLeki->topLevelItem(i)->data(0, Qt::UserRole).value<TMedicine>().Nazwa) == wanted)
            return true;
    return false;
}

QList<TMedicine> TPanelWystawienie::DrugLines() const
{
    QList<TMedicine> lines;
    for (int i = 0; i < ui->LVLeki->topLevelItemCount(); ++i)
        lines << ui->LVLeki->topLevelItem(i)->data(0, Qt::UserRole).value<TMedicine>();
    return lines;
}

bool TPanelWystawienie::AddDrugLine()
{
    // Checked before the fields, so a sixth line is refused even when the fields are valid.
    if (ui->LVLeki->topLevelItemCount() >= kMaxDrugLines) {
        Ask::error(QStringLiteral("przekroczono maksymalną liczbę leków na recepcie"));
        return false;
    }
    const std::optional<TMedicine> drug = drugFromFields(nullptr);
    if (!drug)
        return false;
    // Constructing with the tree as parent appends a new top-level row owned by the tree.
    showDrugRow(new QTreeWidgetItem(ui->LVLeki), *drug);
    drugLinesChanged();
    return true;
}

bool TPanelWystawienie::ChangeDrugLine()
{
    QTreeWidgetItem* row = selectedDrugRow();
    if (!row)
        return false;
    // The row is passed on so that its own name does not count as a duplicate.
    const std::optional<TMedicine> drug = drugFromFields(row);
    if (!drug)
        return false;
    showDrugRow(row, *drug);
    drugLinesChanged();
    return true;
}

std::optional<TMedicine> TPanelWystawienie::drugFromFields(const QTreeWidgetItem* replacing)
{
    // Tabs, no-break or zero-width spaces alone print nothing: no name.
    if (!ShowsSomething(ui->EdLekiNazwa->text())) {
        Ask::error(kNoDrugNameText);
        ui->EdLekiNazwa->setFocus();
        return std::nullopt;
    }
    // A whole number as typed (a fraction or letters are no quantity), then the rule the
    // prescription file shares: at least one.
    bool whole = false;
    // Base 10 as a whole number: "3" passes to QuantityError, while "2.5", "2a" or an empty field
    // fail and give kBadQuantityText. "0" is whole and is left to QuantityError.
    const qint64 quantity = ui->EdLekiIlosc->text().toLongLong(&whole, 10);
    const QString badQuantity = whole ? QuantityError(double(quantity)) : kBadQuantityText;
    if (!badQuantity.isEmpty()) {
        Ask::error(badQuantity);
        ui->EdLekiIlosc->setFocus();
        return std::nullopt;
    }
    // A payment level that is none of the five would print nothing in its box.
    const std::optional<int> payment = paymentPosition();
    if (!payment) {
        Ask::error(QStringLiteral("nie został wybrany poziom odpłatności"));
        ui->CBLekiOdplat->setFocus();
        return std::nullopt;
    }
    // Compared in upper case, skipping the row being replaced.
    const QString wanted = UpperPl(ui->EdLekiNazwa->text());
    bool listed = false;
    for (int i = 0; i < ui->LVLeki->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* other = ui->LVLeki->topLevelItem(i);
        if (other != replacing && UpperPl(other->data(0, Qt::UserRole).value<TMedicine>().Nazwa) == wanted)
            listed = true;
    }
    // A duplicate name is allowed once confirmed; declining keeps the fields as typed.
    if (listed && !Ask::question(QStringLiteral("Lek o podanej nazwie już jest wprowadzony.\rCzy chcesz dopisać kolejny?")))
        return std::nullopt;
    // The name is stored trimmed. The quantity is read again from the text with TextToFloat, after
    // the whole-number check above.
    return TMedicine(TrimBlanks(ui->EdLekiNazwa->text()), *payment, ui->EdLekiOpak->text(),
                     ui->CBLekiNieZamieniac->isChecked(), ui->CBLekiCito->isChecked(), ui->EdLekiJm->text(),
                     TextToFloat(ui->EdLekiIlosc->text()), ui->EdLekiDawkowanie->text(), ui->EdLekiDawka->text(),
                     ui->EdLekiPostac->text());
}

void TPanelWystawienie::showDrugRow(QTreeWidgetItem* row, const TMedicine& drug)
{
    row->setText(1, drug.Nazwa);
    // The quantity column shows the amount followed by the unit.
    row->setText(2, QuantityText(drug.Ilosc) + QLatin1Char(' ') + drug.Jm);
    row->setTextAlignment(0, Qt::AlignCenter);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The row's TMedicine in column 0 is the only copy of the line; DrugLines, DrugNameListed and
    // LoadDrugFields all read it back from here.
    row->setData(0, Qt::UserRole, QVariant::fromValue(drug));
}

// After a line was added, changed or deleted: numbers, no selection, empty fields, the preview.
void TPanelWystawienie::drugLinesChanged()
{
    // The order matters. The selection is cleared with signals blocked so the selection handler
    // does not load fields midway, and LoadDrugFields then finds no selection and resets the
    // fields.
    m_unprinted = true;
    renumberDrugLines();
    {
        const QSignalBlocker blocker(ui->LVLeki);
        ui->LVLeki->clearSelection();
    }
    ui->ButtonZmien->setEnabled(false);
    LoadDrugFields();
    refreshPreview();
}

void TPanelWystawienie::DeleteDrugLine()
{
    QTreeWidgetItem* row = selectedDrugRow();
    if (!row)
        return;
    // Deleting the item removes its row from the tree.
    delete row;
    drugLinesChanged();
}

void TPanelWystawienie::renumberDrugLines()
{
    for (int i = 0; i < ui->LVLeki->topLevelItemCount(); ++i)
        ui->LVLeki->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void TPanelWystawienie::ClearDrugLines()
{
    // m_unprinted is left as it is; NewPrescription resets it.
    ui->LVLeki->clear();
    ui->ButtonZmien->setEnabled(false);
    refreshPreview();
}

void TPanelWystawienie::LoadDrugFields()
{
    QTreeWidgetItem* row = selectedDrugRow();
    if (!row) {
        resetDrugFields();
        return;
    }
    const TMedicine drug = row->data(0, Qt::UserRole).value<TMedicine>();
    ui->EdLekiNazwa->setText(drug.Nazwa);
    ui->EdLekiPostac->setText(drug.Postac);
    ui->EdLekiDawka->setText(drug.Dawka);
    ui->EdLekiOpak->setText(drug.Opakowanie);
    // A blank stored unit is shown as "op.", as in the reset fields.
    ui->EdLekiJm->setText(IsBlank(drug.Jm) ? QStringLiteral("op.") : drug.Jm);
    ui->EdLekiIlosc->setText(TrimBlanks(QuantityText(drug.Ilosc)));
    ui->EdLekiDawkowanie->setText(drug.Dawkowanie);
    ui->CBLekiCito->setChecked(drug.Cito);
    ui->CBLekiNieZamieniac->setChecked(drug.NieZamieniac);
    // Values outside 0..4 select index 5, the blank entry after the five levels, so the line
    // cannot be saved again until a level is chosen.
    ui->CBLekiOdplat->setCurrentIndex(drug.Odplatnosc >= 0 && drug.Odplatnosc < 5 ? drug.Odplatnosc : 5);
}

void TPanelWystawienie::SearchDrug()
{
    const QString name = TrimBlanks(ui->EdLekiNazwa->text());
    // The register is opened only with at least three non-blank characters.
    if (name.size() < 3) {
        Ask::warning(QStringLiteral("Należy wprowadzić co najmniej 3 znaki"));
        return;
    }
    if (!chooseDrug)
        return;
    TMedicine filter;
    filter.Nazwa = name;
    const std::optional<TMedicine> drug = chooseDrug(filter);
    if (!drug)
        return;
    ui->EdLekiNazwa->setText(drug->Nazwa);
    ui->EdLekiPostac->setText(drug->Postac);
    ui->EdLekiDawka->setText(drug->Dawka);
    ui->EdLekiOpak->setText(drug->Opakowanie);
    ui->EdLekiJm->setText(IsBlank(drug->Jm) ? QStringLiteral("op.") : drug->Jm);
    // The dosage is cleared, while quantity, cito and the substitution box keep their values.
    ui->EdLekiDawkowanie->clear();
    ui->CBLekiOdplat->setCurrentIndex(drug->Odplatnosc >= 0 && drug->Odplatnosc < 5 ? drug->Odplatnosc : 5);
}

bool TPanelWystawienie::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the dosage, the line's last field, adds the line as Enter in the name does.
    if ((watched == ui->EdLekiNazwa || watched == ui->EdLekiDawkowanie) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With a blank name the key passes through to the edit. Otherwise it is consumed even when
        // AddDrugLine refuses the line.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !IsBlank(ui->EdLekiNazwa->text())) {
            AddDrugLine();
            return true;
        }
    }
    // Leaving the list with a row selected shows that row again; leaving it with none must not
    // wipe the fields being typed (a click into the empty list is no reason to).
    if (watched == ui->LVLeki && event->type() == QEvent::FocusOut && selectedDrugRow())
        LoadDrugFields();
    // All other events take the base class path.
    return QWidget::eventFilter(watched, event);
}
