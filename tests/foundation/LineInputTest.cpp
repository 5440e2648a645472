// The rules of the one-line input: its note and the cut to the limit in UTF-16 units.
#include "foundation/LineInput.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

TEST(LineInputRules, TheNoteNamesTheLimit) {
    EXPECT_EQ(lineInputNote(20, u"x"), MString(u";  20文字以内"));
    EXPECT_EQ(lineInputNote(-25, u"x"), MString(u";  英数字25文字以内"));
    EXPECT_EQ(lineInputNote(0, u"半角で入力"), MString(u"半角で入力"));
    EXPECT_EQ(lineInputUnits(0), 120);
    EXPECT_EQ(lineInputUnits(-25), 25);
}

TEST(LineInputRules, TextsAreCutInUtf16UnitsWithoutSplittingAPair) {
    struct Case {
        const char16_t* text;
        int limit;
        const char16_t* kept;
        bool cut;
    } cases[] = {
        {u"abcde", 5, u"abcde", false},
        {u"abcdef", 5, u"abcde", true},
        {u"ab\U0001F600", 4, u"ab\U0001F600", false}, // the pair counts 2
        {u"abc\U0001F600", 4, u"abc", true},          // the pair would be split
        {u"漢字ＡＢｃ", -3, u"漢字Ａ", true},         // not checked for letters
    };
    for (const Case& c : cases) {
        MString text(c.text);
        EXPECT_EQ(cutToLineInputLimit(text, c.limit), c.cut);
        EXPECT_EQ(text, MString(c.kept));
    }
    MString longText(std::u16string(130, u'あ'));
    EXPECT_TRUE(cutToLineInputLimit(longText, 0));
    EXPECT_EQ(longText.length(), 120u);
}

} // namespace
} // namespace tavimo
