/*
 * Draws one month calendar page in device pixels. The page has a title area (year, month number,
 * and a pink band with the month name), a row of weekday names, a five-line cell for each shown
 * day (one day line and four plan lines), and finally a closed box over the sixth week's empty
 * part, which may hold the month memo. calendarDays chooses the 35 or 37 dates shown, counted from
 * the week's first day. calendarGeometry divides the usable height into a title area t and 32
 * lines of height h, and the width into seven columns of width c. Colours, holiday names and plan
 * texts come from the book's day info and display settings.
 */
#include "app/print/MonthCalendarLayout.h"

#include "app/print/PageCanvas.h"
#include "app/shell/BookColours.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/BookSettings.h"
#include "ledger/CalendarMonth.h"
#include "ledger/EventKinds.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/Ledger.h"

#include <QStringList>

#include <algorithm>

namespace tavimo::print {

namespace {

const QColor kPink(252, 204, 218);
const QColor kLavender(240, 240, 250);
const QColor kGrey(160, 160, 160);

// The day's colour index: its weekday's (raised by its days off), another month's days their own;
// today is not marked on paper.
int colourIndexOf(const DayInfo* info, MDate date, int month) {
    // std::max keeps a day-info index above the other-month colour as it is.
    const int index = info ? info->colourType : date.weekday();
    return date.month() == month ? index : std::max(kCalendarOtherMonthColour, index);
}

QString planText(Ledger& book, const DayEvent& plan) {
    const MDate start = plan.date();
    QString text;
    // Time fields from 100 up count 5-minute steps: a field of 202 gives (202 - 100) × 5 = 510
    // minutes, printed as " 08:30".
    if (start.timeField() >= 100) {
        const int minutes = (start.timeField() - 100) * 5;
        text += QString::asprintf(" %02d:%02d", minutes / 60, minutes % 60);
    }
    const MDate end = plan.endDate();
    // An end time is added only when the end has a time and falls on the start's day.
    if (end.timeField() >= 100 && end.sameDay(start)) {
        const int minutes = (end.timeField() - 100) * 5;
        text += QString::asprintf("-%02d:%02d", minutes / 60, minutes % 60);
    }
    if (!text.isEmpty()) text += u' ';
    text += toQString(plan.title());
    // A note index whose text is empty adds nothing.
    if (const int32_t note = plan.note()) {
        const MString memo = book.text(note);
        if (!memo.empty()) text += u'(' + toQString(memo) + u')';
    }
    return text;
}

bool isPlan(const DayEvent& event) {
    return event.kind() == kEventPlan || event.kind() == kEventHolidayPlan;
}

// The day's plans in display order: a user's day off found first is one of them too.
std::vector<const DayEvent*> plansOf(const DayInfo* info) {
    std::vector<const DayEvent*> plans;
    if (!info) return plans;
    // The first event counts only when it is a plan; other kinds in that place are left out.
    if (info->firstEvent && isPlan(*info->firstEvent)) plans.push_back(&*info->firstEvent);
    for (const DayEvent& e : info->furtherEvents)
        if (isPlan(e)) plans.push_back(&e);
    return plans;
}

} // namespace

CalendarDays calendarDays(int year, int month, int firstWeekday) {
    CalendarDays out;
    // A first weekday outside 0..6 falls back to 6.
    out.firstWeekday = firstWeekday >= 0 && firstWeekday <= 6 ? firstWeekday : 6;
    const MDate first = MDate::make(year, month, 1);
    // The days of the previous month before the 1st. A month starting on weekday 3 with weeks
    // starting on 0 gives 3 such days.
    const int before = (first.weekday() - out.firstWeekday + 7) % 7;
    MDate day = first;
    for (int i = 0; i < before; ++i)
        day = day.previousDay();
    int count = 35;
    // Five weeks by default; with 5 or more leading days and a month longer than 28 days, 37 dates
    // are shown. For example, 6 leading days plus 31 days fills all 37.
    if (before >= 5 && daysInMonth(year, month) > 28) count += 2;
    for (int i = 0; i < count; ++i, day = day.nextDay())
        out.days.push_back(day);
    return out;
}

CalendarGeometry calendarGeometry(int usableWidth, int usableHeight, int dpi) {
    CalendarGeometry g;
    // Usable 2100×3000 at 300 dpi: t = 600, h = 2400 / 32 = 75, c = 2098 / 7 = 299. The points are
    // (73 × 0.7 × 72 / 300) = 12, clamped to 9. The 32 lines are two heading lines plus six weeks
    // of five lines each.
    g.t = int(usableHeight * 0.2);
    g.h = (usableHeight - g.t) / 32;
    g.c = (usableWidth - 2) / 7;
    g.points = std::max(1, std::min(9, int((g.h - 2) * 0.7 * 72 / std::max(1, dpi))));
    return g;
}

int drawMonthCalendar(Ledger& book, MDate current, PageCanvas& canvas) {
    canvas.setDeviceCoordinates(true);
    const BookSettingsBlock& settings = book.settings();
    const DisplaySettingsBlock& colours = book.displaySettings();
    const int month = current.month();
    const MDate first = MDate::make(current.year(), month, 1);
    const CalendarDays shown =
        calendarDays(current.year(), month, settings.byte(BookSettingsBlock::kFirstWeekday));
    const CalendarGeometry g = calendarGeometry(canvas.usableWidth(), canvas.usableHeight(), canvas.dpi());
    const int t = g.t, h = g.h, c = g.c;
    const int planHeight = canvas.characterHeightAt(g.points);
    const QColor holidayNames = holidayNameColour(colours);
    auto textColourOf = [&](int index) { return fromBookColour(colours.textColour(index)); };

    // Title area: the year at the page number's place, the month's number, the pink band.
    QString year = toQString(formatDate(first, u"YL"));
    if (settings.byte(BookSettingsBlock::kShowEra)) year += toQString(eraText(first, 2));
    // The year is printed in the page number's place at height h - 2.
    canvas.setCharacterHeight(std::max(1, h - 2));
    canvas.pageNumber(year);
    canvas.setBrush(Qt::white);
    canvas.setCharacterHeight(std::max(1, int((t - h) * 0.8)));
    // The month number spans the first two columns above the band, at 80% of the t - h space.
    canvas.fittedCell(QString::number(month), 0, 0, 2 * c - 1, t - h - 1, Qt::AlignHCenter | Qt::AlignBottom,
                      0);
    canvas.fillBox(0, t - h, 7 * c - 1, t - 1, kPink);
    const int nameStyle = settings.byte(BookSettingsBlock::kMonthNames);
    const QString name = toQString(monthName(month, nameStyle));
    if (!name.isEmpty()) {
        canvas.setCharacterHeight(std::max(1, h), true, nameStyle >= 3);
        canvas.setBrush(kPink);
        // A trailing full-width space keeps the name off the band's right edge. Styles from 3 up
        // are set in italic.
        canvas.fittedCell(name + QStringLiteral("　"), 0, t - h, 7 * c - 1, t - 1, Qt::AlignRight, 0,
                          Qt::white);
    }

    // Weekday names from the week's first day.
    canvas.setBrush(kPink);
    canvas.setCharacterHeight(std::max(1, int((h - 2) * 0.8)));
    for (int col = 0; col < 7; ++col) {
        // Columns start at the week's first weekday; only the seventh column gets the last-column
        // frame.
        const int weekday = (shown.firstWeekday + col) % 7;
        canvas.fittedCell(toQString(weekdayName(weekday)), col * c, t + h, (col + 1) * c - 1, t + 2 * h - 1,
                          Qt::AlignHCenter, col == 6 ? kLastColumnFrame : kCellFrame);
    }

    const QString boxSample = QStringLiteral("8/8");
    canvas.setCharacterHeight(std::max(1, h - 2), true);
    // One date-box width for every day, measured on "8/8" in bold at h - 2 pixels, plus 2 pixels.
    const int dateBoxWidth = canvas.textWidth(boxSample) + 2;
    for (size_t i = 0; i < shown.days.size(); ++i) {
        const MDate date = shown.days[i];
        const int week = int(i) / 7, col = int(i) % 7;
        const int x1 = col * c, x2 = (col + 1) * c - 1;
        const int rightEdge = col == 6 ? FrameRight : 0;
        auto lineY = [&](int line) { return t + (2 + 5 * week + line) * h; };
        const DayInfo* info = book.dayInfo(date);
        const int colourIndex = colourIndexOf(info, date, month);
        const QColor dayText = textColourOf(colourIndex);
        const QColor background = fromBookColour(colours.background(colourIndex));

        // Day line: the date box, then holiday names and the anniversary or user holiday.
        const int y = lineY(0);
        // A white background is printed as lavender.
        canvas.setBrush(background == Qt::white ? kLavender : background);
        canvas.setCharacterHeight(std::max(1, h - 2), true);
        // Days of the shown month print as a two-character number; other months' days print as
        // month/day.
        const QString number = date.month() == month
                                   ? QString::asprintf("%2u", unsigned(date.day()))
                                   : QString::asprintf("%u/%u", unsigned(date.month()), unsigned(date.day()));
        canvas.fittedCell(number, x1, y, x1 + dateBoxWidth - 1, y + h - 1, Qt::AlignHCenter,
                          0x20 | FrameLeft | FrameTop, dayText);
        QStringList names;
        if (info)
            for (const DayEvent& off : info->daysOff)
                names << toQString(off.title());
        const DayEvent* anniversary = info && info->firstEvent ? &*info->firstEvent : nullptr;
        const QString title = anniversary ? toQString(anniversary->title()) : QString();
        const QColor titleColour = anniversary ? textColourOf(anniversary->kind()) : dayText;
        const int restX = x1 + dateBoxWidth;
        // Names and an anniversary share the day line. With h = 75, the upper part is int(37 ×
        // 0.98) = 36 pixels for the names and the title gets the other 39.
        if (!names.isEmpty() && !title.isEmpty()) {
            const int upper = int(h / 2 * 0.98);
            canvas.setCharacterHeight(std::max(1, upper));
            canvas.fittedCell(names.join(QStringLiteral("､")), restX, y, x2, y + upper - 1, Qt::AlignLeft, 0,
                              holidayNames);
            canvas.fittedCell(title, restX, y + upper, x2, y + h - 1, Qt::AlignLeft, 0, titleColour);
        } else {
            // Otherwise one text fills the line at plan height; holiday names win over the title.
            canvas.setCharacterHeight(planHeight);
            canvas.fittedCell(names.isEmpty() ? title : names.join(QStringLiteral("､")), restX, y, x2,
                              y + h - 1, Qt::AlignLeft, 0, names.isEmpty() ? titleColour : holidayNames);
        }
        canvas.frame(canvas.deviceX(x1), canvas.deviceY(y), canvas.deviceX(x2), canvas.deviceY(y + h - 1),
                     0x20 | FrameTop | rightEdge);

        // Plan lines, each plan in its own colour.
        const std::vector<const DayEvent*> plans = plansOf(info);
        canvas.setBrush(Qt::white);
        canvas.setCharacterHeight(planHeight);
        const bool lastWeek = week == 5;
        if (plans.size() <= 4) {
            for (int line = 1; line <= 4; ++line) {
                const int ly = lineY(line);
                int frame = 0x20 | FrameLeft | rightEdge;
                if (line == 1) frame |= FrameTop;
                // Only the sixth week's last line gets a bottom frame.
                if (line == 4 && lastWeek) frame |= FrameBottom;
                const DayEvent* plan = size_t(line) <= plans.size() ? plans[size_t(line - 1)] : nullptr;
                canvas.fittedCell(plan ? planText(book, *plan) : QString(), x1, ly, x2, ly + h - 1,
                                  Qt::AlignLeft, frame, plan ? textColourOf(plan->kind()) : dayText);
                if (line >= 2) {
                    const int inset = int(0.04 * c);
                    canvas.line(x1 + inset, ly, x2 - inset, ly, 1, kGrey);
                }
            }
        } else {
            QStringList texts;
            for (const DayEvent* plan : plans)
                texts << planText(book, *plan).trimmed();
            const int top = lineY(1), bottom = lineY(4) + h - 1;
            canvas.fillBox(x1, top, x2, bottom, Qt::white);
            canvas.wrappedText(texts.join(QStringLiteral("､")), x1 + 2, top + 1, x2 - 2, bottom - 1, dayText);
            canvas.frame(canvas.deviceX(x1), canvas.deviceY(top), canvas.deviceX(x2), canvas.deviceY(bottom),
                         0x20 | FrameLeft | FrameTop | rightEdge | (lastWeek ? FrameBottom : 0));
        }
    }

    // The sixth week's empty part is one closed white box, holding the month memo when the book
    // prints it.
    const int firstEmpty = std::max(0, shown.sixthWeekDays());
    const int top = t + 27 * h, bottom = t + 32 * h - 1;
    canvas.fillBox(firstEmpty * c, top, 7 * c - 1, bottom, Qt::white);
    if (settings.byte(BookSettingsBlock::kPrintMonthMemo)) {
        // Carriage returns are removed before wrapping.
        const QString memo = toQString(monthMemoText(book, current.year(), month)).remove(u'\r');
        if (!memo.isEmpty()) {
            canvas.setCharacterHeight(planHeight);
            canvas.wrappedText(memo, firstEmpty * c + 4, top + 4, 7 * c - 5, bottom - 4);
        }
    }
    canvas.frame(canvas.deviceX(firstEmpty * c), canvas.deviceY(top), canvas.deviceX(7 * c - 1),
                 canvas.deviceY(bottom), 0x20 | FrameLeft | FrameTop | FrameRight | FrameBottom);
    // One page drawn.
    return 1;
}

} // namespace tavimo::print
