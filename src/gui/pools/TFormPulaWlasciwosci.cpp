/*
 * Shows one pool's range, size, print history and how its numbers were used, with the counts read
 * from the store each time showPool runs. The dialog works on its own copy of the pool. ShowBlocks
 * opens the block list modally, copies back only its Restricted count, and then redraws every
 * field. The active checkbox is filled once from the given pool and is never written here; the
 * caller reads it through Active().
 */
#include "gui/pools/TFormPulaWlasciwosci.h"

#include "model/svNumbers.h"
#include "gui/widgets/Ask.h"
#include "store/svIssueRegister.h"
#include "store/svPoolView.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "ui_TFormPulaWlasciwosci.h"

#include <QAction>
#include <QShortcut>
#include <QStyle>

TFormPulaWlasciwosci::TFormPulaWlasciwosci(const TPulaData& pool, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormPulaWlasciwosci>())
    , m_pool(pool)
{
    ui->setupUi(this);
    // The blocked count carries the button that lists the blocks; F2 opens it too.
    QAction* list = ui->EdRestricted->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                                QLineEdit::TrailingPosition);
    list->setObjectName(QStringLiteral("AListaBlokad"));
    list->setToolTip(QStringLiteral("lista zablokowanych numerów (F2)"));
    connect(list, &QAction::triggered, this, &TFormPulaWlasciwosci::ShowBlocks);
    // The edit takes no focus, so the key belongs to the dialog.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(key, &QShortcut::activated, this, &TFormPulaWlasciwosci::ShowBlocks);
    // In the edit the action shows only its icon; the text gives it a name where actions are
    // listed or read out.
    list->setText(list->toolTip());
    // The checkbox is set here rather than in showPool, so redrawing after ShowBlocks keeps a
    // toggle the user has not yet handed back.
    ui->CBActive->setChecked(pool.Active);
    connect(ui->BPowrot, &QPushButton::clicked, this, &QDialog::accept);
    showPool();
    // The size is fixed only after the fields are filled, so the hint accounts for their texts.
    setFixedSize(sizeHint());
}

TFormPulaWlasciwosci::~TFormPulaWlasciwosci() = default;

bool TFormPulaWlasciwosci::Active() const
{
    return ui->CBActive->isChecked();
}

void TFormPulaWlasciwosci::showPool()
{
    ui->EdStarting->setText(m_pool.Start);
    ui->EdEnding->setText(m_pool.End);
    ui->EdLiczba->setText(QString::number(PoolSize(m_pool.Start, m_pool.End)));
    ui->EdTime->setText(PoolTimeText(m_pool));
    ui->EdPrinted->setText(QString::number(m_pool.Printed));
    ui->EdLastPrinted->setText(m_pool.LastPrinted);
    QString error;
    if (const auto usage = PoolSingleUsage(m_pool, &error)) {
        ui->EdSingleUsed->setText(QString::number(usage->used));
        ui->EdSingleLeft->setText(QString::number(usage->left));
    } else {
        ui->EdSingleUsed->setText(QStringLiteral("????"));
        ui->EdSingleLeft->setText(QStringLiteral("????"));
        Ask::error(StoreFailureText(QStringLiteral("Nie można policzyć zablokowanych numerów"), error));
    }
    showAccounts();
}

void TFormPulaWlasciwosci::showAccounts()
{
    // The register's six figures; together they make "liczba recept".
    QLineEdit* const edits[] = {ui->EdPrintedSingle, ui->EdPrintedSerial, ui->EdSpoiled,
                                ui->EdUnconfirmed,   ui->EdRestricted,    ui->EdFree};
    QString error;
    const auto report = ReportPool(m_pool.Id, &error);
    // A missing report blanks all six figures. EdRestricted then falls back to the count held in
    // the dialog's pool copy.
    if (!report) {
        for (QLineEdit* edit : edits)
            edit->setText(QStringLiteral("????"));
        ui->EdRestricted->setText(QString::number(m_pool.Restricted));
        // A pool no longer stored has nothing to account for; only a failing store is said.
        if (!error.isEmpty())
            Ask::error(StoreFailureText(QStringLiteral("Nie można rozliczyć numerów puli"), error));
        return;
    }
    const qint64 figures[] = {report->PrintedSingle, report->PrintedSerial, report->Spoiled,
                              report->Unconfirmed,   report->Blocked,       report->Free};
    // The edits and figures are in the same order, so index 4 pairs EdRestricted with
    // report->Blocked.
    for (int i = 0; i < 6; ++i)
        edits[i]->setText(QString::number(figures[i]));
}

void TFormPulaWlasciwosci::ShowBlocks()
{
    // The block list runs modally on the stack and is destroyed on return, so its Pool() must be
    // read before then.
    TFormPulaListaBlokad blocks(m_pool, this);
    blocks.exec();
    // Only the blocked count is taken over; the dialog's other pool fields stay as they were.
    m_pool.Restricted = blocks.Pool().Restricted;
    // Redrawing re-reads the usage and the register, so the figures reflect any removed blocks.
    showPool();
}
