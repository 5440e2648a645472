/*
 * Tests the text forms of MDate: formatDate with its style codes, era names, weekday and half-year
 * names, and recurrence rules written as text. One Friday in March 2025 runs through the whole
 * table of codes. Other tests cover the empty date, time fields, a closing day that moves a date
 * into the next month, and fiscal-year labels built from a packed word. The last test sends rule
 * text back through parseDate to check the round trip.
 */
#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"

#include "support/CaseNames.h"
#include <gtest/gtest.h>

using tavimo::MDate;

namespace {

// Short form of MDate::make, so each case fits on one line.
constexpr MDate D(int y, int m, int d) {
    return MDate::make(y, m, d);
}

// Compares as UTF-8 so that gtest prints readable Japanese when a case fails.
std::string utf8(std::u16string_view s) {
    return tavimo::MString(s).toUtf8();
}

struct CodeCase {
    const char16_t* code;
    const char16_t* expected;
};
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.code);
}

class DateFormatCodes : public testing::TestWithParam<CodeCase> {};

// 2025-03-07 is a Friday; the time of day shows only in "T".
TEST_P(DateFormatCodes, Friday7March2025) {
    // 9:35 is set so that "T" has a time to show; every other code in the table leaves the time
    // out.
    const MDate date = D(2025, 3, 7).withTime(9, 35);
    EXPECT_EQ(utf8(tavimo::formatDate(date, GetParam().code)), utf8(GetParam().expected))
        << "code " << utf8(GetParam().code);
}

// Unknown or empty codes fall back to a two-digit year with slashes, as the "", "Q" and "0" cases
// show.
INSTANTIATE_TEST_SUITE_P(
    Table, DateFormatCodes,
    testing::Values(CodeCase{u"/L", u"2025/03/07"}, CodeCase{u"/D", u"03/07"}, CodeCase{u"/d", u"3/7"},
                    CodeCase{u"/", u"25/03/07"}, CodeCase{u"/S", u"25/03/07"}, CodeCase{u"-L", u"2025-03-07"},
                    CodeCase{u"-", u"25-03-07"}, CodeCase{u"0L", u"20250307"}, CodeCase{u"0D", u"0307"},
                    CodeCase{u"DJ", u"3/7(金)"}, CodeCase{u"DE", u"3/7(金)"}, CodeCase{u"D", u"3/7(金)"},
                    CodeCase{u"De", u"3/7(Fr)"}, CodeCase{u"FL", u"2025年度"}, CodeCase{u"F", u"'25年度"},
                    CodeCase{u"MD", u"03月07日"}, CodeCase{u"M-", u"2025-03"}, CodeCase{u"M/", u"2025/03"},
                    CodeCase{u"ML", u"2025年03月"}, CodeCase{u"MW", u"2025(令和7)年03月"},
                    CodeCase{u"M", u"'25年03月"}, CodeCase{u"Mx", u"'25年03月"}, CodeCase{u"T", u"09:35"},
                    CodeCase{u"WL", u"2025年03月07日"}, CodeCase{u"WW", u"2025(令和7)年03月07日"},
                    CodeCase{u"W", u"25年03月07日"}, CodeCase{u"Wx", u"25年03月07日"},
                    CodeCase{u"YL", u"2025年"}, CodeCase{u"Y", u"'25年"}, CodeCase{u"Yx", u"'25年"},
                    CodeCase{u"", u"25/03/07"}, CodeCase{u"Q", u"25/03/07"}, CodeCase{u"0", u"25/03/07"}));

TEST(DateFormat, SpecialValues) {
    // An empty MDate formats as "0" whatever the code.
    EXPECT_EQ(tavimo::formatDate(MDate(), u"/L"), u"0");
    EXPECT_EQ(tavimo::formatDate(MDate(), u"T"), u"0");
    // A date with no time field formats "T" as an empty string.
    EXPECT_EQ(tavimo::formatDate(D(2025, 3, 7), u"T"), u"");
    EXPECT_EQ(tavimo::formatDate(D(2025, 3, 7).withTimeField(23), u"T"), u""); // a rule code
    EXPECT_EQ(tavimo::formatDate(D(2025, 3, 7).withTimeField(387), u"T"), u"23:55");
    EXPECT_EQ(tavimo::formatDate(D(2025, 3, 7).withTimeField(100), u"T"), u"00:00");
    // A two-digit year keeps its leading zero.
    EXPECT_EQ(utf8(tavimo::formatDate(D(2007, 1, 2), u"/")), "07/01/02");
    EXPECT_EQ(utf8(tavimo::formatDate(D(1800, 3, 7), u"MW")), "1800年03月"); // no era
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 9), u"De")), "3/9(Su)");
}

TEST(DateFormat, ClosingWordMovesTheMonth) {
    // The closing day sits ten bits up in the word, so 20u << 10 means the 20th. With "MW" or
    // "WW", a date after the 20th is labelled with the following month.
    const uint32_t closing20 = 20u << 10;
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 21), u"MW", closing20)), "2025(令和7)年04月");
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 20), u"MW", closing20)), "2025(令和7)年03月");
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 21), u"WW", closing20)), "2025(令和7)年04月21日");
    // Up to 12 the date's own month is shown.
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 21), u"MW", 12)), "2025(令和7)年03月");
    // Other codes ignore it.
    EXPECT_EQ(utf8(tavimo::formatDate(D(2025, 3, 21), u"ML", closing20)), "2025年03月");
}

TEST(DateFormat, FiscalYearLabels) {
    struct Case {
        MDate date;
        const char16_t* code;
        uint32_t word;
        const char* expected;
    };
    // In this word the first month sits fifteen bits up and the closing day ten bits up. A plain 4
    // or 1 gives only a first month, with no closing day.
    const uint32_t april20 = (4u << 15) | (20u << 10);
    // With first month 4, March belongs to the fiscal year that began the April before, so
    // 2025-03-07 is 2024年度. A first month of 1 labels calendar years with 年 instead of 年度. With a
    // closing day of 20, a date after the 20th counts in the next month, so 2025-12-25 falls into
    // January and is labelled 2026年.
    for (const Case& c : {
             Case{D(2025, 3, 7), u"FL", 4, "2024年度"},
             Case{D(2025, 4, 1), u"FL", 4, "2025年度"},
             Case{D(2025, 3, 7), u"F", 4, "'24年度"},
             Case{D(2025, 3, 7), u"FL", 1, "2025年"},
             Case{D(2025, 1, 1), u"F", 1, "'25年"},
             Case{D(2000, 3, 7), u"F", 4, "'99年度"},
             // First month and closing day packed like a date: April, closing on the 20th.
             Case{D(2025, 3, 21), u"FL", april20, "2025年度"},
             Case{D(2025, 3, 20), u"FL", april20, "2024年度"},
             Case{D(2025, 12, 25), u"FL", (1u << 15) | (20u << 10), "2026年"},
         }) {
        EXPECT_EQ(utf8(tavimo::formatDate(c.date, c.code, c.word)), c.expected)
            << utf8(tavimo::formatDate(c.date, u"/L")) << " " << c.word;
    }
}

TEST(DateEra, StartsAndStyles) {
    struct Case {
        MDate date;
        const char* style0;
    };
    // Style 0 gives the era name with its year and 年, writing the first year as 元. Dates before
    // 1873, or after the last year of 令和 that these cases accept, give an empty string.
    for (const Case& c : {
             Case{D(2019, 4, 30), "平成31年"},
             Case{D(2019, 5, 1), "令和元年"},
             Case{D(2025, 3, 7).withTime(9, 35), "令和7年"},
             Case{D(2118, 12, 31), "令和100年"},
             Case{D(2119, 1, 1), ""},
             Case{D(1989, 1, 7), "昭和64年"},
             Case{D(1989, 1, 8), "平成元年"},
             Case{D(1926, 12, 24), "大正15年"},
             Case{D(1926, 12, 25), "昭和元年"},
             Case{D(1912, 7, 29), "明治45年"},
             Case{D(1912, 7, 30), "大正元年"},
             Case{D(1873, 1, 1), "明治6年"},
             Case{D(1872, 12, 31), ""},
             Case{D(44, 3, 7), ""},
         }) {
        EXPECT_EQ(utf8(tavimo::eraText(c.date, 0)), c.style0) << utf8(tavimo::formatDate(c.date, u"/L"));
    }
    // Style 1 brackets the era and year without 年, and style 2 brackets them with 年; both are
    // empty outside the eras.
    EXPECT_EQ(utf8(tavimo::eraText(D(2025, 3, 7), 1)), "(令和7)");
    EXPECT_EQ(utf8(tavimo::eraText(D(2025, 3, 7), 2)), "(令和7年)");
    EXPECT_EQ(utf8(tavimo::eraText(D(2019, 5, 1), 1)), "(令和元)");
    EXPECT_EQ(utf8(tavimo::eraText(D(2019, 5, 1), 2)), "(令和元年)");
    EXPECT_EQ(utf8(tavimo::eraText(D(1800, 5, 1), 2)), "");
    EXPECT_EQ(tavimo::eraOf(D(2025, 3, 7)).year, 7);
}

TEST(DateFormat, WeekdayAndHalfYearNames) {
    // Weekdays are numbered from Monday as 0, so 4 is Friday and 6 is Sunday. Styles 0 to 3 pick
    // the form, and an index or style outside the table gives an empty string.
    EXPECT_EQ(utf8(tavimo::weekdayName(4, 0)), "金");
    EXPECT_EQ(utf8(tavimo::weekdayName(4, 1)), "Fr");
    EXPECT_EQ(utf8(tavimo::weekdayName(4, 2)), "Fri");
    EXPECT_EQ(utf8(tavimo::weekdayName(6, 3)), "SUN");
    EXPECT_EQ(utf8(tavimo::weekdayName(0, 0)), "月");
    EXPECT_TRUE(tavimo::weekdayName(7, 0).empty());
    EXPECT_TRUE(tavimo::weekdayName(-1, 0).empty());
    EXPECT_TRUE(tavimo::weekdayName(0, 4).empty());

    // Half-year names take a month index counted from 0: 0 to 5 is the first half and 6 to 11 the
    // second, and the style picks the wording.
    EXPECT_EQ(utf8(tavimo::halfYearName(0, 0)), "上期");
    EXPECT_EQ(utf8(tavimo::halfYearName(5, 0)), "上期");
    EXPECT_EQ(utf8(tavimo::halfYearName(6, 0)), "下期");
    EXPECT_EQ(utf8(tavimo::halfYearName(2, 1)), "前期");
    EXPECT_EQ(utf8(tavimo::halfYearName(11, 1)), "後期");
    EXPECT_EQ(utf8(tavimo::halfYearName(11, 2)), "後半");
}

TEST(DateFormat, RecurrenceTextReadsBack) {
    struct Case {
        MDate rule;
        const char* text;
    };
    // Each rule is written out and read back through parseDate to the same MDate. Month 0 prints
    // as 毎月, and day 0 prints as 末日, or as an n-th weekday when a time field is set. Years 44 and
    // 4000 print as 0000 and 9999.
    for (const Case& c : {
             Case{D(2025, 3, 25), "2025/03/25"},
             Case{D(44, 0, 25), "0000/毎月/25"},
             Case{D(4000, 3, 0), "9999/03/末日"},
             Case{D(44, 0, 0).withTimeField(20), "0000/毎月/第2月曜"},
             Case{D(2025, 6, 0).withTimeField(16), "2025/06/第1日曜"},
             Case{D(44, 2, 29), "0000/02/29"},
         }) {
        EXPECT_EQ(utf8(tavimo::recurrenceText(c.rule)), c.text);
        EXPECT_EQ(tavimo::parseDate(tavimo::recurrenceText(c.rule)), c.rule) << c.text;
    }
    EXPECT_EQ(tavimo::recurrenceText(MDate()), u"0");
    // A time field on a date with no date part still writes "0".
    EXPECT_EQ(tavimo::recurrenceText(MDate(20)), u"0"); // a code without a date
}

} // namespace
