/*
 * Edits one drug record that the caller passes by reference. The typed values reach that record
 * only when OK succeeds. A record with IdLeku 0 is treated as new: it gets "op." as its unit and
 * the focus goes to the name. An existing record starts with the focus on OK. With a saver set, OK
 * first stores a copy through SaveFromCard, so a failed store leaves both the caller's record and
 * the card's fields as they were.
 */
#include "gui/registers/TFormKartaLeku.h"

#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "gui/widgets/svRegisterList.h"
#include "ui_TFormKartaLeku.h"

TFormKartaLeku::TFormKartaLeku(TMedicine& drug, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormKartaLeku>())
    , m_drug(drug)
{
    ui->setupUi(this);
    ui->FrWymagane->setStyleSheet(QStringLiteral("QFrame#FrWymagane { border: 2px solid #c8102e; border-radius: 3px; }"));
    // The label in the frame lines up with the others.
    int width = 0;
    // The widest label in the whole dialog sets the minimum width for every label.
    for (const QLabel* label : findChildren<QLabel*>())
        width = qMax(width, label->sizeHint().width());
    for (QLabel* label : findChildren<QLabel*>())
        label->setMinimumWidth(width);
    connect(ui->EdNazwa, &QLineEdit::textChanged, this, &TFormKartaLeku::updateOk);
    connect(ui->BOk, &QPushButton::clicked, this, &TFormKartaLeku::okClicked);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    if (drug.IdLeku != 0) {
        ui->EdNazwa->setText(drug.Nazwa);
        ui->EdPostac->setText(drug.Postac);
        ui->EdDawka->setText(drug.Dawka);
        ui->EdIlosc->setText(drug.Opakowanie);
        ui->EdJM->setText(drug.Jm);
        ui->BOk->setFocus();
    } else {
        ui->EdJM->setText(QStringLiteral("op."));
        ui->EdNazwa->setFocus();
    }
    updateOk();
}

TFormKartaLeku::~TFormKartaLeku() = default;

void TFormKartaLeku::updateOk()
{
    // A name of blanks only is no name.
    ui->BOk->setEnabled(!IsBlank(ui->EdNazwa->text()));
}

void TFormKartaLeku::okClicked()
{
    // This repeats updateOk's rule for a click that reaches this method while the name is blank.
    if (IsBlank(ui->EdNazwa->text()))
        return;
    TMedicine edited = m_drug;
    edited.Nazwa = ui->EdNazwa->text();
    edited.Postac = ui->EdPostac->text();
    edited.Dawka = ui->EdDawka->text();
    edited.Opakowanie = ui->EdIlosc->text();
    edited.Jm = ui->EdJM->text();
    const auto save = [&](QString* error) { return m_saver(edited, error); };
    // Without a saver the edits are accepted with nothing stored; storing is then left to the
    // caller.
    if (m_saver && !SaveFromCard(save, QStringLiteral("Nie udało się zapisać leku")))
        return;
    m_drug = edited;
    accept();
}
