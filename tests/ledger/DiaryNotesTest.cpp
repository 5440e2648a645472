// The diary note of a day kept through the event operations: made, changed, cut, emptied,
// weather only, and the weather codes that only imports bring.
#include "ledger/DiaryNotes.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

// Opens a fresh book per test; notesOf counts the note events of a day, which the tests use to
// check that a change keeps one note and emptying leaves none.
class DiaryNotes : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.newLedger(place.book())); }
    int notesOf(MDate date) {
        int n = 0;
        for (RecordTag* tag : eventRecords(book))
            if (tag->kind == kEventNote && eventDate(book.record(tag)).sameDay(date)) ++n;
        return n;
    }
    LedgerPlace place;
    ScriptedMessages messages;
    Ledger book{place.folders};
    const MDate day = MDate::make(2025, 3, 7);
};

TEST_F(DiaryNotes, ANoteIsMadeChangedAndDeleted) {
    EXPECT_EQ(diaryNoteOf(book, day).record, nullptr);
    // A null record makes a new note; the title is taken from the text's first line and the
    // weather is kept apart from the text.
    DiaryChange made = storeDiaryNote(book, day, nullptr, u"", u"買物の日\r\n牛乳が安かった", 2);
    ASSERT_TRUE(made.stored && made.record);
    DiaryNote note = diaryNoteOf(book, day);
    EXPECT_EQ(note.record, made.record);
    EXPECT_EQ(note.text, MString(u"買物の日\r\n牛乳が安かった"));
    EXPECT_EQ(note.weather, 2);
    EXPECT_EQ(eventTitle(book.record(note.record)), MString(u"買物の日"));

    // Unchanged text and weather: nothing stored.
    EXPECT_FALSE(storeDiaryNote(book, day, note.record, note.text.view(), note.text.view(), 2).stored);

    // The new text starts with a line break, so its first line is empty and the title falls back
    // to the dated form.
    DiaryChange changed = storeDiaryNote(book, day, note.record, note.text.view(), u"\r\n二行目から", 4);
    EXPECT_TRUE(changed.stored);
    EXPECT_EQ(changed.record, note.record);
    EXPECT_EQ(eventTitle(book.record(note.record)), MString(u"2025年03月07日の日記・メモ"));
    EXPECT_EQ(diaryNoteOf(book, day).weather, 4);
    EXPECT_EQ(notesOf(day), 1);

    // An empty text with weather 0 deletes the note outright and hands back no record.
    DiaryChange emptied = storeDiaryNote(book, day, note.record, u"\r\n二行目から", u"", 0);
    EXPECT_TRUE(emptied.stored);
    EXPECT_EQ(emptied.record, nullptr);
    EXPECT_EQ(notesOf(day), 0);
    EXPECT_TRUE(messages.empty()); // deleted without asking
}

TEST_F(DiaryNotes, LongTextsAreCutAndAWeatherAloneBecomesTheText) {
    // 1500 units are more than a note keeps; the stored text is cut to kDiaryTextUnits.
    const std::u16string longText(1500, u'記');
    DiaryChange made = storeDiaryNote(book, day, nullptr, u"", longText, 0);
    ASSERT_TRUE(made.record);
    EXPECT_EQ(diaryNoteOf(book, day).text.length(), kDiaryTextUnits);

    const MDate rainy = day.addDays(1);
    // With no text but a weather code the note is still made, and its text becomes the weather's
    // word checked below.
    ASSERT_TRUE(storeDiaryNote(book, rainy, nullptr, u"", u"", 10).stored);
    const DiaryNote note = diaryNoteOf(book, rainy);
    EXPECT_EQ(note.text, MString(u"雨"));
    EXPECT_EQ(note.weather, 10);

    // Nothing typed and no weather: no note.
    EXPECT_FALSE(storeDiaryNote(book, day.addDays(2), nullptr, u"", u"", 0).stored);
    EXPECT_EQ(notesOf(day.addDays(2)), 0);
}

TEST_F(DiaryNotes, AnImportedWeatherStaysUnlessAnotherIsChosen) {
    RecordTag* record = storeDiaryNote(book, day, nullptr, u"", u"寒い", 0).record;
    ASSERT_TRUE(record);
    setEventEndDate(book.record(record), MDate(11u)); // みぞれ, from an import
    // -1 chooses no weather, so the imported 11 held in the end date stays; choosing 12 afterwards
    // replaces it.
    storeDiaryNote(book, day, record, u"寒い", u"とても寒い", -1);
    EXPECT_EQ(diaryNoteOf(book, day).weather, 11);
    storeDiaryNote(book, day, record, u"とても寒い", u"とても寒い", 12);
    EXPECT_EQ(diaryNoteOf(book, day).weather, 12);
}

TEST(DiaryUsage, LengthAndShareOfTheLimit) {
    // The share is taken of 1024 units: 300 gives 29.3, shown as 29, and 1024 gives 100.
    EXPECT_EQ(diaryUsageText(300), MString(u"300文字分使用(改行文字含む) - 使用率29% "));
    EXPECT_EQ(diaryUsageText(0), MString(u"0文字分使用(改行文字含む) - 使用率0% "));
    EXPECT_EQ(diaryUsageText(1024), MString(u"1024文字分使用(改行文字含む) - 使用率100% "));
}

} // namespace
} // namespace tavimo::test::ledgertest
