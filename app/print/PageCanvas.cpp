/*
 * Puts a layout's drawing calls onto a DrawingSurface. It keeps a CanvasMapping that every setter
 * updates and recomputes, and the drawing methods turn layout coordinates into device pixels
 * through deviceX and deviceY. Each method that changes the character height for a point size
 * saves the surface's height first and sets it back afterwards. Without an attached surface, the
 * drawing calls do nothing, the width queries return 0 and newPage returns false.
 */
#include "app/print/PageCanvas.h"

#include "app/print/DrawingSurface.h"
#include "app/print/PrintSettings.h"

#include <QRect>

namespace tavimo::print {

// The window size is also stored apart from the mapping, because recompute widens the mapping's
// own copy.
void PageCanvas::setWindow(int x0, int y0, int w, int h) {
    map_.x0 = x0;
    map_.y0 = y0;
    windowW_ = w;
    windowH_ = h;
    map_.w = w;
    map_.h = h;
    map_.recompute();
}

void PageCanvas::setDeviceSize(int height, int width) {
    map_.deviceHeight = height;
    map_.deviceWidth = width;
    // Each recompute starts again from the window the layout set, not from the widened size left
    // by the previous recompute.
    map_.w = windowW_;
    map_.h = windowH_;
    map_.recompute();
}

void PageCanvas::setMargins(const PrintSettings& s) {
    // The physical offset is taken from the left and top margins and added to the right and bottom
    // ones. The sums of each margin pair stay the same, so the usable area keeps its size while it
    // shifts.
    map_.left = millimetresToPixels(s.left, dpi_) - s.leftOffsetPixels;
    map_.right = millimetresToPixels(s.right, dpi_) + s.leftOffsetPixels;
    map_.top = millimetresToPixels(s.top, dpi_) - s.topOffsetPixels;
    map_.bottom = millimetresToPixels(s.bottom, dpi_) + s.topOffsetPixels;
    map_.w = windowW_;
    map_.h = windowH_;
    map_.recompute();
}

// Same as setMargins, but with the given millimetres and no printer offsets.
void PageCanvas::setMarginsMm(double left, double right, double top, double bottom) {
    map_.left = millimetresToPixels(left, dpi_);
    map_.right = millimetresToPixels(right, dpi_);
    map_.top = millimetresToPixels(top, dpi_);
    map_.bottom = millimetresToPixels(bottom, dpi_);
    map_.w = windowW_;
    map_.h = windowH_;
    map_.recompute();
}

int PageCanvas::fontForPoints(double points) {
    const int height = characterHeightAt(points);
    if (surface_) surface_->setCharacterHeight(height);
    return height;
}

void PageCanvas::setCharacterHeight(int pixels, bool bold, bool italic) {
    if (surface_) surface_->setCharacterHeight(pixels, bold, italic);
}

int PageCanvas::textWidth(const QString& text, double points) {
    if (!surface_) return 0;
    // Measuring at a point size changes the surface's font, so the height is saved and restored to
    // leave the current font as it was.
    const int saved = surface_->characterHeight();
    fontForPoints(points);
    const int width = surface_->textWidth(text);
    surface_->setCharacterHeight(saved);
    return width;
}

int PageCanvas::textWidth(const QString& text) {
    return surface_ ? surface_->textWidth(text) : 0;
}

void PageCanvas::textAt(int x, int y, const QString& text, double points, const QColor& colour) {
    if (!surface_) return;
    const int saved = surface_->characterHeight();
    if (points > 0) fontForPoints(points);
    const int px = deviceX(x), py = deviceY(y);
    const int width = surface_->textWidth(text);
    // The background box is 1.5 character heights tall and one pixel wider than the text. It is
    // filled white first so the text covers whatever was drawn there.
    const int height = surface_->characterHeight() * 3 / 2;
    const QRect box(px, py, width + 1, height);
    surface_->fill(box, Qt::white);
    surface_->text(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text, colour);
    // When points is 0, the font was never changed, so there is nothing to restore.
    if (points > 0) surface_->setCharacterHeight(saved);
}

void PageCanvas::pageNumber(const QString& text, double points) {
    if (!surface_) return;
    const int saved = surface_->characterHeight();
    if (points > 0) fontForPoints(points);
    const int width = surface_->textWidth(text);
    const int right = map_.deviceWidth - map_.right - 1;
    // The box is placed in device pixels straight from the margins, without deviceX or deviceY.
    const QRect box(right - width, map_.top, width, surface_->characterHeight() * 3 / 2);
    surface_->text(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
    if (points > 0) surface_->setCharacterHeight(saved);
}

void PageCanvas::fittedCell(const QString& text, int x1, int y1, int x2, int y2, Qt::Alignment align,
                            int frameFlags, const QColor& colour) {
    if (!surface_) return;
    const int cx1 = deviceX(x1), cy1 = deviceY(y1), cx2 = deviceX(x2), cy2 = deviceY(y2);
    // A cell without a left edge starts one pixel further left, so its fill meets the neighbouring
    // cell with no gap.
    const int left = (frameFlags & FrameLeft) ? cx1 : cx1 - 1;
    surface_->fill(QRect(QPoint(left, cy1), QPoint(cx2, cy2)), brush_);

    // The text area starts 2% into the cell and is 98% of its width; for g = 101 that gives start
    // left + 2 and u = 98.
    const int g = cx2 - left + 1;
    const int start = int(left + 0.02 * g);
    const int u = int(0.98 * g);
    const QRect textRect(QPoint(start, cy1), QPoint(start + u, cy2));
    const int textWidthNow = surface_->textWidth(text);
    const int saved = surface_->characterHeight();
    // Bits 4 to 7 of the flags hold the pen width; kCellFrame's 0x20 gives 2. The height available
    // to the text is the cell height less that width, plus one.
    const int frameWidth = (frameFlags >> 4) & 0xF;
    const FitDecision fit = fitText(textWidthNow, u, cy2 - cy1 - frameWidth + 1, [this, &text](int height) {
        surface_->setCharacterHeight(height);
        return surface_->textWidth(text);
    });
    // The fitText callback leaves the surface at whichever height it tried last, so the saved
    // height is set back before the chosen case runs.
    surface_->setCharacterHeight(saved);
    switch (fit.kind) {
    case FitDecision::Fits:
        surface_->text(textRect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text, colour);
        break;
    case FitDecision::Shrink:
        surface_->setCharacterHeight(shrunkenHeight(saved, fit.ratio));
        surface_->text(textRect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text, colour);
        break;
    case FitDecision::Wrap:
        surface_->setCharacterHeight(fit.lineHeight);
        surface_->text(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text, colour);
        break;
    }
    surface_->setCharacterHeight(saved);
    // The frame is drawn last, over the fill and the text, using the cell's device coordinates.
    frame(cx1, cy1, cx2, cy2, frameFlags);
}

void PageCanvas::frame(int x1, int y1, int x2, int y2, int flags) {
    const int width = (flags >> 4) & 0xF;
    // A zero pen width means no frame at all.
    if (!width || !surface_) return;
    if (flags & FrameLeft) surface_->line(x1, y2, x1, y1, width, Qt::black);
    if (flags & FrameTop) surface_->line(x1, y1, x2, y1, width, Qt::black);
    // The right and bottom lines move inward by width − 1 so the stroke stays inside the cell.
    // With width 2 and x2 = 100, the right line is drawn at x = 99.
    if (flags & FrameRight) surface_->line(x2 - width + 1, y1, x2 - width + 1, y2, width, Qt::black);
    if (flags & FrameBottom) surface_->line(x1, y2 - width + 1, x2, y2 - width + 1, width, Qt::black);
}

void PageCanvas::wrappedText(const QString& text, int x1, int y1, int x2, int y2, const QColor& colour) {
    if (surface_)
        surface_->text(QRect(QPoint(deviceX(x1), deviceY(y1)), QPoint(deviceX(x2), deviceY(y2))),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text, colour);
}

void PageCanvas::fillBox(int x1, int y1, int x2, int y2, const QColor& colour) {
    if (surface_)
        surface_->fill(QRect(QPoint(deviceX(x1), deviceY(y1)), QPoint(deviceX(x2), deviceY(y2))), colour);
}

void PageCanvas::line(int x1, int y1, int x2, int y2, int width, const QColor& colour) {
    if (surface_) surface_->line(deviceX(x1), deviceY(y1), deviceX(x2), deviceY(y2), width, colour);
}

bool PageCanvas::newPage() {
    return surface_ && surface_->newPage();
}

} // namespace tavimo::print
