// Entry operations: storing with memos and receipts, deleting, balance adjustments, fixed
// charges with holiday moves, card repayments, tax rates and prices.
#include "ledger/Balances.h"
#include "ledger/FixedChargeList.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsOps.h"
#include "ledger/Prices.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using EntryOps = EntryBook;

TEST_F(EntryOps, RefusesAMissingGoodsOrAccountAndLeavesTheBookAlone) {
    // The tag count taken first shows afterwards that no refused store, memo included, left
    // anything behind.
    const size_t before = book.tags().size();
    EXPECT_EQ(add(day(2025, 3, 1), 45999999, 100, cash), nullptr) << "no such goods";
    EXPECT_EQ(add(day(2025, 3, 1), kBread, 100, nullptr), nullptr) << "no account";
    EntryFields f;
    f.date = day(2025, 3, 1);
    f.goods = kBread;
    f.account = book.tagRecords()[0]->slot; // a tag record is no account
    EXPECT_EQ(storeEntry(book, nullptr, f, u"メモ"), nullptr);
    f.account = cash->slot;
    // One over 2,000,000,000, an amount the store accepts further down.
    f.amount = 2000000001;
    EXPECT_EQ(storeEntry(book, nullptr, f), nullptr);
    EXPECT_EQ(book.tags().size(), before);
    EXPECT_EQ(book.firstEntry(), nullptr);
}

TEST_F(EntryOps, ChangingOneLineOfAReceiptAsksAboutTheOthers) {
    struct Case {
        int answer;
        int movedLines; // lines on the bank afterwards
        int linesStillOnReceipt;
    };
    // Answer 1 moves all three lines of receipt 7 to the bank and keeps them on the receipt;
    // answer 0 moves only the changed line, which then leaves the receipt.
    for (const Case c : {Case{1, 3, 3}, Case{0, 1, 2}}) {
        SCOPED_TRACE(c.answer);
        // A fresh book per case, so the second case again starts from three lines on the wallet.
        LedgerPlace here;
        Ledger other(here.folders);
        ASSERT_TRUE(other.newLedger(here.book()));
        RecordTag* wallet = other.accountByName(u"現金支払");
        RecordTag* bankHere = other.accountByName(u"メインの金融機関");
        std::vector<RecordTag*> lines;
        for (int32_t goods : {kBread, kVegetables, kLunch}) {
            EntryFields f;
            f.date = day(2025, 3, 7);
            f.goods = goods;
            f.amount = 100;
            f.account = wallet->slot;
            f.receipt = 7;
            lines.push_back(storeEntry(other, nullptr, f));
        }
        messages.clear();
        messages.answer(c.answer);
        EntryFields changed = readEntry(other.record(lines[1]));
        changed.account = bankHere->slot;
        ASSERT_EQ(storeEntry(other, lines[1], changed), lines[1]);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(messages.last().find(u"レシート入力されています"), std::u16string::npos);
        int onBank = 0, onReceipt = 0;
        for (RecordTag* line : lines) {
            const EntryFields f = readEntry(other.record(line));
            onBank += f.account == bankHere->slot;
            onReceipt += f.receipt == 7;
        }
        EXPECT_EQ(onBank, c.movedLines);
        EXPECT_EQ(onReceipt, c.linesStillOnReceipt);
        EXPECT_EQ(readEntry(other.record(lines[1])).receipt, c.answer == 1 ? 7 : 0);
    }
}

TEST_F(EntryOps, AnEmptyMemoRemovesItAndNoMemoKeepsIt) {
    RecordTag* e = add(day(2025, 3, 7), kBread, 300, cash, u"朝市で");
    ASSERT_TRUE(e);
    const int32_t chain = entryMemo(book.record(e));
    ASSERT_NE(chain, 0);
    EntryFields f = fieldsOf(e);
    f.amount = 320;
    ASSERT_TRUE(storeEntry(book, e, f));
    EXPECT_EQ(memoOf(e), u"朝市で") << "no memo text keeps the memo";
    ASSERT_TRUE(storeEntry(book, e, f, u""));
    EXPECT_EQ(entryMemo(book.record(e)), 0) << "an empty text removes it";
    EXPECT_TRUE(book.tags().findSlot(chain)->isFree()) << "and frees its chain";
    // Sixty units exceed kMemoUnits, so the memo is cut to that length.
    const std::u16string longMemo(60, u'あ');
    ASSERT_TRUE(storeEntry(book, e, f, longMemo));
    EXPECT_EQ(memoOf(e).length(), kMemoUnits);
}

TEST_F(EntryOps, EntriesSharingAMemoChainKeepTheirOwnMemos) {
    RecordTag* first = add(day(2025, 3, 7), kBread, 300, cash, u"共有のメモ");
    RecordTag* copy = add(day(2025, 3, 8), kBread, 300, cash);
    const int32_t chain = entryMemo(book.record(first));
    // A copied entry refers to the same chain.
    setEntryMemo(book.record(copy), chain);
    // Rewriting the memo of one sharer gives it a chain of its own instead of writing into the
    // shared one.
    ASSERT_TRUE(storeEntry(book, copy, fieldsOf(copy), u"書き換えた"));
    EXPECT_EQ(memoOf(first), u"共有のメモ");
    EXPECT_EQ(memoOf(copy), u"書き換えた");
    EXPECT_NE(entryMemo(book.record(copy)), chain);

    // Removing or deleting one side never frees the chain the other still reads.
    setEntryMemo(book.record(copy), chain);
    // Each step relinks the copy to the chain first, so the other entry's memo is checked against
    // both an emptied memo and a deletion.
    ASSERT_TRUE(storeEntry(book, copy, fieldsOf(copy), u""));
    EXPECT_EQ(memoOf(first), u"共有のメモ");
    setEntryMemo(book.record(copy), chain);
    ASSERT_TRUE(deleteEntry(book, copy, false));
    EXPECT_EQ(memoOf(first), u"共有のメモ");
}

TEST_F(EntryOps, DeleteAsksWithTheGoodsNameAndFreesTheMemo) {
    RecordTag* e = add(day(2025, 3, 7), kBread, 300, cash, u"朝市で");
    const int32_t chain = entryMemo(book.record(e));
    messages.answer(0);
    // Answer 0 declines: the entry and its memo stay.
    EXPECT_FALSE(deleteEntry(book, e, true));
    EXPECT_EQ(messages.last(), u"削除してよろしいですか？\n\n品名：パン");
    EXPECT_FALSE(e->isFree());
    messages.answer(1);
    // Answer 1 deletes; bread drops out of use since this was its only booking.
    EXPECT_TRUE(deleteEntry(book, e, true));
    EXPECT_TRUE(e->isFree());
    EXPECT_TRUE(book.tags().findSlot(chain)->isFree());
    EXPECT_FALSE(book.goods().find(kBread)->inUse()) << "its last booking is gone";
}

TEST_F(EntryOps, StoringMarksTheGoodsInUseWithItsKindCode) {
    add(day(2025, 3, 7), kBread, 300, cash);
    GoodsNode* bread = book.goods().find(kBread);
    // Storing this entry sets bit 0x04 of bread's use bits, and its parent category counts as in
    // use as well.
    EXPECT_EQ(bread->useBits & 0x04, 0x04);
    EXPECT_TRUE(bread->inUse());
    EXPECT_TRUE(bread->parent()->inUse());
    RecordTag* salary = add(day(2025, 3, 25), kSalary, 250000, bank);
    // A goods under income sets kEntryIncome on the entry's tag.
    EXPECT_TRUE(salary->flags & kEntryIncome);
}

TEST_F(EntryOps, ChangeReceiptMovesEveryLineButNotAnAdjustment) {
    RecordTag* a = add(day(2025, 3, 7), kBread, 100, cash, std::nullopt, 1, 9);
    RecordTag* b = add(day(2025, 3, 7), kLunch, 200, cash, std::nullopt, 1, 9);
    // An adjustment keeps its wanted balance in the receipt field: 9 here, by chance.
    RecordTag* adj = add(day(2025, 3, 7), kIdBalanceAdjustment, 9, bank);
    ASSERT_TRUE(adj);
    EntryFields f = fieldsOf(a);
    f.date = day(2025, 3, 9);
    f.account = bank->slot;
    // changeReceipt carries the date and account of f to every line of receipt 9; the adjustment,
    // whose receipt field only holds a balance, stays on March 7.
    changeReceipt(book, 9, f);
    EXPECT_EQ(fieldsOf(a).date, day(2025, 3, 9));
    EXPECT_EQ(fieldsOf(b).account, bank->slot);
    // The tag key follows the new date.
    EXPECT_EQ(MDate(uint32_t(b->key)), day(2025, 3, 9));
    EXPECT_EQ(fieldsOf(adj).date.day(), 7);
}

// ---- balance adjustments ----

TEST_F(EntryOps, SetBalanceBooksTheDifferenceAfterTheDay) {
    add(day(2025, 3, 7), kSalary, 1000, cash);
    add(day(2025, 3, 7), kBread, 300, cash);
    // Cash holds 1000 − 300 = 700 on March 7; wanting 500 stores an adjustment of −200, keeps 500
    // in the receipt field and gets a time that puts it after the day's other entries.
    RecordTag* adj = add(day(2025, 3, 7), kIdBalanceAdjustment, 500, cash, u"財布を数えた");
    ASSERT_TRUE(adj);
    const EntryFields f = fieldsOf(adj);
    EXPECT_EQ(f.amount, -200);
    EXPECT_EQ(f.receipt, 500) << "the wanted balance";
    EXPECT_EQ(f.date.timeField(), kAdjustmentTime);
    EXPECT_TRUE(adj->flags & kEntryIncome);
    // The memo is prefixed with the wanted balance before the typed text.
    EXPECT_EQ(memoOf(adj), u"残高設定額：500円、財布を数えた");
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 8)), 500);

    // An entry stored later that day still sorts before the adjustment.
    add(day(2025, 3, 7), kBread, 50, cash);
    // The stored difference stays −200, so the balance becomes 450 rather than the wanted 500.
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 8)), 450);
    // A second adjustment of the day counts the first.
    ASSERT_TRUE(add(day(2025, 3, 7), kIdBalanceAdjustment, 1000, cash));
    // The second adjustment started from 450 and stored +550.
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 8)), 1000);
    // Wanting zero sets the balance to zero as well.
    ASSERT_TRUE(add(day(2025, 3, 8), kIdBalanceAdjustment, 0, cash));
    EXPECT_EQ(accountBalance(book, cash->value, day(2025, 3, 9)), 0);
}

TEST_F(EntryOps, SetBalanceRefusals) {
    add(day(2025, 3, 7), kSalary, 1000, cash);
    book.entryMarker();
    const int32_t slotsBefore = book.tags().slotCount();
    // Wanting the 1000 cash already holds gives a difference of 0; the memo slot taken before that
    // check is freed again.
    EXPECT_EQ(add(day(2025, 3, 7), kIdBalanceAdjustment, 1000, cash, u"同じ額"), nullptr);
    EXPECT_EQ(messages.last(), u"調整額が0円でした。残高設定の必要はありません。");
    EXPECT_EQ(entriesOf(kIdBalanceAdjustment).size(), 0u) << "nothing stored";
    EXPECT_EQ(book.tags().slotCount(), slotsBefore + 1) << "only the memo's slot was taken";
    EXPECT_EQ(book.tags().freeCount(), 1) << "and it is free again";

    // Cash falls to 1000 − 2,000,000,000 = −1,999,999,000, so reaching 2,000,000,000 would need
    // 3,999,999,000; the adjustment is stored at 2,000,000,000 together with a warning.
    add(day(2025, 3, 8), kBread, 2000000000, cash);
    RecordTag* adj = add(day(2025, 3, 9), kIdBalanceAdjustment, 2000000000, cash);
    ASSERT_TRUE(adj);
    EXPECT_NE(messages.last().find(u"調整額が限度を超えてしまいます。"), std::u16string::npos);
    EXPECT_EQ(fieldsOf(adj).amount, 2000000000);
}

// ---- fixed charges ----

class FixedChargeTest : public EntryBook {
protected:
    // Adds a lunch template for the given month, day code and holiday move, on cash unless another
    // account is passed.
    RecordTag* charge(int month, int dayCode, int move, int32_t amount = 5000, RecordTag* account = nullptr) {
        FixedChargeTemplate t;
        t.month = month;
        t.day = dayCode;
        t.holidayMove = move;
        t.fields.goods = kLunch;
        t.fields.amount = amount;
        t.fields.account = (account ? account : cash)->slot;
        return addFixedChargeTemplate(book, t);
    }
};

TEST_F(FixedChargeTest, DatesOfTheAccountingMonth) {
    struct Case {
        int closingDay;
        MDate asked;
        int month, dayCode, move;
        MDate expected; // null: nothing entered
    } cases[] = {
        {0, day(2025, 4, 10), 0, 31, 0, day(2025, 4, 30)}, // day 31 in a 30-day month
        {0, day(2025, 2, 3), 0, 0, 0, day(2025, 2, 28)},   // month end
        {0, day(2025, 2, 3), 0, 9, 1, day(2025, 2, 10)},   // Sunday -> Monday
        {0, day(2025, 1, 3), 0, 12, 1, day(2025, 1, 14)},  // Sunday, Monday a holiday -> Tuesday
        {0, day(2025, 2, 3), 0, 9, 2, day(2025, 2, 7)},    // Sunday -> Friday
        {0, day(2025, 2, 3), 0, 9, 0, day(2025, 2, 9)},    // stays
        {0, day(2025, 4, 3), 3, 10, 0, MDate()},           // March only
        {0, day(2025, 3, 3), 3, 10, 0, day(2025, 3, 10)},
        {20, day(2025, 5, 10), 0, 25, 0, day(2025, 4, 25)}, // after the closing day: the month before
        {20, day(2025, 5, 10), 0, 31, 0, day(2025, 4, 30)},
        {20, day(2025, 5, 10), 0, 5, 0, day(2025, 5, 5)},
        {20, day(2025, 1, 10), 12, 25, 0, day(2024, 12, 25)}, // a December day of January's month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.asked.month() << "/" << c.asked.day() << " template " << c.month << "/" << c.dayCode
                     << " move " << c.move << " closing " << c.closingDay);
        // Each case gets its own book so the closing day and template of one case do not reach the
        // next.
        LedgerPlace here;
        Ledger other(here.folders);
        ASSERT_TRUE(other.newLedger(here.book()));
        other.settings().setByte(BookSettingsBlock::kClosingDay, uint8_t(c.closingDay));
        FixedChargeTemplate t;
        t.month = c.month;
        t.day = c.dayCode;
        t.holidayMove = c.move;
        t.fields.goods = kLunch;
        t.fields.amount = 5000;
        t.fields.quantity = -1;
        t.fields.account = other.accountByName(u"現金支払")->slot;
        ASSERT_TRUE(addFixedChargeTemplate(other, t));
        // enterFixedCharges books each template into the accounting month that holds the asked
        // day: with closing day 20, May 10 lies in April 21 to May 20, so day 25 lands on April 25
        // and day 5 on May 5.
        const std::vector<RecordTag*> made = enterFixedCharges(other, c.asked);
        if (c.expected.isNull()) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        const EntryFields f = readEntry(other.record(made[0]));
        EXPECT_EQ(f.date, c.expected) << f.date.month() << "/" << f.date.day();
        EXPECT_EQ(f.kindCode, kCodeAutomatic);
        EXPECT_EQ(f.amount, 5000);
        EXPECT_EQ(f.quantity, -1) << "a rough template makes rough entries";
        EXPECT_TRUE(made[0]->flags & kEntryRough);
        // Entries made from a template carry no memo.
        EXPECT_EQ(f.memo, 0);
    }
}

TEST_F(FixedChargeTest, OnlyTemplatesWithAutomaticEntry) {
    // A template for day 5 of every month, with automatic entry on since the helper leaves it at
    // its default.
    charge(0, 5, 0);
    FixedChargeTemplate off;
    off.day = 6;
    off.autoEntry = false;
    off.fields.goods = kBread;
    off.fields.amount = 1;
    off.fields.account = cash->slot;
    addFixedChargeTemplate(book, off);
    // Only the first template is booked; the second, with autoEntry off, is skipped.
    EXPECT_EQ(enterFixedCharges(book, day(2025, 6, 1)).size(), 1u);
    EXPECT_EQ(book.goods().find(kBread)->useBits & 0x201, 0x201) << "the template keeps its goods in use";
}

TEST_F(FixedChargeTest, DeletingATemplateFreesItsMemoAndItsGoodsUse) {
    FixedChargeTemplate t;
    t.day = 6;
    t.fields.goods = kBread;
    t.fields.amount = 1;
    t.fields.account = cash->slot;
    RecordTag* made = addFixedChargeTemplate(book, t);
    ASSERT_TRUE(made);
    // The memo as the entry editor keeps it with a template.
    const int32_t chain = book.addTextChain(u"毎月の食パン", kMemoUnits)->slot;
    setEntryMemo(book.record(made), chain);
    ASSERT_NE(chain, 0);
    // Use bits are recomputed with the memo in place, setting up the state the delete has to undo.
    recomputeUseBits(book, book.goods().find(kBread), true);
    ASSERT_EQ(book.goods().find(kBread)->useBits & 0x201, 0x201);
    ASSERT_TRUE(deleteFixedCharge(book, made));
    EXPECT_TRUE(book.tags().findSlot(chain)->isFree());
    EXPECT_EQ(book.goods().find(kBread)->useBits & 0x201, 0) << "nothing keeps the goods in use any more";
    EXPECT_FALSE(book.goods().find(kBread)->inUse());
}

// ---- card repayments ----

TEST_F(EntryOps, CardChargeIsRepaidFromThePayingAccount) {
    // Closing day 15, repaid one month on, on day 10, moved forward off holidays: March 20 falls
    // in March 16 to April 15, the April period, repaid on May 10, a Saturday, hence Monday May
    // 12.
    setCard(15, 1, 10, 1);
    ASSERT_TRUE(add(day(2025, 3, 20), kLunch, 3000, card));
    // A repayment is an entry booked on the card's own goods, so it is found by that id.
    const std::vector<RecordTag*> repayments = entriesOf(card->value);
    ASSERT_EQ(repayments.size(), 1u);
    const EntryFields f = fieldsOf(repayments[0]);
    EXPECT_EQ(f.date, day(2025, 5, 12)) << "2025-05-10 is a Saturday";
    EXPECT_EQ(memoOf(repayments[0]), u"4月分返済");
    EXPECT_EQ(f.amount, 3000);
    EXPECT_EQ(f.account, bank->slot);
    EXPECT_EQ(f.quantity, -1);
    EXPECT_EQ(f.kindCode, kCodeAutomatic);
    EXPECT_EQ(accountBalance(book, card->value, day(2025, 5, 13)), 0);
    EXPECT_EQ(accountBalance(book, bank->value, day(2025, 5, 13)), -3000);
    // Carrying a repayment sets bit 0x10 in the card goods' use bits.
    EXPECT_TRUE(book.goods().find(card->value)->useBits & 0x10);
}

TEST_F(EntryOps, RepaymentsFollowChangesAndGoWhenNothingIsOwed) {
    setCard(15, 1, 10, 1);
    // March 20 (3000) and April 1 (500) share the April period, repaid as 3500 in May; April 20
    // opens the next period, repaid as 700 on June 10.
    RecordTag* march = add(day(2025, 3, 20), kLunch, 3000, card);
    add(day(2025, 4, 1), kBread, 500, card);
    RecordTag* may = add(day(2025, 4, 20), kBread, 700, card); // next period, repaid in June
    ASSERT_EQ(entriesOf(card->value).size(), 2u);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[0]).amount, 3500);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[1]).amount, 700);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[1]).date, day(2025, 6, 10));

    EntryFields f = fieldsOf(march);
    // 4000 instead of 3000 raises the May repayment to 4500.
    f.amount = 4000;
    storeEntry(book, march, f);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[0]).amount, 4500);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[1]).amount, 700) << "later periods stay right";

    // Moving the charge into the next period moves its debt.
    f.date = day(2025, 4, 16);
    // On April 16 the charge leaves the April period: May keeps 500 and June gets 700 + 4000 =
    // 4700.
    storeEntry(book, march, f);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[0]).amount, 500);
    EXPECT_EQ(fieldsOf(entriesOf(card->value)[1]).amount, 4700);

    // A fixed amount is left alone.
    RecordTag* june = entriesOf(card->value)[1];
    EntryFields fixed = fieldsOf(june);
    // Quantity 1 turns the June repayment into a fixed amount that later changes no longer
    // recompute.
    fixed.quantity = 1;
    fixed.amount = 5000;
    storeEntry(book, june, fixed);
    EXPECT_FALSE(june->flags & kEntryRough);
    // Deleting the 700 charge would lower a recomputed June repayment, but the fixed 5000 stays.
    ASSERT_TRUE(deleteEntry(book, may, false));
    EXPECT_EQ(fieldsOf(june).amount, 5000);

    // Deleting every charge of a period removes its repayment.
    for (RecordTag* e : entriesOf(kBread))
        deleteEntry(book, e, false);
    // The April 1 bread was the last charge of the April period, so its May repayment is gone.
    EXPECT_EQ(entriesOf(card->value).size(), 1u) << "only the fixed June repayment stays";
}

TEST_F(EntryOps, TwoMonthOffsetCountsTheRepaymentInBetween) {
    // No closing day, so each calendar month is a period, repaid two months on, on day 27, with no
    // holiday move: January is repaid on March 27.
    setCard(0, 2, 27, 0);
    add(day(2025, 1, 10), kLunch, 1000, card);
    add(day(2025, 2, 10), kLunch, 2000, card);
    add(day(2025, 3, 10), kLunch, 4000, card);
    const std::vector<RecordTag*> repayments = entriesOf(card->value);
    ASSERT_EQ(repayments.size(), 3u);
    EXPECT_EQ(fieldsOf(repayments[0]).date, day(2025, 3, 27));
    EXPECT_EQ(fieldsOf(repayments[0]).amount, 1000);
    EXPECT_EQ(fieldsOf(repayments[1]).amount, 2000);
    EXPECT_EQ(fieldsOf(repayments[2]).amount, 4000);
    // A change in January recomputes the later repayments through one walk.
    EntryFields f = fieldsOf(entriesOf(kLunch)[0]);
    // Raising January to 1500 changes only its own repayment.
    f.amount = 1500;
    storeEntry(book, entriesOf(kLunch)[0], f);
    EXPECT_EQ(fieldsOf(repayments[0]).amount, 1500);
    EXPECT_EQ(fieldsOf(repayments[1]).amount, 2000);
    EXPECT_EQ(fieldsOf(repayments[2]).amount, 4000);
}

TEST_F(EntryOps, NoRepaymentWhenTheCardSaysSo) {
    // With month offset 3 no repayment entry is made at all.
    setCard(15, 3, 10, 1);
    add(day(2025, 3, 20), kLunch, 3000, card);
    EXPECT_TRUE(entriesOf(card->value).empty());
}

// ---- rates and prices ----

TEST(TaxRate, ByDateAndKind) {
    // taxRate takes a kind: 0 gives 0 for every row of the table, 1 the standard rate, 2 and 3 the
    // reduced one; the two rates part only in the last two rows.
    struct Case {
        MDate date;
        double standard, reduced;
    } cases[] = {
        {day(1989, 3, 31), 0, 0},       {day(1989, 4, 1), 0.03, 0.03}, {day(1997, 4, 1), 0.05, 0.05},
        {day(2014, 3, 31), 0.05, 0.05}, {day(2014, 4, 1), 0.08, 0.08}, {day(2019, 9, 30), 0.08, 0.08},
        {day(2019, 10, 1), 0.10, 0.08}, {day(2030, 1, 1), 0.10, 0.08},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(taxRate(c.date, 0), 0);
        EXPECT_DOUBLE_EQ(taxRate(c.date, 1), c.standard) << c.date.year();
        EXPECT_DOUBLE_EQ(taxRate(c.date, 2), c.reduced);
        EXPECT_DOUBLE_EQ(taxRate(c.date, 3), c.reduced);
    }
}

TEST_F(EntryOps, LowestAndLastPrices) {
    const MDate today = MDate::today();
    add(today.addDays(-10), kBread, 600, cash, std::nullopt, 3); // 200 each
    add(today.addDays(-5), kBread, 250, cash, std::nullopt, 1);
    add(today.addDays(-4), kBread, 5, cash, std::nullopt, 10); // 0.5 -> 1
    add(today.addDays(-3), kBread, -100, cash);                // a return: not a price
    add(today.subYears(4), kBread, 1, cash);                   // too old for the lowest
    add(today.addDays(-2), kBread, 390, cash, std::nullopt, 2, 0, book.shops()[0]->slot);
    // Over the default window the lowest unit price is 1, from 5 for 10 (0.5) rounded up; the
    // return and the four-year-old entry are skipped.
    EXPECT_EQ(lowestUnitPrice(book, kBread), 1);
    // Between 12 and 5 days ago only 200 each and 250 qualify.
    EXPECT_EQ(lowestUnitPrice(book, kBread, today.addDays(-12), today.addDays(-5)), 200);
    EXPECT_EQ(lowestUnitPrice(book, kLunch), 0);
    // lastPrice gives the newest purchase, 390 for 2; with 1 it is per unit, 195; and there is no
    // bread at the second shop, so 0.
    EXPECT_EQ(lastPrice(book, kBread, 0, 0), 390);
    EXPECT_EQ(lastPrice(book, kBread, 1, 0), 195);
    EXPECT_EQ(lastPrice(book, kBread, 1, book.shops()[1]->slot), 0);
    // 7 over 2 is 3.5, rounded up to 4.
    EXPECT_EQ(unitPrice(7, 2), 4);
}

// ---- the question at open when the accounting month has changed ----

TEST_F(FixedChargeTest, OpeningInANewMonthOffersTheFixedCharges) {
    // A template on day 5 of every month for the reopened book to offer.
    charge(0, 5, 0);
    book.closeLedger(false); // saved now: the last-save date is today
    const MDate today = MDate::today();
    struct Case {
        MDate openedOn;
        int answer;
        bool asked;
        size_t entered;
    } cases[] = {
        {today, 1, false, 0},                       // same accounting month: no question
        {today.addMonths(2).setDay(1), 0, true, 0}, // "no" books nothing
        {today.addMonths(2).setDay(1), 1, true, 1}, // "yes" books the month's charge
    };
    for (const Case& c : cases) {
        // Each case reopens the same saved file with its own scripted answer and closes the
        // reopened book without saving at the end.
        ScriptedMessages answers({c.answer});
        Ledger reopened(place.folders);
        ASSERT_EQ(reopened.open(place.book()), BookFile::Opened);
        ASSERT_TRUE(reopened.openLedger(c.openedOn));
        // Only a question carrying this text counts as asked; reopening in the same accounting
        // month shows none.
        const bool asked = !answers.empty() &&
                           answers.last().find(u"今月分の固定費を自動記入しますか？") != std::u16string::npos;
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_NE(answers.last().find(u"記入対象期間："), std::u16string::npos);
        }
        // The lunch entries found after opening are the charges a yes booked.
        size_t made = 0;
        for (RecordTag* t = reopened.firstEntry(); t; t = reopened.nextEntry(t))
            if (t->kind == kLunch) ++made;
        EXPECT_EQ(made, c.entered);
        reopened.closeWithoutSaving();
    }
}

} // namespace
} // namespace tavimo::test::ledgertest
