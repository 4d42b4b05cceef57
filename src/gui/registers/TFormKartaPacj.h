// "Dane pacjenta": the card of one patient. Edits the given record in place; with a saver set,
// OK also stores it and a failed store keeps the card open with everything typed.
#pragma once

#include "store/svDBPacjent.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui
{
class TFormKartaPacj;
}

class TFormKartaPacj : public QDialog
{
    Q_OBJECT
public:
    // providerBranch: the provider's NFZ branch code ("12 "), preselected for a new patient.
    TFormKartaPacj(TPacjent& patient, const QString& providerBranch, QWidget* parent = nullptr);
    ~TFormKartaPacj() override;

    // Stores the patient; false with the reason in error.
    using TSaver = std::function<bool(TPacjent&, QString* error)>;
    void SetSaver(TSaver saver) { m_saver = std::move(saver); }

    // The leave step of EdPesel: fills sex and birth date from a valid PESEL, warns about an
    // invalid one. False for an invalid non-blank PESEL.
    bool PeselLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fromPatient();
    void toPatient(TPacjent& p) const;
    void okClicked();
    bool requiredFieldsPresent();

    std::unique_ptr<Ui::TFormKartaPacj> ui;
    TPacjent& m_patient;
    TSaver m_saver;
    QString m_peselLeft; // the PESEL text the leave step last looked at
};
