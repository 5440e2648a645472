/*
 * Checks MDate, a calendar date held within 1753-01-01 through 4000-12-31. It covers Julian day
 * and weekday conversion, day and month steps that clamp at both range ends, inclusive day counts,
 * leap years and month lengths, and accounting months, years and spans built around a closing day.
 * Dates are built with D. On failure, show prints them with their time field. The PrintTo
 * overloads give each parameter struct a readable name in gtest output. Day steps drop time and
 * flag, while month steps keep time, so the expectations compare against plain D values or
 * withTime copies to match.
 */
#include "foundation/DateValue.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include <climits>

using tavimo::MDate;

namespace {

// Shorthand for MDate::make, so each table entry stays on one line.
constexpr MDate D(int y, int m, int d) {
    return MDate::make(y, m, d);
}

// Prints year-month-day plus the raw time field, so two dates with the same day but different
// times still print differently.
std::string show(MDate d) {
    return std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" + std::to_string(d.day()) + " t" +
           std::to_string(d.timeField());
}

TEST(DateArithmetic, JulianDayAndWeekday) {
    // 2451544.5 is the midnight that opens 2000-01-01, because Julian days begin at noon.
    EXPECT_DOUBLE_EQ(D(2000, 1, 1).julianDay(), 2451544.5);
    EXPECT_EQ(MDate::fromJulianDay(2451544.5), D(2000, 1, 1));
    // Weekdays count from Monday as 0, which the 1753 case pins down, so Saturday is 5.
    EXPECT_EQ(D(2000, 1, 1).weekday(), 5); // Saturday
    EXPECT_EQ(D(2025, 3, 7).weekday(), 4); // Friday
    EXPECT_EQ(D(1753, 1, 1).weekday(), 0); // Monday
}

// Every day of the range goes through the Julian day and back unchanged, one day apart from
// the day before, one weekday later.
TEST(DateArithmetic, WholeRangeRoundTrips) {
    // Walks every day upward from the lower end. At 4000-12-31, nextDay returns the same date, and
    // that equality is what stops the loop.
    MDate d = D(1753, 1, 1);
    int days = 0;
    while (true) {
        ASSERT_EQ(MDate::fromJulianDay(d.julianDay()), d) << show(d);
        const MDate next = d.nextDay();
        if (next == d) break;
        ASSERT_EQ(next, d.addDays(1)) << show(d);
        ASSERT_EQ(next.previousDay(), d) << show(d);
        // Half-day Julian values such as 2451544.5 are exact in a double, so an exact comparison
        // of their difference holds.
        ASSERT_EQ(next.julianDay() - d.julianDay(), 1.0) << show(d);
        // The modulo wraps Sunday (6) back to Monday (0).
        ASSERT_EQ(next.weekday(), (d.weekday() + 1) % 7) << show(d);
        d = next;
        ++days;
    }
    EXPECT_EQ(d, D(4000, 12, 31));
    // daysBetween counts both end days, so it is one more than the number of steps taken.
    EXPECT_EQ(MDate::daysBetween(D(1753, 1, 1), d), days + 1);
}

// A start date, a signed day count and the expected result after clamping.
struct DayCase {
    MDate from;
    int days;
    MDate expected;
};
// gtest picks this overload to name a failing parameter, instead of dumping the struct's bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.from) << " + " << c.days << " days";
}

class DateAddDays : public testing::TestWithParam<DayCase> {};

TEST_P(DateAddDays, ClampsToTheRange) {
    const auto& c = GetParam();
    EXPECT_EQ(c.from.addDays(c.days), c.expected) << show(c.from) << " + " << c.days;
}

// The cases cover Feb 29 in 2024 and 2000 but not in 1900, crossing a year boundary, and clamping
// at both ends. INT_MAX and INT_MIN must clamp rather than wrap around.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateAddDays,
    testing::Values(DayCase{D(2024, 2, 29), 1, D(2024, 3, 1)}, DayCase{D(2023, 2, 28), 1, D(2023, 3, 1)},
                    DayCase{D(1900, 2, 28), 1, D(1900, 3, 1)}, DayCase{D(2000, 2, 28), 1, D(2000, 2, 29)},
                    DayCase{D(2025, 1, 1), -1, D(2024, 12, 31)}, DayCase{D(2025, 3, 7), 365, D(2026, 3, 7)},
                    DayCase{D(1753, 1, 1), -1, D(1753, 1, 1)}, DayCase{D(1753, 1, 2), -5, D(1753, 1, 1)},
                    DayCase{D(4000, 12, 31), 1, D(4000, 12, 31)},
                    DayCase{D(4000, 12, 30), 9, D(4000, 12, 31)},
                    DayCase{D(2025, 3, 7), INT_MAX, D(4000, 12, 31)},
                    DayCase{D(2025, 3, 7), INT_MIN, D(1753, 1, 1)},
                    // A word with no particular year lies below the range.
                    DayCase{D(44, 3, 7), 1, D(1753, 1, 1)}));

// withTime and withFlag survive no day step, so each result equals a bare D value.
TEST(DateArithmetic, DayStepsDropTimeAndFlag) {
    const MDate d = D(2025, 3, 7).withTime(9, 35).withFlag(true);
    EXPECT_EQ(d.addDays(1), D(2025, 3, 8));
    EXPECT_EQ(d.nextDay(), D(2025, 3, 8));
    EXPECT_EQ(d.previousDay(), D(2025, 3, 6));
    // INT_MIN cannot be negated within int, yet subtracting it still lands on the upper end.
    EXPECT_EQ(D(2025, 3, 7).subDays(INT_MIN), D(4000, 12, 31));
}

TEST(DateArithmetic, DaysBetweenCountsBothEnds) {
    EXPECT_EQ(MDate::daysBetween(D(2025, 3, 7), D(2025, 3, 7)), 1);
    EXPECT_EQ(MDate::daysBetween(D(2025, 1, 1), D(2025, 12, 31)), 365);
    EXPECT_EQ(MDate::daysBetween(D(2024, 12, 31), D(2024, 1, 1)), 366);
}

struct MonthCase {
    MDate from;
    int months;
    MDate expected;
};
void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.from) << " + " << c.months << " months";
}

class DateAddMonths : public testing::TestWithParam<MonthCase> {};

TEST_P(DateAddMonths, KeepsTheDayInRange) {
    const auto& c = GetParam();
    EXPECT_EQ(c.from.addMonths(c.months), c.expected) << show(c.from) << " + " << c.months;
}

// A day past the target month's end moves to that month's last day, so Jan 31 + 1 gives Feb 28, or
// Feb 29 in 2024. Going back 13 months from 2025-01 reaches 2023-12. At 1753 the clamped result
// keeps its day (7), while at the top it becomes 4000-12-31.
INSTANTIATE_TEST_SUITE_P(Cases, DateAddMonths,
                         testing::Values(MonthCase{D(2023, 1, 31), 1, D(2023, 2, 28)},
                                         MonthCase{D(2024, 1, 31), 1, D(2024, 2, 29)},
                                         MonthCase{D(2025, 3, 31), -1, D(2025, 2, 28)},
                                         MonthCase{D(2025, 5, 31), -1, D(2025, 4, 30)},
                                         MonthCase{D(2025, 12, 15), 1, D(2026, 1, 15)},
                                         MonthCase{D(2025, 1, 15), -13, D(2023, 12, 15)},
                                         MonthCase{D(2025, 1, 15), 24, D(2027, 1, 15)},
                                         // A budget key (day 0) stays a budget key.
                                         MonthCase{D(2025, 3, 0), 1, D(2025, 4, 0)},
                                         MonthCase{D(1753, 3, 10), -5, D(1753, 1, 10)},
                                         MonthCase{D(4000, 11, 15), 3, D(4000, 12, 31)},
                                         MonthCase{D(2025, 3, 7), INT_MIN, D(1753, 1, 7)},
                                         MonthCase{D(2025, 3, 7), INT_MAX, D(4000, 12, 31)}));

TEST(DateArithmetic, MonthStepsKeepTime) {
    // Jan 31 with a 9:35 time moves to Feb 28 and keeps 9:35.
    EXPECT_EQ(D(2025, 1, 31).withTime(9, 35).nextMonth(), D(2025, 2, 28).withTime(9, 35));
    EXPECT_EQ(D(2025, 3, 31).previousMonth(), D(2025, 2, 28));
}

TEST(DateArithmetic, SubYearsAndSetDay) {
    // Feb 29 falls to Feb 28 in a non-leap year. Year steps past either end stop at 1753 or 4000
    // and keep the month and day.
    EXPECT_EQ(D(2024, 2, 29).subYears(1), D(2023, 2, 28));
    EXPECT_EQ(D(2024, 2, 29).subYears(4), D(2020, 2, 29));
    EXPECT_EQ(D(1760, 5, 5).subYears(10), D(1753, 5, 5));
    EXPECT_EQ(D(3999, 5, 5).subYears(-10), D(4000, 5, 5));

    // setDay(0) means the month's last day (29 in Feb 2024). A day past the month's end becomes
    // its last day, a negative day becomes 1, and the time is kept.
    EXPECT_EQ(D(2024, 2, 10).setDay(0), D(2024, 2, 29));
    EXPECT_EQ(D(2025, 2, 10).setDay(31), D(2025, 2, 28));
    EXPECT_EQ(D(2025, 4, 10).setDay(-3), D(2025, 4, 1));
    EXPECT_EQ(D(2025, 4, 10).setDay(15), D(2025, 4, 15));
    EXPECT_EQ(D(2025, 4, 10).withTime(9, 0).setDay(1), D(2025, 4, 1).withTime(9, 0));
}

TEST(DateArithmetic, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2100 are not leap years, while 2000 and 2400 are. Year 44 lies below the date range
    // but still counts as leap.
    for (const Case& c : {Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true},
                          Case{2100, false}, Case{2400, true}, Case{44, true}}) {
        EXPECT_EQ(tavimo::isLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(tavimo::daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(tavimo::daysInMonth(2025, m), lengths[m - 1]) << m;
    // Month 0 stands for any month and gives 31, the longest.
    EXPECT_EQ(tavimo::daysInMonth(2025, 0), 31); // every month
}

TEST(DateArithmetic, PartsAndComparisons) {
    const MDate d = D(2025, 3, 7).withTime(9, 35);
    EXPECT_EQ(d.hour(), 9);
    EXPECT_EQ(d.minute(), 35);
    // A date with no time reports hour -1.
    EXPECT_EQ(D(2025, 3, 7).hour(), -1);
    // In March 2025 the 7th is still in week 1, and the 8th begins week 2.
    EXPECT_EQ(D(2025, 3, 7).weekOfMonth(), 1);
    EXPECT_EQ(D(2025, 3, 8).weekOfMonth(), 2);
    // sameDay looks only at the date, ignoring both time and flag.
    EXPECT_TRUE(d.sameDay(D(2025, 3, 7).withFlag(true)));
    // 23:55 on the 6th is still before the 7th with no time, so the date is compared first.
    EXPECT_TRUE(D(2025, 3, 6).withTime(23, 55).before(D(2025, 3, 7)));
    EXPECT_TRUE(MDate::today().isToday());
    EXPECT_FALSE(MDate::today().addDays(1).isToday());
}

// accountingMonth(closingDay) moves any day after the closing day into the next month. With
// closing day 20, 3/21 becomes 4 and 12/25 wraps to 1. A closing day of 0 means month end, so 3/31
// stays 3.
TEST(DateAccounting, MonthAndYear) {
    EXPECT_EQ(D(2025, 3, 20).accountingMonth(20), 3);
    EXPECT_EQ(D(2025, 3, 21).accountingMonth(20), 4);
    EXPECT_EQ(D(2025, 12, 25).accountingMonth(20), 1);
    EXPECT_EQ(D(2025, 3, 31).accountingMonth(0), 3);

    // accountingYear(startMonth, closingDay) takes the date's accounting month and gives the year
    // in which that accounting year began. 2025-12-25 is accounting month 1 of 2026, so with start
    // 1 it gives 2026, and with start 4 it gives 2025. 2025-03-20 is month 3, before an April
    // start, so it gives 2024.
    EXPECT_EQ(D(2025, 12, 25).accountingYear(1, 20), 2026);
    EXPECT_EQ(D(2025, 12, 20).accountingYear(1, 20), 2025);
    EXPECT_EQ(D(2025, 12, 25).accountingYear(4, 20), 2025);
    EXPECT_EQ(D(2025, 3, 20).accountingYear(4, 20), 2024);
    EXPECT_EQ(D(2025, 3, 21).accountingYear(4, 20), 2025);
    EXPECT_EQ(D(2025, 4, 1).accountingYear(4, 0), 2025);
    EXPECT_EQ(D(2025, 3, 31).accountingYear(4, 0), 2024);

    // monthsIntoAccountingYear counts the accounting month's distance from the start month,
    // wrapping around. With closing day 20 and start 4, 3/21 is month 4 and gives 0, while 3/20 is
    // month 3 and gives 11.
    EXPECT_EQ(D(2025, 3, 21).monthsIntoAccountingYear(4, 20), 0);
    EXPECT_EQ(D(2025, 3, 20).monthsIntoAccountingYear(4, 20), 11);
    EXPECT_EQ(D(2025, 7, 1).monthsIntoAccountingYear(4, 0), 3);
    EXPECT_EQ(D(2025, 12, 25).monthsIntoAccountingYear(1, 20), 0);
}

struct SpanCase {
    MDate date;
    int closingDay;
    MDate first;
    MDate last;
};
void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.date) << " closing day " << c.closingDay;
}

class DateAccountingSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(DateAccountingSpan, HoldsTheDate) {
    const auto& c = GetParam();
    // accountingSpan returns the span's first day and writes its last day through the pointer.
    MDate last;
    EXPECT_EQ(c.date.accountingSpan(c.closingDay, &last), c.first) << show(c.date) << " / " << c.closingDay;
    EXPECT_EQ(last, c.last) << show(c.date) << " / " << c.closingDay;
}

// Closing day 0 spans the calendar month. Closing day 20 runs from the 21st to the 20th, crossing
// years in December and January. With closing day 30, February 2025 closes on the 28th, so
// 2025-03-01 begins a span that ends on 03-30.
INSTANTIATE_TEST_SUITE_P(Cases, DateAccountingSpan,
                         testing::Values(SpanCase{D(2025, 3, 7).withTime(9, 35), 0, D(2025, 3, 1),
                                                  D(2025, 3, 31)},
                                         SpanCase{D(2024, 2, 7), 0, D(2024, 2, 1), D(2024, 2, 29)},
                                         SpanCase{D(2025, 3, 20), 20, D(2025, 2, 21), D(2025, 3, 20)},
                                         SpanCase{D(2025, 3, 21), 20, D(2025, 3, 21), D(2025, 4, 20)},
                                         SpanCase{D(2025, 12, 25), 20, D(2025, 12, 21), D(2026, 1, 20)},
                                         SpanCase{D(2025, 1, 5), 20, D(2024, 12, 21), D(2025, 1, 20)},
                                         // A closing day past the month's end closes on its last day.
                                         SpanCase{D(2025, 2, 28), 30, D(2025, 1, 31), D(2025, 2, 28)},
                                         SpanCase{D(2025, 3, 1), 30, D(2025, 3, 1), D(2025, 3, 30)},
                                         SpanCase{D(2024, 3, 31), 30, D(2024, 3, 31), D(2024, 4, 30)},
                                         SpanCase{D(2025, 5, 31), 31, D(2025, 5, 1), D(2025, 5, 31)},
                                         // The range ends cut the span.
                                         SpanCase{D(1753, 1, 10), 20, D(1753, 1, 1), D(1753, 1, 20)},
                                         SpanCase{D(4000, 12, 25), 20, D(4000, 12, 21), D(4000, 12, 31)}));

} // namespace
