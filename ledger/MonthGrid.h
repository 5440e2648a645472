// What the date picker shows: the days of a month laid out in weeks with the book's days off
// marked, the years around a date, and the captions of both.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <vector>

namespace tavimo {

class Ledger;

struct MonthGridDay {
    MDate date;
    int weekday = 0;     // 0 Monday ... 6 Sunday
    bool dayOff = false; // a holiday of the calendar or the user's own day off
    MString dayOffName;  // its name ("元日", "振替休日", ...), empty for a plain day
};

struct MonthGrid {
    int year = 0;
    int month = 0;
    int firstWeekday = 6;                // the weekday of the first column
    std::array<int, 7> columnWeekdays{}; // weekday of each column
    int leadingBlanks = 0;               // empty cells before day 1 in the first row
    std::vector<MonthGridDay> days;      // day 1 to the month's last day
    // Row and column of a day (1 to the month's length) in a grid of seven columns.
    int rowOf(int day) const { return (leadingBlanks + day - 1) / 7; }
    int columnOf(int day) const { return (leadingBlanks + day - 1) % 7; }
    int rowCount() const { return rowOf(int(days.size())) + 1; }
};

// `firstWeekday` as the book stores it: 0 Monday ... 6 Sunday; other values count as Sunday.
// Without a book (none or not open) only the weekdays are known.
MonthGrid monthGrid(Ledger* book, int year, int month, int firstWeekday);

// The date moved to `month` (1-12) of its year, the day cut to the month's length.
MDate dateInMonth(MDate date, int month);
// The date moved by `years`, the day cut (29 February to 28 in a common year); kept within the
// years a date can hold.
MDate dateMovedByYears(MDate date, int years);

// The years of the year grid: four before the date's year to four after it.
std::array<int, 9> yearGridYears(int year);
// The year button: "2025年(令和7年)".
MString pickerYearCaption(MDate date);
// A year cell: "2025年", a line break and "令和7年" (the era of the date moved to that year).
MString pickerYearCell(MDate date, int year);

} // namespace tavimo
