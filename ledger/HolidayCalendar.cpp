/*
 * Works out what each day of the calendar is. dayInfo clears a DayInfo, applies any holiday
 * carried over from earlier days, then walks the event source, and each record's kind decides how
 * it is matched. Day-off rules go through matchDayOffRule, which on a national holiday calls
 * carryFrom to record a later substitute or citizens' holiday in carried_. Because carried_ and
 * lastDate_ persist between calls, dayInfo replays the three preceding days whenever the query is
 * not for the day after the last one evaluated. Equinox and solar-term dates are counted from
 * fixed epochs in tropical years.
 */
#include "ledger/HolidayCalendar.h"

#include "store/RecordTag.h"

#include <algorithm>
#include <cmath>

namespace tavimo {

namespace {

constexpr double kTropicalYear = 365.24219879;
constexpr uint32_t kHiddenFlag = 0x04;
constexpr int kThirdMonday = 30;

MDate addWholeDays(MDate from, double days) {
    // Floor rather than truncation, so a negative span for a year before the epoch still rounds
    // down, e.g. -0.5 days gives -1.
    return from.addDays(static_cast<int>(std::floor(days)));
}

// A record with no end date counts in its first year only.
bool withinYears(MDate start, MDate end, int year) {
    // An end word of 0 stands for no end date.
    if (end.word() == 0) return year == start.year();
    return year >= start.year() && year <= end.year();
}

// n x 10 + weekday (0 Monday .. 6 Sunday), the week of the month counted as (day + 6) / 7.
bool matchesWeekdayCode(MDate date, int code) {
    // Example: code 30 matches a Monday (weekday 0) in week 3, which covers days 15 to 21, since
    // (15 + 6) / 7 and (21 + 6) / 7 are both 3.
    return date.weekday() == code % 10 && date.weekOfMonth() == code / 10;
}

bool isEquinoxCode(int code) {
    // Time-field codes ending in 8 or 9 select an equinox rule instead of a weekday.
    return code % 10 == 8 || code % 10 == 9;
}

DayEvent dayEvent(const EventItem& item) {
    DayEvent event;
    std::copy_n(item.body, kEventBodySize, event.body.begin());
    event.tag = item.tag;
    return event;
}

DayEvent syntheticDayOff(MDate date, bool substitute) {
    return {makeEventBody(date, kEventDayOff, MDate(), substitute ? u"振替休日" : u"国民の休日"), nullptr};
}

void addDayOff(DayInfo& info, DayEvent event) {
    // Past four, days off go to furtherEvents, and the day is marked as a day off either way.
    if (info.daysOff.size() < size_t(kMaxDaysOff))
        info.daysOff.push_back(std::move(event));
    else
        info.furtherEvents.push_back(std::move(event));
    info.dayType = kDayOffType;
    info.colourType = kDayOffType;
}

void clearDay(DayInfo& info, MDate date) {
    info.date = date;
    // The weekday stays the day type until a day off or the user's own holiday changes it.
    info.dayType = date.weekday();
    info.colourType = info.dayType;
    info.daysOff.clear();
    info.firstEvent.reset();
    info.solarTerm.reset();
    info.furtherEvents.clear();
    info.note.reset();
}

} // namespace

MDate springEquinox(int year) {
    // Example: 1950 gives 365.24219879 + 0.335, floored to 365 days after 1949-03-21, which is
    // 1950-03-21.
    return addWholeDays(MDate::make(1949, 3, 21), (year - 1949) * kTropicalYear + 0.335);
}

MDate autumnEquinox(int year) {
    return addWholeDays(MDate::make(1948, 9, 23), (year - 1948) * kTropicalYear + 0.493);
}

int autumnEquinoxDay(int year) {
    return addWholeDays(MDate::make(1948, 9, 23), (year - 1948) * 365.2422 + 0.493).day();
}

int solarTermOffset(int timeField) {
    // Example: 503 moves three days, 499 one day back, 401 ninety-nine back, and values up to 400
    // pass unchanged.
    return timeField >= 401 ? timeField - 500 : timeField;
}

MDate solarTermDate(const uint8_t* body, int year) {
    const MDate start = eventDate(body);
    const SolarTermTime time = solarTermTime(body);
    // The time of day in minutes, less the correction, becomes a fraction of a day, so a late time
    // can push the floored result past a day boundary as the years add up.
    const double minutes = time.minute + time.hour * 60 - time.correction;
    // The record's own time is dropped so that only whole years and the computed fraction move the
    // date. The offset is added after flooring.
    const MDate base = MDate::make(start.year(), start.month(), start.day());
    return addWholeDays(base, (year - start.year()) * kTropicalYear + minutes / 1440.0)
        .addDays(solarTermOffset(start.timeField()));
}

void EventListSource::add(const EventBody& body, uint32_t stateFlags) {
    const int32_t key = eventTagFields(body.data()).key;
    // upper_bound lands after every equal key, so records with the same key keep the order they
    // were added in.
    const auto after = std::upper_bound(items_.begin(), items_.end(), key,
                                        [](int32_t k, const Item& item) { return k < item.key; });
    items_.insert(after, Item{key, stateFlags, body});
}

void EventListSource::walkEvents(const std::function<bool(const EventItem&)>& visit) const {
    // The list has no records of its own, so tag stays null. A false return from visit ends the
    // walk.
    for (const Item& item : items_)
        if (!visit(EventItem{item.stateFlags, item.body.data(), nullptr})) return;
}

void HolidayCalendar::setSource(const EventSource* source) {
    source_ = source;
    // A new source drops the carried state, so a holiday worked out from the old records is not
    // applied.
    carried_ = {};
    lastDate_ = MDate();
}

const DayInfo* HolidayCalendar::dayInfo(MDate date, int slot) {
    if (slot == -1) {
        carried_ = {};
        lastDate_ = MDate();
        return nullptr;
    }
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    const MDate day = date.dateOnly();
    // A holiday is carried at most three days ahead (a Sunday May 3rd gives May 6th), so the days
    // before settle it unless the previous query was for the day before.
    if (lastDate_.isNull() || day.julianDay() - lastDate_.julianDay() != 1.0) {
        // The three earlier days are evaluated into scratch_ only for their effect on carried_.
        // Example: asking for May 6 straight away replays May 3 to 5, so a national holiday on
        // Sunday May 3 sets carried_ to May 6.
        carried_ = {};
        for (int back = 3; back >= 1; --back)
            evaluate(day.addDays(-back), scratch_);
    }
    DayInfo& info = slots_[static_cast<size_t>(slot)];
    // The returned pointer shows this slot until the same slot is filled again.
    evaluate(day, info);
    return &info;
}

void HolidayCalendar::evaluate(MDate date, DayInfo& info) {
    clearDay(info, date);
    // Every evaluate sets lastDate_, including the replay, so the last replayed day makes the real
    // query count as the next day.
    lastDate_ = date;
    if (!carried_.target.isNull()) {
        // A carried target reached on this day adds the synthetic day off. One already passed is
        // dropped.
        if (carried_.target.sameDay(date)) {
            addDayOff(info, syntheticDayOff(date, carried_.substitute));
            carried_ = {};
        } else if (carried_.target.before(date)) {
            carried_ = {}; // the day it was meant for has passed unasked
        }
    }
    if (!source_) return;

    bool userHoliday = false;
    source_->walkEvents([&](const EventItem& item) {
        // Hidden records are skipped, and the walk continues.
        if (item.stateFlags & kHiddenFlag) return true;
        const uint8_t* body = item.body;
        const int32_t kind = eventKind(body);
        const MDate start = eventDate(body);
        const MDate end = eventEndDate(body);
        if (kind >= kEventFirstKind && kind <= kEventDayOff) {
            matchDayOffRule(date, item, info);
        } else if (kind == kEventHolidayPlan || kind == kEventPlan) {
            const uint32_t first = start.dateKey();
            // A plan with no end, or one before its start, covers its start day only. dateKey
            // compares days without their time.
            const uint32_t last = std::max(first, end.dateKey());
            if (date.dateKey() < first || date.dateKey() > last) return true;
            if (kind == kEventHolidayPlan && !userHoliday) {
                // The user's own day off takes the first place from a seasonal day or anniversary.
                userHoliday = true;
                // The user's first holiday plan moves any seasonal or anniversary event already in
                // first place into furtherEvents. Later plans are simply appended.
                if (info.firstEvent) info.furtherEvents.push_back(std::move(*info.firstEvent));
                info.firstEvent = dayEvent(item);
            } else {
                info.furtherEvents.push_back(dayEvent(item));
            }
        } else if (kind == kEventSolarTerm) {
            if (!withinYears(start, end, date.year())) return true;
            // With no offset, a solar term applies only in its record's month. With an offset, the
            // result may fall in another month, so no month check is made.
            if (solarTermOffset(start.timeField()) == 0 && start.month() != date.month()) return true;
            if (solarTermDate(body, date.year()).sameDay(date)) info.solarTerm = dayEvent(item);
        } else if (kind == kEventNote) {
            if (start.sameDay(date)) info.note = dayEvent(item);
        } else if (kind == kEventSeasonal || kind == kEventAnniversary) {
            // Month 0 means every month.
            if (start.month() != 0 && start.month() != date.month()) return true;
            if (!withinYears(start, end, date.year())) return true;
            const bool match =
                start.day() != 0 ? start.day() == date.day() : matchesWeekdayCode(date, start.timeField());
            if (!match) return true;
            if (!info.firstEvent)
                info.firstEvent = dayEvent(item);
            else
                info.furtherEvents.push_back(dayEvent(item));
        }
        // The walk stops once furtherEvents holds 20, overflowing days off included.
        return info.furtherEvents.size() < size_t(kMaxFurtherEvents);
    });
    // Set after the walk so that only dayType changes to 11, while colourType stays as addDayOff
    // left it.
    if (userHoliday) info.dayType = kUserHolidayType;
}

void HolidayCalendar::matchDayOffRule(MDate date, const EventItem& item, DayInfo& info) {
    const uint8_t* body = item.body;
    const int32_t kind = eventKind(body);
    const MDate start = eventDate(body);
    // The month and the year range are checked before any day rule.
    if (start.month() != date.month() || !withinYears(start, eventEndDate(body), date.year())) return;
    bool match = false;
    if (start.day() != 0) {
        match = start.day() == date.day();
    } else if (isEquinoxCode(start.timeField()) && (kind == kEventNationalHoliday || kind == kEventDayOff)) {
        const int year = date.year();
        // Months other than 3 and 9 give a null date.
        const MDate equinox = date.month() == 3   ? springEquinox(year)
                              : date.month() == 9 ? autumnEquinox(year)
                                                  : MDate();
        match = equinox.sameDay(date);
    } else {
        match = matchesWeekdayCode(date, start.timeField());
    }
    if (!match) return;
    addDayOff(info, dayEvent(item));
    // Only national holidays carry anything forward. Other day-off kinds do not.
    if (kind == kEventNationalHoliday) carryFrom(date, body);
}

void HolidayCalendar::carryFrom(MDate date, const uint8_t* body) {
    const int year = date.year(), month = date.month(), day = date.day();
    // Nothing is carried for days before April 1973.
    if (year < 1973 || (year == 1973 && month < 4)) return;
    const bool sunday = date.weekday() == 6;
    if (year <= 2006) {
        // Up to 2006, a Sunday holiday makes Monday a substitute holiday.
        if (sunday)
            carried_ = {date.nextDay(), true};
        else if (year >= 1986 && month == 5 && day == 3 && date.weekday() <= 4)
            carried_ = {MDate::make(year, 5, 4), false}; // a Sunday 4th stays a Sunday
    } else if (sunday) {
        // May 4th and 5th are holidays themselves, so the substitute for a Sunday 3rd or 4th is the 6th.
        const bool mayRun = month == 5 && (day == 3 || day == 4);
        // Example: from 2007, a holiday on Sunday May 4 gives May 6 rather than May 5.
        carried_ = {mayRun ? MDate::make(year, 5, 6) : date.nextDay(), true};
    }
    const MDate start = eventDate(body);
    // Example: third Monday September 21 with the equinox on the 23rd makes Tuesday the 22nd a
    // citizens' holiday. A Monday is never a Sunday, so no substitute is overwritten.
    if (month == 9 && start.day() == 0 && start.timeField() == kThirdMonday &&
        autumnEquinoxDay(year) == day + 2)
        carried_ = {date.nextDay(), false};
}

} // namespace tavimo
