// The print settings of the program run: the chosen printer's paper geometry and the four page
// margins, with the arithmetic that derives the record from what the printer reports. Kept in
// memory only; every run starts at 15 mm margins.
#pragma once

#include <string>

namespace tavimo::print {

// What a printer (or the PDF writer standing in for it) reports about its page.
struct PrinterReport {
    std::u16string name;
    int paperHeightPixels = 0, paperWidthPixels = 0;
    int topOffsetPixels = 0, leftOffsetPixels = 0; // physical offsets of the printable area
    double printableWidthMm = 0, printableHeightMm = 0;
    bool landscape = false; // the page is turned: wider than tall
};

struct PrintSettings {
    int dpi = 600;
    int top = 15, bottom = 15, left = 15, right = 15; // margins, millimetres
    int minTop = 0, minBottom = 0, minLeft = 0, minRight = 0;
    int maxTopBottom = 0, maxLeftRight = 0;
    int paperHeightTenths = 0, paperWidthTenths = 0; // 0.1 mm
    int paperHeightPixels = 0, paperWidthPixels = 0;
    int printableHeightMm = 0, printableWidthMm = 0;
    int topOffsetPixels = 0, leftOffsetPixels = 0;
    std::u16string printerName;
    // The page orientation chosen in the page setup; printers and PDF files follow it.
    bool landscape = false;

    // Takes over the printer's geometry, derives the resolution and the margin limits, and moves
    // each margin into its range (raised to the minimum, then lowered to the maximum).
    void refresh(const PrinterReport& printer);
    // The part of the paper inside the margins, in pixels.
    int printableHeightPixels() const;
    int printableWidthPixels() const;
    // Margin ranges for the settings dialog.
    int maxTop() const { return maxTopBottom; }
    int maxBottom() const { return maxTopBottom; }
    int maxLeft() const { return maxLeftRight; }
    int maxRight() const { return maxLeftRight; }
};

// The resolution from the printable pixels and millimetres: rounded, then to a multiple of 10.
int resolutionOf(int printablePixels, double printableMillimetres);

// Size of the page in the preview: `zoom` 1 or 2, the scroll box's client size.
struct PreviewSize {
    int width = 0, height = 0;
};
PreviewSize previewPageSize(int paperHeightPixels, int paperWidthPixels, int clientWidth, int clientHeight,
                            int zoom);

} // namespace tavimo::print
