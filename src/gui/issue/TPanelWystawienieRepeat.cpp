// The issue panel taking an earlier prescription again (the register's "Wystaw ponownie").
#include "gui/issue/TPanelWystawienie.h"

#include "base/svGlobals.h"
#include "ui_TPanelWystawienie.h"

#include <QSignalBlocker>

bool TPanelWystawienie::RepeatPrescription(const TPrescription& p)
{
    if (!MayDiscardPrescription())
        return false;
    ClearPatient();
    if (p.PatientChosen && p.Patient.idPacjenta != 0) {
        m_patient = p.Patient;
        showChosenPatient();
    } else {
        // Not in the register any more: its texts stand in the fields as if typed, for the
        // register to find or take again; nothing of it is printed until it is chosen.
        SetPatientTexts(p.Patient.pesel, p.Patient.imie, p.Patient.nazwisko);
        ui->EdMiejscowosc->setText(p.Patient.miasto);
    }
    m_filling = true;
    ui->CBLekiPrzewlekle->setChecked(p.Chronic);
    ui->CBLekiProfamilia->setChecked(p.Special == rpProFamilia);
    ui->CBLekiProauctore->setChecked(p.Special == rpProAuctore);
    if (!IsBlank(p.Entitlement)) {
        const QSignalBlocker blocker(ui->CBLekiUprawnienia);
        for (int i = 0; i < ui->CBLekiUprawnienia->count(); ++i)
            if (TrimLeftBlanks(ui->CBLekiUprawnienia->itemText(i)).left(2).trimmed() == TrimBlanks(p.Entitlement))
                ui->CBLekiUprawnienia->setCurrentIndex(i);
        m_patient.uprawnienia = TrimBlanks(p.Entitlement);
    }
    ui->LVLeki->clear();
    for (const TMedicine& drug : p.Medicines)
        showDrugRow(new QTreeWidgetItem(ui->LVLeki), drug);
    m_filling = false;
    drugLinesChanged();
    ui->TabsWystawienie->setCurrentWidget(ui->TabLeki);
    return true;
}
