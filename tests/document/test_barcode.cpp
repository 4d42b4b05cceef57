// GS1-128 code set C: element strings, widths, and the painted bars, read pixel by pixel and
// back by an independent decoder.
#include "document/svBarcode.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

namespace
{
// Code 128 patterns written out as element characters (bar 5..8, space 0..3).
const QString kStartC = QStringLiteral("605171");  // 211232
const QString kFnc1 = QStringLiteral("805070");    // 411131
const QString kStop = QStringLiteral("6270506");   // 2331112

struct ElementCase
{
    const char* input;
    const char* text;    // Text after encoding
    QString elements;
    int width; // in modules
};

TEST(BarcodeElements, WorkedExamplesAreExact)
{
    const ElementCase cases[] = {
        // 0123: pairs 01 (222122) and 23 (312131), check (105 + 102 + 1*2 + 23*3) mod 103 = 72 (122411).
        {"123", "0123", kStartC + kFnc1 + "616061" + "706070" + "516350" + kStop, 68},
        // Nothing to encode: check value (105 + 102) mod 103 = 1 (222122).
        {"", "", kStartC + kFnc1 + "616061" + kStop, 46},
        // Blanks around the digits go: pairs 12 (112232) and 34 (131123), check 333 mod 103 = 24 (311222).
        {" 1234 ", "1234", kStartC + kFnc1 + "506171" + "525062" + "705161" + kStop, 68},
        // Control characters are trimmed like blanks.
        {"\t1234\r\n", "1234", kStartC + kFnc1 + "506171" + "525062" + "705161" + kStop, 68},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.input);
        const TBarcodeEncoding enc = EncodeEAN128C(QString::fromLatin1(c.input));
        ASSERT_TRUE(enc.ok());
        EXPECT_EQ(enc.text, QString::fromLatin1(c.text));
        EXPECT_EQ(enc.elements, c.elements);
        EXPECT_EQ(BarcodeModules(enc.elements), c.width);
        const TBarcodeEncoding again = EncodeEAN128C(enc.text);
        EXPECT_EQ(again.text, enc.text) << "the padded text encodes to itself";
        EXPECT_EQ(again.elements, enc.elements);
    }
}

TEST(BarcodeElements, LongNumbersGiveFourteenCharactersAndStop)
{
    const TBarcodeEncoding enc = EncodeEAN128C(QStringLiteral("1234567890123456789012"));
    EXPECT_EQ(BarcodeModules(enc.elements), 167);

    // 21 digits: the first pair is a zero and the first digit, same width.
    const TBarcodeEncoding odd = EncodeEAN128C(QStringLiteral("234567890123456789012"));
    EXPECT_EQ(BarcodeModules(odd.elements), 167);
    EXPECT_EQ(odd.text, QStringLiteral("0234567890123456789012"));

    // Every element string alternates bar and space, starts and ends with a bar, 11 modules per
    // character and 13 for Stop.
    ASSERT_EQ(enc.elements.size(), 14 * 6 + 7);
    for (int i = 0; i < enc.elements.size(); ++i) {
        const bool bar = enc.elements.at(i) >= QLatin1Char('5');
        EXPECT_EQ(bar, i % 2 == 0) << i;
    }
}

TEST(BarcodeElements, NonDigitsAreRefused)
{
    for (const char* text : {"12a4", "12 34", "１２", "-12"}) {
        SCOPED_TRACE(text);
        const TBarcodeEncoding enc = EncodeEAN128C(QString::fromUtf8(text));
        EXPECT_EQ(enc.error, QStringLiteral("Barcode must be numeric"));
        EXPECT_TRUE(enc.elements.isEmpty());

        QImage img(400, 50, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        EXPECT_FALSE(DrawBarcode(p, QString::fromUtf8(text), 50, QRectF(0, 0, 400, 50)));
        p.end();
        EXPECT_EQ(img.pixel(0, 0), QColor(Qt::gray).rgb()) << "nothing is drawn";
    }
}

struct LengthCase
{
    QString text;
    int width; // in modules; 0 when refused
};

TEST(BarcodeElements, TextsLongerThanTheSymbolHoldsAreRefusedEverywhere)
{
    const QString nines48(48, QLatin1Char('9'));
    const LengthCase cases[] = {
        {nines48, 11 * (24 + 3) + 13},
        {QStringLiteral(" ") + nines48 + QStringLiteral("\r\n"), 11 * (24 + 3) + 13}, // blanks do not count
        {QString(47, QLatin1Char('1')), 11 * (24 + 3) + 13},                           // padded to 48
        {QString(49, QLatin1Char('9')), 0},
        {QString(14000, QLatin1Char('9')), 0}, // once a crash: the check sum overflowed
        {QString(1000000, QLatin1Char('0')), 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.text.size());
        const bool refused = c.width == 0;
        const TBarcodeEncoding enc = EncodeEAN128C(c.text);
        EXPECT_EQ(enc.error, refused ? kBarcodeTooLong : QString());
        EXPECT_EQ(enc.elements.isEmpty(), refused);
        EXPECT_EQ(BarcodeModules(enc.elements), c.width);

        // The form's drawing routine draws nothing for a refused text and says so.
        QImage img(400, 50, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        EXPECT_EQ(DrawBarcode(p, c.text, 50, QRectF(0, 0, 400, 50)), !refused);
        p.end();
        EXPECT_EQ(img.pixel(0, 25) == QColor(Qt::gray).rgb(), refused);
    }
}

TEST(BarcodePainting, ElementsAtOneUnitPerModule)
{
    // 68 modules into 68 pixels, 8 units into 8 pixels: one pixel per module.
    QImage img(90, 20, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    p.setPen(QPen(Qt::red, 3));
    ASSERT_TRUE(DrawBarcode(p, QStringLiteral("123"), 8, QRectF(5, 3, 68, 8)));
    EXPECT_EQ(p.pen().color(), QColor(Qt::red)) << "the painter's pen is put back";
    p.end();

    QString seen;
    for (int x = 5; x < 5 + 68; ++x) {
        const QRgb px = img.pixel(x, 6);
        seen += px == qRgb(0, 0, 0) ? QLatin1Char('B') : px == qRgb(255, 255, 255) ? QLatin1Char('W') : QLatin1Char('?');
    }
    QString expected;
    const TBarcodeEncoding enc = EncodeEAN128C(QStringLiteral("123"));
    for (QChar c : enc.elements) {
        const bool bar = c >= QLatin1Char('5');
        const int w = (bar ? c.unicode() - '5' : c.unicode() - '0') + 1;
        expected += QString(w, bar ? QLatin1Char('B') : QLatin1Char('W'));
    }
    EXPECT_EQ(seen, expected);
    for (int y = 3; y < 3 + 8; ++y)
        EXPECT_EQ(img.pixel(5, y), qRgb(0, 0, 0)) << "the bars fill the height, row " << y;
    EXPECT_EQ(img.pixel(4, 6), QColor(Qt::gray).rgb()) << "no quiet zone is painted";
    EXPECT_EQ(img.pixel(5 + 68, 6), QColor(Qt::gray).rgb());
    EXPECT_EQ(img.pixel(10, 2), QColor(Qt::gray).rgb());
    EXPECT_EQ(img.pixel(10, 11), QColor(Qt::gray).rgb());
}

TEST(BarcodePainting, StretchedSymbolsAreReadBack)
{
    struct Case
    {
        const char* digits;
        double width; // target width in pixels
        const char* read;
    };
    const Case cases[] = {
        {"123", 200.0, "CODE-128:0123"},
        {"1234567890123456789012", 420.5, "CODE-128:1234567890123456789012"},
        {"0000000000000000000000", 560.0, "CODE-128:0000000000000000000000"},
        {"99", 130.3, "CODE-128:99"},
        {"300012345", 310.7, "CODE-128:0300012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        QImage img(700, 140, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        ASSERT_TRUE(DrawBarcode(p, QString::fromLatin1(c.digits), 10, QRectF(40.4, 30, c.width, 60)));
        p.end();
        EXPECT_EQ(zbarRead(img), QStringList{QString::fromLatin1(c.read)});
    }
}
} // namespace
