#include "ledger/AccountingPeriods.h"

#include <cstddef>

namespace tavimo {

DateSpan accountingMonthSpan(MDate date, int closingDay) {
    DateSpan span;
    span.from = date.dateOnly().accountingSpan(closingDay, &span.to);
    return span;
}

DateSpan accountingYearSpan(MDate date, int firstMonth, int closingDay) {
    const int year = date.dateOnly().accountingYear(firstMonth, closingDay);
    // Day 1 never lies after a closing day, so it stands in the accounting month of its own month.
    const MDate first = MDate::make(year, firstMonth, 1);
    const MDate twelfth = first.addMonths(11);
    return {accountingMonthSpan(first, closingDay).from, accountingMonthSpan(twelfth, closingDay).to};
}

std::array<int, 12> accountingMonthsInOrder(int firstMonth) {
    std::array<int, 12> months{};
    for (int k = 0; k < 12; ++k)
        months[std::size_t(k)] = (firstMonth - 1 + k) % 12 + 1;
    return months;
}

} // namespace tavimo
