/*
 * Turns typed text into values: parseDate into a packed MDate, parseTime into its time field, and
 * parseAmount into a checked int32. parseDate walks the text once with a single position index. It
 * reads an optional era prefix, then three numbers with at most one separator character after
 * each, and then decides their order and fills in the century. readDigits, skipOne and startsWith
 * all advance or test that shared index and stop at the end of the text. parseAmount reports each
 * refusal to the user through MsgBox and returns a marker value.
 */
#include "foundation/DateParse.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"

#include <string>

namespace tavimo {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Reads at most `maxDigits` digits at `pos`; returns how many were read.
int readDigits(std::u16string_view s, size_t& pos, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    while (count < maxDigits && pos < s.size() && isDigit(s[pos])) {
        value = value * 10 + (s[pos] - u'0');
        ++pos;
        ++count;
    }
    return count;
}

// Skips at most one character, so a doubled separator leaves the second one in place.
void skipOne(std::u16string_view s, size_t& pos, std::u16string_view separators) {
    if (pos < s.size() && separators.find(s[pos]) != std::u16string_view::npos) ++pos;
}

// A position past the end is clamped, so a test near the end simply fails.
bool startsWith(std::u16string_view s, size_t pos, std::u16string_view what) {
    return s.substr(pos < s.size() ? pos : s.size()).starts_with(what);
}

constexpr std::u16string_view kWeekdayChars = u"月火水木金土日";

constexpr char16_t kMsgNotANumber[] =
    u"数値変換できない文字が含まれているか、空欄になっています。\n\n全角の数字や全角スペース文字が含まれてい"
    u"ませんか？\nまた、\"，\"(コンマ)や\"\\\"(円記号)"
    u"なども数値に変換できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。";
constexpr char16_t kMsgTooLarge[] =
    u"±20億を超える数値は入力できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。";
constexpr char16_t kMsgNegative[] = u"数値がマイナスです。\n1未満の値は入力できません。";
constexpr char16_t kMsgZero[] =
    u"数値が0(ゼロ)です。\n0以外の値を入力してください。\n\n※入力をキャンセルするには[ESC]"
    u"キーを押してください。";

// Largest magnitude accepted; it is below the int32 maximum of 2,147,483,647.
constexpr int64_t kAmountLimit = 2000000000;

} // namespace

MDate parseDate(std::u16string_view s, bool monthFirst) {
    // Texts of five characters or fewer are never dates.
    if (s.size() <= 5) return {};
    size_t pos = 0;

    int eraBase = 0;
    // The era base makes era year N into base + N: H31 gives 1988 + 31 = 2019. The letter or the
    // first kanji is enough, and the second kanji is optional.
    if (startsWith(s, 0, u"平") || startsWith(s, 0, u"H") || startsWith(s, 0, u"Ｈ")) {
        eraBase = 1988;
        ++pos;
        if (startsWith(s, pos, u"成")) ++pos;
    } else if (startsWith(s, 0, u"令") || startsWith(s, 0, u"R") || startsWith(s, 0, u"Ｒ")) {
        eraBase = 2018;
        ++pos;
        if (startsWith(s, pos, u"和")) ++pos;
    }

    int first = 0, firstDigits = 0;
    if (eraBase != 0 && startsWith(s, pos, u"元")) {
        first = 1;
        firstDigits = 1;
        ++pos;
    } else {
        // A six-character text allows only two year digits, so "250307" splits into 25, 03 and 07.
        // Other lengths allow four.
        firstDigits = readDigits(s, pos, s.size() == 6 ? 2 : 4, first);
    }
    first += eraBase;

    skipOne(s, pos, u"/-. 年");
    int second = 0, secondDigits = 0;
    bool everyMonth = false;
    // 毎月 takes two characters and leaves the month at 0.
    if (startsWith(s, pos, u"毎月")) {
        everyMonth = true;
        pos += 2;
    } else {
        secondDigits = readDigits(s, pos, 2, second);
    }

    skipOne(s, pos, u"/-. 月");
    // A one- or two-digit first number leaves room for a four-digit year at the end.
    int third = 0;
    // A four-digit third number is read whole: "3/7/2025" reads 2025 here, and the reordering
    // below makes it the year.
    const int thirdDigits =
        readDigits(s, pos, monthFirst || (firstDigits >= 1 && firstDigits <= 2) ? 4 : 2, third);

    // The n-th weekday stands in place of the day.
    int weekdayCode = 0;
    // The code is n * 10 plus the weekday index counted from Monday: 第2月曜 gives 20 and 第3金曜 gives
    // 34. This is the form recurrenceText prints back.
    if (thirdDigits == 0 && startsWith(s, pos, u"第") && pos + 3 < s.size() && s[pos + 1] >= u'1' &&
        s[pos + 1] <= u'8' && kWeekdayChars.find(s[pos + 2]) != std::u16string_view::npos &&
        s[pos + 3] == u'曜') {
        // "曜日" as typed, or "曜" alone as rule texts write it.
        weekdayCode = (s[pos + 1] - u'0') * 10 + static_cast<int>(kWeekdayChars.find(s[pos + 2]));
    }

    // Text with no number and no rule word is not a date.
    if (firstDigits == 0 && secondDigits == 0 && thirdDigits == 0 && !everyMonth && weekdayCode == 0)
        return {};

    int year = first, month = second, day = third, yearDigits = firstDigits;
    // A third number above 100 can only be a year, so it forces month-first order even without the
    // flag.
    if (monthFirst || third > 100) {
        month = first;
        day = second;
        year = third;
        yearDigits = thirdDigits;
    }
    // A real day takes precedence over an n-th weekday code.
    if (day != 0) weekdayCode = 0;

    // Year 0 typed with one or two digits ("00/3/7") means 2000. Year 0 typed with four digits
    // ("0000"), or not typed at all, becomes kNoYear. Years past kLastYear are clamped.
    if (year == 0)
        year = yearDigits >= 1 && yearDigits <= 2 ? 2000 : MDate::kNoYear;
    else if (year < 20)
        year += 2000;
    else if (year < 100)
        year += 1900;
    else if (year > MDate::kLastYear)
        year = MDate::kLastYear;

    // daysInMonth gives 31 for month 0, so "0000/毎月/31" passes. "2025/2/29" fails because 2025 is
    // not a leap year.
    if (month > 12 || day > daysInMonth(year, month)) return {};
    // The weekday code goes into the time field; without one the field is 0.
    return MDate::make(year, month, day).withTimeField(weekdayCode);
}

// "9:37" becomes time field 100 + 9 * 12 + 37 / 5 = 215, which reads back as 9:35.
bool parseTime(std::u16string_view s, MDate& date) {
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    size_t pos = 0;
    int hour = 0, minute = 0;
    if (readDigits(s, pos, 2, hour) == 0 || pos >= s.size() || s[pos] != u':') return false;
    ++pos;
    if (readDigits(s, pos, 2, minute) == 0 || pos != s.size()) return false;
    if (hour >= 24 || minute >= 60) return false;
    date = date.withTime(hour, minute);
    return true;
}

AmountInput parseAmount(std::u16string_view typed, int mode) {
    // Each refusal shows its message, then returns -1 for any nonzero mode or 0 for AmountAnySign.
    // `refused` is set so the caller can tell this apart from a real 0 or -1.
    const auto refuse = [mode](const char16_t* message) {
        MsgBox(MString(message), MString(), MsgInformation);
        return AmountInput{mode != 0 ? -1 : 0, true};
    };
    const std::u16string ascii = asciiNumberText(typed);
    std::u16string_view s = ascii;

    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) negative = s[pos++] == u'-';
    std::u16string whole;
    bool fraction = false, anyDigit = false;
    size_t groupDigits = 0;
    bool grouped = false;
    while (pos < s.size() && (isDigit(s[pos]) || s[pos] == u',')) {
        if (s[pos] == u',') {
            // Thousands grouping: a comma after 1-3 digits or a whole group, before three more.
            if (!anyDigit || (grouped ? groupDigits != 3 : groupDigits > 3)) return refuse(kMsgNotANumber);
            grouped = true;
            groupDigits = 0;
            ++pos;
            continue;
        }
        // Leading zeros are dropped, so whole.size() counts significant digits: "000123" keeps
        // "123".
        if (!whole.empty() || s[pos] != u'0') whole += s[pos];
        anyDigit = true;
        ++groupDigits;
        ++pos;
    }
    // A last group shorter than three digits, as in "12,34", is refused.
    if (grouped && groupDigits != 3) return refuse(kMsgNotANumber);
    if (pos < s.size() && s[pos] == u'.') {
        ++pos;
        while (pos < s.size() && isDigit(s[pos])) {
            // Fraction digits are checked but never added, which truncates the value. `fraction`
            // records whether any of them was nonzero, for the limit check.
            fraction = fraction || s[pos] != u'0';
            anyDigit = true;
            ++pos;
        }
    }
    // Leftover characters, such as a second point or a letter, are refused, and so is text with no
    // digit at all.
    if (!anyDigit || pos != s.size()) return refuse(kMsgNotANumber);

    // Compared before truncation: 2,000,000,000.5 is already too much.
    int64_t magnitude = 0;
    // More than ten significant digits is too large. With ten or fewer, the loop below cannot
    // overflow int64.
    if (whole.size() > 10) return refuse(kMsgTooLarge);
    for (char16_t c : whole)
        magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > kAmountLimit || (magnitude == kAmountLimit && fraction)) return refuse(kMsgTooLarge);

    // Within the limit the magnitude fits an int32. "-0" gives 0, which counts as zero, not as
    // negative.
    const int32_t value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    // AmountNotNegative and AmountPositive both refuse negatives; only AmountPositive also refuses
    // zero.
    if (value < 0 && mode != 0) return refuse(kMsgNegative);
    if (value == 0 && mode > 0) return refuse(kMsgZero);
    return AmountInput{value, false};
}

} // namespace tavimo
