/*
 * Builds the data for the day input's left columns. In the totals view, the category rows and the
 * three summary rows read subtree sums from the goods tree after `gatherMonths` has filled them
 * for one accounting month. In the goods view, the rows are the goods of one category. That is
 * either the book's account goods for the savings group, or the visible goods of the category,
 * with expanded goods opened recursively.
 */
#include "ledger/CategoryColumn.h"

#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsSearch.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

namespace tavimo {

namespace {

constexpr std::u16string_view kTotalPattern = u"#,##  ;'△'#,##  ;'-'  ";
constexpr std::u16string_view kSavingsPattern = u"'(増減額 '#,##) ;'(増減額 △'#,##) ;'-'  ";

bool isSavingsGroup(const Ledger& book, const GoodsNode* node) {
    return node && node == book.goods().sections().savings;
}

// The gathered total of a node and its descendants; 0 for none.
double subtreeTotal(GoodsNode* node) {
    // A null section or goods lookup counts as 0, so a book missing one of them still gets
    // numbers.
    if (!node) return 0;
    // Only the returned total is used; the sums written into `out` are thrown away.
    GoodsNode::Sums out{};
    return sumSubtree(node, out, 12, true);
}

} // namespace

std::vector<CategoryTotalRow> categoryRows(Ledger& book) {
    std::vector<CategoryTotalRow> rows;
    for (GoodsNode* category : goodsCategories(book.goods())) {
        CategoryTotalRow row;
        row.category = category;
        // The savings group is listed under its own fixed name rather than the node's name.
        row.name = isSavingsGroup(book, category) ? MString(u"口座(移動先)") : category->name();
        rows.push_back(std::move(row));
    }
    return rows;
}

MonthTotals buildMonthTotals(Ledger& book, MDate current, MDate today) {
    MonthTotals totals;
    const int closingDay = book.settings().closingDay();
    const int firstMonth = book.settings().firstMonth();
    totals.from = current.dateOnly().accountingSpan(closingDay, &totals.to);
    totals.heading = MString(u"月計(");
    totals.heading.append(formatDate(totals.from, u"/D"));
    totals.heading.append(u"～");
    totals.heading.append(formatDate(totals.to, u"/D"));
    totals.heading.append(u")");

    // This has to run before the rows and summaries are summed, because `subtreeTotal` reads what
    // was gathered for `from`..`to`.
    gatherMonths(book, totals.from, totals.to, false);
    totals.rows = categoryRows(book);
    for (CategoryTotalRow& row : totals.rows)
        row.total = formatNumber(int64_t(subtreeTotal(row.category)),
                                 isSavingsGroup(book, row.category) ? kSavingsPattern : kTotalPattern);

    // "今" when the month is this accounting month of today.
    const MDate day = current.dateOnly();
    // The year is compared too, so the same accounting month of another year gets its number, not
    // "今".
    const bool thisMonth =
        day.accountingMonth(closingDay) == today.accountingMonth(closingDay) &&
        day.accountingYear(firstMonth, closingDay) == today.accountingYear(firstMonth, closingDay);
    const MString month = thisMonth ? MString(u"今") : MString::fromInt(day.accountingMonth(closingDay));
    const GoodsSections& sections = book.goods().sections();
    // The third value is the savings total minus the subtrees of the two account groups; a missing
    // group subtracts 0.
    const double values[3] = {subtreeTotal(sections.incomeSection), subtreeTotal(sections.spendingSection),
                              subtreeTotal(sections.savings) -
                                  subtreeTotal(book.goods().find(kIdAccountGroup1)) -
                                  subtreeTotal(book.goods().find(kIdAccountGroup2))};
    const char16_t* labels[3] = {u"月の収入計", u"月の支出計", u"月の収支※"};
    for (int i = 0; i < 3; ++i) {
        SummaryRow& row = totals.summary[i];
        row.label = month;
        row.label.append(labels[i]);
        row.value = formatNumber(int64_t(values[i]), kTotalPattern);
        // Zero counts as not positive as well, so a month with no income also gets the flag.
        row.notPositive = values[i] <= 0;
    }
    return totals;
}

std::vector<GoodsColumnRow> goodsColumn(Ledger& book, GoodsNode* category) {
    std::vector<GoodsColumnRow> rows;
    if (!category) return rows;
    if (isSavingsGroup(book, category)) {
        // Account goods are listed only when visible and still tied to an account of the book;
        // this list is flat, with no levels or fold marks.
        for (GoodsNode* goods : book.accountGoods())
            if (goods && !goods->isHidden() && book.accountOfGoods(goods->id()))
                rows.push_back({goods, goods->name(), false});
    } else {
        const GoodsTree& tree = book.goods();
        auto add = [&](auto& self, GoodsNode* node, int level) -> void {
            for (GoodsNode* child : visibleChildren(tree, node)) {
                const bool expandable = !visibleChildren(tree, child).empty();
                // Indents two full-width spaces per level: a level-1 row starts with two, a
                // level-2 row with four.
                MString text(std::u16string(size_t(2 * level), u'　'));
                if (expandable) text.append(child->expanded ? kFoldOpenMark : kFoldClosedMark);
                text.append(child->name());
                rows.push_back({child, text, false, level, expandable});
                // The recursion only opens goods that are both expandable and expanded, so a
                // collapsed goods hides its whole subtree.
                if (expandable && child->expanded) self(self, child, level + 1);
            }
        };
        add(add, category, 0);
    }
    // The placeholder row has no goods, so callers must check for null before using it.
    if (rows.empty()) rows.push_back({nullptr, MString(u" ----"), false});
    // This test is on the category's class, separate from the savings-group check, and the row is
    // added even after the " ----" placeholder.
    if (category->isSavings()) rows.push_back({nullptr, MString(u"口座残高を設定する"), true});
    return rows;
}

} // namespace tavimo
