/*
 * Turns a printer report into print geometry: the resolution, the paper size in tenths of a
 * millimetre, and the limits for each margin. It then moves the four margins into those limits.
 * The printable pixel sizes subtract the margins converted at the derived resolution. It also
 * sizes the page shown in the preview.
 */
#include "app/print/PrintSettings.h"

#include "app/print/CanvasGeometry.h"

#include <algorithm>

namespace tavimo::print {

int resolutionOf(int printablePixels, double printableMillimetres) {
    if (printableMillimetres <= 0) return 600;
    // Pixels divided by inches gives dots per inch, rounded to nearest, then rounded again to the
    // nearest ten. For example, 596 becomes 59.6 + 0.5, truncated to 60, which gives 600.
    int dpi = int(printablePixels / (printableMillimetres / kMillimetresPerInch) + 0.5);
    dpi = int(dpi / 10.0 + 0.5) * 10;
    return dpi > 0 ? dpi : 600;
}

void PrintSettings::refresh(const PrinterReport& printer) {
    printerName = printer.name;
    landscape = printer.landscape;
    paperHeightPixels = printer.paperHeightPixels;
    paperWidthPixels = printer.paperWidthPixels;
    topOffsetPixels = printer.topOffsetPixels;
    leftOffsetPixels = printer.leftOffsetPixels;
    printableWidthMm = int(printer.printableWidthMm);
    printableHeightMm = int(printer.printableHeightMm);

    // The printable width is taken as the paper width less twice the left offset. The right
    // minimum below likewise copies the left one.
    dpi = resolutionOf(paperWidthPixels - 2 * leftOffsetPixels, printer.printableWidthMm);
    paperHeightTenths = int(double(paperHeightPixels) / dpi * kMillimetresPerInch * 10 + 0.5);
    paperWidthTenths = int(double(paperWidthPixels) / dpi * kMillimetresPerInch * 10 + 0.5);

    // A zero offset gives a zero minimum without any rounding.
    minTop = topOffsetPixels ? int(double(topOffsetPixels) / dpi * kMillimetresPerInch + 0.5) : 0;
    // The bottom minimum is the paper height left over after the printable height and the top
    // minimum, in whole millimetres, and never below zero.
    minBottom = std::max(0, (paperHeightTenths - printableHeightMm * 10 - minTop * 10) / 10);
    minLeft = leftOffsetPixels ? int(double(leftOffsetPixels) / dpi * kMillimetresPerInch + 0.5) : 0;
    minRight = std::max(0, minLeft);

    // Each margin may take at most a quarter of the printable size; for example, 297 mm gives 74.
    maxTopBottom = printableHeightMm / 4;
    maxLeftRight = printableWidthMm / 4;

    auto clampMargin = [](int value, int low, int high) { return std::min(std::max(value, low), high); };
    // The minimum is applied before the maximum, so the maximum wins when the two conflict.
    top = clampMargin(top, minTop, maxTopBottom);
    bottom = clampMargin(bottom, minBottom, maxTopBottom);
    left = clampMargin(left, minLeft, maxLeftRight);
    right = clampMargin(right, minRight, maxLeftRight);
}

int PrintSettings::printableHeightPixels() const {
    return paperHeightPixels - int((top + bottom) / kMillimetresPerInch * dpi);
}

int PrintSettings::printableWidthPixels() const {
    return paperWidthPixels - int((left + right) / kMillimetresPerInch * dpi);
}

PreviewSize previewPageSize(int paperHeightPixels, int paperWidthPixels, int clientWidth, int clientHeight,
                            int zoom) {
    PreviewSize size;
    // A non-positive paper size gives a 0×0 preview.
    if (paperHeightPixels <= 0 || paperWidthPixels <= 0) return size;
    const double aspect = double(paperHeightPixels) / paperWidthPixels;
    // An upright page fits to 94% of the client height times the zoom, at least 300. For example,
    // height 800 at zoom 1 gives 752, and width 752 / 1.414 gives 531. A turned page fits to 90%
    // of the width, at least 400.
    if (paperHeightPixels > paperWidthPixels) {
        size.height = std::max(300, int(clientHeight * 0.94 * zoom));
        size.width = int(size.height / aspect);
    } else {
        size.width = std::max(400, int(clientWidth * 0.9 * zoom));
        size.height = int(aspect * size.width);
    }
    return size;
}

} // namespace tavimo::print
