// Code 128 code set C with FNC1 (GS1-128) and the painting of its bars.
#include "document/svBarcode.h"

#include <QPainter>
#include <QPoint>

namespace
{
// Bar and space widths of the Code 128 symbol values 0..105, bar first; Stop separately.
const char* const kPatterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};
const char kStop[] = "2331112";
constexpr int kStartC = 105;
constexpr int kFnc1 = 102;

// Widths 1..4 become "5".."8" for a bar and "0".."3" for a space, alternating from a bar.
void appendPattern(QString& out, const char* widths)
{
    for (int i = 0; widths[i]; ++i) {
        const int w = widths[i] - '0';
        out += QChar((i % 2 == 0 ? '5' : '0') + w - 1);
    }
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QString trimmedForNumeric(const QString& text)
{
    int from = 0;
    int to = int(text.size());
    while (from < to && isBlankOrControl(text.at(from)))
        ++from;
    while (to > from && isBlankOrControl(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Data of the symbol: the pairs after Start C and FNC1. Assumes digits only, even length.
QString elementsOfPairs(const QString& digits)
{
    QString out;
    out.reserve(6 * (int(digits.size()) / 2 + 3) + 7);
    appendPattern(out, kPatterns[kStartC]);
    int sum = kStartC;
    int weight = 1;
    appendPattern(out, kPatterns[kFnc1]);
    sum += kFnc1 * weight;
    weight = 2;
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const int value = (digits.at(i).unicode() - '0') * 10 + (digits.at(i + 1).unicode() - '0');
        appendPattern(out, kPatterns[value]);
        // Kept reduced: the sum itself would outgrow any integer on a long enough text.
        sum = (sum + value * weight) % 103;
        ++weight;
    }
    appendPattern(out, kPatterns[sum % 103]);
    appendPattern(out, kStop);
    return out;
}

// Width in modules of one element character.
int elementModules(QChar c)
{
    const ushort u = c.unicode();
    return u >= '5' ? u - '5' + 1 : u - '0' + 1;
}
} // namespace

TBarcodeEncoding EncodeEAN128C(const QString& text)
{
    TBarcodeEncoding result;
    result.text = trimmedForNumeric(text);
    if (!allDigits(result.text)) {
        result.error = QStringLiteral("Barcode must be numeric");
        return result;
    }
    if (result.text.size() > kBarcodeMaxDigits) {
        result.error = kBarcodeTooLong;
        return result;
    }
    if (result.text.size() % 2 == 1)
        result.text.prepend(QLatin1Char('0'));
    result.elements = elementsOfPairs(result.text);
    return result;
}

int BarcodeModules(const QString& elements)
{
    int total = 0;
    for (QChar c : elements)
        total += elementModules(c);
    return total;
}

bool DrawBarcode(QPainter& painter, const QString& digits, int barHeight, const QRectF& target)
{
    const TBarcodeEncoding enc = EncodeEAN128C(digits);
    if (!enc.ok())
        return false;
    const int total = BarcodeModules(enc.elements);
    if (total <= 0 || barHeight <= 0 || target.width() <= 0 || target.height() <= 0)
        return true;
    // The symbol is laid out one unit per module and barHeight units high, then scaled into the
    // target, so that no element is rounded to device pixels before the stretch.
    painter.save();
    painter.translate(target.left(), target.top());
    painter.scale(target.width() / total, target.height() / barHeight);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    int x = 0;
    for (QChar c : enc.elements) {
        const int w = elementModules(c);
        const bool bar = c.unicode() >= '5';
        painter.setBrush(bar ? QColor(Qt::black) : QColor(Qt::white));
        // Filled without a pen: exactly the area from x to x+w.
        const QPoint pts[4] = {QPoint(x, 0), QPoint(x, barHeight), QPoint(x + w, barHeight), QPoint(x + w, 0)};
        painter.drawPolygon(pts, 4);
        x += w;
    }
    painter.restore();
    return true;
}
