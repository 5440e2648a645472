/*
 * Builds the printed account book as one table: a block for each account that has a record body,
 * listing the period's entries that touch that account with a running balance. The day list for
 * the whole period is built once and filtered again for each account. An entry counts for an
 * account when it is booked on that account, or when its kind equals the account's own goods id
 * while it is booked on another account; that second case is shown as a move in from the other
 * account. Page breaks are handled by padding with empty title rows, or by repeating the block
 * title and column titles when a page fills inside a block.
 */
#include "app/print/AccountBookLayout.h"

#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/Balances.h"
#include "ledger/DayList.h"
#include "ledger/EntryFields.h"
#include "ledger/Ledger.h"

namespace tavimo::print {

namespace {

// Copies the MString's text into a std::u16string for the table cells.
std::u16string str(const MString& s) {
    return std::u16string(s.view());
}

} // namespace

PrintTable accountBookTable(Ledger& book, MDate current, int usableHeight, int dpi) {
    PrintTable table;
    const TableFont font = bookTableFont(usableHeight, dpi);
    table.points = font.points;
    table.titlePoints = font.points + 2;
    table.rowHeight = font.rowHeight;
    table.rowsPerPage = font.rowsPerPage;
    // Nine widths summing to 1.00, one for each column title below, in the same order as the
    // alignments.
    table.widths = {0.04, 0.07, 0.08, 0.22, 0.08, 0.08, 0.1, 0.15, 0.18};
    table.align = {CellAlign::Centre, CellAlign::Centre, CellAlign::Centre, CellAlign::Left, CellAlign::Right,
                   CellAlign::Right,  CellAlign::Right,  CellAlign::Left,   CellAlign::Left};
    const std::vector<std::u16string> columnTitles{u"番号", u"日付", u"費目", u"品名", u"入金",
                                                   u"出金", u"残高", u"お店", u"メモ"};

    const int closingDay = book.settings().closingDay();
    const MDate day = current.dateOnly();
    MDate lastDay;
    // The return value is the period's first day and `lastDay` receives its last day. The page
    // title names the month by `lastDay`, while each block title runs from `from` to the current
    // date.
    const MDate from = day.accountingSpan(closingDay, &lastDay);
    table.title(u"■口座別出納簿(" + str(formatDate(lastDay, u"ML")) + u")");

    // The entries of the period once, with the day list's category and goods texts.
    const std::vector<DayListRow> entries = buildDayList(book, day, true);
    const int perPage = table.rowsPerPage;
    // With perPage 40 and 37 rows used this gives 40 - 37 = 3; exactly on a page boundary (40
    // rows) it gives 40, a whole fresh page.
    auto rowsLeftOnPage = [&] { return perPage - int(table.rows.size()) % perPage; };

    for (RecordTag* account : book.accounts()) {
        // An account without a record body gets no block at all.
        if (!book.record(account)) continue;
        const int32_t ownGoods = book.accountGoodsOf(account);
        const MString name = book.accountNameOf(account->slot);
        // A block needs its title, the column titles and a row together on a page.
        if (rowsLeftOnPage() < 3)
            while (int(table.rows.size()) % perPage != 0)
                table.title(u"");
        const std::u16string blockTitle =
            str(name) + u"(期間:" + str(formatDate(from, u"/")) + u"～" + str(formatDate(day, u"/")) + u")";
        table.title(blockTitle);
        table.row(RowKind::ColumnTitles, columnTitles);

        // Starts from the balance before the period's first day key, so the running balance
        // includes everything booked earlier.
        double balance = balanceBeforeKey(book, account, int32_t(from.word()));
        int number = 0;
        // Reset to an empty date at each page break, so a new page's first row shows its date
        // rather than the ditto mark.
        MDate previous;
        for (const DayListRow& entry : entries) {
            if (!book.record(entry.entry)) continue;
            const int32_t entryAccountSlot = readEntry(book, entry.entry).account;
            // The entry is of this account's own goods kind but booked elsewhere: a move into this
            // account.
            const bool movedIn = entry.entry->kind == ownGoods && entryAccountSlot != account->slot;
            if (entryAccountSlot != account->slot && !movedIn) continue;
            // The rows fill an exact page and the last one is data: that row closes the previous
            // page's block, and the title and column titles open the next page.
            if (int(table.rows.size()) % perPage == 0 && table.rows.back().kind == RowKind::Data) {
                table.rows.back().kind = RowKind::BlockEnd;
                table.title(blockTitle);
                table.row(RowKind::ColumnTitles, columnTitles);
                previous = MDate();
            }
            const MDate date = MDate(uint32_t(entry.entry->key)).dateOnly();
            // The columns follow the way the entry moves this account's balance.
            const ListedMove move = listedMove(*entry.entry, entryAccountSlot, account->slot, ownGoods);
            const std::u16string amount = str(formatNumber(move.amount, u"#,### "));
            std::vector<std::u16string> cells{str(formatNumber(++number, u"#")),
                                              date == previous ? u"〃" : str(formatDate(date, u"DJ"))};
            previous = date;
            // Added before the balance cell is written, so the column shows the balance after this
            // entry.
            balance += balanceEffect(*entry.entry, entryAccountSlot, account->slot, ownGoods);
            if (movedIn)
                cells.insert(cells.end(),
                             {u"(口座移動)", str(book.accountNameOf(entryAccountSlot)) + u"より"});
            else
                cells.insert(cells.end(), {str(entry.category), str(entry.goods)});
            cells.insert(cells.end(), {move.in ? amount : u"", move.in ? u"" : amount});
            cells.push_back(str(formatNumber(int64_t(balance), u"#,### ")));
            // A shop of a single space is printed blank.
            cells.push_back(entry.shop == MString(u" ") ? u"" : str(entry.shop));
            cells.push_back(str(entry.note));
            table.row(RowKind::Data, std::move(cells));
        }
        // An account with no matching entry still gets its block, with one placeholder row.
        if (number == 0)
            table.row(RowKind::Data, {u"", u"", u"", u"該当データなし", u"", u"", u"", u"", u""});
        table.rows.back().kind = RowKind::BlockEnd;
    }
    return table;
}

} // namespace tavimo::print
