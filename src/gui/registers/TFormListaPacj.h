// "Pacjenci": the patient register. Lists the patients matching a filter, adds, edits and
// deletes them through the patient card, and in the choosing mode hands one patient back.
#pragma once

#include "store/svDBPacjent.h"
#include "gui/widgets/svRegisterList.h"

#include <QDialog>

#include <memory>
#include <optional>

template <typename T>
class TRecordModel;
namespace Ui
{
class TFormListaPacj;
}

class TFormListaPacj : public QDialog
{
    Q_OBJECT
public:
    // Choose: "Wybierz" (default button, double click, Enter) takes the selected patient and
    // closes with Accepted. Browse: no "Wybierz"; double click and Enter open the card.
    enum class TMode { Choose, Browse };

    // The filter's imie, nazwisko, pesel and miasto are patterns ("Kow" finds surnames beginning
    // with Kow, "*ski" those ending in ski); idPacjenta, when not 0, selects one patient. The list
    // is filled at once.
    explicit TFormListaPacj(const TPacjent& filter, TMode mode = TMode::Choose, QWidget* parent = nullptr);
    ~TFormListaPacj() override;

    // The NFZ branch code of the provider ("12 "), preselected on the card of a new patient.
    void SetProviderBranch(const QString& code) { m_providerBranch = code; }

    // The chosen patient, after exec() answered Accepted.
    const TPacjent& Chosen() const { return m_chosen; }
    // The filter as the last search used it (with the "*" it appended; cleared by "Pokaż wszystkich").
    const TPacjent& Filter() const { return m_filter; }
    // Shows the list modally; the chosen patient, or nothing when the user closed it.
    static std::optional<TPacjent> Choose(const TPacjent& filter, const QString& providerBranch, QWidget* parent = nullptr);

    // The rows as shown, top to bottom.
    const QList<TPacjent>& Rows() const;
    int CurrentRow() const;
    void SelectRow(int row);
    void Refill();

private:
    void sortBy(int column);
    void applyOrder(qint32 selectId);
    void updateActions();
    void newPatient();
    void editPatient();
    void deletePatient();
    void choose();
    void showAll();

    std::unique_ptr<Ui::TFormListaPacj> ui;
    TRecordModel<TPacjent>* m_model = nullptr;
    TMode m_mode;
    TPacjent m_filter;
    TPacjent m_chosen;
    QString m_providerBranch;
    TSortOrder m_order;
};
