// The packed date value: time field in bits 0-9, day 10-14, month 15-18, year 19-30, bit 31 a
// flag outside the date. Year 44 means no particular year, month 0 every month, day 0 no day.
#pragma once

#include <climits>
#include <cstdint>

namespace tavimo {

class MDate {
public:
    static constexpr uint32_t kDateMask = 0x7FFFFC00u;
    static constexpr uint32_t kFlagBit = 0x80000000u;
    static constexpr int kNoYear = 44;
    static constexpr int kFirstYear = 1753;
    static constexpr int kLastYear = 4000;

    constexpr MDate() = default;
    constexpr explicit MDate(uint32_t word) : word_(word) {}
    // Each part 0 is left 0; time 0.
    static constexpr MDate make(int year, int month, int day) {
        return MDate((static_cast<uint32_t>(year & 0xFFF) << 19) |
                     (static_cast<uint32_t>(month & 0xF) << 15) | (static_cast<uint32_t>(day & 0x1F) << 10));
    }
    static MDate today();
    // With the time of day rounded down to five minutes.
    static MDate now();

    constexpr uint32_t word() const { return word_; }
    constexpr bool isNull() const { return word_ == 0; }
    constexpr int year() const { return static_cast<int>((word_ >> 19) & 0xFFF); }
    constexpr int month() const { return static_cast<int>((word_ >> 15) & 0xF); }
    constexpr int day() const { return static_cast<int>((word_ >> 10) & 0x1F); }
    constexpr int timeField() const { return static_cast<int>(word_ & 0x3FF); }
    constexpr bool flag() const { return (word_ & kFlagBit) != 0; }
    // Hour and minute of a time field of 100 or more; -1 without a time.
    int hour() const;
    int minute() const;
    // 0 Monday ... 6 Sunday.
    int weekday() const;
    int weekOfMonth() const { return (day() + 6) / 7; }
    bool isToday() const;

    constexpr MDate withYear(int year) const {
        return MDate((word_ & ~(0xFFFu << 19)) | (uint32_t(year & 0xFFF) << 19));
    }
    constexpr MDate withMonth(int month) const {
        return MDate((word_ & ~(0xFu << 15)) | (uint32_t(month & 0xF) << 15));
    }
    constexpr MDate withDayField(int day) const {
        return MDate((word_ & ~(0x1Fu << 10)) | (uint32_t(day & 0x1F) << 10));
    }
    constexpr MDate withTimeField(int time) const {
        return MDate((word_ & ~0x3FFu) | uint32_t(time & 0x3FF));
    }
    constexpr MDate withFlag(bool on) const { return MDate(on ? (word_ | kFlagBit) : (word_ & ~kFlagBit)); }
    constexpr MDate dateOnly() const { return MDate(word_ & kDateMask); }
    // Sets the time field from hour and minute (five-minute steps).
    MDate withTime(int hour, int minute) const;

    // Comparisons of year, month and day only.
    constexpr uint32_t dateKey() const { return word_ & kDateMask; }
    constexpr bool sameDay(MDate other) const { return dateKey() == other.dateKey(); }
    constexpr bool before(MDate other) const { return dateKey() < other.dateKey(); }
    constexpr bool after(MDate other) const { return dateKey() > other.dateKey(); }

    // Julian day, ending in .5 at midnight.
    double julianDay() const;
    // Results outside 1753-01-01 .. 4000-12-31 are set to the nearer end.
    static MDate fromJulianDay(double jd);

    // Day arithmetic through the Julian day; the time field is cleared. Results are kept in
    // 1753-01-01 .. 4000-12-31.
    MDate addDays(int days) const;
    MDate subDays(int days) const { return days == INT_MIN ? addDays(INT_MAX) : addDays(-days); }
    // Same results as addDays(1) and addDays(-1).
    MDate nextDay() const;
    MDate previousDay() const;
    // Days from one date to the other counting both ends: |difference| + 1.
    static int daysBetween(MDate a, MDate b);

    // The day is lowered to the last day of the resulting month when needed; time and flag stay.
    // Below the range the result is January 1753, above it 4000-12-31.
    MDate addMonths(int months) const;
    MDate subMonths(int months) const { return months == INT_MIN ? addMonths(INT_MAX) : addMonths(-months); }
    MDate nextMonth() const { return addMonths(1); }
    MDate previousMonth() const { return addMonths(-1); }
    // The year is kept in 1753..4000 and the day in range.
    MDate subYears(int years) const;
    // 0 or a day beyond the month's length gives the last day; a negative day gives 1.
    MDate setDay(int day) const;

    // Months close on `closingDay` (0 = month end).
    int accountingMonth(int closingDay) const;
    // Named by the calendar year in which the accounting year begins.
    int accountingYear(int firstMonth, int closingDay) const;
    // 0 for the first month of the accounting year.
    int monthsIntoAccountingYear(int firstMonth, int closingDay) const;
    // First day of the accounting month that holds this date; `lastDay` gets its last day.
    MDate accountingSpan(int closingDay, MDate* lastDay = nullptr) const;

    constexpr bool operator==(const MDate&) const = default;

private:
    uint32_t word_ = 0;
};

bool isLeapYear(int year);
// Month 0 (every month) and the other rule codes outside 1-12 count as 31 days.
int daysInMonth(int year, int month);

} // namespace tavimo
