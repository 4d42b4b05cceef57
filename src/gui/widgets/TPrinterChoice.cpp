/*
 * Keeps a panel's printer list, paper list and one opened printer object in step. Fill rebuilds
 * both lists with their signals blocked and opens the printer shown. The activated handlers open
 * the picked printer or set the picked paper and emit changed. ShowProperties runs the page setup
 * dialog on the printer's device and reads the papers again. PrepareOutput runs before each
 * printout, and for a file printer sets the output file.
 */
#include "gui/widgets/TPrinterChoice.h"

#include "gui/widgets/Ask.h"
#include "gui/widgets/FilePicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSignalBlocker>

namespace
{
int findText(const QComboBox* box, const QString& text)
{
    return box->findText(text, Qt::MatchFixedString); // letter case aside
}
} // namespace

TPrinterChoice::TPrinterChoice(QComboBox* printers, QComboBox* papers, QAbstractButton* properties,
                               const QString& pdfCaption, QObject* parent)
    : QObject(parent)
    , m_printers(printers)
    , m_papers(papers)
    , m_properties(properties)
    , m_pdfCaption(pdfCaption)
{
    connect(printers, &QComboBox::activated, this, &TPrinterChoice::PickPrinter);
    connect(papers, &QComboBox::activated, this, &TPrinterChoice::PickPaper);
    if (properties)
        connect(properties, &QAbstractButton::clicked, this, &TPrinterChoice::ShowProperties);
}

TPrinterChoice::~TPrinterChoice() = default;

QString TPrinterChoice::PrinterName() const
{
    return m_printers ? m_printers->currentText() : QString();
}

QString TPrinterChoice::PaperName() const
{
    return m_papers ? m_papers->currentText() : QString();
}

// Any other name replaces the object with whatever Printers::Open returns, and the result tells
// whether that is non-null.
bool TPrinterChoice::open(const QString& name)
{
    if (m_printer && m_printer->Name() == name)
        return true; // keeps what the properties dialog set
    m_printer = Printers::Open(name);
    return bool(m_printer);
}

void TPrinterChoice::Fill(const QString& printerName, const QString& paperName)
{
    // Taken before the list is rebuilt, so the earlier choice can still be found by name.
    const QString before = m_printer ? m_printer->Name() : QString();
    {
        const QSignalBlocker blocker(m_printers);
        m_printers->clear();
        m_printers->addItems(Printers::Names());
        // The requested name is matched ignoring case, then the earlier printer and the system
        // default exactly; e.g. asking for "laser" when "Laser" is listed shows "Laser".
        int index = findText(m_printers, printerName);
        if (index < 0)
            index = before.isEmpty() ? -1 : m_printers->findText(before);
        if (index < 0)
            index = m_printers->findText(Printers::DefaultName());
        // With no match the index is -1 and the first printer is shown; on an empty list nothing
        // is current and currentText is empty.
        m_printers->setCurrentIndex(std::max(0, index));
    }
    // When no printer opens, fillPapers below leaves the paper list empty.
    if (!open(m_printers->currentText()))
        m_printer.reset();
    fillPapers(paperName);
}

void TPrinterChoice::fillPapers(const QString& paperName)
{
    const QSignalBlocker blocker(m_papers);
    m_papers->clear();
    if (!m_printer)
        return;
    m_papers->addItems(m_printer->PaperNames());
    // A requested paper is shown only when the printer also accepts it; otherwise the printer's
    // own current paper is shown.
    int index = paperName.isEmpty() ? -1 : findText(m_papers, paperName);
    if (index >= 0 && m_printer->SetPaper(m_papers->itemText(index))) {
        m_papers->setCurrentIndex(index);
        return;
    }
    index = m_papers->findText(m_printer->CurrentPaper());
    m_papers->setCurrentIndex(std::max(0, index));
    // When the printer's current paper is not listed, the first paper is shown and also set on the
    // printer, so list and printer agree.
    if (index < 0 && m_papers->count() > 0)
        m_printer->SetPaper(m_papers->itemText(0));
}

void TPrinterChoice::PickPrinter(int index)
{
    if (index < 0 || index >= m_printers->count())
        return;
    // A failed open leaves no printer object, so the paper list empties and changed still tells
    // the panel to read the geometry again.
    if (!open(m_printers->itemText(index))) {
        Ask::error(QStringLiteral("Drukarka „%1” jest niedostępna.").arg(m_printers->itemText(index)));
        fillPapers(QString());
        emit changed();
        return;
    }
    fillPapers(QString()); // the printer's current paper
    emit changed();
}

void TPrinterChoice::PickPaper(int index)
{
    if (!m_printer || index < 0 || index >= m_papers->count())
        return;
    m_printer->SetPaper(m_papers->itemText(index));
    emit changed();
}

void TPrinterChoice::ShowProperties()
{
    if (!m_printer || !m_printer->Device())
        return;
    // The dialog belongs to the window that holds the properties button, or has no parent when
    // there is no button.
    QPageSetupDialog dialog(m_printer->Device(), m_properties ? m_properties->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog changes the device directly, so the printer object reads it again and the paper
    // list is rebuilt around the paper the dialog left.
    m_printer->Reread();
    fillPapers(m_printer->CurrentPaper());
    emit changed();
}

bool TPrinterChoice::PrepareOutput(QWidget* parent)
{
    // Cleared first, so OutputFile never reports the file of an earlier printout when this one is
    // cancelled or goes to a queue.
    m_outputFile.clear();
    if (!m_printer)
        return false;
    if (!m_printer->IsFile())
        return true;
    const QString name = FilePicker::saveFile(parent, m_pdfCaption, QDir::homePath(), QStringLiteral("pliki PDF (*.pdf)"));
    if (name.isEmpty())
        return false;
    m_outputFile = name;
    m_printer->SetOutputFile(name);
    return true;
}
