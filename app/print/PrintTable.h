// The table model the table layouts fill before drawing: rows of cell texts with a row kind,
// column widths as fractions of the usable width, one row height and the font size; and the
// paging every table layout shares.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavimo::print {

class PageCanvas;

enum class RowKind { Title = 0, Data = 1, ColumnTitles = 10, BlockEnd = 20 };
enum class CellAlign { Left, Centre, Right };

struct PrintRow {
    RowKind kind = RowKind::Data;
    std::vector<std::u16string> cells; // a title row has one text
    bool shaded = false;               // filled light lavender
};

struct PrintTable {
    std::vector<double> widths; // fractions of W = usable width − 2
    std::vector<CellAlign> align;
    std::vector<PrintRow> rows;
    double points = 10;      // font size of the cells and the page numbers
    double titlePoints = 12; // font size of the title lines
    int rowHeight = 0;       // pixels
    int rowsPerPage = 1;
    bool shadeColumnTitles = false;

    void title(std::u16string text) { rows.push_back({RowKind::Title, {std::move(text)}}); }
    void row(RowKind kind, std::vector<std::u16string> cells) { rows.push_back({kind, std::move(cells)}); }
    int pageCount() const;
};

// Font size and row height of the day book and the account book: the largest size from 10 down
// to 2 that gives at least 32 rows on the usable height (size 2 when none does).
struct TableFont {
    double points = 2;
    int rowHeight = 1;
    int rowsPerPage = 1;
    bool shadeColumnTitles = false;
};
TableFont bookTableFont(int usableHeight, int dpi);

// "%d/%dページ".
std::u16string pageNumberText(int page, int count);

// Draws the table: every page with its number while printing, else the first page alone.
// Returns the number of pages drawn.
int drawTable(PageCanvas& canvas, const PrintTable& table);

} // namespace tavimo::print
