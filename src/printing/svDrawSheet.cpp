/*
 * Scales a sheet from millimetres onto a canvas and draws prescription forms on it. SetPaperRect
 * and SetOrientation recompute the page rectangle, which in turn recomputes the printable
 * rectangle; SetLiczbaRecept recomputes only the printable one. MaxNum decides how many forms are
 * wanted, and SetAuto picks the orientation that holds more. Draw paints the preview backdrop and
 * calls DrawPage. DrawPage takes numbers from the generator, fills one TRecipe and draws it at
 * every corner PageGrid returns.
 */
#include "printing/svDrawSheet.h"

#include "document/svLayout.h"

#include <cmath>
#include <utility>

namespace
{
int widthOf(const TRectL& r)
{
    return r.Right - r.Left;
}

int heightOf(const TRectL& r)
{
    return r.Bottom - r.Top;
}
} // namespace

TSVDrawSheetGeometry::TSVDrawSheetGeometry(int border)
    : Border(border)
{
}

int TSVDrawSheetGeometry::PageWidthMM() const
{
    // Orientation 0 takes the paper's width as the page width; any other value swaps width and
    // height.
    return Orientation == 0 ? widthOf(PaperMM) : heightOf(PaperMM);
}

int TSVDrawSheetGeometry::PageHeightMM() const
{
    return Orientation == 0 ? heightOf(PaperMM) : widthOf(PaperMM);
}

void TSVDrawSheetGeometry::SetPaperRect(const TRectL& mm)
{
    PaperMM = mm;
    recomputePageRect();
}

void TSVDrawSheetGeometry::recomputePageRect()
{
    const int w = PageWidthMM();
    const int h = PageHeightMM();
    // Paper of no height leaves PageRect and PrintableRect as they were.
    if (h <= 0)
        return;
    const int spaceW = CanvasWidth - 2 * Border;
    const int spaceH = CanvasHeight - 2 * Border;
    const long double ratio = (long double)w / h;
    int width = 0;
    int height = 0;
    // Example: a 500x400 canvas with Border 10 leaves 480x380. A portrait 210x297 paper takes
    // height 380 and width RoundEven(380*210/297), that is of 268.7, giving 269. The page then
    // sits at left (500-269)/2 = 115 and top 10.
    if (w > h) {
        width = spaceW;
        height = RoundEven(spaceW / ratio);
        if (height > spaceH) {
            height = spaceH;
            width = RoundEven(spaceH * ratio);
        }
    } else {
        height = spaceH;
        width = RoundEven(spaceH * ratio);
        if (width > spaceW) {
            width = spaceW;
            // The guard gives height 0 instead of dividing by a ratio of zero or less when the
            // width is not positive.
            height = ratio > 0 ? RoundEven(spaceW / ratio) : 0;
        }
    }
    const int left = (CanvasWidth - width) / 2;
    const int top = (CanvasHeight - height) / 2;
    PageRect = {left, top, left + width, top + height};
    // The printable area is scaled from PageRect, so it must follow every change of the page.
    recomputePrintableRect();
}

bool TSVDrawSheetGeometry::SetPrintableRect(const TRectL& mm)
{
    PrintableMM = mm;
    return recomputePrintableRect();
}

QString TSVDrawSheetGeometry::TakePageProblem()
{
    // Returns the problem and clears it, so each problem is handed out once.
    return std::exchange(m_pageProblem, QString());
}

bool TSVDrawSheetGeometry::recomputePrintableRect()
{
    // In print mode the all-zero area needs no scaling, and PrintableRect is left untouched.
    if (IsEmptyRect(PrintableMM))
        return true;
    const int pageW = PageWidthMM();
    if (pageW <= 0) {
        m_pageProblem = kBadPageText;
        return false;
    }
    // k is canvas units per millimetre; for example, 269 units over 210 mm gives about 1.28, so a
    // 5 mm margin becomes RoundEven(6.4).
    const long double k = (long double)widthOf(PageRect) / pageW;
    int left = PageRect.Left + RoundEven(PrintableMM.Left * k);
    int top = PageRect.Top + RoundEven(PrintableMM.Top * k);
    // PrintableMM is in portrait coordinates, so in landscape its extents are swapped while its
    // left and top offsets are not.
    const int extentW = Orientation == 0 ? widthOf(PrintableMM) : heightOf(PrintableMM);
    const int extentH = Orientation == 0 ? heightOf(PrintableMM) : widthOf(PrintableMM);
    int right = left + RoundEven(extentW * k);
    int bottom = top + RoundEven(extentH * k);
    // The area stays one unit inside the page's outline.
    left = std::max(left, PageRect.Left + 1);
    top = std::max(top, PageRect.Top + 1);
    right = std::min(right, PageRect.Right - 1);
    bottom = std::min(bottom, PageRect.Bottom - 1);
    PrintableRect = {left, top, right, bottom};
    return true;
}

void TSVDrawSheetGeometry::SetOrientation(int orientation)
{
    Orientation = orientation;
    recomputePageRect();
}

void TSVDrawSheetGeometry::SetLiczbaRecept(int count)
{
    LiczbaRecept = count;
    // The count does not move the page, so only the printable area is recomputed.
    recomputePrintableRect();
}

int TSVDrawSheetGeometry::MaxNum() const
{
    const int capacity = PageCapacity(PageWidthMM(), PageHeightMM(), FormSize.WidthMM, FormSize.HeightMM);
    // -1 means as many as fit; otherwise the wanted count is capped by the capacity, so 0 gives 0.
    return LiczbaRecept < 0 ? capacity : std::min(capacity, LiczbaRecept);
}

void TSVDrawSheetGeometry::SetAuto(bool on)
{
    Auto = on;
    // Turning Auto off keeps the orientation and alignment as they are.
    if (!on)
        return;
    // The count is set to -1 for the comparison so MaxNum gives each orientation's full capacity.
    // A tie keeps portrait. The wanted count is then restored before the page is recomputed.
    const int kept = LiczbaRecept;
    LiczbaRecept = -1;
    Orientation = 0;
    const int portrait = MaxNum();
    Orientation = 1;
    const int landscape = MaxNum();
    if (landscape <= portrait)
        Orientation = 0;
    LiczbaRecept = kept;
    HAlign = alCenter;
    VAlign = alMiddle;
    EqSpaceH = false;
    EqSpaceV = false;
    recomputePageRect();
}

#include <QPainter>

TSVDrawSheet::TSVDrawSheet(QPainter* canvas, int border, std::unique_ptr<TSVNumGen> generator)
    : TSVDrawSheetGeometry(border)
    , Canvas(canvas)
    , m_numGen(generator ? std::move(generator) : std::make_unique<TSVNumGen>())
{
    // Starts from default settings so FormSize, the provider lines and the symbol hold their
    // values before any caller sets them.
    SetSettings(TFormSettings());
}

void TSVDrawSheet::SetSettings(const TFormSettings& settings)
{
    Settings = settings;
    FormSize = {settings.formWidthMM, settings.formHeightMM};
    Swiadczeniodawca = settings.providerLines;
    KasaChorych = settings.symbolKCh;
}

void TSVDrawSheet::Draw()
{
    // Without a canvas nothing is drawn.
    if (!Canvas)
        return;
    if (PreviewMode()) {
        QPainter& p = *Canvas;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The preview backdrop is a white canvas, then a grey shadow offset by 3, then the white
        // page. The outline is one unit smaller so it stays inside PageRect.
        p.drawRect(0, 0, CanvasWidth, CanvasHeight);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(PageRect.Left + 3, PageRect.Top + 3, widthOf(PageRect), heightOf(PageRect));
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(PageRect.Left, PageRect.Top, widthOf(PageRect) - 1, heightOf(PageRect) - 1);
        p.restore();
    }
    DrawPage();
}

int TSVDrawSheet::DrawPage()
{
    if (!Canvas)
        return 0;
    // With DrNumer on, numbers are taken until the generator answers empty, and n shrinks to how
    // many came. An exhausted pool therefore yields fewer forms. With DrNumer off, n stays MaxNum
    // and the forms carry no number.
    int n = MaxNum();
    QStringList numbers;
    // Cleared first, so a page that draws nothing leaves LastNumbers empty.
    LastNumbers.clear();
    if (DrNumer && n > 0) {
        for (int i = 0; i < n; ++i) {
            const QString number = m_numGen->NextNumber();
            if (number.isEmpty())
                break;
            numbers << number;
        }
        n = int(numbers.size());
    }
    const int pageW = PageWidthMM();
    if (pageW <= 0)
        return 0;
    // The form's millimetre size is scaled by the same k as the printable area and truncated to
    // whole units.
    const long double k = (long double)widthOf(PageRect) / pageW;
    TRecipe form(FormSize);
    form.SetFormWidth(int(FormSize.WidthMM * k));
    form.SetFormHeight(int(FormSize.HeightMM * k));
    form.FormKind = FormKind;
    form.DrRamki = DrRamki;
    ApplyFormSettings(form, Settings);
    form.Data = Data;
    form.DataReal = DataReal;
    form.Przewlekle = Przewlekle;
    form.Uprawnienia = Uprawnienia;
    form.Specjalny = Specjalny;
    form.ForHandwriting = ForHandwriting;
    // The symbol, the provider lines and the logo are copied only when their flags are on.
    if (DrSymbKCh)
        form.KasaChorych = KasaChorych;
    if (DrSwiadcz) {
        form.Swiadczeniodawca = Swiadczeniodawca;
        form.Logotyp = Logotyp;
    }
    form.Pacjent = Pacjent;
    form.Pesel = Pesel;
    if (!Medicines.empty())
        form.AssignMedicines(Medicines);

    QPainter& p = *Canvas;
    p.save();
    // Print mode shifts every form by the origin; the preview ignores the origin and clips to the
    // printable area instead.
    int shiftX = OriginX;
    int shiftY = OriginY;
    if (PreviewMode()) {
        // The clip includes the right and bottom edges of the printable area.
        p.setClipRect(QRect(QPoint(PrintableRect.Left, PrintableRect.Top), QPoint(PrintableRect.Right, PrintableRect.Bottom)));
        shiftX = 0;
        shiftY = 0;
    }
    int drawn = 0;
    if (n > 0) {
        // One TRecipe is reused and moved to each corner; the corners are relative to the page, so
        // PageRect's offset is added.
        const QList<QPoint> corners = PageGrid(HAlign, VAlign, widthOf(PageRect), heightOf(PageRect), form.Width,
                                               form.Height, n, EqSpaceH, EqSpaceV);
        for (const QPoint& c : corners) {
            form.Left = PageRect.Left + c.x() + shiftX;
            form.Top = PageRect.Top + c.y() + shiftY;
            // Only non-empty numbers go to LastNumbers, so it lists exactly the numbers printed.
            form.Numer = DrNumer && drawn < numbers.size() ? numbers.at(drawn) : QString();
            if (!form.Numer.isEmpty())
                LastNumbers << form.Numer;
            // Saving and restoring around each form keeps one form's painter state from reaching
            // the next.
            p.save();
            form.Draw(p);
            p.restore();
            ++drawn;
        }
    }
    // Clipping is turned off so the page outline is redrawn over the forms.
    if (PreviewMode()) {
        p.setClipping(false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(PageRect.Left, PageRect.Top, widthOf(PageRect) - 1, heightOf(PageRect) - 1);
    }
    p.restore();
    return drawn;
}
