// Events and plans of a book: series kept together by the questions, deletions that can be put
// back, and the one-line text of an event.
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// The scripted answers: kYes limits the change or deletion to the asked-about day, kNo applies it
// to the whole series, and kCancel stops it, as the deletion cases (1, 5 and 0 plans removed) and
// the text changes below show.
constexpr int kYes = 1, kNo = -1, kCancel = 0;
// The question expected when one plan of a series is deleted; it is compared whole with the last
// message shown, so its wording must match the code under test exactly.
const std::u16string kSeriesDelete = u"定期的な予定を削除しようとしています。\n同一予定を全て削除する場合は["
                                     u"いいえ]ボタンを押してください。\n\nこの日"
                                     u"の予定だけを削除しますか？";
// The matching question for changing the texts of one plan of a series, checked the same way.
const std::u16string kSeriesChange = u"定期的な予定を修正しようとしています。\n同一予定を全て修正する場合は["
                                     u"いいえ]ボタンを押してください。\n\nこの日"
                                     u"の予定だけを修正しますか？";

// Each test gets a fresh ledger; messages is loaded with an answer before any call that may ask,
// and afterwards shows what was asked.
class EventOps : public testing::Test {
protected:
    // ASSERT inside SetUp ends the test before its body runs if the ledger cannot be created, so
    // no test works on an unopened book.
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }

    // Five Wednesdays from 2025-03-05, each with its own note.
    std::vector<RecordTag*> weeklySeries(std::u16string_view title = u"英会話") {
        // The dates run 3/5, 3/12, 3/19, 3/26 and 4/2, so index 2 is 3/19, the day the deletion
        // test expects to come first.
        std::vector<MDate> days;
        for (int i = 0; i < 5; ++i)
            days.push_back(MDate::make(2025, 3, 5).addDays(7 * i));
        std::vector<RecordTag*> plans = createPlanSeries(book, days, title, kEventPlan, u"駅前");
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_EQ(plans.size(), 5u);
        return plans;
    }
    // A plain scan over every event record; the result keeps the order of eventRecords, which the
    // first test compares with creation order to show that a series sorts by date.
    std::vector<RecordTag*> plansTitled(std::u16string_view title) {
        std::vector<RecordTag*> found;
        for (RecordTag* tag : eventRecords(book))
            if (eventTitle(book.record(tag)) == title) found.push_back(tag);
        return found;
    }

    // Declared before book because book is built from place.folders, and members are initialised
    // in declaration order.
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
};

TEST_F(EventOps, ASeriesSharesTheFirstPlansSlotAndSortsByDate) {
    const std::vector<RecordTag*> plans = weeklySeries();
    for (RecordTag* plan : plans) {
        // Every plan, the first one included, carries the first plan's slot as its series number;
        // the tag's value holds the year.
        EXPECT_EQ(eventSeries(book.record(plan)), plans[0]->slot);
        EXPECT_EQ(plan->kind, kEventPlan);
        EXPECT_EQ(plan->value, 2025);
        EXPECT_EQ(book.text(eventNote(book.record(plan))), MString(u"駅前"));
    }
    EXPECT_EQ(plansTitled(u"英会話"), plans);
    // An empty title gives no plans, and neither does the anniversary kind, so a series is refused
    // for both.
    EXPECT_TRUE(createPlanSeries(book, {MDate::make(2025, 4, 1)}, u"", kEventPlan).empty());
    EXPECT_TRUE(createPlanSeries(book, {MDate::make(2025, 4, 1)}, u"旅行", kEventAnniversary).empty());
}

TEST_F(EventOps, DeletingOneDayOfASeriesAsksThisDayOrAll) {
    struct Case {
        int answer;
        bool done;
        size_t removed;
    } cases[] = {{kYes, true, 1}, {kNo, true, 5}, {kCancel, false, 0}};
    for (const Case& c : cases) {
        // '0' + answer + 1 gives 講座2 for kYes, 講座0 for kNo and 講座1 for kCancel, so each pass
        // counts only its own series even though earlier series stay in the book.
        const std::u16string title = u"講座" + std::u16string(1, char16_t(u'0' + c.answer + 1));
        const std::vector<RecordTag*> plans = weeklySeries(title);
        // Read before deleting, because the tag may be freed by the call.
        const int32_t slot = plans[2]->slot;
        // Cleared so shown() holds only this pass's question.
        messages.clear();
        messages.answer(c.answer);
        const EventDeletion deletion = deleteEvent(book, plans[2], EventDeleteMode::Ask);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last(), kSeriesDelete);
        // A three-way question, since cancelling must be possible as well as choosing this day or
        // all.
        EXPECT_EQ(messages.shown()[0].type, MsgQuestionCancel);
        EXPECT_EQ(deletion.done, c.done);
        EXPECT_EQ(deletion.removed.size(), c.removed);
        EXPECT_EQ(plansTitled(title).size(), 5 - c.removed) << "answer " << c.answer;
        // Even when all five go, removed[0] is the asked-about day, with its slot and note text
        // kept so it can be restored.
        if (!deletion.removed.empty()) {
            EXPECT_EQ(deletion.removed[0].slot, slot);
            EXPECT_EQ(eventDate(deletion.removed[0].body.data()), MDate::make(2025, 3, 19))
                << "the day asked about comes first";
            EXPECT_EQ(deletion.removed[0].note, MString(u"駅前"));
        }
    }
}

TEST_F(EventOps, DeletingWithoutQuestionsTakesTheSeriesUnlessOnlyThisDayIsMeant) {
    std::vector<RecordTag*> plans = weeklySeries(u"一回だけ");
    // ThisDayOnly removes just the given plan; Silently takes all five even when started from the
    // last one, and neither asks.
    EXPECT_EQ(deleteEvent(book, plans[0], EventDeleteMode::ThisDayOnly).removed.size(), 1u);
    EXPECT_EQ(plansTitled(u"一回だけ").size(), 4u);
    plans = weeklySeries(u"まとめて");
    EXPECT_EQ(deleteEvent(book, plans[4], EventDeleteMode::Silently).removed.size(), 5u);
    EXPECT_TRUE(plansTitled(u"まとめて").empty());
    EXPECT_TRUE(messages.empty());
}

// When the first plan goes, its slot is free while the four survivors still carry that slot as
// their series number; a new series placed in that slot must get another number, or the survivors
// would join it.
TEST_F(EventOps, ANewSeriesInTheSlotOfADeletedFirstPlanStaysApart) {
    const std::vector<RecordTag*> first = weeklySeries(u"古い");
    const int32_t oldSeries = first[0]->slot;
    // Only the first day goes: its slot is free again while four days keep its number.
    ASSERT_EQ(deleteEvent(book, first[0], EventDeleteMode::ThisDayOnly).removed.size(), 1u);
    const std::vector<RecordTag*> second =
        createPlanSeries(book, {MDate::make(2025, 6, 2), MDate::make(2025, 6, 9)}, u"新しい", kEventPlan);
    ASSERT_EQ(second.size(), 2u);
    const int32_t newSeries = eventSeries(book.record(second[0]));
    EXPECT_NE(newSeries, oldSeries);
    EXPECT_EQ(eventSeries(book.record(second[1])), newSeries);
    // Deleting the new series silently must leave the four old plans untouched.
    deleteEvent(book, second[0], EventDeleteMode::Silently);
    EXPECT_EQ(plansTitled(u"古い").size(), 4u);
    EXPECT_TRUE(plansTitled(u"新しい").empty());
}

TEST_F(EventOps, ChangingTheTextsOfASeriesAsksThisDayOrAll) {
    const std::vector<RecordTag*> plans = weeklySeries(u"ヨガ");
    messages.answer(kCancel);
    // Cancel returns nullptr and renames nothing.
    EXPECT_EQ(changeEventTexts(book, plans[1], u"ピラティス", std::nullopt), nullptr);
    EXPECT_EQ(messages.last(), kSeriesChange);
    EXPECT_EQ(plansTitled(u"ヨガ").size(), 5u);

    messages.answer(kYes);
    // With kYes only plans[1] is renamed, and passing an empty note clears the note field to 0.
    EXPECT_EQ(changeEventTexts(book, plans[1], u"ピラティス", u""), plans[1]);
    EXPECT_EQ(plansTitled(u"ピラティス"), std::vector<RecordTag*>{plans[1]});
    EXPECT_EQ(eventNote(book.record(plans[1])), 0) << "an empty note removes it";

    messages.answer(kNo);
    // With kNo the note goes to all five; the title was not given, so the four plans still titled
    // ヨガ keep it.
    EXPECT_EQ(changeEventTexts(book, plans[3], std::nullopt, u"公民館"), plans[3]);
    for (RecordTag* plan : plans)
        EXPECT_EQ(book.text(eventNote(book.record(plan))), MString(u"公民館"));
    EXPECT_EQ(plansTitled(u"ヨガ").size(), 4u) << "only the note was given";

    messages.clear();
    // Nothing to change, or an empty title, returns nullptr without asking.
    EXPECT_EQ(changeEventTexts(book, plans[0], std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(changeEventTexts(book, plans[0], u"", std::nullopt), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(EventOps, KindsDecideWhetherToAskDeleteOrKeep) {
    RecordTag* note = createEvent(book, MDate::make(2025, 5, 1), u"日記", kEventNote, u"晴れ");
    ASSERT_TRUE(note);
    // Read before deletion so the test can check afterwards that the note chain's text was freed.
    const int32_t chain = eventNote(book.record(note));
    // A note event asks a plain confirmation question, and answer 0 keeps it.
    messages.answer(0);
    EXPECT_FALSE(deleteEvent(book, note, EventDeleteMode::Ask).done);
    EXPECT_EQ(messages.last(), u"削除してよろしいですか？");
    messages.answer(kYes);
    const EventDeletion deletion = deleteEvent(book, note, EventDeleteMode::Ask);
    ASSERT_TRUE(deletion.done);
    EXPECT_TRUE(book.text(chain).empty()) << "the note chain is freed";

    // Put back as the undo buffer would: title, date, kind and note.
    RecordTag* back = restoreEvent(book, deletion.removed.at(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(eventTitle(book.record(back)), MString(u"日記"));
    EXPECT_EQ(back->kind, kEventNote);
    EXPECT_EQ(book.text(eventNote(book.record(back))), MString(u"晴れ"));

    messages.clear();
    RecordTag* term = nullptr;
    RecordTag* holiday = nullptr;
    for (RecordTag* tag : eventRecords(book)) {
        if (!term && tag->kind == kEventSolarTerm) term = tag;
        if (!holiday && tag->kind == kEventNationalHoliday) holiday = tag;
    }
    ASSERT_TRUE(term && holiday);
    // Built-in solar terms and national holidays are deleted without asking, and the solar term's
    // tag becomes free.
    EXPECT_TRUE(deleteEvent(book, term, EventDeleteMode::Ask).done);
    EXPECT_TRUE(term->isFree());
    EXPECT_TRUE(deleteEvent(book, holiday, EventDeleteMode::Ask).done);
    EXPECT_TRUE(messages.empty()) << "holidays and solar terms go without asking";

    // For an event of kind 13, Silently reports done but removes nothing, and its tag stays in
    // use.
    RecordTag* kept = book.addEvent(makeEventBody(MDate::make(2025, 5, 2), 13, MDate(), u"その他"));
    const EventDeletion keep = deleteEvent(book, kept, EventDeleteMode::Silently);
    EXPECT_TRUE(keep.done);
    EXPECT_TRUE(keep.removed.empty());
    EXPECT_FALSE(kept->isFree());

    // Neither the event marker nor the entry marker can be deleted.
    EXPECT_FALSE(deleteEvent(book, book.eventMarker(), EventDeleteMode::Silently).done);
    EXPECT_FALSE(deleteEvent(book, book.entryMarker(), EventDeleteMode::Silently).done);
}

TEST_F(EventOps, CreateAndChangeRefuseWhatIsNoEvent) {
    // Refused: an empty title, kinds 0 and 23, and an empty date.
    EXPECT_EQ(createEvent(book, MDate::make(2025, 5, 1), u"", kEventPlan), nullptr);
    EXPECT_EQ(createEvent(book, MDate::make(2025, 5, 1), u"x", 0), nullptr);
    EXPECT_EQ(createEvent(book, MDate::make(2025, 5, 1), u"x", 23), nullptr);
    EXPECT_EQ(createEvent(book, MDate(), u"x", kEventPlan), nullptr);
    RecordTag* plan =
        createEvent(book, MDate::make(2025, 5, 1), u"あいうえおかきくけこさしすせそたちつてとな", kEventPlan);
    ASSERT_TRUE(plan);
    EXPECT_EQ(eventTitle(book.record(plan)).length(), 20u);
    // A change with an empty title, or aimed at the entry marker, fails and leaves the date as it
    // was.
    EXPECT_FALSE(changeEvent(book, plan, MDate::make(2025, 5, 2), u""));
    EXPECT_FALSE(changeEvent(book, book.entryMarker(), MDate::make(2025, 5, 2)));
    EXPECT_EQ(eventDate(book.record(plan)), MDate::make(2025, 5, 1));
}

TEST_F(EventOps, AMovedPlanIsRefiledAndTheCalendarFollows) {
    RecordTag* plan = createEvent(book, MDate::make(2025, 7, 1), u"休暇", kEventHolidayPlan);
    ASSERT_TRUE(plan);
    // A holiday plan makes its day a non-business day.
    EXPECT_FALSE(book.isBusinessDay(MDate::make(2025, 7, 1)));
    // The dialog sets the kind on the tag; moving makes the body follow it.
    plan->kind = kEventPlan;
    // Moving the plan copies the tag's kind into the body, re-keys the tag for the new date, time
    // and kind, and drops 7/1 from the calendar's holidays.
    ASSERT_TRUE(changeEvent(book, plan, MDate::make(2025, 7, 8).withTime(9, 30), u"通院"));
    EXPECT_EQ(eventKind(book.record(plan)), kEventPlan);
    EXPECT_EQ(plan->key, eventTagKey(MDate::make(2025, 7, 8).withTime(9, 30), kEventPlan));
    EXPECT_TRUE(book.isBusinessDay(MDate::make(2025, 7, 1)));
    const DayInfo* info = book.dayInfo(MDate::make(2025, 7, 8));
    ASSERT_TRUE(info);
    // The moved plan now appears in the further events of its new day.
    ASSERT_EQ(info->furtherEvents.size(), 1u);
    EXPECT_EQ(info->furtherEvents[0].title(), MString(u"通院"));
    // Still found where the list files it.
    bool found = false;
    // Walks the in-use tags to check that the refiled tag is still linked into the list.
    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag))
        found = found || tag == plan;
    EXPECT_TRUE(found);
    EXPECT_EQ(plansTitled(u"通院"), std::vector<RecordTag*>{plan});
}

TEST(EventText, PartsByFlag) {
    // A yearly event first held in 1990; flag byte 0 set to 1 turns the year count on, noFirstYear
    // moves the start to year 44, the year the built-in table uses for any year, and uncounted
    // clears the flag.
    EventBody yearly =
        makeEventBody(MDate::make(1990, 6, 10), kEventAnniversary, MDate::make(4000, 6, 10), u"結婚記念日");
    setEventFlagByte(yearly.data(), 0, 1);
    EventBody noFirstYear = yearly;
    setEventDate(noFirstYear.data(), MDate::make(44, 6, 10));
    EventBody uncounted = yearly;
    setEventFlagByte(uncounted.data(), 0, 0);
    const EventBody untimed = makeEventBody(MDate::make(2025, 3, 7), kEventPlan, MDate(), u"歯医者");
    const EventBody timed = makeEventBody(MDate::make(2025, 3, 7).withTime(9, 5), kEventPlan,
                                          MDate().withTimeField(100 + 10 * 12 + 6), u"歯医者");
    const EventBody span =
        makeEventBody(MDate::make(2025, 3, 7), kEventHolidayPlan, MDate::make(2025, 3, 9), u"旅行");
    // Shown on 2025-06-10, so the yearly event counts 2025 − 1990 = 35.
    const MDate shown = MDate::make(2025, 6, 10);
    struct Case {
        const EventBody* body;
        int parts;
        std::u16string note;
        std::u16string text;
    } cases[] = {
        {&yearly, kEventTextYears, u"", u"結婚記念日(35)"},
        {&yearly, 0, u"", u"結婚記念日"},
        {&uncounted, kEventTextYears, u"", u"結婚記念日"},
        {&noFirstYear, kEventTextYears, u"", u"結婚記念日"},
        {&untimed, kEventTextStartTime | kEventTextEndTime, u"", u" 歯医者"},
        {&timed, kEventTextStartTime | kEventTextEndTime, u"", u" 09:05-10:30 歯医者"},
        {&timed, kEventTextEndTime, u"", u"-10:30 歯医者"},
        {&untimed, kEventTextNote, u"保険証", u"歯医者(保険証)"},
        {&untimed, 0, u"保険証", u"歯医者"},
        {&span, kEventTextTerm, u"", u"旅行 <期間:3/7(金)～3/9(日)> "},
        {&untimed, kEventTextTerm, u"", u"歯医者"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eventText(c.body->data(), shown, c.parts, c.note), MString(c.text))
            << MString(c.text).toUtf8();
    // Before its first year an event counts nothing.
    EXPECT_EQ(eventText(yearly.data(), MDate::make(1985, 6, 10), kEventTextYears), MString(u"結婚記念日"));
}

} // namespace
} // namespace tavimo::test::ledgertest
