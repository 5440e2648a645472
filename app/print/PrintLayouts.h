// The print layouts by name, which page shows which, their document titles, and drawing one of
// them onto a prepared canvas.
#pragma once

#include "app/pages/PageHost.h"
#include "foundation/DateValue.h"

#include <optional>
#include <string>

namespace tavimo {
class Ledger;
}

namespace tavimo::print {

class PageCanvas;

enum class PrintLayout {
    DayBook,
    AccountBook,
    MonthlySummary6,
    MonthlySummary12,
    MonthCalendar,
    SixMonthPlans
};

// The layout of a page as it shows by default; none for pages without one. The summary and
// calendar pages say which of their layouts applies through the print commands' chooser.
std::optional<PrintLayout> defaultLayoutOf(Page page);
// The print job's document title.
std::u16string documentTitle(PrintLayout layout, const Ledger& book, MDate current);
// Draws the layout for the book's current date `current`: all pages while the canvas is printing,
// else the first. Returns the number of pages drawn.
int drawLayout(PrintLayout layout, Ledger& book, MDate current, PageCanvas& canvas);

} // namespace tavimo::print
