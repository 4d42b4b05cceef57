// The issue panel "Wystawienie recepty": the tab "&Recepta" (patient, entitlements,
// annotations, date of realisation, up to five drug lines) and the tab "Wydruk recepty"
// (printer, paper, position, orientation, pool and next number, preview, printing).
//
// The panel works on the window's current patient, which only a choice in the patient register
// fills; what is typed into the patient fields is a search filter and is never printed. The
// preview follows every change, with exactly what the printout will carry. Printing goes
// through the core's single print order: the number is taken before the page is printed, kept
// on "Tak" and given back on "Nie".
#pragma once

#include "document/svRecipe.h"
#include "printing/svPrescriptionJob.h"
#include "store/svDBPacjent.h"

#include <QMetaType>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A drug line is held by its row, by value.
Q_DECLARE_METATYPE(TMedicine)

class QAbstractButton;
class QButtonGroup;
class QTreeWidgetItem;
class TPrinterChoice;
class TSVPreview;
struct TUstawienia;
namespace Ui
{
class TPanelWystawienie;
}

class TPanelWystawienie : public QWidget
{
    Q_OBJECT
public:
    TPanelWystawienie(TUstawienia& settings, TPacjent& patient, QWidget* parent = nullptr);
    ~TPanelWystawienie() override;

    // The box the window places the preview in, and the preview once placed.
    QWidget* PreviewBox() const;
    void SetPreview(TSVPreview* preview);

    // Chooses a patient: the filter in, the chosen patient out (nothing: cancelled). The
    // patient register by default.
    std::function<std::optional<TPacjent>(const TPacjent& filter)> choosePatient;
    // Chooses a drug from the drug register by its name's beginning.
    std::function<std::optional<TMedicine>(const TMedicine& filter)> chooseDrug;
    // The print job's progress (page, pages); (0, 0) afterwards.
    std::function<void(int, int)> printProgress;

    // The entitlement and payment lists from the constant lists (start-up).
    void FillConstantLists();
    // The command line's patient texts: only the fields; no patient is chosen.
    void SetPatientTexts(const QString& pesel, const QString& firstName, const QString& surname);
    // The panel is shown: printer, paper, position and orientation from the settings, the pools.
    void ShowPanel();
    // The printer, paper, position and orientation into the settings, and the position and
    // orientation back (the printer and paper lists are filled when the panel is shown).
    void ToSettings();
    void FromSettings();

    // The steps of the panel, callable by tests.
    void SearchPatient();
    void ClearPatient();
    void NewPrescription();
    // A patient or a drug line entered and not printed since (a confirmed printout clears it).
    bool HasUnprintedPrescription() const;
    // Asks before such a prescription is lost; true when it may go (or there is none).
    bool MayDiscardPrescription();
    void GoToPrintTab();
    bool AddDrugLine();
    // Puts the fields in place of the selected line; false when nothing was changed.
    bool ChangeDrugLine();
    void DeleteDrugLine();
    void SearchDrug();
    void LoadDrugFields();
    void ClearDrugLines();
    bool DrugNameListed(const QString& name) const;
    QList<TMedicine> DrugLines() const;
    // poolId chooses the pool; -1 the first. A pool that is no longer listed leaves the choice
    // to the list's last entry; with noneWhenGone no entry is chosen then (the note says the pool
    // is used up), nor for -1.
    void FillIssuePools(qint32 poolId = -1, bool noneWhenGone = false);
    void ShowNextNumber();
    void UpdateNumberingControls();
    void ShowPoolProperties();
    void SetupIssuePreview();
    void PatientToPreview();
    // An earlier prescription again, ready for a new number: its patient (chosen when
    // prescription.PatientChosen, else only its texts in the fields, as typed), entitlement,
    // marks and drug lines. Asks before an unprinted prescription is lost; false when kept.
    bool RepeatPrescription(const TPrescription& prescription);
    // Prints the prescription; true when the printout counts as done.
    bool PrintPrescription();

    // The code of the position button that is down (1..9).
    int Alignment() const;
    void SetAlignment(int code);
    // Whether the numbering box is ticked (the window keeps it in step with the settings).
    bool Numbering() const;
    void SetNumbering(bool on);
    // The NFZ branch printed: the patient's two-digit code when the chosen patient has one,
    // else the provider's symbol.
    QString BranchCode() const;
    // The values printed for the patient side, as the preview holds them.
    QString EntitlementCode() const;
    QString ChronicMark() const;
    QString RealisationDate() const;
    TrpSpecialKind SpecialKind() const;
    // The prescription as the panel holds it now: what the preview shows and the printout carries.
    TPrescription CurrentPrescription() const;
    TPrinterChoice* PrinterChoice() const { return m_printers; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void patientFieldEdited();
    // Shows m_patient, just chosen, in the patient fields and marks.
    void showChosenPatient();
    void entitlementPicked(int index);
    void numberingToggled(bool on);
    void poolPicked();
    void resetDrugFields();
    void renumberDrugLines();
    void refreshPreview();
    QTreeWidgetItem* selectedDrugRow() const;
    // The drug line the fields hold, checked and asked as an addition is; replacing is the row the
    // line will take the place of (its own name is no duplicate).
    std::optional<TMedicine> drugFromFields(const QTreeWidgetItem* replacing);
    void showDrugRow(QTreeWidgetItem* row, const TMedicine& drug);
    void drugLinesChanged();
    bool hasChosenPool() const;
    // The warning beside the next number that the chosen pool runs low; empty hides it.
    void showLowFree(const QString& note);
    std::optional<int> paymentPosition() const;

    std::unique_ptr<Ui::TPanelWystawienie> ui;
    TUstawienia& m_settings;
    TPacjent& m_patient;
    TSVPreview* m_preview = nullptr;
    QImage m_logo; // the provider's logo, drawn by the preview as by the printout
    TPrinterChoice* m_printers = nullptr;
    QButtonGroup* m_positions = nullptr;
    // Set while the panel writes into its own controls, so their change signals do nothing.
    bool m_filling = false;
    bool m_printing = false;
    // Something entered since the last confirmed printout (or the last new prescription).
    bool m_unprinted = false;
};
