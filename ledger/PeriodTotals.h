// Period totals gathered into the per-node arrays of the goods tree (GoodsNode::sums), from which
// the views read their columns. Each gathering releases the arrays of the last one and walks the
// entries once, however many goods, accounts, months or days it fills.
//
// Array indices: 0 the total of the columns used (filled by the sums), or the balance at the end
// of the period (balance gathering); 1 the change within the period (balance gathering); 2 the
// amount carried over from before the period (month gathering with carry); 3-14 the accounting
// months 1-12 (index = month + 2); 3-33 the days 1-31 (index = day + 2).
#pragma once

#include "foundation/DateValue.h"
#include "ledger/GoodsNode.h"

#include <cstdint>

namespace tavimo {

class Ledger;
class GoodsTree;

// Releases every node array.
void releaseNodeArrays(GoodsTree& tree);
// The array of a goods, made and zeroed on first use; none when the goods is missing.
GoodsNode::Sums* nodeArray(Ledger& book, int32_t goodsId);

// Entries dated from `from` to `to` (both days included) by accounting month (the book's closing
// day), on their goods and, added or subtracted, on their account's own goods. With `carry`,
// entries before `from` under a goods of the savings group are summed at index 2 (and their
// account's goods at index 2).
void gatherMonths(Ledger& book, MDate from, MDate to, bool carry);
// The same by day of the month; nothing is carried.
void gatherDays(Ledger& book, MDate from, MDate to);
// Budgets (day 0) from the month of `from` (when it is the first of a month) up to `to`: index
// month + 2 of their goods is set to the budget.
void gatherBudgets(Ledger& book, MDate from, MDate to);
// With `periodOnly`, entries from `from` to `to` at indices 0 and 1; without, entries before
// `from` also count at index 0 of the savings goods and of the accounts' goods, so that index 0
// is the balance at the end of `to` and index 1 the change within the period.
void gatherBalances(Ledger& book, MDate from, MDate to, bool periodOnly);

// Column i (1..columns) of `out` (index 2 + i) is the sum of index 2 + i over the node and, when
// asked, its descendants; with `withCarry` index 2 is summed the same way. The node's own index 0
// becomes the sum of its own columns and out[0] the sum of out's columns. Returns out[0].
double sumSubtree(GoodsNode* node, GoodsNode::Sums& out, int columns, bool withDescendants,
                  bool withCarry = false);
// Indices 0 and 1 (or only 1 when `both` is false) of the node and, when asked, its descendants.
void sumTwoTotals(const GoodsNode* node, double out[2], bool withDescendants, bool both);

} // namespace tavimo
