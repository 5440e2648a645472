/*
 * Picks each page's default print layout, names the print job after the layout, and hands drawing
 * to the code for that layout. The table layouts build a table model sized to the canvas's usable
 * height and resolution, then pass it to drawTable. The two calendar layouts draw straight onto
 * the canvas. The canvas must already have its resolution, window and margins when drawLayout is
 * called.
 */
#include "app/print/PrintLayouts.h"

#include "app/print/AccountBookLayout.h"
#include "app/print/DayBookLayout.h"
#include "app/print/MonthCalendarLayout.h"
#include "app/print/MonthlySummaryLayout.h"
#include "app/print/PageCanvas.h"
#include "app/print/SixMonthPlansLayout.h"

#include <QString>

namespace tavimo::print {

// Only the input, summary and calendar pages have a default; callers must check for an empty
// result before printing.
std::optional<PrintLayout> defaultLayoutOf(Page page) {
    switch (page) {
    case Page::Input:
        return PrintLayout::DayBook;
    case Page::Summary:
        return PrintLayout::AccountBook;
    case Page::Calendar:
        return PrintLayout::MonthCalendar;
    default:
        return std::nullopt;
    }
}

std::u16string documentTitle(PrintLayout layout, const Ledger& book, MDate current) {
    switch (layout) {
    case PrintLayout::DayBook:
        return u"日別出納簿";
    case PrintLayout::AccountBook:
        return u"口座別出納簿";
    case PrintLayout::MonthlySummary6:
        // The summary titles start with the period that monthlySummaryPeriod gives for 6 or 12
        // months around `current`.
        return monthlySummaryPeriod(book, current, 6) + u"収支一覧表";
    case PrintLayout::MonthlySummary12:
        return monthlySummaryPeriod(book, current, 12) + u"収支一覧表";
    case PrintLayout::MonthCalendar:
        return QString::number(current.month()).toStdU16String() + u"月カレンダー";
    case PrintLayout::SixMonthPlans:
        return u"６ヶ月カレンダー";
    }
    // Reached only for a value outside the enumerators, which gets an empty title.
    return {};
}

int drawLayout(PrintLayout layout, Ledger& book, MDate current, PageCanvas& canvas) {
    switch (layout) {
    case PrintLayout::DayBook:
        return drawTable(canvas, dayBookTable(book, current, canvas.usableHeight(), canvas.dpi()));
    case PrintLayout::AccountBook:
        return drawTable(canvas, accountBookTable(book, current, canvas.usableHeight(), canvas.dpi()));
    case PrintLayout::MonthCalendar:
        return drawMonthCalendar(book, current, canvas);
    case PrintLayout::SixMonthPlans:
        return drawSixMonthPlans(book, current, canvas);
    case PrintLayout::MonthlySummary6:
    case PrintLayout::MonthlySummary12: {
        const int months = layout == PrintLayout::MonthlySummary6 ? 6 : 12;
        // The summary table measures its texts with the canvas's own font metrics, so column
        // fitting matches what is drawn.
        const auto widthAt = [&canvas](const std::u16string& text, double points) {
            return canvas.textWidth(QString::fromStdU16String(text), points);
        };
        return drawTable(canvas, monthlySummaryTable(book, current, months, canvas.usableWidth(),
                                                     canvas.usableHeight(), canvas.dpi(), widthAt));
    }
    default:
        // An unknown layout draws nothing and reports zero pages.
        return 0;
    }
}

} // namespace tavimo::print
