// "Karta leku": the card of one drug of the own base. Edits the given record in place; with a
// saver set, OK also stores it and a failed store keeps the card open with everything typed.
#pragma once

#include "document/svRecipe.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui
{
class TFormKartaLeku;
}

class TFormKartaLeku : public QDialog
{
    Q_OBJECT
public:
    TFormKartaLeku(TMedicine& drug, QWidget* parent = nullptr);
    ~TFormKartaLeku() override;

    // Stores the drug; false with the reason in error.
    using TSaver = std::function<bool(TMedicine&, QString* error)>;
    void SetSaver(TSaver saver) { m_saver = std::move(saver); }

private:
    void updateOk();
    void okClicked();

    std::unique_ptr<Ui::TFormKartaLeku> ui;
    TMedicine& m_drug;
    TSaver m_saver;
};
