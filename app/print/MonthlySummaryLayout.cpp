/*
 * Builds the printable monthly summary table for six or twelve accounting months. periodStart
 * finds the first calendar month of the period, monthlySummaryPeriod turns it into the title's
 * period name, and monthlySummaryTable fills a PrintTable from buildMonthlySummary. The table's
 * font, row height and rows per page come from the usable page size and a caller-supplied
 * text-measuring function.
 */
#include "app/print/MonthlySummaryLayout.h"

#include "app/print/CanvasGeometry.h"
#include "app/print/SixMonthPlansLayout.h"
#include "foundation/DateFormat.h"
#include "ledger/BookSettings.h"
#include "ledger/Ledger.h"
#include "ledger/MonthlySummary.h"

#include <QString>

namespace tavimo::print {

namespace {

constexpr size_t kHalfYearNames = 19;

std::u16string str(const MString& s) {
    return std::u16string(s.view());
}

// The first month of the period shown, as the calendar month of its accounting month.
MDate periodStart(const Ledger& book, MDate current, int months) {
    const BookSettingsBlock& settings = book.settings();
    const int closingDay = settings.closingDay();
    const MDate day = current.dateOnly();
    // into counts months from the start of the accounting year; for a half year, taking it modulo
    // 6 makes it count from the start of the current half instead.
    int into = day.monthsIntoAccountingYear(settings.firstMonth(), closingDay);
    if (months == 6) into %= 6;
    const int am = day.accountingMonth(closingDay);
    // An accounting month below the calendar month (say 1 for a day in December) lies in the next
    // year, so the year is raised by one before stepping back `into` months.
    return MDate::make(day.year() + (am < day.month() ? 1 : 0), am, 1).addMonths(-into);
}

} // namespace

std::u16string monthlySummaryPeriod(const Ledger& book, MDate current, int months) {
    const BookSettingsBlock& settings = book.settings();
    const int firstMonth = settings.firstMonth();
    if (months != 12)
        return halfYearLabel(periodStart(book, current, months), firstMonth, settings.byte(kHalfYearNames));
    // Twelve months are named by the accounting year alone, with "年" when the year starts in
    // January and "年度" otherwise.
    return QString::number(current.dateOnly().accountingYear(firstMonth, settings.closingDay()))
               .toStdU16String() +
           (firstMonth == 1 ? u"年" : u"年度");
}

PrintTable monthlySummaryTable(Ledger& book, MDate current, int months, int usableWidth, int usableHeight,
                               int dpi,
                               const std::function<int(const std::u16string&, double points)>& widthAt) {
    const MonthlySummary summary = buildMonthlySummary(book, current, months != 12);

    // Font: the largest size at which a large amount fits a month column.
    PrintTable table;
    const int W = usableWidth - 2;
    // The label column and months + 3 numeric columns share the width: the numeric columns take
    // 86% in equal parts. With months 12 that is 15 columns of about 5.7% each, which leaves 14%
    // for the label column.
    const int monthColumn = int(W * 0.86 / (months + 3));
    table.points = 1;
    // Sizes 9 down to 2 are tried with a wide sample amount, and the first that fits is kept. If
    // none fits, points stays 1.
    for (int size = 9; size >= 2; --size) {
        if (widthAt(u" 00,000,000 ", size) < monthColumn - 2) {
            table.points = size;
            break;
        }
    }
    table.titlePoints = table.points;
    // Rows are 25% taller than a character (height / 0.8). Both the row height and rowsPerPage are
    // kept at least 1, so the modulo below never divides by zero.
    table.rowHeight = std::max(1, int(characterHeight(table.points, dpi) / 0.8));
    table.rowsPerPage = std::max(1, usableHeight / table.rowHeight);
    const double monthFraction = 0.86 / (months + 3);
    table.widths.push_back(1.0 - monthFraction * (months + 3));
    table.align.push_back(CellAlign::Left);
    for (int i = 0; i < months + 3; ++i) {
        table.widths.push_back(monthFraction);
        table.align.push_back(CellAlign::Right);
    }

    const std::u16string title = u"月別収支一覧表(" + monthlySummaryPeriod(book, current, months) + u")";
    std::vector<std::u16string> columnTitles{u""};
    for (const MString& heading : summary.headings)
        columnTitles.push_back(str(heading));
    table.shadeColumnTitles = true;
    table.title(title);
    table.row(RowKind::ColumnTitles, columnTitles);
    for (const MonthlySummaryRow& row : summary.rows) {
        // Whenever the rows so far fill a whole number of pages, the title and column titles are
        // repeated before the next data row.
        if (int(table.rows.size()) % table.rowsPerPage == 0) {
            table.title(title);
            table.row(RowKind::ColumnTitles, columnTitles);
        }
        std::vector<std::u16string> cells;
        for (const MString& cell : row.cells)
            cells.push_back(str(cell));
        table.row(RowKind::Data, std::move(cells));
        table.rows.back().shaded = row.shaded;
    }
    table.rows.back().kind = RowKind::BlockEnd;
    return table;
}

} // namespace tavimo::print
