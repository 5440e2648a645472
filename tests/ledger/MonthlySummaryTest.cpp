// The printed monthly summary: the page's months and headings, the three totals, and the category
// rows with budgets and month-end balances, against figures worked out by hand here.
#include "ledger/MonthlySummary.h"
#include "ledger/GoodsTree.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using MonthlySummaryBook = EntryBook;

// Returns the first row whose label cell equals label, or null when no row has it.
const MonthlySummaryRow* rowLabelled(const MonthlySummary& summary, const MString& label) {
    for (const MonthlySummaryRow& row : summary.rows)
        if (!row.cells.empty() && row.cells[0] == label) return &row;
    return nullptr;
}

// The year starts in January. Budgets fall on day 0 of a month, 400 in January and 100 in
// September, so food shows actual 300, budget 500 and a rest of 200. The December 2024 salary lies
// outside every column.
TEST_F(MonthlySummaryBook, RowsFollowThePagesMonthsWithBudgetsAndBalances) {
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 1);
    book.settings().setByte(BookSettingsBlock::kHalfYearNames, 0);
    add(day(2024, 12, 10), kSalary, 10000, cash); // before the year: outside every column
    add(day(2025, 1, 5), kBread, 300, cash);
    add(day(2025, 7, 3), kSalary, 2000, bank);
    add(MDate::make(2025, 1, 0), kBread, 400, cash);
    add(MDate::make(2025, 9, 0), kBread, 100, cash);
    const GoodsSections& named = book.goods().sections();
    GoodsNode* food = GoodsTree::category(book.goods().find(kBread));
    ASSERT_TRUE(food && named.savings);

    // With the page on August 2025 each row has 16 cells: the label, 12 months, the actual total,
    // the budget and budget minus actual.
    const MonthlySummary year = buildMonthlySummary(book, day(2025, 8, 10), false);
    EXPECT_EQ(year.headings, buildMonthTable(book, day(2025, 8, 10), false, {}).headings);
    ASSERT_GE(year.rows.size(), 3u);
    for (const MonthlySummaryRow& row : year.rows)
        EXPECT_EQ(row.cells.size(), 16u);
    // The first three rows are income, spending and the saving difference. The July salary of 2000
    // sits in month column 7, and January's 300 of spending in column 1.
    EXPECT_EQ(year.rows[0].cells[0], u"収入合計(A) ");
    EXPECT_EQ(year.rows[0].cells[7], u"2,000 ");
    EXPECT_EQ(year.rows[0].cells[13], u"2,000 ");
    EXPECT_EQ(year.rows[0].cells[14], u"") << "the totals have no budget";
    EXPECT_EQ(year.rows[1].cells[1], u"300 ");
    EXPECT_EQ(year.rows[2].cells[0], u"貯蓄増減額(A-B) ");
    EXPECT_TRUE(year.rows[2].shaded);

    MString foodLabel = food->name();
    foodLabel.append(u" (計)");
    const MonthlySummaryRow* foodRow = rowLabelled(year, foodLabel);
    ASSERT_TRUE(foodRow);
    EXPECT_TRUE(foodRow->shaded);
    EXPECT_EQ(foodRow->cells[13], u"300 ");
    EXPECT_EQ(foodRow->cells[14], u"500 ");
    EXPECT_EQ(foodRow->cells[15], u"200 ") << "budget - actual for spending";

    MString savingsLabel = named.savings->name();
    savingsLabel.append(u"(残高計)");
    const MonthlySummaryRow* savings = rowLabelled(year, savingsLabel);
    ASSERT_TRUE(savings);
    EXPECT_FALSE(savings->cells[1].empty());
    EXPECT_EQ(savings->cells[15], u"--  ") << "no budget";

    // The second half holds September's budget only.
    const MonthlySummary half = buildMonthlySummary(book, day(2025, 8, 10), true);
    ASSERT_EQ(half.headings.size(), 9u);
    EXPECT_EQ(half.headings[6], u"下期実績計");
    foodRow = rowLabelled(half, foodLabel);
    ASSERT_TRUE(foodRow);
    EXPECT_EQ(foodRow->cells[8], u"100 ");
    EXPECT_EQ(foodRow->cells[9], u"100 ");
}

} // namespace
} // namespace tavimo::test::ledgertest
