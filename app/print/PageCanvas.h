// The page canvas: maps a layout's coordinates onto the usable part of a page (margins kept,
// millimetres and point sizes in device pixels) and offers what the print layouts draw with:
// text at a point, text fitted into a framed cell, lines, filled boxes and the page number.
#pragma once

#include "app/print/CanvasGeometry.h"

#include <QColor>
#include <QString>
#include <Qt>

namespace tavimo::print {

class DrawingSurface;
struct PrintSettings;

// Frame flags of a cell: the high four bits the pen width, then which edges.
enum FrameEdge : int { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };
inline constexpr int kCellFrame = 0x20 | FrameLeft | FrameTop;   // 35
inline constexpr int kLastColumnFrame = kCellFrame | FrameRight; // 39

class PageCanvas {
public:
    void attach(DrawingSurface* surface) { surface_ = surface; }
    DrawingSurface* surface() const { return surface_; }

    void setWindow(int x0, int y0, int w, int h);
    void setDeviceSize(int height, int width);
    // Margins of the print settings, less the printer's physical offsets.
    void setMargins(const PrintSettings& settings);
    void setMarginsMm(double left, double right, double top, double bottom);
    void setDeviceCoordinates(bool on) { map_.deviceCoordinates = on; }
    void setDpi(int dpi) { dpi_ = dpi; }
    int dpi() const { return dpi_; }
    // While set, layouts draw every page with page numbers; otherwise only the first page.
    void setPrinting(bool on) { printing_ = on; }
    bool printing() const { return printing_; }

    const CanvasMapping& mapping() const { return map_; }
    int usableWidth() const { return map_.usableWidth; }
    int usableHeight() const { return map_.usableHeight; }
    int deviceX(int x) const { return map_.deviceX(x); }
    int deviceY(int y) const { return map_.deviceY(y); }

    // Sets the font for a point size; returns its character height in pixels.
    int fontForPoints(double points);
    void setCharacterHeight(int pixels, bool bold = false, bool italic = false);
    int characterHeightAt(double points) const { return characterHeight(points, dpi_); }
    int textWidth(const QString& text, double points);
    int textWidth(const QString& text);

    // Text at a layout point on a white background, at `points` when above 0 (the font is put
    // back afterwards).
    void textAt(int x, int y, const QString& text, double points = 0, const QColor& colour = Qt::black);
    // The page number ending one pixel left of the right margin, at the top margin.
    void pageNumber(const QString& text, double points = 0);

    void setBrush(const QColor& colour) { brush_ = colour; }
    // Text fitted into the cell (x1, y1)-(x2, y2) in layout coordinates: shrunk when a little too
    // wide, wrapped over lines when much too wide; framed by `frame` (FrameEdge flags and width).
    void fittedCell(const QString& text, int x1, int y1, int x2, int y2, Qt::Alignment align, int frame,
                    const QColor& colour = Qt::black);
    // Text word-wrapped into the box at the current font, from its top-left corner.
    void wrappedText(const QString& text, int x1, int y1, int x2, int y2, const QColor& colour = Qt::black);
    void fillBox(int x1, int y1, int x2, int y2, const QColor& colour);
    void line(int x1, int y1, int x2, int y2, int width = 1, const QColor& colour = Qt::black);
    // Draws the frame of a cell already in device pixels.
    void frame(int x1, int y1, int x2, int y2, int flags);

    bool newPage();

private:
    DrawingSurface* surface_ = nullptr;
    CanvasMapping map_;
    int dpi_ = 600;
    bool printing_ = false;
    QColor brush_ = Qt::white;
    // The window as the layout set it (the mapping widens its own copy).
    int windowW_ = 1024, windowH_ = 768;
};

} // namespace tavimo::print
