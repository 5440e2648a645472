// What the calendar page shows: the days of one month laid out in weeks of four lines, or six
// months side by side with a row per day, each day with its holidays, seasonal term, anniversary,
// plans and diary; the tooltip of a day; and the month memo.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// Colour indexes of the book's calendar colour table the page sets itself; the others are the
// weekday (0 Monday .. 6 Sunday), 7 a day off and the event kinds (10 anniversary, 11 the user's
// day off, 12 a plan).
inline constexpr int kCalendarTodayColour = 13;
inline constexpr int kCalendarOtherMonthColour = 14;
inline constexpr int kCalendarPlanLines = 3;
inline constexpr size_t kMonthMemoUnits = 2048;

// An anniversary, user's day off or plan as a day shows it.
struct CalendarItem {
    RecordTag* record = nullptr;
    int kind = 0;
    MString title;
    MString text; // "9:30 " before a timed plan's title, "(35)" after a counted anniversary's
    int colour = 0;
};

struct CalendarDay {
    MDate date;
    bool inMonth = true;
    bool today = false;
    int colour = 0;                          // background and text colour index
    std::vector<MString> holidays;           // the days off of the calendar by name
    std::optional<CalendarItem> anniversary; // the day line's anniversary or user's day off
    MString solarTerm;
    std::vector<CalendarItem> plans; // kinds 11 and 12 in display order
    RecordTag* diary = nullptr;
    int weatherIcon = 0; // 0 none

    // The holiday names joined by "､".
    MString holidayText() const;
    // The text of plan line 1-3; line 3 says how many more there are when they do not fit.
    MString planLineText(int line) const;
    // The plan shown on line 1-3; none on an empty line and on the "more" line.
    const CalendarItem* planOnLine(int line) const;
    // More plans than lines: line 3 is the "(予定あと%d件あり)" line.
    bool overflows() const { return plans.size() > size_t(kCalendarPlanLines); }
};

// The day record the calendar shows for `date` (asked in increasing order through `slot`, so
// that carried-over holidays are seen).
CalendarDay calendarDay(Ledger& book, MDate date, int slot, MDate today);

// Icon number of a diary's weather code: 1→1, 2→2, 4→3, 7→6, 10→4, 11→7, 12→5, else 0.
int weatherIcon(int weatherCode);
// The season colour of a solar term by its month, 0x00RRGGBB.
uint32_t seasonColour(int month);

// The month layout: 7 columns, a header and 6 weeks of 4 lines (rows 1, 5, ..., 21). The last
// week shows only its first three columns; the month label takes column 0 of the first week, or
// of the last when the first falls in column 0.
struct MonthCalendar {
    static constexpr int kWeeks = 6;
    static constexpr int kRows = 25;
    int year = 0;
    int month = 0;
    int firstWeekday = 6; // weekday of column 0: 0 Monday .. 6 Sunday
    std::array<MString, 7> headers;
    int labelWeek = 0; // 0 or 5
    MString label;     // "5月"
    MString yearText;  // "2026" or "令和8年", after a month name when the book asks for one
    std::array<std::array<std::optional<CalendarDay>, 7>, kWeeks> cells;

    static int firstRowOfWeek(int week) { return 1 + week * 4; }
    // Week and column of the cell holding `date`; false when it is not shown.
    bool find(MDate date, int& week, int& column) const;
};

// `firstWeekday` 0 Monday .. 6 Sunday (others: Sunday); `monthNames` 0 none, 1 traditional in
// kanji, 2 in kana, 3 English, 4 English abbreviated; `showEra` the Japanese era year.
MonthCalendar buildMonthCalendar(Ledger& book, MDate current, MDate today, int firstWeekday, int monthNames,
                                 bool showEra);

// The six-month layout: 18 columns (day number, weekday, text per month), a header and a row per
// day 1-31.
struct SixMonthDay {
    CalendarDay day;
    MString number;  // " 7"
    MString weekday; // the weekday name, or the day off's name
    MString text;    // holiday names, anniversary, plans
};
struct SixMonthColumn {
    int year = 0;
    int month = 0;
    MString header; // "2026年05月"
    std::vector<SixMonthDay> days;
};
struct SixMonthCalendar {
    static constexpr int kRows = 32;
    static constexpr int kColumns = 18;
    std::array<SixMonthColumn, 6> months;
    // Column index 0-5 and day of `date`; false when not shown.
    bool find(MDate date, int& monthIndex) const;
};

// The half year from `firstMonth` (or six months later) that holds `current`.
MDate sixMonthStart(MDate current, int firstMonth);
SixMonthCalendar buildSixMonthCalendar(Ledger& book, MDate current, MDate today, int firstMonth);

// The tooltip of a day: the date, the distance from today, the holidays, the anniversary and the
// plans with their times, notes and terms.
MString calendarDayTooltip(Ledger& book, const CalendarDay& day, MDate today);

// The month memo: a record of kind 20 titled "月のメモ" keyed by the month.
RecordTag* monthMemoRecord(Ledger& book, int year, int month);
MString monthMemoText(Ledger& book, int year, int month);
// Cut to 2048 units; an empty text deletes the record. True when the book changed.
bool storeMonthMemo(Ledger& book, int year, int month, std::u16string_view text);

// A month's name in one of the styles of `buildMonthCalendar`; empty for style 0.
std::u16string_view monthName(int month, int style);

} // namespace tavimo
