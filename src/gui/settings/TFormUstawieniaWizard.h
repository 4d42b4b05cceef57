// The first-run wizard: three pages collecting the provider with its REGON, the doctor, the NFZ
// branch and the numbering choice.
#pragma once

#include "settings/svUstawienia.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormUstawieniaWizard;
}

// The warning about a REGON whose check digit is wrong; true when the user keeps the number.
// The settings panel asks the same.
bool AskKeepBadRegon();

class TFormUstawieniaWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUstawieniaWizard(QWidget* parent = nullptr);
    ~TFormUstawieniaWizard() override;
    // What the pages hold; the branch symbol is the first three characters of the chosen entry.
    TFirstRunData Data() const;
    // Fills the pages from data (a new workstation starts with the practice's provider and doctor).
    void SetData(const TFirstRunData& data);
    int Page() const;

protected:
    bool event(QEvent* event) override;

private:
    void go(int index);
    std::unique_ptr<Ui::TFormUstawieniaWizard> ui;
    // The speciality has no page here: kept as SetData gave it.
    QString m_daneId1;
};
