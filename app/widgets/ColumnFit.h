// Tables whose columns share the width by their content: every column gets the width of its
// widest text (heading included); the column that gives way (the memo) takes what is left, and
// is the first to narrow when the window is small. Only when it is down to a few characters do
// the other columns narrow, each in proportion to its text: first those that are not key
// columns, then, if it must be, the key columns (names and amounts) too.
#pragma once

#include <vector>

class QTableView;

namespace tavimo {

// Fits the columns of `view` now.
void fitColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns = {});

// Fits the columns from the widths they have now (measured by the caller over all rows) rather
// than from the rows in sight.
void fitSetColumns(QTableView* view, int givesWay, const std::vector<int>& keyColumns = {});

// Shares the view's width evenly among all its columns, the last taking what is left over.
void spreadColumns(QTableView* view);

// Fits them now and again whenever the view is resized or its rows change.
void keepColumnsFitted(QTableView* view, int givesWay, const std::vector<int>& keyColumns = {});

} // namespace tavimo
