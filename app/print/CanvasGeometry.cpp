/*
 * Pure arithmetic for the print canvas: unit conversions, the mapping of a layout window onto the
 * device, and the shrink-or-wrap choice for an over-wide text.
 */
#include "app/print/CanvasGeometry.h"

namespace tavimo::print {

int millimetresToPixels(double millimetres, int dpi) {
    // 10 mm at 300 dpi: 10 / 25.399 × 300 = 118.115, plus 0.5 truncates to 118.
    return int(millimetres / kMillimetresPerInch * dpi + 0.5);
}

int characterHeight(double points, int dpi) {
    // 10 points at 300 dpi: 300 × 10 / 72 = 41.67, truncated to 41.
    return int(dpi * points / 72);
}

void CanvasMapping::recompute() {
    usableWidth = deviceWidth - left - right;
    usableHeight = deviceHeight - top - bottom;
    if (deviceWidth <= 0 || deviceHeight <= 0 || usableWidth <= 0 || usableHeight <= 0 || w <= 0 || h <= 0)
        return;
    const double aspect = double(usableHeight) / usableWidth;
    // Usable 2000×1000 (aspect 0.5) with a 1024×768 window: 0.75 > 0.5, so w becomes 1536 and both
    // scales are about 1.302.
    if (double(h) / w > aspect)
        w = int(h / aspect + 0.5);
    else
        h = int(w * aspect + 0.5);
    scaleX = double(usableWidth) / w;
    scaleY = double(usableHeight) / h;
}

int CanvasMapping::deviceX(int x) const {
    if (deviceCoordinates) return x + left;
    return int((x - x0) * scaleX + 0.5) + left;
}

int CanvasMapping::deviceY(int y) const {
    if (deviceCoordinates) return y + top;
    return int((y - y0) * scaleY + 0.5) + top;
}

FitDecision fitText(int textWidth, int usableWidth, int cellHeight,
                    const std::function<int(int characterHeight)>& widthAt) {
    FitDecision d;
    if (textWidth <= usableWidth || textWidth <= 0) return d;
    const double r = double(usableWidth) / textWidth;
    // Over half the width fits: the font is shrunk by the ratio; at half or less the text is
    // wrapped.
    if (r > 0.5) {
        d.kind = FitDecision::Shrink;
        d.ratio = r;
        return d;
    }
    // Split over as many lines as it takes; a line lower than 2 pixels ends the search.
    d.kind = FitDecision::Wrap;
    d.lines = 1;
    d.lineHeight = cellHeight;
    for (int n = 2;; ++n) {
        const int height = cellHeight / n;
        if (height < 2) break;
        d.lines = n;
        d.lineHeight = height;
        // Stops at the first n whose per-line width fits. If cellHeight / 2 is already under 2,
        // the result stays 1 line at the full cell height.
        if (widthAt(height) / n < usableWidth) break;
    }
    return d;
}

int shrunkenHeight(int characterHeight, double ratio) {
    const int h = int(characterHeight * ratio);
    return h < 1 ? 1 : h;
}

} // namespace tavimo::print
