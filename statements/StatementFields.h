// Reading the fields that every statement format shares: amounts and dates.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <string_view>

namespace tavimo {

// Whole yen from a statement field: grouping commas, backslashes and yen signs are left out,
// the fraction dropped; beyond ±2,000,000,000 (or not a number), 0.
int32_t statementAmount(std::u16string_view text);
// The field holds a digit.
bool hasDigit(std::u16string_view text);
// Without the blanks, tabs and ideographic spaces around it.
MString trimBlanks(std::u16string_view text);
// A date with a year, a month and a day.
bool isFullDate(MDate date);

} // namespace tavimo
