// The form's size and the metric of the form drawing: every position and font height on a form
// is a fraction of the form's height in device units, scaled by the form size and rounded once.
#pragma once

// A form's size in mm: the settings give it, the sheet sizes its forms with it, and each form
// scales its layout constants from it. A value handed to each drawing, never shared state.
struct TFormSize
{
    int WidthMM = 99;   // the short side
    int HeightMM = 210; // the long side
};

// HeightMM / 210 and WidthMM / 99: what the constants of a form of this size are scaled by.
struct TLayoutScale
{
    long double Vertical = 1.0L;
    long double Horizontal = 1.0L;
};
TLayoutScale LayoutScale(const TFormSize& size);

// Rounds to the nearest integer, ties to the even one.
int RoundEven(long double x);

// low + (high - low - size) div 2, truncating toward zero.
int CentreIn(int size, int low, int high);

// Millimetres from device pixels (pixels / dpi * 25.4, rounded once, ties to even); 0 without a
// resolution. The one conversion the sheet, the print job and the preview use.
int PixelsToMM(int pixels, int dpi);
