// The printers the program prints on: the system's queues through Qt Print Support (CUPS) and
// the always listed "Plik PDF", which writes the exact document to a PDF file at 600 dpi.
// The canvas's origin is the paper's corner (full page), so the physical offsets are reported
// as the printer's unprintable margins but the drawing needs no shift for them.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

class TSVPrinter
{
public:
    virtual ~TSVPrinter() = default;

    virtual QString Name() const = 0;
    virtual QStringList PaperNames() const = 0;
    virtual QString CurrentPaper() const = 0;
    // False when the printer does not know the paper.
    virtual bool SetPaper(const QString& name) = 0;
    virtual void SetOrientation(int orientation) = 0; // 0 portrait, 1 landscape
    virtual int Orientation() const = 0;
    virtual void SetTitle(const QString& title) = 0;

    // Document calls; false when the device refuses (the job then fails).
    virtual bool BeginDoc() = 0;
    virtual bool NewPage() = 0;
    virtual bool EndDoc() = 0;
    // Ends a document that failed part-way: a PDF file is not left at its path; a system queue
    // gets the document ended as far as it was drawn.
    virtual void AbortDoc() { EndDoc(); }
    virtual QPainter* Canvas() = 0; // valid between BeginDoc and EndDoc

    // The toolkit's printer behind this one, for the system's page setup dialog; null when
    // there is none. After such a dialog, Reread takes its paper into the paper list.
    virtual QPrinter* Device() { return nullptr; }
    virtual void Reread() {}
    // "Plik PDF" only: the file the next document is written to.
    virtual bool IsFile() const { return false; }
    virtual void SetOutputFile(const QString&) {}

    // Device values for the current paper and orientation.
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    virtual QSize PhysicalSize() const = 0;    // the whole paper, pixels
    virtual QPoint PhysicalOffset() const = 0; // left and top unprintable margins, pixels
    virtual QSize PrintableSize() const = 0;   // pixels
};

namespace Printers
{
inline const QString kPdfPrinterName = QStringLiteral("Plik PDF");

// The installed printers (the system's queues), then "Plik PDF".
QStringList Names();
// The system's default printer, else "Plik PDF".
QString DefaultName();
// A printer by name; "Plik PDF" writes to pdfPath through TOutputFile (a link written through to
// its target, a temporary file beside it renamed into place only when the document has ended
// complete and every write succeeded), so a cut-off job never leaves half a PDF there.
// Null when there is no such printer.
std::unique_ptr<TSVPrinter> Open(const QString& name, const QString& pdfPath = QString());
} // namespace Printers
