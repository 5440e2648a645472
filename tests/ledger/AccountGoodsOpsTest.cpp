// Changes to what entries point to: deleting and merging accounts, replacing and renaming goods,
// use bits, shops and tags, usual-shopping items and pending receipt lines.
#include "foundation/LineInput.h"
#include "ledger/AccountChanges.h"
#include "ledger/Balances.h"
#include "ledger/GoodsOps.h"
#include "ledger/ListItemRecord.h"
#include "ledger/ShopTagOps.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using AccountOps = EntryBook;

TEST_F(AccountOps, ReservedAccountsAreNotDeleted) {
    // The bank pays the card, which is refused first; without that it is still reserved.
    setCardTerms(book, card, {}, nullptr, false);
    // Both refusals show the reserved message and keep the record in use.
    for (RecordTag* account : {cash, bank}) {
        EXPECT_FALSE(deleteAccount(book, account));
        EXPECT_EQ(messages.last(), u"この口座は削除できません。\n\nシステムで予約されています。");
        EXPECT_FALSE(account->isFree());
    }
}

// An account's initial balance lives in an entry dated in the year MDate::kNoYear with
// kIdBalanceAdjustment as its goods. A confirmed delete frees that entry, the account record and
// the goods made for it, which leaves the fixture's three accounts.
TEST_F(AccountOps, DeletingAnAccountTakesItsYear44AdjustmentAlong) {
    RecordTag* savings = book.createAccount(u"へそくり", kKindBank);
    ASSERT_TRUE(savings);
    EntryFields initial;
    initial.date = MDate::make(MDate::kNoYear, 1, 1);
    initial.goods = kIdBalanceAdjustment;
    initial.account = savings->slot;
    initial.amount = 50000;
    RecordTag* adjustment = book.insertEntry(initial, u"初期残高");
    ASSERT_TRUE(adjustment);
    const int32_t goodsId = savings->value;
    // The reply given to the next question shown: 1 answers yes here.
    messages.answer(1);
    ASSERT_TRUE(deleteAccount(book, savings));
    EXPECT_EQ(messages.last(), u"選択した口座を削除します。\nよろしいですか？");
    EXPECT_TRUE(adjustment->isFree());
    EXPECT_TRUE(savings->isFree());
    EXPECT_EQ(book.goods().find(goodsId), nullptr) << "its goods, made for it, goes too";
    EXPECT_EQ(book.accounts().size(), 3u);
}

// Anything still pointing at an account blocks its deletion: an entry for other, and for third a
// kept usual-shopping item once its own entry is gone. An unused account is kept when the
// confirmation is answered 0.
TEST_F(AccountOps, UsedAccountsAreRefusedAndNoKeepsThem) {
    RecordTag* other = book.createAccount(u"財布2", kKindCash);
    add(day(2025, 3, 1), kBread, 100, other);
    EXPECT_FALSE(deleteAccount(book, other));
    EXPECT_NE(messages.last().find(u"固定費または予算データがあります"), std::u16string::npos);

    RecordTag* third = book.createAccount(u"財布3", kKindCash);
    RecordTag* entry = add(day(2025, 3, 1), kBread, 100, cash);
    ASSERT_TRUE(keepUsualItem(book, entry));
    EntryFields f = fieldsOf(entry);
    f.account = third->slot;
    // Storing with null as the old record makes a new entry: a copy posted to third.
    RecordTag* moved = storeEntry(book, nullptr, f);
    keepUsualItem(book, moved);
    deleteEntry(book, moved, false);
    EXPECT_FALSE(deleteAccount(book, third));
    EXPECT_NE(messages.last().find(u"この口座の出金または入金データがあります"), std::u16string::npos);

    RecordTag* unused = book.createAccount(u"財布4", kKindCash);
    messages.answer(0);
    EXPECT_FALSE(deleteAccount(book, unused));
    EXPECT_FALSE(unused->isFree());
}

// Merging moves every entry that uses the source, as its account or as transfer goods, over to
// cash, and a kind mismatch is asked about first. The combined balance on 2026-01-01 must not
// change; the source record stays, and its goods is left with no use bits.
TEST_F(AccountOps, MergingAccountsOfDifferentKinds) {
    RecordTag* source = book.createAccount(u"旧口座", kKindBank);
    add(day(2025, 3, 1), kBread, 100, source);
    add(day(2025, 3, 2), source->value, 5000, cash); // a transfer into the source
    add(day(2025, 3, 3), kSalary, 900, source, u"給料");
    const double before = accountBalance(book, source->value, day(2026, 1, 1)) +
                          accountBalance(book, cash->value, day(2026, 1, 1));
    messages.answer(1);
    ASSERT_TRUE(mergeAccounts(book, cash, source, true));
    EXPECT_EQ(messages.shown()[0].text, u"口座の種別が異なります。本当に、よろしいですか？");
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t)) {
        EXPECT_NE(fieldsOf(t).account, source->slot);
        EXPECT_NE(t->kind, source->value);
    }
    EXPECT_EQ(book.goods().find(source->value)->useBits, 0);
    EXPECT_FALSE(source->isFree()) << "the source account stays";
    EXPECT_EQ(accountBalance(book, cash->value, day(2026, 1, 1)), before);

    // Answering 0 to the merge prompt cancels; the prompt names the source first and the target
    // second.
    RecordTag* sameKind = book.createAccount(u"もう一つ", kKindBank);
    messages.clear();
    messages.answer(0);
    EXPECT_FALSE(mergeAccounts(book, bank, sameKind, true));
    EXPECT_EQ(messages.last(), u"選択した口座の全データを移動先の口座に付け替えます。\n\n もう一つ(移動元)\n"
                               u" 　　　↓\n メインの金融機関(移動先)\n\nよろしいですか？");
}

// After the merge, repayments are rebuilt from all the charges of both cards under the card's
// terms. 3/5 is repaid on 4/10 (1200), and 3/20 on 5/10, moved to 5/12 (3000). 4/25 and 5/2 are
// repaid together on 6/10 (1400), and 6/1 on 7/10 (400).
TEST_F(AccountOps, MergingCardsMakesTheirRepaymentsAgain) {
    setCard(15, 1, 10, 1);
    RecordTag* other = book.createAccount(u"カード2", kKindCard, 0, std::nullopt, bank);
    ASSERT_TRUE(other);
    add(day(2025, 3, 20), kLunch, 3000, card);
    add(day(2025, 5, 2), kBread, 800, card);
    add(day(2025, 3, 5), kLunch, 1200, other);
    add(day(2025, 4, 25), kBread, 600, other);
    add(day(2025, 6, 1), kBread, 400, other);
    messages.answer(1);
    ASSERT_TRUE(mergeAccounts(book, card, other, true));

    using Repayments = std::vector<std::pair<MDate, int32_t>>;
    // Entries whose kind is the card's goods id are the repayments into it.
    auto repayments = [&] {
        Repayments found;
        for (RecordTag* t : entriesOf(card->value))
            found.emplace_back(fieldsOf(t).date, fieldsOf(t).amount);
        return found;
    };
    // Balances of all four accounts on the first of April to August, compared before and after one
    // more store.
    auto balances = [&] {
        std::vector<double> all;
        for (int month = 4; month <= 8; ++month)
            for (double b : balancesAt(book, {cash, bank, card, other}, day(2025, month, 1)))
                all.push_back(b);
        return all;
    };
    // Every period of the merged card is repaid at once, by the card's own payment rule.
    EXPECT_EQ(repayments(), (Repayments{{day(2025, 4, 10), 1200},
                                        {day(2025, 5, 12), 3000},
                                        {day(2025, 6, 10), 1400},
                                        {day(2025, 7, 10), 400}}));
    const std::vector<double> merged = balances();
    // Storing one more entry, which owes nothing, finds nothing left to mend.
    add(day(2025, 3, 1), kBread, 0, card);
    EXPECT_EQ(balances(), merged);
    // All 6000 charged has been repaid by 8/1, so the card stands at 0.
    EXPECT_EQ(accountBalance(book, card->value, day(2025, 8, 1)), 0);
}

// Budgets are entries dated on day 0 of a month. Replacing bread with vegetables adds bread's
// March 3000 to the 2000 already there (5000) and moves April's 500 alone, so each month keeps one
// budget.
TEST_F(AccountOps, ReplaceGoodsAddsUpTheBudgetsOfOneMonth) {
    add(MDate::make(2025, 3, 0), kBread, 3000, cash);
    add(MDate::make(2025, 3, 0), kVegetables, 2000, cash);
    add(MDate::make(2025, 4, 0), kBread, 500, cash);
    RecordTag* dated = add(day(2025, 3, 5), kBread, 120, cash, u"朝");
    messages.answer(1); // old name into the memos
    messages.answer(1); // budgets too
    GoodsNode* bread = book.goods().find(kBread);
    GoodsNode* vegetables = book.goods().find(kVegetables);
    ASSERT_TRUE(replaceGoods(book, vegetables, bread, true));
    EXPECT_EQ(messages.shown()[1].text, u"パン に予算データがありました。\n\n予算データも付け替えますか？");
    std::map<int, int32_t> budgets;
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t)) {
        if (!isBudget(*t)) continue;
        EXPECT_EQ(t->kind, kVegetables);
        EXPECT_FALSE(budgets.count(MDate(uint32_t(t->key)).month())) << "one budget a month";
        budgets[MDate(uint32_t(t->key)).month()] = t->value;
    }
    EXPECT_EQ(budgets, (std::map<int, int32_t>{{3, 5000}, {4, 500}}));
    EXPECT_EQ(dated->kind, kVegetables);
    // The old goods name is appended to the existing memo after a Japanese comma.
    EXPECT_EQ(memoOf(dated), u"朝、パン");
    // Bread ends with no use bits, since every use moved to vegetables.
    EXPECT_EQ(bread->useBits, 0);
    EXPECT_EQ(vegetables->useBits, 0x04 | 0x81);

    messages.answer(0); // cancel
    EXPECT_FALSE(replaceGoods(book, bread, vegetables, true));
    EXPECT_EQ(dated->kind, kVegetables);
}

// Deleting lunch's only entry clears the in-use mark on lunch and on its parent category.
TEST_F(AccountOps, UseBitsFollowWhatIsLeft) {
    GoodsNode* lunch = book.goods().find(kLunch);
    RecordTag* e = add(day(2025, 3, 5), kLunch, 800, cash);
    EXPECT_TRUE(lunch->inUse());
    EXPECT_TRUE(lunch->parent()->inUse());
    deleteEntry(book, e, false);
    EXPECT_FALSE(lunch->inUse());
    EXPECT_FALSE(lunch->parent()->inUse()) << "nothing else keeps the category";

    // A pending receipt line keeps its goods in use until it is discarded.
    RecordTag* line = book.tags().makeTag();
    // Builds the pending line by hand: the receipt-line list code as its date, lunch as its goods,
    // and a memo chain. The tag is mirrored from the body, and lunch is then marked used by that
    // code.
    EntryFields f;
    f.date = MDate(uint32_t(kListCodeReceiptLine));
    f.goods = kLunch;
    f.kindCode = kCodeReceiptLine;
    const EntryBody b = makeEntryBody(f);
    std::memcpy(line->body, b.data(), b.size());
    if (RecordTag* memo = book.addTextChain(u"未確定")) setEntryMemo(line->body, memo->slot);
    mirrorEntryTag(line->body, *line, false);
    lunch->useBits |= kCodeReceiptLine;
    GoodsTree::markInUse(lunch);
    // The memo slot is read before discarding, so the test can check afterwards that the chain was
    // freed.
    const int32_t memoSlot = entryMemo(line->body);
    std::vector<RecordTag*> lines{line};
    // Discarding empties the caller's vector, frees the memo chain and lets lunch fall out of use.
    discardPendingReceiptLines(book, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(book.tags().findSlot(memoSlot)->isFree());
    EXPECT_FALSE(lunch->inUse());
}

TEST_F(AccountOps, RenamesAndTheAccountOfASavingsGoods) {
    // A long name is cut to kListNameUnits, and the account's goods takes the same cut name.
    ASSERT_TRUE(renameAccount(book, bank, u"ゆうちょ銀行の普通預金口座ですがとても長い名前"));
    EXPECT_EQ(book.accountNameOf(bank->slot).length(), kListNameUnits);
    EXPECT_EQ(book.goods().find(bank->value)->name(), book.accountNameOf(bank->slot));

    GoodsNode* group = book.goods().find(kIdAccountGroup1);
    EXPECT_EQ(accountForSavingsGoods(book, group), nullptr) << "depth 4 cannot be booked";
    EXPECT_EQ(messages.last(), u"この品名は使用できません。");
    // A new goods under the savings group gets an account of the savings kind once the question is
    // answered yes.
    GoodsNode* fund = book.goods().attachLastChild(group, book.goods().newNode(u"定期預金"));
    ASSERT_TRUE(fund);
    messages.answer(1);
    EXPECT_EQ(accountForSavingsGoods(book, fund), fund);
    RecordTag* account = book.accountOfGoods(fund->id());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->kind, kKindSavingsAccount);
    EXPECT_EQ(accountForSavingsGoods(book, fund), fund) << "now it has its account";

    GoodsNode* other = book.goods().attachLastChild(group, book.goods().newNode(u"積立"));
    // With the answer -1 and the name supplied by the installed handler, a private child goods is
    // made under other, with an account of its own. The earlier handler is put back right after
    // the call.
    messages.answer(-1);
    const LineInputHandler previous = installLineInputHandler(
        [](const MString&, const MString&, const MString&, int) { return MString(u"子供の積立"); });
    GoodsNode* child = accountForSavingsGoods(book, other);
    installLineInputHandler(previous);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), other);
    EXPECT_TRUE(child->isPrivate());
    EXPECT_TRUE(book.accountOfGoods(child->id()));
    // Renaming the goods renames its account too.
    EXPECT_TRUE(renameGoods(book, child, u"学資"));
    EXPECT_EQ(book.accountNameOf(book.accountOfGoods(child->id())->slot), u"学資");
}

// newListItemAsked returns an existing item of that name without asking; a typed name that is too
// long is trimmed to kListNameUnits, with a notice.
TEST_F(AccountOps, ShopsAndTags) {
    RecordTag* medical = book.listItemByName(u"医療費", kKindTag);
    ASSERT_TRUE(medical);
    EXPECT_EQ(newListItemAsked(book, kKindTag, u"医療費"), medical) << "an existing tag is returned";
    const LineInputHandler previous =
        installLineInputHandler([](const MString&, const MString&, const MString&, int) {
            return MString(u"とても長い名前のお店をここに書いてみました");
        });
    RecordTag* shop = newListItemAsked(book, kKindShop);
    installLineInputHandler(previous);
    ASSERT_TRUE(shop);
    EXPECT_EQ(messages.last(), u"文字数を制限内に調整しました。");
    EXPECT_EQ(listItemName(book.record(shop)).length(), kListNameUnits);

    RecordTag* work = book.listItemByName(u"仕事経費", kKindTag);
    // Renaming onto a name another item of the kind already holds is refused.
    EXPECT_FALSE(renameListItemTo(book, work, u"医療費"));
    EXPECT_EQ(messages.last(), u"同じ名称のデータがあります");
    EXPECT_TRUE(renameListItemTo(book, work, u"出張"));

    EntryFields f;
    f.date = day(2025, 3, 1);
    f.goods = kBread;
    f.account = cash->slot;
    f.tag = work->slot;
    storeEntry(book, nullptr, f);
    // A tag that an entry uses cannot be deleted.
    EXPECT_FALSE(deleteListItem(book, work));
    EXPECT_EQ(messages.last(), u"削除できません。\n\n使用している項目です。");
    // Deleting a shop group after confirmation resets its members' group number to 0.
    messages.answer(1);
    RecordTag* group = book.groups()[0];
    RecordTag* member = book.newListItem(kKindShop, u"近所のスーパー");
    setListItemGroupNumber(book.record(member), listItemGroupNumber(book.record(group)));
    EXPECT_TRUE(deleteListItem(book, group));
    EXPECT_EQ(listItemGroupNumber(book.record(member)), 0) << "its shops leave the group";
}

// keepUsualItem keeps one item per goods, shop and account. A second entry matching on all three
// updates that item's amount (100 to 120) instead of adding another. The item copies the memo into
// a chain of its own, and an entry added with -1 as its last argument yields null.
TEST_F(AccountOps, UsualItemsReplaceTheirTwin) {
    RecordTag* first = add(day(2025, 3, 1), kBread, 100, cash, u"いつもの");
    RecordTag* second = add(day(2025, 3, 2), kBread, 120, cash);
    RecordTag* item = keepUsualItem(book, first);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->key, kListCodeUsual);
    EXPECT_EQ(fieldsOf(item).kindCode, kCodeUsual);
    EXPECT_EQ(memoOf(item), u"いつもの");
    EXPECT_NE(fieldsOf(item).memo, fieldsOf(first).memo);
    EXPECT_EQ(keepUsualItem(book, second), item) << "same goods, shop and account";
    EXPECT_EQ(fieldsOf(item).amount, 120);
    EXPECT_EQ(usualItems(book).size(), 1u);
    EXPECT_EQ(keepUsualItem(book, add(day(2025, 3, 3), kBread, 100, cash, std::nullopt, -1)), nullptr)
        << "not from a rough amount";
}

} // namespace
} // namespace tavimo::test::ledgertest
