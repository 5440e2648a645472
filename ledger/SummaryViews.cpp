/*
 * Builds the views over a ledger's entries: accounting month and year periods with the month
 * selector, filtered and sorted entry lists with their cells, totals and CSV text, and tables of
 * totals per day or per month with budgets and differences. A list is made by selectEntries, then
 * sortEntries, then buildEntryList; nextSortState yields the signed column that sortEntries and
 * ListLayout.sortState take. Table builders first call a gather function for a period and then
 * read each row's subtree through sumSubtree or sumTwoTotals, so each reading must follow the
 * gathering it relies on.
 */
#include "ledger/SummaryViews.h"

#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "foundation/TextHelpers.h"
#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/PeriodTotals.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>

namespace tavimo {

// ---- periods ----

Period accountingMonthPeriod(MDate date, int closingDay) {
    Period p;
    // accountingSpan returns the first day and writes the last day through the pointer, so p
    // covers the whole accounting month holding the date.
    p.from = date.dateOnly().accountingSpan(closingDay, &p.to);
    return p;
}

namespace {

// The first day of the calendar month that holds accounting month `month` of the accounting
// year `year` starting with `firstMonth`.
MDate monthOfYear(int year, int firstMonth, int index) {
    // Example: firstMonth 4 and index 11 give m = (3+11)%12+1 = 3 and y = year + 14/12 = year + 1,
    // so March of the next calendar year.
    const int m = (firstMonth - 1 + index) % 12 + 1;
    const int y = year + (firstMonth - 1 + index) / 12;
    return MDate::make(y, m, 1);
}

} // namespace

Period accountingYearPeriod(MDate date, int firstMonth, int closingDay) {
    const int year = date.accountingYear(firstMonth, closingDay);
    Period p;
    // The year runs from the start of its first month's span to the end of its twelfth month's
    // span.
    p.from = monthOfYear(year, firstMonth, 0).accountingSpan(closingDay);
    monthOfYear(year, firstMonth, 11).accountingSpan(closingDay, &p.to);
    return p;
}

std::vector<MString> monthSelectorItems(int firstMonth, int closingDay) {
    // Item 0 is blank, so items 1 to 12 match monthSelectorItem; with firstMonth 4 they read 4
    // through 12 then 1 through 3, with "月度" when a closing day is set.
    std::vector<MString> items{MString(u" ")};
    for (int i = 0; i < 12; ++i) {
        MString item = MString::fromInt((firstMonth - 1 + i) % 12 + 1);
        item.append(closingDay != 0 ? u"月度" : u"月");
        items.push_back(item);
    }
    return items;
}

int monthSelectorItem(MDate date, int firstMonth, int closingDay) {
    return date.monthsIntoAccountingYear(firstMonth, closingDay) + 1;
}

MDate monthSelectorDate(int item, MDate current, int firstMonth, int closingDay) {
    // The blank item 0 and any out-of-range item are clamped to 1-12 before a month of current's
    // accounting year is chosen.
    return monthOfYear(current.accountingYear(firstMonth, closingDay), firstMonth,
                       std::clamp(item, 1, 12) - 1);
}

// ---- entry lists ----

int listClosingDay(Ledger& book, const ListChoice& choice) {
    // A card account's list uses the closing day from its own settlement bits; every other view
    // and account uses the book's closing day.
    if (choice.view == SummaryView::ByAccount && choice.account && choice.account->kind == kKindCard)
        if (const uint8_t* b = book.record(choice.account))
            return CardSettlement::fromBits(accountSettlementBits(b)).closingDay;
    return book.settings().closingDay();
}

std::vector<RecordTag*> selectEntries(Ledger& book, const ListChoice& choice, Period period) {
    std::vector<RecordTag*> found;
    const GoodsTree& tree = book.goods();
    for (RecordTag* tag : book.entriesBetween(period.from, period.to)) {
        // Only entry kinds are listed, and entries without record data are skipped.
        if (!isEntryKind(tag->kind)) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        bool take = false;
        switch (choice.view) {
        case SummaryView::ByAccount:
            // An entry belongs to the account when its account slot is the account's slot, or when
            // its kind is the account's value, as for a transfer into it.
            take = choice.account &&
                   (entryAccount(b) == choice.account->slot || tag->kind == choice.account->value);
            break;
        case SummaryView::ByShop:
            // shopSlot 0 selects nothing.
            take = entryShop(b) == choice.shopSlot && choice.shopSlot != 0;
            break;
        case SummaryView::ByCategory:
            if (choice.category) {
                const GoodsNode* goods = tree.find(tag->kind);
                // The category itself, or any goods whose category it is.
                take = tag->kind == choice.category->id() ||
                       (goods && GoodsTree::category(goods) == choice.category);
            }
            break;
        case SummaryView::ByTag:
            // tagSlot 0 takes every tagged entry; untagged entries never match.
            take = entryTag(b) != 0 && (choice.tagSlot == 0 || entryTag(b) == choice.tagSlot);
            break;
        // Any other view selects nothing here.
        default:
            break;
        }
        if (take) found.push_back(tag);
    }
    return found;
}

namespace {

bool isTransfer(Ledger& book, const RecordTag& entry) {
    // An entry is a transfer when its kind is the goods of an account.
    return book.accountOfGoods(entry.kind) != nullptr;
}

// Whether a transfer is named as money coming in ("［入金］"): in the list of the account it goes to.
bool incomingTransfer(const RecordTag& entry, const ListLayout& layout) {
    // Only in an account's own list is a transfer named as incoming, and only when its kind is
    // that account's value.
    return layout.view == SummaryView::ByAccount && layout.account && entry.kind == layout.account->value;
}

} // namespace

int nextSortState(int sortState, int column, SummaryView view) {
    // Clicking the sorted column flips its sign and any other column starts ascending: state 3
    // with column 3 gives -3, then 3 again; column 5 gives 5. In the account view column 6 clears
    // the sort, and 0 means no sort.
    if (view == SummaryView::ByAccount && column == 6) column = 0;
    if (column <= 0) return 0;
    return std::abs(sortState) == column ? -sortState : column;
}

void sortEntries(Ledger& book, std::vector<RecordTag*>& entries, SummaryView view, int sortState) {
    const int column = std::abs(sortState);
    if (column == 0) return;
    // Column 6 is sorted only in Search and ByTag views; elsewhere the entries keep their order.
    if (column == 6 && view != SummaryView::Search && view != SummaryView::ByTag) return;
    // One key per entry, worked out before the sort.
    struct Keyed {
        RecordTag* entry;
        int64_t number;
        MString text;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    // Columns 2 and 3 sort by tree order, so nodes are numbered before their seq is read.
    if (column == 2 || column == 3) book.goods().numberNodes();
    for (RecordTag* e : entries) {
        Keyed k{e, 0, {}};
        const uint8_t* b = book.record(e);
        switch (column) {
        case 1:
            k.number = -int64_t(uint32_t(e->key) & MDate::kDateMask); // newest first
            break;
        case 2:
        case 3: {
            const GoodsNode* node = book.goods().find(e->kind);
            // Goods not found in the tree get INT32_MAX and sort after all others.
            k.number = node ? node->seq : INT32_MAX;
            break;
        }
        case 4:
        case 5:
            // The amount is compared without its sign.
            k.number = std::llabs(int64_t(e->value));
            break;
        case 6:
            k.text = b ? book.accountNameOf(entryAccount(b)) : MString();
            break;
        case 7:
            k.text = b ? book.shopName(entryShop(b)) : MString();
            break;
        case 8:
            k.text = book.entryListText(e);
            break;
        default:
            break;
        }
        keyed.push_back(std::move(k));
    }
    // Columns 6 to 8 compare text, the others numbers.
    const bool byText = column >= 6;
    const bool reverse = sortState < 0;
    // Descending order swaps the arguments rather than negating the result, so equal keys still
    // compare false and stable_sort keeps them in their previous order.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const Keyed& x = reverse ? b : a;
        const Keyed& y = reverse ? a : b;
        return byText ? x.text.compare(y.text.view()) < 0 : x.number < y.number;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = keyed[i].entry;
}

EntryList buildEntryList(Ledger& book, const std::vector<RecordTag*>& entries, const ListLayout& layout) {
    EntryList list;
    const bool byAccount = layout.view == SummaryView::ByAccount;
    // Column 6 is the running balance in the account view and the account name elsewhere.
    list.headings = {u"番号", u"日付", u"費目", u"品名", u"入金", u"出金", byAccount ? u"残高" : u"口座",
                     u"お店", u"メモ"};
    const int closingDay = book.settings().closingDay();
    const int firstMonth = book.settings().firstMonth();
    const bool thisYear =
        accountingYearPeriod(layout.today, firstMonth, closingDay).contains(layout.displayDate);
    // Dates inside the current accounting year use "/D", others "/"; search lists always use "/".
    const std::u16string_view datePattern = layout.view != SummaryView::Search && thisYear ? u"/D" : u"/";
    // The balance starts at the opening balance and follows the order of the list.
    double balance = layout.openingBalance;
    list.rows.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        RecordTag* e = entries[i];
        const uint8_t* b = book.record(e);
        // Entries without record data are dropped; row numbers come from the rows already added,
        // so they have no gaps.
        if (!b) continue;
        ListRow row;
        row.entry = e;
        // In the account view the move is seen from that account through its slot and value;
        // elsewhere from the entry alone.
        const ListedMove move =
            byAccount && layout.account
                ? listedMove(*e, entryAccount(b), layout.account->slot, layout.account->value)
                : listedMove(*e);
        row.income = move.in;
        row.amount = move.amount;
        ListCells& c = row.cells;
        c[0] = MString::fromInt(int(list.rows.size() + 1));
        c[1] = formatDate(MDate(uint32_t(e->key)), datePattern);
        const GoodsNode* goods = book.goods().find(e->kind);
        if (isTransfer(book, *e)) {
            // A transfer into the listed account reads "［入金］" with the source account and "から";
            // every other transfer reads "［出金］" with the goods name and "へ".
            if (incomingTransfer(*e, layout)) {
                c[2] = MString(u"［入金］");
                c[3] = book.accountNameOf(entryAccount(b));
                c[3].append(u"から");
            } else {
                c[2] = MString(u"［出金］");
                c[3] = goods ? goods->name() : MString(kNameUnknownGoods);
                c[3].append(u"へ");
            }
        } else if (goods) {
            const GoodsNode* category = GoodsTree::category(goods);
            c[2] = category ? category->name() : MString();
            c[3] = goods->name();
            const int64_t quantity = std::llabs(int64_t(e->value2));
            // A quantity above 1 is appended after "×"; the sign of value2 is ignored.
            if (quantity > 1) c[3].append(formatNumber(quantity, u"'　×'#,###"));
        } else {
            c[2] = MString(u"(未登録)");
            c[3] = MString(kNameUnknownGoods);
        }
        (row.income ? c[4] : c[5]) = formatNumber(row.amount, u"#,### ");
        (row.income ? list.incomeSum : list.expenseSum) += row.amount;
        if (byAccount) {
            if (layout.account)
                balance += balanceEffect(*e, entryAccount(b), layout.account->slot, layout.account->value);
            // Once sorted, the list no longer follows date order, so "-- " replaces the running
            // balance.
            c[6] = layout.sortState != 0 ? MString(u"-- ") : formatNumber(int64_t(balance), u"#,### ");
        } else {
            c[6] = book.accountNameOf(entryAccount(b));
        }
        c[7] = book.shopName(entryShop(b));
        c[8] = book.entryListText(e);
        list.rows.push_back(std::move(row));
    }
    if (byAccount) {
        // emptyRow holds the opening balance label and amount in the account view and a no-data
        // label elsewhere.
        list.emptyRow[3] = MString(u"繰越残高");
        list.emptyRow[6] = formatNumber(int64_t(layout.openingBalance), u"#,###0 ");
    } else {
        list.emptyRow[3] = MString(u"該当データなし");
    }
    list.totalsLine = MString(u"　　　入金合計：");
    list.totalsLine.append(formatNumber(list.incomeSum, u"#,###0"));
    list.totalsLine.append(u"　　出金合計：");
    list.totalsLine.append(formatNumber(list.expenseSum, u"#,###0"));
    list.totalsLine.append(u"　　差額：");
    // The three pattern sections give "+" for a positive difference, "-" for a negative one and
    // "0" for zero.
    list.totalsLine.append(formatNumber(list.incomeSum - list.expenseSum, u"+#,###;-#,###;0"));
    return list;
}

std::string entryListCsv(const EntryList& list) {
    // The UTF-8 byte order mark leads; cells are CSV-quoted, joined by commas and each line ends
    // in CR LF. Only headings and rows are written, not the totals line.
    std::string out = "\xEF\xBB\xBF";
    auto line = [&](const ListCells& cells) {
        for (int i = 0; i < kListColumns; ++i) {
            if (i) out += ',';
            out += quoteCsv(cells[size_t(i)].view()).toUtf8();
        }
        out += "\r\n";
    };
    line(list.headings);
    for (const ListRow& row : list.rows)
        line(row.cells);
    return out;
}

// ---- tables of totals ----

namespace {

// The category rows and the open rows under them, in tree order, after the three summary rows.
void addNodeRows(Ledger& book, GoodsNode* node, int level, const std::set<int32_t>& open,
                 std::vector<TableRow>& rows) {
    const GoodsSections& named = book.goods().sections();
    // The savings node's children are the visible account goods instead of its tree children, and
    // its label is "口座残高".
    const bool savings = node == named.savings;
    std::vector<GoodsNode*> children;
    if (savings) {
        for (GoodsNode* goods : book.accountGoods())
            if (goods && !goods->isHidden()) children.push_back(goods);
    } else {
        for (GoodsNode* child = node->child(); child; child = child->next())
            if (child->inUse() && !child->isHidden()) children.push_back(child);
    }
    TableRow row;
    row.node = node;
    row.level = level;
    row.label = savings ? MString(u"口座残高") : node->name();
    // Nodes at depth 5 or deeper never open; the savings row opens only when it has accounts.
    row.openable = node->depth() < 5 && (savings ? !children.empty() : node->hasChildren());
    row.open = row.openable && open.count(node->id()) != 0;
    rows.push_back(std::move(row));
    // Children are added only under open rows, depth first, so each subtree follows its parent
    // row.
    if (!rows.back().open) return;
    for (GoodsNode* child : children)
        addNodeRows(book, child, level + 1, open, rows);
}

std::vector<TableRow> tableRows(Ledger& book, const std::set<int32_t>& open) {
    const GoodsSections& named = book.goods().sections();
    std::vector<TableRow> rows;
    const std::pair<GoodsNode*, const char16_t*> summary[] = {{named.incomeSection, u"収入合計(A) "},
                                                              {named.spendingSection, u"支出合計(B) "},
                                                              {named.assetsSection, u"貯蓄増減額(A-B) "}};
    // The three section total rows come first at level 0 and never open; category rows start at
    // level 1.
    for (const auto& [node, label] : summary) {
        TableRow row;
        row.node = node;
        row.label = MString(label);
        rows.push_back(std::move(row));
    }
    book.goods().walk(nullptr, [&](GoodsNode* node) {
        // Each visible category at kCategoryDepth adds its row and the open rows below it.
        if (node->depth() == kCategoryDepth && !node->isHidden()) addNodeRows(book, node, 1, open, rows);
    });
    return rows;
}

// Budget of the row's node and its subtree for accounting months 1-12 (index = month).
std::vector<std::array<double, 13>> rowBudgets(Ledger& book, const std::vector<TableRow>& rows,
                                               Period period) {
    // Budgets are gathered for the months whose day-1 dates span the period, then read per row;
    // month m sits at Sums index m+2.
    gatherBudgets(book, period.from.withDayField(1), period.to.withDayField(1));
    std::vector<std::array<double, 13>> budgets(rows.size());
    GoodsNode::Sums out;
    for (size_t r = 0; r < rows.size(); ++r) {
        budgets[r].fill(0);
        // A row without a node keeps all zeros.
        if (!rows[r].node) continue;
        sumSubtree(rows[r].node, out, 12, true);
        for (int m = 1; m <= 12; ++m)
            budgets[r][size_t(m)] = out[size_t(m + 2)];
    }
    return budgets;
}

// Rows of the savings class below the summary rows show balances rather than changes.
bool showsBalance(const TableRow& row) {
    // level > 0 leaves the three section total rows out, the savings total included.
    return row.level > 0 && row.node && row.node->isSavings();
}

void finishRow(TableRow& row, std::u16string_view valuePattern) {
    for (double v : row.values)
        row.cells.push_back(formatNumber(int64_t(v), valuePattern));
    // After the period values come the actual, the budget and then the difference.
    row.cells.push_back(formatNumber(int64_t(row.actual), u"#,### "));
    row.cells.push_back(formatNumber(int64_t(row.budget), u"#,### "));
    const int nodeClass = row.node ? row.node->nodeClass() : 0;
    // Income and savings rows take actual minus budget, other rows budget minus actual; a negative
    // difference shows with "△", and rows without a positive budget show "--  ".
    const double difference = nodeClass == kClassIncome || nodeClass == kClassSavings
                                  ? row.actual - row.budget
                                  : row.budget - row.actual;
    row.cells.push_back(row.budget > 0 ? formatNumber(int64_t(difference), u"#,### ;'△'#,### ")
                                       : MString(u"--  "));
}

MString periodCaption(Period period) {
    MString caption(u"  集計期間：");
    caption.append(formatDate(period.from, u"WL"));
    caption.append(u"～");
    caption.append(formatDate(period.to, u"WL"));
    return caption;
}

} // namespace

SummaryTable buildDayTable(Ledger& book, MDate current, const std::set<int32_t>& open) {
    SummaryTable table;
    table.byDay = true;
    const int closingDay = book.settings().closingDay();
    table.period = accountingMonthPeriod(current, closingDay);
    table.caption = periodCaption(table.period);
    std::vector<size_t> indices;
    // One column per day of the accounting month; the day equal to current becomes currentColumn,
    // and day d's total is read at Sums index d+2.
    for (MDate d = table.period.from; !d.after(table.period.to); d = d.nextDay()) {
        if (d.sameDay(current)) table.currentColumn = int(indices.size());
        table.columnDates.push_back(d);
        table.headings.push_back(formatDate(d, u"DJ"));
        indices.push_back(size_t(d.day() + 2));
    }
    for (const char16_t* heading : {u"月実績計", u"月予算計", u"予算-実績"})
        table.headings.push_back(MString(heading));

    table.rows = tableRows(book, open);
    // The budget column uses the calendar month in which the period ends.
    const int month = table.period.to.month();
    // Budgets are read into their own array before gatherDays, after which the rows are read again
    // through sumSubtree for the days.
    const std::vector<std::array<double, 13>> budgets = rowBudgets(book, table.rows, table.period);
    gatherDays(book, table.period.from, table.period.to);
    GoodsNode::Sums out;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        TableRow& row = table.rows[r];
        sumSubtree(row.node, out, 31, true);
        for (size_t index : indices) {
            row.values.push_back(out[index]);
            // The actual sums only the days listed.
            row.actual += out[index];
        }
        row.budget = budgets[r][size_t(month)];
        finishRow(row, u"#,### ");
    }
    return table;
}

SummaryTable buildMonthTable(Ledger& book, MDate current, bool sixMonths, const std::set<int32_t>& open) {
    SummaryTable table;
    const BookSettingsBlock& settings = book.settings();
    const int closingDay = settings.closingDay();
    const int firstMonth = settings.firstMonth();
    const int year = current.accountingYear(firstMonth, closingDay);
    const int into = current.monthsIntoAccountingYear(firstMonth, closingDay);
    // Six-month mode shows the second half once current is six or more months into the year:
    // firstMonth 4 and a November date give into 7, firstIndex 6, columns October to March.
    const int firstIndex = sixMonths && into >= 6 ? 6 : 0;
    const int count = sixMonths ? 6 : 12;
    std::vector<int> months; // accounting month numbers of the columns
    for (int i = 0; i < count; ++i) {
        const MDate first = monthOfYear(year, firstMonth, firstIndex + i);
        MDate last;
        const MDate start = first.accountingSpan(closingDay, &last);
        // The period runs from the first column's span start to the last column's span end.
        if (i == 0) table.period.from = start;
        table.period.to = last;
        table.columnDates.push_back(first);
        table.headings.push_back(formatDate(first, u"M"));
        // Calendar month numbers, used to index the month totals and the budgets.
        months.push_back(first.month());
        if (firstIndex + i == into) table.currentColumn = i;
    }
    table.caption = periodCaption(table.period);
    table.caption.append(u" (※口座は月末残高を表示しています)");
    const MString prefix =
        sixMonths ? MString(halfYearName(firstIndex, settings.halfYearNames())) : MString(u"年");
    for (const char16_t* heading : {u"実績計", u"予算計"}) {
        MString h = prefix;
        h.append(heading);
        table.headings.push_back(h);
    }
    table.headings.push_back(MString(u"予算-実績"));

    table.rows = tableRows(book, open);
    const std::vector<std::array<double, 13>> budgets = rowBudgets(book, table.rows, table.period);
    // Balances at the start of the period for the rows that show balances.
    std::vector<double> opening(table.rows.size(), 0.0);
    bool anyBalance = false;
    for (const TableRow& row : table.rows)
        anyBalance = anyBalance || showsBalance(row);
    // Balances are gathered and read only when some row shows balances.
    if (anyBalance) {
        gatherBalances(book, table.period.from, table.period.to, false);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            if (!showsBalance(table.rows[r])) continue;
            double two[2] = {0, 0};
            sumTwoTotals(table.rows[r].node, two, true, true);
            // The opening balance is the first of the two totals less the second.
            opening[r] = two[0] - two[1];
        }
    }
    // Month totals are gathered only after the opening balances have been read.
    gatherMonths(book, table.period.from, table.period.to, false);
    GoodsNode::Sums out;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        TableRow& row = table.rows[r];
        sumSubtree(row.node, out, 12, true);
        const bool balance = showsBalance(row);
        double running = opening[r];
        // Balance rows add each month's change onto the opening and show the running balance;
        // other rows show the change. Example: opening 1000 with changes 200 and -50 shows 1200
        // and 1150.
        for (int m : months) {
            const double v = out[size_t(m + 2)];
            running += v;
            row.values.push_back(balance ? running : v);
            row.budget += budgets[r][size_t(m)];
        }
        // A balance row's actual is its last balance; other rows sum their values.
        row.actual = balance ? running : std::accumulate(row.values.begin(), row.values.end(), 0.0);
        finishRow(row, u"#,###,### ");
    }
    return table;
}

std::vector<MString> tableCellBreakdown(Ledger& book, const SummaryTable& table, size_t row, size_t column) {
    std::vector<MString> lines;
    // An out-of-range row or column, or a row without a node, gives no lines.
    if (row >= table.rows.size() || column >= table.columnDates.size() || !table.rows[row].node) return lines;
    const MDate day = table.columnDates[column];
    MDate to = day;
    // A day table column covers its one day; a month column covers the accounting month holding
    // its date.
    const MDate from = table.byDay ? day : day.accountingSpan(book.settings().closingDay(), &to);
    gatherMonths(book, from, to, false);
    GoodsNode::Sums out;
    auto add = [&](auto& self, GoodsNode* node) -> void {
        // Nodes more than one level below categories are neither listed nor visited.
        if (node->depth() > kCategoryDepth + 1) return;
        // Hidden nodes are not listed, but their children are still visited.
        if (node->depth() >= kCategoryDepth && !node->isHidden()) {
            const double amount = sumSubtree(node, out, 12, true);
            // Zero or negative totals are left out, and returning here also skips the node's
            // children.
            if (amount <= 0) return;
            MString line(u" ");
            line.append(node->name());
            line.append(formatNumber(int64_t(amount), u"  '('#,##'円)' "));
            lines.push_back(std::move(line));
        }
        for (GoodsNode* child = node->child(); child; child = child->next())
            self(self, child);
    };
    add(add, table.rows[row].node);
    return lines;
}

} // namespace tavimo
