// The series of the chart page on a small book, checked against totals summed here from the
// entries the test books, by category and accounting month, without the totals code.
#include "ledger/ChartSeries.h"
#include "tests/ledger/EntryFixture.h"

#include <map>

namespace tavimo::test::ledgertest {
namespace {

constexpr int32_t kBeer = 44000005, kSundries = 44000006;
constexpr int32_t kSpending = 40000002, kFood = 41000100, kEatingOut = 41000200, kAlcohol = 41000300,
                  kOther = 41000400, kIncomeSection = 40000004, kIncome = 40000008;

struct Booked {
    MDate date;
    int32_t goods;
    int32_t amount;
};

// An accounting year from April with closing day 20, around the current date 2025-06-10:
// 2025-03-21 .. 2026-03-20. Entries on both edges, a refund (negative amount), money booked on
// the category "食費" and on "支出の部" themselves.
class Charts : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        book.settings().setByte(BookSettingsBlock::kClosingDay, 20);
        book.settings().setByte(BookSettingsBlock::kFirstMonth, 4);
        book.setCurrentDate(day(2025, 6, 10));
        for (const Booked& b : booked)
            ASSERT_TRUE(add(b.date, b.goods, b.amount, cash));
    }

    // goods -> the child of "支出の部" (or of "収入") it is summed under.
    int32_t categoryOf(int32_t goods) const {
        static const std::map<int32_t, int32_t> categories = {
            {kVegetables, kFood}, {kBread, kFood},     {kFood, kFood},     {kLunch, kEatingOut},
            {kBeer, kAlcohol},    {kSundries, kOther}, {kSalary, kSalary}, {kSpending, kSpending}};
        return categories.at(goods);
    }
    // Sums of the booked entries by (category or goods, accounting month) within [from, to].
    std::map<std::pair<int32_t, int>, int64_t> expected(MDate from, MDate to, bool byCategory) const {
        std::map<std::pair<int32_t, int>, int64_t> sums;
        for (const Booked& b : booked) {
            if (b.date.before(from) || b.date.after(to)) continue;
            int month = b.date.month();
            if (b.date.day() > 20) month = month % 12 + 1;
            sums[{byCategory ? categoryOf(b.goods) : b.goods, month}] += b.amount;
        }
        return sums;
    }

    std::vector<Booked> booked = {
        {day(2025, 3, 20), kBread, 999},      // before the year (March of the year before)
        {day(2025, 3, 21), kBread, 100},      // the first day: April
        {day(2025, 4, 2), kVegetables, 250},  // April
        {day(2025, 5, 25), kLunch, 1200},     // June
        {day(2025, 6, 1), kBread, 300},       // June
        {day(2025, 6, 5), kVegetables, 700},  // June
        {day(2025, 6, 8), kVegetables, -900}, // June: a refund larger than the month's buying
        {day(2025, 6, 9), kFood, 80},         // June, on the category itself
        {day(2025, 6, 9), kSpending, 60},     // June, on the spending section itself
        {day(2025, 8, 15), kSundries, 5000},  // August
        {day(2025, 12, 21), kBread, 40},      // January
        {day(2026, 3, 20), kLunch, 800},      // the last day: March
        {day(2026, 3, 21), kLunch, 777},      // after the year
        {day(2025, 6, 25), kSalary, 250000},  // July's income
    };
};

std::vector<std::u16string> labelsOf(const std::vector<ChartItem>& items) {
    std::vector<std::u16string> out;
    for (const ChartItem& item : items)
        out.push_back(item.label.str());
    return out;
}

TEST_F(Charts, YearSeriesAreTheMonthTotalsOfTheChildren) {
    const YearChart chart =
        buildYearChart(book, ChartKind::Spending, ChartWalk::rootOf(book.goods(), ChartKind::Spending));
    EXPECT_EQ(chart.title.str(), u"月別支出内訳グラフ(支出の部)");
    EXPECT_FALSE(chart.canGoUp);
    // From the last month of the year back to the first: April is added last (shown on top).
    EXPECT_EQ(chart.months, (std::vector<int>{3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(chart.monthLabels.front().str(), u"3月");
    EXPECT_EQ(chart.monthLabels.back().str(), u"4月");
    // Own bookings first, then the children with a year total in tree order ("お酒" has none).
    EXPECT_EQ(labelsOf(chart.series),
              (std::vector<std::u16string>{u"支出の部※", u"食費", u"外食", u"その他"}));
    EXPECT_EQ(chart.series[0].colour, 0);
    EXPECT_EQ(chart.series[1].colour, 1);
    EXPECT_EQ(chart.series[3].colour, 3);
    EXPECT_EQ(chart.series[1].drillId, kFood);
    EXPECT_EQ(chart.series[0].drillId, 0) << "the own bookings have nothing below them";

    const auto sums = expected(day(2025, 3, 21), day(2026, 3, 20), true);
    const int32_t ids[] = {kSpending, kFood, kEatingOut, kOther};
    for (size_t s = 0; s < chart.series.size(); ++s)
        for (size_t p = 0; p < chart.months.size(); ++p) {
            const auto it = sums.find({ids[s], chart.months[p]});
            EXPECT_EQ(chart.series[s].values[p], it == sums.end() ? 0 : it->second)
                << "series " << s << " month " << chart.months[p];
        }
}

TEST_F(Charts, DrillingDownAndBackRestoresTheSeries) {
    ChartWalk walk;
    const GoodsTree& tree = book.goods();
    const YearChart atRoot = buildYearChart(book, walk.kind(), walk.current(tree, ChartMode::Year));

    // A legend item of a category walks into it; its goods carry "*" and lead nowhere.
    ASSERT_TRUE(walk.enter(tree, ChartMode::Year, atRoot.series[1].drillId));
    const YearChart food = buildYearChart(book, walk.kind(), walk.current(tree, ChartMode::Year));
    EXPECT_EQ(food.title.str(), u"月別支出内訳グラフ(食費)");
    EXPECT_TRUE(food.canGoUp);
    EXPECT_EQ(labelsOf(food.series), (std::vector<std::u16string>{u"食費※", u"野菜*", u"パン*"}));
    EXPECT_FALSE(walk.enter(tree, ChartMode::Year, food.series[1].drillId))
        << "a goods leaves the chart as it is";
    const auto sums = expected(day(2025, 3, 21), day(2026, 3, 20), false);
    for (size_t p = 0; p < food.months.size(); ++p) {
        const auto at = [&](int32_t goods) {
            const auto it = sums.find({goods, food.months[p]});
            return it == sums.end() ? 0 : it->second;
        };
        EXPECT_EQ(food.series[1].values[p], at(kVegetables));
        EXPECT_EQ(food.series[2].values[p], at(kBread));
    }
    // The month chart keeps its own node.
    EXPECT_EQ(walk.current(tree, ChartMode::Month)->id(), kSpending);

    ASSERT_TRUE(walk.up(tree, ChartMode::Year));
    const YearChart back = buildYearChart(book, walk.kind(), walk.current(tree, ChartMode::Year));
    EXPECT_EQ(labelsOf(back.series), labelsOf(atRoot.series));
    for (size_t s = 0; s < back.series.size(); ++s)
        EXPECT_EQ(back.series[s].values, atRoot.series[s].values);
    EXPECT_FALSE(walk.up(tree, ChartMode::Year)) << "not above the section";

    ASSERT_TRUE(walk.enter(tree, ChartMode::Year, kEatingOut));
    const YearChart oneChild = buildYearChart(book, walk.kind(), walk.current(tree, ChartMode::Year));
    EXPECT_EQ(labelsOf(oneChild.series), (std::vector<std::u16string>{u"ランチ*"}));
    EXPECT_EQ(oneChild.series[0].colour, 1);
    walk.top(tree, ChartMode::Year);
    EXPECT_EQ(walk.current(tree, ChartMode::Year)->id(), kSpending);
}

TEST_F(Charts, MonthSlicesInReverseOrderWithRefundsAsZero) {
    const GoodsNode* spending = ChartWalk::rootOf(book.goods(), ChartKind::Spending);
    const MonthChart june = buildMonthChart(book, ChartKind::Spending, spending);
    EXPECT_EQ(june.month, 6);
    EXPECT_EQ(june.title.str(), u"6月の支出内訳グラフ(支出の部)");
    // Reverse tree order, the own bookings last.
    EXPECT_EQ(labelsOf(june.slices), (std::vector<std::u16string>{u"外食", u"食費", u"支出の部※"}));
    const auto sums = expected(day(2025, 5, 21), day(2025, 6, 20), true);
    EXPECT_EQ(june.slices[0].values[0], sums.at({kEatingOut, 6}));
    EXPECT_EQ(june.slices[2].values[0], sums.at({kSpending, 6}));
    EXPECT_EQ(june.slices[1].colour, 1) << "the same colour as its bar series";

    ChartWalk walk;
    ASSERT_TRUE(walk.enter(book.goods(), ChartMode::Month, kFood));
    const MonthChart food =
        buildMonthChart(book, ChartKind::Spending, walk.current(book.goods(), ChartMode::Month));
    // 野菜 700 - 900 = -200: a zero slice; パン 300; 食費 itself 80.
    EXPECT_EQ(labelsOf(food.slices), (std::vector<std::u16string>{u"パン*", u"野菜*", u"食費※"}));
    EXPECT_EQ(food.slices[0].values[0], 300);
    EXPECT_EQ(food.slices[1].values[0], 0);
    EXPECT_EQ(food.slices[2].values[0], 80);
    EXPECT_DOUBLE_EQ(*sliceShare(food, 0), 300.0 / 380.0);

    // A month without bookings: the title and nothing else.
    book.setCurrentDate(day(2025, 10, 1));
    const MonthChart empty = buildMonthChart(book, ChartKind::Spending, spending);
    EXPECT_EQ(empty.title.str(), u"10月の支出内訳グラフ(支出の部)");
    EXPECT_TRUE(empty.slices.empty());
    EXPECT_FALSE(sliceShare(empty, 0));
}

TEST_F(Charts, IncomeStartsAtItsCategoryAndMayClimbToTheSection) {
    ChartWalk walk;
    walk.setKind(book.goods(), ChartKind::Income);
    const GoodsNode* root = walk.current(book.goods(), ChartMode::Year);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->id(), kIncome);
    const YearChart income = buildYearChart(book, ChartKind::Income, root);
    EXPECT_EQ(income.title.str(), u"月別収入内訳グラフ(収入)");
    EXPECT_TRUE(income.canGoUp) << "収入 stands at depth 3";
    ASSERT_EQ(labelsOf(income.series), (std::vector<std::u16string>{u"給与*"}));
    EXPECT_EQ(income.series[0].values[8], 250000) << "July";
    ASSERT_TRUE(walk.up(book.goods(), ChartMode::Year));
    EXPECT_EQ(walk.current(book.goods(), ChartMode::Year)->id(), kIncomeSection);
    EXPECT_FALSE(walk.up(book.goods(), ChartMode::Year));

    // Back to spending: both charts start from its root.
    walk.setKind(book.goods(), ChartKind::Spending);
    EXPECT_EQ(walk.current(book.goods(), ChartMode::Year)->id(), kSpending);
}

TEST_F(Charts, HintsAndShares) {
    const YearChart chart =
        buildYearChart(book, ChartKind::Spending, ChartWalk::rootOf(book.goods(), ChartKind::Spending));
    const size_t june = 9;
    ASSERT_EQ(chart.months[june], 6);
    // June: own 60, 食費 300 + 700 - 900 + 80 = 180, 外食 1,200, その他 0.
    EXPECT_EQ(barHint(chart, 2, june).str(), u" 6月 外食(1,200円)\n*ダブルクリックで内訳を表示します。");
    EXPECT_EQ(barHint(chart, 0, june).str(), u" 6月 支出の部(60円)");
    EXPECT_EQ(barTooltip(chart, 2, june).str(),
              u" 6月 外食(1,200円)\n*ダブルクリックで内訳を表示します。\n構成比 83.3%");
    EXPECT_FALSE(barShare(chart, 1, 10)) << "May: a month without spending has no shares";
    EXPECT_TRUE(barHint(chart, 9, 0).empty());

    const MonthChart pie =
        buildMonthChart(book, ChartKind::Spending, ChartWalk::rootOf(book.goods(), ChartKind::Spending));
    EXPECT_EQ(sliceHint(pie, 0).str(), u"外食(1,200円)");
    EXPECT_EQ(sliceTooltip(pie, 0).str(), u"外食(1,200円)\n構成比 83.3%");
}

TEST_F(Charts, ANodeTakenFromTheTreeSendsTheChartToTheRoot) {
    ChartWalk walk;
    GoodsTree& tree = book.goods();
    ASSERT_TRUE(walk.enter(tree, ChartMode::Month, kAlcohol));
    ASSERT_TRUE(tree.remove(tree.find(kAlcohol)));
    EXPECT_EQ(walk.current(tree, ChartMode::Month)->id(), kSpending);
    EXPECT_FALSE(walk.enter(tree, ChartMode::Month, kAlcohol));
}

} // namespace
} // namespace tavimo::test::ledgertest
