/*
 * Tests MString, a UTF-16 string. cut trims without splitting a surrogate pair. nextField and
 * between advance a shared position through delimited text. Conversion to UTF-8 and to CP932
 * round-trips, and fromRaw builds a string from bytes.
 */
#include "foundation/MString.h"

#include "support/CaseNames.h"
#include <gtest/gtest.h>

using tavimo::MString;

namespace {

struct CutCase {
    std::u16string text;
    size_t pos;
    std::u16string expected;
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.text) << " at " << c.pos;
}

class MStringCut : public testing::TestWithParam<CutCase> {};

// cut(pos) keeps the units before pos. A pos on a pair's low half drops the whole pair, and a pos
// at or past the length leaves the text unchanged.
TEST_P(MStringCut, NeverSplitsAPair) {
    MString s(GetParam().text);
    s.cut(GetParam().pos);
    EXPECT_EQ(s.str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MStringCut,
                         testing::Values(CutCase{u"あいう", 0, u"あい"},      // 0 cuts the last character
                                         CutCase{u"a\U0001F600", 0, u"a"},    // a whole pair goes
                                         CutCase{u"ab\U0001F600c", 3, u"ab"}, // cut on the low half
                                         CutCase{u"ab\U0001F600c", 2, u"ab"}, // cut before the pair
                                         CutCase{u"ab\U0001F600c", 4, u"ab\U0001F600"},
                                         CutCase{u"abc", 3, u"abc"}, // at the length: unchanged
                                         CutCase{u"abc", 9, u"abc"}, CutCase{u"", 0, u""}));

TEST(MString, FieldsAndBetween) {
    MString s(u",,ab,,cd");
    size_t pos = 0;
    // Empty fields between repeated commas are skipped. Once the text is used up, an empty string
    // comes back.
    EXPECT_EQ(s.nextField(u',', pos), u"ab");
    EXPECT_EQ(s.nextField(u',', pos), u"cd");
    EXPECT_EQ(s.nextField(u',', pos), u"");

    MString q(u"x\"in\"y\"two\"");
    pos = 0;
    // Each call returns the text between the next two quotes and skips whatever lies outside them.
    EXPECT_EQ(q.between(u'"', pos), u"in");
    EXPECT_EQ(q.between(u'"', pos), u"two");
    EXPECT_EQ(q.between(u'"', pos), u"");
}

TEST(MString, BlankAndLineBreaks) {
    // The full-width space U+3000 counts as blank, just like tab and space.
    EXPECT_TRUE(MString(u"\u3000\t \t").isBlank());
    EXPECT_TRUE(MString().isBlank());
    EXPECT_FALSE(MString(u"\u3000a").isBlank());

    MString memo(u"a\r\nb\r\nc");
    // true turns each CR LF into a two-backslash marker, and false restores it.
    memo.lineBreaksToMarker(true);
    EXPECT_EQ(memo, u"a\\\\b\\\\c");
    memo.lineBreaksToMarker(false);
    EXPECT_EQ(memo, u"a\r\nb\r\nc");
    memo.removeLineBreaks();
    EXPECT_EQ(memo, u"abc");

    MString tabs(u"a\tb");
    tabs.tabsToBlanks();
    EXPECT_EQ(tabs, u"a b");
}

TEST(MString, ConversionsAndNumbers) {
    EXPECT_EQ(MString::fromInt(-42), u"-42");
    MString s(u"家計");
    s.appendInt(7);
    EXPECT_EQ(s, u"家計7");
    // "家計7" is three UTF-16 units, so it takes 6 bytes.
    EXPECT_EQ(s.byteLength(), 6u);
    EXPECT_EQ(MString::fromUtf8(s.toUtf8()), s);
    EXPECT_EQ(MString::fromAnsi(MString(u"ｶﾀｶﾅ漢字").toAnsi()), u"ｶﾀｶﾅ漢字");
    EXPECT_EQ(MString::fromAnsi("\x82"), u""); // a lead byte alone is not CP932
    const unsigned char raw[] = {0x42, 0x30, 0x44, 0x30};
    EXPECT_EQ(MString::fromRaw(raw, 4), u"あい");
    EXPECT_LT(MString(u"a").compare(u"b"), 0);
    EXPECT_EQ(MString(u"b").compare(u"b"), 0);
}

} // namespace
