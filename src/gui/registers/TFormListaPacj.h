// "Pacjenci": the patient register. Lists the patients matching a filter, adds, edits and
// deletes them through the patient card, and in the choosing mode hands one patient back.
#pragma once

#include "store/svDBPacjent.h"
#include "gui/widgets/svRegisterDialog.h"

#include <memory>
#include <optional>

namespace Ui
{
class TFormListaPacj;
}

class TFormListaPacj : public TRegisterDialog<TPacjent>
{
    Q_OBJECT
public:
    // Browse: double click and Enter open the card.
    // The filter's imie, nazwisko, pesel and miasto are patterns ("Kow" finds surnames beginning
    // with Kow, "*ski" those ending in ski); idPacjenta, when not 0, selects one patient. The list
    // is filled at once.
    explicit TFormListaPacj(const TPacjent& filter, TMode mode = TMode::Choose, QWidget* parent = nullptr);
    ~TFormListaPacj() override;

    // The NFZ branch code of the provider ("12 "), preselected on the card of a new patient.
    void SetProviderBranch(const QString& code) { m_providerBranch = code; }

    // The filter as the last search used it (with the "*" it appended; cleared by "Pokaż wszystkich").
    const TPacjent& Filter() const { return m_filter; }
    // Shows the list modally; the chosen patient, or nothing when the user closed it.
    static std::optional<TPacjent> Choose(const TPacjent& filter, const QString& providerBranch, QWidget* parent = nullptr);

private:
    QList<TPacjent> readRows(QString* error) override;
    void sortRows(QList<TPacjent>& rows) const override;
    qint32 idOf(const TPacjent& patient) const override { return patient.idPacjenta; }
    std::optional<TPacjent> blankRecord() override;
    bool editInCard(TPacjent& patient) override;
    bool askAndDelete(const TPacjent& patient, QString* error) override;
    void selectionMoved() override;
    void refilled() override;
    void showAll();

    std::unique_ptr<Ui::TFormListaPacj> ui;
    TPacjent m_filter;
    QString m_providerBranch;
};
