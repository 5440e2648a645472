// Colours as the book stores them (0x00BBGGRR words) and the calendar colours both the calendar
// page and its printed pages draw with.
#pragma once

#include "ledger/DisplaySettings.h"
#include "ledger/HolidayCalendar.h"

#include <QColor>

#include <cstdint>

namespace tavimo {

inline QColor fromBookColour(uint32_t word) {
    return QColor(int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF));
}

inline uint32_t toBookColour(const QColor& colour) {
    return uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16;
}

// A 0x00RRGGBB word (the season colours of the solar terms).
inline QColor fromRgbWord(uint32_t word) {
    return QColor(int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF));
}

// Public-holiday names take the text colour of the day-off index, so that a book that recolours
// its days off recolours their names with them.
inline QColor holidayNameColour(const DisplaySettingsBlock& colours) {
    return fromBookColour(colours.textColour(kDayOffType));
}

} // namespace tavimo
