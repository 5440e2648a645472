// The left columns of the day input: the categories with their month totals and the three
// summary rows (totals view), or the goods of one category (goods view).
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <vector>

namespace tavimo {

class GoodsNode;
class Ledger;

struct CategoryTotalRow {
    GoodsNode* category = nullptr;
    MString name;  // "口座(移動先)" for the savings group
    MString total; // the month's total
};

struct SummaryRow {
    MString label; // "今月の収入計", "5月の支出計", ...
    MString value;
    bool notPositive = false; // 0 or below: shown in red
};

struct MonthTotals {
    MString heading; // "月計(5/26～6/25)"
    MDate from, to;  // the accounting month
    std::vector<CategoryTotalRow> rows;
    SummaryRow summary[3]; // income, spending, balance of the month
};

// The categories of the book in stored order (hidden ones left out).
std::vector<CategoryTotalRow> categoryRows(Ledger& book);

// The totals of the accounting month that holds `current`; `today` decides whether the month is
// called "今". The node arrays of the goods tree are gathered anew.
MonthTotals buildMonthTotals(Ledger& book, MDate current, MDate today = MDate::today());

struct GoodsColumnRow {
    GoodsNode* goods = nullptr;  // none for the empty-category row " ----"
    MString text;                // indented by depth below the category, with the fold mark
    bool balanceSetting = false; // "口座残高を設定する": books a balance adjustment
    int level = 0;               // 0 for a child of the category
    bool expandable = false;     // has visible sub-goods
};

// The mark in front of a goods with sub-goods: shown open or closed.
inline constexpr std::u16string_view kFoldOpenMark = u"－";
inline constexpr std::u16string_view kFoldClosedMark = u"＋";

// The goods of `category`: its visible goods with the visible sub-goods of expanded goods
// indented; for the savings group the goods of the book's accounts; " ----" when empty; in a
// category of the savings class the row "口座残高を設定する" last.
std::vector<GoodsColumnRow> goodsColumn(Ledger& book, GoodsNode* category);

} // namespace tavimo
