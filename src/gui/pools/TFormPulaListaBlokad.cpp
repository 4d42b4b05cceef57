/*
 * Shows the blocked number ranges of one pool and removes the chosen one from the store. The rows
 * are loaded from the store on the first show only. Each row keeps its TPulaBlokData in column 0
 * under Qt::UserRole, and DeleteSelectedBlock reads the block back from there to pass its exact
 * Start and End to DeleteBlock. One delete action serves both the list's context menu and the
 * button, and updateActions enables it only while a row is selected.
 */
#include "gui/pools/TFormPulaListaBlokad.h"

#include "model/svNumbers.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/AnswerBox.h"
#include "store/svPoolView.h"
#include "gui/widgets/ListHelpers.h"
#include "ui_TFormPulaListaBlokad.h"

#include <QAction>
#include <QStyle>

namespace
{
// The block as the pool's whole numbers, as printed on the forms: a doctor holding a spoiled
// form reads its number, not its serial.
QString blockNumbers(const TPulaData& pool, const TPulaBlokData& block)
{
    const QString first = NumberWithSerial(pool.Start, block.Start);
    // A one-number block shows that number once rather than as a range from it to itself.
    if (block.End == block.Start)
        return first;
    return first + QStringLiteral(" – ") + NumberWithSerial(pool.Start, block.End);
}
} // namespace

TFormPulaListaBlokad::TFormPulaListaBlokad(const TPulaData& pool, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormPulaListaBlokad>())
    , m_pool(pool)
{
    ui->setupUi(this);
    SetupReportList(ui->LV, {90, 90, 70, 140}, {0, 1, 2, 3, 4});
    ui->EdPula->setText(PoolRangeText(pool));
    ShowWhole(ui->EdPula);
    m_delete = new QAction(QStringLiteral("&Usuń"), this);
    m_delete->setObjectName(QStringLiteral("AUsun"));
    m_delete->setToolTip(QStringLiteral("usuń zaznaczoną blokadę"));
    ui->LV->addAction(m_delete);
    BindButton(ui->BUsun, m_delete);
    ui->BUsun->setAccessibleName(QStringLiteral("Usuń blokadę"));
    connect(m_delete, &QAction::triggered, this, &TFormPulaListaBlokad::DeleteSelectedBlock);
    connect(ui->LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormPulaListaBlokad::updateActions);
    connect(ui->PicBtn1, &QPushButton::clicked, this, &QDialog::accept);
    updateActions();
    // The dialog is at least 480 by 300 even when the form's size hint is smaller.
    setFixedSize(sizeHint().expandedTo(QSize(480, 300)));
}

TFormPulaListaBlokad::~TFormPulaListaBlokad() = default;

void TFormPulaListaBlokad::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The store is read once, on the first show; later shows keep the rows and any removals
    // already made.
    if (!m_filled) {
        m_filled = true;
        FillBlocks();
    }
}

void TFormPulaListaBlokad::FillBlocks()
{
    // Clearing first keeps a second call from appending duplicate rows.
    ui->LV->clear();
    QString error;
    const auto blocks = ListBlocks(m_pool.Id, &error);
    // On a failed read the list stays empty, so nothing can be selected and delete stays disabled.
    if (!blocks) {
        Ask::error(StoreFailureText(QStringLiteral("Nie można odczytać zablokowanych numerów"), error));
    } else {
        for (const TPulaBlokData& b : *blocks)
            FillRow(ui->LV, nullptr, BlockRowTexts(b) << blockNumbers(m_pool, b), b);
    }
    FitColumns(ui->LV, {70, 70, 60, 119});
    // The dialog widens so the whole numbers show.
    int columns = 2 * ui->LV->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < ui->LV->columnCount(); ++c)
        columns += ui->LV->columnWidth(c);
    // The list only ever widens. For example, if the columns plus frame and scroll bar come to 600
    // and the minimum is 400, the minimum becomes 600.
    if (columns > ui->LV->minimumWidth()) {
        ui->LV->setMinimumWidth(columns);
        // The constructor froze the dialog's size, so without a new fixed size the wider list
        // would be clipped.
        setFixedSize(sizeHint().expandedTo(QSize(480, 300)));
    }
    // The rebuilt rows carry no selection, so delete is disabled again.
    updateActions();
}

void TFormPulaListaBlokad::updateActions()
{
    m_delete->setEnabled(!ui->LV->selectedItems().isEmpty());
}

void TFormPulaListaBlokad::DeleteSelectedBlock()
{
    const QList<QTreeWidgetItem*> rows = ui->LV->selectedItems();
    // The method is public and may be called with nothing selected.
    if (rows.isEmpty())
        return;
    // Only the first selected row is used. Its stored block gives the range to remove, so exactly
    // that block goes.
    const auto block = rows.first()->data(0, Qt::UserRole).value<TPulaBlokData>();
    TAnswer why;
    // The row is deleted only when the store reports success; on failure it stays and the reason
    // is shown.
    if (DeleteBlock(m_pool, block.Start, block.End, &why))
        delete rows.first();
    else
        ShowAnswer(why, Ask::kTitleError);
    updateActions();
}
