// A generated two-year household book, opened as the program opens it: every balance and total
// the views gather equals the plain walk over the records.
#include "bench/BookGenerator.h"
#include "ledger/Balances.h"
#include "ledger/EntryOps.h"
#include "ledger/PeriodTotals.h"
#include "ledger/Prices.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "tests/ledger/PlainWalk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavimo::test::ledgertest {
namespace {

// The fixture generates a two-year book from the master goods file with seed 7 in a temporary
// directory. It points all three folders there, opens the book and then opens its ledger with a
// date far past the generated span.
class ReferenceBook : public testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path master = bench::findMasterGoods();
        // An empty path means the master goods file was not found, and the test stops here.
        ASSERT_FALSE(master.empty());
        bench::BookPlan plan;
        plan.years = 2;
        plan.seed = 7;
        plan.start = MDate::make(2023, 1, 1);
        ASSERT_TRUE(bench::generateBook(dir.path(), master, plan, &report));
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(dir.path().string());
        book.setFolders(folders);
        ASSERT_EQ(book.open(MString::fromUtf8((dir.path() / bench::kBookFileName).string())),
                  BookFile::Opened);
        ASSERT_TRUE(book.openLedger(MDate::make(2100, 1, 1)));
    }
    void TearDown() override { book.closeLedger(false); }

    // Members are destroyed in reverse order, so the book and messages go before the temporary
    // directory is removed.
    TempDir dir;
    ScriptedMessages messages;
    Folders folders;
    Ledger book;
    bench::BookReport report;
};

TEST_F(ReferenceBook, BalancesAndTotalsEqualThePlainWalk) {
    Plain plain{book};
    // The book holds what the workload promises: about 25 entries a day, repayments made by
    // the card operations, adjustments, transfers into every account.
    EXPECT_GT(report.entries, size_t(20 * 730));
    EXPECT_NEAR(double(report.withMemo) / double(report.entries), 0.2, 0.03);
    ASSERT_EQ(book.accounts().size(), 6u);
    size_t repayments = 0, adjustments = 0;
    RecordTag* card = book.accountByName(u"クレジットカード");
    // A repayment is an entry under the card account's value flagged kEntryRough. Adding the bool
    // counts each match as 1.
    plain.eachDated([&](const RecordTag& t, const EntryFields&) {
        repayments += t.kind == card->value && (t.flags & kEntryRough);
        adjustments += t.kind == kIdBalanceAdjustment;
    });
    EXPECT_GE(repayments, 23u);
    EXPECT_GT(adjustments, 3u);

    // Fourteen dates 53 days apart span day 0 to day 689 of the book. Odd steps carry
    // kAdjustmentTime in the time field, so half the dates are compared at that time of day.
    for (int step = 0; step < 14; ++step) {
        const MDate at =
            MDate::make(2023, 1, 1).addDays(step * 53).withTimeField(step % 2 ? kAdjustmentTime : 0);
        SCOPED_TRACE(step);
        // balancesAt returns one value per account in accounts() order, so the values are compared
        // with the walk by index.
        const std::vector<double> all = balancesAt(book, book.accounts(), at);
        for (size_t i = 0; i < book.accounts().size(); ++i)
            EXPECT_EQ(all[i], plain.balance(book.accounts()[i], int32_t(at.word())));
    }

    const MDate yearStart = MDate::make(2024, 1, 1), yearEnd = MDate::make(2024, 12, 31);
    for (RecordTag* account : book.accounts()) {
        // 2024 is a leap year, hence 366 values. Every eleventh is compared with the plain balance
        // at the next day's date word, so index i is the balance after day i.
        const std::vector<double> days = dailyBalances(book, account->value, yearStart, yearEnd);
        ASSERT_EQ(days.size(), 366u);
        for (size_t i = 0; i < days.size(); i += 11)
            EXPECT_EQ(days[i], plain.balance(account, int32_t(yearStart.addDays(int(i) + 1).word())));
    }

    // An accounting year closing on the 25th, so that months cut through the calendar months.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    // accountingSpan(25) gives the start of the closing-day-25 span holding 10 January. The second
    // call writes the end of the span holding 10 December into to.
    const MDate from = MDate::make(2024, 1, 10).accountingSpan(25);
    MDate to;
    MDate::make(2024, 12, 10).accountingSpan(25, &to);
    // 26 June through 25 July is exactly one accounting month with closing day 25.
    const MDate dayFrom = MDate::make(2024, 6, 26), dayTo = MDate::make(2024, 7, 25);
    const Plain::Periods expected = plain.periods(from, to, 25, dayFrom, dayTo);
    ASSERT_GT(expected.carried.size(), 3u);
    gatherMonths(book, from, to, true);
    plain.expectCells(expected.months, "months");
    plain.expectCells(expected.carried, "carried");
    gatherDays(book, dayFrom, dayTo);
    plain.expectCells(expected.days, "days");

    // Budgets of a window, and what moved within a period alone.
    Plain::Cells budgets, moved;
    // Budget records are dated on day 0 of their month, so the window starts at March's day 0 to
    // include March's budget.
    const int32_t budgetFrom = int32_t(MDate::make(2024, 3, 0).word()),
                  budgetTo = int32_t(MDate::make(2024, 8, 31).word());
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
        if (isBudget(*t) && t->key >= budgetFrom && t->key <= budgetTo)
            budgets[{t->kind, MDate(uint32_t(t->key)).month() + 2}] = t->value;
    ASSERT_GT(budgets.size(), 100u);
    gatherBudgets(book, MDate::make(2024, 3, 1), MDate::make(2024, 8, 31));
    plain.expectCells(budgets, "budgets");
    // Only entries from 1 March to before 1 June count. Each adds its amount to its goods, and to
    // its account when it is income, or subtracts it otherwise, in both cells 0 and 1.
    plain.eachDated([&](const RecordTag& t, const EntryFields& e) {
        if (t.key < int32_t(MDate::make(2024, 3, 1).word()) ||
            t.key >= int32_t(MDate::make(2024, 6, 1).word()))
            return;
        const GoodsNode* g = book.goods().find(e.goods);
        RecordTag* account = book.accountBySlot(e.account);
        for (int index : {0, 1}) {
            moved[{e.goods, index}] += e.amount;
            if (account) moved[{account->value, index}] += g && g->isIncome() ? e.amount : -double(e.amount);
        }
    });
    gatherBalances(book, MDate::make(2024, 3, 1), MDate::make(2024, 5, 31), true);
    plain.expectCells(moved, "period only");

    const int32_t milk = book.goods().find(u"牛乳")->id();
    int32_t lowest = 0;
    // Milk's lowest unit price runs from 1 March 2023 to 29 February 2024, skipping negative
    // amounts. A lowest of 0 means no price has been seen yet.
    plain.eachDated([&](const RecordTag& t, const EntryFields& e) {
        const MDate d(uint32_t(t.key));
        if (e.goods != milk || d.before(MDate::make(2023, 3, 1)) || d.after(MDate::make(2024, 2, 29)) ||
            e.amount < 0)
            return;
        const int32_t price = unitPrice(e.amount, e.quantity);
        lowest = lowest == 0 ? price : std::min(lowest, price);
    });
    ASSERT_GT(lowest, 0);
    EXPECT_EQ(lowestUnitPrice(book, milk, MDate::make(2023, 3, 1), MDate::make(2024, 2, 29)), lowest);
}

// The same seed and size give the same book, byte for byte but for the save stamps.
TEST(ReferenceBookGenerator, IsDeterministic) {
    ScriptedMessages messages;
    TempDir a, b;
    bench::BookPlan plan;
    plan.years = 1;
    plan.seed = 3;
    bench::BookReport ra, rb;
    // The runs are compared by counts and file size, which the save stamps leave unchanged.
    ASSERT_TRUE(bench::generateBook(a.path(), bench::findMasterGoods(), plan, &ra));
    ASSERT_TRUE(bench::generateBook(b.path(), bench::findMasterGoods(), plan, &rb));
    EXPECT_EQ(ra.entries, rb.entries);
    EXPECT_EQ(ra.records, rb.records);
    EXPECT_EQ(ra.fileSize, rb.fileSize);
}

} // namespace
} // namespace tavimo::test::ledgertest
