// The six-month plan table ("の予定表"): six months side by side, one row per day with its
// number, weekday and the day's holidays, anniversary and plans.
#pragma once

#include "foundation/DateValue.h"

#include <string>

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

class PageCanvas;

// The first month of the half-year that holds `current`, counted from `startMonth` (1-12) or
// six months later.
MDate halfYearStart(MDate current, int startMonth);
// "2025年度上期": the year the half-year's year begins in, "年" or "年度", and the half's name in
// naming style `style`.
std::u16string halfYearLabel(MDate start, int yearStartMonth, int style);

// Draws the six months of the calendar's half-year that holds `current` on one page. Returns 1.
int drawSixMonthPlans(Ledger& book, MDate current, PageCanvas& canvas);

} // namespace tavimo::print
