/*
 * Builds the rows of the printed monthly summary from the month table of the summary page, taking
 * its headings and the months of its columns. Actual amounts are gathered into the goods tree's
 * node arrays and copied out per category. Budgets are then gathered the same way, and that
 * gathering releases the actual arrays, so every actual figure must be read before it runs. The
 * three shaded totals rows come first, then one row per level-3 or level-4 category that has an
 * amount or a budget in a shown month.
 */
#include "ledger/MonthlySummary.h"

#include "foundation/NumberPattern.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <map>

namespace tavimo {

namespace {

// Casting to int64_t drops the fraction toward zero before formatting.
MString amount(double value) {
    return formatNumber(int64_t(value), u"#,### ");
}

// Per accounting month (index month + 2) the totals of a node with its descendants; index 2 the
// carry from before the period.
GoodsNode::Sums sumsOf(GoodsNode* node) {
    // A missing node yields an all-zero array. Otherwise indices 2 to 14 hold the carry and the
    // twelve months, and index 0 holds their total without the carry.
    GoodsNode::Sums out{};
    if (node) sumSubtree(node, out, 12, true, true);
    return out;
}

} // namespace

MonthlySummary buildMonthlySummary(Ledger& book, MDate current, bool sixMonths) {
    const SummaryTable table = buildMonthTable(book, current.dateOnly(), sixMonths, {});
    MonthlySummary summary;
    summary.headings = table.headings;
    // Each column contributes index m + 2, which must match the index the month gathering wrote.
    std::vector<int> shown; // accounting month numbers of the columns
    for (MDate first : table.columnDates)
        shown.push_back(first.month());

    const GoodsSections& named = book.goods().sections();
    std::vector<GoodsNode*> categories;
    book.goods().walk(nullptr, [&](GoodsNode* node) {
        if (node->depth() == 3 || node->depth() == 4) categories.push_back(node);
    });
    // Actual amounts, then budgets: each gathering replaces the node arrays of the last one.
    std::map<const GoodsNode*, GoodsNode::Sums> actual, budget;
    // The carry is gathered so that savings rows can start their balance from index 2.
    gatherMonths(book, table.period.from, table.period.to, true);
    for (GoodsNode* node : categories)
        actual[node] = sumsOf(node);
    // Income and spending are read here because gatherBudgets below releases these arrays.
    const GoodsNode::Sums income = sumsOf(named.incomeSection), spending = sumsOf(named.spendingSection);
    gatherBudgets(book, table.period.from, table.period.to);
    for (GoodsNode* node : categories)
        budget[node] = sumsOf(node);

    // Every totals row pads two empty cells for the budget and remaining columns so that all rows
    // have the same width. With three shown months, a row has the label, three amounts, the sum
    // and two blanks, 7 cells in all.
    auto totalsRow = [&](std::u16string_view label, auto valueOf) {
        MonthlySummaryRow row{true, {MString(label)}};
        double sum = 0;
        for (int m : shown) {
            const double v = valueOf(size_t(m + 2));
            sum += v;
            row.cells.push_back(amount(v));
        }
        row.cells.push_back(amount(sum));
        row.cells.emplace_back();
        row.cells.emplace_back();
        summary.rows.push_back(std::move(row));
    };
    totalsRow(u"収入合計(A) ", [&](size_t i) { return income[i]; });
    totalsRow(u"支出合計(B) ", [&](size_t i) { return spending[i]; });
    totalsRow(u"貯蓄増減額(A-B) ", [&](size_t i) { return income[i] - spending[i]; });

    for (GoodsNode* node : categories) {
        const GoodsNode::Sums& a = actual[node];
        const GoodsNode::Sums& b = budget[node];
        bool any = false;
        double budgetSum = 0;
        for (int m : shown) {
            // Only the shown months count, so a category whose sole nonzero value is its carry is
            // skipped.
            any = any || a[size_t(m + 2)] != 0 || b[size_t(m + 2)] != 0;
            budgetSum += b[size_t(m + 2)];
        }
        if (!any) continue;
        const bool savings = node->isSavings();
        const bool top = node->depth() == 3;
        MString name;
        // Level-3 rows get a total suffix, savings rows at level 4 get a balance suffix, and the
        // other level-4 names are indented.
        if (top) {
            name = node->name();
            name.append(savings ? u"(残高計)" : u" (計)");
        } else if (savings) {
            name = node->name();
            name.append(u"(残高)");
        } else {
            name = MString(u"　 ");
            name.append(node->name().view());
        }
        MonthlySummaryRow row{top, {name}};
        // Savings show the balance at each month's end, the carry included.
        double sum = 0, balance = a[2];
        for (int m : shown) {
            const double v = a[size_t(m + 2)];
            sum += v;
            balance += v;
            row.cells.push_back(amount(savings ? balance : v));
        }
        row.cells.push_back(amount(savings ? balance : sum));
        row.cells.push_back(amount(budgetSum));
        // Spending shows budget minus actual, while income and savings show actual minus budget,
        // so a shortfall is negative and uses the "△" section. For example, a spending budget of
        // 5000 against 6200 spent gives -1200. A zero or negative budget sum prints dashes.
        if (budgetSum > 0) {
            const double left = !node->isIncome() && !savings ? budgetSum - sum : sum - budgetSum;
            row.cells.push_back(formatNumber(int64_t(left), u"#,### ;'△ '#,### "));
        } else {
            row.cells.push_back(MString(u"--  "));
        }
        summary.rows.push_back(std::move(row));
    }
    return summary;
}

} // namespace tavimo
