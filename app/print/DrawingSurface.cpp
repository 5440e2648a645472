/*
 * Wraps a QPainter with the printed pages' font and drawing primitives. Every font change goes
 * through setCharacterHeight, which also hands the font to the painter, so textWidth measures with
 * the font in use. New pages are passed on to the callback given at construction.
 */
#include "app/print/DrawingSurface.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace tavimo::print {

DrawingSurface::DrawingSurface(QPainter& painter, std::function<bool()> newPage)
    : painter_(painter), newPage_(std::move(newPage)), font_(QApplication::font()) {
    // Outlines rather than bitmaps, so that the text stays text in a PDF.
    font_.setStyleStrategy(QFont::PreferOutline);
    // Starts at 12 pixels, neither bold nor italic.
    setCharacterHeight(12);
}

void DrawingSurface::setCharacterHeight(int pixels, bool bold, bool italic) {
    // Heights under 1 become 1 pixel.
    height_ = pixels < 1 ? 1 : pixels;
    font_.setPixelSize(height_);
    font_.setBold(bold);
    font_.setItalic(italic);
    painter_.setFont(font_);
}

int DrawingSurface::textWidth(const QString& text) const {
    return painter_.fontMetrics().horizontalAdvance(text);
}

void DrawingSurface::fill(const QRect& rect, const QColor& colour) {
    painter_.fillRect(rect, colour);
}

void DrawingSurface::line(int x1, int y1, int x2, int y2, int width, const QColor& colour) {
    // Lines as filled bands: exact pixel edges on every target.
    const int w = width < 1 ? 1 : width;
    // A horizontal line from (10,5) to (3,5) that is 2 pixels wide fills x 3..10 and y 5..6. Only
    // slanted lines use a pen.
    if (y1 == y2)
        painter_.fillRect(QRect(QPoint(std::min(x1, x2), y1), QPoint(std::max(x1, x2), y1 + w - 1)), colour);
    else if (x1 == x2)
        painter_.fillRect(QRect(QPoint(x1, std::min(y1, y2)), QPoint(x1 + w - 1, std::max(y1, y2))), colour);
    else {
        painter_.setPen(QPen(colour, w));
        painter_.drawLine(x1, y1, x2, y2);
    }
}

void DrawingSurface::text(const QRect& rect, int flags, const QString& text, const QColor& colour) {
    painter_.setPen(colour);
    painter_.drawText(rect, flags, text);
}

bool DrawingSurface::newPage() {
    // Without a callback there is no next page and the result is false.
    return newPage_ && newPage_();
}

} // namespace tavimo::print
