/*
 * Pages a table model and draws it through the canvas. pageCount splits the rows into blocks of
 * rowsPerPage. drawTable computes the column edges once from the width fractions, then draws each
 * page's slice with its rows stacked from y 0, starting a new page between slices. bookTableFont
 * picks the font size and row height the two book layouts use.
 */
#include "app/print/PrintTable.h"

#include "app/print/CanvasGeometry.h"
#include "app/print/PageCanvas.h"

#include <QString>

#include <algorithm>

namespace tavimo::print {

int PrintTable::pageCount() const {
    // An empty table still counts as one page. For example, 65 rows at 32 per page gives 64 / 32 +
    // 1 = 3 pages.
    if (rows.empty() || rowsPerPage < 1) return 1;
    return (int(rows.size()) - 1) / rowsPerPage + 1;
}

TableFont bookTableFont(int usableHeight, int dpi) {
    TableFont font;
    for (int size = 10; size >= 2; --size) {
        const int c = characterHeight(size, dpi);
        // The row height is the character height divided by 0.7, rounded, plus 2 pixels.
        const int rowHeight = int(c / 0.7 + 0.5 + 2);
        // The loop keeps the first size that reaches 32 rows; if none does, it ends holding size
        // 2's values.
        font = {double(size), rowHeight, rowHeight > 0 ? usableHeight / rowHeight : 0};
        if (font.rowsPerPage >= 32) break;
    }
    // At least one row per page, so the paging never divides by zero.
    if (font.rowsPerPage < 1) font.rowsPerPage = 1;
    return font;
}

std::u16string pageNumberText(int page, int count) {
    return (QString::number(page) + u'/' + QString::number(count) + QStringLiteral("ページ"))
        .toStdU16String();
}

namespace {

Qt::Alignment qtAlign(CellAlign a) {
    switch (a) {
    case CellAlign::Centre:
        return Qt::AlignHCenter;
    case CellAlign::Right:
        return Qt::AlignRight;
    case CellAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

void drawRow(PageCanvas& canvas, const PrintTable& table, const PrintRow& row, int y,
             const std::vector<int>& edges) {
    const int bottom = y + table.rowHeight - 1;
    if (row.kind == RowKind::Title) {
        // A title row draws only its first text, unframed, at the title size; any further cells
        // are ignored.
        if (!row.cells.empty() && !row.cells.front().empty())
            canvas.textAt(0, y, QString::fromStdU16String(row.cells.front()), table.titlePoints);
        return;
    }
    canvas.fontForPoints(table.points);
    const bool shaded = row.shaded || (row.kind == RowKind::ColumnTitles && table.shadeColumnTitles);
    canvas.setBrush(shaded ? QColor(240, 240, 250) : QColor(Qt::white));
    const size_t columns = table.widths.size();
    for (size_t c = 0; c < columns; ++c) {
        // The last column gets its own frame, and a block-end row adds a bottom rule to every
        // cell.
        int frame = c + 1 == columns ? kLastColumnFrame : kCellFrame;
        if (row.kind == RowKind::BlockEnd) frame |= FrameBottom;
        // Missing cells are drawn framed and empty; a missing alignment means left.
        const QString text = c < row.cells.size() ? QString::fromStdU16String(row.cells[c]) : QString();
        const CellAlign align = c < table.align.size() ? table.align[c] : CellAlign::Left;
        // Column titles are always centred. Each cell ends one pixel before the next edge so
        // neighbouring frames do not overlap.
        canvas.fittedCell(text, edges[c], y, edges[c + 1] - 1, bottom,
                          row.kind == RowKind::ColumnTitles ? Qt::AlignHCenter : qtAlign(align), frame);
    }
}

} // namespace

int drawTable(PageCanvas& canvas, const PrintTable& table) {
    canvas.setDeviceCoordinates(true);
    // Column edges in device pixels from the left margin; W leaves room for the last frame.
    const int W = canvas.usableWidth() - 2;
    std::vector<int> edges{0};
    for (double fraction : table.widths)
        edges.push_back(edges.back() + int(W * fraction));
    const int count = table.pageCount();
    // The preview draws only the first page, while the page numbers still count every page.
    const int pages = canvas.printing() ? count : 1;
    for (int page = 0; page < pages; ++page) {
        if (canvas.printing())
            canvas.pageNumber(QString::fromStdU16String(pageNumberText(page + 1, count)), table.points);
        const size_t first = size_t(page) * size_t(table.rowsPerPage);
        const size_t last = std::min(table.rows.size(), first + size_t(table.rowsPerPage));
        for (size_t r = first; r < last; ++r)
            drawRow(canvas, table, table.rows[r], int(r - first) * table.rowHeight, edges);
        // A new page is started only between pages, never after the last.
        if (page + 1 < pages) canvas.newPage();
    }
    return pages;
}

} // namespace tavimo::print
