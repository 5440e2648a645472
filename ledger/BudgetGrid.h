// The rows of the budget page for one financial year: the three section totals, the remainder
// and the categories with their expanded sub-categories, each with twelve monthly budgets summed
// over its subtree, its own budgets, and the actual amounts of the same months.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace tavimo {

class Ledger;
class GoodsNode;

struct BudgetRow {
    enum class Kind { Income, Spending, Assets, Remainder, Category };
    Kind kind = Kind::Category;
    GoodsNode* node = nullptr; // none for the remainder
    MString title;
    int indent = 0;          // 0 for the categories, one more per level below them
    bool expandable = false; // has sub-categories that can be shown
    bool expanded = false;
    // Index 0 the year, 1-12 the months of the financial year.
    std::array<int64_t, 13> budget{}; // the node and everything below it
    std::array<int64_t, 13> own{};    // the node's own budget records
    std::array<int64_t, 13> actual{}; // booked amounts (income and spending side only)
    bool hasActual = false;
};

struct BudgetGrid {
    std::array<MDate, 12> months{}; // month keys of the financial year
    std::vector<BudgetRow> rows;    // the four total rows first
    static constexpr size_t kFirstCategoryRow = 4;
};

// The grid of the financial year holding `date`; the rows of the ids in `expanded` show their
// children. With `withActuals` the booked amounts of the year are gathered too.
BudgetGrid buildBudgetGrid(Ledger& book, MDate date, const std::set<int32_t>& expanded,
                           bool withActuals = true);

// The text of a budget cell: "#,### " above 0, empty otherwise; the remainder row shows
// negative values with a leading "△".
MString budgetCellText(int64_t value, bool remainder);

} // namespace tavimo
