// The account dialogs' work on the book: each kind made and edited, names refused, the initial
// balance, card terms with their repayments, deletion, order and visibility, the balance rows.
#include "ledger/AccountEditing.h"
#include "ledger/AccountChanges.h"
#include "ledger/Balances.h"
#include "ledger/GoodsIds.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

using AccountEditing = EntryBook;

// Collects, in the book's entry order, the dates of entries flagged kEntryRough whose kind is the
// card's goods id; the card tests read these as its repayments.
std::vector<MDate> repaymentDays(Ledger& book, RecordTag* card) {
    std::vector<MDate> days;
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
        if ((t->flags & kEntryRough) && t->kind == card->value)
            days.push_back(entryDate(book.record(t)).dateOnly());
    return days;
}

// One account kind to create, with the name gtest prints and the goods group it should land in.
struct KindCase {
    int32_t kind;
    const char* name;
    int32_t group; // where its goods goes: 0 directly under the savings section
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class EachKind : public AccountEditing, public testing::WithParamInterface<KindCase> {};

// Creates an account of the kind through the form, then edits its name and balance through the
// loaded form. Its goods must sit under the expected parent, and the new account must be last in
// the list. The initial balance, read on 2025-01-01, goes from 12000 to -500.
TEST_P(EachKind, IsCreatedAndEdited) {
    const KindCase c = GetParam();
    AccountForm form;
    form.kind = c.kind;
    form.name = MString(u"新口座");
    form.initialBalance = 12000;
    form.payer = bank;
    RecordTag* made = saveAccountForm(book, nullptr, form);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, c.kind);
    EXPECT_EQ(accountName(book.record(made)), u"新口座");
    const GoodsNode* goods = book.goods().find(made->value);
    ASSERT_TRUE(goods);
    const GoodsNode* parent = goods->parent();
    EXPECT_EQ(parent->id(), c.group ? c.group : book.goods().sections().savings->id());
    EXPECT_EQ(accountBalance(book, made->value, day(2025, 1, 1)), 12000);
    EXPECT_EQ(book.accounts().back(), made);

    AccountForm edited = loadAccountForm(book, made);
    EXPECT_EQ(edited.kind, c.kind);
    EXPECT_EQ(edited.name, u"新口座");
    EXPECT_EQ(edited.initialBalance, 12000);
    edited.name = MString(u"改名口座");
    edited.initialBalance = -500;
    RecordTag* after = saveAccountForm(book, made, edited);
    ASSERT_EQ(after, made) << "a goods the book made is renamed in place";
    EXPECT_EQ(accountName(book.record(made)), u"改名口座");
    EXPECT_EQ(goods->name(), u"改名口座");
    EXPECT_EQ(accountBalance(book, made->value, day(2025, 1, 1)), -500);
    // Counts balance-adjustment entries posted to this account's slot; the bool adds as 0 or 1.
    int adjustments = 0;
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
        adjustments += t->kind == kIdBalanceAdjustment && entryAccount(book.record(t)) == made->slot;
    EXPECT_EQ(adjustments, 1) << "the one initial balance entry is changed";
}

// Savings and investment kinds expect their goods under kIdAccountGroup1 and kIdAccountGroup2; the
// other kinds, 41 included, go directly under the savings section.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind,
                         testing::Values(KindCase{kKindCash, "cash", 0}, KindCase{41, "emoney", 0},
                                         KindCase{kKindBank, "bank", 0}, KindCase{kKindCard, "card", 0},
                                         KindCase{kKindSavingsAccount, "savings", kIdAccountGroup1},
                                         KindCase{kKindInvestmentAccount, "investment", kIdAccountGroup2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused save returns null, leaves the stored name alone and reports the fault through the out
// parameter. The names refused are an empty one, one held by another goods (bread), one held by a
// group (投資), and the bank's name.
TEST_F(AccountEditing, NamesAreChecked) {
    AccountForm form = loadAccountForm(book, cash);
    form.name = MString();
    AccountFormFault fault;
    EXPECT_FALSE(saveAccountForm(book, cash, form, &fault));
    EXPECT_EQ(messages.last(), u"口座名が空欄です。");
    EXPECT_EQ(fault, AccountFormFault::Name);

    form.name = MString(u"パン");
    EXPECT_FALSE(saveAccountForm(book, cash, form, &fault));
    EXPECT_EQ(messages.last(), u"この口座名では登録できません。");
    form.name = MString(u"投資");
    EXPECT_FALSE(saveAccountForm(book, cash, form, &fault));
    EXPECT_EQ(messages.last(), u"この口座名では登録できません。") << "a group is no account's goods";
    form.name = MString(u"メインの金融機関");
    EXPECT_FALSE(saveAccountForm(book, cash, form, &fault));
    EXPECT_EQ(messages.last(), u"同じ名前の口座が登録されています。");
    EXPECT_EQ(accountName(book.record(cash)), u"現金支払");

    form.name = MString(u"現金支払");
    EXPECT_EQ(saveAccountForm(book, cash, form, &fault), cash) << "its own name is no clash";
    EXPECT_EQ(fault, AccountFormFault::None);
}

// With no entry yet, 0 makes none; once an entry exists, setting 0 keeps it with value 0 instead
// of removing it.
TEST_F(AccountEditing, InitialBalanceKeepsOneEntryAndSkipsAnUnchangedValue) {
    setInitialBalance(book, cash, 0);
    EXPECT_EQ(book.firstEntry(), nullptr) << "0 is the value kept: no entry";
    setInitialBalance(book, cash, 3000);
    setInitialBalance(book, cash, 0);
    RecordTag* entry = book.firstEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value, 0) << "an entry of 0 stays";
    EXPECT_EQ(book.nextEntry(entry), nullptr);
    EXPECT_EQ(accountInitialBalance(book.record(cash)), 0);
}

// Card terms are {paymentDay, monthOffset, holidayMove, closingDay}, as the CardSettlement reads
// in the next test show.
TEST_F(AccountEditing, ChangedClosingDayMovesTheRepayments) {
    AccountForm form;
    form.kind = kKindCard;
    form.name = MString(u"Ｖカード");
    form.terms = {10, 1, 1, 15}; // paid on the 10th of the next month, closing on the 15th
    form.payer = bank;
    RecordTag* visa = saveAccountForm(book, nullptr, form);
    ASSERT_TRUE(visa);
    EXPECT_EQ(accountRemark(book, visa), u"引落口座:メインの金融機関 引落日:翌月10日 締日:15日");
    // 3/20 falls in 3/16-4/15 and 4/20 in 4/16-5/15, so the repayments come in May and June.
    add(day(2025, 3, 20), kLunch, 3000, visa);
    add(day(2025, 4, 20), kLunch, 1000, visa);
    // 3/16-4/15 is paid on 5/10, a Saturday: the next business day.
    EXPECT_EQ(repaymentDays(book, visa), (std::vector<MDate>{day(2025, 5, 12), day(2025, 6, 10)}));

    AccountForm changed = loadAccountForm(book, visa);
    // A closing day of 0 is the month end, as the remark shows. 3/20 now closes on 3/31 and is
    // repaid on 4/10, and 4/20 is repaid on 5/10, moved to 5/12. The bank pays both, 3000 + 1000,
    // so it stands at -4000.
    changed.terms.closingDay = 0;
    ASSERT_EQ(saveAccountForm(book, visa, changed), visa);
    EXPECT_EQ(repaymentDays(book, visa), (std::vector<MDate>{day(2025, 4, 10), day(2025, 5, 12)}));
    EXPECT_EQ(accountBalance(book, bank->value, day(2025, 6, 1)), -4000);
    EXPECT_EQ(accountRemark(book, visa), u"引落口座:メインの金融機関 引落日:翌月10日 締日:月末");

    // A month offset of 3 turns the terms into a loan in the remark; with no payer, the remark
    // names no account and the repayment entries are removed.
    changed.terms.monthOffset = 3;
    changed.payer = nullptr;
    saveAccountForm(book, visa, changed);
    EXPECT_TRUE(repaymentDays(book, visa).empty()) << "a loan is not repaid automatically";
    EXPECT_EQ(accountRemark(book, visa), u"引落口座:口座不明 引落日:ローン10日 締日:月末");
}

// Bit 0x4000 lies outside the CardSettlement fields, and setCardTerms must rewrite the terms
// without clearing it.
TEST_F(AccountEditing, TheUnnamedSettlementBitStays) {
    setAccountSettlementBits(book.record(card), uint16_t(0x4000 | CardSettlement{}.bits()));
    setCardTerms(book, card, {5, 2, 0, 20}, bank, true);
    const uint16_t bits = accountSettlementBits(book.record(card));
    EXPECT_EQ(bits & 0x4000, 0x4000);
    const CardSettlement read = CardSettlement::fromBits(bits);
    EXPECT_EQ(read.paymentDay, 5);
    EXPECT_EQ(read.monthOffset, 2);
    EXPECT_EQ(read.holidayMove, 0);
    EXPECT_EQ(read.closingDay, 20);
}

// The bank pays the fixture's card, so it cannot go; the card itself is refused once it holds an
// entry.
TEST_F(AccountEditing, AnAccountThatPaysACardIsNeverDeleted) {
    EXPECT_FALSE(deleteAccount(book, bank));
    EXPECT_EQ(messages.last(), u"削除できません。この口座は使用されています。\n\n※クレジットまたは、ローンの"
                               u"引落口座に指定されています。");
    add(day(2025, 3, 1), kBread, 100, card);
    EXPECT_FALSE(deleteAccount(book, card));
    EXPECT_NE(messages.last().find(u"削除できません。この口座は使用されています。"), std::u16string::npos);
    EXPECT_FALSE(card->isFree());

    // Any account a card names as its payer, not only the book's first bank.
    RecordTag* spare = book.createAccount(u"予備", kKindBank);
    // A card paid from spare: while that link holds, even a confirmed delete of spare fails.
    RecordTag* loan = book.createAccount(u"ローン", kKindCard, 0, std::nullopt, spare);
    messages.answer(1);
    EXPECT_FALSE(deleteAccount(book, spare));
    EXPECT_FALSE(spare->isFree());
    // Moving the loan's payer to the bank frees spare. After the confirmed delete, four accounts
    // remain: the fixture's three and the loan.
    setCardTerms(book, loan, {}, bank, false);
    messages.answer(1);
    EXPECT_TRUE(deleteAccount(book, spare));
    EXPECT_EQ(book.accounts().size(), 4u);
}

TEST_F(AccountEditing, RenamingToAStandardSavingsGoodsKeepsTheKindAndTheCard) {
    // "普通預金" is a goods of the savings group: the account takes it over under the new name.
    GoodsNode* group = book.goods().find(kIdAccountGroup1);
    ASSERT_TRUE(group);
    ASSERT_TRUE(book.goods().attachLastChild(group, book.goods().newNode(u"普通預金")));
    // A bank account that pays a card and holds one entry, so the takeover must carry over the
    // kind, the card link and the balance.
    RecordTag* payer = book.createAccount(u"給与口座", kKindBank);
    RecordTag* visa = book.createAccount(u"VISA", kKindCard, 0, std::nullopt, payer);
    add(day(2025, 3, 1), kBread, 300, payer);

    AccountForm form = loadAccountForm(book, payer);
    form.name = MString(u"普通預金");
    messages.answer(1); // the old account may go
    RecordTag* renamed = saveAccountForm(book, payer, form);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->kind, kKindBank);
    EXPECT_EQ(loadAccountForm(book, renamed).kind, kKindBank);
    EXPECT_EQ(accountName(book.record(renamed)), u"普通預金");
    EXPECT_EQ(accountGroupOrPayer(book.record(visa)), renamed->slot)
        << "the card is paid from the new account";
    EXPECT_EQ(accountBalance(book, renamed->value, day(2025, 3, 31)), -300);
    // After the takeover no account is found under the old name.
    EXPECT_EQ(book.accountByName(u"給与口座"), nullptr);
}

TEST_F(AccountEditing, OrderAndVisibility) {
    RecordTag* extra = book.createAccount(u"財布", kKindCash);
    // The stored order must survive closing the book and reading it back by name in a fresh
    // Ledger.
    storeAccountOrder(book, {extra, card, bank, cash});
    EXPECT_EQ(book.accounts(), (std::vector<RecordTag*>{extra, card, bank, cash}));
    ASSERT_TRUE(book.closeLedger(false));
    Ledger again(place.folders);
    ASSERT_EQ(again.open(place.book()), BookFile::Opened);
    ASSERT_TRUE(again.openLedger());
    std::vector<MString> names;
    for (RecordTag* a : again.accounts())
        names.push_back(accountName(again.record(a)));
    EXPECT_EQ(names, (std::vector<MString>{MString(u"財布"), MString(u"クレジットカード"),
                                           MString(u"メインの金融機関"), MString(u"現金支払")}));

    // resetAccountOrder puts cash first again; moveAccountFirst then lifts one account to the top.
    resetAccountOrder(again);
    EXPECT_EQ(accountName(again.record(again.accounts().front())), u"現金支払") << "the default order";
    RecordTag* wallet = again.accountByName(u"財布");
    moveAccountFirst(again, wallet);
    EXPECT_EQ(again.accounts().front(), wallet);

    RecordTag* reserved = again.accountByName(u"現金支払");
    // The cash account is reserved and refuses to be hidden.
    EXPECT_FALSE(setAccountHidden(again, reserved, true));
    EXPECT_FALSE(accountHidden(reserved));
    // Every account is marked not in use and the lists are rebuilt; keepOneAccountShown must bring
    // back exactly one, here the wallet that was moved first.
    for (RecordTag* a : again.accounts())
        a->flags |= kAccountNotInUse;
    again.buildAccountLists();
    keepOneAccountShown(again);
    ASSERT_EQ(again.accountsInUse().size(), 1u);
    EXPECT_EQ(again.accountsInUse().front(), wallet);
}

TEST_F(AccountEditing, BalanceOverviewRows) {
    // Closing day 20 makes the month run from the 21st. On 4/5 the month began on 3/21, so the
    // 3/10 salary counts only in the balance, and the 3/25 transfer of 30000 is the month's
    // change.
    book.settings().setByte(BookSettingsBlock::kClosingDay, 20);
    AccountForm form;
    form.kind = kKindSavingsAccount;
    form.name = MString(u"定期");
    RecordTag* fixed = saveAccountForm(book, nullptr, form);
    ASSERT_TRUE(fixed);
    add(day(2025, 3, 10), kSalary, 100000, bank);
    add(day(2025, 3, 25), fixed->value, 30000, bank); // moved to the savings account
    const std::vector<BalanceRow> rows = balanceOverview(book, day(2025, 4, 5));
    ASSERT_FALSE(rows.empty());
    auto row = [&](std::u16string_view name) {
        for (const BalanceRow& r : rows)
            if (r.name == name) return r;
        ADD_FAILURE() << "no row";
        return BalanceRow{};
    };
    // 100000 of salary less the 30000 moved out.
    EXPECT_EQ(row(u"メインの金融機関").balance, 70000);
    EXPECT_EQ(row(u"メインの金融機関").change, -30000) << "the month began on 3/21";
    EXPECT_EQ(row(u"貯蓄").balance, 30000);
    // A child row's name carries a leading full-width space. The last row totals everything: 70000
    // + 30000.
    EXPECT_EQ(row(u"　定期").balance, 30000);
    EXPECT_TRUE(rows.back().total);
    EXPECT_EQ(rows.back().name, u"総資産");
    EXPECT_EQ(rows.back().balance, 100000);
}

} // namespace
} // namespace tavimo::test::ledgertest
