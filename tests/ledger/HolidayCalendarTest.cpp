/*
 * Tests the holiday calendar, which turns a list of event records into one DayInfo per asked date.
 * The records are the built-in table of national holidays, solar terms and seasonal days, plus the
 * user's own plans. Each query names a slot from 0 to 5 that keeps its answer, and holidays carry
 * between queries. So several tests check that a day asked alone, after a skip, backwards or twice
 * gives the same result as a consecutive walk, with slot -1 clearing that state and returning
 * null. Helpers flatten a DayInfo into text so results compare as strings.
 */
#include "ledger/HolidayCalendar.h"
#include "ledger/BuiltinCalendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace tavimo;

namespace {

// Flag bit given to records in HiddenRecordsAreIgnored; the calendar leaves out any record that
// carries it.
constexpr uint32_t kHidden = 0x04;

// The event records of a new book: the marker, then the built-in rows.
EventListSource newBookEvents() {
    EventListSource source;
    source.add(makeEventBody(MDate::make(1, 1, 4), kEventMarkerKind, MDate(), u"ターゲットマーカー"));
    for (const EventBody& body : builtinCalendarBodies())
        source.add(body);
    return source;
}

// Joins event titles with a bar in list order: an empty list gives an empty string, and a
// substitute holiday plus a year-end row gives "A|B".
std::u16string joinedTitles(const std::vector<DayEvent>& events) {
    std::u16string text;
    for (const DayEvent& event : events) {
        if (!text.empty()) text += u"|";
        text += event.title().str();
    }
    return text;
}

std::string utf8(std::u16string_view text) {
    return MString(text).toUtf8();
}

std::string dateText(MDate date) {
    char text[16];
    // Zero-padded year, month and day such as 2025-01-02; the same text is the key compared with
    // the announced holiday list.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

// Everything a day gives, as one comparable text.
std::string signature(const DayInfo& info) {
    // The field order is fixed: date, dayType/colourType, days off, then the optional first event,
    // solar term, further events and note. Two DayInfos that differ in any of these give different
    // texts.
    std::string text = dateText(info.date) + " " + std::to_string(info.dayType) + "/" +
                       std::to_string(info.colourType) + " off:" + utf8(joinedTitles(info.daysOff));
    if (info.firstEvent) text += " first:" + utf8(info.firstEvent->title().str());
    if (info.solarTerm) text += " term:" + utf8(info.solarTerm->title().str());
    text += " more:" + utf8(joinedTitles(info.furtherEvents));
    if (info.note) text += " note:" + utf8(info.note->title().str());
    return text;
}

// Public days off only: the year-end rows are days off of the table but not holidays of the law.
bool isPublicHoliday(const DayInfo& info) {
    // True as soon as one day off has a title other than the year-end one. 2023-01-02, with a
    // substitute holiday and a year-end row, counts; 2025-01-02, with only the year-end row, does
    // not.
    for (const DayEvent& event : info.daysOff)
        if (event.title() != u"年末年始") return true;
    return false;
}

// Shorthand for makeEventBody where the record built is a plan.
EventBody plan(MDate date, int32_t kind, MDate end, std::u16string_view title) {
    return makeEventBody(date, kind, end, title);
}

} // namespace

TEST(HolidayCalendarTest, EquinoxesAndSolarTerms) {
    // The equinox day varies with the year: the spring one falls on the 20th in 2025 but the 21st
    // in 2027, and the autumn one on the 22nd in 2012 but the 24th in 1979.
    EXPECT_EQ(springEquinox(2025), MDate::make(2025, 3, 20));
    EXPECT_EQ(springEquinox(2027), MDate::make(2027, 3, 21));
    EXPECT_EQ(autumnEquinox(2025), MDate::make(2025, 9, 23));
    EXPECT_EQ(autumnEquinox(2012), MDate::make(2012, 9, 22));
    EXPECT_EQ(autumnEquinox(1979), MDate::make(1979, 9, 24));
    EXPECT_EQ(autumnEquinoxDay(2015), 23);
    EXPECT_EQ(autumnEquinoxDay(2012), 22);

    // The expectations show a small raw offset passing through unchanged, while 401 to 499 read as
    // negative: 499 gives -1 and 401 gives -99.
    EXPECT_EQ(solarTermOffset(0), 0);
    EXPECT_EQ(solarTermOffset(499), -1);
    EXPECT_EQ(solarTermOffset(401), -99);
    EXPECT_EQ(solarTermOffset(3), 3);

    const std::vector<EventBody> rows = builtinCalendarBodies();
    // Finds a solar-term row of the built-in table by title and dates it in the given year. An
    // unknown title gives the empty MDate, which fails the comparison instead of crashing.
    auto termOf = [&](std::u16string_view name, int year) {
        for (const EventBody& body : rows)
            if (eventKind(body.data()) == kEventSolarTerm && eventTitle(body.data()) == name)
                return solarTermDate(body.data(), year);
        return MDate();
    };
    // The day before the start of spring moves with it: 2 February in 2025, 3 February in 2024.
    EXPECT_EQ(termOf(u"節分", 2025), MDate::make(2025, 2, 2));
    EXPECT_EQ(termOf(u"立春", 2025), MDate::make(2025, 2, 3));
    EXPECT_EQ(termOf(u"節分", 2024), MDate::make(2024, 2, 3));
    // Without its correction of -24 minutes the winter solstice of 2025 would come a day early.
    EXPECT_EQ(termOf(u"冬至", 2025), MDate::make(2025, 12, 22));
}

TEST(HolidayCalendarTest, DaysAskedAloneFromTheBuiltInTable) {
    // One expected day: its joined days-off titles, and optionally the solar term and the first
    // event, where nullptr means none is expected.
    struct Case {
        MDate date;
        std::u16string daysOff;
        const char16_t* term = nullptr;
        const char16_t* first = nullptr;
    };
    const Case cases[] = {
        {MDate::make(2025, 1, 13), u"成人の日"},
        {MDate::make(2025, 3, 20), u"春分の日"},
        {MDate::make(2025, 9, 23), u"秋分の日"},
        {MDate::make(2024, 2, 11), u"建国記念の日"},
        {MDate::make(2024, 2, 12), u"振替休日"},
        {MDate::make(2026, 5, 3), u"憲法記念日"},
        {MDate::make(2026, 5, 4), u"みどりの日"},
        {MDate::make(2026, 5, 5), u"こどもの日", u"立夏"},
        {MDate::make(2026, 5, 6), u"振替休日"},
        {MDate::make(2015, 9, 21), u"敬老の日"},
        {MDate::make(2015, 9, 22), u"国民の休日"},
        {MDate::make(2019, 4, 30), u"国民の休日"},
        {MDate::make(2019, 5, 1), u"休日(天皇の即位の日)"},
        {MDate::make(2019, 5, 2), u"国民の休日"},
        {MDate::make(2019, 5, 6), u"振替休日", u"立夏"},
        {MDate::make(1988, 5, 4), u"国民の休日"},
        {MDate::make(1987, 5, 4), u"振替休日"},
        {MDate::make(2025, 2, 2), u"", u"節分"},
        {MDate::make(2025, 2, 3), u"", u"立春"},
        {MDate::make(2025, 1, 1), u"元日"},
        {MDate::make(2025, 1, 2), u"年末年始"},
        {MDate::make(2023, 1, 2), u"振替休日|年末年始"},
        {MDate::make(2025, 3, 3), u"", nullptr, u"ひな祭り"},
        {MDate::make(2025, 5, 11), u"", nullptr, u"母の日"},
        {MDate::make(2025, 9, 15), u"敬老の日", nullptr, u"老人の日"},
        {MDate::make(2025, 1, 14), u""},
        {MDate::make(1973, 2, 12), u""},  // before substitute holidays existed
        {MDate::make(2020, 10, 12), u""}, // the sports day of 2020 was moved to July
    };
    const EventListSource source = newBookEvents();
    for (const Case& c : cases) {
        // A fresh calendar per case, so no state carried from the case before can decide the
        // answer.
        HolidayCalendar calendar(&source);
        const DayInfo* info = calendar.dayInfo(c.date, 2);
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(dateText(c.date));
        EXPECT_EQ(info->date, c.date);
        EXPECT_EQ(utf8(joinedTitles(info->daysOff)), utf8(c.daysOff));
        // A day with any day off is typed kDayOffType for both type and colour; any other day is
        // typed by its weekday.
        const int expectedType = c.daysOff.empty() ? c.date.weekday() : kDayOffType;
        EXPECT_EQ(info->dayType, expectedType);
        EXPECT_EQ(info->colourType, expectedType);
        EXPECT_EQ(info->isHoliday(), !c.daysOff.empty());
        // A missing solar term or first event compares as empty text, so a null pointer shows up
        // as a mismatch rather than a crash.
        EXPECT_EQ(info->solarTerm ? utf8(info->solarTerm->title().str()) : "", c.term ? utf8(c.term) : "");
        EXPECT_EQ(info->firstEvent ? utf8(info->firstEvent->title().str()) : "",
                  c.first ? utf8(c.first) : "");
    }
}

TEST(HolidayCalendarTest, SyntheticDaysOffAreKindEightWithoutRecord) {
    const EventListSource source = newBookEvents();
    HolidayCalendar calendar(&source);
    // 6 May 2026 is a substitute day made by the calendar, not a row of the table.
    const DayInfo* info = calendar.dayInfo(MDate::make(2026, 5, 6), 0);
    ASSERT_EQ(info->daysOff.size(), 1u);
    const DayEvent& event = info->daysOff[0];
    EXPECT_EQ(event.kind(), kEventDayOff);
    // No record tag: the event exists only in the DayInfo, yet its body still carries the date of
    // the day.
    EXPECT_EQ(event.tag, nullptr);
    EXPECT_EQ(eventDate(event.body.data()), MDate::make(2026, 5, 6));
}

TEST(HolidayCalendarTest, PublicHolidaysFrom1955To2030MatchTheAnnouncedList) {
    // Each non-comment line holds a year followed by its days. Each day is joined to the year with
    // a dash and must equal dateText, so the days are written month-day with zero padding.
    std::ifstream file(std::string(TAVIMO_TEST_DATA) + "/japanese_holidays.txt");
    ASSERT_TRUE(file) << "japanese_holidays.txt";
    std::map<int, std::set<std::string>> announced;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string year, day;
        words >> year;
        const int y = std::stoi(year);
        while (words >> day)
            announced[y].insert(std::to_string(y) + "-" + day);
    }
    // One entry per year from 1955 to 2030 inclusive.
    ASSERT_EQ(announced.size(), 76u);

    const EventListSource source = newBookEvents();
    HolidayCalendar calendar(&source);
    std::map<int, std::set<std::string>> computed;
    // Clears any carried state before the walk.
    calendar.dayInfo(MDate(), -1);
    // Every day is asked in order through slot 0, so carried holidays come from the walk itself.
    for (MDate day = MDate::make(1955, 1, 1); day.year() <= 2030; day = day.nextDay()) {
        const DayInfo* info = calendar.dayInfo(day, 0);
        if (isPublicHoliday(*info)) computed[day.year()].insert(dateText(day));
    }
    // Compares set against set for each announced year and reports every missing and extra date at
    // once, instead of stopping at the first.
    for (const auto& [year, days] : announced) {
        std::set<std::string> missing, extra;
        for (const std::string& d : days)
            if (!computed[year].count(d)) missing.insert(d);
        for (const std::string& d : computed[year])
            if (!days.count(d)) extra.insert(d);
        std::string text;
        for (const std::string& d : missing)
            text += " missing " + d;
        for (const std::string& d : extra)
            text += " extra " + d;
        EXPECT_TRUE(text.empty()) << year << ":" << text;
    }
}

TEST(HolidayCalendarTest, ADayAskedAloneEqualsTheSameDayInAConsecutiveWalk) {
    const EventListSource source = newBookEvents();
    HolidayCalendar walk(&source);
    std::vector<std::string> consecutive;
    // The forward walk through slot 0 is the reference for the backward one.
    for (MDate day = MDate::make(1970, 1, 1); day.year() <= 2030; day = day.nextDay())
        consecutive.push_back(signature(*walk.dayInfo(day, 0)));

    // Backwards, every query follows the one for the next day; each is settled on its own.
    HolidayCalendar backwards(&source);
    // Pre-decrement pairs the last signature with 2030-12-31 and reaches 0 exactly when the
    // backward walk ends at 1970-01-01.
    size_t index = consecutive.size();
    for (MDate day = MDate::make(2030, 12, 31); day.year() >= 1970; day = day.previousDay())
        ASSERT_EQ(signature(*backwards.dayInfo(day, 1)), consecutive[--index]);
    EXPECT_EQ(index, 0u);
}

TEST(HolidayCalendarTest, RepeatedAndScatteredQueriesKeepCarriedHolidays) {
    const EventListSource source = newBookEvents();
    HolidayCalendar calendar(&source);
    // 6 May 2026 is the Wednesday to which the holiday of Sunday 3 May is carried.
    const MDate sixth = MDate::make(2026, 5, 6);
    // The same day twice: the carried holiday is not used up by the first query.
    EXPECT_TRUE(calendar.dayInfo(sixth, 0)->isHoliday());
    EXPECT_TRUE(calendar.dayInfo(sixth, 0)->isHoliday());
    // A Sunday May 3rd carries over the holidays between to the 6th, also when the days between
    // were never asked.
    calendar.dayInfo(MDate::make(2026, 5, 3), 0);
    EXPECT_TRUE(calendar.dayInfo(sixth, 1)->isHoliday());
    // Slot -1 forgets the state; the next day asked alone is still right.
    calendar.dayInfo(MDate::make(2026, 5, 3), 0);
    EXPECT_EQ(calendar.dayInfo(sixth, -1), nullptr);
    // After the reset, slot 3 still gives the substitute holiday, so the answer does not depend on
    // the day asked just before.
    EXPECT_EQ(utf8(joinedTitles(calendar.dayInfo(sixth, 3)->daysOff)), utf8(u"振替休日"));
    // A holiday carried to a day that was skipped does not land on a later day.
    calendar.dayInfo(MDate::make(2024, 2, 11), 0);
    // 11 February 2024 is a Sunday whose substitute is Monday the 12th; asking 12 March next must
    // not hand the carry to that day.
    EXPECT_FALSE(calendar.dayInfo(MDate::make(2024, 3, 12), 0)->isHoliday());
    // The business-day move asks the days before its date, then the date.
    calendar.dayInfo(MDate::make(2024, 2, 10), 0);
    calendar.dayInfo(MDate::make(2024, 2, 11), 0);
    EXPECT_TRUE(calendar.dayInfo(MDate::make(2024, 2, 12), 0)->isHoliday());
}

TEST(HolidayCalendarTest, SlotsHoldTheirDaysAndOnlySixExist) {
    const EventListSource source = newBookEvents();
    HolidayCalendar calendar(&source);
    // Slots 0 and 5 hold separate days. Slot numbers 6 and -2 lie outside the slots and give null.
    calendar.dayInfo(MDate::make(2025, 1, 1), 0);
    calendar.dayInfo(MDate::make(2025, 1, 2), 5);
    EXPECT_EQ(calendar.slot(0).date, MDate::make(2025, 1, 1));
    EXPECT_EQ(utf8(joinedTitles(calendar.slot(0).daysOff)), utf8(u"元日"));
    EXPECT_EQ(calendar.slot(5).date, MDate::make(2025, 1, 2));
    EXPECT_EQ(calendar.dayInfo(MDate::make(2025, 1, 3), 6), nullptr);
    EXPECT_EQ(calendar.dayInfo(MDate::make(2025, 1, 3), -2), nullptr);
    // A time of day in the asked date is ignored.
    EXPECT_EQ(calendar.dayInfo(MDate::make(2025, 1, 1).withTime(9, 0), 1)->date, MDate::make(2025, 1, 1));
}

TEST(HolidayCalendarTest, HiddenRecordsAreIgnored) {
    EventListSource source;
    const MDate day = MDate::make(2025, 6, 10);
    // A hidden national holiday, holiday plan and note on one day; each would otherwise fill
    // daysOff, firstEvent or note.
    source.add(makeEventBody(day, kEventNationalHoliday, MDate::make(2025, 6, 10), u"隠した祝日"), kHidden);
    source.add(plan(day, kEventHolidayPlan, MDate(), u"隠した休み"), kHidden);
    source.add(makeEventBody(day, kEventNote, MDate(), u"隠した日記"), kHidden | 0x40);
    HolidayCalendar calendar(&source);
    const DayInfo* info = calendar.dayInfo(day, 0);
    EXPECT_TRUE(info->daysOff.empty());
    EXPECT_FALSE(info->firstEvent);
    EXPECT_FALSE(info->note);
    // With everything hidden, the day falls back to its weekday type.
    EXPECT_EQ(info->dayType, day.weekday());

    // The same records shown count.
    EventListSource shown;
    // The same holiday row without the hidden bit makes the day a day off.
    shown.add(makeEventBody(day, kEventNationalHoliday, MDate::make(2025, 6, 10), u"隠した祝日"), 0x40);
    HolidayCalendar other(&shown);
    EXPECT_EQ(other.dayInfo(day, 0)->dayType, kDayOffType);
}

TEST(HolidayCalendarTest, PlansSpanTheirDaysAndTheUserHolidayComesFirst) {
    EventListSource source;
    // A plan from the 7th to the 9th with an end time in its end date.
    source.add(plan(MDate::make(2025, 3, 7).withTime(10, 0), kEventPlan,
                    MDate::make(2025, 3, 9).withTime(18, 0), u"旅行"));
    source.add(
        plan(MDate::make(2025, 3, 8), kEventPlan, MDate().withTime(12, 0), u"昼食会")); // end time only
    source.add(plan(MDate::make(2025, 3, 8), kEventHolidayPlan, MDate(), u"有給休暇"));
    source.add(plan(MDate::make(2025, 3, 9), kEventHolidayPlan, MDate(), u"代休"));
    source.add(plan(MDate::make(2025, 3, 9), kEventHolidayPlan, MDate(), u"予備"));
    source.add(makeEventBody(MDate::make(2025, 3, 9), kEventSeasonal, MDate(), u"記念"));
    source.add(makeEventBody(MDate::make(2025, 3, 8), kEventNote, MDate(), u"晴れ"));
    HolidayCalendar calendar(&source);

    struct Case {
        int day;
        const char16_t* first;
        std::u16string further;
        bool userHoliday;
    };
    // On the 8th the holiday plan comes first, and the plans spanning or starting that day follow
    // in filing order. A note is expected only on the 8th.
    const Case cases[] = {
        {6, u"", u"", false},
        {7, u"", u"旅行", false},
        {8, u"有給休暇", u"旅行|昼食会", true},
        // The user's day off takes the first place from the event; the second one follows.
        {9, u"代休", u"旅行|記念|予備", true},
        {10, u"", u"", false},
    };
    for (const Case& c : cases) {
        const MDate day = MDate::make(2025, 3, c.day);
        SCOPED_TRACE(dateText(day));
        const DayInfo* info = calendar.dayInfo(day, 0);
        EXPECT_EQ(info->firstEvent ? utf8(info->firstEvent->title().str()) : "", utf8(c.first));
        EXPECT_EQ(utf8(joinedTitles(info->furtherEvents)), utf8(c.further));
        // A user holiday changes dayType only; colourType stays the weekday because no national
        // day off is involved.
        EXPECT_EQ(info->dayType, c.userHoliday ? kUserHolidayType : day.weekday());
        EXPECT_EQ(info->colourType, day.weekday());
        EXPECT_EQ(info->isHoliday(), c.userHoliday);
        EXPECT_EQ(info->note.has_value(), c.day == 8);
    }
}

TEST(HolidayCalendarTest, UserHolidayOnANationalHoliday) {
    EventListSource source = newBookEvents();
    source.add(plan(MDate::make(2025, 5, 5), kEventHolidayPlan, MDate(), u"帰省"));
    HolidayCalendar calendar(&source);
    const DayInfo* info = calendar.dayInfo(MDate::make(2025, 5, 5), 0);
    // The user's plan sets dayType, while the national holiday keeps colourType and the daysOff
    // list.
    EXPECT_EQ(info->dayType, kUserHolidayType);
    EXPECT_EQ(info->colourType, kDayOffType);
    EXPECT_EQ(utf8(joinedTitles(info->daysOff)), utf8(u"こどもの日"));
    EXPECT_EQ(utf8(info->firstEvent->title().str()), utf8(u"帰省"));
}

TEST(HolidayCalendarTest, YearlyEventsFollowMonthYearsAndWeekdayRules) {
    EventListSource source;
    // Every month on the 25th from 2020 on.
    source.add(
        makeEventBody(MDate::make(2020, 0, 25), kEventAnniversary, MDate::make(4000, 0, 25), u"給料日"));
    // Only in 1990 (no end date).
    source.add(makeEventBody(MDate::make(1990, 6, 1), kEventAnniversary, MDate(), u"一度だけ"));
    // Every third Friday of November, 2000 to 2010.
    const MDate thirdFriday = MDate::make(2000, 11, 0).withTimeField(34);
    source.add(makeEventBody(thirdFriday, kEventAnniversary, thirdFriday.withYear(2010), u"ボジョレー"));
    HolidayCalendar calendar(&source);

    struct Case {
        MDate date;
        const char16_t* first;
    };
    // 2005-11-18 is the third Friday of November 2005, whose Fridays fall on the 4th, 11th and
    // 18th, so the 11th is not. 2011 is past the end year, 2019 is before the start year, and 1991
    // is past the one-off year.
    const Case cases[] = {
        {MDate::make(2025, 4, 25), u"給料日"},      {MDate::make(2019, 4, 25), u""},
        {MDate::make(1990, 6, 1), u"一度だけ"},     {MDate::make(1991, 6, 1), u""},
        {MDate::make(2005, 11, 18), u"ボジョレー"}, {MDate::make(2005, 11, 11), u""},
        {MDate::make(2011, 11, 18), u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dateText(c.date));
        const DayInfo* info = calendar.dayInfo(c.date, 0);
        EXPECT_EQ(info->firstEvent ? utf8(info->firstEvent->title().str()) : "", utf8(c.first));
        // Yearly events never make a day a holiday.
        EXPECT_FALSE(info->isHoliday());
    }
}

TEST(HolidayCalendarTest, TheWalkStopsAtTwentyFurtherEvents) {
    EventListSource source;
    const MDate day = MDate::make(2025, 8, 1);
    // 25 plans on one day, five more than the calendar keeps.
    for (int i = 0; i < 25; ++i)
        source.add(plan(day, kEventPlan, MDate(), u"予定"));
    source.add(makeEventBody(day, kEventNote, MDate(), u"日記")); // filed after the plans of the day
    HolidayCalendar calendar(&source);
    const DayInfo* info = calendar.dayInfo(day, 0);
    // The walk stops once twenty further events are taken, so the note filed after them is never
    // reached.
    EXPECT_EQ(info->furtherEvents.size(), 20u);
    EXPECT_FALSE(info->note);
}

TEST(HolidayCalendarTest, ASundayHolidayAtMonthEndCarriesIntoTheNextMonth) {
    EventListSource source;
    // 2025-11-30 is a Sunday.
    source.add(
        makeEventBody(MDate::make(2025, 11, 30), kEventNationalHoliday, MDate::make(2025, 11, 30), u"祝日"));
    HolidayCalendar calendar(&source);
    std::vector<std::string> holidays;
    // From 29 November to 31 January, only the Sunday holiday and its Monday substitute on 1
    // December may come out; later days must not pick up the carry.
    for (MDate day = MDate::make(2025, 11, 29); day.before(MDate::make(2026, 2, 1)); day = day.nextDay())
        if (calendar.dayInfo(day, 0)->isHoliday()) holidays.push_back(dateText(day));
    EXPECT_EQ(holidays, (std::vector<std::string>{"2025-11-30", "2025-12-01"}));
}
