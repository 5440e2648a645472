// The date codes the plan and event dialogs write: the days of a recurring plan, the time of day
// chosen from the hour and minute lists, and the rule of a yearly or monthly event.
#pragma once

#include "foundation/DateValue.h"

#include <vector>

namespace tavimo {

// Week choices of a recurring plan: 毎週, 第1, 第2, 第3, 第4, 第1､第3､第5, 第2､第4.
inline constexpr int kRepeatWeekChoices = 7;
// Repeat periods longer than this many days are refused.
inline constexpr int kRepeatLongestDays = 1097;

struct RepeatRule {
    int month = 0; // 0 every month ("毎月"), 1-12 that month, -1 none chosen
    bool byWeekday = true;
    int weekChoice = 0; // 0-6 as above, -1 none chosen
    int weekday = 0;    // 0 Monday .. 6 Sunday, -1 none chosen
    int day = 1;        // 0 the month's last day ("末日"), 1-31, -1 none chosen
};

// The days from `from` to `to` (both included, either order) that the rule picks, in date order.
std::vector<MDate> repeatDays(const RepeatRule& rule, MDate from, MDate to);
// Whether week `week` of a month (1-5) is in the week choice.
bool weekChosen(int weekChoice, int week);

// The hour list: blank, "6時".."23時", "24時", "1時".."5時". Index 0 no time.
int hourOfIndex(int index);
int indexOfHour(int hour);
// The time field of hour-list index and minute index (0 "00分" .. 11 "55分"); 0 for no hour.
int timeCode(int hourIndex, int minuteIndex);

// The twelve months from the first day of the year-start month that holds `today`.
void bookYearSpan(MDate today, int firstMonth, MDate& from, MDate& to);

// The start code of a yearly or monthly event: `startYear` (below 100: none, stored as 44), month
// 0-12, a day 1-31 or, by weekday, week index 0-3 and weekday 0-6 in the time field.
MDate eventRuleCode(int startYear, int month, bool byWeekday, int day, int weekIndex, int weekday);
// Codes the event dialog stores: years swapped when reversed, the end code 0 for the first year
// only or when it equals the start code.
struct EventCodes {
    MDate start;
    MDate end;
};
EventCodes eventCodes(int startYear, int endYear, bool firstYearOnly, int month, bool byWeekday, int day,
                      int weekIndex, int weekday);

} // namespace tavimo
