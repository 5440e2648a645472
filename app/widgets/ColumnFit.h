// Tables whose columns share the width by their content: every column gets the width of its
// widest text (heading included); the column that gives way (the memo) takes what is left, and
// is the first to narrow when the window is small. Only when it is down to a few characters do
// the other columns narrow, each in proportion to its text: first those that are not key
// columns, then, if it must be, the key columns (names and amounts) too.
#pragma once

#include <vector>

class QTableView;

namespace tavimo {

// How a column's wanted width is found: by the view measuring the cells it shows, or, for long
// lists, by measuring only the longest text of each column over all rows (a full-width
// character counting as two).
enum class ColumnMeasure { ShownCells, WidestText };

// Fits the columns of `view` now.
void fitColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns = {},
                ColumnMeasure measure = ColumnMeasure::ShownCells);

// Fits them now and again whenever the view is resized or its rows change.
void keepColumnsFitted(QTableView* view, int givesWay, const std::vector<int>& keyColumns = {},
                       ColumnMeasure measure = ColumnMeasure::ShownCells);

// The width the longest text of `column` needs in `view`, padding included; 0 without rows.
int widestTextWidth(const QTableView* view, int column);

} // namespace tavimo
