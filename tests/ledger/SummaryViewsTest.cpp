// The summary page's rows: periods of a book whose months close on the 25th, the entry lists
// with running balances, sorting and CSV, and the tables of totals with budgets, each against
// figures worked out by hand here.
#include "ledger/SummaryViews.h"
#include "foundation/DateFormat.h"
#include "ledger/Balances.h"
#include "ledger/BudgetOps.h"
#include "ledger/GoodsTree.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using Summary = EntryBook;

// Linear search for the first row with exactly this label, or null; section total labels end in a
// space, so callers must match it.
const TableRow* rowNamed(const SummaryTable& table, std::u16string_view label) {
    for (const TableRow& row : table.rows)
        if (row.label == label) return &row;
    return nullptr;
}

// A closing day of 25 makes each month run from the 26th to the 25th, so a date after the 25th
// belongs to the next month: 2025-11-26 falls in 11/26–12/25, item 12, while 11/25 is still item
// 11. 12/26 starts January's month and a new year 2025-12-26–2026-12-25, item 1. Closing day 0
// means calendar months ending on the last day, including 2024-02-29.
TEST(SummaryPeriods, ClosingDayAndFirstMonth) {
    struct Case {
        MDate date;
        int closingDay, firstMonth;
        MDate monthFrom, monthTo, yearFrom, yearTo;
        int item;
    } cases[] = {
        {day(2025, 11, 26), 25, 1, day(2025, 11, 26), day(2025, 12, 25), day(2024, 12, 26), day(2025, 12, 25),
         12},
        {day(2025, 11, 25), 25, 1, day(2025, 10, 26), day(2025, 11, 25), day(2024, 12, 26), day(2025, 12, 25),
         11},
        {day(2025, 12, 26), 25, 1, day(2025, 12, 26), day(2026, 1, 25), day(2025, 12, 26), day(2026, 12, 25),
         1},
        {day(2025, 3, 10), 0, 4, day(2025, 3, 1), day(2025, 3, 31), day(2024, 4, 1), day(2025, 3, 31), 12},
        {day(2024, 2, 29), 0, 1, day(2024, 2, 1), day(2024, 2, 29), day(2024, 1, 1), day(2024, 12, 31), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatDate(c.date, u"/L").toUtf8());
        const Period month = accountingMonthPeriod(c.date, c.closingDay);
        EXPECT_EQ(month.from, c.monthFrom);
        EXPECT_EQ(month.to, c.monthTo);
        const Period year = accountingYearPeriod(c.date, c.firstMonth, c.closingDay);
        EXPECT_EQ(year.from, c.yearFrom);
        EXPECT_EQ(year.to, c.yearTo);
        EXPECT_EQ(monthSelectorItem(c.date, c.firstMonth, c.closingDay), c.item);
    }
    // Thirteen items: a blank first one, then the twelve months from the first month; with a
    // closing day the names end in 月度, with 0 in plain 月.
    const std::vector<MString> items = monthSelectorItems(4, 25);
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], u" ");
    EXPECT_EQ(items[1], u"4月度");
    EXPECT_EQ(items[12], u"3月度");
    EXPECT_EQ(monthSelectorItems(1, 0)[12], u"12月");
    // Item 12 (3月度) of the year of 2025-11-26 starting in April: March 2026.
    EXPECT_EQ(monthSelectorDate(12, day(2025, 11, 26), 4, 25), day(2026, 3, 1));
    // Item 1 maps to April 2025, the start of the accounting year holding 2025-11-26, so items
    // count within that year and not forward from the date.
    EXPECT_EQ(monthSelectorDate(1, day(2025, 11, 26), 4, 25), day(2025, 4, 1));
}

TEST_F(Summary, DayTableOfAMonthClosingOnThe25th) {
    // With closing day 25, 2025-12-03 lies in 11/26–12/25: 30 day columns plus three total
    // columns; entries on 11/25 and 12/26 fall outside.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    add(day(2025, 11, 25), kBread, 7777, cash); // the month before
    add(day(2025, 11, 26), kBread, 300, cash);
    add(day(2025, 12, 25), kVegetables, 200, cash);
    add(day(2025, 12, 26), kBread, 999, cash); // the month after
    add(day(2025, 12, 1), kSalary, 5000, bank);
    // Day 0 of a month marks a budget record; only the one for December's month counts here.
    add(MDate::make(2025, 12, 0), kBread, 1000, cash); // the budget of 12月度
    add(MDate::make(2025, 11, 0), kBread, 50, cash);   // another month's budget

    const SummaryTable t = buildDayTable(book, day(2025, 12, 3), {});
    EXPECT_EQ(t.caption, u"  集計期間：2025年11月26日～2025年12月25日");
    ASSERT_EQ(t.headings.size(), 30u + 3u);
    EXPECT_EQ(t.headings[0], formatDate(day(2025, 11, 26), u"DJ"));
    EXPECT_EQ(t.headings[30], u"月実績計");
    EXPECT_EQ(t.headings[32], u"予算-実績");
    // Column 0 is 11/26, so 12/03, seven days later, is column 7.
    EXPECT_EQ(t.currentColumn, 7) << "3 December is the eighth day";

    ASSERT_GE(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0].label, u"収入合計(A) ");
    EXPECT_EQ(t.rows[0].actual, 5000);
    EXPECT_EQ(t.rows[1].label, u"支出合計(B) ");
    // Spending is 300 on 11/26 (cells[0]) plus 200 on 12/25 (cells[29]) = 500; savings = 5000 −
    // 500 = 4500.
    EXPECT_EQ(t.rows[1].actual, 500);
    EXPECT_EQ(t.rows[1].cells[0], u"300 ");
    EXPECT_EQ(t.rows[1].cells[29], u"200 ");
    EXPECT_EQ(t.rows[2].label, u"貯蓄増減額(A-B) ");
    EXPECT_EQ(t.rows[2].actual, 4500);

    const TableRow* food = rowNamed(t, u"食費");
    ASSERT_TRUE(food);
    EXPECT_EQ(food->actual, 500);
    EXPECT_EQ(food->budget, 1000);
    EXPECT_EQ(food->cells[30], u"500 ");
    EXPECT_EQ(food->cells[31], u"1,000 ");
    // Column 30 holds the actual, 31 the budget and 32 budget minus actual: 1000 − 500 = 500.
    EXPECT_EQ(food->cells[32], u"500 ") << "spending: budget - actual";
    EXPECT_FALSE(food->open);
    const TableRow* eatingOut = rowNamed(t, u"外食");
    ASSERT_TRUE(eatingOut);
    // A row without a budget shows dashes with two trailing spaces instead of a difference.
    EXPECT_EQ(eatingOut->cells[32], u"--  ") << "no budget";
    EXPECT_TRUE(rowNamed(t, u"口座残高")) << "the savings category is labelled as balances";

    // Opening the food category lists its goods in use below it.
    const SummaryTable opened = buildDayTable(book, day(2025, 12, 3), {41000100});
    const TableRow* bread = rowNamed(opened, u"パン");
    ASSERT_TRUE(bread);
    EXPECT_EQ(bread->level, 2);
    EXPECT_EQ(bread->actual, 300);
    EXPECT_TRUE(rowNamed(opened, u"食費")->open);

    // Over budget: the difference is shown with a triangle.
    add(day(2025, 12, 2), kBread, 900, cash);
    const SummaryTable overTable = buildDayTable(book, day(2025, 12, 3), {});
    const TableRow* over = rowNamed(overTable, u"食費");
    EXPECT_EQ(over->cells[32], u"△400 ");
}

// Cash opens the year at 10000 from the December salary; bread on 1/5 leaves 9700 through June;
// the July salary into the bank lifts the sum to 11700; the August transfer only moves money
// between accounts.
TEST_F(Summary, MonthTablesWithBalancesAndHalves) {
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 1);
    book.settings().setByte(BookSettingsBlock::kHalfYearNames, 0);
    add(day(2024, 12, 10), kSalary, 10000, cash); // before the year: the opening balance
    add(day(2025, 1, 5), kBread, 300, cash);
    add(day(2025, 7, 3), kSalary, 2000, bank);
    add(day(2025, 8, 1), bank->value, 500, cash); // cash to the bank: no change in the sum
    add(MDate::make(2025, 1, 0), kBread, 400, cash);
    add(MDate::make(2025, 9, 0), kBread, 100, cash);

    const SummaryTable year = buildMonthTable(book, day(2025, 8, 10), false, {});
    ASSERT_EQ(year.headings.size(), 15u);
    EXPECT_EQ(year.headings[0], formatDate(day(2025, 1, 1), u"M"));
    EXPECT_EQ(year.headings[12], u"年実績計");
    EXPECT_EQ(year.headings[13], u"年予算計");
    // Columns are January to December, so August, the date's month, is column 7.
    EXPECT_EQ(year.currentColumn, 7);
    EXPECT_EQ(year.caption, u"  集計期間：2025年01月01日～2025年12月31日 (※口座は月末残高を表示しています)");
    EXPECT_EQ(year.rows[0].actual, 2000);
    EXPECT_EQ(year.rows[0].values[6], 2000);
    EXPECT_EQ(year.rows[1].values[0], 300);
    EXPECT_EQ(year.rows[1].actual, 300);

    const TableRow* balances = rowNamed(year, u"口座残高");
    ASSERT_TRUE(balances);
    const std::vector<double> expected = {9700,  9700,  9700,  9700,  9700,  9700,
                                          11700, 11700, 11700, 11700, 11700, 11700};
    EXPECT_EQ(balances->values, expected);
    // For the balance row the actual is the last month-end balance, not a sum of the months.
    EXPECT_EQ(balances->actual, 11700) << "the last month-end balance";
    EXPECT_EQ(balances->cells[0], u"9,700 ");

    const TableRow* food = rowNamed(year, u"食費");
    // Year budget is January's 400 plus September's 100; the last column is budget minus actual,
    // 500 − 300 = 200.
    EXPECT_EQ(food->budget, 500);
    EXPECT_EQ(food->cells[14], u"200 ");

    // The 8th month lies in the second half.
    const SummaryTable half = buildMonthTable(book, day(2025, 8, 10), true, {});
    ASSERT_EQ(half.headings.size(), 9u);
    EXPECT_EQ(half.headings[0], formatDate(day(2025, 7, 1), u"M"));
    EXPECT_EQ(half.headings[6], u"下期実績計");
    EXPECT_EQ(half.currentColumn, 1);
    EXPECT_EQ(rowNamed(half, u"口座残高")->values[0], 11700);
    EXPECT_EQ(rowNamed(half, u"食費")->budget, 100);
    // Setting 2 switches the half-year labels; February lies in the first half.
    book.settings().setByte(BookSettingsBlock::kHalfYearNames, 2);
    EXPECT_EQ(buildMonthTable(book, day(2025, 2, 1), true, {}).headings[6], u"前半実績計");
}

// Cash opens May at 1000; the May rows run 1000 − 300 = 700, + 5000 = 5700, + 200 = 5900, and the
// bank's lunch is left out, giving 3 entries.
TEST_F(Summary, AccountListWithRunningBalanceSortingAndEmptyPeriod) {
    add(day(2025, 4, 30), kSalary, 1000, cash); // before the period
    add(day(2025, 5, 2), kBread, 300, cash, u"朝食用", 2);
    add(day(2025, 5, 3), cash->value, 5000, bank); // from the bank into cash
    add(day(2025, 5, 4), kSalary, 200, cash);
    add(day(2025, 5, 5), kLunch, 800, bank); // another account

    ListChoice choice;
    choice.account = cash;
    const Period may = accountingMonthPeriod(day(2025, 5, 10), 0);
    std::vector<RecordTag*> entries = selectEntries(book, choice, may);
    ASSERT_EQ(entries.size(), 3u);
    ListLayout layout;
    layout.account = cash;
    layout.displayDate = day(2025, 5, 10);
    layout.today = day(2025, 6, 1);
    layout.openingBalance = accountBalance(book, cash->value, may.from);
    EXPECT_EQ(layout.openingBalance, 1000);

    const EntryList list = buildEntryList(book, entries, layout);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.headings[6], u"残高");
    const ListCells& first = list.rows[0].cells;
    EXPECT_EQ(first[0], u"1");
    EXPECT_EQ(first[1], u"05/02");
    EXPECT_EQ(first[2], u"食費");
    // The quantity 2 is shown after the goods name, and the memo lands in column 8.
    EXPECT_EQ(first[3], u"パン　×2");
    EXPECT_EQ(first[5], u"300 ");
    EXPECT_EQ(first[6], u"700 ");
    EXPECT_EQ(first[8], u"朝食用");
    const ListCells& transfer = list.rows[1].cells;
    EXPECT_EQ(transfer[2], u"［入金］");
    EXPECT_EQ(transfer[3], u"メインの金融機関から");
    EXPECT_EQ(transfer[4], u"5,000 ");
    EXPECT_EQ(transfer[6], u"5,700 ");
    EXPECT_EQ(list.rows[2].cells[6], u"5,900 ");
    // Totals: 5000 + 200 in, 300 out, difference +4900.
    EXPECT_EQ(list.totalsLine, u"　　　入金合計：5,200　　出金合計：300　　差額：+4,900");

    // The same transfer seen from the bank goes out.
    ListChoice bankChoice;
    bankChoice.account = bank;
    ListLayout bankLayout = layout;
    bankLayout.account = bank;
    bankLayout.openingBalance = 0;
    // From the bank, opening at 0, the transfer goes out as 5000 and lunch takes 800 more, ending
    // at −5800.
    const EntryList bankList = buildEntryList(book, selectEntries(book, bankChoice, may), bankLayout);
    EXPECT_EQ(bankList.rows[0].cells[2], u"［出金］");
    EXPECT_EQ(bankList.rows[0].cells[3], u"現金支払へ");
    EXPECT_EQ(bankList.rows[0].cells[5], u"5,000 ");
    EXPECT_EQ(bankList.rows[1].cells[6], u"-5,800 ");

    // Sorting by amount replaces the balances; the number column restores them.
    int state = nextSortState(0, 5, SummaryView::ByAccount);
    EXPECT_EQ(state, 5);
    sortEntries(book, entries, SummaryView::ByAccount, state);
    layout.sortState = state;
    const EntryList sorted = buildEntryList(book, entries, layout);
    EXPECT_EQ(sorted.rows[0].cells[3], u"給与") << "200 first, ascending";
    EXPECT_EQ(sorted.rows[0].cells[6], u"-- ");
    // A second click on the same column turns to −5, descending; clicking the number or balance
    // column returns state 0, the date order.
    EXPECT_EQ(nextSortState(state, 5, SummaryView::ByAccount), -5);
    EXPECT_EQ(nextSortState(state, 6, SummaryView::ByAccount), 0) << "the balance column counts as 番号";
    EXPECT_EQ(nextSortState(state, 0, SummaryView::ByAccount), 0);
    // State 1 sorts by date, newest first; the key's date bits are compared with 5/4.
    sortEntries(book, entries, SummaryView::ByAccount, 1);
    EXPECT_EQ(entries.front()->key & int32_t(MDate::kDateMask), int32_t(day(2025, 5, 4).word()))
        << "newest first";

    // A month without entries shows the carried balance.
    const Period june = accountingMonthPeriod(day(2025, 6, 10), 0);
    // June has no cash entries, so the empty row carries the balance of 5900 brought forward.
    layout.openingBalance = accountBalance(book, cash->value, june.from);
    const EntryList empty = buildEntryList(book, selectEntries(book, choice, june), layout);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.emptyRow[3], u"繰越残高");
    EXPECT_EQ(empty.emptyRow[6], u"5,900 ");
    layout.view = SummaryView::ByShop;
    // Outside the account view an empty list says there is no matching data instead.
    EXPECT_EQ(buildEntryList(book, {}, layout).emptyRow[3], u"該当データなし");
    // A display date outside this accounting year of today shows years.
    layout.today = day(2027, 1, 1);
    layout.view = SummaryView::ByAccount;
    EXPECT_EQ(buildEntryList(book, selectEntries(book, choice, may), layout).rows[0].cells[1], u"25/05/02");
}

TEST_F(Summary, CardAccountListClosesOnTheCardsDay) {
    // The book uses calendar months, but the card closes on the 15th, so 5/20 lies in 5/16–6/15
    // and only the 5/16 entry is selected.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 0);
    setCard(15, 3, 10, 0); // no automatic repayment
    add(day(2025, 5, 15), kLunch, 100, card);
    add(day(2025, 5, 16), kLunch, 200, card);
    const ListChoice choice{SummaryView::ByAccount, card, 0, 0, nullptr};
    const int closingDay = listClosingDay(book, choice);
    EXPECT_EQ(closingDay, 15);
    const std::vector<RecordTag*> june =
        selectEntries(book, choice, accountingMonthPeriod(day(2025, 5, 20), closingDay));
    ASSERT_EQ(june.size(), 1u);
    EXPECT_EQ(june[0]->value, 200);
    const ListChoice cashChoice{SummaryView::ByAccount, cash, 0, 0, nullptr};
    // Accounts other than the card use the book's closing day, here 0.
    EXPECT_EQ(listClosingDay(book, cashChoice), 0);
}

TEST_F(Summary, ShopTagAndCategorySelections) {
    // One entry is linked to the shop and one, stored with a memo, to the tag; bread has neither.
    RecordTag* shop = book.newListItem(kKindShop, u"八百屋");
    RecordTag* tag = book.newListItem(kKindTag, u"旅行");
    ASSERT_TRUE(shop && tag);
    add(day(2025, 5, 2), kVegetables, 100, cash, std::nullopt, 1, 0, shop->slot);
    EntryFields f;
    f.date = day(2025, 5, 3);
    f.goods = kLunch;
    f.amount = 900;
    f.account = cash->slot;
    f.tag = tag->slot;
    ASSERT_TRUE(storeEntry(book, nullptr, f, u"旅先で"));
    add(day(2025, 5, 4), kBread, 150, cash);
    const Period may = accountingMonthPeriod(day(2025, 5, 1), 0);

    ListChoice byShop{SummaryView::ByShop, nullptr, 0, shop->slot, nullptr};
    ASSERT_EQ(selectEntries(book, byShop, may).size(), 1u);
    // With no slot given, the tag view still selects only the tagged entry.
    ListChoice byTag{SummaryView::ByTag, nullptr, 0, 0, nullptr};
    const std::vector<RecordTag*> tagged = selectEntries(book, byTag, may);
    ASSERT_EQ(tagged.size(), 1u);
    ListLayout layout;
    layout.view = SummaryView::ByTag;
    layout.displayDate = layout.today = day(2025, 5, 1);
    const EntryList list = buildEntryList(book, tagged, layout);
    EXPECT_EQ(list.headings[6], u"口座");
    EXPECT_EQ(list.rows[0].cells[6], u"現金支払");
    // In the tag view column 6 shows the account, and the memo column joins the tag name and the
    // memo with a comma.
    EXPECT_EQ(list.rows[0].cells[8], u"旅行,旅先で");
    // The category view selects the vegetables and the bread, not the lunch.
    ListChoice food{SummaryView::ByCategory, nullptr, 0, 0, book.goods().find(41000100)};
    EXPECT_EQ(selectEntries(book, food, may).size(), 2u);
}

// The CSV starts with a UTF-8 byte order mark; cells holding a comma or quote are quoted with
// inner quotes doubled, so "1,234 " and the quoted memo are wrapped, and each row ends in CRLF.
TEST_F(Summary, CsvQuotesCellsAndEndsRowsWithCrLf) {
    add(day(2025, 5, 2), kBread, 1234, cash, u"\"a,b\"");
    ListLayout layout;
    layout.view = SummaryView::ByTag;
    layout.displayDate = layout.today = day(2025, 5, 1);
    const EntryList list = buildEntryList(book, {entriesOf(kBread)}, layout);
    const std::string csv = entryListCsv(list);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    const std::string expected = "番号,日付,費目,品名,入金,出金,口座,お店,メモ\r\n"
                                 "1,05/02,食費,パン,,\"1,234 \",現金支払,,\"\"\"a,b\"\"\"\r\n";
    EXPECT_EQ(csv.substr(3), expected);
}

} // namespace
} // namespace tavimo::test::ledgertest

namespace tavimo::test::ledgertest {
namespace {

// The budget page and the summary's budget columns read the same records: a category budget
// set as the page sets it, and one copied to the later months, show in the year's table.
TEST_F(Summary, BudgetsOfTheBudgetPageShowInTheTables) {
    // Calendar months with the year from April: 2025-06-10 gives April 2025 to March 2026, and
    // June lies in the first half of April to September.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 0);
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 4);
    GoodsNode* food = GoodsTree::category(book.goods().find(kBread));
    ASSERT_TRUE(food);
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2025, 6, 10));
    ASSERT_TRUE(setBudget(book, food->id(), months[0], 30000));
    // The first month's budget is copied to the eleven later months, so the year sums 12 × 30000
    // and the half 6 × 30000; the April bread entry does not change budgets.
    copyBudgets(book, months[0], std::vector<MDate>(months.begin() + 1, months.end()));
    add(day(2025, 4, 5), kBread, 1200, cash);

    const SummaryTable year = buildMonthTable(book, day(2025, 6, 10), false, {});
    const TableRow* row = rowNamed(year, food->name().view());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->budget, 12 * 30000);
    EXPECT_EQ(rowNamed(buildMonthTable(book, day(2025, 6, 10), true, {}), food->name().view())->budget,
              6 * 30000);
}

} // namespace
} // namespace tavimo::test::ledgertest
