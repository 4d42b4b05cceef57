// Drug lines, the form object, its dispatch between pattern and data, and the two line
// primitives that take their pen from the form.
#include "document/svRecipe.h"

#include "document/svLayout.h"
#include "model/svNumbers.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

// Slot heights are thousandths of the form height times the vertical scale: slot 1 on a 210 mm
// form is 0.025, which on a form 2480 units high gives 62.
TRecipe::TRecipe(TFormSize size)
    : m_size(size)
    , m_scale(LayoutScale(size))
{
    static const int sizes[10] = {25, 12, 14, 14, 18, 20, 20, 20, 20, 20};
    for (int i = 0; i < 10; ++i) {
        Fonts[size_t(i)].Size = sizes[i];
        Fonts[size_t(i)].HeightFactor = sizes[i] / 1000.0L * m_scale.Vertical;
    }
}

void TRecipe::AssignMedicines(const std::vector<TMedicine>& medicines)
{
    // Copy first: the source may be this form's own list.
    std::vector<TMedicine> copies;
    copies.reserve(medicines.size());
    for (const TMedicine& m : medicines) {
        TMedicine line;
        line.Assign(m);
        copies.push_back(line);
    }
    Medicines = std::move(copies);
}

int TRecipe::FontSlotHeight(int slot) const
{
    return RoundEven((long double)Height * Font(slot).HeightFactor);
}

void TRecipe::Draw(TCanvas& canvas)
{
    // Cleared first so that PESEL boxes from an earlier drawing never steer this one's annotation.
    m_peselValueBox = TRectL();
    m_peselCodeBox = TRectL();
    // The pattern exists only for "2011-12-23"; a FormKind other than 0 draws nothing at all.
    if (DrRamki && FormKind == 0 && WzorRecepty == QLatin1String("2011-12-23"))
        drawPattern20111223(canvas);
    if (FormKind == 0)
        drawData(canvas);
}

void TRecipe::Draw(QPainter& painter)
{
    TCanvas canvas(painter);
    Draw(canvas);
}

void TRecipe::DrawCross(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    const int kept = canvas.PenWidth();
    // FrameSize 3 on a form 2480 units high: 3 / 900 x 2480 = 8.27, a pen 8 wide.
    canvas.SetPenWidth(RoundEven((long double)FrameSize / 900.0L * Height));
    canvas.Line(x1, y1, x2, y2);
    canvas.Line(x2, y1, x1, y2);
    canvas.SetPenWidth(kept);
}

void TRecipe::DrawDashedLine(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    const Qt::PenStyle keptStyle = canvas.PenStyle();
    canvas.SetPenStyle(Qt::SolidLine);
    const int w = canvas.PenWidth();
    // A zero-length line has length 0, so the dash loop below draws nothing.
    const long double length = std::hypot((long double)(x2 - x1), (long double)(y2 - y1));
    // Pen width 1 gives dashes of 10 and width 3 gives 20; a cosmetic pen of 0 gives 5.
    const int d = 10 + 5 * (w - 1);

    long double theta = 0;
    if (x1 != x2 || y1 != y2) {
        long double dy = std::fabs((long double)(y2 - y1));
        long double dx = std::fabs((long double)(x2 - x1));
        long double rx1 = x1;
        long double ry1 = y1;
        // A zero extent is nudged so that the arc tangent and the quadrant tests stay defined.
        if (dy == 0) {
            dy = 0.0000001L;
            ry1 += 0.0000001L;
        }
        if (dx == 0) {
            dx = 0.0000001L;
            rx1 += 0.0000001L;
        }
        // Angles grow clockwise on screen, since y grows downward; a line going down and to the
        // right gets a positive theta.
        const long double a = std::atan(dy / dx) * 180.0L / (long double)M_PI;
        if (x2 < rx1 && y2 > ry1)
            theta = 180 - a;
        else if (x2 < rx1 && y2 < ry1)
            theta = 180 + a;
        else if (x2 > rx1 && y2 < ry1)
            theta = 360 - a;
        else
            theta = a;
        while (theta < 0)
            theta += 360;
        while (theta >= 360)
            theta -= 360;
    }
    const long double rad = theta * (long double)M_PI / 180.0L;
    const long double c = std::cos(rad);
    const long double s = std::sin(rad);
    // Each period is a dash and a gap of d. With d 10 and length 45, dashes start at 0, 20 and 40,
    // and the last, with only 5 left, ends exactly on (x2, y2).
    for (int k = 0; length > 2.0L * d * k; ++k) {
        const int sx = x1 + RoundEven(2.0L * d * k * c);
        const int sy = y1 + RoundEven(2.0L * d * k * s);
        int ex = sx + RoundEven(d * c);
        int ey = sy + RoundEven(d * s);
        if (length - 2.0L * d * k < d) {
            ex = x2;
            ey = y2;
        }
        canvas.Line(sx, sy, ex, ey);
    }
    // Only the style is restored; the pen width is left as the caller had it.
    canvas.SetPenStyle(keptStyle);
}

void SizeRecipeForDevice(TRecipe& recipe, const QPaintDevice& device)
{
    // Truncated, not rounded: 99 mm at 300 dpi is 1169.29, giving 1169.
    recipe.SetFormWidth(int((long double)recipe.FormSize().WidthMM * device.logicalDpiX() / 25.4L));
    recipe.SetFormHeight(int((long double)recipe.FormSize().HeightMM * device.logicalDpiY() / 25.4L));
}

namespace
{
// The code followed by its check digit over characters 1..count; empty when it is shorter.
QString withIdentifierCheckDigit(const QString& code, int count)
{
    // Only the first count characters feed the check digit; any further characters stay in the
    // text ahead of it.
    if (code.size() < count)
        return QString();
    // Weights 7, 9, 1, 3: a text this short is no prescription number.
    return code + QChar('0' + CheckDigit(code.left(count)));
}
} // namespace

QString PeselBarcodeText(const QString& pesel)
{
    // An 11-digit PESEL gives a 12-character text; a shorter one gives none.
    return withIdentifierCheckDigit(pesel, 11);
}

QString LicenceBarcodeText(const QString& licence)
{
    // Non-digits are dropped and the rest is left-padded to 7 digits: "12345" becomes "300012345"
    // before its check digit. An empty licence leaves only "30", too short, so no text.
    QString digits;
    for (QChar c : licence)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (!digits.isEmpty() && digits.size() < 7)
        digits = QString(7 - digits.size(), QLatin1Char('0')) + digits;
    return withIdentifierCheckDigit(QStringLiteral("30") + digits, 9);
}

QString RegonBarcodeText(const QString& regon)
{
    // A 9-digit REGON makes 13 characters; a shorter one falls below 13 and gives no text.
    return withIdentifierCheckDigit(QStringLiteral("2") + regon + QStringLiteral("000"), 13);
}

QString QuantityText(double quantity)
{
    // QString::number never follows the locale; the comma is the form's own.
    QString text = QString::number(quantity, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text.trimmed();
}
