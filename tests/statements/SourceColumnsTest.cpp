// Definitions set up from a sample of a bank's file: the heading line found, the columns
// recognised by the words of their headings, and the definition reading the file it came from.
#include "statements/SourceColumns.h"
#include "statements/BankCsvReader.h"

#include <gtest/gtest.h>

#include <string>

namespace tavimo {
namespace {

MString sample(const char* name) {
    return MString::fromUtf8(std::string(TAVIMO_TEST_DATA) + "/statements/" + name);
}

TEST(SourceColumns, HeadingsGiveTheColumnsAndTheDefinitionReadsItsFile) {
    struct Case {
        const char* file;
        int headerLine;
        int date, description, detail, in, out, balance;
        size_t lines;
    } cases[] = {
        // 年月日, お引出し, お預入れ, お取り扱い内容, 残高
        {"smbc.csv", 0, 0, 3, kNoColumn, 2, 1, 4, 2},
        // 日付, 摘要, 摘要内容, 支払い金額, 預かり金額, 差引残高, メモ: 摘要内容 is taken by 摘要 first
        {"mufg.csv", 0, 0, 1, kNoColumn, 4, 3, 5, 2},
        // お取引日, 摘要, 摘要詳細, お預け入れ額, お引き出し額, 差引残高: "引き出し" is none of the
        // words, so the user sets that column by hand
        {"sony.csv", 0, 0, 1, kNoColumn, 3, kNoColumn, 5, 2},
        // 日付, 内容, 出金金額(円), 入金金額(円), 残高(円), メモ
        {"sbi.csv", 0, 0, 1, kNoColumn, 3, 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CsvSample s = readCsvSample(sample(c.file));
        ASSERT_TRUE(s.readable);
        EXPECT_EQ(s.headerLine, c.headerLine);
        StatementSource d;
        assignColumnsByHeading(s.lines[size_t(s.headerLine)], d);
        EXPECT_EQ(d.dateColumn, c.date);
        EXPECT_EQ(d.descriptionColumn, c.description);
        EXPECT_EQ(d.detailColumn, c.detail);
        EXPECT_EQ(d.inColumn, c.in);
        EXPECT_EQ(d.outColumn, c.out);
        EXPECT_EQ(d.balanceColumn, c.balance);
        d.headerLine = s.headerLine;
        const StatementRead read = readBankCsv(sample(c.file), d);
        EXPECT_EQ(read.error, 0);
        EXPECT_EQ(read.lines.size(), c.lines);
    }
}

TEST(SourceColumns, TheHeadingLineIsTheFirstWithTheMostFieldsAndColumnsSetStay) {
    // Account details above the headings have fewer fields.
    const CsvSample s = readCsvSample(sample("yucho.csv"));
    ASSERT_FALSE(s.lines.empty());
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (int(i) < s.headerLine)
            EXPECT_LT(s.lines[i].size(), s.lines[size_t(s.headerLine)].size());
        else
            EXPECT_LE(s.lines[i].size(), s.lines[size_t(s.headerLine)].size());
    }
    EXPECT_GT(s.headerLine, 0);

    StatementSource d;
    d.dateColumn = 5;
    assignColumnsByHeading({MString(u"日付"), MString(u"残高"), MString(u"現在残高")}, d);
    EXPECT_EQ(d.dateColumn, 5);
    EXPECT_EQ(d.balanceColumn, 1);

    EXPECT_FALSE(readCsvSample(sample("no-such-file.csv")).readable);
}

} // namespace
} // namespace tavimo
