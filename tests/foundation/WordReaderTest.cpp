/*
 * Exercises WordReader reading lines from a File. The tests cover encoding found from a byte-order
 * mark or taken from the caller for unmarked files, both line ends, a per-line unit limit,
 * splitting into words in CSV or token mode, and raw byte lines. The WordReaderFile fixture writes
 * each byte string to a new numbered file in its temp folder and reopens its single File member on
 * it, so opening a second file closes the first. readAll drains nextLine and records the encoding
 * the reader settled on.
 */
#include "foundation/WordReader.h"

#include "foundation/CodePage.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

#include <vector>

using namespace tavimo;

namespace {

class WordReaderFile : public testing::Test {
protected:
    // Writes `bytes` to a fresh file and opens it for reading.
    File& open(const std::string& bytes) {
        // count gives every call a new name, so an earlier file is never rewritten.
        std::string name = "f";
        name += std::to_string(++count);
        name += ".txt";
        const auto path = dir.file(name);
        // Binary mode keeps the bytes exactly, so \r\n and stray bytes reach the reader untouched.
        std::ofstream(path, std::ios::binary) << bytes;
        // The one File member is reused, so any file still open from an earlier call is closed
        // before the new open.
        file.close();
        EXPECT_TRUE(file.open(MString::fromUtf8(path.string()), File::ReadShared));
        return file;
    }

    // unmarked is the encoding assumed when the file has no byte-order mark; lineUnits is handed
    // to the reader as its line limit.
    std::vector<std::u16string> readAll(const std::string& bytes, int unmarked = EncodingAnsi,
                                        size_t lineUnits = WordReader::kDefaultLineUnits) {
        WordReader reader(lineUnits);
        File& f = open(bytes);
        std::vector<std::u16string> lines;
        // nextLine returns null at end of file; each line is copied out with str() before the next
        // call.
        while (const MString* line = reader.nextLine(f, unmarked))
            lines.push_back(line->str());
        encoding = reader.encoding();
        return lines;
    }

    // Writes the low byte of each unit first; a surrogate pair goes out as its two units, which is
    // how UTF-16LE stores it.
    static std::string utf16le(std::u16string_view text) {
        std::string out;
        for (char16_t u : text) {
            out.push_back(char(u & 0xFF));
            out.push_back(char(u >> 8));
        }
        return out;
    }

    test::TempDir dir;
    File file;
    int count = 0;
    // Stays -1 until readAll stores the reader's encoding after the last line.
    int encoding = -1;
};

using Lines = std::vector<std::u16string>;

TEST_F(WordReaderFile, Utf8WithAndWithoutMarkGiveTheSameLines) {
    // Mixes \r\n and \n endings, a quoted comma, an empty line, and a last line with no line end
    // that holds a four-byte UTF-8 character.
    const std::string body = "日付,品名,金額\r\n2024/01/05,\"お米, 5kg\",2480\n\nlast\xF0\x9F\x98\x80";
    const Lines expected{u"日付,品名,金額", u"2024/01/05,\"お米, 5kg\",2480", u"", u"last\U0001F600"};
    EXPECT_EQ(readAll("\xEF\xBB\xBF" + body), expected);
    EXPECT_EQ(encoding, EncodingUtf8);
    EXPECT_EQ(readAll(body, EncodingUtf8), expected);
    EXPECT_EQ(encoding, EncodingUtf8);
    // A marked file is UTF-8 whatever the caller asks for unmarked ones.
    EXPECT_EQ(readAll("\xEF\xBB\xBF" + body, EncodingAnsi), expected);
}

TEST_F(WordReaderFile, ShiftJisWithoutMarkIsReadInTheCodePage) {
    const std::string bytes = utf16ToCp932(u"食費,ｶﾞｽ代,１２３\r\n表示\r\n");
    EXPECT_EQ(readAll(bytes), (Lines{u"食費,ｶﾞｽ代,１２３", u"表示"}));
    EXPECT_EQ(encoding, EncodingAnsi);
    // A byte that is no CP932 spoils only itself.
    EXPECT_EQ(readAll("ab\x80"
                      "cd\n" +
                      utf16ToCp932(u"円")),
              (Lines{u"ab\uFFFDcd", u"円"}));
}

TEST_F(WordReaderFile, Utf16LittleEndian) {
    // 上 is 0A 4E and U+0A0A is 0A 0A: neither holds a line end.
    const std::string bytes = "\xFF\xFE" + utf16le(u"上,\u0A0A\r\nb\n\n") + utf16le(u"c") + "\x01";
    EXPECT_EQ(readAll(bytes), (Lines{u"上,\u0A0A", u"b", u"", u"c"}));
    EXPECT_EQ(encoding, EncodingUtf16LE);
    // With no mark, the caller's EncodingUtf16LE is used.
    EXPECT_EQ(readAll(utf16le(u"x\ny"), EncodingUtf16LE), (Lines{u"x", u"y"}));
}

TEST_F(WordReaderFile, UnreadableEncodingsAndEmptyFilesYieldNothing) {
    EXPECT_TRUE(readAll("\xFE\xFF" + std::string("\0a\0\n\0b", 6)).empty()); // big-endian UTF-16
    EXPECT_EQ(encoding, EncodingUnknown);
    EXPECT_TRUE(readAll("\xEF\xBB"
                        "A,b\n")
                    .empty()); // a broken UTF-8 mark
    EXPECT_EQ(encoding, EncodingUnknown);

    // An empty file, or one holding only a mark, yields no line at all rather than one empty line.
    EXPECT_TRUE(readAll("").empty());
    EXPECT_TRUE(readAll("\xEF\xBB\xBF").empty());
    EXPECT_TRUE(readAll("\xFF\xFE").empty());
    // Two bytes EF BB are no mark at all: they are read as a (broken) code-page line.
    EXPECT_EQ(readAll("\xEF\xBB"), (Lines{u"\uFFFDｻ"})); // EF is no character, BB alone is ｻ
}

// The limit of 100 asked for is raised to the reader's minimum, which the expectations show to be
// 1024 units. The rest of a cut line is dropped up to its line end, and a surrogate pair that
// would straddle the limit is left out whole, giving 1023 units. The 100000-byte line comes back
// as 1024 units, and the line after it is intact.
TEST_F(WordReaderFile, LongLinesAreCutWithoutLosingTheNextLine) {
    std::u16string longLine(1023, u'あ');
    longLine += u"\U0001F600"; // the pair straddles the 1024-unit limit
    longLine += std::u16string(3000, u'x');
    const std::string bytes = utf16ToUtf8(longLine) + "\r\nnext\n" + std::string(100000, 'z') + "\nend";
    const Lines lines = readAll(bytes, EncodingUtf8, 100); // asks for less than the minimum
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::u16string(1023, u'あ'));
    EXPECT_EQ(lines[1], u"next");
    EXPECT_EQ(lines[2], std::u16string(1024, u'z'));
    EXPECT_EQ(lines[3], u"end");

    // With the default limit, a 5000-unit UTF-16 line is cut to kDefaultLineUnits and the
    // following line still reads.
    const Lines wide = readAll("\xFF\xFE" + utf16le(std::u16string(5000, u'w') + u"\r\nok"));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].size(), WordReader::kDefaultLineUnits);
    EXPECT_EQ(wide[1], u"ok");
}

// word(i) counts from 0 and gives an empty string for any index outside 0..wordCount()-1. In CSV
// mode the quotes around a field are removed and a comma inside them is kept.
TEST_F(WordReaderFile, WordsInCsvAndTokenMode) {
    WordReader reader;
    File& f = open("a,\"b,c\",d\n  x  y\tz  \n\n");
    ASSERT_NE(reader.nextLine(f), nullptr);
    EXPECT_EQ(reader.wordCount(), 3);
    EXPECT_EQ(reader.word(1), u"b,c");
    EXPECT_EQ(reader.word(3), u"");
    EXPECT_EQ(reader.word(-1), u"");

    // Token mode splits on runs of spaces and tabs and ignores leading and trailing ones.
    reader.setCsvMode(false);
    ASSERT_NE(reader.nextLine(f), nullptr);
    EXPECT_EQ(reader.wordCount(), 3);
    EXPECT_EQ(reader.word(0), u"x");
    EXPECT_EQ(reader.word(1), u"y");
    EXPECT_EQ(reader.word(2), u"z");
    EXPECT_EQ(reader.word(3), u"");
    EXPECT_EQ(reader.word(-2), u"");

    ASSERT_NE(reader.nextLine(f), nullptr); // an empty line has no words
    EXPECT_EQ(reader.wordCount(), 0);
    // At end of file nextLine gives null, and the word count falls back to 0.
    EXPECT_EQ(reader.nextLine(f), nullptr);
    EXPECT_EQ(reader.wordCount(), 0);

    // reset returns the reader to CSV mode with an unknown encoding, so the next file is detected
    // afresh from its own mark.
    reader.reset();
    EXPECT_TRUE(reader.csvMode());
    EXPECT_EQ(reader.encoding(), EncodingUnknown);
    File& g = open("\xEF\xBB\xBFp,q\n");
    ASSERT_NE(reader.nextLine(g), nullptr);
    EXPECT_EQ(reader.word(1), u"q");
    EXPECT_EQ(reader.encoding(), EncodingUtf8);
}

// rawNextLine gives each line's bytes with the mark and the line end removed but nothing decoded,
// so the lone 0x80 stays as it is; nullopt marks the end.
TEST_F(WordReaderFile, RawLinesKeepTheirBytes) {
    WordReader reader;
    File& f = open("\xEF\xBB\xBF\xE9\xA3\x9F,\"x\"\r\n\x80\n");
    EXPECT_EQ(reader.rawNextLine(f), std::optional<std::string>("\xE9\xA3\x9F,\"x\""));
    EXPECT_EQ(reader.rawNextLine(f), std::optional<std::string>("\x80"));
    EXPECT_EQ(reader.rawNextLine(f), std::nullopt);
}

} // namespace
