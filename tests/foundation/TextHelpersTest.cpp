/*
 * Tests the text helpers: search folding of kana and full-width forms, CSV quoting, path
 * splitting, free file names on disk and amount parsing. Parameterised suites carry their cases in
 * small structs whose PrintTo passes the text through tavimo::test::text, so a failure shows its
 * input. The file-name tests create real files and folders under a test::TempDir owned by each
 * test.
 */
#include "foundation/TextHelpers.h"

#include "support/TempDir.h"

#include "support/CaseNames.h"
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace tavimo;

namespace {

struct FoldCase {
    std::u16string text;
    std::u16string expected;
};
// gtest finds this through argument-dependent lookup, since it sits in the same namespace as
// FoldCase, so a failing case prints its text rather than raw bytes.
void PrintTo(const FoldCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.text);
}

class SearchNormaliser : public testing::TestWithParam<FoldCase> {};

TEST_P(SearchNormaliser, Folds) {
    EXPECT_EQ(normalizeForSearch(GetParam().text).str(), GetParam().expected);
}

// Each case folds to one plain form. Voicing marks and small letters are dropped, and hiragana and
// half-width kana become full-width katakana. Full-width ASCII and upper case become lower-case
// ASCII, while kanji, 〜 and a surrogate-pair emoji pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchNormaliser,
    testing::Values(FoldCase{u"ガ", u"カ"}, FoldCase{u"が", u"カ"}, FoldCase{u"ｶﾞ", u"カ"},
                    FoldCase{u"カ", u"カ"}, FoldCase{u"ＡＢＣ", u"abc"}, FoldCase{u"ABCxyz09", u"abcxyz09"},
                    FoldCase{u"１２３！＂～", u"123!\"~"},
                    FoldCase{u"ぁァｧぉォｫ", u"アアアオオオ"}, // small letters
                    FoldCase{u"っッｯ", u"ツツツ"}, FoldCase{u"ゃゅょャュョｬｭｮ", u"ヤユヨヤユヨヤユヨ"},
                    FoldCase{u"ゎヮ", u"ワワ"}, FoldCase{u"ゕゖヵヶ", u"カケカケ"},
                    FoldCase{u"ゔヴｳﾞ", u"ウウウ"}, FoldCase{u"ぱパﾊﾟばバぽ", u"ハハハハハホ"},
                    FoldCase{u"ぢづヂヅどド", u"チツチツトト"},
                    FoldCase{u"ゐゑヰヱをヲｦ", u"ヰヱヰヱヲヲヲ"}, // old letters keep their own form
                    FoldCase{u"ヷヸヹヺ", u"ワヰヱヲ"},            // voiced wa, wi, we, wo
                    FoldCase{u"ーｰ", u"--"}, FoldCase{u"ゝゞヽヾ", u"ヽヽヽヽ"}, // iteration marks
                    FoldCase{u"ゟヿ", u"ヨリコト"},                              // digraphs spelt out
                    FoldCase{u"か\u3099は\u309A", u"カハ"},                      // combining voicing marks
                    FoldCase{u"ｺﾞﾐ袋\u3000ﾎﾟｲﾝﾄ", u"コミ袋 ホイント"}, FoldCase{u"￥１００", u"\\100"},
                    FoldCase{u"｢ｱ･ｲ｣", u"「ア・イ」"},
                    FoldCase{u"漢字・〜ａ\U0001F600", u"漢字・〜a\U0001F600"}, FoldCase{u"", u""}));

// Letters whose plain form is another letter: none of them may come out of the normaliser.
constexpr std::u16string_view kNotPlain =
    u"ァィゥェォガギグゲゴザジズゼゾダヂッヅデドバパビピブプベペボポャュョヮヴヵヶヷヸヹヺーヾ";

// Sweeps the whole hiragana/katakana block and the half-width block one unit at a time, so a
// character missing from the folding tables is reported by its U+ number.
TEST(SearchNormaliser, EveryKanaComesOutPlain) {
    for (char32_t c = 0x3041; c <= 0x30FF; ++c) {
        if (c == 0x3097 || c == 0x3098) continue; // unassigned
        const std::u16string in(1, char16_t(c));
        const MString out = normalizeForSearch(in);
        for (char16_t u : out.view()) {
            EXPECT_EQ(kNotPlain.find(u), std::u16string_view::npos) << "U+" << std::hex << unsigned(c);
            // No hiragana may survive either, because folding always ends in katakana.
            EXPECT_FALSE(u >= 0x3041 && u <= 0x309F) << "hiragana left for U+" << std::hex << unsigned(c);
        }
    }
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) {
        const MString out = normalizeForSearch(std::u16string(1, char16_t(c)));
        for (char16_t u : out.view())
            EXPECT_FALSE(u >= 0xFF61 && u <= 0xFF9F) << "half-width left for U+" << std::hex << unsigned(c);
    }
}

// Each hiragana U+3041..U+3096 must fold like the katakana 0x60 above it, for example U+304B and
// U+30AB.
TEST(SearchNormaliser, HiraganaFoldLikeKatakanaAndFoldingIsStable) {
    for (char16_t c = 0x3041; c <= 0x3096; ++c)
        EXPECT_EQ(normalizeForSearch(std::u16string(1, c)),
                  normalizeForSearch(std::u16string(1, char16_t(c + 0x60))))
            << "U+" << std::hex << unsigned(c);
    // Folding twice must equal folding once for every BMP unit, lone surrogates included.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const MString once = normalizeForSearch(std::u16string(1, char16_t(c)));
        // ASSERT ends the test at the first unit that is not stable, instead of reporting
        // thousands of failures.
        ASSERT_EQ(normalizeForSearch(once.view()), once) << "U+" << std::hex << unsigned(c);
    }
}

// A comma or a double quote makes the field quoted, and inner quotes are doubled: a"b becomes
// "a""b". Spaces and tabs alone leave the text as it is.
TEST(CsvQuoting, QuotesOnlyWhenNeeded) {
    EXPECT_EQ(quoteCsv(u"a\"b").str(), u"\"a\"\"b\"");
    EXPECT_EQ(quoteCsv(u"a,b").str(), u"\"a,b\"");
    EXPECT_EQ(quoteCsv(u"\"a,b\"").str(), u"\"\"\"a,b\"\"\"");
    EXPECT_EQ(quoteCsv(u"食費 1\t2").str(), u"食費 1\t2");
    EXPECT_EQ(quoteCsv(u"").str(), u"");
}

// One input path with the expected result of each of the five helpers; withCsv is what
// changeExtension(path, u"csv") must give.
struct PathCase {
    std::u16string path, folder, fileName, baseName, extensionUpper, withCsv;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.path);
}

class PathParts : public testing::TestWithParam<PathCase> {};

TEST_P(PathParts, Split) {
    const PathCase& c = GetParam();
    EXPECT_EQ(pathFolder(c.path).str(), c.folder);
    EXPECT_EQ(pathFileName(c.path).str(), c.fileName);
    EXPECT_EQ(pathBaseName(c.path).str(), c.baseName);
    EXPECT_EQ(pathExtensionUpper(c.path).str(), c.extensionUpper);
    EXPECT_EQ(changeExtension(c.path, u"csv").str(), c.withCsv);
}

// Only the last dot of the file name starts the extension (my.book.Tdb). A leading dot does not
// (.hidden), a dot in the folder does not count (/x.d/noext), and a trailing dot gives an empty
// extension that is dropped (f.). A folder path or an empty path still gains .csv.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathParts,
    testing::Values(
        PathCase{u"/home/a/家計簿.tdb", u"/home/a/", u"家計簿.tdb", u"家計簿", u"TDB", u"/home/a/家計簿.csv"},
        PathCase{u"/x/my.book.Tdb", u"/x/", u"my.book.Tdb", u"my.book", u"TDB", u"/x/my.book.csv"},
        PathCase{u"/x.d/noext", u"/x.d/", u"noext", u"noext", u"", u"/x.d/noext.csv"},
        PathCase{u"name.ofx", u"", u"name.ofx", u"name", u"OFX", u"name.csv"},
        PathCase{u"/a/.hidden", u"/a/", u".hidden", u".hidden", u"", u"/a/.hidden.csv"},
        PathCase{u"/a/b/", u"/a/b/", u"", u"", u"", u"/a/b/.csv"},
        PathCase{u"/f.", u"/", u"f.", u"f", u"", u"/f.csv"}, PathCase{u"", u"", u"", u"", u"", u".csv"}));

// An empty new extension drops the dot as well. joinPath adds a slash only when the folder is not
// empty and does not already end in one.
TEST(PathParts, ChangeToNoExtensionAndJoin) {
    EXPECT_EQ(changeExtension(u"/a/b.tdb", u"").str(), u"/a/b");
    EXPECT_EQ(joinPath(u"/a", u"b").str(), u"/a/b");
    EXPECT_EQ(joinPath(u"/a/", u"b").str(), u"/a/b");
    EXPECT_EQ(joinPath(u"", u"b").str(), u"b");
}

// Any content makes the file exist; the temporary stream closes at the end of the full expression.
void touch(const std::filesystem::path& p) {
    std::ofstream(p) << "x";
}

// The plain name is returned while it is free. After that, name(n) is placed before the extension
// with n counted from 1, and any name already held by a file or a folder is skipped. A name
// without an extension takes the counter at its end.
TEST(UniqueFileName, CountsUpFromOne) {
    test::TempDir dir;
    const MString path = dir.pathOf("家計簿.tdb");
    EXPECT_EQ(uniqueFileName(path), path);
    touch(dir.file("家計簿.tdb"));
    EXPECT_EQ(uniqueFileName(path), dir.pathOf("家計簿(1).tdb"));
    touch(dir.file("家計簿(1).tdb"));
    std::filesystem::create_directory(dir.file("家計簿(2).tdb")); // a folder takes the name too
    EXPECT_EQ(uniqueFileName(path), dir.pathOf("家計簿(3).tdb"));

    touch(dir.file("memo"));
    EXPECT_EQ(uniqueFileName(dir.pathOf("memo")), dir.pathOf("memo(1)"));
}

// a.txt and a(1)..a(1023).txt leave no candidate, so an empty result means no free name. Freeing
// a(1023) then shows that 1023 is still tried.
TEST(UniqueFileName, GivesUpAfter1023) {
    test::TempDir dir;
    touch(dir.file("a.txt"));
    for (int n = 1; n < 1024; ++n)
        touch(dir.file("a(" + std::to_string(n) + ").txt"));
    EXPECT_TRUE(uniqueFileName(dir.pathOf("a.txt")).empty());
    std::filesystem::remove(dir.file("a(1023).txt"));
    EXPECT_EQ(uniqueFileName(dir.pathOf("a.txt")), dir.pathOf("a(1023).txt"));
}

// Commas, a backslash and the yen sign or 円 are dropped before reading a leading number. Reading
// stops at the first character that cannot continue it, so 12 34 gives 12 and 1e gives 1. Words
// such as abc, nan and inf, hex text and full-width digits give 0.
TEST(AmountFromText, DropsSeparatorsAndYen) {
    struct Case {
        std::u16string text;
        double expected;
    };
    const Case cases[] = {
        {u"1,234", 1234},
        {u"\\1,234", 1234},
        {u"￥12,345円", 12345},
        {u"  -1,500.5", -1500.5},
        {u"+42", 42},
        {u"1e3", 1000},
        {u"1e", 1},
        {u".5", 0.5},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"１２３", 0}, // full-width digits are no number
        {u"12 34", 12},
        {u"0x10", 0},
        {u"nan", 0},
        {u"inf", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(amountFromText(c.text), c.expected) << MString(c.text).toUtf8();
    // Only the first 40 units are read.
    EXPECT_DOUBLE_EQ(amountFromText(std::u16string(39, u'0') + u"12"), 1);
    // An exponent too large for a double overflows to HUGE_VAL instead of 0, unlike the text inf
    // above.
    EXPECT_EQ(amountFromText(u"1e999"), HUGE_VAL);
}

// The limited form truncates toward zero and drops commas only, so a backslash gives 0. It also
// gives 0 for any magnitude above 2,000,000,000 and for text that overflows.
TEST(AmountFromText, LimitedFormTruncatesAndRefusesOverTwoBillion) {
    struct Case {
        std::u16string text;
        int expected;
    };
    const Case cases[] = {
        {u"-1,500", -1500},
        {u"2,000,000,000", 2000000000},
        {u"-2000000000", -2000000000},
        {u"2000000001", 0},
        {u"-2,000,000,001", 0},
        {u"12.9", 12},
        {u"-12.9", -12},
        {u"\\500", 0}, // only commas are dropped
        {u"1e400", 0},
        {u"9999999999999999999999", 0},
        {u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountFromTextLimited(c.text), c.expected) << MString(c.text).toUtf8();
    // 79 zeros plus 12 make 81 units; the limited form reads 80, so 0…01 gives 1.
    EXPECT_EQ(amountFromTextLimited(std::u16string(79, u'0') + u"12"), 1);
}

} // namespace
