// What the page canvas draws on: a painter on a printer page, a PDF page, the preview's widget or
// an image, with the program's font set by character height in the target's pixels, and the way
// to the next page where the target has pages.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QPainter;
class QRect;

namespace tavimo::print {

class DrawingSurface {
public:
    // `newPage` asks the target for a new page; false when it has none (the preview).
    explicit DrawingSurface(QPainter& painter, std::function<bool()> newPage = {});

    QPainter& painter() { return painter_; }
    // The font of the printed pages: the program's font by character height in pixels.
    void setCharacterHeight(int pixels, bool bold = false, bool italic = false);
    int characterHeight() const { return height_; }
    int textWidth(const QString& text) const;
    void fill(const QRect& rect, const QColor& colour);
    // A line `width` pixels thick.
    void line(int x1, int y1, int x2, int y2, int width, const QColor& colour);
    // `flags`: Qt alignment and text flags.
    void text(const QRect& rect, int flags, const QString& text, const QColor& colour = Qt::black);
    bool newPage();

private:
    QPainter& painter_;
    std::function<bool()> newPage_;
    QFont font_;
    int height_ = 0;
};

} // namespace tavimo::print
