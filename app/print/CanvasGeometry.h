// The arithmetic of the page canvas, free of any drawing: millimetres and point sizes in device
// pixels, the mapping of a layout's coordinate window onto the usable part of a page, and the
// choice the fitted-text routine makes for a text that is wider than its cell.
#pragma once

#include <functional>

namespace tavimo::print {

// Millimetres per inch as the printed pages count them.
inline constexpr double kMillimetresPerInch = 25.399;

// trunc(mm / 25.399 × dpi + 0.5).
int millimetresToPixels(double millimetres, int dpi);
// The character height of a point size: dpi × points / 72 (fraction dropped).
int characterHeight(double points, int dpi);

// A layout's coordinate window mapped onto the page with one scale for both axes: the window is
// widened along the axis that would otherwise be stretched.
struct CanvasMapping {
    // Layout window.
    int x0 = 0, y0 = 0, w = 1024, h = 768;
    // Device size and margins in pixels.
    int deviceWidth = 0, deviceHeight = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    // When set, layout coordinates are device pixels; only the margins are added.
    bool deviceCoordinates = false;
    // Computed by recompute().
    int usableWidth = 0, usableHeight = 0;
    double scaleX = 1, scaleY = 1;

    // Usable size from device size and margins, the window widened to the usable aspect, the
    // scales. Nothing is mapped while the device size is unknown.
    void recompute();
    int deviceX(int x) const;
    int deviceY(int y) const;
};

// What the fitted-text routine does with a text of `textWidth` pixels (at the cell's font) in a
// space `usableWidth` pixels wide and `cellHeight` pixels high (frame already taken off). Wrapping
// measures the text again at each smaller character height: `widthAt(height)`.
struct FitDecision {
    enum Kind { Fits, Shrink, Wrap } kind = Fits;
    double ratio = 1;   // Shrink: the factor applied to the font's height
    int lines = 1;      // Wrap: the number of lines
    int lineHeight = 0; // Wrap: the character height of each line
};
FitDecision fitText(int textWidth, int usableWidth, int cellHeight,
                    const std::function<int(int characterHeight)>& widthAt);
// The shrunken character height: trunc(height × ratio), at least 1.
int shrunkenHeight(int characterHeight, double ratio);

} // namespace tavimo::print
