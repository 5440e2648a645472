// Fixed-width UTF-16 text fields inside 64-byte record bodies.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavimo {

// The units from `at` up to the first 0 or `maxUnits` units, whichever comes first.
MString readUnits(const uint8_t* body, size_t at, size_t maxUnits);
// Writes `text` cut to `maxUnits` units (never splitting a surrogate pair) and a terminating 0
// into a field of `maxUnits` + 1 units at `at`; the rest of the field gets `fill`.
void writeUnits(uint8_t* body, size_t at, size_t maxUnits, std::u16string_view text, uint8_t fill = 0);
// `text` cut to `maxUnits` units without splitting a surrogate pair.
MString cutUnits(std::u16string_view text, size_t maxUnits);

} // namespace tavimo
