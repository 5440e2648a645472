/*
 * Builds the printed day book for one date: the book title, two empty title rows, the date line
 * and the column titles, then one data row per entry from the day list. When a page fills on a
 * data row, that row becomes a block end and the date line and column titles are repeated on the
 * new page. The title and the date line come from the two helper functions.
 */
#include "app/print/DayBookLayout.h"

#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/Balances.h"
#include "ledger/DayList.h"
#include "ledger/EntryFields.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"

namespace tavimo::print {

namespace {

std::u16string str(const MString& s) {
    return std::u16string(s.view());
}

} // namespace

std::u16string dayBookTitle(MDate date, int closingDay) {
    MDate lastDay;
    date.dateOnly().accountingSpan(closingDay, &lastDay);
    std::u16string title = u"■日別出納簿(";
    title += str(formatDate(lastDay, u"ML"));
    // A closing day of 0 ends the title in ")" and any other closing day in "度)".
    title += closingDay ? u"度)" : u")";
    return title;
}

std::u16string dayLine(Ledger& book, MDate date) {
    std::u16string line = str(formatDate(date, u"WL"));
    line += u"(";
    const DayInfo* info = book.dayInfo(date.dateOnly());
    // Without day info or days off, the weekday's name is used; otherwise the first day off's
    // title replaces it.
    if (info && !info->daysOff.empty())
        line += str(info->daysOff.front().title());
    else
        line += weekdayName(date.weekday());
    line += u")";
    return line;
}

PrintTable dayBookTable(Ledger& book, MDate date, int usableHeight, int dpi) {
    PrintTable table;
    const TableFont font = bookTableFont(usableHeight, dpi);
    table.points = font.points;
    table.titlePoints = font.points + 2;
    table.rowHeight = font.rowHeight;
    table.rowsPerPage = font.rowsPerPage;
    table.widths = {0.04, 0.08, 0.2, 0.1, 0.1, 0.14, 0.14, 0.2};
    table.align = {CellAlign::Centre, CellAlign::Centre, CellAlign::Left, CellAlign::Right,
                   CellAlign::Right,  CellAlign::Left,   CellAlign::Left, CellAlign::Left};
    const std::vector<std::u16string> columnTitles{u"番号", u"費目", u"品名", u"入金",
                                                   u"出金", u"口座", u"お店", u"メモ"};
    const std::u16string dateText = dayLine(book, date);

    table.title(dayBookTitle(date, book.settings().closingDay()));
    // Two empty title rows separate the book title from the date line.
    table.title(u"");
    table.title(u"");
    table.title(dateText);
    table.row(RowKind::ColumnTitles, columnTitles);

    const std::vector<DayListRow> entries = buildDayList(book, date.dateOnly(), false);
    int number = 0;
    for (const DayListRow& entry : entries) {
        // An entry that would open a page: the page before ends its block, and the date line and
        // the column titles come first on the new one.
        if (int(table.rows.size()) % table.rowsPerPage == 0 && table.rows.back().kind == RowKind::Data) {
            table.rows.back().kind = RowKind::BlockEnd;
            table.title(dateText);
            table.row(RowKind::ColumnTitles, columnTitles);
        }
        // An entry without a record body gets blank amount cells; readEntry is called only when
        // the body exists.
        const uint8_t* body = book.record(entry.entry);
        // An adjustment stands in the column of the way it moves the balance, by its size.
        const ListedMove move = listedMove(*entry.entry);
        const int64_t shown = !body ? 0
                              : entry.entry->kind == kIdBalanceAdjustment
                                  ? move.amount
                                  : readEntry(book, entry.entry).amount;
        const std::u16string amount = body ? str(formatNumber(shown, u"#,### ")) : std::u16string();
        // An empty account name prints as "口座不明" and a single-space shop prints blank.
        table.row(RowKind::Data, {str(formatNumber(++number, u"#")), str(entry.category), str(entry.goods),
                                  move.in ? amount : u"", move.in ? u"" : amount,
                                  entry.account.empty() ? u"口座不明" : str(entry.account),
                                  entry.shop == MString(u" ") ? u"" : str(entry.shop), str(entry.note)});
    }
    // Without entries a placeholder row is added, so the row closed as the block end below is
    // always a data row.
    if (entries.empty()) table.row(RowKind::Data, {u"", u"", u"該当データなし", u"", u"", u"", u"", u""});
    table.rows.back().kind = RowKind::BlockEnd;
    return table;
}

} // namespace tavimo::print
