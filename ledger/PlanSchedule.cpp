/*
 * Converts what the plan and event dialogs choose into dates and date codes. repeatDays walks a
 * span day by day and keeps the days a RepeatRule picks, using weekChosen for week filters. The
 * hour-list functions convert between list positions and hours, and timeCode packs them.
 * eventRuleCode and eventCodes build the start and end codes of yearly or monthly events.
 */
#include "ledger/PlanSchedule.h"

#include <algorithm>

namespace tavimo {

// Choice 5 takes odd weeks and choice 6 takes even weeks. Any other value, -1 included, picks
// nothing.
bool weekChosen(int weekChoice, int week) {
    switch (weekChoice) {
    case 0:
        return true;
    case 1:
    case 2:
    case 3:
    case 4:
        return week == weekChoice;
    case 5:
        return week == 1 || week == 3 || week == 5;
    case 6:
        return week == 2 || week == 4;
    default:
        return false;
    }
}

std::vector<MDate> repeatDays(const RepeatRule& rule, MDate from, MDate to) {
    std::vector<MDate> days;
    from = from.dateOnly();
    to = to.dateOnly();
    if (to.before(from)) std::swap(from, to);
    // A month of -1 (none chosen) gives no days.
    if (rule.month < 0) return days;
    for (MDate d = from; !d.after(to); d = d.nextDay()) {
        if (rule.month != 0 && d.month() != rule.month) continue;
        bool match = false;
        // A day of -1 is matched as 31, so only 31-day months contribute. A day of 0 matches each
        // month's last day.
        if (rule.byWeekday)
            match = d.weekday() == rule.weekday && weekChosen(rule.weekChoice, d.weekOfMonth());
        else if (rule.day == 0)
            match = d.day() == daysInMonth(d.year(), d.month());
        else
            match = d.day() == (rule.day < 0 ? 31 : rule.day);
        if (match) days.push_back(d);
        if (d.sameDay(to)) break; // the last representable day has no next
    }
    return days;
}

int hourOfIndex(int index) {
    // Index 19 (the "24時" entry) is hour 0, and index 0 gives -1.
    if (index >= 1 && index <= 18) return index + 5;
    if (index == 19) return 0;
    if (index >= 20 && index <= 24) return index - 19;
    return -1;
}

int indexOfHour(int hour) {
    // Hours outside 0-23 map to index 0, the blank entry.
    if (hour >= 6 && hour <= 23) return hour - 5;
    if (hour == 0) return 19;
    if (hour >= 1 && hour <= 5) return hour + 19;
    return 0;
}

int timeCode(int hourIndex, int minuteIndex) {
    const int hour = hourOfIndex(hourIndex);
    if (hour < 0) return 0;
    // For example, index 4 (9時) with minute index 6 gives 9*12 + 6 + 100 = 214. Midnight gives at
    // least 100, which keeps it distinct from 0, meaning no time.
    return hour * 12 + std::clamp(minuteIndex, 0, 11) + 100;
}

void bookYearSpan(MDate today, int firstMonth, MDate& from, MDate& to) {
    if (firstMonth < 1 || firstMonth > 12) firstMonth = 1;
    // The year starts in the latest firstMonth not after today. With firstMonth 4 and a February
    // 2025 date, the span runs from 1 April 2024 to 31 March 2025.
    const int year = today.month() >= firstMonth ? today.year() : today.year() - 1;
    from = MDate::make(year, firstMonth, 1);
    to = from.addMonths(12).previousDay();
}

MDate eventRuleCode(int startYear, int month, bool byWeekday, int day, int weekIndex, int weekday) {
    const int year = startYear < 100 ? MDate::kNoYear : startYear;
    MDate code = MDate::make(year, 1, 1).withMonth(month);
    // A weekday rule has day field 0 and time field weekIndex*10 + 10 + weekday. For example, week
    // index 2 and weekday 3 give 33.
    if (byWeekday) return code.withDayField(0).withTimeField(weekIndex * 10 + 10 + weekday);
    return code.withDayField(day);
}

EventCodes eventCodes(int startYear, int endYear, bool firstYearOnly, int month, bool byWeekday, int day,
                      int weekIndex, int weekday) {
    if (endYear < startYear) std::swap(startYear, endYear);
    // The end code is the start code with the capped end year. It becomes a blank date when only
    // the first year counts or when nothing differs.
    endYear = std::min(endYear, 4000);
    EventCodes codes;
    codes.start = eventRuleCode(startYear, month, byWeekday, day, weekIndex, weekday);
    codes.end = codes.start.withYear(endYear);
    if (firstYearOnly || codes.end == codes.start) codes.end = MDate();
    return codes;
}

} // namespace tavimo
