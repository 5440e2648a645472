// The date picker's data: a month in weeks with the book's days off, day and year moves that cut
// the day to the month, and the captions with era names.
#include "ledger/MonthGrid.h"
#include "ledger/Ledger.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class MonthGridTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
};

TEST_F(MonthGridTest, DaysStartUnderTheirWeekdayAndCarryTheDaysOff) {
    // May 2025 begins on a Thursday; 3-5 are holidays and 6 the substitute for Sunday the 4th.
    const MonthGrid sunday = monthGrid(&book, 2025, 5, 6);
    EXPECT_EQ(sunday.columnWeekdays[0], 6);
    EXPECT_EQ(sunday.leadingBlanks, 4);
    ASSERT_EQ(sunday.days.size(), 31u);
    EXPECT_EQ(sunday.rowCount(), 5);
    EXPECT_EQ(sunday.columnOf(4), 0); // Sunday
    const MonthGrid monday = monthGrid(&book, 2025, 5, 0);
    EXPECT_EQ(monday.leadingBlanks, 3);
    EXPECT_EQ(monday.columnOf(4), 6);
    EXPECT_EQ(monthGrid(&book, 2025, 5, 99).firstWeekday, 6);

    for (int d : {3, 4, 5, 6})
        EXPECT_TRUE(sunday.days[size_t(d - 1)].dayOff) << d;
    EXPECT_EQ(sunday.days[5].dayOffName, MString(u"振替休日"));
    EXPECT_FALSE(sunday.days[6].dayOff);
    EXPECT_FALSE(sunday.days[9].dayOff); // a Saturday is no day off
    EXPECT_EQ(sunday.days[9].weekday, 5);

    // Without a book only the weekdays are known.
    const MonthGrid plain = monthGrid(nullptr, 2025, 5, 6);
    EXPECT_FALSE(plain.days[2].dayOff);
}

TEST_F(MonthGridTest, MonthLengthsAndLeapDays) {
    EXPECT_EQ(monthGrid(nullptr, 2024, 2, 6).days.size(), 29u);
    EXPECT_EQ(monthGrid(nullptr, 2025, 2, 6).days.size(), 28u);
    EXPECT_EQ(monthGrid(nullptr, 2026, 2, 6).rowCount(), 4); // 1 February 2026 is a Sunday
    EXPECT_EQ(monthGrid(nullptr, 2026, 8, 6).rowCount(), 6);

    EXPECT_EQ(dateInMonth(MDate::make(2024, 1, 31), 2), MDate::make(2024, 2, 29));
    EXPECT_EQ(dateInMonth(MDate::make(2025, 1, 31), 2), MDate::make(2025, 2, 28));
    EXPECT_EQ(dateInMonth(MDate::make(2025, 3, 31), 4), MDate::make(2025, 4, 30));
    EXPECT_EQ(dateInMonth(MDate::make(2025, 2, 15), 12), MDate::make(2025, 12, 15));
    EXPECT_EQ(dateMovedByYears(MDate::make(2024, 2, 29), 1), MDate::make(2025, 2, 28));
    EXPECT_EQ(dateMovedByYears(MDate::make(2024, 2, 29), 4), MDate::make(2028, 2, 29));
    EXPECT_EQ(dateMovedByYears(MDate::make(2024, 2, 29), -6), MDate::make(2018, 2, 28));
    EXPECT_EQ(dateMovedByYears(MDate::make(3999, 5, 1), 6).year(), MDate::kLastYear);
}

TEST_F(MonthGridTest, YearCaptionsNameTheEra) {
    EXPECT_EQ(pickerYearCaption(MDate::make(2025, 3, 7)), MString(u"2025年(令和7年)"));
    const std::array<int, 9> years = yearGridYears(2021);
    EXPECT_EQ(years.front(), 2017);
    EXPECT_EQ(years[4], 2021);
    EXPECT_EQ(years.back(), 2025);
    // The era of the picked day in that year: May 2019 is already 令和.
    EXPECT_EQ(pickerYearCell(MDate::make(2021, 6, 1), 2019), MString(u"2019年\n令和元年"));
    EXPECT_EQ(pickerYearCell(MDate::make(2021, 1, 1), 2019), MString(u"2019年\n平成31年"));
}

} // namespace
} // namespace tavimo::test::ledgertest
