/*
 * Builds the budget page rows for one financial year and formats their cells. buildBudgetGrid puts
 * the four total rows first, then walks the category tree depth first, going below a node only
 * when it is expandable and its id is in `expanded`. It then reads figures that gatherMonths and
 * gatherBudgets leave in the node arrays, summing each row's subtree and remapping calendar months
 * to positions in the year. Both gathers fill the same node arrays, so actuals must be copied out
 * before gatherBudgets runs, and releaseNodeArrays comes only after every row has been read.
 */
#include "ledger/BudgetGrid.h"

#include "foundation/NumberPattern.h"
#include "ledger/BudgetOps.h"
#include "ledger/GoodsSearch.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <cmath>
#include <unordered_map>

namespace tavimo {

namespace {

// Categories and sub-categories open up to this level; a savings node counts one level deeper.
constexpr int kExpandBelowLevel = 5;
// Caps the row indent: deeper rows keep the indent of this level, less kCategoryDepth.
constexpr int kDeepestIndentLevel = 5;

using Months = std::array<int64_t, 13>;

// Index of each calendar month in the financial year (1-12), read from the month keys.
std::array<int, 13> positionsOf(const std::array<MDate, 12>& months) {
    // Indexed by calendar month; slot 0 stays 0. For a year starting in April, months[0] is April,
    // so position[4] = 1 and position[3] = 12.
    std::array<int, 13> position{};
    for (size_t i = 0; i < months.size(); ++i)
        position[size_t(months[i].month())] = int(i) + 1;
    return position;
}

// The node arrays (index calendar month + 2) summed over the subtree, by position in the year.
Months subtreeMonths(GoodsNode* node, const std::array<int, 13>& position) {
    // A null node gives all zeros, which is what the remainder row would get.
    Months out{};
    if (!node) return out;
    GoodsNode::Sums sums{};
    sumSubtree(node, sums, 12, true);
    for (int m = 1; m <= 12; ++m) {
        // Rounded to the nearest whole yen, then added both to the month's position and to the
        // year total in slot 0.
        const int64_t v = std::llround(sums[size_t(m + 2)]);
        out[size_t(position[size_t(m)])] += v;
        out[0] += v;
    }
    return out;
}

// Same layout as subtreeMonths but from the node's own array only, without summing children; a
// node without an array gives zeros.
Months ownMonths(const GoodsNode* node, const std::array<int, 13>& position) {
    Months out{};
    if (!node || !node->sums) return out;
    for (int m = 1; m <= 12; ++m) {
        const int64_t v = std::llround((*node->sums)[size_t(m + 2)]);
        out[size_t(position[size_t(m)])] += v;
        out[0] += v;
    }
    return out;
}

bool expandable(const GoodsTree& tree, const GoodsNode* node) {
    // A savings node at depth 4 counts as level 5, so it is not expandable while an ordinary node
    // at depth 4 is.
    const int level = node->depth() + (node->isSavings() ? 1 : 0);
    return level < kExpandBelowLevel && !visibleChildren(tree, node).empty();
}

// Pre-order: a row is pushed before its children, so sub-categories follow their parent in the
// grid. An id in `expanded` has no effect on a node that is not expandable.
void addCategoryRows(const GoodsTree& tree, GoodsNode* node, int indent, const std::set<int32_t>& expanded,
                     std::vector<BudgetRow>& rows) {
    BudgetRow row;
    row.node = node;
    row.title = node->name();
    row.indent = std::min(indent, kDeepestIndentLevel - kCategoryDepth);
    row.expandable = expandable(tree, node);
    row.expanded = row.expandable && expanded.count(node->id()) != 0;
    rows.push_back(row);
    if (rows.back().expanded)
        for (GoodsNode* child : visibleChildren(tree, node))
            addCategoryRows(tree, child, indent + 1, expanded, rows);
}

} // namespace

BudgetGrid buildBudgetGrid(Ledger& book, MDate date, const std::set<int32_t>& expanded, bool withActuals) {
    BudgetGrid grid;
    grid.months = budgetYearMonths(book, date);
    const GoodsSections& sections = book.goods().sections();
    auto total = [](BudgetRow::Kind kind, GoodsNode* node, std::u16string_view title) {
        BudgetRow row;
        row.kind = kind;
        row.node = node;
        row.title = MString(title);
        return row;
    };
    // The four totals must stay at indices 0-3: the remainder is computed from rows 0, 1 and 2
    // below, and kFirstCategoryRow is 4.
    grid.rows.push_back(total(BudgetRow::Kind::Income, sections.incomeSection, u"■■■ 収入合計(A) "));
    grid.rows.push_back(total(BudgetRow::Kind::Spending, sections.spendingSection, u"■■■ 支出合計(B) "));
    grid.rows.push_back(total(BudgetRow::Kind::Assets, sections.assetsSection, u"■■ 貯蓄投資計(C) "));
    grid.rows.push_back(total(BudgetRow::Kind::Remainder, nullptr, u"■ 予算残り(A-B-C) "));
    for (GoodsNode* category : goodsCategories(book.goods()))
        addCategoryRows(book.goods(), category, 0, expanded, grid.rows);

    const std::array<int, 13> position = positionsOf(grid.months);
    MDate yearLast;
    // The year runs from the first day of the first month's booking period to the last day of the
    // last month's.
    const MDate yearFirst = bookingPeriodOf(book, grid.months.front(), nullptr);
    bookingPeriodOf(book, grid.months.back(), &yearLast);
    if (withActuals) {
        gatherMonths(book, yearFirst, yearLast, false);
        for (BudgetRow& row : grid.rows) {
            // Account goods carry every payment made from them: no figure to set a budget against.
            if (!row.node || row.node->isSavings() || row.kind == BudgetRow::Kind::Assets) continue;
            // Actuals are copied now, before gatherBudgets refills the same node arrays with
            // budgets.
            row.actual = subtreeMonths(row.node, position);
            row.hasActual = true;
        }
    }
    const MDate firstMonth = grid.months.front().withDayField(1);
    gatherBudgets(book, firstMonth, grid.months.back());
    for (BudgetRow& row : grid.rows) {
        // Only the remainder row has no node; it is filled by the subtraction below.
        if (!row.node) continue;
        row.budget = subtreeMonths(row.node, position);
        row.own = ownMonths(row.node, position);
    }
    // Per month and for the year: income 300,000 less spending 250,000 less savings 30,000 gives
    // 20,000; the result can go below zero.
    BudgetRow& remainder = grid.rows[3];
    for (size_t i = 0; i < 13; ++i)
        remainder.budget[i] = grid.rows[0].budget[i] - grid.rows[1].budget[i] - grid.rows[2].budget[i];
    // The rows already hold copies of every figure, so the arrays are not needed past this point.
    releaseNodeArrays(book.goods());
    return grid;
}

MString budgetCellText(int64_t value, bool remainder) {
    // The remainder alone is formatted at zero and below, through a pattern with separate
    // sections.
    if (remainder) return formatNumber(value, u"#,### ;'△'#,### ;#,### ");
    return value > 0 ? formatNumber(value, u"#,### ") : MString();
}

} // namespace tavimo
