// Readers of typed dates, times of day and amounts.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>
#include <string_view>

namespace tavimo {

// Reads "2025/3/7", "2025-03-07", "20250307", "2025年3月7日", "H31/4/30", "令和元年5月1日",
// "25/3/7" (two-digit years 1-19 are 20xx, 20-99 are 19xx), "0000/毎月/25" (year 0000 means
// no particular year), "2025/毎月/第2月曜日" (an n-th weekday code in the time field).
// With `monthFirst`, or when the third number is above 100, the numbers are month, day, year.
// Text after the day is ignored. Returns the null date when the text is not a date.
MDate parseDate(std::u16string_view text, bool monthFirst = false);

// "H:M" with 0 <= H < 24 and 0 <= M < 60 sets the time field of `date` (five-minute steps).
// Returns false and leaves `date` alone when the text is not a time of day.
bool parseTime(std::u16string_view text, MDate& date);

// What a number field accepts.
enum AmountMode : int {
    AmountNotNegative = -1, // 0 or more (any negative mode)
    AmountAnySign = 0,
    AmountPositive = 1, // 1 or more
};

struct AmountInput {
    int32_t value = 0;
    // A message was shown: the caller puts the focus back on the field and stays.
    bool refused = false;
};

// Reads a decimal number (optional sign, thousands commas and decimal point, blanks around it
// allowed; an input method's full-width forms count as their ASCII ones), refuses
// magnitudes above 2,000,000,000 and truncates toward zero. A refusal is told through MsgBox
// and gives -1 (0 for AmountAnySign).
AmountInput parseAmount(std::u16string_view text, int mode);

} // namespace tavimo
