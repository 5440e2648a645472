// What the date bar shows and how far its month buttons step: the period unit of the shown
// page (a day, a calendar month, half a year, a year, the calendar's half-year or the booking
// month) decides both.
#pragma once

#include "foundation/DateValue.h"

#include <QString>

namespace tavimo {

class Ledger;

// The period units a page gives the date bar. Any other value stands for the booking month.
enum DatePeriodUnit : int {
    kPeriodBookingMonth = 0,
    kPeriodDay = 1,
    kPeriodHalfYear = 6,
    kPeriodMonth = 10,
    kPeriodYear = 12,
    kPeriodCalendarHalfYear = 60,
};

// Months one press of "前月"/"翌月" moves: 6 or 12 for the half-year and year units, else 1.
int monthsPerStep(int unit);
// The date bar's caption for `date` in `unit`.
QString datePeriodCaption(Ledger& book, MDate date, int unit);
// The date picker's mode for the unit: a unit of 0 opens it as for days (30).
int datePickerMode(int unit);

} // namespace tavimo
