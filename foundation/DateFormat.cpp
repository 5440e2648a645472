/*
 * Builds the display texts of packed MDate values. formatDate reads a two-character code and hands
 * off to small builders: ymd for the slash, dash and digit-only forms, fiscalYear and shownMonth
 * for the accounting forms driven by a closing word, eraText for the era in parentheses, and
 * weekdayName for the weekday. Every number goes through appendNumber by way of put, which returns
 * the string so that a separator can be appended in the same expression. recurrenceText separately
 * turns a rule date, whose time field may hold an n-th weekday code, into its year/month/day text.
 */
#include "foundation/DateFormat.h"

#include <array>

namespace tavimo {

using namespace std::string_view_literals;

namespace {

// Appends `value` in decimal, padded with zeros to `width` digits.
void appendNumber(MString& out, int64_t value, int width = 0) {
    // The sign goes before the padding zeros, so -7 at width 3 gives "-007".
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    // Digits are collected least significant first and written back in reverse order.
    char16_t digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    // Width only pads and never cuts: 7 at width 2 is "07", but 2025 at width 2 stays "2025".
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n > 0)
        out += digits[--n];
}

// Returns `out` so that a separator can be chained onto the call, as in put(out, month, 2) +=
// u'/'.
MString& put(MString& out, int64_t value, int width) {
    appendNumber(out, value, width);
    return out;
}

// Rows are the weekdayName styles; columns are the weekday index, from Monday (0) to Sunday (6),
// which matches MDate::weekday.
constexpr std::array<std::array<std::u16string_view, 7>, 4> kWeekdayNames = {{
    {u"月", u"火", u"水", u"木", u"金", u"土", u"日"},
    {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"},
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT", u"SUN"},
}};

// Rows are the halfYearName styles; column 0 is the first half and column 1 the second.
constexpr std::array<std::array<std::u16string_view, 2>, 3> kHalfYearNames = {{
    {u"上期", u"下期"},
    {u"前期", u"後期"},
    {u"前半", u"後半"},
}};

// `from` is the first day the name applies. `firstYear` is the calendar year counted as era year
// 1, so the era year is year - firstYear + 1.
struct EraStart {
    MDate from;
    std::u16string_view name;
    int firstYear;
};
// Newest first; the last era applies from 1873 on.
constexpr EraStart kEras[] = {
    {MDate::make(2019, 5, 1), u"令和", 2019},   {MDate::make(1989, 1, 8), u"平成", 1989},
    {MDate::make(1926, 12, 25), u"昭和", 1926}, {MDate::make(1912, 7, 30), u"大正", 1912},
    {MDate::make(1873, 1, 1), u"明治", 1868},
};
// eraOf gives no era to dates in any later year.
constexpr int kLastEraYear = 2118;

// Year (four digits or two), month and day, each two digits, joined by `sep`.
MString ymd(MDate d, bool fullYear, std::u16string_view sep) {
    MString out;
    // Without fullYear only the last two digits print: 2025 gives "25" and 2005 gives "05".
    put(out, fullYear ? d.year() : d.year() % 100, fullYear ? 4 : 2) += sep;
    put(out, d.month(), 2) += sep;
    return put(out, d.day(), 2);
}

// The month "MW" and "WW" print.
int shownMonth(MDate date, uint32_t closingWord) {
    // A closing word of 12 or less carries no closing day, so the calendar month is shown. Above
    // 12, bits 10-14 give the closing day, and a day after it moves to the next month: with
    // closing day 20, March 25 shows 04.
    if (closingWord <= 12) return date.month();
    return date.accountingMonth(static_cast<int>((closingWord >> 10) & 0x1F));
}

MString fiscalYear(MDate date, bool fullYear, uint32_t closingWord) {
    // Up to 12, the word itself is the first month. Example: word 4 with date 2025/03/07 gives
    // accounting month 3, which is before April, so the year is 2024 and the text is "2024年度", or
    // "'24年度" in short form.
    int firstMonth = static_cast<int>(closingWord);
    int closingDay = 0;
    if (closingWord > 12) {
        firstMonth = static_cast<int>((closingWord >> 15) & 0xF);
        closingDay = static_cast<int>((closingWord >> 10) & 0x1F);
    }
    const int year = date.accountingYear(firstMonth, closingDay);
    MString out;
    if (!fullYear) out += u'\'';
    put(out, fullYear ? year : year % 100, fullYear ? 4 : 2);
    out += firstMonth == 1 ? u"年"sv : u"年度"sv;
    return out;
}

} // namespace

std::u16string_view weekdayName(int weekday, int style) {
    // Out-of-range indexes give an empty view instead of reading outside the table.
    if (weekday < 0 || weekday > 6 || style < 0 || style > 3) return {};
    return kWeekdayNames[style][weekday];
}

std::u16string_view halfYearName(int monthsIntoYear, int style) {
    // Unknown styles fall back to style 0. Values below 6 pick the first half and all others the
    // second.
    if (style < 0 || style > 2) style = 0;
    return kHalfYearNames[style][monthsIntoYear < 6 ? 0 : 1];
}

Era eraOf(MDate date) {
    const int year = date.year();
    // Years after kLastEraYear, and dates before the oldest era start, end with the empty Era.
    if (year > kLastEraYear) return {};
    // kEras is newest first, so the first start the date is not before gives its era: 2025/03/07
    // matches the 2019 entry, giving era year 2025 - 2019 + 1 = 7.
    for (const EraStart& era : kEras)
        if (!date.before(era.from)) return {era.name, year - era.firstYear + 1};
    return {};
}

MString eraText(MDate date, int style) {
    const Era era = eraOf(date);
    if (era.name.empty()) return {};
    MString out;
    // Styles 1 and 2 wrap the text in parentheses, and only style 1 leaves out 年.
    if (style == 1 || style == 2) out += u'(';
    out += era.name;
    if (era.year == 1)
        out += u"元"sv;
    else
        appendNumber(out, era.year);
    if (style != 1) out += u"年"sv;
    if (style == 1 || style == 2) out += u')';
    return out;
}

MString formatDate(MDate date, std::u16string_view code, uint32_t closingWord) {
    // Only the all-zero word prints "0". A word holding just time or flag bits is still formatted.
    if (date.word() == 0) return MString(u"0");
    // A missing character becomes NUL, which no case matches, so an empty code ends in the default
    // 25/03/07 form.
    const char16_t kind = code.empty() ? u'\0' : code[0];
    const char16_t variant = code.size() > 1 ? code[1] : u'\0';
    const int year = date.year(), month = date.month(), day = date.day();
    MString out;
    switch (kind) {
    case u'/':
        if (variant == u'L') return ymd(date, true, u"/");
        if (variant == u'D') {
            put(out, month, 2) += u'/';
            return put(out, day, 2);
        }
        if (variant == u'd') {
            put(out, month, 0) += u'/';
            return put(out, day, 0);
        }
        return ymd(date, false, u"/");
    case u'-':
        return ymd(date, variant == u'L', u"-");
    case u'0':
        if (variant == u'L') return ymd(date, true, u"");
        if (variant == u'D') {
            put(out, month, 2);
            return put(out, day, 2);
        }
        // "0" codes with a variant other than L or D fall through to the default form after the
        // switch.
        break;
    case u'D':
        put(out, month, 0) += u'/';
        put(out, day, 0) += u'(';
        // Only "De" uses the two-letter style; every other variant uses style 0.
        out += weekdayName(date.weekday(), variant == u'e' ? 1 : 0);
        out += u')';
        return out;
    case u'F':
        return fiscalYear(date, variant == u'L', closingWord);
    case u'M':
        switch (variant) {
        case u'D':
            put(out, month, 2) += u"月"sv;
            put(out, day, 2) += u"日"sv;
            return out;
        case u'-':
        case u'/':
            // The variant character itself is the separator, which is why "M-" and "M/" share this
            // branch.
            put(out, year, 4) += variant;
            return put(out, month, 2);
        case u'L':
            put(out, year, 4) += u"年"sv;
            put(out, month, 2) += u"月"sv;
            return out;
        case u'W':
            // eraText style 1 gives "(令和7)" without 年, so 年 is added after it. shownMonth may
            // replace the calendar month with the accounting month.
            put(out, year, 4) += eraText(date, 1);
            out += u"年"sv;
            put(out, shownMonth(date, closingWord), 2) += u"月"sv;
            return out;
        default:
            out += u'\'';
            put(out, year % 100, 2) += u"年"sv;
            put(out, month, 2) += u"月"sv;
            return out;
        }
    case u'T':
        // Rule codes below 100 and words above the last time of day are no time.
        if (date.timeField() < 100 || date.timeField() > 387) return out;
        put(out, date.hour(), 2) += u':';
        return put(out, date.minute(), 2);
    case u'W':
        if (variant == u'W') {
            put(out, year, 4) += eraText(date, 1);
            out += u"年"sv;
            put(out, shownMonth(date, closingWord), 2) += u"月"sv;
        } else {
            put(out, variant == u'L' ? year : year % 100, variant == u'L' ? 4 : 2) += u"年"sv;
            put(out, month, 2) += u"月"sv;
        }
        put(out, day, 2) += u"日"sv;
        return out;
    case u'Y':
        if (variant == u'L') return put(out, year, 4) += u"年"sv;
        out += u'\'';
        put(out, year % 100, 2) += u"年"sv;
        return out;
    default:
        break;
    }
    // Reached by codes whose first character has no case, and by "0" codes with other variants.
    return ymd(date, false, u"/");
}

MString recurrenceText(MDate rule) {
    // dateKey ignores the time field, so a rule that holds only a weekday code and no date still
    // prints "0".
    if (rule.dateKey() == 0) return MString(u"0");
    int year = rule.year();
    // kNoYear is below 100, so it prints as 0000.
    if (year == MDate::kLastYear)
        year = 9999;
    else if (year < 100)
        year = 0;
    MString out;
    put(out, year, 4) += u'/';
    // Month 0 means every month.
    if (rule.month() == 0)
        out += u"毎月"sv;
    else
        put(out, rule.month(), 2);
    out += u'/';
    const int code = rule.timeField();
    if (rule.day() != 0) {
        put(out, rule.day(), 2);
    } else if (code >= 10 && code < 100 && code % 10 <= 6) {
        out += u"第"sv;
        put(out, code / 10, 0) += weekdayName(code % 10, 0);
        out += u"曜"sv;
    } else {
        out += u"末日"sv;
    }
    return out;
}

} // namespace tavimo
