// Budgets: the grid's roll-up and remainder, copying months, adding the fixed charges of a year,
// a closing day other than month end, and the watch bars.
#include "ledger/BudgetGrid.h"
#include "ledger/BudgetOps.h"
#include "ledger/EntryEditing.h"
#include "ledger/FixedCharges.h"
#include "ledger/HolidayMoves.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/WatchBars.h"
#include "tests/ledger/EntryFixture.h"

#include <map>

namespace tavimo::test::ledgertest {

namespace {

// kFood is the parent of kBread and kVegetables, and kEatingOut is the parent of kLunch, as the
// rows below show. kIncome used as an indicator's goods gives the 月収入 hint.
constexpr int32_t kFood = 41000100, kEatingOut = 41000200, kIncome = 40000008;

MDate month(int y, int m) {
    // Day 0 is the month key. A budget record's key equals this date's word().
    return MDate::make(y, m, 0);
}

// The years here begin in January unless a test says otherwise (a new book's begins in April).
void yearFromJanuary(Ledger& book) {
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 1);
}

class Budget : public EntryBook {
protected:
    // Every Budget test starts with a year from January; tests that need April set kFirstMonth
    // again.
    void SetUp() override {
        EntryBook::SetUp();
        yearFromJanuary(book);
    }
    const BudgetRow& row(const BudgetGrid& grid, int32_t id) {
        // This returns the first Category row with the id. When none exists, it records a failure
        // and returns the front row so the test can go on, which needs a non-empty grid.
        for (const BudgetRow& r : grid.rows)
            if (r.node && r.node->id() == id && r.kind == BudgetRow::Kind::Category) return r;
        ADD_FAILURE() << "no row " << id;
        return grid.rows.front();
    }
    // Month 0 means every month, as the twelve budgets added from such charges show. applied also
    // sets autoEntry, and the charge is paid from cash.
    RecordTag* charge(int m, int d, int move, int32_t goods, int32_t amount, bool applied = true) {
        FixedChargeTemplate t;
        t.month = m;
        t.day = d;
        t.holidayMove = move;
        t.applied = applied;
        t.autoEntry = applied;
        t.fields.goods = goods;
        t.fields.amount = amount;
        t.fields.account = cash->slot;
        return addFixedChargeTemplate(book, t);
    }
    // Budgets of a goods by month key word.
    std::map<uint32_t, int64_t> budgetsOf(int32_t goods, const std::array<MDate, 12>& months) {
        std::map<uint32_t, int64_t> out;
        for (MDate m : months)
            if (const int64_t v = ownBudget(book, goods, m)) out[m.word()] = v;
        return out;
    }
};

TEST_F(Budget, SubCategoryBudgetsRollUpAndTheRemainderShowsTheTriangle) {
    book.setCurrentDate(day(2025, 6, 15));
    ASSERT_TRUE(setBudget(book, kBread, month(2025, 6), 5000));
    ASSERT_TRUE(setBudget(book, kFood, month(2025, 6), 20000));
    ASSERT_TRUE(setBudget(book, kSalary, month(2025, 6), 3000));
    add(day(2025, 6, 3), kBread, 1200, cash);
    add(day(2025, 7, 3), kVegetables, 800, cash);

    BudgetGrid grid = buildBudgetGrid(book, book.currentDate(), {});
    // The year begins in January, so the grid for 15 June covers January to December 2025.
    EXPECT_EQ(grid.months.front(), month(2025, 1));
    const BudgetRow& food = row(grid, kFood);
    // Index 0 of budget, own and actual is the year total, and index i is the i-th month of the
    // year. So 6 is June, and budget[0] is 25000 because June holds the only budgets.
    EXPECT_EQ(food.budget[6], 25000) << "the bread budget adds to its category";
    EXPECT_EQ(food.own[6], 20000);
    EXPECT_EQ(food.budget[0], 25000);
    EXPECT_EQ(food.actual[6], 1200);
    EXPECT_EQ(food.actual[7], 800);
    EXPECT_TRUE(food.expandable);
    // The income row is 3000 and the spending row 25000. Row 3 holds the remainder, 3000 − 25000 =
    // −22000.
    EXPECT_EQ(grid.rows[1].budget[6], 25000) << "spending section";
    EXPECT_EQ(grid.rows[0].budget[6], 3000) << "income section";
    EXPECT_EQ(grid.rows[3].budget[6], -22000);
    // A negative amount is shown with △, comma grouping and a trailing space, while a zero amount
    // with false gives empty text.
    EXPECT_EQ(budgetCellText(grid.rows[3].budget[6], true), u"△22,000 ");
    EXPECT_EQ(budgetCellText(0, false), u"");
    EXPECT_EQ(budgetCellText(5000, false), u"5,000 ");

    // Only the expanded category lists its children.
    const size_t collapsed = grid.rows.size();
    // Expanding kFood adds its two children, bread and vegetables, so there are two more rows.
    grid = buildBudgetGrid(book, book.currentDate(), {kFood});
    ASSERT_EQ(grid.rows.size(), collapsed + 2);
    const BudgetRow& bread = row(grid, kBread);
    EXPECT_EQ(bread.own[6], 5000);
    EXPECT_EQ(bread.indent, 1);
    EXPECT_FALSE(row(grid, kVegetables).expandable);
}

TEST_F(Budget, SettingZeroDeletesAndAnEmptyCellStaysEmpty) {
    ASSERT_TRUE(setBudget(book, kLunch, month(2025, 3), 4000));
    // Setting the same goods and month again changes the one record instead of adding another.
    ASSERT_TRUE(setBudget(book, kLunch, month(2025, 3), 4500));
    ASSERT_EQ(budgetRecords(book, kLunch, month(2025, 3)).size(), 1u) << "changed, not added";
    EXPECT_EQ(ownBudget(book, kLunch, month(2025, 3)), 4500);
    EXPECT_EQ(budgetRecords(book, kLunch, month(2025, 3))[0]->key, int32_t(month(2025, 3).word()));
    // Storing a budget sets kCodeBudget in the goods' use bits.
    EXPECT_TRUE(book.goods().find(kLunch)->useBits & kCodeBudget);
    ASSERT_TRUE(setBudget(book, kLunch, month(2025, 3), 0));
    EXPECT_TRUE(budgetRecords(book, kLunch, month(2025, 3)).empty());
    // Zero on an empty cell succeeds and makes no record.
    EXPECT_TRUE(setBudget(book, kLunch, month(2025, 4), 0));
    EXPECT_TRUE(budgetsOfMonth(book, month(2025, 4)).empty());
    EXPECT_FALSE(setBudget(book, kLunch, month(2025, 4), -3)) << "budgets are never negative";
    EXPECT_FALSE(setBudget(book, kUnknownGoods, month(2025, 4), 100));
}

TEST_F(Budget, CopyingOverwritesLaterMonthsAndClearingTakesTheYear) {
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 4);
    // With a year from April, 1 February 2026 lies in the year from April 2025 to March 2026.
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2026, 2, 1));
    EXPECT_EQ(months.front(), month(2025, 4));
    EXPECT_EQ(months.back(), month(2026, 3));
    setBudget(book, kLunch, months[0], 10000);
    setBudget(book, kBread, months[0], 3000);
    setBudget(book, kLunch, months[5], 99);
    setBudget(book, kLunch, month(2026, 4), 7); // the next year

    // The copy fills 11 target months for 2 goods, so it counts 22. It overwrites months[5]'s 99,
    // while April 2026 is not a target.
    EXPECT_EQ(copyBudgets(book, months[0], std::vector<MDate>(months.begin() + 1, months.end())), 22);
    for (MDate m : months) {
        EXPECT_EQ(ownBudget(book, kLunch, m), 10000);
        EXPECT_EQ(budgetRecords(book, kBread, m).size(), 1u);
    }
    setBudget(book, kLunch, months[6], 12000);
    // Only months[7] is overwritten, so months[8] keeps the earlier 10000.
    copyBudgets(book, months[6], {months[7]});
    EXPECT_EQ(ownBudget(book, kLunch, months[7]), 12000);
    EXPECT_EQ(ownBudget(book, kLunch, months[8]), 10000);

    // Clearing counts 24 (12 months × 2 goods), and the next year's budget outside the array
    // stays.
    EXPECT_EQ(clearBudgets(book, months), 24);
    EXPECT_TRUE(budgetsOfMonth(book, months[6]).empty());
    EXPECT_EQ(ownBudget(book, kLunch, month(2026, 4)), 7) << "another year stays";
}

TEST_F(Budget, AClosingDayOtherThanMonthEndNamesTheMonthByItsEnd) {
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    book.settings().setByte(BookSettingsBlock::kFirstMonth, 4);
    // 26 March belongs to April's accounting month, the first of the year.
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2025, 3, 26));
    EXPECT_EQ(months.front(), month(2025, 4));
    MDate last;
    // With closing day 25, April's accounting month runs from 26 March to 25 April.
    EXPECT_EQ(bookingPeriodOf(book, month(2025, 4), &last), day(2025, 3, 26));
    EXPECT_EQ(last, day(2025, 4, 25));

    setBudget(book, kLunch, month(2025, 4), 6000);
    // 27 March falls in April's month (index 1) and 26 April in May's (index 2), so the total at
    // index 0 is 900 + 500 = 1400.
    add(day(2025, 3, 27), kLunch, 900, cash);  // April's month
    add(day(2025, 4, 26), kLunch, 500, cash);  // May's month
    // 25 March closes March of the year before, so it is counted in no column.
    add(day(2025, 3, 25), kLunch, 7000, cash); // March: the year before
    const BudgetGrid grid = buildBudgetGrid(book, day(2025, 3, 26), {});
    const BudgetRow& eatingOut = row(grid, kEatingOut);
    EXPECT_EQ(eatingOut.budget[1], 6000);
    EXPECT_EQ(eatingOut.actual[1], 900);
    EXPECT_EQ(eatingOut.actual[2], 500);
    EXPECT_EQ(eatingOut.actual[0], 1400);

    // A charge on the 27th of every month is booked before the closing day it belongs to.
    charge(0, 27, kHolidayStay, kLunch, 1000);
    clearBudgets(book, months);
    // A charge made every month adds 12 budgets. After the clear, each month holds exactly 1000.
    EXPECT_EQ(addFixedChargesToBudgets(book, months), 12);
    for (MDate m : months)
        EXPECT_EQ(ownBudget(book, kLunch, m), 1000);
}

TEST_F(Budget, FixedChargesAreAddedOncePerRunSoTwoRunsDouble) {
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2025, 5, 1));
    setBudget(book, kLunch, months[0], 500);
    charge(0, 10, kHolidayStay, kLunch, 3000);
    charge(3, 10, kHolidayStay, kBread, 700);
    charge(0, 5, kHolidayStay, kVegetables, 100, false); // not applied
    // The count is 13: 12 from the monthly lunch charge, 1 from the March bread charge, and none
    // from the charge that is not applied.
    EXPECT_EQ(addFixedChargesToBudgets(book, months), 13);
    // The charge adds to the existing budget: 500 + 3000 = 3500 in January.
    EXPECT_EQ(ownBudget(book, kLunch, months[0]), 3500);
    EXPECT_EQ(ownBudget(book, kLunch, months[11]), 3000);
    EXPECT_EQ(budgetsOf(kBread, months), (std::map<uint32_t, int64_t>{{month(2025, 3).word(), 700}}));
    EXPECT_TRUE(budgetsOf(kVegetables, months).empty());
    // A second run adds again: 3500 + 3000 = 6500 in January and 6000 in December, still in one
    // record.
    addFixedChargesToBudgets(book, months);
    EXPECT_EQ(ownBudget(book, kLunch, months[0]), 6500);
    EXPECT_EQ(ownBudget(book, kLunch, months[11]), 6000);
    EXPECT_EQ(budgetRecords(book, kLunch, months[11]).size(), 1u);
}

TEST_F(Budget, FixedChargeDaysInShortMonthsAndOnHolidays) {
    struct Case {
        const char* what;
        int month, dayCode, move;
        std::map<uint32_t, int64_t> expected;
    } cases[] = {
        {"the 31st of April is its last day", 4, 31, kHolidayStay, {{month(2025, 4).word(), 100}}},
        {"the 31st in February", 2, 31, kHolidayStay, {{month(2025, 2).word(), 100}}},
        // 2025-01-12 is a Sunday and the 13th Coming-of-Age Day.
        {"Sunday, then a holiday: Tuesday", 1, 12, kHolidayToNext, {{month(2025, 1).word(), 100}}},
        {"Sunday back to Friday", 1, 12, kHolidayToPrevious, {{month(2025, 1).word(), 100}}},
        {"stays on Sunday", 1, 12, kHolidayStay, {{month(2025, 1).word(), 100}}},
        // 2025-05-31 is a Saturday: the next business day is 2 June, booked in June.
        {"month end moved into the next month", 5, 0, kHolidayToNext, {{month(2025, 6).word(), 100}}},
        {"month end moved back stays", 5, 0, kHolidayToPrevious, {{month(2025, 5).word(), 100}}},
        // 2025-12-31 is a Wednesday.
        {"a working December 31st stays", 12, 31, kHolidayStay, {{month(2025, 12).word(), 100}}},
        {"2026-01-01 is a holiday", 12, 31, kHolidayToPrevious, {{month(2025, 12).word(), 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own book so that charge templates from earlier cases do not add to
        // its budgets.
        LedgerPlace here;
        Ledger other(here.folders);
        ASSERT_TRUE(other.newLedger(here.book()));
        yearFromJanuary(other);
        FixedChargeTemplate t;
        t.month = c.month;
        // Day code 0 is the month end, as the May cases, which mean 31 May, show.
        t.day = c.dayCode;
        t.holidayMove = c.move;
        t.fields.goods = kLunch;
        t.fields.amount = 100;
        t.fields.account = other.accountByName(u"現金支払")->slot;
        ASSERT_TRUE(addFixedChargeTemplate(other, t));
        // The year from January gives months January to December 2025, so the June business day in
        // one case still falls inside it.
        const std::array<MDate, 12> months = budgetYearMonths(other, day(2025, 6, 1));
        addFixedChargesToBudgets(other, months);
        std::map<uint32_t, int64_t> got;
        for (MDate m : months)
            if (const int64_t v = ownBudget(other, kLunch, m)) got[m.word()] = v;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Budget, ADeepGoodsBudgetsOnItsLevelFiveAncestor) {
    GoodsNode* bread = book.goods().find(kBread);
    GoodsNode* level5 = book.goods().attachLastChild(bread, book.goods().newNode(u"食パン"));
    ASSERT_TRUE(level5);
    GoodsNode* level6 = book.goods().attachLastChild(level5, book.goods().newNode(u"角食"));
    ASSERT_TRUE(level6 && level6->depth() == 6);
    // The depth-6 goods cannot hold a budget, so the charge is booked on its level-5 parent.
    charge(0, 1, kHolidayStay, level6->id(), 250);
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2025, 6, 1));
    addFixedChargesToBudgets(book, months);
    // months[3] is April, the grid's column 4, because index 0 of the grid is the year total.
    EXPECT_EQ(ownBudget(book, level5->id(), months[3]), 250);
    EXPECT_EQ(ownBudget(book, level6->id(), months[3]), 0);
    EXPECT_EQ(row(buildBudgetGrid(book, day(2025, 6, 1), {}), kFood).budget[4], 250);
}

TEST_F(Budget, RoughChargesAreBudgetedAndSettledLaterInTheEditor) {
    FixedChargeTemplate t;
    t.day = 27;
    t.fields.goods = kVegetables;
    t.fields.amount = 8000;
    // A quantity of -1 makes the entered charge a rough entry, which isRoughEntry reports below.
    t.fields.quantity = -1;
    t.fields.account = bank->slot;
    ASSERT_TRUE(addFixedChargeTemplate(book, t));
    const std::array<MDate, 12> months = budgetYearMonths(book, day(2025, 6, 1));
    addFixedChargesToBudgets(book, months);
    // months[5] is June in a year from January.
    EXPECT_EQ(ownBudget(book, kVegetables, months[5]), 8000);

    const std::vector<RecordTag*> made = enterFixedCharges(book, day(2025, 6, 1));
    ASSERT_EQ(made.size(), 1u);
    RecordTag* entry = made[0];
    EXPECT_TRUE(isRoughEntry(entry));
    EditedValues v;
    v.date = day(2025, 6, 27);
    v.goods = kVegetables;
    v.account = bank->slot;
    v.amount = 8432;
    v.quantity = 1;
    // confirmRough with a real quantity settles the entry, so it is no longer rough.
    v.confirmRough = true;
    ASSERT_EQ(storeEditedEntry(book, nullptr, entry, EditorMode::Entry, v), entry);
    EXPECT_FALSE(isRoughEntry(entry));
    EXPECT_EQ(fieldsOf(entry).quantity, 1);
    EXPECT_EQ(fieldsOf(entry).amount, 8432);
    const BudgetGrid grid = buildBudgetGrid(book, day(2025, 6, 1), {kFood});
    // The actual amount is the settled 8432, while the budget keeps the planned 8000.
    EXPECT_EQ(row(grid, kVegetables).actual[6], 8432);
    EXPECT_EQ(row(grid, kVegetables).own[6], 8000) << "the budget stays as planned";
}

TEST_F(Budget, WatchBarsCompareTheMonthWithItsTarget) {
    add(day(2025, 6, 2), kLunch, 9000, cash);
    add(day(2025, 6, 10), kBread, 6000, cash);
    add(day(2025, 6, 20), kBread, 4000, cash); // after "today"
    add(day(2025, 5, 31), kBread, 50000, cash);
    add(day(2025, 6, 5), kSalary, 200000, bank);
    IndicatorSetting spending;
    spending.goods = kIdSpendingSection;
    spending.enabled = true;
    spending.asOfShownDay = true;
    spending.target = 20000;
    // As of 15 June, the bar counts lunch 9000 + bread 6000 = 15000. It leaves out the 20 June
    // spending, the 31 May spending and the salary. That is 75% of 20000, and widthIn(200) = 200 ×
    // 75 / 100 = 150.
    WatchBar bar = computeWatchBar(book, spending, day(2025, 6, 15));
    EXPECT_EQ(bar.amount, 15000);
    EXPECT_EQ(bar.percent, 75);
    EXPECT_EQ(bar.hint, u"月支出 15,000円 (設定額の約75%)");
    EXPECT_EQ(bar.widthIn(200), 150);

    spending.target = 980;
    // Against a target of 980, the share would be about 1530%. Here the bar reports -1, zero width
    // and a hint without the bracketed share.
    bar = computeWatchBar(book, spending, day(2025, 6, 15));
    EXPECT_EQ(bar.percent, -1);
    EXPECT_EQ(bar.widthIn(200), 0);
    EXPECT_EQ(bar.hint, u"月支出 15,000円");

    spending.asOfShownDay = false; // to the month's closing day
    spending.target = 10000;
    // To the closing day, the 20 June 4000 is counted too, giving 19000. That is 190% of the
    // target, and the width is capped at the full 200.
    bar = computeWatchBar(book, spending, day(2025, 6, 15));
    EXPECT_EQ(bar.amount, 19000);
    EXPECT_EQ(bar.widthIn(200), 200) << "an overrun fills the panel";

    IndicatorSetting income;
    income.goods = kIncome;
    income.enabled = true;
    income.target = 250000;
    // Salary 200000 against a 250000 target gives 80%.
    EXPECT_EQ(computeWatchBar(book, income, day(2025, 6, 15)).hint, u"月収入 200,000円 (設定額の約80%)");
    income.enabled = false;
    EXPECT_FALSE(computeWatchBar(book, income, day(2025, 6, 15)).on);
}

TEST_F(Budget, TheFixedChargeQuestionNamesTheMonthAndItsPeriod) {
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    // The 28th is after the 25th closing day, so 28 January belongs to February's accounting
    // month, and the question names 2月分 with a period joined by ～.
    const MString q = fixedChargeEntryQuestion(book, day(2025, 1, 28));
    EXPECT_TRUE(q.view().starts_with(u"2月分の固定費を記入します。よろしいですか？\n\n記入対象期間："));
    EXPECT_NE(q.view().find(u"～"), std::u16string_view::npos);
}

} // namespace
} // namespace tavimo::test::ledgertest
