/*
 * Reads, writes and cuts fixed-width UTF-16 text fields at a byte offset in a record body. A field
 * holds maxUnits units plus a terminating 0, and every cut goes through surrogateSafeCut.
 */
#include "ledger/RecordFields.h"

#include "store/LittleEndian.h"

#include <cstring>

namespace tavimo {

MString readUnits(const uint8_t* body, size_t at, size_t maxUnits) {
    std::u16string text;
    for (size_t i = 0; i < maxUnits; ++i) {
        const char16_t unit = getU16(body + at + 2 * i);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return MString(std::move(text));
}

MString cutUnits(std::u16string_view text, size_t maxUnits) {
    if (text.size() <= maxUnits) return MString(text);
    return MString(text.substr(0, surrogateSafeCut(text, maxUnits)));
}

void writeUnits(uint8_t* body, size_t at, size_t maxUnits, std::u16string_view text, uint8_t fill) {
    const size_t units = text.size() <= maxUnits ? text.size() : surrogateSafeCut(text, maxUnits);
    // The memset covers the whole field, maxUnits + 1 units, so nothing of an older, longer text
    // stays behind; with 28 units it sets 58 bytes.
    std::memset(body + at, fill, 2 * (maxUnits + 1));
    for (size_t i = 0; i < units; ++i)
        putU16(body + at + 2 * i, text[i]);
    putU16(body + at + 2 * units, 0);
}

} // namespace tavimo
