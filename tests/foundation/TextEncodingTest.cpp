/*
 * Checks how guessTextEncoding picks an encoding from the head of a file's bytes, and whether
 * decodesCleanly accepts a byte string in a chosen encoding. The same text appears as UTF-8 and,
 * converted with utf16ToCp932, as CP932. A parameterised suite feeds both to the guesser, and
 * decodesCleanly is then asked about each with the right and the wrong encoding.
 */
#include "foundation/TextEncoding.h"

#include "foundation/CodePage.h"
#include "foundation/WordReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavimo;

namespace {

const std::string kUtf8 = "日付,摘要,お引出し\r\n2025/04/01,ｶ-ﾄﾞ,1000\r\n";
// Holds the same characters as kUtf8, so the two constants differ only in encoding and every
// comparison is like with like.
const std::string kShiftJis = utf16ToCp932(u"日付,摘要,お引出し\r\n2025/04/01,ｶ-ﾄﾞ,1000\r\n");

// The name becomes the generated test name through the lambda at the end of the instantiation;
// expected holds one of the Encoding constants.
struct GuessCase {
    const char* name;
    std::string bytes;
    int expected;
};

class GuessTextEncoding : public testing::TestWithParam<GuessCase> {};

TEST_P(GuessTextEncoding, TellsTheEncodingFromTheBytes) {
    EXPECT_EQ(guessTextEncoding(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GuessTextEncoding,
    testing::Values(GuessCase{"Utf8WithoutMark", kUtf8, EncodingUtf8},
                    GuessCase{"Utf8WithMark", "\xEF\xBB\xBF" + kUtf8, EncodingUtf8},
                    GuessCase{"ShiftJis", kShiftJis, EncodingAnsi},
                    // Plain ASCII reads the same either way: the system code page stays.
                    GuessCase{"Ascii", "date,amount\r\n2025/04/01,100\r\n", EncodingAnsi},
                    // The head of a file may end inside a character.
                    GuessCase{"Utf8CutInACharacter", kUtf8.substr(0, 4), EncodingUtf8},
                    GuessCase{"Utf16LittleEndian",
                              std::string("\xFF\xFE"
                                          "a\0",
                                          4),
                              EncodingUtf16LE},
                    GuessCase{"Empty", "", EncodingAnsi}),
    [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

TEST(DecodesCleanly, FindsTextReadInTheWrongEncoding) {
    EXPECT_TRUE(decodesCleanly(kUtf8, EncodingUtf8));
    EXPECT_TRUE(decodesCleanly(kShiftJis, EncodingAnsi));
    EXPECT_FALSE(decodesCleanly(kShiftJis, EncodingUtf8));
    EXPECT_FALSE(decodesCleanly(kUtf8, EncodingAnsi));
    // A byte-order mark decides over the choice.
    EXPECT_TRUE(decodesCleanly("\xEF\xBB\xBF" + kUtf8, EncodingAnsi));
    // A big-endian UTF-16 mark is refused even though the caller asks for ANSI, as the mark
    // decides over the choice.
    EXPECT_FALSE(decodesCleanly(std::string("\xFE\xFF\0a", 4), EncodingAnsi));
}

} // namespace
