// The month calendar ("月カレンダー"): six weeks of a day line and four plan lines each under a
// title area with the year, the month's number and a band.
#pragma once

#include "foundation/DateValue.h"

#include <vector>

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

class PageCanvas;

// The days shown: weeks 1 to 5 in full from the start of the week that holds the 1st, and in the
// sixth week two days when at least five days of the previous month come first and the month has
// more than 28 days, otherwise none.
struct CalendarDays {
    int firstWeekday = 6; // weekday of the first column, 0 Monday ... 6 Sunday
    std::vector<MDate> days;
    int sixthWeekDays() const { return int(days.size()) - 35; }
};
CalendarDays calendarDays(int year, int month, int firstWeekday);

// The page geometry from the usable size: title height t, row height h, column width c and the
// font size of the plan texts.
struct CalendarGeometry {
    int t = 0, h = 0, c = 0;
    int points = 1;
};
CalendarGeometry calendarGeometry(int usableWidth, int usableHeight, int dpi);

// Draws the month of `current` on one page. Returns 1.
int drawMonthCalendar(Ledger& book, MDate current, PageCanvas& canvas);

} // namespace tavimo::print
