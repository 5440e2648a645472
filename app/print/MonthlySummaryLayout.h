// The monthly summary ("月別収支一覧表") of six or twelve accounting months: income, spending and
// the savings change, then every category of levels 3 and 4 with amounts or budgets, with the
// actual total, the budget total and budget − actual.
#pragma once

#include "app/print/PrintTable.h"
#include "foundation/DateValue.h"

#include <string>

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

// The period's name: "2025年度上期" for six months, "2025年度" (or "2025年") for twelve.
std::u16string monthlySummaryPeriod(const Ledger& book, MDate current, int months);
// `months` 6 or 12: the half-year or the financial year that holds `current`.
PrintTable monthlySummaryTable(Ledger& book, MDate current, int months, int usableWidth, int usableHeight,
                               int dpi,
                               const std::function<int(const std::u16string&, double points)>& widthAt);

} // namespace tavimo::print
