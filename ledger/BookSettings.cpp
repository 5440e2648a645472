/*
 * Holds the defaults of a new ledger's settings block and gives access to its bytes with bounds
 * checks. Positions past the block read as 0 and cannot be written. Every setter reports whether a
 * byte actually changed and, if so, sets the changed mark at byte 39. Two-byte values are
 * little-endian signed 16-bit numbers.
 */
#include "ledger/BookSettings.h"

namespace tavimo {

BookSettingsBlock BookSettingsBlock::newLedger() {
    BookSettingsBlock s;
    s.bytes[kShowHints] = 1;
    s.bytes[kFirstMonth] = 4;
    s.bytes[kSixMonthFromYear] = 1;
    s.bytes[kFirstWeekday] = 6;
    s.bytes[kMonthNames] = 1;
    s.bytes[kShowEra] = 1;
    s.bytes[kPrintMonthMemo] = 1;
    s.bytes[kSixMonthFirstMonth] = 4;
    s.bytes[kHalfYearNames] = 1;
    s.bytes[20] = 1;
    s.bytes[21] = 1;
    // 16 is the calculator bit (0x10) with input style 0.
    s.bytes[kInputOption] = 16;
    s.bytes[kChartsAnimated] = 1;
    s.bytes[kCharts3D] = 1;
    s.bytes[kColourScheme] = 5;
    s.bytes[kMenuBar] = 1;
    return s;
}

int BookSettingsBlock::int16At(size_t at) const {
    // The last valid start is 50, because both at and at + 1 must lie inside the 52 bytes.
    if (at + 1 >= kSize) return 0;
    // The cast to int16_t sign-extends the value, so bytes 0xFE, 0xFF read as -2.
    return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool BookSettingsBlock::setByte(size_t at, uint8_t value) {
    // Byte 39 cannot be written through setByte, so the changed mark moves only through
    // markChanged and clearChanged.
    if (at >= kSize || at == kChanged || bytes[at] == value) return false;
    bytes[at] = value;
    markChanged();
    return true;
}

bool BookSettingsBlock::setInt16(size_t at, int value) {
    if (at + 1 >= kSize) return false;
    // The value is cut to 16 bits, so 70000 is stored as 4464.
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    const auto lo = static_cast<uint8_t>(v & 0xFF), hi = static_cast<uint8_t>(v >> 8);
    if (bytes[at] == lo && bytes[at + 1] == hi) return false;
    bytes[at] = lo;
    bytes[at + 1] = hi;
    markChanged();
    return true;
}

bool BookSettingsBlock::setPlacement(int top, int left, int height, int width, bool isMaximised) {
    bool changed = setInt16(kWindowTop, top);
    // changed sits on the right of each ||, so every setter still runs after an earlier one has
    // reported a change.
    changed = setInt16(kWindowLeft, left) || changed;
    changed = setInt16(kWindowHeight, height) || changed;
    changed = setInt16(kWindowWidth, width) || changed;
    // 2 marks a maximised window and 0 any other state.
    return setByte(kWindowState, isMaximised ? 2 : 0) || changed;
}

StartPage BookSettingsBlock::startPage() const {
    // Any code other than the three listed, including 11, reads as day input.
    switch (const int page = bytes[kStartPage]) {
    case kStartReceiptInput:
    case kStartMonthCalendar:
    case kStartSixMonthCalendar:
        return StartPage(page);
    default:
        return kStartDayInput;
    }
}

} // namespace tavimo
