// The rows of the summary page: the entry lists (by account, search, by tag, by shop, by
// category) with their totals and running balances, and the tables of totals (by day, six
// months, twelve months) with their budget columns. Plain data and texts; the page shows them.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace tavimo {

class GoodsNode;
class Ledger;
struct RecordTag;

enum class SummaryView { ByAccount = 0, ByDay, SixMonths, TwelveMonths, Search, ByTag, ByShop, ByCategory };

inline bool isEntryListView(SummaryView view) {
    return view == SummaryView::ByAccount || view == SummaryView::Search || view >= SummaryView::ByTag;
}

// ---- periods ----

struct Period {
    MDate from, to; // both days included
    bool contains(MDate date) const { return !date.before(from) && !date.after(to); }
};
// The accounting month (months close on `closingDay`, 0 = month end) that holds `date`.
Period accountingMonthPeriod(MDate date, int closingDay);
// The accounting year (starting with accounting month `firstMonth`) that holds `date`.
Period accountingYearPeriod(MDate date, int firstMonth, int closingDay);

// The month selector: " " (the whole year), then the twelve accounting months from
// `firstMonth`, "月度" after the number when months close before their end, else "月".
std::vector<MString> monthSelectorItems(int firstMonth, int closingDay);
// The item (1-12) of the accounting month that holds `date`.
int monthSelectorItem(MDate date, int firstMonth, int closingDay);
// The display date of item 1-12: the first day of that calendar month in the accounting year of
// `current`.
MDate monthSelectorDate(int item, MDate current, int firstMonth, int closingDay);

// ---- entry lists ----

// What a list shows: the view and the item chosen in its selector.
struct ListChoice {
    SummaryView view = SummaryView::ByAccount;
    RecordTag* account = nullptr;  // by account
    int32_t tagSlot = 0;           // by tag; 0 every entry with a tag
    int32_t shopSlot = 0;          // by shop
    GoodsNode* category = nullptr; // by category
};

// The closing day of a list: a card account's own closing day in the by-account view, else the
// book's.
int listClosingDay(Ledger& book, const ListChoice& choice);
// The entries of the choice within the period, in stored order.
std::vector<RecordTag*> selectEntries(Ledger& book, const ListChoice& choice, Period period);

inline constexpr int kListColumns = 9;
using ListCells = std::array<MString, kListColumns>;

struct ListRow {
    RecordTag* entry = nullptr;
    ListCells cells;
    bool income = false; // shown in "入金"
    int64_t amount = 0;  // absolute amount
};

struct EntryList {
    ListCells headings;
    std::vector<ListRow> rows;
    // Shown in place of the rows when there is none ("該当データなし", or "繰越残高" and the
    // opening balance in the by-account view).
    ListCells emptyRow;
    int64_t incomeSum = 0, expenseSum = 0;
    MString totalsLine;
};

struct ListLayout {
    SummaryView view = SummaryView::ByAccount;
    RecordTag* account = nullptr; // the account of the by-account view
    MDate displayDate;            // its year chooses the date pattern
    MDate today;
    int sortState = 0; // 0 natural order, +c / -c sorted by column c
    double openingBalance = 0;
};

// Sorts `entries` (given in natural order) by the list's sort state.
void sortEntries(Ledger& book, std::vector<RecordTag*>& entries, SummaryView view, int sortState);
// The sort state after a click on heading `column`.
int nextSortState(int sortState, int column, SummaryView view);
// The rows of `entries` in the order given.
EntryList buildEntryList(Ledger& book, const std::vector<RecordTag*>& entries, const ListLayout& layout);

// The list as CSV: UTF-8 with a byte-order mark, the headings and every row, cells quoted when
// they hold a double quote or a comma, rows ended by CR LF.
std::string entryListCsv(const EntryList& list);

// ---- tables of totals ----

struct TableRow {
    GoodsNode* node = nullptr;
    MString label;
    int level = 0; // 0 the three summary rows, 1 categories, 2 and deeper their goods
    bool openable = false;
    bool open = false;
    std::vector<double> values; // one per period column
    double actual = 0, budget = 0;
    std::vector<MString> cells; // period columns, actual, budget, budget - actual
};

struct SummaryTable {
    MString caption;
    std::vector<MString> headings;  // period columns, then the three total columns
    std::vector<MDate> columnDates; // the first day of each period column
    std::vector<TableRow> rows;
    int currentColumn = 0; // the column of the current date
    Period period;
    bool byDay = false; // the period columns are days (else accounting months)
};

// Days of the accounting month that holds `current`. `open` holds the ids of the open rows.
SummaryTable buildDayTable(Ledger& book, MDate current, const std::set<int32_t>& open);
// Months of the accounting year that holds `current`, or of its half when `sixMonths`.
SummaryTable buildMonthTable(Ledger& book, MDate current, bool sixMonths, const std::set<int32_t>& open);

// What makes up one period cell of a table: a line " name  (n円) " for each category and
// sub-category under the row's node with an amount above zero in the column's period. Empty for
// a column that is not a period (the totals columns) or a row without a node.
std::vector<MString> tableCellBreakdown(Ledger& book, const SummaryTable& table, size_t row, size_t column);

} // namespace tavimo
