// The calendar of an open ledger: its own event records read through the calendar, business days.
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class LedgerCalendar : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
};

TEST_F(LedgerCalendar, BusinessDaysSkipWeekendsAndTheDaysOffOfTheBook) {
    struct Case {
        MDate date;
        bool business;
    } cases[] = {
        {MDate::make(2025, 1, 13), false}, // Monday, Coming of Age Day (second Monday)
        {MDate::make(2025, 1, 14), true},
        {MDate::make(2025, 1, 12), false}, // Sunday
        {MDate::make(2025, 1, 11), false}, // Saturday
        {MDate::make(2025, 5, 6), false},  // Tuesday, substitute for Sunday 4 May
        {MDate::make(2026, 9, 22), false}, // Tuesday between two holidays
        {MDate::make(2026, 9, 24), true},
        {MDate::make(2025, 12, 31), false}, // Wednesday, a year-end day off (kind 8)
        {MDate::make(2025, 12, 30), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(book.isBusinessDay(c.date), c.business)
            << c.date.year() << "-" << c.date.month() << "-" << c.date.day();
}

TEST_F(LedgerCalendar, AnAddedDayOffOfTheUserCountsAtOnce) {
    const MDate day = MDate::make(2025, 6, 11);
    ASSERT_TRUE(book.isBusinessDay(day));
    book.addEvent(makeEventBody(day, kEventHolidayPlan, MDate(), u"休暇"));
    EXPECT_FALSE(book.isBusinessDay(day));
    const DayInfo* info = book.dayInfo(day);
    ASSERT_TRUE(info && info->firstEvent);
    EXPECT_EQ(info->firstEvent->title(), MString(u"休暇"));
    EXPECT_EQ(info->dayType, kUserHolidayType);
}

} // namespace
} // namespace tavimo::test::ledgertest
