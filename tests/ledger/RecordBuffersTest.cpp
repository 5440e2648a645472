// The record buffers: undo and redo of additions, changes and deletions, and pasting entries and
// events.
#include "ledger/RecordBuffers.h"
#include "ledger/EventRecord.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using RecordBufferTest = EntryBook;

// An addition is undone by freeing the record, with no question shown to the user. The undo buffer
// is then empty, so a second undo has nothing to take and fails.
TEST_F(RecordBufferTest, UndoOfAnAdditionDeletesIt) {
    RecordBuffers buffers;
    RecordTag* e = add(day(2025, 3, 7), kBread, 300, cash, u"メモ");
    // AfterAddition is put once the entry exists, and the buffer keeps the entry's memo text.
    ASSERT_TRUE(buffers.put(book, e, RecordBuffers::AfterAddition));
    EXPECT_EQ(buffers.undoBuffer().text, u"メモ");
    // A null target with TakeUndo applies the undo buffer to the book itself.
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_TRUE(e->isFree());
    EXPECT_TRUE(messages.empty()) << "without asking";
    EXPECT_FALSE(buffers.undoBuffer().full);
    // This fails because the first take emptied the buffer.
    EXPECT_FALSE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
}

TEST_F(RecordBufferTest, UndoOfAChangeRestoresAndTakingAgainRedoes) {
    RecordBuffers buffers;
    RecordTag* e = add(day(2025, 3, 7), kBread, 300, cash, u"前");
    // BeforeChange must be put before storeEntry, so that the buffer holds the old fields: 300, 7
    // March and 前.
    ASSERT_TRUE(buffers.put(book, e, RecordBuffers::BeforeChange));
    EntryFields f = fieldsOf(e);
    f.amount = 999;
    f.date = day(2025, 3, 9);
    storeEntry(book, e, f, u"後");
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_EQ(fieldsOf(e).amount, 300);
    // The tag key holds the date word, so undo files the record under 7 March again rather than
    // only rewriting its fields.
    EXPECT_EQ(MDate(uint32_t(e->key)), day(2025, 3, 7)) << "filed under its old day again";
    EXPECT_EQ(memoOf(e), u"前");
    // Taking the same buffer again redoes the change (999, 後), so each take swaps the buffer with
    // the record's current state.
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_EQ(fieldsOf(e).amount, 999);
    EXPECT_EQ(memoOf(e), u"後");
}

TEST_F(RecordBufferTest, UndoOfADeletionBringsTheEntryBack) {
    RecordBuffers buffers;
    // With the card set up this way, an entry on the card also makes a repayment under the card
    // account's value, which the test checks after deletion and undo.
    setCard(15, 1, 10, 1);
    RecordTag* e = add(day(2025, 3, 20), kLunch, 3000, card, u"昼");
    ASSERT_TRUE(buffers.put(book, e, RecordBuffers::BeforeDeletion));
    // Deleting the entry also removes its repayment.
    deleteEntry(book, e, false);
    EXPECT_TRUE(entriesOf(card->value).empty());
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    const std::vector<RecordTag*> back = entriesOf(kLunch);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(memoOf(back[0]), u"昼");
    ASSERT_EQ(entriesOf(card->value).size(), 1u) << "the repayment is made again";
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[0]).amount, 3000);
    // After a deletion is undone, the buffer holds AfterAddition, so another take would delete the
    // entry again.
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::AfterAddition) << "taking again deletes it again";
}

TEST_F(RecordBufferTest, PasteAnEntryAsNewAndOntoATarget) {
    RecordBuffers buffers;
    RecordTag* source = add(day(2025, 3, 7), kBread, 300, cash, u"コピー元", 1, 4);
    RecordTag* target = add(day(2025, 4, 1), kLunch, 800, bank);
    ASSERT_TRUE(buffers.put(book, source, RecordBuffers::Copy));
    // A paste with no target makes a new entry on the book's current date, here 5 May, not on the
    // source's date.
    book.setCurrentDate(day(2025, 5, 5));
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::Paste));
    // The undo buffer now points at the made entry with AfterAddition, so undo would delete it.
    RecordTag* made = buffers.undoBuffer().tag;
    ASSERT_TRUE(made && made != source);
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::AfterAddition);
    EntryFields f = fieldsOf(made);
    EXPECT_EQ(f.date, day(2025, 5, 5));
    EXPECT_EQ(f.receipt, 0) << "a new day leaves the receipt";
    EXPECT_EQ(memoOf(made), u"コピー元");
    // The memo text is equal but the memo field differs, so the paste copied the text into a new
    // chain instead of sharing the source's.
    EXPECT_NE(f.memo, fieldsOf(source).memo) << "a chain of its own";

    // Pasting onto a target replaces its goods but keeps its date. The buffer becomes
    // BeforeChange, so undo restores 昼食 (kLunch).
    ASSERT_TRUE(buffers.take(book, target, RecordBuffers::Paste));
    f = fieldsOf(target);
    EXPECT_EQ(f.goods, kBread);
    EXPECT_EQ(f.date, day(2025, 4, 1)) << "the target's day";
    EXPECT_EQ(f.kindCode, kCodeEntry);
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::BeforeChange);
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_EQ(fieldsOf(target).goods, kLunch);
}

TEST_F(RecordBufferTest, EventsKeepTheirTimeAndLengthAndStayEvents) {
    RecordBuffers buffers;
    RecordTag* trip = book.addEvent(makeEventBody(MDate::make(2025, 3, 7).withTime(9, 30), kEventPlan,
                                                  MDate::make(2025, 3, 9).withTime(18, 0), u"旅行"));
    RecordTag* entry = add(day(2025, 3, 7), kBread, 300, cash);
    ASSERT_TRUE(buffers.put(book, trip, RecordBuffers::SecondCopy));
    EXPECT_FALSE(buffers.take(book, entry, RecordBuffers::SecondCopy)) << "an event only into an event";
    book.setCurrentDate(day(2025, 6, 1));
    // The trip runs from 7 March 9:30 to 9 March 18:00. Pasted on 1 June, it keeps both times and
    // its two-day length, ending on 3 June at 18:00.
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::SecondCopy));
    const uint8_t* b = book.record(buffers.undoBuffer().tag);
    EXPECT_EQ(eventTitle(b), u"旅行");
    EXPECT_EQ(eventDate(b), MDate::make(2025, 6, 1).withTime(9, 30));
    EXPECT_EQ(eventEndDate(b), MDate::make(2025, 6, 3).withTime(18, 0));

    ASSERT_TRUE(buffers.put(book, entry, RecordBuffers::Copy));
    EXPECT_FALSE(buffers.take(book, trip, RecordBuffers::Paste)) << "an entry only into an entry";
    // An account record cannot be put into the buffer at all.
    EXPECT_FALSE(buffers.put(book, book.accounts()[0], RecordBuffers::Copy)) << "accounts cannot be buffered";
}

} // namespace
} // namespace tavimo::test::ledgertest
