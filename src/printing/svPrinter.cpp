#include "printing/svPrinter.h"

#include "printing/svOutputFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
// QPrinter serves both kinds: a system queue, or a PDF file at 600 dpi. The PDF holds the
// paper and orientation; its document is drawn by a PDF writer onto an output file, so that
// every write is checked and the file appears at its path only complete.
class TQtPrinter : public TSVPrinter
{
public:
    TQtPrinter(const QString& name, bool file, const QString& pdfPath, QList<QPageSize> papers)
        : m_name(name)
        , m_file(file)
        , m_printer(QPrinter::HighResolution)
        , m_papers(std::move(papers))
    {
        if (!file) {
            m_printer.setPrinterName(name);
        } else {
            m_target = pdfPath;
            m_printer.setOutputFormat(QPrinter::PdfFormat);
            m_printer.setResolution(600);
        }
        m_printer.setFullPage(true);
        if (!m_papers.isEmpty() && !hasPaper(m_printer.pageLayout().pageSize().name()))
            SetPaper(m_papers.first().name());
    }

    ~TQtPrinter() override
    {
        if (m_painter)
            AbortDoc();
    }

    QString Name() const override { return m_name; }

    QStringList PaperNames() const override
    {
        QStringList names;
        for (const QPageSize& p : m_papers)
            names << p.name();
        return names;
    }

    QString CurrentPaper() const override { return m_printer.pageLayout().pageSize().name(); }

    bool SetPaper(const QString& name) override
    {
        for (const QPageSize& p : m_papers)
            if (p.name() == name)
                return m_printer.setPageSize(p);
        return false;
    }

    void SetOrientation(int orientation) override
    {
        m_printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    int Orientation() const override
    {
        return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    }

    void SetTitle(const QString& title) override { m_printer.setDocName(title); }

    bool BeginDoc() override
    {
        if (!m_file)
            return beginOn(&m_printer);
        m_output = std::make_unique<TOutputFile>(m_target);
        if (!m_output->Open()) {
            m_output.reset();
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(m_output->Device());
        m_writer->setResolution(m_printer.resolution());
        m_writer->setTitle(m_printer.docName());
        m_writer->setCreator(m_printer.creator());
        const QPageLayout layout = m_printer.pageLayout();
        m_writer->setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
        if (!beginOn(m_writer.get())) {
            dropFile();
            return false;
        }
        return true;
    }

    bool NewPage() override
    {
        if (!m_painter)
            return false;
        return m_writer ? m_writer->newPage() : m_printer.newPage();
    }

    bool EndDoc() override
    {
        if (!m_painter)
            return false;
        const bool ok = m_painter->end();
        m_painter.reset();
        if (!m_file)
            return ok && m_printer.printerState() != QPrinter::Error;
        // The whole document is in the temporary file: it takes the path in one step (replacing
        // an earlier file there), so the path holds either the old file or the complete new one.
        m_writer.reset();
        const bool written = ok && m_output && m_output->Commit();
        dropFile();
        return written;
    }

    void AbortDoc() override
    {
        if (!m_file) {
            EndDoc();
            return;
        }
        if (m_painter)
            m_painter->end();
        m_painter.reset();
        dropFile();
    }

    QPainter* Canvas() override { return m_painter.get(); }

    QPrinter* Device() override { return &m_printer; }

    void Reread() override
    {
        // A size chosen in the page setup dialog that the list lacks joins it, so the list
        // shows what will be printed on.
        const QPageSize current = m_printer.pageLayout().pageSize();
        if (current.isValid() && !hasPaper(current.name()))
            m_papers.append(current);
    }

    bool IsFile() const override { return m_file; }
    void SetOutputFile(const QString& path) override
    {
        if (!m_file)
            return;
        // BeginDoc writes beside this path's target and moves the finished document there.
        m_target = path;
    }

    int DpiX() const override { return m_printer.logicalDpiX(); }
    int DpiY() const override { return m_printer.logicalDpiY(); }

    QSize PhysicalSize() const override
    {
        return m_printer.pageLayout().fullRectPixels(m_printer.resolution()).size();
    }

    QPoint PhysicalOffset() const override
    {
        const QPageLayout layout = m_printer.pageLayout();
        const int dpi = m_printer.resolution();
        return layout.paintRectPixels(dpi).topLeft() - layout.fullRectPixels(dpi).topLeft();
    }

    QSize PrintableSize() const override
    {
        return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size();
    }

private:
    bool beginOn(QPaintDevice* device)
    {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(device)) {
            m_painter.reset();
            return false;
        }
        return true;
    }

    // The writer goes before its file; the file, not committed, leaves the path as it was.
    void dropFile()
    {
        m_writer.reset();
        m_output.reset();
    }

    bool hasPaper(const QString& name) const
    {
        for (const QPageSize& p : m_papers)
            if (p.name() == name)
                return true;
        return false;
    }

    QString m_name;
    bool m_file = false;
    QString m_target; // the PDF's path
    QPrinter m_printer;
    QList<QPageSize> m_papers;
    std::unique_ptr<TOutputFile> m_output;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

QList<QPageSize> pdfPapers()
{
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::A3), QPageSize(QPageSize::B5),
            QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}
} // namespace

namespace Printers
{
QStringList Names()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(kPdfPrinterName);
    names << kPdfPrinterName;
    return names;
}

QString DefaultName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? kPdfPrinterName : name;
}

std::unique_ptr<TSVPrinter> Open(const QString& name, const QString& pdfPath)
{
    if (name == kPdfPrinterName)
        return std::make_unique<TQtPrinter>(name, true, pdfPath, pdfPapers());
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    QList<QPageSize> papers = info.supportedPageSizes();
    if (papers.isEmpty())
        papers = pdfPapers();
    return std::make_unique<TQtPrinter>(name, false, QString(), papers);
}
} // namespace Printers
