/*
 * Tests formatNumber patterns. A pattern has up to three ';' sections, for positive, negative and
 * zero values. Within them, '#' is an optional digit, ',' groups by thousands, '0' forces a digit,
 * quoted text is a literal, and any other character is copied as it stands. Each case compares
 * UTF-8 text, so a failure prints readable strings.
 */
#include "foundation/NumberPattern.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include <cstdint>
#include <limits>

namespace {

struct PatternCase {
    const char16_t* pattern;
    int64_t value;
    const char16_t* expected;
};
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.pattern) << " " << c.value;
}

class NumberPatternCases : public testing::TestWithParam<PatternCase> {};

TEST_P(NumberPatternCases, Formats) {
    const auto& c = GetParam();
    // Comparing as UTF-8 std::string lets gtest print both sides as text.
    EXPECT_EQ(tavimo::formatNumber(c.value, c.pattern).toUtf8(), tavimo::MString(c.expected).toUtf8())
        << tavimo::MString(c.pattern).toUtf8() << " with " << c.value;
}

// The int64 extremes. kMin has no positive int64 counterpart, yet every one of its digits must
// still be printed.
constexpr auto kMin = std::numeric_limits<int64_t>::min();
constexpr auto kMax = std::numeric_limits<int64_t>::max();

// Zero takes the third section. A negative value that uses its own section gets no extra '-', so
// -1234 prints as '△1,234'. Grouping does not depend on how many '#' the pattern has, so 1234567
// shows two commas.
INSTANTIATE_TEST_SUITE_P(
    ThreeSections, NumberPatternCases,
    testing::Values(PatternCase{u"#,##  ;'△'#,##  ;'-'  ", 1234567, u"1,234,567  "},
                    PatternCase{u"#,##  ;'△'#,##  ;'-'  ", -1234, u"△1,234  "},
                    PatternCase{u"#,##  ;'△'#,##  ;'-'  ", 0, u"-  "},
                    PatternCase{u"#,##  ;'△'#,##  ;'-'  ", 999, u"999  "},
                    PatternCase{u"'(増減額 '#,##) ;'(増減額 △'#,##) ;'-'  ", -300, u"(増減額 △300) "},
                    PatternCase{u"+#,###;-#,###;0", 5, u"+5"}, PatternCase{u"+#,###;-#,###;0", -5, u"-5"},
                    PatternCase{u"+#,###;-#,###;0", 0, u"0"},
                    // An empty negative section falls back to the first with a minus.
                    PatternCase{u"#,### ;;'- '", -5000, u"-5,000 "}, PatternCase{u"#,### ;;'- '", 0, u"- "}));

// With a single section, a negative value gets '-' in front of the whole output, literals
// included. Zero under only '#' prints no digit, while '0' forces one and "000" pads to three
// digits. A quoted ';' is not a separator, an unclosed quote runs to the end, and an empty pattern
// prints the plain number.
INSTANTIATE_TEST_SUITE_P(
    OneSection, NumberPatternCases,
    testing::Values(PatternCase{u"'('#,###円')'", 1234, u"(1,234円)"},
                    PatternCase{u"'('#,###円')'", -1234, u"-(1,234円)"},
                    PatternCase{u"'('#,###円')'", 0, u"(円)"}, PatternCase{u"#,##", 0, u""},
                    PatternCase{u"#,###0", 0, u"0"}, PatternCase{u"#,###0 ", 1000, u"1,000 "},
                    PatternCase{u"'平均金額：'#,###0'円'", 98765, u"平均金額：98,765円"},
                    PatternCase{u" ##月 ", 3, u" 3月 "}, PatternCase{u"'+' #,### ", 12, u"+ 12 "},
                    PatternCase{u"#,###,### ", 1234567890, u"1,234,567,890 "}, PatternCase{u"000", 5, u"005"},
                    PatternCase{u"#", 1234567, u"1234567"}, PatternCase{u"'a;b'#", 5, u"a;b5"},
                    PatternCase{u"'x'", 5, u"x"}, PatternCase{u"'unclosed", 5, u"unclosed"},
                    PatternCase{u"", -42, u"-42"}, PatternCase{u"", 0, u"0"},
                    PatternCase{u"#,###", kMin, u"-9,223,372,036,854,775,808"},
                    PatternCase{u"#,###", kMax, u"9,223,372,036,854,775,807"},
                    PatternCase{u"#,###;'△'#,###", kMin, u"△9,223,372,036,854,775,808"}));

} // namespace
