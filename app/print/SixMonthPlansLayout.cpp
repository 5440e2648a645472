/*
 * Draws the half-year plan table on one page in device coordinates, in a grid of 33 rows. Row 0
 * holds the title, row 1 the month headings and rows 2–32 days 1–31. Each of the six equal columns
 * is a month. halfYearStart finds the first month and halfYearLabel names it. Every day cell lists
 * the day's days off, its first event, and the further events of plan kinds, in that order. The
 * cell is filled with the book's background colour for that day. Days beyond a month's length get
 * empty framed cells, so every column keeps 31 rows.
 */
#include "app/print/SixMonthPlansLayout.h"

#include "app/print/PageCanvas.h"
#include "app/shell/BookColours.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/BookSettings.h"
#include "ledger/EventKinds.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/Ledger.h"

#include <QStringList>

namespace tavimo::print {

namespace {

// The book's background colour of the day's colour index (its weekday's, raised by its days off).
QColor backgroundOf(const Ledger& book, const DayInfo* info, MDate date) {
    // Without day information, the weekday serves as the colour index.
    return fromBookColour(book.displaySettings().background(info ? info->colourType : date.weekday()));
}

QString text16(std::u16string_view s) {
    // The view is copied by pointer and length, so it needs no terminating null.
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

} // namespace

MDate halfYearStart(MDate current, int startMonth) {
    // A start month outside 1–12 falls back to January.
    if (startMonth < 1 || startMonth > 12) startMonth = 1;
    const int into = (current.month() - startMonth + 12) % 12; // months since the start month
    // For example, a start month of 4 and November give into 7 and back 1, so 1 October. March
    // gives into 11 and back 5, so October of the year before.
    const int back = into % 6;
    return current.dateOnly().setDay(1).addMonths(-back);
}

std::u16string halfYearLabel(MDate start, int yearStartMonth, int style) {
    if (yearStartMonth < 1 || yearStartMonth > 12) yearStartMonth = 1;
    const int into = (start.month() - yearStartMonth + 12) % 12;
    // For example, with a year start of 4, a half-year starting in October 2024 or in January 2025
    // both belong to 2024.
    const int year = start.month() >= yearStartMonth ? start.year() : start.year() - 1;
    std::u16string label = QString::number(year).toStdU16String();
    label += yearStartMonth == 1 ? u"年" : u"年度";
    label += halfYearName(into, style);
    return label;
}

int drawSixMonthPlans(Ledger& book, MDate current, PageCanvas& canvas) {
    canvas.setDeviceCoordinates(true);
    const BookSettingsBlock& settings = book.settings();
    // The calendar's own first month of the half-years, else the accounting year's.
    constexpr size_t kSixMonthFirstMonth = 18, kHalfYearNames = 19;
    const int yearStart = settings.firstMonth();
    // A setting byte outside 1–12 means the calendar has no start of its own, so the accounting
    // year's start is used.
    int startMonth = settings.byte(kSixMonthFirstMonth);
    if (startMonth < 1 || startMonth > 12) startMonth = yearStart;
    const MDate first = halfYearStart(current, startMonth);

    // The usable height is split into 33 equal rows and the width into six equal columns; integer
    // division leaves any remainder unused.
    const int r = canvas.usableHeight() / 33;
    const int s = canvas.usableWidth() / 6;
    // Pixels become points at 72 per inch: 70% of the row height minus 2. For example, r = 100 at
    // 600 dpi gives 98 × 0.7 × 72 / 600 = 8.2, so 8 points.
    const int points = std::max(1, int((r - 2) * 0.7 * 72 / std::max(1, canvas.dpi())));
    canvas.fontForPoints(points);
    // The day-number and weekday columns are each as wide as " 18 " in the cell font.
    const int narrow = canvas.textWidth(QStringLiteral(" 18 "));

    // Title centred at the top.
    const QString title =
        QStringLiteral("－ ") +
        QString::fromStdU16String(halfYearLabel(first, yearStart, settings.byte(kHalfYearNames))) +
        QStringLiteral("の予定表 －");
    canvas.fontForPoints(points + 4);
    canvas.setBrush(Qt::white);
    // The title spans all six columns of row 0 without a frame, 4 points larger than the cells.
    canvas.fittedCell(title, 0, 0, 6 * s - 1, r - 1, Qt::AlignHCenter, 0);
    canvas.fontForPoints(points);

    for (int m = 0; m < 6; ++m) {
        const MDate month = first.addMonths(m);
        const int x = m * s;
        canvas.setBrush(Qt::white);
        canvas.fittedCell(toQString(formatDate(month, u"ML")), x, r, x + s - 1, 2 * r - 1, Qt::AlignHCenter,
                          kCellFrame);
        const int length = daysInMonth(month.year(), month.month());
        for (int d = 1; d <= 31; ++d) {
            // Day d goes in row d + 1, below the title and heading rows.
            const int y1 = (d + 1) * r, y2 = (d + 2) * r - 1;
            if (d > length) {
                canvas.setBrush(Qt::white);
                canvas.fittedCell(QString(), x, y1, x + s - 1, y2, Qt::AlignLeft, kCellFrame);
                continue;
            }
            const MDate date = month.setDay(d);
            const DayInfo* info = book.dayInfo(date);
            QStringList texts;
            if (info) {
                for (const DayEvent& off : info->daysOff)
                    texts << toQString(off.title());
                if (info->firstEvent) texts << toQString(info->firstEvent->title());
                for (const DayEvent& e : info->furtherEvents)
                    if (e.kind() == kEventPlan || e.kind() == kEventHolidayPlan)
                        texts << toQString(e.title());
            }
            // One brush serves all three cells of the day.
            canvas.setBrush(backgroundOf(book, info, date));
            canvas.fittedCell(QString::number(d), x, y1, x + narrow - 1, y2, Qt::AlignHCenter, kCellFrame);
            canvas.fittedCell(text16(weekdayName(date.weekday())), x + narrow, y1, x + 2 * narrow - 1, y2,
                              Qt::AlignHCenter, kCellFrame);
            canvas.fittedCell(texts.join(QStringLiteral("､")), x + 2 * narrow, y1, x + s - 1, y2,
                              Qt::AlignLeft, kCellFrame);
        }
    }
    // The closing rule along the bottom and up the right edge.
    canvas.line(0, 33 * r - 2, 6 * s, 33 * r - 2, 2);
    // The right rule starts at the heading row, so it never crosses the title.
    canvas.line(6 * s - 1, r - 1, 6 * s - 1, 33 * r - 1, 2);
    // Everything fits on one page, so the count is always 1.
    return 1;
}

} // namespace tavimo::print
