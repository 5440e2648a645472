// Moving in from other household books: a CSV export read through a profile, QIF registers, the
// categories mapped onto the goods tree, lines already in the book, and hand-typed entries.
#include "foundation/CodePage.h"
#include "foundation/WordReader.h"
#include "ledger/Balances.h"
#include "ledger/ConversionRuleRecord.h"
#include "statements/ForeignBooking.h"
#include "statements/ForeignExport.h"
#include "statements/ForeignReaders.h"
#include "statements/ImportProfile.h"
#include "tests/ledger/EntryFixture.h"

#include <cstdio>
#include <map>
#include <string>

namespace tavimo::test::ledgertest {
namespace {

constexpr const char* kHeading = "計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID";

struct CsvRow {
    int counted, month, day;
    const char* text;
    int amount;
    const char* account;
    const char* category;
    const char* sub;
    int transfer;
};

std::string csvLine(const CsvRow& r, int id) {
    char line[512];
    std::snprintf(line, sizeof line, "%d,2025/%02d/%02d,\"%s\",\"%d\",%s,%s,%s,,%d,ID%05d\r\n", r.counted,
                  r.month, r.day, r.text, r.amount, r.account, r.category, r.sub, r.transfer, id);
    return line;
}

class ForeignImport : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        setCard(0, 3, 0, 0); // no automatic repayments: the balances are the file's sums
    }
    MString write(const std::string& name, const std::string& bytes) {
        writeBytes(place.dir.file(name), bytes);
        return place.dir.pathOf(name);
    }
    double balance(RecordTag* account) { return accountBalance(book, account->value, day(2026, 1, 1)); }
    int countEntries() {
        int n = 0;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            ++n;
        return n;
    }
    std::vector<ForeignLine> readPrepared(const MString& path, bool qif = false) {
        ForeignRead read = qif ? readQif(path) : readMappedCsv(path, commonServiceProfile());
        EXPECT_TRUE(read.error.empty()) << read.error.toUtf8();
        prepareForeignLines(book, read.lines, cash);
        return read.lines;
    }
};

// A thousand lines of the common service's layout: purchases on three accounts, salaries,
// transfers written as two halves, and lines the other book did not count.
TEST_F(ForeignImport, ThousandLinesOfTheCommonLayoutBookOnceWithTheirBalances) {
    const CsvRow kinds[] = {
        {1, 0, 0, "八百屋", -198, "現金支払", "食費", "野菜", 0},
        {1, 0, 0, "ベーカリー", -320, "クレジットカード", "食費", "パン", 0},
        {1, 0, 0, "定食屋", -850, "現金支払", "食費", "外食", 0},
        {1, 0, 0, "書店", -1500, "メインの金融機関", "趣味・娯楽", "本", 0},
        {1, 0, 0, "給料", 250000, "メインの金融機関", "収入", "給与", 0},
        {0, 0, 0, "立替分", -3000, "現金支払", "食費", "外食", 0},
    };
    std::string csv = std::string(kHeading) + "\r\n";
    std::map<std::string, long long> expected;
    int id = 0;
    for (int i = 0; id < 1000; ++i) {
        CsvRow r = kinds[size_t(i) % std::size(kinds)];
        r.month = 1 + i % 12;
        r.day = 1 + (i * 7) % 28;
        r.amount -= (r.amount < 0 ? 1 : -1) * (i % 10);
        csv += csvLine(r, ++id);
        if (r.counted) expected[r.account] += r.amount;
        if (i % 25 == 0 && id + 2 <= 1000) {
            // ATM withdrawal: out of the bank, into the wallet, one transfer.
            const CsvRow out{
                1, r.month, r.day, "ATM", -10000, "メインの金融機関", "現金・カード", "ATM引き出し", 1};
            const CsvRow in{1, r.month, r.day, "ATM", 10000, "現金支払", "現金・カード", "ATM引き出し", 1};
            csv += csvLine(out, ++id);
            csv += csvLine(in, ++id);
            expected["メインの金融機関"] -= 10000;
            expected["現金支払"] += 10000;
        }
    }
    const MString path = write("export.csv", "\xEF\xBB\xBF" + csv);

    std::vector<ForeignLine> lines = readPrepared(path);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines[0].goods, kVegetables);
    EXPECT_EQ(lines[1].transferAccount, cash); // the ATM pair after the first line
    EXPECT_EQ(lines[2].skip, ForeignSkip::TransferPair);
    EXPECT_EQ(lines[3].goods, kBread);
    EXPECT_EQ(lines[3].account, card);
    EXPECT_EQ(lines[5].goods, book.goods().sections().other->id()); // no such category: その他
    EXPECT_EQ(lines[6].goods, kSalary);
    EXPECT_EQ(lines[7].skip, ForeignSkip::NotCounted);

    const ForeignBookingResult first = bookForeignLines(book, lines);
    EXPECT_GT(first.booked, 700);
    EXPECT_EQ(balance(cash), double(expected["現金支払"]));
    EXPECT_EQ(balance(bank), double(expected["メインの金融機関"]));
    EXPECT_EQ(balance(card), double(expected["クレジットカード"]));

    // The same file again: every line is already in the book.
    const int entries = countEntries();
    std::vector<ForeignLine> again = readPrepared(path);
    for (const ForeignLine& line : again)
        EXPECT_FALSE(line.selected) << "line " << line.lineNumber;
    EXPECT_EQ(bookForeignLines(book, again).booked, 0);
    EXPECT_EQ(countEntries(), entries);
}

TEST_F(ForeignImport, EncodingsAreRecognised) {
    const std::string text =
        std::string(kHeading) + "\r\n1,2025/04/01,八百屋,-198,現金支払,食費,野菜,,0,1\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char16_t u : utf8ToUtf16(text)) {
        utf16 += char(u & 0xFF);
        utf16 += char(u >> 8);
    }
    const struct {
        const char* name;
        std::string bytes;
        int chosen; // the user's choice, 0 for 自動判別
        int encoding;
    } cases[] = {
        {"utf8-bom.csv", "\xEF\xBB\xBF" + text, 0, EncodingUtf8},
        {"utf8.csv", text, 0, EncodingUtf8},
        {"sjis.csv", utf16ToCp932(utf8ToUtf16(text)), 0, EncodingAnsi},
        {"utf16.csv", utf16, 0, EncodingUtf16LE},
        // The mark outweighs a choice; without one the choice is followed.
        {"utf8-bom-chosen.csv", "\xEF\xBB\xBF" + text, EncodingAnsi, EncodingUtf8},
        {"sjis-chosen.csv", utf16ToCp932(utf8ToUtf16(text)), EncodingAnsi, EncodingAnsi},
    };
    for (const auto& c : cases) {
        ForeignRead read = readMappedCsv(write(c.name, c.bytes), commonServiceProfile(), c.chosen);
        EXPECT_EQ(read.encoding, c.encoding) << c.name;
        ASSERT_EQ(read.lines.size(), 1u) << c.name;
        EXPECT_EQ(read.lines[0].description, MString(u"八百屋")) << c.name;
        EXPECT_EQ(read.lines[0].amount, -198) << c.name;
    }
    // A file without the profile's columns says so instead of booking anything.
    EXPECT_FALSE(readMappedCsv(write("other.csv", "a,b\r\n1,2\r\n"), commonServiceProfile()).error.empty());
}

TEST_F(ForeignImport, QifRegistersOfABankAndACard) {
    const std::string bankQif = "!Account\nNメインの金融機関\nTBank\n^\n!Type:Bank\n"
                                "D4/25'25\nT250,000\nP給料\nL収入:給与\n^\n"
                                "D5/10'25\nT-12,000.00\nPカード引落\nL[クレジットカード]\n^\n";
    const std::string cardQif = "!Account\nNクレジットカード\nTCCard\n^\n!Type:CCard\n"
                                "D2025/04/28\nT-3,980\nPスーパー\nM特売\nL食費:野菜\n^\n"
                                "D5/10'25\nT12000\nP支払い\nL[メインの金融機関]\n^\n";
    // Read as one import, the two halves of the card payment are one transfer.
    std::vector<ForeignLine> lines = readQif(write("bank.qif", bankQif)).lines;
    const std::vector<ForeignLine> cardLines = readQif(write("card.qif", cardQif)).lines;
    lines.insert(lines.end(), cardLines.begin(), cardLines.end());
    prepareForeignLines(book, lines, cash);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].date, day(2025, 4, 25));
    EXPECT_EQ(lines[0].goods, kSalary);
    EXPECT_EQ(lines[2].memo, MString(u"特売"));
    EXPECT_EQ(lines[2].goods, kVegetables);
    EXPECT_EQ(lines[1].transferAccount, card);
    EXPECT_EQ(lines[3].skip, ForeignSkip::TransferPair);
    EXPECT_EQ(bookForeignLines(book, lines).booked, 3);
    EXPECT_EQ(balance(bank), 250000 - 12000);
    EXPECT_EQ(balance(card), -3980 + 12000);
}

TEST_F(ForeignImport, CategoriesChosenOnceAreRemembered) {
    ForeignLine line;
    line.amount = -1500;
    line.category = MString(u"趣味・娯楽");
    line.subCategory = MString(u"本");
    EXPECT_EQ(goodsForCategories(book, line), book.goods().sections().other->id());
    ASSERT_TRUE(rememberCategory(book, line, 44000006));
    EXPECT_EQ(goodsForCategories(book, line), 44000006);
    // Chosen again: the earlier choice is replaced, not repeated.
    ASSERT_TRUE(rememberCategory(book, line, kBread));
    EXPECT_EQ(goodsForCategories(book, line), kBread);
    EXPECT_EQ(conversionRules(book).size(), 1u);
}

TEST_F(ForeignImport, AStatementLineMayBeAnEntryTypedByHand) {
    RecordTag* typed = add(day(2025, 4, 10), kVegetables, 1980, bank);
    RecordTag* far = add(day(2025, 4, 1), kBread, 500, bank);
    ASSERT_TRUE(typed && far);
    const std::string csv = std::string(kHeading) +
                            "\r\n1,2025/04/12,スーパー,-1980,メインの金融機関,食費,野菜,,0,9001"
                            "\r\n1,2025/04/12,パン屋,-500,メインの金融機関,食費,パン,,0,9002\r\n";
    const MString path = write("statement.csv", csv);
    std::vector<ForeignLine> lines = readPrepared(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].typedMatch, typed); // two days apart: offered, not ticked
    EXPECT_FALSE(lines[0].selected);
    EXPECT_EQ(lines[1].typedMatch, nullptr); // eleven days apart
    EXPECT_TRUE(lines[1].selected);

    ASSERT_TRUE(confirmTypedMatch(book, lines[0]));
    EXPECT_EQ(entryKindCode(book.record(typed)), kCodeStatement);
    EXPECT_EQ(entryStatementNumber(book.record(typed)), 9001);
    EXPECT_EQ(bookForeignLines(book, lines).booked, 1);
    // Matched once, never offered again: both lines are in the book now.
    std::vector<ForeignLine> again = readPrepared(path);
    EXPECT_EQ(again[0].typedMatch, nullptr);
    EXPECT_EQ(again[0].skip, ForeignSkip::InBook);
    EXPECT_EQ(again[1].skip, ForeignSkip::InBook);
}

TEST(ImportProfiles, SavedProfilesComeBackAndReplaceByName) {
    TempDir dir;
    const MString path = dir.pathOf("profiles.txt");
    EXPECT_EQ(loadProfiles(path).size(), 1u); // the shipped one
    ImportProfile p;
    p.name = MString(u"銀行明細");
    p.heading(ProfileColumn::Date) = MString(u"取引日");
    p.heading(ProfileColumn::AmountIn) = MString(u"入金");
    p.heading(ProfileColumn::AmountOut) = MString(u"出金");
    p.negativeIsSpending = false;
    ASSERT_TRUE(saveProfile(path, p));
    p.heading(ProfileColumn::Description) = MString(u"摘要");
    ASSERT_TRUE(saveProfile(path, p));
    const std::vector<ImportProfile> all = loadProfiles(path);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].heading(ProfileColumn::Description), MString(u"摘要"));
    EXPECT_EQ(all[1].heading(ProfileColumn::AmountOut), MString(u"出金"));
    EXPECT_FALSE(all[1].negativeIsSpending);
}

// The whole book as CSV in the common layout reads back through the shipped profile: each
// account's lines add up to its balance, a transfer is a pair of lines marked 振替, and a
// memo with a comma or a line break stays one field.
TEST_F(ForeignImport, TheCommonLayoutExportReadsBackThroughTheShippedProfile) {
    add(day(2025, 4, 1), kVegetables, 198, cash, u"キャベツ, 大玉\n2個");
    add(day(2025, 4, 2), kBread, 320, card);
    add(day(2025, 4, 25), kSalary, 250000, bank);
    add(day(2025, 4, 26), cash->value, 10000, bank); // out of the bank into the wallet
    const MString path = place.dir.pathOf("book.csv");
    ASSERT_TRUE(writeExportFile(book, path, commonLayoutCsv(book)));
    const ForeignRead read = readMappedCsv(path, commonServiceProfile());
    ASSERT_TRUE(read.error.empty()) << read.error.toUtf8();
    EXPECT_EQ(read.encoding, EncodingUtf8);
    ASSERT_EQ(read.lines.size(), 5u);
    std::map<std::u16string, long long> sums;
    int transferHalves = 0;
    for (const ForeignLine& line : read.lines) {
        EXPECT_TRUE(line.bookable()) << line.lineNumber;
        sums[line.accountName.str()] += line.amount;
        transferHalves += line.transfer;
    }
    EXPECT_EQ(transferHalves, 2);
    for (RecordTag* account : {cash, bank, card})
        EXPECT_EQ(double(sums[book.accountNameOf(account->slot).str()]), balance(account));
    EXPECT_EQ(read.lines[0].memo, MString(u"キャベツ, 大玉2個"));
    EXPECT_EQ(read.lines[0].amount, -198);
    EXPECT_EQ(read.lines[0].category, MString(u"食費"));
    EXPECT_EQ(read.lines[0].subCategory, MString(u"野菜"));
    // The book's own file is never written over.
    EXPECT_FALSE(writeExportFile(book, book.path(), commonLayoutCsv(book)));
}

} // namespace
} // namespace tavimo::test::ledgertest
