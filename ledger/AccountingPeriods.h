// The windows of days the views total over: the accounting month and the accounting year that
// hold a date, for the book's closing day and first month.
#pragma once

#include "foundation/DateValue.h"

#include <array>

namespace tavimo {

struct DateSpan {
    MDate from; // first day
    MDate to;   // last day
};

// The accounting month (closing day, 0 = month end) that holds `date`.
DateSpan accountingMonthSpan(MDate date, int closingDay);
// The twelve accounting months of the accounting year that holds `date`.
DateSpan accountingYearSpan(MDate date, int firstMonth, int closingDay);
// The month numbers of an accounting year in order: `firstMonth` first.
std::array<int, 12> accountingMonthsInOrder(int firstMonth);

} // namespace tavimo
