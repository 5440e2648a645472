/*
 * Small readers for statement fields: amounts in whole yen, a digit test, blank trimming and a
 * check that a date is complete.
 */
#include "statements/StatementFields.h"

#include "foundation/TextHelpers.h"

#include <cmath>

namespace tavimo {

int32_t statementAmount(std::u16string_view text) {
    const MString trimmed = trimBlanks(text);
    std::u16string kept;
    for (char16_t c : trimmed.view())
        if (c != 0x00A5) kept.push_back(c); // the half-width yen sign; the helper drops the others
    const double value = amountFromText(kept);
    // The test is written as a negated comparison so that a NaN result also gives 0. The cast then
    // drops the fraction toward zero, so -12.7 becomes -12.
    if (!(std::fabs(value) <= 2000000000.0)) return 0;
    return static_cast<int32_t>(value);
}

bool hasDigit(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9') return true;
    return false;
}

MString trimBlanks(std::u16string_view text) {
    // Only these three count as blanks; line breaks and other spaces are kept.
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return MString(text);
}

bool isFullDate(MDate date) {
    return !date.isNull() && date.year() != MDate::kNoYear && date.month() >= 1 && date.month() <= 12 &&
           date.day() >= 1;
}

} // namespace tavimo
