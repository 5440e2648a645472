/*
 * Reads, writes and builds the 228-byte display settings block by byte offset. Each colour
 * accessor checks its index, turns it into an offset (the start of its table plus four bytes per
 * colour) and goes through word or setWord, which read and write four bytes of the array with
 * getU32 and putU32. The defaults start from a zeroed block, so anything they do not set stays 0.
 */
#include "ledger/DisplaySettings.h"

#include "store/LittleEndian.h"

namespace tavimo {

namespace {
// The three tables follow one another: 20 background words at 4-83, 20 text words at 84-163 and 16
// custom words at 164-227, ending exactly at kSize.
constexpr size_t kBackgroundAt = 4;
constexpr size_t kTextAt = 84;
constexpr size_t kCustomAt = 164;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGreen = 0x64B24D;
} // namespace

// Only colour indexes 0-16 are given colours here; indexes 17-19 and the weekly-holiday byte keep
// the zero of a new block.
DisplaySettingsBlock DisplaySettingsBlock::defaults() {
    DisplaySettingsBlock d;
    for (int i = 0; i <= 4; ++i) {
        d.setBackground(i, kWhite);
        d.setTextColour(i, kBlack);
    }
    d.setBackground(5, 0xFFE0E0);
    d.setTextColour(5, 0xFF0000);
    for (int i : {6, 7, 8}) {
        d.setBackground(i, 0xE0E0FF);
        d.setTextColour(i, 0x0000FF);
    }
    for (int i : {9, 10, 16}) {
        d.setBackground(i, kWhite);
        d.setTextColour(i, kGreen);
    }
    d.setBackground(11, 0xF8EEFF);
    d.setTextColour(11, 0x6464FF);
    d.setBackground(12, kWhite);
    d.setTextColour(12, kBlack);
    d.setBackground(13, 0xDFFFFE);
    d.setTextColour(13, kBlack);
    d.setBackground(14, 0xDCDCDC);
    d.setTextColour(14, 0x808080);
    d.setBackground(15, kWhite);
    d.setTextColour(15, kBlack);
    // Only the first seven of the sixteen custom slots are filled; slots 7-15 stay 0.
    const uint32_t custom[] = {0xDCDCDC, 0xDFFFFE, 0xFFE0E0, 0xE0E0FF, 0xFEC8FE, 0x64B24D, 0xFFFFDC};
    for (int k = 0; k < 7; ++k)
        d.setCustomColour(k, custom[k]);
    return d;
}

// The caller keeps at + 4 within kSize; for example, textColour(2) reads offset 84 + 4 * 2 = 92.
uint32_t DisplaySettingsBlock::word(size_t at) const {
    return getU32(bytes.data() + at);
}
void DisplaySettingsBlock::setWord(size_t at, uint32_t value) {
    putU32(bytes.data() + at, value);
}

// Because an out-of-range index also reads as 0, a 0 result does not tell it apart from a stored
// 0.
uint32_t DisplaySettingsBlock::background(int i) const {
    return i >= 0 && i < kColourCount ? word(kBackgroundAt + 4 * size_t(i)) : 0;
}
uint32_t DisplaySettingsBlock::textColour(int i) const {
    return i >= 0 && i < kColourCount ? word(kTextAt + 4 * size_t(i)) : 0;
}
uint32_t DisplaySettingsBlock::customColour(int k) const {
    return k >= 0 && k < kCustomCount ? word(kCustomAt + 4 * size_t(k)) : 0;
}
// Out-of-range indexes are ignored without any sign to the caller.
void DisplaySettingsBlock::setBackground(int i, uint32_t colour) {
    if (i >= 0 && i < kColourCount) setWord(kBackgroundAt + 4 * size_t(i), colour);
}
void DisplaySettingsBlock::setTextColour(int i, uint32_t colour) {
    if (i >= 0 && i < kColourCount) setWord(kTextAt + 4 * size_t(i), colour);
}
void DisplaySettingsBlock::setCustomColour(int k, uint32_t colour) {
    if (k >= 0 && k < kCustomCount) setWord(kCustomAt + 4 * size_t(k), colour);
}

} // namespace tavimo
