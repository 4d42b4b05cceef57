#include "printing/svPrinting.h"

#include "document/svLayout.h"
#include "model/svNumbers.h"
#include "base/Clock.h"
#include "base/svGlobals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>

#include <algorithm>

namespace
{
// The window breathes between pages, but takes no input: the pool and the range cannot
// change under a running job.
void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::unique_ptr<TSVNumGen> makeGenerator(const TPrintingData& d)
{
    switch (d.Mode) {
    case 0:
        return std::make_unique<TSVNumGenMulti>(d.PoolStart, d.PoolEnd, d.FirstSerial, d.Blocks, d.LastSerial);
    case 2:
        if (!d.Number.isEmpty())
            return std::make_unique<TSVNumGenFixed>(QStringList{d.Number});
        return std::make_unique<TSVNumGenSingle>(d.PoolStart, d.PoolEnd, d.LastPrinted, d.Blocks);
    default:
        return std::make_unique<TSVNumGen>();
    }
}
// The paper of the printer in portrait shape, mm, whatever its current orientation.
TRectL portraitPaper(TSVPrinter& printer)
{
    const QSize phys = printer.PhysicalSize();
    const int w = PixelsToMM(phys.width(), printer.DpiX());
    const int h = PixelsToMM(phys.height(), printer.DpiY());
    return printer.Orientation() == 1 ? TRectL{0, 0, h, w} : TRectL{0, 0, w, h};
}
} // namespace

TRectL PrinterPaperMM(TSVPrinter& printer)
{
    const QSize phys = printer.PhysicalSize();
    return {0, 0, PixelsToMM(phys.width(), printer.DpiX()), PixelsToMM(phys.height(), printer.DpiY())};
}

TRectL PrinterPrintableMM(TSVPrinter& printer)
{
    const QPoint offset = printer.PhysicalOffset();
    const QSize printable = printer.PrintableSize();
    const int left = PixelsToMM(offset.x(), printer.DpiX());
    const int top = PixelsToMM(offset.y(), printer.DpiY());
    return {left, top, PixelsToMM(printable.width(), printer.DpiX()) + left,
            PixelsToMM(printable.height(), printer.DpiY()) + top};
}

int JobOrientation(const TPrintingData& d)
{
    if (!d.Printer || d.Mode == 2 || !d.Auto)
        return d.Orientation;
    TSVDrawSheetGeometry sheet;
    sheet.FormSize = {d.Settings.formWidthMM, d.Settings.formHeightMM};
    sheet.SetPaperRect(portraitPaper(*d.Printer));
    sheet.SetOrientation(0);
    sheet.SetLiczbaRecept(d.PerPage);
    sheet.SetAuto(true);
    return sheet.Orientation;
}

int FormsPerPage(const TPrintingData& d)
{
    if (!d.Printer || d.Printer->DpiX() <= 0 || d.Printer->DpiY() <= 0)
        return 0;
    TSVDrawSheetGeometry sheet;
    sheet.FormSize = {d.Settings.formWidthMM, d.Settings.formHeightMM};
    sheet.SetPaperRect(portraitPaper(*d.Printer));
    sheet.SetOrientation(JobOrientation(d));
    sheet.SetLiczbaRecept(d.Mode == 2 ? 1 : d.PerPage);
    sheet.SetAuto(d.Mode != 2 && d.Auto);
    return sheet.MaxNum();
}

TSVPrinting::TSVPrinting(TPrintingData data, Progress progress)
    : m_data(std::move(data))
    , m_progress(std::move(progress))
{
}

bool ConfigureSheet(TSVDrawSheet& sheet, const TPrintingData& d, const QSize& phys, int dpiX, int dpiY)
{
    if (dpiX <= 0 || dpiY <= 0 || phys.isEmpty())
        return false;
    TRectL paper{0, 0, PixelsToMM(phys.width(), dpiX), PixelsToMM(phys.height(), dpiY)};
    if (d.Orientation == 1) // the printer already prints across the long side
        paper = {0, 0, PixelsToMM(phys.height(), dpiY), PixelsToMM(phys.width(), dpiX)};
    // The canvas's origin is the paper's corner, so paper coordinates need no shift.
    sheet.OriginX = 0;
    sheet.OriginY = 0;
    sheet.CanvasWidth = phys.width();
    sheet.CanvasHeight = phys.height();
    sheet.SetSettings(d.Settings);
    sheet.SetPaperRect(paper);
    sheet.SetOrientation(d.Orientation);
    sheet.EqSpaceH = d.EqSpaceH;
    sheet.EqSpaceV = d.EqSpaceV;
    PutJobOnSheet(sheet, d);
    sheet.DrNumer = d.Mode == 2 ? !IsBlank(d.PoolStart) : d.Mode != 1;
    return true;
}

void PutJobOnSheet(TSVDrawSheet& sheet, const TPrintingData& d)
{
    sheet.SetSettings(d.Settings);
    sheet.FormKind = d.FormKind;
    sheet.DrSwiadcz = d.DrSwiadcz;
    sheet.DrRamki = d.DrRamki;
    sheet.DrSymbKCh = d.DrSymbKCh;
    sheet.KasaChorych = d.DrSymbKCh ? d.Settings.symbolKCh : QString();
    sheet.Logotyp = d.Logotyp;
    sheet.HAlign = d.HAlign;
    sheet.VAlign = d.VAlign;
    sheet.ForHandwriting = d.Mode != 2;
    if (d.Mode != 2) {
        sheet.SetLiczbaRecept(d.PerPage);
        sheet.SetAuto(d.Auto);
        return;
    }
    sheet.SetLiczbaRecept(1);
    sheet.SetAuto(false);
    sheet.Data = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    sheet.DataReal = d.DataReal;
    sheet.Przewlekle = d.Przewlekle;
    sheet.Uprawnienia = d.Uprawnienia;
    sheet.Specjalny = d.Specjalny;
    sheet.Pacjent = d.PacjentLines;
    sheet.Pesel = d.Pesel;
    sheet.Medicines = d.Medicines;
}

bool TSVPrinting::drawCounted(TSVDrawSheet& sheet)
{
    sheet.Draw();
    m_printed << sheet.LastNumbers;
    // A job that needs numbers fails when its pool is gone.
    return !(sheet.DrNumer && !m_data.PoolFound && (m_data.Mode == 0 || m_data.Mode == 2));
}

void TSVPrinting::Print()
{
    m_failed = false;
    m_printed.clear();
    if (!m_data.Printer) {
        m_failed = true;
        return;
    }
    TSVPrinter& printer = *m_data.Printer;
    // Automatic arrangement may turn the sheet; the printer turns with it, or every form would
    // be scaled down to fit the other way.
    m_data.Orientation = JobOrientation(m_data);
    printer.SetOrientation(m_data.Orientation);
    printer.SetTitle(m_data.Title.isEmpty() ? kProductWord : m_data.Title);
    if (m_data.Mode == 0 && !m_data.PoolFound) {
        m_failed = true;
        return;
    }
    std::unique_ptr<TSVNumGen> generator = makeGenerator(m_data);
    if (m_data.Mode == 2 && !IsBlank(m_data.PoolStart)) {
        // A numbered prescription without a number is never printed: the number is known
        // before the document starts.
        const QString number = m_data.PoolFound ? generator->NextNumber() : QString();
        if (number.isEmpty()) {
            m_failed = true;
            return;
        }
        generator = std::make_unique<TSVNumGenFixed>(QStringList{number});
    }
    if (!printer.BeginDoc()) {
        m_failed = true;
        return;
    }
    TSVDrawSheet sheet(printer.Canvas(), 0, std::move(generator));
    bool ok = ConfigureSheet(sheet, m_data, printer.PhysicalSize(), printer.DpiX(), printer.DpiY());
    processEvents();
    if (ok && m_data.Mode == 2) {
        if (m_progress)
            m_progress(1, 1);
        processEvents();
        ok = drawCounted(sheet);
        processEvents();
    } else if (ok) {
        for (int i = 1; i <= m_data.Pages && ok; ++i) {
            if (m_progress)
                m_progress(i, m_data.Pages);
            ok = drawCounted(sheet);
            if (ok && i < m_data.Pages)
                ok = printer.NewPage();
            processEvents();
        }
    }
    // The document is ended in every case; one that failed part-way is not left as a file.
    bool ended = false;
    if (ok)
        ended = printer.EndDoc();
    else
        printer.AbortDoc();
    m_failed = !ok || !ended;
    // A file that failed is not written at all: none of its numbers is on paper.
    if (m_failed && printer.IsFile())
        m_printed.clear();
}

int ProposedPageCount(const QString& countText, int perPage, bool numbering)
{
    if (!numbering)
        return 1;
    if (perPage == 0 || countText.trimmed().isEmpty())
        return 0;
    qint64 n = TextToInt64(countText);
    const qsizetype dash = countText.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        n = TextToInt64(countText.left(dash)) - TextToInt64(countText.mid(dash + 1));
    const qint64 pages = n / perPage + (n % perPage > 0 ? 1 : 0);
    // A pool of 10^12 numbers must not wrap into a negative count: the page-count dialog's
    // own limit bounds what is proposed.
    return int(std::clamp<qint64>(pages, 0, kMaxPrintPages));
}
