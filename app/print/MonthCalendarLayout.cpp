#include "app/print/MonthCalendarLayout.h"

#include "app/print/PageCanvas.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/BookSettings.h"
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
const QColor kOtherMonth(150, 150, 150);
const QColor kSunday(220, 0, 0);
const QColor kSaturday(0, 0, 200);
const QColor kHolidayName(220, 0, 0);
const QColor kSundayBackground(255, 232, 232);
const QColor kSaturdayBackground(232, 240, 255);

// Text and background colours of a day: weekdays black on white, Saturdays blue, Sundays and days
// off red, days of other months grey.
struct DayColours {
    QColor text = Qt::black;
    QColor background = Qt::white;
};

DayColours coloursOf(const DayInfo* info, MDate date, int month) {
    DayColours colours;
    if (date.month() != month) {
        colours.text = kOtherMonth;
        return colours;
    }
    const bool off = info && info->isHoliday();
    if (off || date.weekday() == 6) {
        colours.text = kSunday;
        colours.background = kSundayBackground;
    } else if (date.weekday() == 5) {
        colours.text = kSaturday;
        colours.background = kSaturdayBackground;
    }
    return colours;
}

QString planText(Ledger& book, const DayEvent& plan) {
    const MDate start = plan.date();
    QString text;
    if (start.timeField() >= 100) {
        const int minutes = (start.timeField() - 100) * 5;
        text += QString::asprintf(" %02d:%02d", minutes / 60, minutes % 60);
    }
    const MDate end = plan.endDate();
    if (end.timeField() >= 100 && end.sameDay(start)) {
        const int minutes = (end.timeField() - 100) * 5;
        text += QString::asprintf("-%02d:%02d", minutes / 60, minutes % 60);
    }
    if (!text.isEmpty()) text += u' ';
    text += toQString(plan.title());
    if (const int32_t note = plan.note()) {
        const MString memo = book.text(note);
        if (!memo.empty()) text += u'(' + toQString(memo) + u')';
    }
    return text;
}

// The month's name in the band by the book's month-name style: 1 the old Japanese names, 2 the
// same in kana, 3 English, 4 English short; 0 none.
QString monthName(int month, int style) {
    static const char16_t* const names[4][12] = {
        {u"睦月", u"如月", u"弥生", u"卯月", u"皐月", u"水無月", u"文月", u"葉月", u"長月", u"神無月",
         u"霜月", u"師走"},
        {u"むつき", u"きさらぎ", u"やよい", u"うづき", u"さつき", u"みなづき", u"ふみづき", u"はづき",
         u"ながつき", u"かんなづき", u"しもつき", u"しわす"},
        {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
         u"October", u"November", u"December"},
        {u"Jan.", u"Feb.", u"Mar.", u"Apr.", u"May", u"Jun.", u"Jul.", u"Aug.", u"Sep.", u"Oct.", u"Nov.",
         u"Dec."}};
    if (style < 1 || style > 4 || month < 1 || month > 12) return QString();
    return QString::fromUtf16(names[style - 1][month - 1]);
}

} // namespace

CalendarDays calendarDays(int year, int month, int firstWeekday) {
    CalendarDays out;
    out.firstWeekday = firstWeekday >= 0 && firstWeekday <= 6 ? firstWeekday : 6;
    const MDate first = MDate::make(year, month, 1);
    const int before = (first.weekday() - out.firstWeekday + 7) % 7;
    MDate day = first;
    for (int i = 0; i < before; ++i)
        day = day.previousDay();
    int count = 35;
    if (before >= 5 && daysInMonth(year, month) > 28) count += 2;
    for (int i = 0; i < count; ++i, day = day.nextDay())
        out.days.push_back(day);
    return out;
}

CalendarGeometry calendarGeometry(int usableWidth, int usableHeight, int dpi) {
    CalendarGeometry g;
    g.t = int(usableHeight * 0.2);
    g.h = (usableHeight - g.t) / 32;
    g.c = (usableWidth - 2) / 7;
    g.points = std::max(1, std::min(9, int((g.h - 2) * 0.7 * 72 / std::max(1, dpi))));
    return g;
}

int drawMonthCalendar(Ledger& book, MDate current, PageCanvas& canvas) {
    canvas.setDeviceCoordinates(true);
    const int firstWeekday = book.settings().byte(BookSettingsBlock::kFirstWeekday);
    const int month = current.month();
    const CalendarDays shown = calendarDays(current.year(), month, firstWeekday);
    const CalendarGeometry g = calendarGeometry(canvas.usableWidth(), canvas.usableHeight(), canvas.dpi());
    const int t = g.t, h = g.h, c = g.c;
    const int planHeight = canvas.characterHeightAt(g.points);

    // Title area: the year at the page number's place, the month's number, the pink band.
    canvas.setCharacterHeight(std::max(1, h - 2));
    canvas.pageNumber(toQString(formatDate(current, u"YL")));
    canvas.setBrush(Qt::white);
    canvas.setCharacterHeight(std::max(1, int((t - h) * 0.8)));
    canvas.fittedCell(QString::number(month), 0, 0, 2 * c - 1, t - h - 1, Qt::AlignHCenter | Qt::AlignBottom,
                      0);
    canvas.fillBox(0, t - h, 7 * c - 1, t - 1, kPink);
    const int nameStyle = book.settings().byte(BookSettingsBlock::kMonthNames);
    const QString name = monthName(month, nameStyle);
    if (!name.isEmpty()) {
        canvas.setCharacterHeight(std::max(1, h), true, nameStyle >= 3);
        canvas.setBrush(kPink);
        canvas.fittedCell(name + QStringLiteral("　"), 0, t - h, 7 * c - 1, t - 1, Qt::AlignRight, 0,
                          Qt::white);
    }

    // Weekday names from the week's first day.
    canvas.setBrush(kPink);
    canvas.setCharacterHeight(std::max(1, int((h - 2) * 0.8)));
    for (int col = 0; col < 7; ++col) {
        const int weekday = (shown.firstWeekday + col) % 7;
        canvas.fittedCell(
            QString::fromUtf16(weekdayName(weekday).data(), qsizetype(weekdayName(weekday).size())), col * c,
            t + h, (col + 1) * c - 1, t + 2 * h - 1, Qt::AlignHCenter,
            col == 6 ? kLastColumnFrame : kCellFrame);
    }

    const QString boxSample = QStringLiteral("8/8");
    canvas.setCharacterHeight(std::max(1, h - 2), true);
    const int dateBoxWidth = canvas.textWidth(boxSample) + 2;
    for (size_t i = 0; i < shown.days.size(); ++i) {
        const MDate date = shown.days[i];
        const int week = int(i) / 7, col = int(i) % 7;
        const int x1 = col * c, x2 = (col + 1) * c - 1;
        const int rightEdge = col == 6 ? FrameRight : 0;
        auto lineY = [&](int line) { return t + (2 + 5 * week + line) * h; };
        const DayInfo* info = book.dayInfo(date);
        const DayColours colours = coloursOf(info, date, month);

        // Day line: the date box, then holiday names and the anniversary or user holiday.
        const int y = lineY(0);
        const QColor lineBackground = colours.background == Qt::white ? kLavender : colours.background;
        canvas.setBrush(lineBackground);
        canvas.setCharacterHeight(std::max(1, h - 2), true);
        const QString dayText =
            date.month() == month ? QString::asprintf("%2u", unsigned(date.day()))
                                  : QString::asprintf("%u/%u", unsigned(date.month()), unsigned(date.day()));
        canvas.fittedCell(dayText, x1, y, x1 + dateBoxWidth - 1, y + h - 1, Qt::AlignHCenter,
                          0x20 | FrameLeft | FrameTop, colours.text);
        QStringList names;
        if (info)
            for (const DayEvent& off : info->daysOff)
                names << toQString(off.title());
        const QString anniversary =
            info && info->firstEvent ? toQString(info->firstEvent->title()) : QString();
        const int restX = x1 + dateBoxWidth;
        if (!names.isEmpty() && !anniversary.isEmpty()) {
            const int upper = int(h / 2 * 0.98);
            canvas.setCharacterHeight(std::max(1, upper));
            canvas.fittedCell(names.join(QStringLiteral("､")), restX, y, x2, y + upper - 1, Qt::AlignLeft, 0,
                              kHolidayName);
            canvas.fittedCell(anniversary, restX, y + upper, x2, y + h - 1, Qt::AlignLeft, 0, colours.text);
        } else {
            canvas.setCharacterHeight(planHeight);
            canvas.fittedCell(names.isEmpty() ? anniversary : names.join(QStringLiteral("､")), restX, y, x2,
                              y + h - 1, Qt::AlignLeft, 0, names.isEmpty() ? colours.text : kHolidayName);
        }
        canvas.frame(canvas.deviceX(x1), canvas.deviceY(y), canvas.deviceX(x2), canvas.deviceY(y + h - 1),
                     0x20 | FrameTop | rightEdge);

        // Plan lines.
        std::vector<const DayEvent*> plans;
        if (info)
            for (const DayEvent& e : info->furtherEvents)
                if (e.kind() == kEventPlan || e.kind() == kEventHolidayPlan) plans.push_back(&e);
        canvas.setBrush(Qt::white);
        canvas.setCharacterHeight(planHeight);
        const bool lastWeek = week == 5;
        if (plans.size() <= 4) {
            for (int line = 1; line <= 4; ++line) {
                const int ly = lineY(line);
                int frame = 0x20 | FrameLeft | rightEdge;
                if (line == 1) frame |= FrameTop;
                if (line == 4 && lastWeek) frame |= FrameBottom;
                const QString text =
                    size_t(line) <= plans.size() ? planText(book, *plans[size_t(line - 1)]) : QString();
                canvas.fittedCell(text, x1, ly, x2, ly + h - 1, Qt::AlignLeft, frame, colours.text);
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
            canvas.wrappedText(texts.join(QStringLiteral("､")), x1 + 2, top + 1, x2 - 2, bottom - 1,
                               colours.text);
            canvas.frame(canvas.deviceX(x1), canvas.deviceY(top), canvas.deviceX(x2), canvas.deviceY(bottom),
                         0x20 | FrameLeft | FrameTop | rightEdge | (lastWeek ? FrameBottom : 0));
        }
    }

    // The sixth week's empty part is one closed white box.
    const int filled = shown.sixthWeekDays();
    const int firstEmpty = filled > 0 ? filled : 0;
    const int top = t + 27 * h, bottom = t + 32 * h - 1;
    canvas.fillBox(firstEmpty * c, top, 7 * c - 1, bottom, Qt::white);
    canvas.frame(canvas.deviceX(firstEmpty * c), canvas.deviceY(top), canvas.deviceX(7 * c - 1),
                 canvas.deviceY(bottom), 0x20 | FrameLeft | FrameTop | FrameRight | FrameBottom);
    return 1;
}

} // namespace tavimo::print
