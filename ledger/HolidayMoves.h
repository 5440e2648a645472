// Moving a date off a day off, as fixed charges and card repayments do when their day is not a
// business day.
#pragma once

#include "foundation/DateValue.h"

namespace tavimo {

class Ledger;

// The holiday move modes, as fixed-charge templates and card settlements store them.
inline constexpr int kHolidayStay = 0;
inline constexpr int kHolidayToNext = 1;     // the next business day
inline constexpr int kHolidayToPrevious = 2; // the previous business day, at most 6 days back

// Holiday move: 0 leaves the date, 1 the next business day, 2 the previous one (at most 6 days
// back).
MDate holidayMove(Ledger& book, MDate date, int mode);
// Whether the holiday moves may stop on `date`.
bool isBusinessDayFor(Ledger& book, MDate date);

} // namespace tavimo
