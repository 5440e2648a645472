/*
 * Builds the rows of the plan, diary, event and count-down lists by walking the event records in
 * record order, filtering them by kind and, for plans and diary notes, by the period's date keys,
 * then formatting dates, times, titles and notes as texts. Reading a note also repairs it: a note
 * slot whose text record is gone is cleared and the record is marked changed, so listing can write
 * to the book. The two functions at the end flip the not-shown flag or clear the count-down byte,
 * and mark each touched record changed.
 */
#include "ledger/EventLists.h"

#include "foundation/DateFormat.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/Ledger.h"

#include <cstdio>

namespace tavimo {

namespace {

// The parts one after the other.
template <typename... Parts>
MString concat(const Parts&... parts) {
    // Appends each part from left to right with a fold expression; every part must be something
    // MString's += accepts.
    MString out;
    ((out += parts), ...);
    return out;
}

// Formats one int with a printf format; snprintf truncates to the 48-byte buffer rather than
// writing past it.
MString printed(const char* format, int value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return MString::fromUtf8(buffer);
}

// Time fields from 100 up to 387 (100 + 24 * 12 - 1) hold a time of day. For example, 100 counts
// as a time and 388 does not, so a value outside that range shows no time.
bool hasTime(MDate date) {
    return date.timeField() >= 100 && date.timeField() < 100 + 24 * 12;
}

bool isPlan(int32_t kind) {
    return kind == kEventHolidayPlan || kind == kEventPlan;
}

bool shown(const RecordTag* tag) {
    return (tag->flags & kEventHiddenFlag) == 0;
}

// The text of an event's note; a note chain that is gone is dropped from the event.
MString noteOf(Ledger& book, RecordTag* tag) {
    uint8_t* b = book.record(tag);
    const int32_t slot = eventNote(b);
    if (slot == 0) return MString();
    RecordTag* head = book.tags().findSlot(slot);
    // A slot that no longer names a live text record is cleared from the body and the record is
    // marked changed, so the dangling note is not looked up again.
    if (!head || head->kind != kTextKind || head->isFree()) {
        setEventNote(b, 0);
        book.markChanged(tag);
        return MString();
    }
    return book.text(slot);
}

// The last day of an event: its end date when that is a later day, else its own day.
MDate lastDayOf(const uint8_t* b) {
    const MDate start = eventDate(b).dateOnly();
    const MDate end = eventEndDate(b).dateOnly();
    // An end with key 0 (none), or one that is not after the start, leaves a one-day event. For
    // example, a start of 3/30 with an end of 4/2 gives 4/2.
    return end.dateKey() != 0 && end.after(start) ? end : start;
}

} // namespace

// A whole year starts on January 1 and a month on its day 1; last() ends on December 31, or on the
// month's last day as daysInMonth gives it.
MDate ListPeriod::first() const {
    return MDate::make(year, wholeYear ? 1 : month, 1);
}

MDate ListPeriod::last() const {
    return wholeYear ? MDate::make(year, 12, 31) : MDate::make(year, month, daysInMonth(year, month));
}

MString planDateText(MDate first, MDate last) {
    // Without a later last day, only the first day is shown. Within one month the last day is
    // appended as a bare number; across months, both month-days are shown; across years, both full
    // dates in the "/" form. For example, 3/30 to 4/2 of one year gives "MD-MD".
    if (last.dateKey() == 0 || !last.after(first)) return formatDate(first, u"MD");
    if (first.year() == last.year() && first.month() == last.month())
        return concat(formatDate(first, u"MD"), u"-", printed("%d", last.day()), u"日");
    if (first.year() == last.year()) return concat(formatDate(first, u"MD"), u"-", formatDate(last, u"MD"));
    return concat(formatDate(first, u"/"), u"-", formatDate(last, u"/"));
}

MString weatherWord(int code) {
    switch (code) {
    case 1:
        return MString(u"快晴");
    case 2:
        return MString(u"晴れ");
    case 4:
        return MString(u"曇り");
    case 7:
        return MString(u"地ふぶき");
    case 10:
        return MString(u"雨");
    case 11:
        return MString(u"みぞれ");
    case 12:
        return MString(u"雪");
    default:
        return MString(u"--");
    }
}

std::vector<PlanRow> planRows(Ledger& book, const ListPeriod& period) {
    std::vector<PlanRow> rows;
    // A plan is kept when its span overlaps the period, meaning it ends on or after the first day
    // and starts on or before the last. For March, a plan from 2/27 to 3/2 is kept because 3/2 is
    // not before 3/1.
    const uint32_t from = period.first().dateKey();
    const uint32_t to = period.last().dateKey();
    for (RecordTag* tag : eventRecords(book)) {
        if (!isPlan(tag->kind)) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const MDate start = eventDate(b);
        const MDate last = lastDayOf(b);
        if (last.dateKey() < from || start.dateKey() > to) continue;
        PlanRow row;
        row.record = tag;
        row.shown = shown(tag);
        row.date = planDateText(start.dateOnly(), last);
        row.title = eventTitle(b);
        const MDate end = eventEndDate(b);
        char buffer[16];
        // The start and end times are appended only when their time fields hold a time of day.
        if (hasTime(start)) {
            std::snprintf(buffer, sizeof buffer, " %02d:%02d", start.hour(), start.minute());
            row.time += MString::fromUtf8(buffer);
        }
        if (hasTime(end)) {
            std::snprintf(buffer, sizeof buffer, "-%02d:%02d", end.hour(), end.minute());
            row.time += MString::fromUtf8(buffer);
        }
        const bool holiday = tag->kind == kEventHolidayPlan;
        // A nonzero series number marks a recurring plan.
        if (eventSeries(b) != 0)
            row.type = MString(holiday ? u"定期的な休日" : u"定期的な予定");
        else
            row.type = MString(holiday ? u"休日" : u"予定");
        // May clear a dangling note slot in the plan's body, as noteOf does.
        row.memo = noteOf(book, tag);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DiaryRow> diaryRows(Ledger& book, const ListPeriod& period) {
    std::vector<DiaryRow> rows;
    const uint32_t from = period.first().dateKey();
    const uint32_t to = period.last().dateKey();
    for (RecordTag* tag : eventRecords(book)) {
        if (tag->kind != kEventNote) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const MDate date = eventDate(b);
        if (date.dateKey() < from || date.dateKey() > to) continue;
        DiaryRow row;
        row.record = tag;
        row.shown = shown(tag);
        row.date = concat(formatDate(date, u"MD"), u"(", weekdayName(date.weekday()), u")");
        row.title = eventTitle(b);
        // The end-date word of a diary note holds its weather code, not a date.
        row.weather = weatherWord(int(eventEndDate(b).word()));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<EventRow> eventRows(Ledger& book) {
    std::vector<EventRow> rows;
    for (RecordTag* tag : eventRecords(book)) {
        if (tag->kind != kEventSeasonal && tag->kind != kEventAnniversary) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const MDate start = eventDate(b);
        const MDate end = eventEndDate(b);
        EventRow row;
        row.record = tag;
        row.shown = shown(tag);
        // Month 0 means every month. A day of 0 means a rule in the time field: the tens give the
        // week number and the units digit, taken mod 7, gives the weekday. For example, code 21
        // gives week 2 and weekday 1.
        const MString month = start.month() == 0 ? MString(u"毎月") : printed("%2d月", start.month());
        if (start.day() != 0) {
            row.date = concat(month, printed("%2d日", start.day()));
        } else {
            const int code = start.timeField();
            row.date = concat(month, printed("第%d", code / 10), weekdayName(code % 10 % 7), u"曜日");
        }
        row.title = eventTitle(b);
        // A first year of 100 or less, such as the no-year value, shows as "--".
        row.firstYear = start.year() > 100 ? printed("%4d", start.year()) : MString(u"--");
        // A last year of 4000 or more is shown as open-ended; an all-zero end word means no last
        // year.
        if (end.year() >= 4000)
            row.lastYear = MString(u"->");
        else if (end.word() != 0)
            row.lastYear = printed("%4d", end.year());
        else
            row.lastYear = MString(u" ");
        row.memo = noteOf(book, tag);
        rows.push_back(std::move(row));
    }
    return rows;
}

void toggleEventShown(Ledger& book, RecordTag* record) {
    if (!isEventRecord(record)) return;
    // Flipping with XOR makes a second call undo the first; records that are not events are left
    // alone.
    record->flags ^= kEventHiddenFlag;
    book.markChanged(record);
    book.calendarChanged();
}

std::vector<CountdownRow> countdownRows(Ledger& book, MDate today) {
    std::vector<CountdownRow> rows;
    for (RecordTag* tag : eventRecords(book)) {
        // The cap is checked before any filtering, so the list holds the first 10 marked plans in
        // record order.
        if (rows.size() >= 10) break;
        if (!isPlan(tag->kind)) continue;
        const uint8_t* b = book.record(tag);
        if (!b || eventFlagByte(b, kCountdownFlagByte) == 0) continue;
        const MDate date = eventDate(b).dateOnly();
        CountdownRow row;
        row.record = tag;
        row.days = MDate::daysBetween(today, date) - 1;
        // Passed plans get a negative count, which the text shows as days elapsed and which starts
        // the row checked.
        if (date.before(today)) row.days = -row.days;
        row.date = formatDate(date, row.days == 0 ? u"/" : u"/L");
        row.title = eventTitle(b);
        if (row.days == 0)
            row.text = MString(u"今日です！");
        else if (row.days > 0)
            row.text = printed("あと%4d日", row.days);
        else
            row.text = printed("%d日経過", -row.days);
        row.checked = row.days < 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Only event records with a readable body whose count-down byte is set are touched, so the result
// is true only if some record was actually changed.
bool clearCountdown(Ledger& book, const std::vector<RecordTag*>& plans) {
    bool changed = false;
    for (RecordTag* tag : plans) {
        uint8_t* b = isEventRecord(tag) ? book.record(tag) : nullptr;
        if (!b || eventFlagByte(b, kCountdownFlagByte) == 0) continue;
        setEventFlagByte(b, kCountdownFlagByte, 0);
        book.markChanged(tag);
        changed = true;
    }
    return changed;
}

} // namespace tavimo
