// "Leki": the drug register. Lists the main base's drugs whose names begin with a search text,
// or the whole own base; shows the ATC groups of the selected drug; adds, edits and deletes own
// drugs through the drug card, deletes main-base drugs, and in the choosing mode hands one drug back.
#pragma once

#include "document/svRecipe.h"
#include "gui/widgets/svRegisterList.h"

#include <QDialog>

#include <memory>
#include <optional>

template <typename T>
class TRecordModel;
namespace Ui
{
class TFormListaLekow;
}

class TFormListaLekow : public QDialog
{
    Q_OBJECT
public:
    // Choose: "Wybierz" (default button, double click, Enter) takes the selected drug and closes
    // with Accepted. Browse: no "Wybierz"; double click and Enter open the card of an own drug.
    enum class TMode { Choose, Browse };

    // filter.Nazwa is the search text (the issue panel asks for at least three letters); the
    // main base is listed at once, and the text is shown after "Poszukiwano wg".
    explicit TFormListaLekow(const TMedicine& filter, TMode mode = TMode::Choose, QWidget* parent = nullptr);
    ~TFormListaLekow() override;

    // The chosen drug with all its fields, after exec() answered Accepted.
    const TMedicine& Chosen() const { return m_chosen; }
    // Shows the list modally; the chosen drug, or nothing when the user closed it.
    static std::optional<TMedicine> Choose(const TMedicine& filter, QWidget* parent = nullptr);

    // Switches between the main base and the own base, as the radio buttons do.
    void ShowOwnBase(bool own);
    bool OwnBaseShown() const;
    const QList<TMedicine>& Rows() const;
    int CurrentRow() const;
    void SelectRow(int row);
    void Refill();
    // The ATC code whose tree is shown; empty when none.
    QString AtcShown() const { return m_atcShown; }

private:
    void baseSwitched();
    void sortBy(int column);
    void applyOrder(qint32 selectId);
    void selectionMoved();
    void rebuildAtcTree();
    void updateActions();
    void newDrug();
    void editDrug();
    void deleteDrug();
    void choose();

    std::unique_ptr<Ui::TFormListaLekow> ui;
    TRecordModel<TMedicine>* m_model = nullptr;
    TMode m_mode;
    TMedicine m_filter;
    TMedicine m_chosen;
    TSortOrder m_order;
    QString m_atcShown;
};
