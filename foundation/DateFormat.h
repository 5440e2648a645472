// Texts of date values: the short format codes, era names, weekday and half-year names, and
// the text of a recurring rule.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <string_view>

namespace tavimo {

// The first character of `code` chooses the pattern and the second its variant:
//   "/L" 2025/03/07   "/D" 03/07   "/d" 3/7   "/" (and other "/x") 25/03/07
//   "-L" 2025-03-07   "-" 25-03-07   "0L" 20250307   "0D" 0307
//   "De" 3/7(Fr)   "DJ" (and other "Dx") 3/7(金)
//   "FL" 2025年度   "F" '25年度
//   "MD" 03月07日   "M-" 2025-03   "M/" 2025/03   "ML" 2025年03月   "MW" 2025(令和7)年03月
//   "M" (and other "Mx") '25年03月   "T" 09:35 (empty without a time of day)
//   "WL" 2025年03月07日   "WW" 2025(令和7)年03月07日   "W" (and other "Wx") 25年03月07日
//   "YL" 2025年   "Y" '25年   anything else 25/03/07.
// The date value 0 is "0".
//
// `closingWord` up to 12 leaves "MW"/"WW" printing the date's own month; above 12 its bits
// 10-14 carry a closing day and they print the accounting month for it.
// For the "F" codes `closingWord` names the accounting year: up to 12 it is the first month of
// the year (closing day 0), above 12 bits 15-18 hold the first month and bits 10-14 the
// closing day. The year is labelled "年" when it starts in January, "年度" otherwise.
MString formatDate(MDate date, std::u16string_view code, uint32_t closingWord = 0);

// The era of a date; an empty name before 1873 and after 2118.
struct Era {
    std::u16string_view name;
    int year = 0;
};
Era eraOf(MDate date);

// Style 0 "令和7年", 1 "(令和7)", 2 "(令和7年)"; the first year reads 元. Empty without an era.
MString eraText(MDate date, int style);

// Index 0 Monday ... 6 Sunday. Style 0 "月", 1 "Mo", 2 "Mon", 3 "MON". Empty when out of range.
std::u16string_view weekdayName(int weekday, int style = 0);

// Months 0-5 into the accounting year are the first half. Style 0 上期/下期, 1 前期/後期,
// 2 前半/後半.
std::u16string_view halfYearName(int monthsIntoYear, int style = 0);

// A fixed-charge or monthly rule: "2025/03/25", "2025/毎月/末日", "0000/毎月/第2月曜".
// Year 4000 prints as 9999 and years below 100 as 0000; a rule without a date is "0".
MString recurrenceText(MDate rule);

} // namespace tavimo
