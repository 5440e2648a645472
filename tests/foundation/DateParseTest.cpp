/*
 * Tests parseDate, parseTime and parseAmount, the readers behind typed dates, times and money
 * amounts. parseDate runs on parameter tables grouped by theme: eras, year forms, month-first
 * order, invalid input and recurrence rules. Each result is compared through show, so a failure
 * prints the year, month, day and time field. parseTime writes only the time field of an existing
 * MDate. parseAmount returns a value and a refused flag, and a refusal also puts up one
 * information message, which the test reads back from ScriptedMessages.
 */
#include "foundation/DateParse.h"
#include "foundation/DateFormat.h"
#include "support/ScriptedMessages.h"

#include "support/CaseNames.h"
#include <gtest/gtest.h>

using tavimo::MDate;

namespace {

constexpr MDate D(int y, int m, int d) {
    return MDate::make(y, m, d);
}

std::string utf8(std::u16string_view s) {
    return tavimo::MString(s).toUtf8();
}

// Spells out every part of an MDate, the time field included, so two dates that differ only in
// time never compare as equal text.
std::string show(MDate d) {
    return std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" + std::to_string(d.day()) + " t" +
           std::to_string(d.timeField());
}

struct DateCase {
    const char16_t* text;
    bool monthFirst;
    MDate expected; // null: not a date
};
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.text) << (c.monthFirst ? " month first" : "");
}

class DateParseCases : public testing::TestWithParam<DateCase> {};

TEST_P(DateParseCases, Reads) {
    const auto& c = GetParam();
    EXPECT_EQ(show(tavimo::parseDate(c.text, c.monthFirst)), show(c.expected))
        << utf8(c.text) << (c.monthFirst ? " (month first)" : "");
}

// Era names are read as Latin letters, full-width letters, kanji, or the one-kanji short form,
// with either 元 or 1 as the first year. Text after the date, as in "R7/3/7 x", is ignored.
INSTANTIATE_TEST_SUITE_P(
    Eras, DateParseCases,
    testing::Values(
        DateCase{u"R1.5.1", false, D(2019, 5, 1)}, DateCase{u"令和元年5月1日", false, D(2019, 5, 1)},
        DateCase{u"2019/5/1", false, D(2019, 5, 1)}, DateCase{u"Ｒ1.5.1", false, D(2019, 5, 1)},
        DateCase{u"令和1年5月1日", false, D(2019, 5, 1)}, DateCase{u"R01/05/01", false, D(2019, 5, 1)},
        DateCase{u"令元.5.1", false, D(2019, 5, 1)}, DateCase{u"H31/4/30", false, D(2019, 4, 30)},
        DateCase{u"平成31年4月30日", false, D(2019, 4, 30)}, DateCase{u"Ｈ31.4.30", false, D(2019, 4, 30)},
        DateCase{u"平成元年1月8日", false, D(1989, 1, 8)}, DateCase{u"R7/3/7 x", false, D(2025, 3, 7)}));

// In these cases two-digit years 00 to 19 land in the 2000s, while 25 and 99 land in the 1900s. A
// year above 4000 is clamped to 4000.
INSTANTIATE_TEST_SUITE_P(
    Years, DateParseCases,
    testing::Values(DateCase{u"19/3/7", false, D(2019, 3, 7)}, DateCase{u"25/3/7", false, D(1925, 3, 7)},
                    DateCase{u"01/3/7", false, D(2001, 3, 7)}, DateCase{u"00/3/7", false, D(2000, 3, 7)},
                    DateCase{u"99/12/31", false, D(1999, 12, 31)},
                    DateCase{u"5000/1/1", false, D(4000, 1, 1)},
                    DateCase{u"2025年3月7日", false, D(2025, 3, 7)},
                    DateCase{u"2025-03-07", false, D(2025, 3, 7)},
                    DateCase{u"2025.3.7", false, D(2025, 3, 7)}, DateCase{u"2025 3 7", false, D(2025, 3, 7)},
                    DateCase{u"20250307", false, D(2025, 3, 7)},
                    // Statement files put a time after the day; it is not read.
                    DateCase{u"20250307123000", false, D(2025, 3, 7)},
                    DateCase{u"2025/03/07 12:30", false, D(2025, 3, 7)},
                    // Six characters: the year has two digits.
                    DateCase{u"250307", false, D(1925, 3, 7)}));

// With monthFirst the last number is the year, so a leading four-digit year makes the text
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Order, DateParseCases,
    testing::Values(DateCase{u"3/7/2025", true, D(2025, 3, 7)}, DateCase{u"03/07/2025", true, D(2025, 3, 7)},
                    DateCase{u"3/7/25", true, D(1925, 3, 7)}, DateCase{u"12/31/2024", true, D(2024, 12, 31)},
                    // Without the flag a four-digit last number is a year all the same.
                    DateCase{u"3/7/2025", false, D(2025, 3, 7)},
                    DateCase{u"03/07/2025", false, D(2025, 3, 7)}, DateCase{u"2025/3/7", true, MDate()}));

// A day past the end of its month, month 13, or a one-digit year gives the null MDate. 2024/2/29
// passes because 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Invalid, DateParseCases,
    testing::Values(DateCase{u"2025/2/30", false, MDate()}, DateCase{u"2023/2/29", false, MDate()},
                    DateCase{u"2024/2/29", false, D(2024, 2, 29)}, DateCase{u"2025/4/31", false, MDate()},
                    DateCase{u"2025/13/1", false, MDate()}, DateCase{u"13/1/2025", true, MDate()},
                    DateCase{u"3/7/5", false, MDate()}, DateCase{u"", false, MDate()},
                    DateCase{u"abcdefg", false, MDate()}, DateCase{u"平成xxxx", false, MDate()},
                    DateCase{u"／／／／／／", false, MDate()}));

// 毎月 stores month 0 and 末日 stores day 0, while 0000 and 9999 map to years 44 and 4000, the same
// values recurrenceText writes back. An n-th weekday sets a time field with day 0. 第9 or an
// unknown weekday drops the weekday and keeps only the year with month 0, and day 32 is refused
// even with 毎月.
INSTANTIATE_TEST_SUITE_P(
    Rules, DateParseCases,
    testing::Values(DateCase{u"2025/毎月/25", false, D(2025, 0, 25)},
                    DateCase{u"2025年毎月25日", false, D(2025, 0, 25)},
                    DateCase{u"0000/毎月/25", false, D(44, 0, 25)},
                    DateCase{u"0000/02/29", false, D(44, 2, 29)},
                    DateCase{u"0000/毎月/31", false, D(44, 0, 31)}, DateCase{u"0000/毎月/32", false, MDate()},
                    DateCase{u"9999/03/末日", false, D(4000, 3, 0)},
                    DateCase{u"2025/毎月/第2月曜日", false, D(2025, 0, 0).withTimeField(20)},
                    DateCase{u"0000/06/第1日曜日", false, D(44, 6, 0).withTimeField(16)},
                    DateCase{u"0000/毎月/第8土曜", false, D(44, 0, 0).withTimeField(85)},
                    DateCase{u"2025/毎月/第9月曜日", false, D(2025, 0, 0)},
                    DateCase{u"2025/毎月/第2X曜日", false, D(2025, 0, 0)},
                    // A day and an n-th weekday together: the day wins.
                    DateCase{u"/02第2月曜日", true, D(44, 0, 2)}));

// parseTime stores 12:34 as field 250 and leaves the date part alone. Formatting then shows 12:30,
// so minutes are kept only to the five-minute step.
TEST(ParseTime, SetsTheTimeField) {
    MDate d = D(2025, 3, 7);
    ASSERT_TRUE(tavimo::parseTime(u"12:34", d));
    EXPECT_EQ(d.timeField(), 250);
    EXPECT_EQ(d.dateOnly(), D(2025, 3, 7));
    EXPECT_EQ(tavimo::formatDate(d, u"T"), u"12:30");

    struct Case {
        const char16_t* text;
        int field; // -1: not a time
    };
    // The accepted cases agree with a field of 100 + 12 × hour + minute / 5; for example 9:05
    // gives 100 + 108 + 1 = 209. Blanks around the time are allowed. An hour of 24 or more,
    // minutes of 60 or more, a missing part, a sign, or non-digits refuse the text.
    for (const Case& c :
         {Case{u"0:00", 100}, Case{u"23:59", 387}, Case{u"9:05", 209}, Case{u" 09:35 ", 215},
          Case{u"24:00", -1}, Case{u"12:60", -1}, Case{u"12", -1}, Case{u"12:", -1}, Case{u":30", -1},
          Case{u"ab:cd", -1}, Case{u"12:3x", -1}, Case{u"123:4", -1}, Case{u"-1:30", -1}, Case{u"", -1}}) {
        // The field starts at 23 so that a refusal can be seen leaving it untouched.
        MDate t = D(2025, 3, 7).withTimeField(23);
        EXPECT_EQ(tavimo::parseTime(c.text, t), c.field >= 0) << utf8(c.text);
        EXPECT_EQ(t.timeField(), c.field >= 0 ? c.field : 23) << utf8(c.text);
    }
}

// The exact message texts that parseAmount shows, compared character for character with what was
// put up.
const std::u16string kNotANumber =
    u"数値変換できない文字が含まれているか、空欄になっています。\n\n全角の数字や全角スペース文字が含まれてい"
    u"ませんか？\nまた、\"，\"(コンマ)や\"\\\"(円記号)"
    u"なども数値に変換できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。";
const std::u16string kTooLarge =
    u"±20億を超える数値は入力できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。";
const std::u16string kNegative = u"数値がマイナスです。\n1未満の値は入力できません。";
const std::u16string kZero =
    u"数値が0(ゼロ)です。\n0以外の値を入力してください。\n\n※入力をキャンセルするには[ESC]"
    u"キーを押してください。";

struct AmountCase {
    const char16_t* text;
    // The parseAmount mode. In these cases 0 accepts negatives and zero, 1 refuses both, -1
    // refuses negatives but accepts zero, and -3 refuses a negative.
    int mode;
    // The value expected even on a refusal: 0 in mode 0 and -1 in the other modes, in these cases.
    int32_t value;
    const std::u16string* message; // null: accepted
};
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << "\"" << tavimo::test::text(c.text) << "\" mode " << c.mode;
}

class ParseAmountCases : public testing::TestWithParam<AmountCase> {};

TEST_P(ParseAmountCases, ValueAndMessage) {
    const auto& c = GetParam();
    // Created before the call so that it catches any message parseAmount puts up.
    tavimo::test::ScriptedMessages messages;
    const tavimo::AmountInput got = tavimo::parseAmount(c.text, c.mode);
    EXPECT_EQ(got.value, c.value) << utf8(c.text) << " mode " << c.mode;
    EXPECT_EQ(got.refused, c.message != nullptr) << utf8(c.text) << " mode " << c.mode;
    if (c.message) {
        // A refused input shows exactly one message, with the program caption and the information
        // type.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, *c.message);
        EXPECT_EQ(messages.shown()[0].caption, u"タビモ家計簿");
        EXPECT_EQ(messages.shown()[0].type, tavimo::MsgInformation);
    } else {
        // An accepted input shows no message.
        EXPECT_TRUE(messages.empty()) << utf8(messages.last());
    }
}

// Decimals are cut toward zero, so " -12.9 " gives -12 and "-0.5" gives 0, which mode -1 accepts
// as zero instead of refusing as negative. ±2000000000 is the largest size allowed, with or
// without leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseAmountCases,
    testing::Values(AmountCase{u"1234", 0, 1234, nullptr}, AmountCase{u" -12.9 ", 0, -12, nullptr},
                    AmountCase{u"12.9", 1, 12, nullptr}, AmountCase{u"+5", 1, 5, nullptr},
                    AmountCase{u".5", 0, 0, nullptr}, AmountCase{u"7.", 0, 7, nullptr},
                    AmountCase{u"0", 0, 0, nullptr}, AmountCase{u"0", -1, 0, nullptr},
                    AmountCase{u"-0.5", -1, 0, nullptr}, AmountCase{u"-5", 0, -5, nullptr},
                    AmountCase{u"2000000000", 1, 2000000000, nullptr},
                    AmountCase{u"-2000000000", 0, -2000000000, nullptr},
                    AmountCase{u"2000000000.0", 0, 2000000000, nullptr},
                    AmountCase{u"0002000000000", 0, 2000000000, nullptr}));

// What an input method types: full-width digits, signs, commas and blanks read as ASCII, and
// commas taken as thousands grouping.
INSTANTIATE_TEST_SUITE_P(
    FullWidthAndGrouped, ParseAmountCases,
    testing::Values(AmountCase{u"２３８", 1, 238, nullptr}, AmountCase{u"－５００", 0, -500, nullptr},
                    AmountCase{u"−５００", 0, -500, nullptr}, AmountCase{u"＋１２．５", 1, 12, nullptr},
                    AmountCase{u"１，２３４", 1, 1234, nullptr}, AmountCase{u"1,000", 0, 1000, nullptr},
                    AmountCase{u"12　", 0, 12, nullptr},
                    AmountCase{u"-2,000,000,000", 0, -2000000000, nullptr},
                    AmountCase{u"1,234.5", 0, 1234, nullptr}, AmountCase{u"12,34", 0, 0, &kNotANumber},
                    AmountCase{u"1234,567", 0, 0, &kNotANumber}, AmountCase{u",123", 0, 0, &kNotANumber},
                    AmountCase{u"1,", 0, 0, &kNotANumber}, AmountCase{u"1,,000", 0, 0, &kNotANumber},
                    AmountCase{u"2,000,000,001", 0, 0, &kTooLarge}, AmountCase{u"－５", 1, -1, &kNegative}));

// "2000000000.5" is refused as too large even though it would cut to the limit, so the size check
// sees the fraction. In mode 1, "0.9" and "-0.9" cut to 0 and get the zero message, not the
// negative one. The yen sign, 円, an exponent and a second point all make the text not a number.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseAmountCases,
    testing::Values(AmountCase{u"", 0, 0, &kNotANumber}, AmountCase{u"", 1, -1, &kNotANumber},
                    AmountCase{u"\\100", -1, -1, &kNotANumber}, AmountCase{u"１２円", 0, 0, &kNotANumber},
                    AmountCase{u"1e3", 0, 0, &kNotANumber}, AmountCase{u".", 0, 0, &kNotANumber},
                    AmountCase{u"-", 0, 0, &kNotANumber}, AmountCase{u"1.2.3", 0, 0, &kNotANumber},
                    AmountCase{u"2000000000.5", 0, 0, &kTooLarge},
                    AmountCase{u"2000000001", 1, -1, &kTooLarge},
                    AmountCase{u"-2000000001", 0, 0, &kTooLarge},
                    AmountCase{u"99999999999999999999999", -1, -1, &kTooLarge},
                    AmountCase{u"-5", 1, -1, &kNegative}, AmountCase{u"-5", -1, -1, &kNegative},
                    AmountCase{u"-1.5", -3, -1, &kNegative}, AmountCase{u"0", 1, -1, &kZero},
                    AmountCase{u"0.9", 1, -1, &kZero}, AmountCase{u"-0.9", 1, -1, &kZero}));

} // namespace
