// "Leki": the drug register. Lists the main base's drugs whose names begin with a search text,
// or the whole own base; shows the ATC groups of the selected drug; adds, edits and deletes own
// drugs through the drug card, deletes main-base drugs, and in the choosing mode hands one drug back.
#pragma once

#include "document/svRecipe.h"
#include "gui/widgets/svRegisterDialog.h"

#include <memory>
#include <optional>

namespace Ui
{
class TFormListaLekow;
}

class TFormListaLekow : public TRegisterDialog<TMedicine>
{
    Q_OBJECT
public:
    // Browse: double click and Enter open the card of an own drug.
    // filter.Nazwa is the search text (the issue panel asks for at least three letters); the
    // main base is listed at once, and the text is shown after "Poszukiwano wg".
    // Browsing has a search field instead, which filters both bases as it is typed.
    explicit TFormListaLekow(const TMedicine& filter, TMode mode = TMode::Choose, QWidget* parent = nullptr);
    ~TFormListaLekow() override;

    // Shows the list modally; the chosen drug, or nothing when the user closed it. A search the
    // main base has no drug for says so instead of showing an empty list.
    static std::optional<TMedicine> Choose(const TMedicine& filter, QWidget* parent = nullptr);

    // Switches between the main base and the own base, as the radio buttons do.
    void ShowOwnBase(bool own);
    bool OwnBaseShown() const;
    // The ATC code whose tree is shown; empty when none.
    QString AtcShown() const { return m_atcShown; }

private:
    QList<TMedicine> readRows(QString* error) override;
    void sortRows(QList<TMedicine>& rows) const override;
    qint32 idOf(const TMedicine& drug) const override { return drug.IdLeku; }
    std::optional<TMedicine> blankRecord() override;
    bool editInCard(TMedicine& drug) override;
    bool askAndDelete(const TMedicine& drug, QString* error) override;
    bool mayEdit() const override { return OwnBaseShown(); }
    void selectionMoved() override;
    void baseSwitched();
    void rebuildAtcTree();

    std::unique_ptr<Ui::TFormListaLekow> ui;
    TMedicine m_filter;
    QString m_atcShown;
};
