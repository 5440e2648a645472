// The outside tax of a receipt (proposal and spread, with the rounding correction) and writing
// the pending receipt into the book.
#include "ledger/ReceiptTax.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/InputStyle.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// These are the tax class codes on lines and goods: 1 standard, 2 reduced, and 0 for lines that
// take no outside tax.
constexpr int kStandard = 1, kReduced = 2, kIncluded = 0;

std::vector<int32_t> amountsOf(const std::vector<ReceiptTaxLine>& lines) {
    std::vector<int32_t> out;
    for (const ReceiptTaxLine& l : lines)
        out.push_back(l.amount);
    return out;
}

TEST(ReceiptTax, RatesFollowTheDate) {
    struct Case {
        MDate date;
        int standard, reduced;
    } cases[] = {{day(1989, 3, 31), 0, 0}, {day(1989, 4, 1), 3, 3},  {day(1997, 4, 1), 5, 5},
                 {day(2014, 4, 1), 8, 8},  {day(2019, 9, 30), 8, 8}, {day(2019, 10, 1), 10, 8},
                 {day(2024, 5, 1), 10, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(taxRatePercent(c.date, kStandard), c.standard) << c.date.dateKey();
        EXPECT_EQ(taxRatePercent(c.date, kReduced), c.reduced) << c.date.dateKey();
        // A class code of 3 takes the reduced rate.
        EXPECT_EQ(taxRatePercent(c.date, 3), c.reduced);
        EXPECT_EQ(taxRatePercent(c.date, kIncluded), 0);
    }
}

TEST(ReceiptTax, ProposalAndSpreadOfTwoRates) {
    // Each line is built from its amount, its outside tax and its tax class, in that order.
    std::vector<ReceiptTaxLine> lines{{500, 0, kStandard}, {300, 0, kReduced}, {200, 0, kIncluded}};
    const TaxProposal p = proposeOutsideTax(lines, day(2024, 5, 1));
    EXPECT_EQ(p.reducedPercent, 8);
    // bases is indexed by class: 500 standard, 300 reduced, and 200 at index 0 with no tax.
    EXPECT_EQ(p.bases[2], 300);
    EXPECT_EQ(p.standardPercent, 10);
    EXPECT_EQ(p.bases[1], 500);
    EXPECT_EQ(p.bases[0], 200);
    // 500 × 10% = 50 plus 300 × 8% = 24 gives 74. The 200 of class 0 adds nothing.
    EXPECT_EQ(p.tax, 74);
    spreadOutsideTax(lines, p.tax, day(2024, 5, 1));
    // Spreading adds each line's share to its amount: 500 + 50 and 300 + 24, with 200 unchanged.
    EXPECT_EQ(amountsOf(lines), (std::vector<int32_t>{550, 324, 200}));
    EXPECT_EQ(lines[1].outsideTax, 24);

    // Before the two rates both classes take 8 %.
    EXPECT_EQ(proposeOutsideTax({{500, 0, kStandard}, {300, 0, kReduced}}, day(2018, 5, 1)).tax, 64);

    // A second proposal counts the amounts without the tax already spread; 0 takes it back.
    EXPECT_EQ(proposeOutsideTax(lines, day(2024, 5, 1)).tax, 74);
    // Spreading 0 takes the earlier shares back out of the amounts.
    spreadOutsideTax(lines, 0, day(2024, 5, 1));
    EXPECT_EQ(amountsOf(lines), (std::vector<int32_t>{500, 300, 200}));
    EXPECT_EQ(lines[0].outsideTax, 0);
}

int64_t taxesOf(const std::vector<ReceiptTaxLine>& lines) {
    int64_t sum = 0;
    for (const ReceiptTaxLine& l : lines)
        sum += l.outsideTax;
    return sum;
}

TEST(ReceiptTax, SpreadTaxesAddUpToTheConfirmedTax) {
    const MDate d = day(2024, 5, 1);
    // 8 %: 198 → 15.84, 298 → 23.84; 10 %: 105 → 10.5, 333 → 33.3, 77 → 7.7. The receipt says 90;
    // rounding at .5 gives 92, at .4 still 91: the yen left over is taken from the line rounded
    // up furthest (7.7 → 8 becomes 7).
    std::vector<ReceiptTaxLine> lines{
        {198, 0, kReduced}, {298, 0, kReduced}, {105, 0, kStandard}, {333, 0, kStandard}, {77, 0, kStandard}};
    EXPECT_EQ(proposeOutsideTax(lines, d).tax, 90);
    ASSERT_TRUE(spreadOutsideTax(lines, 90, d));
    // The shares 16, 24, 10, 33 and 7 add up to the confirmed 90.
    EXPECT_EQ(amountsOf(lines), (std::vector<int32_t>{214, 322, 115, 366, 84}));

    // The other way: 8.48, 10.4, 10.3 at .6 give 9 + 11 + 10 = 30 against 31; the missing yen
    // goes to the line rounded down furthest (10.3).
    std::vector<ReceiptTaxLine> up{{106, 0, kReduced}, {104, 0, kStandard}, {103, 0, kStandard}};
    ASSERT_TRUE(spreadOutsideTax(up, 31, d));
    // The shares are 9, 11 and 11, one yen more on the 10.3 line, which sums to 31.
    EXPECT_EQ(amountsOf(up), (std::vector<int32_t>{115, 115, 114}));

    // A line that already carries a tax keeps it; the others get theirs.
    std::vector<ReceiptTaxLine> kept{{110, 10, kStandard}, {100, 0, kStandard}};
    // The first line keeps its 10, so the remaining 10 of the 20 goes to the second line.
    ASSERT_TRUE(spreadOutsideTax(kept, 20, d));
    EXPECT_EQ(amountsOf(kept), (std::vector<int32_t>{110, 110}));

    // Whatever tax the user confirms, the book holds exactly it; untaxed lines take no share.
    const std::vector<ReceiptTaxLine> mixed{{198, 0, kReduced},  {105, 0, kStandard}, {77, 0, kStandard},
                                            {250, 0, kIncluded}, {1234, 0, kReduced}, {99, 0, kStandard}};
    // For small totals and a million alike, the shares must sum exactly to the total. The class-0
    // line at index 3 stays 250, and no share may go negative.
    for (int64_t total : {1, 100, 123, 124, 125, 126, 127, 150, 1000000}) {
        std::vector<ReceiptTaxLine> copy = mixed;
        ASSERT_TRUE(spreadOutsideTax(copy, total, d));
        EXPECT_EQ(taxesOf(copy), total) << total;
        EXPECT_EQ(copy[3].amount, 250) << total;
        for (const ReceiptTaxLine& l : copy) {
            EXPECT_GE(l.outsideTax, 0) << total;
        }
    }
}

TEST(ReceiptTax, LinePastTheLimitIsRefused) {
    std::vector<ReceiptTaxLine> lines{{1900000000, 0, kStandard}, {100, 0, kStandard}};
    // 1,900,000,000 plus its share of about 190,000,000 passes the ±20億 limit. The whole spread
    // fails and no line changes, the small one included.
    EXPECT_FALSE(spreadOutsideTax(lines, 190000010, day(2024, 5, 1)));
    EXPECT_EQ(amountsOf(lines), (std::vector<int32_t>{1900000000, 100}));
    EXPECT_EQ(lines[0].outsideTax, 0);
}

// Spaces around the number are trimmed and full-width digits count. Anything that is not an
// integer, or is too large, reads as 0.
TEST(ReceiptTax, TaxFieldReadsIntegersOnly) {
    struct Case {
        std::u16string_view text;
        int64_t value;
    } cases[] = {{u"74", 74}, {u" 74 ", 74}, {u"-5", -5},         {u"", 0},
                 {u"abc", 0}, {u"7a", 0},    {u"99999999999", 0}, {u"１２０", 120}};
    for (const Case& c : cases)
        EXPECT_EQ(taxFieldValue(c.text), c.value);
}

class PendingReceipt : public EntryBook {
protected:
    // Builds a pending receipt line in memory. Its date holds the list code rather than a day, and
    // nothing is an entry until the receipt is written.
    RecordTag* line(int32_t goods, int32_t amount, std::u16string_view memo = {}) {
        EntryFields f;
        f.date = MDate(uint32_t(kListCodeReceiptLine));
        f.kindCode = kCodeReceiptLine;
        f.goods = goods;
        f.amount = amount;
        f.account = cash->slot;
        RecordTag* tag = storePendingLine(book, nullptr, f, memo);
        EXPECT_TRUE(tag);
        return tag;
    }
};

TEST_F(PendingReceipt, WrittenLinesShareOneNumberAndTheReceiptsDay) {
    RecordTag* shop = book.newListItem(kKindShop, u"スーパー");
    ASSERT_TRUE(shop);
    // The tax class set on each goods decides its line's rate.
    book.goods().find(kVegetables)->setTaxClass(kReduced);
    book.goods().find(kLunch)->setTaxClass(kStandard);
    std::vector<RecordTag*> lines{line(kVegetables, 300, u"特売"), line(kLunch, 500), line(kSalary, 100)};
    // 300 + 500 − 100 = 700, because the salary line counts against the total.
    EXPECT_EQ(receiptTotal(book, lines), 700); // the income-class line counts against the receipt
    // On 2024-05-01 the vegetables take 300 × 8% = 24 and become 324, and the lunch takes 500 ×
    // 10% = 50 and becomes 550.
    spreadReceiptTax(book, lines, proposeReceiptTax(book, lines, day(2024, 5, 1)).tax, day(2024, 5, 1));
    EXPECT_EQ(lines[0]->value, 324);
    EXPECT_TRUE(entriesOf(kVegetables).empty()); // still only in memory

    {
        // A tax that would carry a line past ±20億 is refused and leaves the lines alone.
        ScriptedMessages messages;
        std::vector<RecordTag*> big{line(kLunch, 1900000000), line(kLunch, 100)};
        EXPECT_FALSE(spreadReceiptTax(book, big, 190000010, day(2024, 5, 1)));
        // The refusal shows kTotalTooLargeMessage, and both lines keep their amount and outside
        // tax.
        EXPECT_EQ(messages.last(), kTotalTooLargeMessage);
        EXPECT_EQ(big[0]->value, 1900000000);
        EXPECT_EQ(entryOutsideTax(big[1]->body), 0);
    }

    // Writing empties the list and turns each line into an entry on the given day, account and
    // shop.
    ASSERT_TRUE(writePendingReceipt(book, lines, day(2024, 5, 1), bank->slot, shop->slot));
    EXPECT_TRUE(lines.empty());
    const auto veg = entriesOf(kVegetables), lunch = entriesOf(kLunch), salary = entriesOf(kSalary);
    ASSERT_EQ(veg.size(), 1u);
    ASSERT_EQ(lunch.size(), 1u);
    ASSERT_EQ(salary.size(), 1u);
    const EntryFields a = fieldsOf(veg[0]), b = fieldsOf(lunch[0]), c = fieldsOf(salary[0]);
    // Lines written together share one nonzero receipt number.
    EXPECT_NE(a.receipt, 0);
    EXPECT_EQ(b.receipt, a.receipt);
    EXPECT_EQ(c.receipt, a.receipt);
    EXPECT_EQ(a.amount, 324);
    EXPECT_EQ(a.outsideTax, 24);
    EXPECT_EQ(b.amount, 550);
    // A written line becomes an ordinary entry with its outside tax and memo kept.
    EXPECT_EQ(a.kindCode, kCodeEntry);
    EXPECT_TRUE(a.date.sameDay(day(2024, 5, 1)));
    EXPECT_EQ(a.account, bank->slot);
    EXPECT_EQ(a.shop, shop->slot);
    EXPECT_EQ(memoOf(veg[0]), MString(u"特売"));

    // The next receipt takes a new number.
    std::vector<RecordTag*> next{line(kBread, 120), line(kBread, 130)};
    ASSERT_TRUE(writePendingReceipt(book, next, day(2024, 5, 2), cash->slot, 0));
    // Each later receipt takes a larger number than the one before.
    EXPECT_GT(fieldsOf(entriesOf(kBread)[0]).receipt, a.receipt);
}

TEST_F(PendingReceipt, OneLineHasNoReceiptNumberAndNoAccountWritesNothing) {
    std::vector<RecordTag*> one{line(kBread, 120)};
    // Account 0 is refused, keeping the line pending and writing no entry.
    EXPECT_FALSE(writePendingReceipt(book, one, day(2024, 5, 1), 0, 0));
    EXPECT_EQ(one.size(), 1u);
    EXPECT_TRUE(entriesOf(kBread).empty());
    ASSERT_TRUE(writePendingReceipt(book, one, day(2024, 5, 1), cash->slot, 0));
    ASSERT_EQ(entriesOf(kBread).size(), 1u);
    // A receipt of one line is written with receipt number 0.
    EXPECT_EQ(fieldsOf(entriesOf(kBread)[0]).receipt, 0);
    std::vector<RecordTag*> none;
    // An empty receipt writes nothing and is refused.
    EXPECT_FALSE(writePendingReceipt(book, none, day(2024, 5, 1), cash->slot, 0));
}

} // namespace
} // namespace tavimo::test::ledgertest
