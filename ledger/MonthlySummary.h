// The rows of the printed monthly summary ("月別収支一覧表"). Its months, period and column
// headings are those of the summary page's month table; its rows are income, spending and the
// savings change, then every category of levels 3 and 4 with an amount or a budget in them.
#pragma once

#include "foundation/MString.h"
#include "ledger/SummaryViews.h"

#include <vector>

namespace tavimo {

struct MonthlySummaryRow {
    bool shaded = false;        // the three totals and the level-3 categories
    std::vector<MString> cells; // the label, one amount per month, actual, budget, budget - actual
};

struct MonthlySummary {
    std::vector<MString> headings; // as the month table's: the months, then the three totals
    std::vector<MonthlySummaryRow> rows;
};

// The half year (`sixMonths`) or the accounting year that holds `current`.
MonthlySummary buildMonthlySummary(Ledger& book, MDate current, bool sixMonths);

} // namespace tavimo
