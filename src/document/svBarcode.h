// Code 128 barcodes (GS1-128, code set C) of the printed forms: the element string of a digit
// text and the one routine that paints bars on a canvas.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The longest text a symbol takes: GS1-128 holds at most 48 data characters. The form prints
// at most 22 digits; a longer text is refused wherever a barcode is made, so that no text can
// grow the symbol (or its check sum) without bound.
constexpr int kBarcodeMaxDigits = 48;
inline const QString kBarcodeTooLong = QStringLiteral("kod kreskowy może zawierać najwyżej 48 cyfr");

// The outcome of encoding one text. elements holds one character per bar or space, left to
// right: "0".."3" a space, "5".."8" a bar, of the narrowest to the widest of four widths.
struct TBarcodeEncoding
{
    QString text;     // the text as encoded: trimmed, with a leading "0" when it had an odd length
    QString elements; // empty when error is set
    QString error;    // "Barcode must be numeric", kBarcodeTooLong, or empty
    bool ok() const { return error.isEmpty(); }
};

// GS1-128, code set C: Start C, FNC1, digit pairs, check character, Stop. Blanks and control
// characters around the text are removed; any other non-digit is an error, and so is a text of
// more than kBarcodeMaxDigits digits.
TBarcodeEncoding EncodeEAN128C(const QString& text);

// The symbol's width in modules (the narrowest element is one) of an element string.
int BarcodeModules(const QString& elements);

// Draws the GS1-128 symbol of the digits stretched into the target rectangle with bars of the
// given height in units (the form's way to print every barcode). False, with nothing drawn, when
// digits is not numeric or too long.
bool DrawBarcode(QPainter& painter, const QString& digits, int barHeight, const QRectF& target);
