/*
 * Moves a date onto a business day of the book in the direction its mode asks, with
 * isBusinessDayFor as the one test for both directions.
 */
#include "ledger/HolidayMoves.h"

#include "ledger/Ledger.h"

namespace tavimo {

bool isBusinessDayFor(Ledger& book, MDate date) {
    return book.isBusinessDay(date);
}

MDate holidayMove(Ledger& book, MDate date, int mode) {
    MDate d = date.dateOnly();
    if (mode == kHolidayToNext) {
        // The weekend is stepped over first: Saturday +2 and Sunday +1 both land on Monday.
        if (d.weekday() == 5) d = d.addDays(2);
        if (d.weekday() == 6) d = d.addDays(1);
        // A run of days off is never longer than a few weeks.
        for (int guard = 0; guard < 60 && !isBusinessDayFor(book, d); ++guard)
            d = d.nextDay();
        return d;
    }
    if (mode == kHolidayToPrevious) {
        // Saturday -1 and Sunday -2 both land on Friday, and at most six further days back are
        // tried.
        if (d.weekday() == 5) d = d.addDays(-1);
        if (d.weekday() == 6) d = d.addDays(-2);
        for (int step = 0; step < 6 && !isBusinessDayFor(book, d); ++step)
            d = d.previousDay();
        return d;
    }
    // Any other mode returns the date unchanged, time included.
    return date;
}

} // namespace tavimo
