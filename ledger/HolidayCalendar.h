// The calendar of a book evaluated day by day: national holidays and other days off from the rules
// the event records carry, the substitute and citizens' holidays that follow from them, seasonal
// days, solar terms, the user's yearly events, plans and the note of the day.
#pragma once

#include "ledger/EventRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavimo {

struct RecordTag;

// Equinoxes as dates of the given year.
MDate springEquinox(int year);
MDate autumnEquinox(int year);
// Day of September of the autumn equinox by the mean year of 365.2422 days; the September rule
// of the citizens' holiday uses it.
int autumnEquinoxDay(int year);
// Days a solar-term record's time field moves its result: 0, or value - 500 from 401 on (499 is
// one day earlier).
int solarTermOffset(int timeField);
// The date of a solar-term record (kind 16) in `year`, its offset applied.
MDate solarTermDate(const uint8_t* body, int year);

// One event record as the walk sees it.
struct EventItem {
    uint32_t stateFlags = 0;       // the tag's state flags; 0x04 hides the record
    const uint8_t* body = nullptr; // 64 bytes
    RecordTag* tag = nullptr;      // the record, when the source has one
};

// The event records of a book in list order, from the event marker to the last event record.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Calls `visit` for each record in order until it returns false.
    virtual void walkEvents(const std::function<bool(const EventItem&)>& visit) const = 0;
};

// Event records kept in memory in key order, for a book without a file and for tests.
class EventListSource : public EventSource {
public:
    // Filed after the records of an equal key, as the record list files a new record.
    void add(const EventBody& body, uint32_t stateFlags = 0);
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    void walkEvents(const std::function<bool(const EventItem&)>& visit) const override;

private:
    struct Item {
        int32_t key;
        uint32_t stateFlags;
        EventBody body;
    };
    std::vector<Item> items_;
};

// An event of a day: a copy of the record's body and the record itself (none for the synthetic
// "振替休日" and "国民の休日").
struct DayEvent {
    EventBody body{};
    RecordTag* tag = nullptr;
    int32_t kind() const { return eventKind(body.data()); }
    MString title() const { return eventTitle(body.data()); }
    MDate date() const { return eventDate(body.data()); }
    MDate endDate() const { return eventEndDate(body.data()); }
    int32_t note() const { return eventNote(body.data()); }
};

inline constexpr int kDayOffType = 7;
inline constexpr int kUserHolidayType = 11;
inline constexpr int kMaxDaysOff = 4;
inline constexpr int kMaxFurtherEvents = 20;

struct DayInfo {
    MDate date;
    int dayType = 0;                    // weekday 0 (Monday) .. 6, 7 a day off, 11 the user's own day off
    int colourType = 0;                 // weekday 0 .. 6, 7 a day off
    std::vector<DayEvent> daysOff;      // at most 4
    std::optional<DayEvent> firstEvent; // the first of kinds 9-11
    std::optional<DayEvent> solarTerm;
    std::vector<DayEvent> furtherEvents; // at most 20
    std::optional<DayEvent> note;        // kind 22

    // Not a working day: a day off of the calendar or of the user (weekends aside).
    bool isHoliday() const { return colourType == kDayOffType || dayType == kUserHolidayType; }
};

// The ledger keeps one of these over its event records. A query for a day gives the same answer
// whatever was asked before: the holiday carried over from the preceding days is taken over only
// from a query for the day before and worked out afresh otherwise.
class HolidayCalendar {
public:
    static constexpr int kSlotCount = 6;

    explicit HolidayCalendar(const EventSource* source = nullptr) : source_(source) {}
    void setSource(const EventSource* source);

    // Fills slot 0-5 for `date` and returns it; slot -1 forgets the carried-over holiday (after
    // the event records changed) and gives none, as does any other slot.
    const DayInfo* dayInfo(MDate date, int slot);
    const DayInfo& slot(int index) const { return slots_[static_cast<size_t>(index)]; }

private:
    struct Carried {
        MDate target; // the day that gets the holiday; 0 none
        bool substitute = false;
    };
    void evaluate(MDate date, DayInfo& info);
    void matchDayOffRule(MDate date, const EventItem& item, DayInfo& info);
    void carryFrom(MDate date, const uint8_t* body);

    const EventSource* source_ = nullptr;
    std::array<DayInfo, kSlotCount> slots_{};
    DayInfo scratch_;
    Carried carried_;
    MDate lastDate_; // the day evaluated last; 0 none
};

} // namespace tavimo
