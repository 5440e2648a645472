// The entry editor's work on the book: the memo history, the mode of a record, the record
// assembled and stored in each mode, and the undo buffer after a change or an addition.
#include "ledger/EntryEditing.h"
#include "ledger/FixedCharges.h"
#include "ledger/MemoHistory.h"
#include "ledger/RecordBuffers.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

// Builds the values an editor would send, dated May 7, with the account left unset so tests see
// which account the store picks; buffers receives the undo state of each edit.
class EntryEditing : public EntryBook {
protected:
    EditedValues values(int32_t goods, int32_t amount, int32_t quantity = 1) {
        EditedValues v;
        v.date = day(2025, 5, 7);
        v.goods = goods;
        v.amount = amount;
        v.quantity = quantity;
        return v;
    }
    RecordBuffers buffers;
};

std::vector<std::u16string> texts(const std::vector<MString>& memos) {
    std::vector<std::u16string> out;
    for (const MString& m : memos)
        out.emplace_back(m.view());
    return out;
}

TEST_F(EntryEditing, MemoHistoryIsTenDistinctMemosOfTheGoodsNewestFirst) {
    // Twelve days of bread, one memo repeated, one entry without a memo, others of lunch.
    for (int d = 1; d <= 12; ++d) {
        // Day d gets memo plus the d-th letter: memoa on day 1 up to memol on day 12.
        const std::u16string memo = u"memo" + std::u16string(1, char16_t(u'a' + d - 1));
        add(day(2025, 3, d), kBread, 100, cash, memo);
        add(day(2025, 3, d), kLunch, 500, cash, std::u16string_view(u"lunch"));
    }
    add(day(2025, 3, 20), kBread, 100, cash, std::u16string_view(u"memoc")); // newest, repeats day 3
    add(day(2025, 3, 21), kBread, 100, cash);                                // no memo
    // A usual-shopping item and a budget of bread do not count: they are not on a day.
    EntryFields usual;
    // The date field holds the usual-list code instead of a day, which keeps this record out of
    // the history.
    usual.date = MDate(uint32_t(kListCodeUsual));
    usual.goods = kBread;
    usual.account = cash->slot;
    usual.kindCode = kCodeUsual;
    usual.amount = 100;
    ASSERT_TRUE(storeEntry(book, nullptr, usual, std::u16string_view(u"usual")));

    // Newest first: memoc from March 20 leads and its March 3 copy is dropped, then memol down to
    // memod; the entry without a memo adds nothing, and memob and memoa fall past the limit of
    // ten.
    const std::vector<std::u16string> expected{u"memoc", u"memol", u"memok", u"memoj", u"memoi",
                                               u"memoh", u"memog", u"memof", u"memoe", u"memod"};
    EXPECT_EQ(texts(memoHistory(book, kBread)), expected);
    // A limit of 3 keeps the three newest.
    EXPECT_EQ(texts(memoHistory(book, kBread, 3)),
              std::vector<std::u16string>(expected.begin(), expected.begin() + 3));
    // Twelve identical lunch memos give a single entry.
    EXPECT_EQ(texts(memoHistory(book, kLunch)), std::vector<std::u16string>{u"lunch"});
    EXPECT_TRUE(memoHistory(book, kVegetables).empty());
}

TEST_F(EntryEditing, ARecordWhoseDateIsAListCodeIsEditedAsThatListRecord) {
    RecordTag* entry = add(day(2025, 5, 1), kBread, 100, cash);
    EntryFields f = fieldsOf(entry);
    f.date = MDate(uint32_t(kListCodeUsual));
    f.kindCode = kCodeUsual;
    RecordTag* usual = storeEntry(book, nullptr, f);
    ASSERT_TRUE(usual);
    // A record is edited in the mode its date code names; a null record keeps the asked mode, and
    // a receipt-line request is kept even for an ordinary entry.
    EXPECT_EQ(editorModeFor(book, entry, EditorMode::Entry), EditorMode::Entry);
    EXPECT_EQ(editorModeFor(book, usual, EditorMode::Entry), EditorMode::UsualItem);
    EXPECT_EQ(editorModeFor(book, nullptr, EditorMode::Entry), EditorMode::Entry);
    EXPECT_EQ(editorModeFor(book, entry, EditorMode::ReceiptLine), EditorMode::ReceiptLine);
}

TEST_F(EntryEditing, ANewEntryWithoutAccountIsBookedOnTheFirstAccountInUseAndCanBeUndone) {
    // Quantity 2 and no account: the store falls back to the first account in use and also records
    // it as the last used.
    RecordTag* stored = storeEditedEntry(book, &buffers, nullptr, EditorMode::Entry, values(kBread, 300, 2));
    ASSERT_TRUE(stored);
    const EntryFields f = fieldsOf(stored);
    EXPECT_EQ(f.account, book.accountsInUse().front()->slot);
    EXPECT_EQ(f.kindCode, kCodeEntry);
    EXPECT_EQ(f.amount, 300);
    EXPECT_EQ(f.quantity, 2);
    EXPECT_TRUE(f.date.sameDay(day(2025, 5, 7)));
    EXPECT_EQ(book.lastUsedAccount(), book.accountsInUse().front());
    // A new record leaves an after-addition undo pointing at it; taking that undo removes the
    // entry again.
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::AfterAddition);
    EXPECT_EQ(buffers.undoBuffer().tag, stored);
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_TRUE(entriesOf(kBread).empty());
}

TEST_F(EntryEditing, AChangeKeepsTheOldStateInTheUndoBufferAndTheMemoOnlyWhenChanged) {
    RecordTag* entry = add(day(2025, 5, 1), kBread, 100, bank, std::u16string_view(u"朝食"));
    // These values carry no memo, so the change leaves the stored memo in place.
    EditedValues v = values(kVegetables, 250);
    v.account = bank->slot;
    ASSERT_EQ(storeEditedEntry(book, &buffers, entry, EditorMode::Entry, v), entry);
    EXPECT_EQ(fieldsOf(entry).goods, kVegetables);
    EXPECT_EQ(fieldsOf(entry).amount, 250);
    EXPECT_EQ(memoOf(entry), MString(u"朝食"));
    EXPECT_EQ(buffers.undoBuffer().code, RecordBuffers::BeforeChange);
    // The undo buffer holds the body as it was before the change, with amount 100.
    EXPECT_EQ(entryAmount(buffers.undoBuffer().body.data()), 100);

    // An empty memo, unlike none, removes it; the undo taken next restores the state before this
    // second change, memo included.
    v.memo = MString();
    ASSERT_TRUE(storeEditedEntry(book, &buffers, entry, EditorMode::Entry, v));
    EXPECT_TRUE(memoOf(entry).empty());
    ASSERT_TRUE(buffers.take(book, nullptr, RecordBuffers::TakeUndo));
    EXPECT_EQ(memoOf(entry), MString(u"朝食"));
}

TEST_F(EntryEditing, ARoughEntryStaysRoughUnlessConfirmed) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        RecordTag* entry = add(day(2025, 5, 1), kBread, 100, cash, std::nullopt, -3);
        ASSERT_TRUE(isRoughEntry(entry));
        EditedValues v = values(kBread, 120, 3);
        v.account = cash->slot;
        // The values say quantity 3 against a stored -3: without confirmRough the sign stays
        // negative and the entry rough, with it the quantity becomes 3; the amount is taken either
        // way.
        v.confirmRough = confirm;
        ASSERT_TRUE(storeEditedEntry(book, &buffers, entry, EditorMode::Entry, v));
        EXPECT_EQ(fieldsOf(entry).quantity, confirm ? 3 : -3);
        EXPECT_EQ(isRoughEntry(entry), !confirm);
        EXPECT_EQ(fieldsOf(entry).amount, 120);
    }
}

TEST_F(EntryEditing, AStoreThatRefusesReturnsNone) {
    // An unknown goods is refused before anything reaches the undo buffer.
    EditedValues v = values(kUnknownGoods, 100);
    EXPECT_EQ(storeEditedEntry(book, &buffers, nullptr, EditorMode::Entry, v), nullptr);
    EXPECT_FALSE(buffers.undoBuffer().full);
}

TEST_F(EntryEditing, AFixedChargeTemplateKeepsItsMonthDayMoveAndFlags) {
    // A freed slot is there to be taken again.
    ASSERT_TRUE(deleteEntry(book, add(day(2025, 5, 1), kBread, 100, cash), false));
    // Month 0 on day 25 with fixedAmount false; month 0, unlike a month such as 3, ties a template
    // to no single month. The template is keyed by a yearless date of month and day and carries
    // its goods in value.
    EditedValues v = values(kSalary, 250000);
    v.account = bank->slot;
    v.charge.month = 0;
    v.charge.day = 25;
    v.charge.holidayMove = 2;
    v.charge.fixedAmount = false;
    v.charge.applied = true;
    v.charge.autoEntry = true;
    RecordTag* made = storeEditedEntry(book, &buffers, nullptr, EditorMode::FixedCharge, v);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, kKindFixedCharge);
    EXPECT_EQ(made->value, kSalary);
    EXPECT_EQ(made->key, int32_t(MDate::make(MDate::kNoYear, 0, 25).word()));
    FixedChargeTemplate t = readFixedChargeTemplate(book.record(made));
    EXPECT_EQ(t.month, 0);
    EXPECT_EQ(t.day, 25);
    EXPECT_EQ(t.holidayMove, 2);
    EXPECT_TRUE(t.applied);
    EXPECT_TRUE(t.autoEntry);
    EXPECT_EQ(t.fields.quantity, -1); // rough
    EXPECT_EQ(t.fields.kindCode, kCodeFixedTemplate);
    EXPECT_EQ(t.fields.amount, 250000);
    EXPECT_EQ(t.fields.account, bank->slot);
    EXPECT_FALSE(buffers.undoBuffer().full); // templates are not undone

    // Edited again: the same record, moved to March 10th, fixed, no automatic entry.
    const TemplateSettings read = templateSettingsOf(book, made);
    EXPECT_FALSE(read.fixedAmount);
    EXPECT_EQ(read.holidayMove, 2);
    v.charge.month = 3;
    v.charge.day = 10;
    v.charge.fixedAmount = true;
    v.charge.autoEntry = false;
    v.goods = kVegetables;
    // Storing over the same record moves it to March 10, makes the amount fixed so the quantity
    // becomes 1, and swaps the goods; no second template is made.
    ASSERT_EQ(storeEditedEntry(book, &buffers, made, EditorMode::FixedCharge, v), made);
    t = readFixedChargeTemplate(book.record(made));
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 10);
    EXPECT_FALSE(t.autoEntry);
    EXPECT_EQ(t.fields.quantity, 1);
    EXPECT_EQ(made->value, kVegetables);
    EXPECT_EQ(book.recordsOfKind(kKindFixedCharge).size(), 1u);
    // The salary no longer has a template or anything else to keep it in use.
    EXPECT_EQ(book.goods().find(kSalary)->useBits & kCodeFixedTemplate, 0);
}

TEST_F(EntryEditing, ANewTemplateIsAppliedAndMovesToTheNextBusinessDay) {
    // Passing no record asks for the settings a new template starts with; move 1 is the forward
    // holiday move the fixed-charge cases show.
    const TemplateSettings fresh = templateSettingsOf(book, nullptr);
    EXPECT_TRUE(fresh.applied);
    EXPECT_EQ(fresh.holidayMove, 1);
    EXPECT_TRUE(fresh.fixedAmount);
}

TEST_F(EntryEditing, UsualItemsAndReceiptLinesGetTheirListCodesAndKinds) {
    EditedValues v = values(kBread, 180);
    v.account = bank->slot;
    // A usual item is keyed by its list code, keeps the chosen account and, like a template, is
    // not undone.
    RecordTag* usual = storeEditedEntry(book, &buffers, nullptr, EditorMode::UsualItem, v);
    ASSERT_TRUE(usual);
    EXPECT_EQ(usual->key, kListCodeUsual);
    EXPECT_EQ(fieldsOf(usual).kindCode, kCodeUsual);
    EXPECT_EQ(fieldsOf(usual).account, bank->slot);
    EXPECT_FALSE(buffers.undoBuffer().full);

    // A pending receipt line lives in memory: a new one is made there, an edited one stays there.
    v.memo = MString(u"特売");
    RecordTag* line = storeEditedEntry(book, &buffers, nullptr, EditorMode::ReceiptLine, v);
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isLinked());
    EXPECT_EQ(entryDate(line->body).word(), uint32_t(kListCodeReceiptLine));
    EXPECT_EQ(entryKindCode(line->body), kCodeReceiptLine);
    v.amount = 200;
    v.memo = MString(u"半額");
    // Editing returns the same tag and rewrites its body in place; value follows the amount and
    // the memo lands in the book's texts.
    ASSERT_EQ(storeEditedEntry(book, &buffers, line, EditorMode::ReceiptLine, v), line);
    EXPECT_FALSE(line->isLinked());
    EXPECT_EQ(entryAmount(line->body), 200);
    EXPECT_EQ(line->value, 200);
    EXPECT_EQ(book.text(entryMemo(line->body)), MString(u"半額"));
    // Being unlinked, the line has to be released by the test itself.
    book.tags().discardTag(line);
}

TEST_F(EntryEditing, AShopIsPaidFromTheAccountOfItsFirstEntry) {
    RecordTag* shop = book.newListItem(kKindShop, u"八百屋");
    ASSERT_TRUE(shop);
    // A shop with no entries yet gives account 0.
    EXPECT_EQ(accountOfFirstEntryAtShop(book, shop->slot), 0);
    add(day(2025, 4, 2), kVegetables, 100, card, std::nullopt, 1, 0, shop->slot);
    add(day(2025, 4, 1), kVegetables, 100, bank, std::nullopt, 1, 0, shop->slot);
    add(day(2025, 3, 1), kVegetables, 100, cash);
    // The earliest-dated entry decides, not the first stored: April 1 on the bank beats April 2 on
    // the card, and the March 1 entry without a shop does not count.
    EXPECT_EQ(accountOfFirstEntryAtShop(book, shop->slot), bank->slot);
}

} // namespace
} // namespace tavimo::test::ledgertest
