// The adding machine of the calculator window: sums, operators replacing each other, the
// percentages with both roundings, the backspace that brings a number back, and what is shown.
#include "foundation/Calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace tavimo {
namespace {

// Feeds a key script: digits, "+", "-", "%", "3", "5" as the fixed rates are written "<3>", "<5>",
// "B" backspace, "C" clear all, "R" rounding, "=" evaluate, "z" the "00" button.
void run(Calculator& c, std::string_view keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const char k = keys[i];
        if (k >= '0' && k <= '9')
            c.digit(k - '0');
        else if (k == '+')
            c.add();
        else if (k == '-')
            c.subtract();
        else if (k == '%')
            c.percent();
        else if (k == '<') {
            c.fixedPercent(keys[i + 1] - '0');
            i += 2;
        } else if (k == 'B')
            c.backspace();
        else if (k == 'C')
            c.clearAll();
        else if (k == 'R')
            c.toggleRounding();
        else if (k == '=')
            c.evaluate();
        else if (k == 'z')
            c.zeros(2);
    }
}

TEST(Calculator, WorksOutWhatIsTyped) {
    struct Case {
        const char* keys;
        const char16_t* entry;
    } cases[] = {
        {"1200+300-50=", u"1450"},
        {"1000+8%=", u"1080"},
        {"1000-20%=", u"800"},
        {"1000<5>=", u"950"},   // a discount
        {"1000+<5>=", u"1050"}, // added after "+"
        {"1000+<3>", u"30"},
        {"1000++500=", u"1500"}, // one "+" kept
        {"1000+-300=", u"700"},  // "-" replaces "+"
        {"+5=", u"5"},           // starts from 0
        {"-5=", u"-5"},
        {"1000+B", u"1000"}, // the number comes back, "+" goes
        {"1000+B+1=", u"1001"},
        {"12B", u"1"},
        {"1000+5C", u""},
        {"1000+5C7=", u"7"},
        {"1234567890123", u"1234567890"}, // ten characters at most
    };
    for (const Case& k : cases) {
        Calculator c;
        run(c, k.keys);
        EXPECT_EQ(c.entry(), std::u16string(k.entry)) << k.keys;
    }
}

TEST(Calculator, PercentagesRoundUpOrDown) {
    struct Case {
        const char* keys;
        const char16_t* up;
        const char16_t* down;
    } cases[] = {
        {"1000+999%", u"9990", u"9990"},
        {"1001+3%", u"31", u"30"},
        {"1001<3>", u"31", u"30"},
        {"999<5>", u"50", u"49"},
        {"1000+0%", u"0", u"0"}, // a rate of 0 does nothing
        {"5%", u"5", u"5"},      // no last number: nothing
    };
    for (const Case& k : cases) {
        Calculator up;
        run(up, k.keys);
        EXPECT_EQ(up.entry(), std::u16string(k.up)) << k.keys;
        Calculator down;
        down.toggleRounding();
        ASSERT_EQ(down.rounding(), Calculator::Rounding::Down);
        run(down, k.keys);
        EXPECT_EQ(down.entry(), std::u16string(k.down)) << k.keys;
    }
}

TEST(Calculator, TheDisplayGroupsDigitsAndMarksAResult) {
    Calculator c;
    EXPECT_EQ(c.display(), u"0  ");
    run(c, "1234567+");
    EXPECT_EQ(c.display(), u"1,234,567 ＋   ");
    run(c, "1000");
    EXPECT_EQ(c.display(), u"1,234,567 ＋ 1,000  ");
    run(c, "=");
    EXPECT_EQ(c.display(), u"1,235,567. ");
    EXPECT_TRUE(c.resultShown());
    EXPECT_TRUE(c.valuePending());
    EXPECT_EQ(c.resultText(), u"1235567");
    run(c, "2"); // a digit replaces the result
    EXPECT_EQ(c.display(), u"2  ");
    EXPECT_FALSE(c.resultShown());
}

TEST(Calculator, ZerosButtonsAndALoadedValue) {
    Calculator c;
    run(c, "z");
    EXPECT_EQ(c.entry(), u"");
    c.digit(0); // the key "0" types even on an empty entry
    EXPECT_EQ(c.entry(), u"0");
    c.reset();
    c.load(1500, true);
    EXPECT_TRUE(c.resultShown());
    EXPECT_EQ(c.display(), u"1,500. ");
    run(c, "z"); // clears the shown result without typing
    EXPECT_EQ(c.entry(), u"");
    c.load(1500, true);
    run(c, "2");
    EXPECT_EQ(c.entry(), u"2");
    c.reset();
    c.load(0, true);
    EXPECT_FALSE(c.canEnter());
}

TEST(Calculator, LargeResultsLiftTheEntryLimit) {
    Calculator c;
    run(c, "9999999999+9999999999=");
    EXPECT_EQ(c.resultText(), u"19999999998");
    run(c, "B1234");
    EXPECT_EQ(c.entry(), u"19999999991234");
    Calculator small;
    run(small, "100+1=B12345678901");
    EXPECT_EQ(small.entry(), u"1012345678");
}

TEST(Calculator, IntegersAreReadFromFieldTexts) {
    EXPECT_EQ(Calculator::integerOf(u"1,500"), 1500);
    EXPECT_EQ(Calculator::integerOf(u" -42円"), -42);
    EXPECT_EQ(Calculator::integerOf(u"abc"), 0);
    EXPECT_EQ(Calculator::integerOf(u"99999999999999999999999"), INT64_MAX);
    EXPECT_EQ(Calculator::grouped(u"-0001234"), u"-1,234");
    EXPECT_EQ(Calculator::grouped(u"000"), u"");
}

} // namespace
} // namespace tavimo
