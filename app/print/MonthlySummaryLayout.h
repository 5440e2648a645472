// The monthly summary ("月別収支一覧表") of six or twelve accounting months: income, spending and
// the savings change, then every category of levels 3 and 4 with amounts or budgets, with the
// actual total, the budget total and budget − actual.
#pragma once

#include "app/print/PrintTable.h"
#include "foundation/DateValue.h"

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

// `months` 6 or 12: the half-year or the financial year that holds `current`.
PrintTable monthlySummaryTable(Ledger& book, MDate current, int months, int usableWidth, int usableHeight,
                               int dpi,
                               const std::function<int(const std::u16string&, double points)>& widthAt);

} // namespace tavimo::print
