/*
 * Builds what the month and six-month calendar views show, their day tooltips, and one memo per
 * month. calendarDay turns the ledger's day info for one date into a CalendarDay: colour, holiday
 * names, solar term, the anniversary line, the plans and the diary's weather. buildMonthCalendar
 * places days in a week grid starting at a chosen weekday, and buildSixMonthCalendar lists every
 * day of six months from a half-year start; both ask for days in date order in the last holiday
 * slot. The month memo is an event keyed by day 0 of its month and found by kind, key and a fixed
 * title.
 */
#include "ledger/CalendarMonth.h"

#include "foundation/DateFormat.h"
#include "ledger/DiaryNotes.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/Ledger.h"

#include <cstdio>

namespace tavimo {

namespace {

// The parts one after the other.
template <typename... Parts>
MString concat(const Parts&... parts) {
    // A fold expression appends every argument in order.
    MString out;
    ((out += parts), ...);
    return out;
}

constexpr std::u16string_view kMonthMemoTitle = u"月のメモ";

// Takes up to two integers; a format with one conversion ignores `b`.
MString printed(const char* format, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return MString::fromUtf8(buffer);
}

bool hasTime(MDate date) {
    // Time fields below 100 carry no time of day, so no time is printed for them.
    return date.timeField() >= 100;
}

// "(35)" for a counted yearly event shown on `day`; empty otherwise.
MString yearCount(const uint8_t* body, MDate day) {
    // Only kinds up to the anniversary kind with the first flag byte set are counted.
    if (eventKind(body) > kEventAnniversary || eventFlagByte(body, 0) == 0) return MString();
    const int first = eventDate(body).year();
    // With no year, or a year below 100, there is nothing to count from; an event first held in
    // 1990 shown in 2025 gives "(35)", and its first year gives nothing.
    if (first == MDate::kNoYear || first < 100) return MString();
    const int years = day.year() - first;
    return years != 0 ? printed("(%d)", years) : MString();
}

CalendarItem itemOf(const DayEvent& event, MDate day, bool withTime) {
    CalendarItem item;
    item.record = event.tag;
    item.kind = event.kind();
    item.title = event.title();
    item.colour = item.kind;
    const MDate start = eventDate(event.body.data());
    // Plans get a prefix such as "9:05 " before the title; the anniversary line is built without
    // one.
    if (withTime && hasTime(start)) item.text = printed("%d:%02d ", start.hour(), start.minute());
    item.text += item.title;
    item.text += yearCount(event.body.data(), day);
    return item;
}

bool isPlan(int kind) {
    return kind == kEventHolidayPlan || kind == kEventPlan;
}

MString joined(const std::vector<MString>& parts, std::u16string_view separator) {
    // A separator goes in only once text exists, so {"", "a"} gives "a".
    MString out;
    for (const MString& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

} // namespace

MString CalendarDay::holidayText() const {
    return joined(holidays, u"､");
}

MString CalendarDay::planLineText(int line) const {
    if (line < 1 || line > kCalendarPlanLines) return MString();
    // On an overflowing day the last line counts what is left; with five plans it reads
    // "(予定あと3件あり)".
    if (line == kCalendarPlanLines && overflows())
        return printed("(予定あと%d件あり)", int(plans.size()) - 2);
    const size_t index = size_t(line - 1);
    return index < plans.size() ? plans[index].text : MString();
}

const CalendarItem* CalendarDay::planOnLine(int line) const {
    if (line < 1 || line > kCalendarPlanLines) return nullptr;
    // The overflow line holds no single plan, so nothing is returned for it.
    if (line == kCalendarPlanLines && overflows()) return nullptr;
    const size_t index = size_t(line - 1);
    return index < plans.size() ? &plans[index] : nullptr;
}

// Codes not listed give icon 0.
int weatherIcon(int weatherCode) {
    switch (weatherCode) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 7:
        return 6;
    case 10:
        return 4;
    case 11:
        return 7;
    case 12:
        return 5;
    default:
        return 0;
    }
}

uint32_t seasonColour(int month) {
    // Three-month bands from February; November to January share the last colour.
    if (month >= 2 && month <= 4) return 0xF55CAC;
    if (month >= 5 && month <= 7) return 0x3030FF;
    if (month >= 8 && month <= 10) return 0xEB7800;
    return 0x6E6E6E;
}

CalendarDay calendarDay(Ledger& book, MDate date, int slot, MDate today) {
    CalendarDay day;
    day.date = date.dateOnly();
    day.today = day.date.sameDay(today);
    // Without day info the colour stays the weekday number.
    day.colour = date.weekday();
    const DayInfo* info = book.dayInfo(day.date, slot);
    // A day with no info has no holidays, terms, plans or diary.
    if (!info) return day;
    day.colour = info->colourType;
    for (const DayEvent& off : info->daysOff)
        day.holidays.push_back(off.title());
    if (info->solarTerm) day.solarTerm = info->solarTerm->title();
    // The first event goes on the day line unless it is a plan: a plan of kind 11 found first
    // is the user's day off and shows there too, and again among the plans.
    if (info->firstEvent) {
        const int kind = info->firstEvent->kind();
        // Kinds up to the holiday plan kind go on the day line; a holiday plan is also a plan, so
        // it lands in both places.
        if (kind <= kEventHolidayPlan) day.anniversary = itemOf(*info->firstEvent, day.date, false);
        if (isPlan(kind)) day.plans.push_back(itemOf(*info->firstEvent, day.date, true));
    }
    for (const DayEvent& e : info->furtherEvents)
        if (isPlan(e.kind())) day.plans.push_back(itemOf(e, day.date, true));
    if (info->note && info->note->tag) {
        day.diary = info->note->tag;
        // The diary's weather code is read from the end-date word of its note body.
        day.weatherIcon = weatherIcon(int(eventEndDate(info->note->body.data()).word()));
    }
    return day;
}

bool MonthCalendar::find(MDate date, int& week, int& column) const {
    // A linear scan; cells left empty in the grid are skipped, and a date outside the grid gives
    // false.
    for (int w = 0; w < kWeeks; ++w)
        for (int c = 0; c < 7; ++c)
            if (cells[size_t(w)][size_t(c)] && cells[size_t(w)][size_t(c)]->date.sameDay(date)) {
                week = w;
                column = c;
                return true;
            }
    return false;
}

std::u16string_view monthName(int month, int style) {
    static constexpr std::u16string_view kanji[] = {u"睦月", u"如月", u"弥生", u"卯月",   u"皐月", u"水無月",
                                                    u"文月", u"葉月", u"長月", u"神無月", u"霜月", u"師走"};
    static constexpr std::u16string_view kana[] = {u"むつき",   u"きさらぎ",   u"やよい",   u"うづき",
                                                   u"さつき",   u"みなづき",   u"ふみづき", u"はづき",
                                                   u"ながつき", u"かんなづき", u"しもつき", u"しわす"};
    static constexpr std::u16string_view english[] = {u"January",   u"February", u"March",    u"April",
                                                      u"May",       u"June",     u"July",     u"August",
                                                      u"September", u"October",  u"November", u"December"};
    static constexpr std::u16string_view shortEnglish[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // A month outside 1-12 or a style outside 1-4 gives an empty name.
    if (month < 1 || month > 12) return {};
    const size_t i = size_t(month - 1);
    switch (style) {
    case 1:
        return kanji[i];
    case 2:
        return kana[i];
    case 3:
        return english[i];
    case 4:
        return shortEnglish[i];
    default:
        return {};
    }
}

MonthCalendar buildMonthCalendar(Ledger& book, MDate current, MDate today, int firstWeekday, int monthNames,
                                 bool showEra) {
    MonthCalendar cal;
    cal.year = current.year();
    cal.month = current.month();
    // Any weekday outside 0-6 falls back to 6.
    cal.firstWeekday = firstWeekday >= 0 && firstWeekday <= 6 ? firstWeekday : 6;
    for (int c = 0; c < 7; ++c)
        cal.headers[size_t(c)] = MString(weekdayName((c + cal.firstWeekday) % 7));
    const MDate first = MDate::make(cal.year, cal.month, 1);
    // Column of the 1st: with the 1st on weekday 3 and weeks starting at 6, (3 - 6 + 7) % 7 = 4.
    const int firstColumn = (first.weekday() - cal.firstWeekday + 7) % 7;
    // When the 1st fills column 0 the label takes the last week's first cell; otherwise the first
    // week's first cell, which belongs to the previous month.
    cal.labelWeek = firstColumn == 0 ? MonthCalendar::kWeeks - 1 : 0;
    cal.label = printed("%d月", cal.month);
    const std::u16string_view name = monthName(cal.month, monthNames);
    if (!name.empty()) cal.yearText = concat(name, u" / ");
    cal.yearText += showEra ? eraText(first, 0) : printed("%d", cal.year);

    // The last slot, so that the days a caller holds in the first slots stay as they were; the
    // days are asked in order, so each carries the holidays of the day before over.
    const int slot = HolidayCalendar::kSlotCount - 1;
    // Starting firstColumn days before the 1st puts the 1st in column firstColumn.
    MDate date = first.addDays(-firstColumn);
    for (int w = 0; w < MonthCalendar::kWeeks; ++w)
        for (int c = 0; c < 7; ++c, date = date.nextDay()) {
            // The last week holds only its first three columns; the rest stay empty.
            if (w == MonthCalendar::kWeeks - 1 && c >= 3) continue;
            if (w == cal.labelWeek && c == 0) continue;
            CalendarDay day = calendarDay(book, date, slot, today);
            day.inMonth = date.month() == cal.month;
            if (!day.inMonth) day.colour = kCalendarOtherMonthColour;
            // Today's colour wins over the other-month colour.
            if (day.today) day.colour = kCalendarTodayColour;
            cal.cells[size_t(w)][size_t(c)] = std::move(day);
        }
    return cal;
}

bool SixMonthCalendar::find(MDate date, int& monthIndex) const {
    for (size_t m = 0; m < months.size(); ++m)
        if (months[m].year == date.year() && months[m].month == date.month()) {
            monthIndex = int(m);
            return true;
        }
    return false;
}

MDate sixMonthStart(MDate current, int firstMonth) {
    if (firstMonth < 1 || firstMonth > 12) firstMonth = 1;
    // Months from the last start of a year before or at the current month.
    const int into = (current.month() - firstMonth + 12) % 12;
    const int year = current.month() >= firstMonth ? current.year() : current.year() - 1;
    const MDate yearStart = MDate::make(year, firstMonth, 1);
    return into >= 6 ? yearStart.addMonths(6) : yearStart;
}

SixMonthCalendar buildSixMonthCalendar(Ledger& book, MDate current, MDate today, int firstMonth) {
    SixMonthCalendar cal;
    MDate start = sixMonthStart(current, firstMonth);
    const int slot = HolidayCalendar::kSlotCount - 1;
    for (size_t m = 0; m < cal.months.size(); ++m, start = start.addMonths(1)) {
        SixMonthColumn& column = cal.months[m];
        column.year = start.year();
        column.month = start.month();
        column.header = formatDate(start, u"ML");
        const int length = daysInMonth(column.year, column.month);
        column.days.reserve(size_t(length));
        for (int d = 1; d <= length; ++d) {
            SixMonthDay row;
            row.day = calendarDay(book, MDate::make(column.year, column.month, d), slot, today);
            if (row.day.today) row.day.colour = kCalendarTodayColour;
            row.number = printed("%2d", d);
            // A holiday name replaces the weekday name.
            row.weekday = row.day.holidays.empty() ? MString(weekdayName(row.day.date.weekday()))
                                                   : row.day.holidays.front();
            std::vector<MString> parts;
            if (!row.day.holidays.empty()) parts.push_back(row.day.holidayText());
            // A holiday plan is left out here because it already appears among the plans.
            if (row.day.anniversary && row.day.anniversary->kind != kEventHolidayPlan)
                parts.push_back(row.day.anniversary->text);
            std::vector<MString> titles;
            for (const CalendarItem& plan : row.day.plans)
                titles.push_back(plan.text);
            if (!titles.empty()) parts.push_back(joined(titles, u"､"));
            row.text = joined(parts, u" ");
            column.days.push_back(std::move(row));
        }
    }
    return cal;
}

MString calendarDayTooltip(Ledger& book, const CalendarDay& day, MDate today) {
    MString text = formatDate(day.date, u"WL");
    // Daysbetween less one is the distance, 0 standing for today.
    const int distance = MDate::daysBetween(today, day.date) - 1;
    if (distance == 0)
        text += u"(今日)";
    else if (day.date.after(today))
        text += printed(" (今日から%d日後)", distance);
    else
        text += printed(" (今日から%d日前)", distance);
    for (const MString& name : day.holidays) {
        text += u"\n*";
        text += name;
    }
    // Plans show all these parts; the anniversary below shows only years and note.
    constexpr int parts =
        kEventTextStartTime | kEventTextEndTime | kEventTextYears | kEventTextNote | kEventTextTerm;
    // A holiday plan is skipped here for the same reason as in the six-month view: its plan entry
    // follows.
    if (day.anniversary && day.anniversary->record && day.anniversary->kind != kEventHolidayPlan) {
        text += u"\n";
        text += eventText(book, day.anniversary->record, day.date, kEventTextYears | kEventTextNote);
    }
    for (const CalendarItem& plan : day.plans)
        if (plan.record) {
            text += u"\n";
            text += eventText(book, plan.record, day.date, parts);
        }
    return text;
}

RecordTag* monthMemoRecord(Ledger& book, int year, int month) {
    // The same day-0 key that storeMonthMemo creates with.
    const MDate key = MDate::make(year, month, 1).withDayField(0);
    // The first month memo matching key and title wins.
    for (RecordTag* tag : eventRecords(book))
        if (tag->kind == kEventMonthMemo) {
            const uint8_t* b = book.record(tag);
            if (b && eventDate(b).dateKey() == key.dateKey() && eventTitle(b) == kMonthMemoTitle) return tag;
        }
    return nullptr;
}

MString monthMemoText(Ledger& book, int year, int month) {
    RecordTag* record = monthMemoRecord(book, year, month);
    if (!record) return MString();
    const int32_t note = eventNote(book.record(record));
    // A note id of 0 means the memo has no text.
    return note ? book.text(note) : MString();
}

bool storeMonthMemo(Ledger& book, int year, int month, std::u16string_view text) {
    // Cut to kMonthMemoUnits code units, moved back so a surrogate pair is not split.
    const std::u16string_view kept =
        text.substr(0, surrogateSafeCut(text, std::min(text.size(), kMonthMemoUnits)));
    RecordTag* record = monthMemoRecord(book, year, month);
    if (kept.empty()) {
        // Emptying a month with no memo returns false, as there is nothing to delete.
        if (!record) return false;
        return deleteEvent(book, record, EventDeleteMode::Silently).done;
    }
    if (!record)
        return createEvent(book, MDate::make(year, month, 1).withDayField(0), kMonthMemoTitle,
                           kEventMonthMemo, kept) != nullptr;
    // The title is passed as nullopt and only the note text changes.
    return changeEventTexts(book, record, std::nullopt, kept) != nullptr;
}

} // namespace tavimo
