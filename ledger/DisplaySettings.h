// The display settings block: 228 bytes kept as a data chain of kind 30 (value 133).
//   0 weekly holidays of the user (bit 0 Monday ... bit 4 Friday); 1-3 zero;
//   4 + 4i background colour of calendar colour index i (i = 0-19); 84 + 4i its text colour;
//   164 + 4k the 16 custom colours of the colour chooser.
// Colours are 0x00BBGGRR words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavimo {

struct DisplaySettingsBlock {
    static constexpr size_t kSize = 228;
    static constexpr int kColourCount = 20;
    static constexpr int kCustomCount = 16;
    std::array<uint8_t, kSize> bytes{};

    // The block a book without a display settings record uses.
    static DisplaySettingsBlock defaults();

    uint8_t weeklyHolidays() const { return bytes[0]; }
    void setWeeklyHolidays(uint8_t bits) { bytes[0] = bits; }
    // Out-of-range indexes read as 0 and are not written.
    uint32_t background(int index) const;
    uint32_t textColour(int index) const;
    uint32_t customColour(int index) const;
    void setBackground(int index, uint32_t colour);
    void setTextColour(int index, uint32_t colour);
    void setCustomColour(int index, uint32_t colour);

private:
    uint32_t word(size_t at) const;
    void setWord(size_t at, uint32_t value);
};

} // namespace tavimo
