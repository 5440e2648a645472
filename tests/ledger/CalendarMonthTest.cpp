// The calendar page's months and half years, the lists of plans, diary notes and events, the
// count-down and the date codes of the plan and event dialogs.
#include "ledger/CalendarMonth.h"
#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/Ledger.h"
#include "ledger/PlanSchedule.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavimo::test::ledgertest {
namespace {

// Weekday index given to the month calendar as its first column; with 6 the first header is 日, and
// the repeat rule further down uses the same 6 for Sunday.
constexpr int kSunday = 6;

class CalendarMonthTest : public testing::Test {
protected:
    // Every test starts from a new ledger in the fixture's place; ASSERT_TRUE stops the test if it
    // can't be made.
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }

    // Builds the month around its 15th, a day always inside it; the default today, 2000-01-01,
    // lies outside every month tested, so no cell takes the today colour unless a test passes a
    // today.
    MonthCalendar month(int year, int m, MDate today = MDate::make(2000, 1, 1)) {
        return buildMonthCalendar(book, MDate::make(year, m, 15), today, kSunday, 0, false);
    }
    // Looks a date up by week and column and copies that cell; the streamed date names the day if
    // it isn't on the calendar.
    CalendarDay dayOf(const MonthCalendar& cal, int year, int m, int d) {
        int week = 0, column = 0;
        EXPECT_TRUE(cal.find(MDate::make(year, m, d), week, column)) << year << "-" << m << "-" << d;
        return *cal.cells[size_t(week)][size_t(column)];
    }
    // Makes a plan on the given day, stretches it to last when that date isn't null, then calls
    // calendarChanged, as the tests that make events directly also do before building a calendar.
    RecordTag* plan(MDate day, std::u16string_view title, MDate last = MDate()) {
        RecordTag* made = createEvent(book, day, title, kEventPlan);
        if (!last.isNull()) setEventEndDate(book.record(made), last);
        book.calendarChanged();
        return made;
    }

    // place must stay declared before book: members are built in declaration order and book is
    // built from place.folders.
    LedgerPlace place;
    // Records the messages shown during a test; tests read them with shown() or last() and script
    // answers with answer().
    ScriptedMessages messages;
    Ledger book{place.folders};
};

TEST_F(CalendarMonthTest, MayAndSeptember2026ShowTheirHolidaysAndTheOnesTheRulesMake) {
    const MonthCalendar may = month(2026, 5);
    EXPECT_EQ(may.label, MString(u"5月"));
    EXPECT_EQ(may.labelWeek, 0); // 1 May 2026 is a Friday
    EXPECT_EQ(may.headers[0], MString(u"日"));
    EXPECT_EQ(dayOf(may, 2026, 5, 3).holidayText(), MString(u"憲法記念日"));
    EXPECT_EQ(dayOf(may, 2026, 5, 4).holidayText(), MString(u"みどりの日"));
    EXPECT_EQ(dayOf(may, 2026, 5, 5).holidayText(), MString(u"こどもの日"));
    // 6 May 2026 is a Wednesday after three holidays in a row, the third of them on a Sunday (3
    // May), so the holiday text names the substitute holiday and the cell takes colour 7.
    EXPECT_EQ(dayOf(may, 2026, 5, 6).holidayText(), MString(u"振替休日"));
    EXPECT_EQ(dayOf(may, 2026, 5, 6).colour, 7);
    EXPECT_TRUE(dayOf(may, 2026, 5, 7).holidays.empty());
    EXPECT_EQ(dayOf(may, 2026, 5, 5).solarTerm, MString(u"立夏"));

    const MonthCalendar september = month(2026, 9);
    EXPECT_EQ(dayOf(september, 2026, 9, 21).holidayText(), MString(u"敬老の日"));
    // 22 September lies between two holidays, Respect for the Aged Day on the 21st and the equinox
    // on the 23rd, so it becomes a citizens' holiday.
    EXPECT_EQ(dayOf(september, 2026, 9, 22).holidayText(), MString(u"国民の休日"));
    EXPECT_EQ(dayOf(september, 2026, 9, 23).holidayText(), MString(u"秋分の日"));
}

// Each case gives the week that holds the month's label and the day before the first dated cell of
// week 0, found by stepping back one day from that cell.
TEST_F(CalendarMonthTest, LayoutAtYearEndsAndInLeapYears) {
    struct Case {
        int year, month, labelWeek, firstShownMonth, firstShownDay, lastDay;
    } cases[] = {
        {2026, 2, 5, 2, 1, 28},    // begins on a Sunday: label in the last week
        {2024, 2, 0, 1, 28, 29},   // leap year, begins on a Thursday
        {2025, 12, 0, 11, 30, 31}, // year end: the first week reaches back into November
        {2027, 1, 0, 12, 27, 31},  // the first week reaches back into the old year
    };
    for (const Case& c : cases) {
        const MonthCalendar cal = month(c.year, c.month);
        EXPECT_EQ(cal.labelWeek, c.labelWeek) << c.year << "-" << c.month;
        // Column 0 of the first week holds the label or the first shown date.
        const std::optional<CalendarDay>& first = cal.cells[0][c.labelWeek == 0 ? 1 : 0];
        ASSERT_TRUE(first);
        // Only February 2026 begins on a Sunday, so its label moves to week 5 and week 0, column 0
        // holds the 1st; elsewhere column 0 of week 0 is the label and column 1 follows the day
        // checked, e.g. 2025-12-01 is a Monday, so column 1 is 1 December and one day back is 30
        // November.
        if (c.labelWeek == 5) {
            EXPECT_EQ(first->date, MDate::make(c.year, c.month, 1));
        } else {
            EXPECT_EQ(first->date.addDays(-1).month(), c.firstShownMonth);
            EXPECT_EQ(first->date.addDays(-1).day(), c.firstShownDay);
        }
        // The month's last day must be on the grid too, e.g. 29 February in the leap year 2024.
        int week = 0, column = 0;
        EXPECT_TRUE(cal.find(MDate::make(c.year, c.month, c.lastDay), week, column))
            << c.year << "-" << c.month;
        // In all four cases week 5, column 3 stays empty, and the label's own cell in column 0
        // holds no date.
        EXPECT_FALSE(cal.cells[5][3]);
        EXPECT_FALSE(cal.cells[size_t(cal.labelWeek)][0]);
        for (const auto& weekCells : cal.cells)
            for (const auto& cell : weekCells)
                if (cell) {
                    // Every dated cell is flagged inMonth exactly when its month is the one built,
                    // so days before and after the month are never marked inMonth.
                    EXPECT_EQ(cell->inMonth, cell->date.month() == c.month);
                }
    }
    const MonthCalendar december = month(2025, 12);
    // December 2025 starts its weeks on 30 November, so week 4 is 28 December to 3 January and
    // week 5 begins on 4 January.
    EXPECT_EQ(december.cells[5][0]->colour, kCalendarOtherMonthColour); // 4 January
    // Column 1 of the first week of January 2027 is 28 December 2026, a day of the month before.
    EXPECT_EQ(month(2027, 1).cells[0][1]->colour, kCalendarOtherMonthColour);
    EXPECT_EQ(dayOf(december, 2025, 12, 31).holidayText(), MString(u"年末年始"));
    // Passing 24 December as today gives that cell the today colour.
    EXPECT_EQ(dayOf(month(2025, 12, MDate::make(2025, 12, 24)), 2025, 12, 24).colour, kCalendarTodayColour);
}

TEST_F(CalendarMonthTest, PlanLinesShowTimesAndSayHowManyMoreThereAre) {
    const MDate day = MDate::make(2026, 5, 12);
    // Four plans with no time, made in this order.
    for (const char16_t* title : {u"買物", u"会議", u"電話", u"散髪"})
        plan(day, title);
    plan(day.withTime(9, 30), u"歯医者"); // a timed plan sorts after the day's others
    const CalendarDay shown = dayOf(month(2026, 5), 2026, 5, 12);
    ASSERT_EQ(shown.plans.size(), 5u);
    // The timed plan sits last among the five, its text led by the time.
    EXPECT_EQ(shown.plans[4].text, MString(u"9:30 歯医者"));
    EXPECT_EQ(shown.planLineText(2), MString(u"会議"));
    EXPECT_EQ(shown.planLineText(3), MString(u"(予定あと3件あり)"));
    EXPECT_EQ(shown.planOnLine(3), nullptr);
    EXPECT_EQ(shown.planOnLine(1)->title, MString(u"買物"));
}

// A plan from 30 March to 2 April shows on each of its days in both months, ends on the 2nd, and
// is listed once in each month's plan list with the whole span as its date.
TEST_F(CalendarMonthTest, APlanOverAMonthEndShowsInBothMonthsAndInBothLists) {
    RecordTag* trip = plan(MDate::make(2026, 3, 30), u"旅行", MDate::make(2026, 4, 2));
    EXPECT_EQ(dayOf(month(2026, 3), 2026, 3, 31).plans.size(), 1u);
    EXPECT_EQ(dayOf(month(2026, 4), 2026, 4, 2).plans.size(), 1u);
    EXPECT_TRUE(dayOf(month(2026, 4), 2026, 4, 3).plans.empty());
    for (int m : {3, 4}) {
        const std::vector<PlanRow> rows = planRows(book, ListPeriod{false, 2026, m});
        ASSERT_EQ(rows.size(), 1u) << m;
        EXPECT_EQ(rows[0].record, trip);
        EXPECT_EQ(rows[0].date, MString(u"03月30日-04月02日"));
        EXPECT_EQ(rows[0].type, MString(u"予定"));
    }
    EXPECT_TRUE(planRows(book, ListPeriod{false, 2026, 5}).empty());
    // A plan over the year end is listed in both years' lists, and its date text there carries
    // two-digit years.
    RecordTag* newYear = plan(MDate::make(2026, 12, 28), u"帰省", MDate::make(2027, 1, 3));
    for (int year : {2026, 2027}) {
        const std::vector<PlanRow> rows = planRows(book, ListPeriod{true, year, 0});
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().record, newYear);
        EXPECT_EQ(rows.back().date, MString(u"26/12/28-27/01/03"));
    }
    // When start and end share a month, the end shows only its day.
    EXPECT_EQ(planDateText(MDate::make(2026, 5, 3), MDate::make(2026, 5, 5)), MString(u"05月03日-5日"));
}

// toggleEventShown switches a plan's shown flag: off takes it from the calendar cell while the
// plan list keeps it with shown false, and a second call puts it back.
TEST_F(CalendarMonthTest, HiddenPlansLeaveTheCalendarButStayListed) {
    RecordTag* p = plan(MDate::make(2026, 5, 20), u"内緒");
    toggleEventShown(book, p);
    EXPECT_TRUE(dayOf(month(2026, 5), 2026, 5, 20).plans.empty());
    const std::vector<PlanRow> rows = planRows(book, ListPeriod{false, 2026, 5});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].shown);
    toggleEventShown(book, p);
    EXPECT_EQ(dayOf(month(2026, 5), 2026, 5, 20).plans.size(), 1u);
}

// The second argument is the month a half year starts from: with 1 the halves start in January and
// July, with 4 in April and October, so February 2026 falls in the half from October 2025, and 1
// April starts its own half.
TEST_F(CalendarMonthTest, SixMonthsHoldTheHalfYearOfTheDate) {
    EXPECT_EQ(sixMonthStart(MDate::make(2026, 5, 6), 1), MDate::make(2026, 1, 1));
    EXPECT_EQ(sixMonthStart(MDate::make(2026, 9, 6), 1), MDate::make(2026, 7, 1));
    EXPECT_EQ(sixMonthStart(MDate::make(2026, 2, 6), 4), MDate::make(2025, 10, 1));
    EXPECT_EQ(sixMonthStart(MDate::make(2026, 4, 1), 4), MDate::make(2026, 4, 1));
    plan(MDate::make(2026, 5, 6), u"映画");
    // With start month 1, 6 May 2026 gives January to June; months[1], February 2026, has 28 days.
    const SixMonthCalendar cal = buildSixMonthCalendar(book, MDate::make(2026, 5, 6), MDate(), 1);
    EXPECT_EQ(cal.months[0].header, MString(u"2026年01月"));
    EXPECT_EQ(cal.months[1].days.size(), 28u);
    // months[4] is May and days[5] its 6th; a holiday takes the weekday's place, and the text
    // joins the holiday and the day's plan with a space.
    const SixMonthDay& may6 = cal.months[4].days[5];
    EXPECT_EQ(may6.number, MString(u" 6"));
    EXPECT_EQ(may6.weekday, MString(u"振替休日"));
    EXPECT_EQ(may6.text, MString(u"振替休日 映画"));
    // The 7th has no holiday, so its weekday shows: Thursday.
    EXPECT_EQ(cal.months[4].days[6].weekday, MString(u"木"));
    int index = -1;
    // find gives the month's index in the six: June is 5, and 1 July lies outside.
    EXPECT_TRUE(cal.find(MDate::make(2026, 6, 30), index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(cal.find(MDate::make(2026, 7, 1), index));
}

// A plan from 10:00 on 6 May to 18:00 on 7 May with a place: the tooltip gives the date, its
// distance from the given today, the day's holidays marked with *, and each plan with times, place
// and span.
TEST_F(CalendarMonthTest, TooltipNamesTheDistanceHolidaysAndPlans) {
    RecordTag* p = createEvent(book, MDate::make(2026, 5, 6).withTime(10, 0), u"旅行", kEventPlan, u"京都");
    setEventEndDate(book.record(p), MDate::make(2026, 5, 7).withTime(18, 0));
    book.calendarChanged();
    const CalendarDay day = dayOf(month(2026, 5), 2026, 5, 6);
    EXPECT_EQ(
        calendarDayTooltip(book, day, MDate::make(2026, 5, 1)),
        MString(
            u"2026年05月06日 (今日から5日後)\n*振替休日\n 10:00-18:00 旅行(京都) <期間:5/6(水)～5/7(木)> "));
    // On the day itself the tooltip reads (今日) with no space before it; 2026年05月06日 is 11 units
    // and (今日) 4, hence the first 15 units.
    EXPECT_EQ(calendarDayTooltip(book, day, MDate::make(2026, 5, 6)).view().substr(0, 15),
              std::u16string_view(u"2026年05月06日(今日)"));
    // Seen from 8 May, 6 May is two days before.
    EXPECT_NE(calendarDayTooltip(book, day, MDate::make(2026, 5, 8)).view().find(u"(今日から2日前)"),
              std::u16string_view::npos);
}

TEST_F(CalendarMonthTest, MonthMemoIsKeptPerMonthCutAndDeletedWhenEmptied) {
    // Storing an empty memo for a month without one stores nothing and returns false.
    EXPECT_FALSE(storeMonthMemo(book, 2026, 5, u""));
    EXPECT_TRUE(storeMonthMemo(book, 2026, 5, u"連休の予算"));
    EXPECT_TRUE(storeMonthMemo(book, 2026, 6, u"梅雨"));
    EXPECT_EQ(monthMemoText(book, 2026, 5), MString(u"連休の予算"));
    // Storing again for May replaces May's text and leaves June's as it was.
    EXPECT_TRUE(storeMonthMemo(book, 2026, 5, u"改めて"));
    EXPECT_EQ(monthMemoText(book, 2026, 5), MString(u"改めて"));
    EXPECT_EQ(monthMemoText(book, 2026, 6), MString(u"梅雨"));
    // kMonthMemoUnits - 1 units plus a two-unit pair makes kMonthMemoUnits + 1 units, so the whole
    // pair goes and kMonthMemoUnits - 1 remain.
    std::u16string longText(kMonthMemoUnits - 1, u'あ');
    longText += u"\U0001F600"; // a pair across the limit is dropped whole
    EXPECT_TRUE(storeMonthMemo(book, 2026, 7, longText));
    EXPECT_EQ(monthMemoText(book, 2026, 7).view().size(), kMonthMemoUnits - 1);
    // Emptying a memo that exists returns true and deletes its record.
    EXPECT_TRUE(storeMonthMemo(book, 2026, 5, u""));
    EXPECT_EQ(monthMemoRecord(book, 2026, 5), nullptr);
    // None of these stores shows a message.
    EXPECT_TRUE(messages.shown().empty());
    // The memo is no day's event.
    EXPECT_TRUE(dayOf(month(2026, 6), 2026, 6, 1).plans.empty());
}

TEST_F(CalendarMonthTest, AUsersDayOffMovesAFixedChargeBookedAfterwards) {
    // Wednesday 2026-06-10 made a day off of the user's; the charge of the 10th moves to the 11th.
    RecordTag* off = createEvent(book, MDate::make(2026, 6, 10), u"創立記念日", kEventHolidayPlan);
    ASSERT_TRUE(off);
    book.calendarChanged();
    EXPECT_EQ(dayOf(month(2026, 6), 2026, 6, 10).anniversary->record, off);
    FixedChargeTemplate rent;
    rent.day = 10;
    // A charge on the 10th with holidayMove 1; the test shows it is then booked on the 11th when
    // the 10th is a day off.
    rent.holidayMove = 1;
    rent.fields.goods = kLunch;
    rent.fields.amount = 80000;
    rent.fields.account = book.accountByName(u"現金支払")->slot;
    ASSERT_TRUE(addFixedChargeTemplate(book, rent));
    // Entering June's charges makes exactly one entry, for this template.
    const std::vector<RecordTag*> made = enterFixedCharges(book, MDate::make(2026, 6, 1));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(readEntry(book.record(made[0])).date, MDate::make(2026, 6, 11));
    // Without the day off it stays on the 10th.
    deleteEvent(book, off, EventDeleteMode::Silently);
    const std::vector<RecordTag*> july = enterFixedCharges(book, MDate::make(2026, 7, 1));
    ASSERT_EQ(july.size(), 1u);
    EXPECT_EQ(readEntry(book.record(july[0])).date, MDate::make(2026, 7, 10));
}

TEST(PlanSchedule, RepeatedDaysFollowTheRule) {
    RepeatRule monthEnd;
    monthEnd.byWeekday = false;
    monthEnd.day = 0;
    // byWeekday false with day 0 gives each month's last day: 12 dates in 2024, among them the
    // leap day 29 February.
    const std::vector<MDate> ends = repeatDays(monthEnd, MDate::make(2024, 1, 1), MDate::make(2024, 12, 31));
    ASSERT_EQ(ends.size(), 12u);
    EXPECT_EQ(ends[0], MDate::make(2024, 1, 31));
    EXPECT_EQ(ends[1], MDate::make(2024, 2, 29));
    EXPECT_EQ(ends[3], MDate::make(2024, 4, 30));

    RepeatRule oddSundays; // 第1､第3､第5 日曜日, March 2026 has five Sundays
    oddSundays.weekChoice = 5;
    oddSundays.weekday = 6;
    const std::vector<MDate> sundays =
        repeatDays(oddSundays, MDate::make(2026, 3, 31), MDate::make(2026, 3, 1));
    EXPECT_EQ(sundays, (std::vector<MDate>{MDate::make(2026, 3, 1), MDate::make(2026, 3, 15),
                                           MDate::make(2026, 3, 29)}));

    RepeatRule mayFifteenth;
    mayFifteenth.month = 5;
    mayFifteenth.byWeekday = false;
    mayFifteenth.day = 15;
    // A rule fixed to 15 May gives one day a year, so two over 2026 and 2027.
    EXPECT_EQ(repeatDays(mayFifteenth, MDate::make(2026, 1, 1), MDate::make(2027, 12, 31)).size(), 2u);
    RepeatRule noMonth;
    noMonth.month = -1;
    // A month of -1 gives no days.
    EXPECT_TRUE(repeatDays(noMonth, MDate::make(2026, 1, 1), MDate::make(2026, 12, 31)).empty());
}

TEST(PlanSchedule, TimeAndEventCodes) {
    EXPECT_EQ(timeCode(19, 1), 101); // 24時05分
    EXPECT_EQ(timeCode(1, 0), 100 + 6 * 12);
    EXPECT_EQ(timeCode(0, 3), 0);
    // indexOfHour and hourOfIndex undo each other for each hour from 0 to 23.
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(hourOfIndex(indexOfHour(hour)), hour);

    // The later year is given first, yet start and end come out in order: start 2020 and end 2030.
    const EventCodes swapped = eventCodes(2030, 2020, false, 5, false, 3, 0, 0);
    EXPECT_EQ(swapped.start, MDate::make(2020, 5, 3));
    EXPECT_EQ(swapped.end, MDate::make(2030, 5, 3));
    const EventCodes noStart = eventCodes(99, 4000, false, 0, false, 31, 0, 0);
    EXPECT_EQ(noStart.start, MDate::make(MDate::kNoYear, 0, 31));
    // The end is null when the flag before the month is set, or when the end year is the same as
    // the start year.
    EXPECT_EQ(eventCodes(2025, 4000, true, 1, false, 1, 0, 0).end, MDate());
    EXPECT_EQ(eventCodes(2025, 2025, false, 1, false, 1, 0, 0).end, MDate());
    const EventCodes secondMonday = eventCodes(0, 4000, false, 0, true, 0, 1, 0);
    EXPECT_EQ(secondMonday.start.day(), 0);
    EXPECT_EQ(secondMonday.start.timeField(), 20);
}

TEST_F(CalendarMonthTest, EventRowsDiaryRowsAndCountdown) {
    // A monthly rule on the second Monday, its end year set to 4000; the list shows its date in
    // words, -- for the first year and -> for the last.
    RecordTag* monthly = createEvent(book, eventRuleCode(0, 0, true, 0, 1, 0), u"町内会", kEventAnniversary);
    setEventEndDate(book.record(monthly), eventRuleCode(0, 0, true, 0, 1, 0).withYear(4000));
    const std::vector<EventRow> events = eventRows(book);
    // Built-in events are listed too.
    EXPECT_TRUE(
        std::any_of(events.begin(), events.end(), [](const EventRow& r) { return r.title == u"七草粥"; }));
    const auto found =
        std::find_if(events.begin(), events.end(), [&](const EventRow& r) { return r.record == monthly; });
    ASSERT_NE(found, events.end());
    const EventRow& last = *found;
    EXPECT_EQ(last.date, MString(u"毎月第2月曜日"));
    EXPECT_EQ(last.firstYear, MString(u"--"));
    EXPECT_EQ(last.lastYear, MString(u"->"));

    RecordTag* note = createEvent(book, MDate::make(2026, 5, 6), u"雨の連休", kEventNote);
    // A diary note for 6 May, listed under May with its date and weekday.
    setEventEndDate(book.record(note), MDate(10));
    const std::vector<DiaryRow> diary = diaryRows(book, ListPeriod{false, 2026, 5});
    ASSERT_EQ(diary.size(), 1u);
    EXPECT_EQ(diary[0].date, MString(u"05月06日(水)"));
    EXPECT_EQ(diary[0].weather, MString(u"雨"));

    const MDate today = MDate::make(2026, 5, 10);
    struct Case {
        int offset;
        const char16_t* text;
        bool checked;
    } cases[] = {{-5, u"5日経過", true}, {0, u"今日です！", false}, {3, u"あと   3日", false}};
    std::vector<RecordTag*> marked;
    for (const Case& c : cases) {
        RecordTag* p = plan(today.addDays(c.offset), u"締切");
        setEventFlagByte(book.record(p), kCountdownFlagByte, 1);
        marked.push_back(p);
    }
    // A plan without the flag never reaches the count-down.
    plan(today, u"印なし");
    const std::vector<CountdownRow> rows = countdownRows(book, today);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, MString(cases[i].text));
        EXPECT_EQ(rows[i].checked, cases[i].checked);
    }
    // Today's row shows a two-digit year and the future row a four-digit year.
    EXPECT_EQ(rows[1].date, MString(u"26/05/10"));
    EXPECT_EQ(rows[2].date, MString(u"2026/05/13"));
    // Clearing a marked plan returns true and drops it from the rows; clearing it again finds
    // nothing to clear and returns false.
    EXPECT_TRUE(clearCountdown(book, {marked[0]}));
    EXPECT_EQ(countdownRows(book, today).size(), 2u);
    EXPECT_FALSE(clearCountdown(book, {marked[0]}));
}

} // namespace
} // namespace tavimo::test::ledgertest
