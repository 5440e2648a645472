/*
 * Implements MDate's calendar arithmetic on the packed word. Conversions between a date and a day
 * count go through dayNumber, an integer Julian day, and through fromJulianDay, its floating-point
 * inverse. addDays, weekday and daysBetween are built on these two, and day arithmetic through
 * fromJulianDay shares its clamp to 1753-4000. Month and year arithmetic instead edits the packed
 * fields and clamps the day with daysInMonth. The accounting helpers all start from
 * accountingMonth, which moves days after the closing day into the following month.
 */
#include "foundation/DateValue.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace tavimo {

namespace {
// tm_year counts from 1900 and tm_mon from 0, which today and now correct for.
std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

constexpr MDate kFirstDate = MDate::make(MDate::kFirstYear, 1, 1);
constexpr MDate kLastDate = MDate::make(MDate::kLastYear, 12, 31);

// Integer part of the Julian day (the Julian day is this + 0.5). The products with 365.25 and
// 30.59 are done in integers: both truncate toward zero exactly as the real-number form does.
constexpr int64_t dayNumber(int year, int month, int day) {
    // January and February count as months 13 and 14 of the previous year, so the leap day falls
    // at the end of a counted year. Example: 2025-03-07 gives 739631 + 5 + 30 + 7 - 20 - 678912 +
    // 2400000 = 2460741.
    const int64_t b = month < 3 ? year - 1 : year;
    const int64_t m = month < 3 ? month + 12 : month;
    return b * 1461 / 4 + b / 400 + (m - 2) * 3059 / 100 + day - b / 100 - 678912 + 2400000;
}

constexpr double kFirstJulianDay = static_cast<double>(dayNumber(MDate::kFirstYear, 1, 1)) + 0.5;
constexpr double kLastJulianDay = static_cast<double>(dayNumber(MDate::kLastYear, 12, 31)) + 0.5;
} // namespace

MDate MDate::today() {
    std::tm t = localNow();
    return make(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

MDate MDate::now() {
    std::tm t = localNow();
    return make(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).withTime(t.tm_hour, t.tm_min);
}

MDate MDate::withTime(int hour, int minute) const {
    // For example, 9:37 gives 100 + 108 + 7 = 215, which hour() reads back as 9 and minute() as
    // 35.
    return withTimeField(100 + hour * 12 + minute / 5);
}

int MDate::hour() const {
    // Fields below 100, such as 0 and the rule codes, carry no time.
    return timeField() >= 100 ? (timeField() - 100) / 12 : -1;
}
int MDate::minute() const {
    return timeField() >= 100 ? (timeField() - 100) % 12 * 5 : -1;
}

bool MDate::isToday() const {
    return sameDay(today());
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int MDate::weekday() const {
    const int64_t n = dayNumber(year(), month(), day());
    // Adding 1 before taking mod 7 puts Monday at 0: 2025-03-07 has n = 2460741, giving 4, which
    // is Friday. The second modulo keeps a negative n in the range 0-6.
    return static_cast<int>(((n + 1) % 7 + 7) % 7);
}

double MDate::julianDay() const {
    return static_cast<double>(dayNumber(year(), month(), day())) + 0.5;
}

MDate MDate::fromJulianDay(double jd) {
    // Outside the range (and for NaN) the conversions below would overflow.
    if (!(jd >= kFirstJulianDay)) return kFirstDate;
    if (jd > kLastJulianDay) return kLastDate;
    const double a = jd + 0.5;
    const double z = std::trunc(a);
    const double alpha = std::trunc((z - 1867216.25) / 36524.25);
    const double b = z + 1 + alpha - std::trunc(alpha / 4) + 1524;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(c * 365.25);
    const double e = std::trunc((b - d) / 30.6001);
    const int day = static_cast<int>(b - d - std::trunc(e * 30.6001));
    // e of 14 or 15 means January or February, which belong to the following calendar year; hence
    // the different year offset.
    const int month = e < 14 ? static_cast<int>(e) - 1 : static_cast<int>(e) - 13;
    const int year = month > 2 ? static_cast<int>(c) - 4716 : static_cast<int>(c) - 4715;
    return make(year, month, day);
}

MDate MDate::addDays(int days) const {
    return fromJulianDay(julianDay() + days);
}

MDate MDate::nextDay() const {
    const int y = year(), m = month(), d = day();
    // A day inside the month is moved without the Julian round trip. Month ends and out-of-range
    // fields go through addDays. Both paths clear the time field.
    if (y >= kFirstYear && y <= kLastYear && m >= 1 && m <= 12 && d >= 1 && d < daysInMonth(y, m))
        return make(y, m, d + 1);
    return addDays(1);
}

MDate MDate::previousDay() const {
    const int y = year(), m = month(), d = day();
    if (y >= kFirstYear && y <= kLastYear && m >= 1 && m <= 12 && d > 1 && d <= daysInMonth(y, m))
        return make(y, m, d - 1);
    return addDays(-1);
}

int MDate::daysBetween(MDate a, MDate b) {
    const int64_t diff = dayNumber(a.year(), a.month(), a.day()) - dayNumber(b.year(), b.month(), b.day());
    // Both ends count, so the same day gives 1 and two neighbouring days give 2.
    return static_cast<int>(std::llabs(diff) + 1);
}

MDate MDate::addMonths(int months) const {
    // Counting months from year 0 lets one division split year and month; (total - 11) / 12 rounds
    // negative totals down. Example: 2025-01-31 plus one month gives total 24301, year 2025, month
    // 2, and the day is lowered to 28.
    const int64_t total = int64_t(year()) * 12 + (month() - 1) + months;
    int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
    int m = static_cast<int>(total - y * 12) + 1;
    // Above the range the time field and flag are kept on the last date.
    if (y > kLastYear) return kLastDate.withTimeField(timeField()).withFlag(flag());
    if (y < kFirstYear) {
        y = kFirstYear;
        m = 1;
    }
    const int d = day() > daysInMonth(int(y), m) ? daysInMonth(int(y), m) : day();
    return withYear(int(y)).withMonth(m).withDayField(d);
}

MDate MDate::subYears(int years) const {
    int64_t y = int64_t(year()) - years;
    if (y < kFirstYear) y = kFirstYear;
    if (y > kLastYear) y = kLastYear;
    const int m = month();
    // Only the day is adjusted: 2024-02-29 minus one year gives 2023-02-28.
    const int d = day() > daysInMonth(int(y), m) ? daysInMonth(int(y), m) : day();
    return withYear(int(y)).withDayField(d);
}

MDate MDate::setDay(int day) const {
    const int length = daysInMonth(year(), month());
    if (day < 0)
        day = 1;
    else if (day == 0 || day > length)
        day = length;
    return withDayField(day);
}

int MDate::accountingMonth(int closingDay) const {
    // With closing day 20, March 20 stays month 3, March 25 becomes 4, and December 25 becomes 1.
    if (closingDay <= 0 || day() <= closingDay) return month();
    return month() == 12 ? 1 : month() + 1;
}

int MDate::accountingYear(int firstMonth, int closingDay) const {
    const int am = accountingMonth(closingDay);
    int y = year();
    // With first month 4 and closing day 20, 2024-12-25 is accounting month 1. The year moves up
    // to 2025 because the month wrapped, then back to 2024 because 1 comes before 4.
    if (am < month()) ++y;
    if (am < firstMonth) --y;
    return y;
}

int MDate::monthsIntoAccountingYear(int firstMonth, int closingDay) const {
    const int am = accountingMonth(closingDay);
    // Accounting month 1 with first month 4 gives 1 + 12 - 4 = 9.
    return am + (am < firstMonth ? 12 : 0) - firstMonth;
}

MDate MDate::accountingSpan(int closingDay, MDate* lastDay) const {
    // dateOnly drops the time and the flag, so the returned dates carry neither.
    const MDate self = dateOnly();
    MDate first, last;
    if (closingDay <= 0) {
        first = self.withDayField(1);
        last = self.setDay(0);
    } else if (day() <= closingDay) {
        first = self.previousMonth().setDay(closingDay).nextDay();
        last = self.setDay(closingDay);
    } else {
        first = self.setDay(closingDay).nextDay();
        last = self.withDayField(1).nextMonth().setDay(closingDay);
    }
    // At the ends of the range the neighbouring month is clamped; the span still holds the date.
    if (first.after(self)) first = kFirstDate;
    if (last.before(self)) last = kLastDate;
    // `lastDay` may be null when only the first day is wanted.
    if (lastDay) *lastDay = last;
    return first;
}

} // namespace tavimo
