// Plans and yearly events stored the way the calendar's dialogs and grid change them: every field
// in one call, and an undo image only when something changed.
#include "ledger/PlanOps.h"
#include "ledger/EventFields.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/RecordBuffers.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// These are the scripted answers to the yes/no/cancel question. The tests use kYes to change this
// day only, kNo to change the whole series, and kCancel to drop the change.
constexpr int kYes = 1, kNo = -1, kCancel = 0;

class PlanOps : public testing::Test {
protected:
    // Each test starts from a new ledger at the fixture's place. A failed assertion here stops the
    // test before its body runs.
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }

    // Collects every event record with the given title, so a test can count how many days of a
    // series a change reached.
    std::vector<RecordTag*> plansTitled(std::u16string_view title) {
        std::vector<RecordTag*> found;
        for (RecordTag* tag : eventRecords(book))
            if (readEvent(book, tag).title == title) found.push_back(tag);
        return found;
    }

    // Members are built in declaration order, and book takes place.folders in its initializer, so
    // place must stay declared before book.
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
    // Holds the undo image that the storing calls record and that take() restores.
    RecordBuffers buffers;
};

TEST_F(PlanOps, AStoredPlanCarriesEveryFieldAndAChangeCanBeUndone) {
    const MDate start = MDate::make(2025, 7, 1).withTime(9, 30);
    const MDate end = MDate::make(2025, 7, 3).withTime(17, 0);
    RecordTag* plan =
        storePlan(book, buffers, nullptr, {start, end, kEventHolidayPlan, true, u"旅行", u"京都"});
    ASSERT_TRUE(plan);
    EventFields f = readEvent(book, plan);
    EXPECT_EQ(f.kind, kEventHolidayPlan);
    EXPECT_EQ(f.date, start);
    EXPECT_EQ(f.endDate, end);
    EXPECT_TRUE(f.countdown);
    EXPECT_EQ(f.title, MString(u"旅行"));
    EXPECT_EQ(book.text(f.note), MString(u"京都"));
    EXPECT_FALSE(book.isBusinessDay(MDate::make(2025, 7, 1))) << "the calendar knows the day off";
    // A new plan records AfterAddition as its undo code.
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::AfterAddition);

    // Title and note not given stay; the kind, days, times and mark follow the change.
    const MDate moved = MDate::make(2025, 7, 10);
    // Passing the existing tag changes that plan and returns the same tag. std::nullopt for title
    // and note keeps what is stored.
    ASSERT_EQ(storePlan(book, buffers, plan,
                        {moved, MDate().withTime(12, 0), kEventPlan, false, std::nullopt, std::nullopt}),
              plan);
    f = readEvent(book, plan);
    EXPECT_EQ(plan->kind, kEventPlan);
    EXPECT_EQ(f.kind, kEventPlan);
    EXPECT_EQ(f.date, moved);
    EXPECT_EQ(f.endDate, MDate().withTime(12, 0));
    EXPECT_FALSE(f.countdown);
    EXPECT_EQ(f.title, MString(u"旅行"));
    EXPECT_EQ(book.text(f.note), MString(u"京都"));
    // Changing the kind from holiday plan to plain plan makes July 1 a business day again.
    EXPECT_TRUE(book.isBusinessDay(MDate::make(2025, 7, 1)));

    // Taking the undo restores the start, end and countdown from before the change.
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    f = readEvent(book, plan);
    EXPECT_EQ(f.date, start);
    EXPECT_EQ(f.endDate, end);
    EXPECT_TRUE(f.countdown);

    // A new plan whose title is empty or not given is refused with nullptr, in both forms.
    EXPECT_EQ(storePlan(book, buffers, nullptr, {start, MDate(), kEventPlan, false, u"", std::nullopt}),
              nullptr);
    EXPECT_EQ(
        storePlan(book, buffers, nullptr, {start, MDate(), kEventPlan, false, std::nullopt, std::nullopt}),
        nullptr);
}

TEST_F(PlanOps, ASeriesGetsItsTimesAndAnUndoThatTakesTheFirstDay) {
    const std::vector<MDate> days{MDate::make(2025, 3, 5), MDate::make(2025, 3, 12),
                                  MDate::make(2025, 3, 19)};
    // The change's dates carry only times. Each day of the series is combined with the start time,
    // while the end keeps the time alone.
    const PlanChange change{
        MDate().withTime(10, 0), MDate().withTime(11, 30), kEventPlan, true, u"英会話", u"駅前"};
    const std::vector<RecordTag*> made = storePlanSeries(book, buffers, days, change);
    ASSERT_EQ(made.size(), 3u);
    for (size_t i = 0; i < made.size(); ++i) {
        const EventFields f = readEvent(book, made[i]);
        EXPECT_EQ(f.date, days[i].withTime(10, 0));
        EXPECT_EQ(f.endDate, MDate().withTime(11, 30)) << "a day's plan keeps the end time alone";
        EXPECT_TRUE(f.countdown);
        // Every plan of the series records the first plan's slot as its series.
        EXPECT_EQ(f.series, made[0]->slot);
    }
    // The undo image of the series points at the first day's plan.
    EXPECT_EQ(buffers.undoBuffer().tag, made[0]);
    // An empty list of days makes no plans.
    EXPECT_TRUE(storePlanSeries(book, buffers, {}, change).empty());
}

TEST_F(PlanOps, ACancelledOrEmptyChangeLeavesBookAndUndoAsTheyWere) {
    const std::vector<RecordTag*> series =
        storePlanSeries(book, buffers, {MDate::make(2025, 4, 2), MDate::make(2025, 4, 9)},
                        {MDate(), MDate(), kEventPlan, false, u"ヨガ", std::nullopt});
    ASSERT_EQ(series.size(), 2u);
    RecordTag* single = addPlan(book, buffers, MDate::make(2025, 4, 3), u"歯医者");
    ASSERT_TRUE(single);
    // Kept so the test can show that the refused and cancelled calls below leave the undo image
    // where addPlan put it.
    const RecordTag* undoneBefore = buffers.undoBuffer().tag;

    // A change to one day of a series asks a question, and kCancel makes storePlan return nullptr
    // without changing anything.
    messages.answer(kCancel);
    EXPECT_EQ(storePlan(book, buffers, series[1],
                        {MDate::make(2025, 4, 10), MDate(), kEventPlan, false, u"体操", std::nullopt}),
              nullptr);
    messages.answer(kCancel);
    EXPECT_FALSE(retitlePlan(book, buffers, series[1], u"体操"));
    EXPECT_FALSE(retitlePlan(book, buffers, single, u"歯医者")) << "the same title";
    EXPECT_FALSE(movePlan(book, buffers, single, MDate::make(2025, 4, 3))) << "already on that day";
    messages.answer(kCancel);
    EXPECT_FALSE(deleteEventWithUndo(book, buffers, series[0]));
    // After all the refused and cancelled calls, the undo still holds addPlan's AfterAddition
    // image.
    EXPECT_EQ(buffers.undoBuffer().tag, undoneBefore);
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::AfterAddition);
    EXPECT_EQ(plansTitled(u"ヨガ").size(), 2u);
    EXPECT_EQ(readEvent(book, series[1]).date, MDate::make(2025, 4, 9));

    messages.answer(kNo); // the whole series
    EXPECT_TRUE(retitlePlan(book, buffers, series[0], u"体操"));
    EXPECT_EQ(plansTitled(u"体操").size(), 2u);
    messages.answer(kYes); // this day only
    EXPECT_TRUE(deleteEventWithUndo(book, buffers, series[0]));
    // Deleting records BeforeDeletion. Deleting only this day leaves one of the two plans titled
    // 体操.
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::BeforeDeletion);
    EXPECT_EQ(plansTitled(u"体操").size(), 1u);
}

// A move keeps the start time and the span. The plan runs from 5/30 8:00 to 6/2 18:00, so moving
// it to 6/27 puts the end at 6/30 18:00.
TEST_F(PlanOps, AMovedPlanKeepsItsTimeAndLength) {
    RecordTag* plan =
        storePlan(book, buffers, nullptr,
                  {MDate::make(2025, 5, 30).withTime(8, 0), MDate::make(2025, 6, 2).withTime(18, 0),
                   kEventPlan, false, u"出張", std::nullopt});
    ASSERT_TRUE(plan);
    ASSERT_TRUE(movePlan(book, buffers, plan, MDate::make(2025, 6, 27)));
    const EventFields f = readEvent(book, plan);
    EXPECT_EQ(f.date, MDate::make(2025, 6, 27).withTime(8, 0));
    EXPECT_EQ(f.endDate, MDate::make(2025, 6, 30).withTime(18, 0));
    // A move records BeforeChange, so its undo restores the old dates.
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::BeforeChange);
    // The entry marker is not a plan, so moving it is refused.
    EXPECT_FALSE(movePlan(book, buffers, book.entryMarker(), MDate::make(2025, 6, 1)));
}

TEST_F(PlanOps, AYearlyEventStoresItsCodesAndOnlyTheTextsGiven) {
    const MDate start = MDate::make(1990, 5, 3), end = MDate::make(2030, 5, 3);
    // No undo buffer is passed for yearly events. A stored yearly event reads back with kind
    // kEventAnniversary.
    RecordTag* event = storeYearlyEvent(book, nullptr, {start, end, true, u"結婚記念日", u"花"});
    ASSERT_TRUE(event);
    EventFields f = readEvent(book, event);
    EXPECT_EQ(f.kind, kEventAnniversary);
    EXPECT_EQ(f.date, start);
    EXPECT_EQ(f.endDate, end);
    EXPECT_TRUE(f.countsYears);

    // The title is not given, so the stored title stays. The given note replaces the old one, and
    // a blank end date is stored blank.
    ASSERT_EQ(
        storeYearlyEvent(book, event, {MDate::make(1991, 6, 1), MDate(), false, std::nullopt, u"ケーキ"}),
        event);
    f = readEvent(book, event);
    EXPECT_EQ(f.date, MDate::make(1991, 6, 1));
    EXPECT_EQ(f.endDate, MDate());
    EXPECT_FALSE(f.countsYears);
    EXPECT_EQ(f.title, MString(u"結婚記念日"));
    EXPECT_EQ(book.text(f.note), MString(u"ケーキ"));
    EXPECT_EQ(storeYearlyEvent(book, nullptr, {start, end, false, std::nullopt, std::nullopt}), nullptr)
        << "a new event needs a title";
    // Reading a record that is not an event gives kind 0.
    EXPECT_EQ(readEvent(book, book.entryMarker()).kind, 0);
}

} // namespace
} // namespace tavimo::test::ledgertest
