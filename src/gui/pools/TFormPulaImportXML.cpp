/*
 * Reads an XMZ archive, lets the user pick the pools of each entry in a tree dialog, lists the
 * gathered rows and hands them to the import. exec() schedules Load, which fills m_rows entry by
 * entry through AddRuns. Every change to m_rows goes back through GatherImportRows and fillRows,
 * so the list, its warning marks and its row order stay those of m_rows. Import runs the store
 * import over m_rows and closes the dialog by its result.
 */
#include "gui/pools/TFormPulaImportXML.h"

#include "import/svImportChoice.h"
#include "model/svNumbers.h"
#include "gui/widgets/Ask.h"
#include "gui/widgets/AnswerBox.h"
#include "base/BusyCursor.h"
#include "base/svGlobals.h"
#include "gui/widgets/ListHelpers.h"
#include "gui/pools/TFormImportXMLTree.h"
#include "ui_TFormPulaImportXML.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QTimer>

#include <algorithm>

TFormPulaImportXML::TFormPulaImportXML(const QString& path, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormPulaImportXML>())
    , m_path(path)
{
    ui->setupUi(this);
    const QFileInfo file(path);
    ui->EdPlik->setText(file.fileName());
    ui->EdSciezka->setText(QDir::toNativeSeparators(file.absolutePath()) + QDir::separator());
    SetupReportList(ui->LV, {25, 160, 160, 90}, {1, 2, 3});
    ui->LV->setAccessibleName(QStringLiteral("pule do zaimportowania"));
    m_skip = new QAction(QStringLiteral("&Usuń"), this);
    m_skip->setObjectName(QStringLiteral("AUsun"));
    m_skip->setToolTip(QStringLiteral("pomiń zaznaczoną pulę podczas importu"));
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_explain = new QAction(QStringLiteral("&Komunikat"), this);
    m_explain->setObjectName(QStringLiteral("AKomunikat"));
    m_explain->setToolTip(QStringLiteral("opis stanu zaznaczonej puli"));
    ui->LV->addActions({m_skip, separator, m_explain});
    BindButton(ui->BUsun, m_skip);
    BindButton(ui->BKomunikat, m_explain);
    ui->BUsun->setAccessibleName(QStringLiteral("Pomiń pulę"));
    connect(m_skip, &QAction::triggered, this, &TFormPulaImportXML::SkipSelectedRow);
    connect(m_explain, &QAction::triggered, this, &TFormPulaImportXML::ExplainSelectedRow);
    connect(ui->LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormPulaImportXML::updateActions);
    connect(ui->BImport, &QPushButton::clicked, this, &TFormPulaImportXML::Import);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    updateActions();
}

TFormPulaImportXML::~TFormPulaImportXML() = default;

int TFormPulaImportXML::exec()
{
    // A zero timer runs Load after exec's event loop has started, so the dialog is on screen
    // before the archive is read and Load's reject() can end that loop.
    QTimer::singleShot(0, this, &TFormPulaImportXML::Load);
    return QDialog::exec();
}

void TFormPulaImportXML::Load()
{
    std::vector<TXmzEntry> entries;
    {
        BusyCursor busy;
        const TAnswer loaded = LoadXmzArchive(m_path, &entries);
        if (!loaded.Ok()) {
            // The busy cursor is paused so the boxes that follow show the normal cursor.
            busy.Pause();
            // The document's fault as the reader shows it, then the failure of the import.
            if (!loaded.Reason.isEmpty())
                ShowXmzFault(loaded.Reason);
            ShowAnswer(loaded, Ask::kTitleMessage);
            // Nothing read stays behind for Rows().
            m_rows.clear();
            reject();
            return;
        }
    }
    for (const TXmzEntry& entry : entries) {
        // Each entry gets its own modal tree dialog, one after another; the list grows after each
        // accepted one.
        TFormImportXMLTree tree(ImportTreeOf(*entry.facade), this);
        if (tree.exec() != QDialog::Accepted)
            continue; // that entry is skipped; the next is still offered
        AddRuns(TickedRuns(tree.Tree()));
    }
}

void TFormPulaImportXML::AddRuns(const QList<TPoolSpan>& runs)
{
    // GatherImportRows folds the new runs into m_rows and marks overlaps; its answer is shown
    // before the list is rebuilt from m_rows.
    ShowAnswer(GatherImportRows(m_rows, runs));
    fillRows();
}

void TFormPulaImportXML::fillRows()
{
    ui->LV->clear();
    for (const TPulaData& row : m_rows) {
        QTreeWidgetItem* item = FillRow(ui->LV, nullptr,
                                        {QString(), row.Start, row.End, QString::number(PoolSize(row.Start, row.End))}, row);
        // Rows not marked ImportOk carry a warning icon and their status text as a tooltip, so
        // they stand out as not to be imported.
        if (row.Status != ImportOk) {
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            item->setToolTip(0, ImportStatusText(row.Status));
            item->setData(0, Qt::AccessibleTextRole, QStringLiteral("nie zostanie zaimportowana"));
        }
    }
    if (ui->LV->topLevelItemCount() > 0)
        ui->LV->setCurrentItem(ui->LV->topLevelItem(0));
    FitColumns(ui->LV, {25, 140, 140, 84});
    // The dialog widens so the whole numbers show.
    int columns = 2 * ui->LV->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < ui->LV->columnCount(); ++c)
        columns += ui->LV->columnWidth(c);
    ui->LV->setMinimumWidth(std::max(ui->LV->minimumWidth(), columns));
    updateActions();
}

void TFormPulaImportXML::updateActions()
{
    const bool selected = !ui->LV->selectedItems().isEmpty();
    m_skip->setEnabled(selected);
    m_explain->setEnabled(selected);
}

void TFormPulaImportXML::SkipSelectedRow()
{
    // The item's position is the row's index in m_rows, because fillRows adds the rows in that
    // order.
    const int i = ui->LV->indexOfTopLevelItem(ui->LV->currentItem());
    if (i < 0 || ui->LV->selectedItems().isEmpty())
        return;
    if (!Ask::question(QStringLiteral("Czy chcesz pominąć pulę podczas importu?")))
        return;
    m_rows.removeAt(i);
    // The removed row may be the one another row met: the marks are worked out again.
    ShowAnswer(GatherImportRows(m_rows, {}));
    fillRows();
    if (ui->LV->topLevelItemCount() > 0)
        ui->LV->setCurrentItem(ui->LV->topLevelItem(std::min(i, ui->LV->topLevelItemCount() - 1)));
    updateActions();
}

void TFormPulaImportXML::ExplainSelectedRow()
{
    const QList<QTreeWidgetItem*> rows = ui->LV->selectedItems();
    if (rows.isEmpty())
        return;
    // The row is read back from the item's UserRole data.
    const auto row = rows.first()->data(0, Qt::UserRole).value<TPulaData>();
    Ask::show({Ask::kTitleMessage, AskIcon::Information, ImportStatusText(row.Status), AskButtons::Ok});
}

void TFormPulaImportXML::Import()
{
    // Both buttons are off while the import runs and its boxes are up.
    ui->BImport->setEnabled(false);
    ui->BAnuluj->setEnabled(false);
    TImportResult result;
    {
        BusyCursor busy; // gone before any box comes up
        result = ImportPools(m_rows);
    }
    if (!result.answer.Ok()) {
        // A failed answer gets the message title; any other refusal gets an empty title.
        ShowAnswer(result.answer, result.answer.Outcome == TAnswer::Failed ? Ask::kTitleMessage : QString());
    } else {
        hide(); // the summary comes up alone
        Ask::information(result.summary);
    }
    ui->BImport->setEnabled(true);
    ui->BAnuluj->setEnabled(true);
    // The import result, not the answer, decides whether the caller sees acceptance.
    if (result.accepted)
        accept();
    else
        reject();
}
