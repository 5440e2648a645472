/*
 * Formats integers by the patterns described in the header. sections splits the pattern at
 * unquoted ';', formatNumber picks a section by the value's sign, and render lays the digits over
 * that section. render passes over the section three times: the first finds the placeholder span
 * and the count of required digits, the second looks for a grouping comma, and the last copies
 * literal text while writing the whole digit string at the first placeholder.
 */
#include "foundation/NumberPattern.h"

#include <array>

namespace tavimo {

namespace {

// Splits at ';' outside quotes into at most three sections.
std::array<std::u16string_view, 3> sections(std::u16string_view pattern, int& count) {
    std::array<std::u16string_view, 3> parts{};
    count = 0;
    size_t start = 0;
    bool quoted = false;
    // The loop runs one past the end to close the last section, and stops after three sections, so
    // text after a third ';' is dropped. An apostrophe toggles quoting wherever it stands.
    for (size_t i = 0; i <= pattern.size() && count < 3; ++i) {
        if (i < pattern.size() && pattern[i] == u'\'') quoted = !quoted;
        if (i == pattern.size() || (pattern[i] == u';' && !quoted)) {
            parts[count++] = pattern.substr(start, i - start);
            start = i + 1;
        }
    }
    return parts;
}

MString render(uint64_t magnitude, std::u16string_view section, bool minus) {
    // Where each unit stands: inside quotes or not; the placeholders outside quotes.
    std::u16string_view::size_type firstPlaceholder = std::u16string_view::npos, lastPlaceholder = 0;
    int required = 0;
    bool quoted = false, seenZero = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char16_t c = section[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'#' || c == u'0')) {
            if (firstPlaceholder == std::u16string_view::npos) firstPlaceholder = i;
            lastPlaceholder = i;
            // The placeholders from the first '0' on give the least number of digits shown.
            seenZero = seenZero || c == u'0';
            // In "#,##0" only the last placeholder counts, so 0 still shows "0".
            if (seenZero) ++required;
        }
    }
    // A comma between placeholders asks for grouping; elsewhere it is text.
    const auto isGroupComma = [&](size_t i, bool inQuotes) {
        return !inQuotes && section[i] == u',' && firstPlaceholder != std::u16string_view::npos &&
               i > firstPlaceholder && i < lastPlaceholder;
    };
    bool grouping = false;
    quoted = false;
    for (size_t i = 0; i < section.size(); ++i) {
        if (section[i] == u'\'')
            quoted = !quoted;
        else if (isGroupComma(i, quoted))
            grouping = true;
    }

    std::u16string digits;
    for (uint64_t v = magnitude; v > 0; v /= 10)
        digits.insert(digits.begin(), char16_t(u'0' + v % 10));
    // Zero padding comes before grouping, so "0,000" with 5 gives "0005" and then "0,005".
    while (digits.size() < size_t(required))
        digits.insert(digits.begin(), u'0');
    // Commas are inserted from the right: "1234567" gets one at 4 and then at 1, giving
    // "1,234,567".
    if (grouping)
        for (size_t i = digits.size(); i > 3; i -= 3)
            digits.insert(i - 3, 1, u',');

    MString out;
    // The minus goes before everything, literal text included: -5 through "'('#円')'" gives
    // "-(5円)".
    if (minus) out += u'-';
    quoted = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char16_t c = section[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            out += c;
        } else if (c == u'#' || c == u'0') {
            // All digits are written at the first placeholder; the other placeholders only mark
            // the span.
            if (i == firstPlaceholder) out += std::u16string_view(digits);
        } else if (!isGroupComma(i, false)) {
            out += c;
        }
    }
    return out;
}

} // namespace

MString formatNumber(int64_t value, std::u16string_view pattern) {
    // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude 2^63 has no int64_t
    // form.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    int count = 0;
    const auto parts = sections(pattern, count);
    // An empty pattern shows plain digits, at least one: 0 gives "0" and -7 gives "-7".
    if (pattern.empty()) {
        MString out;
        if (value < 0) out += u'-';
        return out += render(magnitude, u"0", false);
    }
    if (value < 0) {
        // An empty negative section, as in "#;;'-'", falls back to the first section with a minus.
        if (count >= 2 && !parts[1].empty()) return render(magnitude, parts[1], false);
        return render(magnitude, parts[0], true);
    }
    if (value == 0 && count >= 3 && !parts[2].empty()) return render(0, parts[2], false);
    return render(magnitude, parts[0], false);
}

} // namespace tavimo
