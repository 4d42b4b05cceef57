/*
 * Lays out equal forms on a page in a grid and returns their top-left corners. PageGrid works out
 * the gaps once, then places each form by its row, its column and the width of its own row.
 */
#include "printing/svPageGrid.h"

#include <algorithm>
#include <limits>

int PageCapacity(int pageWidth, int pageHeight, int formWidth, int formHeight)
{
    // Non-positive form sizes or a negative page give 0, which also keeps the divisions below off
    // zero.
    if (formWidth <= 0 || formHeight <= 0 || pageWidth < 0 || pageHeight < 0)
        return 0;
    // A page of a million units holds 10^12 forms of one unit: counted wide, then bounded.
    const qint64 capacity = qint64(pageWidth / formWidth) * (pageHeight / formHeight);
    return int(std::min<qint64>(capacity, std::numeric_limits<int>::max()));
}

QList<QPoint> PageGrid(int hAlign, int vAlign, int pageWidth, int pageHeight, int formWidth, int formHeight,
                       int count, bool eqSpaceH, bool eqSpaceV)
{
    QList<QPoint> corners;
    const int capacity = PageCapacity(pageWidth, pageHeight, formWidth, formHeight);
    if (capacity <= 0 || capacity < count || count < 0)
        return corners;
    if (count == 0)
        count = capacity;
    const int columns = pageWidth / formWidth;
    const int m = std::min(columns, count);
    const int r = (count - 1) / columns + 1;
    int gapH = 0;
    if (eqSpaceH)
        gapH = (pageWidth - m * formWidth) / (hAlign == alCenter ? m + 1 : m);
    int gapV = 0;
    if (eqSpaceV)
        gapV = (pageHeight - r * formHeight) / (vAlign == alMiddle ? r + 1 : r);
    const int stepX = formWidth + gapH;
    const int stepY = formHeight + gapV;
    const int lastRowStart = count - count % columns;
    corners.reserve(count);
    for (int j = 0; j < count; ++j) {
        const int row = j / columns;
        const int c = j % columns;
        const int v = (count % columns != 0 && j >= lastRowStart) ? count % columns : columns;
        int x = 0;
        switch (hAlign) {
        case alLeft: x = c * stepX; break;
        // Each row centres on its own width v: in that case the short last row (v 1) starts at 105
        // − 50 = 55.
        case alCenter: x = c * stepX + (pageWidth / 2 - (v * formWidth + (v - 1) * gapH) / 2); break;
        default: x = pageWidth - c * stepX - formWidth; break;
        }
        int y = 0;
        switch (vAlign) {
        case alTop: y = row * stepY; break;
        case alMiddle: y = row * stepY + (pageHeight / 2 - (r * formHeight + (r - 1) * gapV) / 2); break;
        default: y = pageHeight - (r - row - 1) * stepY - formHeight; break;
        }
        corners.append(QPoint(x, y));
    }
    return corners;
}
