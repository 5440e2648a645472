// The kinds of calendar events and the length of their titles: what code that shows or edits
// events needs without reading their bodies.
#pragma once

#include <cstdint>

namespace tavimo {

inline constexpr int kEventTitleUnits = 20;

// Event kinds.
inline constexpr int32_t kEventMarkerKind = 0;
inline constexpr int32_t kEventFirstKind = 1; // the kinds after the marker are events
inline constexpr int32_t kEventNationalHoliday = 7;
inline constexpr int32_t kEventDayOff = 8;
inline constexpr int32_t kEventSeasonal = 9;
inline constexpr int32_t kEventAnniversary = 10;
inline constexpr int32_t kEventHolidayPlan = 11;
inline constexpr int32_t kEventPlan = 12;
inline constexpr int32_t kEventSolarTerm = 16;
inline constexpr int32_t kEventMonthMemo = 20;
inline constexpr int32_t kEventNote = 22;
inline constexpr int32_t kEventLastKind = 22;

} // namespace tavimo
