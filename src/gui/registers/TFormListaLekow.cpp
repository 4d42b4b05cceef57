/*
 * Drives the drug register on top of TRegisterDialog. The constructor hands the base its widgets
 * and columns, then calls baseSwitched to pick the main or own base and reload through Refill,
 * which reaches readRows and sortRows through the overrides. selectionMoved keeps the actions and
 * the ATC tree in step with the current row, caching the shown code in m_atcShown so the tree is
 * rebuilt only for a new code. New and edited drugs go through the drug card with SaveOwnDrug as
 * its saver and exist only for the own base, while deletion goes to whichever base is shown.
 */
#include "gui/registers/TFormListaLekow.h"

#include "gui/widgets/Ask.h"
#include "base/svGlobals.h"
#include "store/svDBLeki.h"
#include "model/svRegisters.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/registers/TFormKartaLeku.h"
#include "ui_TFormListaLekow.h"

#include <QHeaderView>

namespace
{
// Column table for the record model: header, width, alignment and the field read. The last column
// has width 0; the constructor's width sum skips it, since it takes what is left.
QList<TRecordModel<TMedicine>::TColumn> drugColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("Nazwa"), 250, left, [](const TMedicine& m) { return m.Nazwa; }},
        {QStringLiteral("Postać"), 100, left, [](const TMedicine& m) { return m.Postac; }},
        {QStringLiteral("Dawka"), 80, left, [](const TMedicine& m) { return m.Dawka; }},
        {QStringLiteral("Ilość w opakowaniu"), 108, left, [](const TMedicine& m) { return m.Opakowanie; }},
        {QStringLiteral("Jedn. miary"), 65, left, [](const TMedicine& m) { return m.Jm; }},
        {QStringLiteral("Grupa ATC"), 0, Qt::AlignCenter, [](const TMedicine& m) { return m.Atc; }},
    };
}
} // namespace

TFormListaLekow::TFormListaLekow(const TMedicine& filter, TMode mode, QWidget* parent)
    : TRegisterDialog(mode, dcNazwa, parent)
    , ui(std::make_unique<Ui::TFormListaLekow>())
    , m_filter(filter)
{
    ui->setupUi(this);
    setupRegister({ui->LV, ui->BNowy, ui->ANowy, ui->BZmien, ui->AZmien, ui->BUsun, ui->AUsun, ui->BWybierz, ui->AWybierz,
                   ui->BZamknij, ui->AZamknij, ui->PicBtn1, HelpDrugs, QStringLiteral("Nie można odczytać listy leków"),
                   QStringLiteral("Nie można usunąć leku")},
                  drugColumns());
    // The trailing dots mark a name prefix: a filter of "Ibu" reads "Ibu...".
    ui->EdSearch->setText(m_filter.Nazwa + QStringLiteral("..."));
    // Disabled, so it takes no focus, but it must stay readable.
    QPalette search = ui->EdSearch->palette();
    // Copies the active text and window colours into the disabled group, so the disabled field
    // does not come out greyed.
    search.setColor(QPalette::Disabled, QPalette::Text, search.color(QPalette::Active, QPalette::WindowText));
    search.setColor(QPalette::Disabled, QPalette::Base, search.color(QPalette::Active, QPalette::Window));
    ui->EdSearch->setPalette(search);
    ui->ATCTree->setRootIsDecorated(true);
    // Room for five tree lines plus 12 pixels: a 16-pixel line height gives 92 pixels.
    ui->Panel1->setFixedHeight(ui->ATCTree->fontMetrics().height() * 5 + 12);
    // Wide enough for every column at its width: "Grupa ATC" takes what is left.
    int columns = 0;
    // Sums every section but the last; with the table's widths that is 250+100+80+108+65 = 603,
    // and 603+150 = 753 loses to the 760 floor.
    for (int i = 0; i + 1 < model()->columnCount(); ++i)
        columns += ui->LV->horizontalHeader()->sectionSize(i);
    resize(qMax(760, columns + 150), 420);

    // Only browsing offers the live search; in choosing mode the filter stays as passed in.
    const bool browsing = mode == TMode::Browse;
    ui->LSzukaj->setVisible(browsing);
    ui->EdSzukaj->setVisible(browsing);
    if (browsing) {
        ui->EdSzukaj->setText(m_filter.Nazwa);
        // Each keystroke trims the text into the filter and reloads, so the list follows the typed
        // prefix.
        connect(ui->EdSzukaj, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_filter.Nazwa = TrimBlanks(text);
            Refill();
        });
    }
    // toggled also follows a screen reader's toggle.
    connect(ui->RBLekiLocal, &QRadioButton::toggled, this, &TFormListaLekow::baseSwitched);
    // Called by hand because no toggle has happened yet; this is the dialog's first fill.
    baseSwitched();
    ui->LV->setFocus();
}

TFormListaLekow::~TFormListaLekow() = default;

// The constructor has already filled the list, so its rows are known before showing. An empty
// main-base result with no read failure becomes a message and nothing is returned; a failed read
// or the own base still opens the dialog.
std::optional<TMedicine> TFormListaLekow::Choose(const TMedicine& filter, QWidget* parent)
{
    TFormListaLekow list(filter, TMode::Choose, parent);
    if (list.Rows().isEmpty() && !list.ReadFailed() && !list.OwnBaseShown()) {
        Ask::information(QStringLiteral("Nie znaleziono leku: ") + filter.Nazwa);
        return std::nullopt;
    }
    if (list.exec() != QDialog::Accepted)
        return std::nullopt;
    return list.Chosen();
}

void TFormListaLekow::ShowOwnBase(bool own)
{
    (own ? ui->RBLekiLocal : ui->RBLeki)->setChecked(true);
}

bool TFormListaLekow::OwnBaseShown() const
{
    return ui->RBLekiLocal->isChecked();
}

void TFormListaLekow::baseSwitched()
{
    const bool own = OwnBaseShown();
    // The search text belongs to the main base; browsing has its own search field instead.
    const bool search = !own && !m_filter.Nazwa.isEmpty() && mode() == TMode::Choose;
    ui->LSearch->setVisible(search);
    ui->EdSearch->setVisible(search);
    ui->Separator->setVisible(search);
    // Own drugs have no ATC tree: the tree and the cached code are cleared, so a later return to
    // the main base rebuilds it.
    if (own) {
        ui->ATCTree->clear();
        m_atcShown.clear();
    }
    ui->Panel1->setVisible(!own);
    Refill();
}

// The main base is always read with the filter; the own base gets a null filter, meaning the whole
// base, unless browsing with a non-empty text.
QList<TMedicine> TFormListaLekow::readRows(QString* error)
{
    if (!OwnBaseShown())
        return ListMainDrugs(m_filter, error);
    // A choice lists the whole own base; browsing filters it by the search field.
    const bool filtered = mode() == TMode::Browse && !m_filter.Nazwa.isEmpty();
    return ListOwnDrugs(filtered ? &m_filter : nullptr, error);
}

void TFormListaLekow::sortRows(QList<TMedicine>& rows) const
{
    // Order follows the column and direction kept in m_order.
    SortDrugs(rows, m_order.column, m_order.ascending);
}

void TFormListaLekow::selectionMoved()
{
    const bool own = OwnBaseShown();
    // The first two flags follow the base shown; the third is always set.
    updateActions(own, own, true);
    if (own)
        return;
    const int row = CurrentRow();
    // No current row: clearing the code as well makes the next selection rebuild the tree.
    if (row < 0) {
        ui->ATCTree->clear();
        m_atcShown.clear();
        return;
    }
    // Rebuilt only when the code changes: the next drug of the same group keeps the tree.
    const QString code = model()->Row(row).Atc;
    // The item count check rebuilds a tree that was cleared while the code stayed the same.
    if (code == m_atcShown && ui->ATCTree->topLevelItemCount() > 0)
        return;
    m_atcShown = code;
    rebuildAtcTree();
}

void TFormListaLekow::rebuildAtcTree()
{
    ui->ATCTree->clear();
    QTreeWidgetItem* last = nullptr;
    // Each level becomes the child of the one before, giving a single chain; the group code is
    // kept under Qt::UserRole of each item.
    for (const TAtcGroup& group : AtcLevels(m_atcShown)) {
        auto* item = last ? new QTreeWidgetItem(last) : new QTreeWidgetItem(ui->ATCTree);
        item->setText(0, group.kod + QStringLiteral(" - ") + group.nazwa);
        item->setData(0, Qt::UserRole, group.kod);
        last = item;
    }
    ui->ATCTree->expandAll();
}

std::optional<TMedicine> TFormListaLekow::blankRecord()
{
    // Nothing for the main base, so no new record is made there; the own base starts from a
    // default TMedicine.
    if (!OwnBaseShown())
        return std::nullopt;
    return TMedicine();
}

bool TFormListaLekow::editInCard(TMedicine& drug)
{
    // The card gets SaveOwnDrug as its saver; true only when the card closes with Accepted.
    TFormKartaLeku card(drug, this);
    card.SetSaver([](TMedicine& m, QString* error) { return SaveOwnDrug(m, error); });
    return card.exec() == QDialog::Accepted;
}

bool TFormListaLekow::askAndDelete(const TMedicine& drug, QString* error)
{
    const bool own = OwnBaseShown();
    QString question = QStringLiteral("Czy chcesz usunąć z listy lek: ") + drug.Nazwa + QStringLiteral("?");
    // The main base is installed once: what goes from it stays gone until a fresh installation.
    if (!own)
        question += QStringLiteral("\n\nLek zostanie usunięty z głównej bazy leków i nie wróci do niej "
                                   "aż do ponownej instalacji programu.");
    // Declining returns false and leaves error untouched.
    if (!Ask::question(question))
        return false;
    return own ? DeleteOwnDrug(drug, error) : DeleteMainDrug(drug, error);
}
