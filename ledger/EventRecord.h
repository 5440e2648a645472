// The 64-byte body of a calendar event (holidays, seasonal days, solar terms, the user's events,
// plans and notes) and the tag fields that mirror it.
//
//   0  date value: the first day (time of day in the time bits; for rules a code, see below)
//   4  int32 event kind
//   8  date value: the last day or end time; for rules the last year of validity; 0 none
//  12  title: at most 20 UTF-16 units and a terminating 0 (21 units, up to byte 53)
//  54  two flag bytes (54: the year count of yearly events)
//  56  int32 note: slot of a text chain head, 0 none
//  60  int32 series number of a recurring plan; for solar terms bytes 60, 61, 62 hold the hour,
//      the minute and a signed correction in minutes
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EventKinds.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavimo {

struct RecordTag;

inline constexpr int kEventBodySize = 64;
using EventBody = std::array<uint8_t, kEventBodySize>;

MDate eventDate(const uint8_t* body);
void setEventDate(uint8_t* body, MDate date);
int32_t eventKind(const uint8_t* body);
void setEventKind(uint8_t* body, int32_t kind);
MDate eventEndDate(const uint8_t* body);
void setEventEndDate(uint8_t* body, MDate date);

// Up to the first 0 or the 20th unit, whichever comes first.
MString eventTitle(const uint8_t* body);
// Cut to 20 units without splitting a surrogate pair; the rest of the field is zeroed.
void setEventTitle(uint8_t* body, std::u16string_view title);

// `index` 0 is byte 54, 1 byte 55.
uint8_t eventFlagByte(const uint8_t* body, int index);
void setEventFlagByte(uint8_t* body, int index, uint8_t value);

int32_t eventNote(const uint8_t* body);
void setEventNote(uint8_t* body, int32_t slot);
int32_t eventSeries(const uint8_t* body);
void setEventSeries(uint8_t* body, int32_t series);

struct SolarTermTime {
    int hour = 0;
    int minute = 0;
    int correction = 0; // minutes, -128..127
};
SolarTermTime solarTermTime(const uint8_t* body);
void setSolarTermTime(uint8_t* body, SolarTermTime time);

// A zeroed body with date, kind, end date and title.
EventBody makeEventBody(MDate date, int32_t kind, MDate endDate, std::u16string_view title);

// The tag an event record is filed under: kind = event kind, value = year of the date,
// key = the date with bit 31 set. A date without a time of day puts the kind into the key's time
// bits so that the events of one day sort by kind; a rule code or a time of day stays as it is.
struct EventTagFields {
    int32_t kind = 0;
    int32_t value = 0;
    int32_t key = 0;
};
int32_t eventTagKey(MDate date, int32_t kind);
EventTagFields eventTagFields(const uint8_t* body);
// Copies kind, value and key from the body; the caller repositions the tag when the key changed.
void mirrorEventTag(const uint8_t* body, RecordTag& tag);

} // namespace tavimo
