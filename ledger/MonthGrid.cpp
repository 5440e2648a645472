/*
 * Builds the data of a month calendar and of the year picker. monthGrid lays out the weekdays from
 * a chosen first column, the blanks before day 1, and each day's holiday mark from the book's
 * calendar cache when a ledger is open. The date helpers go to day 1 of the target month or year,
 * then set the original day.
 */
#include "ledger/MonthGrid.h"

#include "foundation/DateFormat.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/Ledger.h"

#include <algorithm>

namespace tavimo {

MonthGrid monthGrid(Ledger* book, int year, int month, int firstWeekday) {
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    // A first weekday outside 0 to 6 falls back to 6.
    grid.firstWeekday = firstWeekday >= 0 && firstWeekday <= 6 ? firstWeekday : 6;
    for (int c = 0; c < 7; ++c)
        grid.columnWeekdays[size_t(c)] = (grid.firstWeekday + c) % 7;
    const MDate first = MDate::make(year, month, 1);
    // With first weekday 6 and a month starting on weekday 2, (2 - 6 + 7) % 7 gives 3 blanks.
    grid.leadingBlanks = (first.weekday() - grid.firstWeekday + 7) % 7;
    const int length = daysInMonth(year, month);
    grid.days.reserve(size_t(length));
    const bool withCalendar = book && book->ledgerOpen();
    for (int d = 1; d <= length; ++d) {
        MonthGridDay day;
        day.date = MDate::make(year, month, d);
        day.weekday = day.date.weekday();
        // The last cache slot: the slots before it may be held by the views. The days are asked
        // in order, so each carries the holidays of the day before over.
        const DayInfo* info =
            withCalendar ? book->dayInfo(day.date, HolidayCalendar::kSlotCount - 1) : nullptr;
        if (info && info->isHoliday()) {
            day.dayOff = true;
            // The name comes from the first day-off entry, else from the first event; a holiday
            // with neither keeps an empty name.
            if (!info->daysOff.empty())
                day.dayOffName = info->daysOff.front().title();
            else if (info->firstEvent)
                day.dayOffName = info->firstEvent->title();
        }
        grid.days.push_back(std::move(day));
    }
    return grid;
}

MDate dateInMonth(MDate date, int month) {
    month = std::clamp(month, 1, 12);
    return date.withDayField(1).withMonth(month).setDay(date.day());
}

MDate dateMovedByYears(MDate date, int years) {
    // The target year is held within MDate's first and last years.
    const int year = std::clamp(date.year() + years, MDate::kFirstYear, MDate::kLastYear);
    return date.withDayField(1).withYear(year).setDay(date.day());
}

// Nine years centred on `year`: 2020 gives 2016 to 2024.
std::array<int, 9> yearGridYears(int year) {
    std::array<int, 9> years{};
    for (int i = 0; i < 9; ++i)
        years[size_t(i)] = year - 4 + i;
    return years;
}

MString pickerYearCaption(MDate date) {
    return formatDate(date, u"YL").append(eraText(date, 2));
}

MString pickerYearCell(MDate date, int year) {
    const MDate shown = dateMovedByYears(date, year - date.year());
    return formatDate(shown, u"YL").append(u"\n").append(eraText(shown, 0));
}

} // namespace tavimo
