// Text export and import of a book: the file formats line by line, the import's questions and
// what it makes on the fly, and a rich book rebuilt from its export.
#include "ledger/AccountChanges.h"
#include "ledger/Balances.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/EventOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsBook.h"
#include "ledger/ListItemRecord.h"
#include "ledger/PeriodTotals.h"
#include "ledger/TextExport.h"
#include "ledger/TextImport.h"
#include "store/LittleEndian.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// Turns a UTF-16 literal into the UTF-8 bytes that the exported text is compared with and that the
// import files are built from.
std::string u8(std::u16string_view text) {
    return MString(text).toUtf8();
}

class TextExchange : public EntryBook {
protected:
    // The goods-name file has to be on disk before EntryBook::SetUp opens the book, so the book
    // starts with those goods; the two steps can't be swapped.
    void SetUp() override {
        writeBytes(place.goodsFile(), goodsFileBytes(clashingNodes(), 30, 44000008));
        EntryBook::SetUp();
    }
    // Puts a UTF-8 byte order mark in front of the body, as an exported file has, and returns the
    // path the import functions take.
    MString writeText(const std::string& name, const std::string& body) {
        writeBytes(place.dir.file(name), "\xEF\xBB\xBF" + body);
        return place.dir.pathOf(name);
    }
    // Splits text at CR LF after skipping a leading byte order mark; text after the last CR LF is
    // dropped, so "a\r\nb\r\n" gives {"a", "b"} and "a\r\nb" gives {"a"}.
    std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        // rfind with position 0 is a starts-with test: three bytes are skipped only when the mark
        // opens the text.
        size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    // Entries in the book's own order from firstEntry/nextEntry, which the import tests index by
    // position.
    std::vector<RecordTag*> entries() {
        std::vector<RecordTag*> out;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            out.push_back(t);
        return out;
    }
    // The parent is looked up by name and passed on unchecked, so it must already exist; the node
    // is attached as the last child and a private record is added for it.
    GoodsNode* privateGoods(std::u16string_view name, std::u16string_view parent) {
        auto made = book.goods().newNode(name);
        GoodsNode* node = book.goods().attachLastChild(book.goods().find(parent), std::move(made));
        book.addPrivateRecord(makePrivate(book.goods(), node));
        return node;
    }
    // Matches on a prefix because a shown message can carry more text after the sentence being
    // tested.
    bool hasMessage(std::u16string_view start) {
        for (const auto& m : messages.shown())
            if (m.text.starts_with(start)) return true;
        return false;
    }
};

// Builds one of each line kind: a private goods, a shop, a tag, a statement entry with tax and a
// receipt, an entry with no account, a memo that opens like a tag, an entry too old to export, a
// fixed charge, a month budget and a conversion rule.
TEST_F(TextExchange, HouseholdExportWritesEveryKindOfLineInOrder) {
    privateGoods(u"おやつ", u"食費");
    GoodsNode* lunch = book.goods().find(u"ランチ");
    RecordTag* tag = book.newListItem(kKindTag, u"医療費");
    RecordTag* shop = book.newListItem(kKindShop, u"角の店");
    EntryFields f;
    f.date = day(2025, 3, 7);
    f.goods = lunch->id();
    f.amount = 1200;
    f.account = cash->slot;
    f.shop = shop->slot;
    f.tag = tag->slot;
    f.outsideTax = 91;
    f.kindCode = kCodeStatement;
    f.statementNumber = 5;
    f.receipt = 3;
    // The memo holds a CR LF and a tab, which the expected line at 134 shows written as two
    // backslashes and a space.
    ASSERT_TRUE(storeEntry(book, nullptr, f, u"一行目\r\n二行目\tタブ"));
    EntryFields none;
    none.date = day(2025, 3, 8);
    none.goods = 44000002;
    none.amount = 300;
    // The expected line at 136 still names 現金支払 in the account column for this entry.
    book.insertEntry(none); // no account
    add(day(2025, 3, 9), 44000002, 200, cash, u"//見出し//本文");
    add(MDate::make(1700, 1, 1), 44000002, 999, cash); // too old to be written
    FixedChargeTemplate charge;
    charge.day = 27;
    charge.fields.goods = 44000006;
    charge.fields.amount = 50000;
    charge.fields.account = bank->slot;
    charge.holidayMove = 1;
    addFixedChargeTemplate(book, charge);
    EntryFields budget;
    budget.date = MDate::make(2025, 4, 0);
    budget.goods = 41000100;
    budget.amount = 40000;
    book.insertEntry(budget);
    ConversionRule rule;
    rule.byAmount = true;
    rule.amount = 980;
    rule.directions = 1;
    rule.goods = 44000006;
    addConversionRule(book, rule);

    // The whole export as UTF-8 bytes, starting with the byte order mark checked below.
    const std::string text = householdDataText(book);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const auto l = lines(text);
    // Three mark bytes plus each line and its two CR LF bytes add up to the full size only if
    // nothing follows the last CR LF, because lines() drops such a tail.
    EXPECT_EQ(
        text.size(), 3 +
                         [&] {
                             size_t n = 0;
                             for (const auto& s : l)
                                 n += s.size() + 2;
                             return n;
                         }())
        << "every line ends in CR LF";
    // The first six lines are fixed in order: the header, private goods, then the cash, bank and
    // card accounts, then the shop of the starting book.
    const std::vector<std::string> expected = {
        u8(u"区分\t日付\t品名\t金額\t数量\t口座\tお店\tメモ"),
        u8(u"個人品名\tおやつ\t食費"),
        u8(u"現金口座\t現金支払\t0"),
        u8(u"預金口座\tメインの金融機関\t0"),
        u8(u"信販口座\tクレジットカード\tメインの金融機関\t0\t1\t1\t0\t0\t0"),
        u8(u"お店\tスーパー\tスーパー"),
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(l.at(i), expected[i]) << i;
    // The remaining lines are only checked for presence, so their order is not pinned by this
    // test.
    const auto has = [&](std::u16string_view line) {
        return std::find(l.begin(), l.end(), u8(line)) != l.end();
    };
    EXPECT_TRUE(has(u"お店\t角の店"));
    EXPECT_TRUE(has(u"品名変換\t雑費\t980\t1\t1"));
    EXPECT_TRUE(has(u"固定費\t0000/毎月/27\t雑費\t50000\t1\tメインの金融機関\t\t\t1\t1\t1"));
    EXPECT_TRUE(has(u"予算\t2025/04/00\t食費\t40000\t1"));
    // The first column is the receipt number (3), the amount carries outside tax in brackets and
    // the statement number in parentheses, and the tag comes as //医療費// in front of the memo.
    EXPECT_TRUE(
        has(u"3\t2025/03/07\tランチ\t1200[91](5)\t1\t現金支払\t角の店\t//医療費//一行目\\\\二行目 タブ"));
    EXPECT_TRUE(has(u"0\t2025/03/08\t野菜\t300\t1\t現金支払\t"));
    // A memo of its own that looks like a tag gets an empty tag in front.
    EXPECT_TRUE(has(u"0\t2025/03/09\t野菜\t200\t1\t現金支払\t\t//////見出し//本文"));
    // The entry dated 1700 carries the only 999 in the book, so its absence shows the line was not
    // written.
    EXPECT_EQ(text.find("999"), std::string::npos);
}

// No-year template dates come out as 毎月 forms, the last-year marker as 9999 and an empty date as
// "0"; export names add a two-digit year, month and day, so 2025-03-07 gives 250307.
TEST_F(TextExchange, TemplateDatesAndProposedNames) {
    EXPECT_EQ(templateDateText(MDate::make(MDate::kNoYear, 0, 0)), u"0000/毎月/末日");
    EXPECT_EQ(templateDateText(MDate::make(MDate::kNoYear, 0, 0).withTimeField(21)), u"0000/毎月/第2火曜");
    EXPECT_EQ(templateDateText(MDate::make(MDate::kLastYear, 5, 3)), u"9999/05/03");
    EXPECT_EQ(templateDateText(MDate()), u"0");
    EXPECT_EQ(proposedExportName(TextFileKind::HouseholdData, day(2025, 3, 7)), u"tvBackup250307.txt");
    EXPECT_EQ(proposedExportName(TextFileKind::Goods, day(2009, 11, 1)), u"tv登録品名091101.txt");
}

// The first column works as a receipt number grouped by date: the two 7s on 03/07 share a receipt,
// the 7 on 03/08 gets another one, and 0 gives none.
TEST_F(TextExchange, EntryLinesReadAmountsTaxStatementTagMemoAndReceipts) {
    const MString path = writeText(
        "in.txt", u8(u"区分\t日付\t品名\t金額\t数量\t口座\tお店\tメモ\r\n"
                     u"7\t2025/03/07\tパン\t1200[91](5)\t2\t現金支払\t角の店\t//医療費//上\\\\下\r\n"
                     u"7\t2025/03/07\t野菜\t300\t0\t現金支払\r\n"
                     u"7\t2025/03/08\t野菜\t400.9\t1\t現金支払\r\n"
                     u"0\t2025/03/08\t野菜\t-50\t-1\t現金支払\r\n"));
    // The result tells whether the reading ran to the end, and counts the lines taken and the
    // lines refused.
    const ImportResult read = importHouseholdData(book, path);
    ASSERT_EQ(read.outcome, ImportOutcome::Done);
    EXPECT_EQ(read.taken, 4) << "the header counts as neither";
    EXPECT_EQ(read.refused, 0);
    // An empty message list means the import asked no question and gave no notice.
    EXPECT_TRUE(messages.empty()) << u8(messages.last());
    const auto e = entries();
    ASSERT_EQ(e.size(), 4u);
    const EntryFields a = fieldsOf(e[0]), b = fieldsOf(e[1]), c = fieldsOf(e[2]), d = fieldsOf(e[3]);
    EXPECT_EQ(a.amount, 1200);
    EXPECT_EQ(a.outsideTax, 91);
    EXPECT_EQ(a.statementNumber, 5);
    EXPECT_EQ(a.kindCode, kCodeStatement);
    EXPECT_EQ(a.quantity, 2);
    EXPECT_EQ(book.tagName(a.tag), u"医療費");
    EXPECT_EQ(book.shopName(a.shop), u"角の店");
    // The two backslashes in the file come back as a CR LF in the memo.
    EXPECT_EQ(memoOf(e[0]), u"上\r\n下");
    EXPECT_EQ(b.quantity, 1) << "a quantity of 0 becomes 1";
    EXPECT_EQ(b.kindCode, kCodeEntry);
    EXPECT_NE(a.receipt, 0);
    EXPECT_EQ(a.receipt, b.receipt);
    EXPECT_NE(c.receipt, 0);
    EXPECT_NE(c.receipt, a.receipt) << "the same number on the next day is another receipt";
    // 400.9 is read as 400: the fraction is dropped, not rounded.
    EXPECT_EQ(c.amount, 400);
    EXPECT_EQ(d.receipt, 0);
    // The line with -50 and a quantity of -1 is kept, but with the rough flag set.
    EXPECT_TRUE(e[3]->flags & kEntryRough);
}

// Covers an unknown goods, an unknown account, an empty account column, an account column naming a
// spending goods, a section used as goods, and a category used as goods on two lines.
TEST_F(TextExchange, UnknownGoodsAndAccountsAreMadeWithTheirNotices) {
    const MString path = writeText("in.txt", u8(u"0\t2025/03/07\t謎の品\t100\t1\t新しい銀行\r\n"
                                                u"0\t2025/03/07\t野菜\t100\t1\t\r\n"
                                                u"0\t2025/03/07\t野菜\t100\t1\t食費\r\n"
                                                u"0\t2025/03/08\t支出の部\t100\t1\t現金支払\r\n"
                                                u"0\t2025/03/09\t交際費\t100\t1\t現金支払\r\n"
                                                u"0\t2025/03/09\t交際費\t200\t1\t現金支払\r\n"));
    const ImportResult read = importHouseholdData(book, path);
    ASSERT_EQ(read.outcome, ImportOutcome::Done);
    EXPECT_EQ(read.taken, 5);
    // Only the 支出の部 line is refused; the other five are taken, each with something made on the
    // fly.
    EXPECT_EQ(read.refused, 1) << "the section";
    GoodsNode* odd = book.goods().find(u"謎の品");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->isProvisional());
    // Unknown goods are made provisional under the provisional node, not under a category.
    EXPECT_EQ(odd->parent()->id(), kIdProvisional);
    // A category that entries cannot be booked under is no goods: its name becomes one, once.
    GoodsNode* party = book.goods().findBelow(book.goods().find(kIdProvisional), u"交際費");
    ASSERT_TRUE(party);
    EXPECT_TRUE(party->isProvisional());
    EXPECT_TRUE(hasMessage(u"新しい銀行 は、未登録口座です。"));
    EXPECT_TRUE(hasMessage(u"口座を特定できないデータがありました。"));
    EXPECT_TRUE(hasMessage(u"登録されていない品名がありました。"));
    // A new account name becomes a bank account; the shared 仮登録の口座 account takes the lines whose
    // account could not be settled.
    RecordTag* made = book.accountByName(u"新しい銀行");
    RecordTag* provisional = book.accountByName(u"仮登録の口座");
    ASSERT_TRUE(made && provisional);
    EXPECT_EQ(made->kind, kKindBank);
    const auto e = entries();
    ASSERT_EQ(e.size(), 5u) << "a goods above the categories is skipped";
    EXPECT_EQ(fieldsOf(e[3]).goods, party->id());
    EXPECT_EQ(fieldsOf(e[4]).goods, party->id());
    EXPECT_EQ(fieldsOf(e[0]).account, made->slot);
    EXPECT_EQ(fieldsOf(e[1]).account, provisional->slot) << "no account named";
    EXPECT_EQ(fieldsOf(e[2]).account, provisional->slot) << "named like a goods of the spending side";
}

// One malformed line and the start of the question the import must ask about it.
struct QuestionCase {
    const char16_t* line;
    const char16_t* question;
};

TEST_F(TextExchange, MalformedLinesAskAndNoEndsTheReadingKeepingWhatWasRead) {
    // Bad dates, amounts and quantities out of range, an amount that reads as zero, an unknown
    // label, a rule or private goods that can't be registered, a duplicate private goods, card
    // settlement values out of range and a bank opening balance out of range.
    const QuestionCase cases[] = {
        {u"0\tいつか\t野菜\t100\t1\t現金支払", u"日付の書式が正しくありません。"},
        {u"0\t2025/03/07\t野菜\t3000000000\t1\t現金支払", u"金額または数量が扱える範囲を超えています。"},
        {u"0\t2025/03/07\t野菜\t1\t300000000\t現金支払", u"金額または数量が扱える範囲を超えています。"},
        {u"0\t2025/03/07\t野菜\t円\t1\t現金支払", u"金額の変換数値が0(ゼロ)です。"},
        {u"なにこれ\tx", u"「家計簿データ」のインポート中に区分不明のデータがありました。"},
        {u"品名変換\t無い品\tabc\t0\t0", u"インポートしようとしている品名変換リストは登録できません。"},
        {u"個人品名\tおやつ\t無い親", u"インポートしようとしている品名は登録できません。"},
        {u"個人品名\tへそくり\t貯蓄・投資", u"インポートしようとしている品名は登録できません。"},
        {u"個人品名\t野菜\t食費", u"インポートしようとしている品名は既に登録されています。"},
        {u"信販口座\t青いカード\t現金支払\t99999999999999999999\t1\t1\t0\t0\t0",
         u"クレジットカードの締め日・支払日の設定値が扱える範囲を超えています。"},
        {u"信販口座\t青いカード\t現金支払\t10\t1\t1\t-99999999999\t0\t0",
         u"クレジットカードの締め日・支払日の設定値が扱える範囲を超えています。"},
        {u"信販口座\t青いカード\t現金支払\t10\t1\t1\t32\t0\t0",
         u"クレジットカードの締め日・支払日の設定値が扱える範囲を超えています。"},
        {u"預金口座\tネット銀行\t3000000000", u"金額または数量が扱える範囲を超えています。"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.line));
        const std::string name = "bad" + std::to_string(n++) + ".txt";
        const MString path =
            writeText(name, u8(u"区分\r\n0\t2025/01/02\tパン\t10\t1\t現金支払\r\n") + u8(c.line) +
                                u8(u"\r\n0\t2025/01/03\tパン\t20\t1\t現金支払\r\n"));
        // The count is taken before each import because the entries of earlier cases stay in the
        // book.
        const size_t before = entries().size();
        messages.clear();
        // Answer 0 to every question, which ends the reading; the yes case after the loop answers
        // 1.
        messages.answer(0);
        const ImportResult read = importHouseholdData(book, path);
        EXPECT_EQ(read.outcome, ImportOutcome::Stopped);
        EXPECT_EQ(read.taken, 1);
        EXPECT_EQ(read.refused, 1);
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.shown()[0].text.starts_with(c.question)) << u8(messages.shown()[0].text);
        // Only lines that start with a digit (entry lines) must name 3行目 in the question; a line
        // that starts with a label passes this check either way.
        EXPECT_TRUE(messages.shown()[0].text.find(u"3行目") != std::u16string::npos || c.line[0] > u'9');
        EXPECT_EQ(entries().size(), before + 1) << "the line before stays, the one after is not read";
        // Checked after every case, so no earlier line has made either account.
        EXPECT_FALSE(book.accountByName(u"青いカード") || book.accountByName(u"ネット銀行"))
            << "a refused account line makes no account";
    }
    // Yes skips the line and reads on.
    messages.clear();
    // The bad date is on the first line; with yes it is skipped and the next line is still read.
    const MString path =
        writeText("yes.txt", u8(u"0\tx\t野菜\t1\t1\t現金支払\r\n0\t2025/01/04\tパン\t5\t1\t現金支払\r\n"));
    messages.answer(1);
    const size_t before = entries().size();
    EXPECT_EQ(importHouseholdData(book, path).outcome, ImportOutcome::Done);
    EXPECT_EQ(entries().size(), before + 1);
}

// Each line kind outside the entries: bank, card and savings accounts, an account named like a
// goods, shops and a shop group, a conversion rule, and fixed charges with a weekday date and an
// oversized value.
TEST_F(TextExchange, AccountShopRuleAndFixedChargeLines) {
    const MString path =
        writeText("in.txt", u8(u"預金口座\tネット銀行\t5000\r\n"
                               u"信販口座\t青いカード\tネット銀行\t10\t2\t2\t15\t1\t-300\r\n"
                               u"貯蓄\t定期預金\t100000\r\n"
                               u"預金口座\t野菜\t1\r\n"
                               u"お店\t八百屋さん\t八百屋さん\r\n"
                               u"お店\t角の八百屋\t八百屋さん\r\n"
                               u"品名変換\t給与\tキュウヨ\t0\t0\r\n"
                               u"固定費\t0000/毎月/第2火曜\t雑費\t3000\t1\t口座不明\t\t\t2\t0\t1\r\n"
                               u"固定費\t0000/毎月/10\t雑費\t100\t1\t口座不明\t\t\t99999999999\t0\t0\r\n"));
    ASSERT_EQ(importHouseholdData(book, path).outcome, ImportOutcome::Done);
    RecordTag* net = book.accountByName(u"ネット銀行");
    RecordTag* blue = book.accountByName(u"青いカード");
    RecordTag* term = book.accountByName(u"定期預金");
    ASSERT_TRUE(net && blue && term);
    // The opening balance is kept both in the account record and in the balance computed for
    // 2025-01-01.
    EXPECT_EQ(accountInitialBalance(book.record(net)), 5000);
    // The goods id stored at offset 4 of the account record is what accountBalance takes for that
    // account.
    EXPECT_EQ(accountBalance(book, getI32(book.record(net) + 4), day(2025, 1, 1)), 5000);
    EXPECT_EQ(term->kind, kKindSavingsAccount);
    EXPECT_EQ(book.goods().find(accountGoods(book.record(term)))->parent()->name(), u"貯蓄");
    // The card columns 10, 2, 2, 15, 1 come back as payment day, month offset, holiday move and
    // closing day, and the 1 sets bit 14; the last column, -300, is the opening balance at 303.
    const uint16_t bits = accountSettlementBits(book.record(blue));
    const CardSettlement s = CardSettlement::fromBits(bits);
    EXPECT_EQ(s.paymentDay, 10);
    EXPECT_EQ(s.monthOffset, 2);
    EXPECT_EQ(s.holidayMove, 2);
    EXPECT_EQ(s.closingDay, 15);
    EXPECT_TRUE(bits & (1u << 14));
    EXPECT_EQ(accountGroupOrPayer(book.record(blue)), net->slot);
    EXPECT_EQ(accountBalance(book, getI32(book.record(blue) + 4), day(2025, 1, 1)), -300);
    // The line 預金口座 野菜 made no account of that name; its line went to the provisional account.
    EXPECT_TRUE(book.accountByName(u"仮登録の口座")) << "an account named like a spending goods";

    RecordTag* shop = book.listItemByName(u"角の八百屋", kKindShop);
    RecordTag* group = book.listItemByName(u"八百屋さん", kKindShop);
    ASSERT_TRUE(shop && group);
    // A shop whose group column names itself becomes the group, and 角の八百屋 takes its group number.
    EXPECT_TRUE(listItemIsGroup(book.record(group)));
    EXPECT_EQ(listItemGroupNumber(book.record(shop)), listItemGroupNumber(book.record(group)));

    const auto rules = conversionRules(book);
    ASSERT_EQ(rules.size(), 1u);
    const ConversionRule r = readConversionRule(book, rules[0]);
    EXPECT_EQ(r.text, u"キュウヨ");
    // The file gave 0 for directions, but the rule stored for the income goods has 2.
    EXPECT_EQ(r.directions, 2) << "income goods: money in";

    const auto charges = book.recordsOfKind(kKindFixedCharge);
    ASSERT_EQ(charges.size(), 2u);
    // charges[1] is the fixed-charge line with 99999999999 in one column; its holiday-move byte is
    // left at 0.
    EXPECT_EQ(book.record(charges[1])[fixedcharge::kHolidayMove], 0) << "a move too large for any number";
    const uint8_t* b = book.record(charges[0]);
    const EntryFields f = readEntry(b);
    EXPECT_EQ(f.date, MDate::make(MDate::kNoYear, 0, 0).withTimeField(21));
    EXPECT_EQ(f.account, 0) << "口座不明 is no account";
    EXPECT_EQ(f.kindCode, kCodeFixedTemplate);
    EXPECT_EQ(b[fixedcharge::kHolidayMove], 2);
    EXPECT_EQ(b[fixedcharge::kApplied], 0);
    EXPECT_EQ(b[fixedcharge::kAutoEntry], 1);
    EXPECT_EQ(b[fixedcharge::kFixedAmount], 1);
}

// A book with every kind of account (the starting ones renamed, a savings account directly under
// the savings section), goods named like their categories, shops and groups, tags, private goods,
// fixed charges, budgets, receipts, statement entries and memos with line breaks and tabs.
TEST_F(TextExchange, RoundTripThroughANewBookGivesTheSameFileAndTheSameNumbers) {
    privateGoods(u"おやつ", u"食費");
    privateGoods(u"駄菓子", u"おやつ");
    RecordTag* net = book.createAccount(u"ネット銀行", kKindBank);
    RecordTag* term = book.createAccount(u"定期預金", kKindSavingsAccount, 0, u"貯蓄");
    RecordTag* fund = book.createAccount(u"投資信託", kKindInvestmentAccount, 0, u"投資");
    RecordTag* pocket = book.createAccount(u"貯金箱", kKindSavingsAccount);
    RecordTag* emoney = book.createAccount(u"電子マネー", 41);
    ASSERT_TRUE(net && term && fund && pocket && emoney);
    ASSERT_TRUE(renameAccount(book, pocket, u"へそくり"));
    ASSERT_TRUE(renameAccount(book, bank, u"みずほ"));
    ASSERT_TRUE(renameAccount(book, card, u"青いカード"));
    setCard(15, 1, 10, 1);
    // Sets the same bit 14 that the card line's flag column sets in the import test.
    setAccountSettlementBits(book.record(card), accountSettlementBits(book.record(card)) | (1u << 14));
    // The opening amount goes into two places: an income-flagged balance adjustment dated in no
    // year, and the initial balance of the account record.
    const auto setInitial = [&](RecordTag* account, int32_t amount) {
        EntryFields initial;
        initial.date = MDate::make(MDate::kNoYear, 1, 1);
        initial.goods = kIdBalanceAdjustment;
        initial.account = account->slot;
        initial.amount = amount;
        // The adjustment goods has to exist in the tree before an entry can be booked under it.
        ensureBalanceAdjustment(book.goods());
        book.insertEntry(initial)->flags |= kEntryIncome;
        setAccountInitialBalance(book.record(account), amount);
    };
    setInitial(net, 70000);
    setInitial(pocket, 5000);
    RecordTag* shop = book.newListItem(kKindShop, u"まるや");
    setListItemGroupNumber(book.record(shop), 1);
    RecordTag* loose = book.newListItem(kKindShop, u"角の店");
    RecordTag* tag = book.newListItem(kKindTag, u"医療費");

    add(day(2025, 1, 25), 44000001, 250000, bank, u"一月分");
    add(day(2025, 2, 1), 44000002, 320, cash, u"二行の\r\nメモ\tタブ", 3, 4, shop->slot);
    add(day(2025, 2, 1), 44000003, 180, cash, std::nullopt, 1, 4, shop->slot);
    add(day(2025, 2, 2), 44000004, 900, card, u"//ではない", 1, 0, loose->slot);
    add(day(2025, 2, 3), 44000005, 600, cash, std::nullopt, -1);
    RecordTag* tagged = add(day(2025, 2, 4), 44000006, 1500, cash, u"薬");
    EntryFields tf = fieldsOf(tagged);
    tf.tag = tag->slot;
    storeEntry(book, tagged, tf);
    EntryFields st;
    st.date = day(2025, 2, 5);
    st.goods = 44000006;
    st.amount = 1100;
    st.outsideTax = 100;
    st.kindCode = kCodeStatement;
    st.statementNumber = 77;
    st.account = bank->slot;
    storeEntry(book, nullptr, st, std::nullopt);
    add(day(2025, 2, 6), getI32(book.record(term) + 4), 30000, bank); // into the savings account
    add(day(2025, 2, 7), getI32(book.record(net) + 4), 5000, cash);   // cash into the bank
    add(day(2025, 2, 8), book.goods().find(u"駄菓子")->id(), 120, cash);
    add(day(2025, 2, 10), getI32(book.record(pocket) + 4), 8000, bank); // into the renamed savings
    add(day(2025, 2, 10), getI32(book.record(emoney) + 4), 3000, bank); // charging the e-money
    add(day(2025, 2, 11), 44000002, 250, emoney);
    add(day(2025, 2, 11), 44000007, 20000, bank); // 臨時収入 below the category 臨時収入
    add(day(2025, 2, 12), 44000008, 3000, cash);  // 医療 below the category 医療
    EntryFields adjust;
    adjust.date = day(2025, 2, 9);
    adjust.goods = kIdBalanceAdjustment;
    adjust.amount = 10000;
    adjust.account = cash->slot;
    // A balance adjustment dated between the other entries, with a memo, to check that it survives
    // the round trip.
    ASSERT_TRUE(storeEntry(book, nullptr, adjust, u"数え直し"));
    FixedChargeTemplate charge;
    charge.day = 0;
    charge.fields.goods = 44000006;
    charge.fields.amount = 8000;
    charge.fields.account = net->slot;
    charge.autoEntry = false;
    charge.holidayMove = 2;
    addFixedChargeTemplate(book, charge);
    EntryFields budget;
    budget.date = MDate::make(2025, 2, 0);
    budget.goods = 41000100;
    budget.amount = 30000;
    book.insertEntry(budget);
    budget.goods = 41000500; // the category 医療
    book.insertEntry(budget);
    ConversionRule rule;
    rule.text = u"ヤサイ";
    rule.goods = 44000002;
    rule.directions = 1;
    addConversionRule(book, rule);
    rule.text = u"イリョウ";
    rule.goods = 44000008;
    addConversionRule(book, rule);

    // The first export is the reference: the copy must give these exact bytes at 438.
    const std::string first = householdDataText(book);
    const auto l = lines(first);
    EXPECT_NE(std::find(l.begin(), l.end(), u8(u"貯蓄・投資\tへそくり\t5000")), l.end())
        << "an account goods directly under the savings section has no category of its own";
    // writeText adds the mark back to the text stripped of its three mark bytes, so the file
    // equals the export, as 427 checks.
    const MString text = writeText("first.txt", first.substr(3));
    ASSERT_EQ(readBytes(place.dir.file("first.txt")), first);

    messages.clear();
    Ledger copy(place.folders);
    ImportResult read;
    // Makes copy.tdb from the text file and reports the reading through the pointer; the copy is
    // opened below to be compared.
    ASSERT_TRUE(importIntoNewBook(copy, text, place.book("copy.tdb"), &read));
    EXPECT_EQ(read.outcome, ImportOutcome::Done);
    EXPECT_EQ(read.refused, 0);
    EXPECT_TRUE(messages.empty()) << u8(messages.last());
    ASSERT_EQ(copy.open(place.book("copy.tdb")), BookFile::Opened);
    ASSERT_TRUE(copy.openLedger(day(2025, 2, 10)));
    // Equal bytes show that every line, in order, survives an import into an empty book.
    EXPECT_EQ(householdDataText(copy), first);

    // Balances of every account, and month totals of goods and accounts.
    const MDate end = day(2025, 3, 31);
    EXPECT_EQ(copy.accounts().size(), book.accounts().size());
    // Accounts are matched by name, and each balance at the end of March must agree.
    for (RecordTag* a : book.accounts()) {
        const MString name = accountName(book.record(a));
        RecordTag* other = copy.accountByName(name.view());
        ASSERT_TRUE(other) << u8(name.view());
        EXPECT_EQ(balancesAt(book, {a}, end)[0], balancesAt(copy, {other}, end)[0]) << u8(name.view());
    }
    // Month totals are gathered in both books so the sums can be compared node by node.
    gatherMonths(book, day(2025, 1, 1), end, false);
    gatherMonths(copy, day(2025, 1, 1), end, false);
    int compared = 0;
    book.goods().walk(nullptr, [&](const GoodsNode* n) {
        if (!n->sums) return;
        // Goods of the goods-name file keep their ids; the book's own are made anew.
        const GoodsNode* other =
            n->isPrivate() ? copy.goods().find(n->name().view()) : copy.goods().find(n->id());
        ASSERT_TRUE(other && other->sums) << u8(n->name().view());
        EXPECT_EQ(*n->sums, *other->sums) << u8(n->name().view());
        ++compared;
    });
    // At least 12 goods with sums were compared, so the walk did not pass over empty trees.
    EXPECT_GE(compared, 12);
    // Budget tags as (kind, value) pairs in tag order, so the two lists match only if the same
    // budgets come back in the same order.
    const auto budgets = [](Ledger& b) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (RecordTag* t = b.tags().firstInUse(); t; t = b.tags().next(t))
            if (isEntryKind(t->kind) && isBudget(*t)) out.emplace_back(t->kind, t->value);
        return out;
    };
    EXPECT_EQ(budgets(copy), budgets(book)) << "a budget line names a category";
    const auto rules = conversionRules(copy);
    ASSERT_EQ(rules.size(), 2u);
    // The goods id of the second rule survives, since ids of goods from the goods-name file are
    // kept.
    EXPECT_EQ(readConversionRule(copy, rules[1]).goods, 44000008);
}

TEST_F(TextExchange, EventsAndDiaryGoOutAndComeBack) {
    // A plan with a start time and a two-line memo, an anniversary in the last-year form and a
    // diary note.
    createEvent(book, day(2025, 5, 3).withTime(9, 30), u"旅行", kEventPlan, u"持ち物\r\n傘");
    createEvent(book, MDate::make(MDate::kLastYear, 6, 1), u"記念日", kEventAnniversary);
    RecordTag* diary = createEvent(book, day(2025, 5, 4), u"晴れた日", kEventNote, u"散歩した\r\n楽しかった");
    putI32(book.record(diary) + 8, 2);
    const std::string events = eventsText(book), diaries = diaryText(book);
    const auto l = lines(events);
    EXPECT_EQ(l.at(0), u8(u"種別\t開始日\t開始時刻\t終了日\t終了時刻\t件名\tメモ"));
    EXPECT_NE(std::find(l.begin(), l.end(), u8(u"予定\t2025/05/03\t09:30\t0\t0\t旅行\t持ち物\\\\傘")),
              l.end());
    // The anniversary date is written as 9999/06/01 and its start time is left empty.
    EXPECT_NE(std::find(l.begin(), l.end(), u8(u"記念\t9999/06/01\t\t0\t0\t記念日")), l.end());
    EXPECT_EQ(lines(diaries).at(1), u8(u"日記\t2025/05/04\t晴れ\t散歩した\\\\楽しかった"));

    Ledger copy(place.folders);
    ASSERT_TRUE(copy.newLedger(place.book("copy.tdb")));
    // Two lines are added to the exported events: a 予約 line and one with an unknown label.
    writeText("ev.txt", events.substr(3) + u8(u"予約\tx\r\n謎\t2025/01/01\r\n"));
    writeText("di.txt", diaries.substr(3) + u8(u"日記\t2025/05/05\t雹\t\r\n"));
    // Answer yes, so the unknown line is skipped and the reading goes on to Done.
    messages.answer(1);
    EXPECT_EQ(importEvents(copy, place.dir.pathOf("ev.txt")).outcome, ImportOutcome::Done);
    ASSERT_EQ(messages.shown().size(), 1u) << "予約 passes, an unknown label asks";
    EXPECT_TRUE(
        messages.last().starts_with(u"「予定・記念日データ」のインポート中に種別不明のデータがありました。"));
    EXPECT_EQ(importDiary(copy, place.dir.pathOf("di.txt")).outcome, ImportOutcome::Done);
    // 予約 lines are filtered out of both exports before they are compared, so only the other lines
    // must match.
    std::vector<std::string> back;
    for (const auto& s : lines(eventsText(copy)))
        if (s.rfind(u8(u"予約"), 0) != 0) back.push_back(s);
    std::vector<std::string> sent;
    for (const auto& s : l)
        if (s.rfind(u8(u"予約"), 0) != 0) sent.push_back(s);
    EXPECT_EQ(back, sent);
    const auto d = lines(diaryText(copy));
    // The header, the exported diary and the added 05/05 diary.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1], lines(diaries)[1]);
    EXPECT_EQ(d[2], u8(u"日記\t2025/05/05\t\t2025年05月05日の日記"))
        << "hail is no weather; an empty text takes the title";
    // The same day again asks before it is rewritten.
    messages.clear();
    // No to the question about an existing diary for the same day; the import still ends Done.
    messages.answer(0);
    EXPECT_EQ(importDiary(copy, place.dir.pathOf("di.txt")).outcome, ImportOutcome::Done);
    EXPECT_TRUE(messages.shown().at(0).text.starts_with(
        u"インポートしようとしているデータと同じ日の日記があります。"));
    // Closed with false so the copy is left behind; the same call is used before a new book is
    // made in the totals tests.
    copy.closeLedger(false);
}

// The goods export holds only the two private goods lines, child after parent.
TEST_F(TextExchange, GoodsFileCarriesOnlyPrivateGoodsAndComesBack) {
    privateGoods(u"おやつ", u"食費");
    privateGoods(u"駄菓子", u"おやつ");
    const std::string text = privateGoodsText(book);
    EXPECT_EQ(lines(text),
              (std::vector<std::string>{u8(u"個人品名\tおやつ\t食費"), u8(u"個人品名\t駄菓子\tおやつ")}));
    Ledger copy(place.folders);
    ASSERT_TRUE(copy.newLedger(place.book("copy.tdb")));
    writeBytes(place.dir.file("g.txt"), text + u8(u"0\t2025/01/01\tパン\t1\r\n"));
    EXPECT_EQ(importPrivateGoods(copy, place.dir.pathOf("g.txt")).outcome, ImportOutcome::Done);
    EXPECT_EQ(privateGoodsText(copy), text);
    EXPECT_EQ(copy.firstEntry(), nullptr);
    copy.closeLedger(false);
}

} // namespace
} // namespace tavimo::test::ledgertest
