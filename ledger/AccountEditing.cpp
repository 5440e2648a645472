/*
 * Carries out the account editor's and the account list's actions on a Ledger. Small helpers find
 * an account's list item by slot, pick the savings or investment group, check a proposed name
 * against the goods tree and switch an account's kind. saveAccountForm ties these together: it
 * cuts and checks the name, then either creates the account or renames it, in some cases by
 * merging it into a new account so the old goods keeps its name. It then sets the initial balance
 * and, for cards, the terms. Most changes end with markChanged and buildAccountLists or
 * reloadAccountItems so the lists match the book.
 */
#include "ledger/AccountEditing.h"

#include "foundation/MsgBox.h"
#include "ledger/AccountChanges.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/PeriodTotals.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"
#include "store/RecordTag.h"

#include <string>

namespace tavimo {

namespace {

// Indexed by kind minus kKindCash in accountKindName.
constexpr std::u16string_view kKindNames[kAccountKindCount] = {u"現金",       u"電子マネー", u"預貯金",
                                                               u"クレジット", u"貯蓄",       u"投資"};
// paymentMonthWord masks its offset into these four.
constexpr std::u16string_view kMonthWords[] = {u"当月", u"翌月", u"翌々月", u"ローン"};
constexpr std::u16string_view kNameEmpty = u"口座名が空欄です。";
constexpr std::u16string_view kNameRefused = u"この口座名では登録できません。";
constexpr std::u16string_view kNameTaken = u"同じ名前の口座が登録されています。";
// Goods at this depth or above count as categories, and checkName refuses to reuse them as an
// account's goods.
constexpr int kGoodsDepthOfCategory = 4;

// Day 0 reads as month-end; any other day is its number followed by the day suffix, so 25 gives
// "25日".
MString dayWord(int day) {
    if (day == 0) return MString(u"月末");
    MString text = MString::fromUtf8(std::to_string(day));
    text.append(u"日");
    return text;
}

// A linear scan of the list items, matched by account slot; returns none when the account has no
// item.
RecordTag* listItemOf(Ledger& book, RecordTag* account) {
    for (RecordTag* item : book.recordsOfKind(kKindAccountItem))
        if (const uint8_t* b = book.record(item); b && itemAccountSlot(b) == account->slot) return item;
    return nullptr;
}

// Investment accounts belong to the second account group, all other kinds to the first.
GoodsNode* groupOfKind(Ledger& book, int32_t kind) {
    return book.goods().find(kind == kKindInvestmentAccount ? kIdAccountGroup2 : kIdAccountGroup1);
}

// Checks a name against the goods tree: the goods to reuse (none when the name is new), and
// whether the name was refused (message shown).
bool checkName(Ledger& book, RecordTag* existing, const MString& name, GoodsNode** reuse, bool* unchanged) {
    *reuse = nullptr;
    *unchanged = false;
    // An unknown name is new: the result is true with nothing to reuse.
    GoodsNode* same = book.goods().find(name.view());
    if (!same) return true;
    // A name already used outside the savings section is refused.
    if (!GoodsTree::inSubtree(same, book.goods().sections().savings)) {
        MsgBox(kNameRefused);
        return false;
    }
    // A goods owned by an account counts as taken, unless that account is the one being edited, in
    // which case the name is marked unchanged.
    if (RecordTag* owner = book.accountOfGoods(same->id())) {
        if (owner == existing) {
            *unchanged = true;
            return true;
        }
        MsgBox(kNameTaken);
        return false;
    }
    // An unowned goods below the category depth is offered for reuse.
    if (same->depth() <= kGoodsDepthOfCategory) {
        MsgBox(kNameRefused);
        return false;
    }
    *reuse = same;
    return true;
}

// The record takes `kind` and sorts with it; a card starts from the terms a new card gets.
void setAccountKind(Ledger& book, RecordTag* account, int32_t kind) {
    // Does nothing without a body or when the kind is already set. The tag kind, the tag key
    // (fixedKey) and the record's kind field are kept in step, and a card gets default terms and
    // no payer. Because the key changes, the tag is repositioned before the lists are rebuilt.
    uint8_t* b = book.record(account);
    if (!b || account->kind == kind) return;
    account->kind = kind;
    account->key = fixedKey(kind);
    putI32(b + account::kKind, kind);
    if (kind == kKindCard) {
        setAccountSettlementBits(b, CardSettlement{}.bits());
        setAccountGroupOrPayer(b, 0);
    }
    book.markChanged(account);
    book.tags().reposition(account);
    book.buildAccountLists();
}

} // namespace

std::u16string_view accountKindName(int32_t kind) {
    // Empty for any kind that isAccountKind rejects.
    return isAccountKind(kind) ? kKindNames[kind - kKindCash] : std::u16string_view();
}

const std::array<std::u16string_view, 16>& emoneyCardNames() {
    static constexpr std::array<std::u16string_view, 16> names = {
        u"Edy",    u"WAON",   u"nanaco", u"Suica",  u"PASMO",  u"Kitaca",     u"SAPICA", u"TOICA",
        u"manaca", u"PiTaPa", u"ICOCA",  u"SUGOCA", u"nimoca", u"はやかけん", u"PASPY",  u"IruCa"};
    return names;
}

// Masking with 3 maps any offset to 0–3, so 5 gives index 1.
std::u16string_view paymentMonthWord(int monthOffset) {
    return kMonthWords[monthOffset & 3];
}

// Empty for a missing record or a non-card. For a card, the text lists the payer's name, the
// payment month word and day, and the closing day, all decoded from the settlement bits.
MString accountRemark(Ledger& book, RecordTag* account) {
    MString text;
    const uint8_t* b = book.record(account);
    if (!b || account->kind != kKindCard) return text;
    const CardSettlement terms = CardSettlement::fromBits(accountSettlementBits(b));
    text.append(u"引落口座:");
    text.append(book.accountNameOf(accountGroupOrPayer(b)).view());
    text.append(u" 引落日:");
    text.append(paymentMonthWord(terms.monthOffset));
    text.append(dayWord(terms.paymentDay).view());
    text.append(u" 締日:");
    text.append(dayWord(terms.closingDay).view());
    return text;
}

bool accountHidden(const RecordTag* account) {
    return account && (account->flags & kAccountNotInUse) != 0;
}

bool accountReserved(const RecordTag* account) {
    return account && (account->flags & kAccountReserved) != 0;
}

// Refused for a null or reserved account; otherwise the not-in-use flag is set or cleared and the
// lists are rebuilt.
bool setAccountHidden(Ledger& book, RecordTag* account, bool hidden) {
    if (!account || accountReserved(account)) return false;
    if (hidden)
        account->flags |= kAccountNotInUse;
    else
        account->flags &= ~kAccountNotInUse;
    book.markChanged(account);
    book.buildAccountLists();
    return true;
}

// Each account's list item is repositioned in the order given, skipping null accounts and accounts
// without an item; the items are reloaded afterwards.
void storeAccountOrder(Ledger& book, const std::vector<RecordTag*>& accounts) {
    for (RecordTag* account : accounts)
        if (RecordTag* item = account ? listItemOf(book, account) : nullptr) book.tags().reposition(item);
    book.reloadAccountItems();
}

void resetAccountOrder(Ledger& book) {
    for (RecordTag* item : book.recordsOfKind(kKindAccountItem))
        book.tags().free(item);
    book.reloadAccountItems();
}

// Acts only when the item is found, a first item exists and the two differ; the item is marked
// changed only if placeNextTo reports a move.
void moveAccountFirst(Ledger& book, RecordTag* account) {
    RecordTag* item = account ? listItemOf(book, account) : nullptr;
    RecordTag* first = book.tags().findKind(kKindAccountItem);
    if (!item || !first || item == first) return;
    if (book.tags().placeNextTo(item, first)) book.markChanged(item);
    book.reloadAccountItems();
}

// Acts only when accounts exist and none is in use; the first account then loses its not-in-use
// flag.
void keepOneAccountShown(Ledger& book) {
    if (!book.accountsInUse().empty() || book.accounts().empty()) return;
    RecordTag* first = book.accounts().front();
    first->flags &= ~kAccountNotInUse;
    book.markChanged(first);
    book.buildAccountLists();
}

// Only savings and investment kinds have type goods. The preorder walk stays inside the group and
// starts after it, so the group itself is not listed.
std::vector<GoodsNode*> accountTypeGoods(Ledger& book, int32_t kind) {
    std::vector<GoodsNode*> found;
    if (kind != kKindSavingsAccount && kind != kKindInvestmentAccount) return found;
    const GoodsNode* group = groupOfKind(book, kind);
    if (!group) return found;
    for (GoodsNode* node = GoodsTree::nextInPreorder(group, group); node;
         node = GoodsTree::nextInPreorder(node, group))
        if (!node->isHidden()) found.push_back(node);
    return found;
}

AccountForm loadAccountForm(Ledger& book, RecordTag* account) {
    AccountForm form;
    uint8_t* b = book.record(account);
    if (!b) return form;
    if (account->kind == kKindSavingsAccount &&
        GoodsTree::inSubtree(book.goods().find(account->value), book.goods().find(kIdAccountGroup2))) {
        // Its goods says investment: the record follows, and sorts with its new kind.
        setAccountKind(book, account, kKindInvestmentAccount);
        // The body is fetched again after the kind change has repositioned the tag.
        b = book.record(account);
    }
    form.kind = account->kind;
    form.name = accountName(b);
    form.initialBalance = accountInitialBalance(b);
    if (account->kind == kKindCard) {
        const CardSettlement terms = CardSettlement::fromBits(accountSettlementBits(b));
        // Stored values are folded into the editor's ranges, days 0–28 and holiday move 0–2, so a
        // stored 31 shows as 2.
        form.terms = {terms.paymentDay % 29, terms.monthOffset, terms.holidayMove % 3, terms.closingDay % 29};
        form.payer = book.accountBySlot(accountGroupOrPayer(b));
    }
    return form;
}

RecordTag* saveAccountForm(Ledger& book, RecordTag* existing, const AccountForm& form,
                           AccountFormFault* fault) {
    // A null fault writes into a local, so the code below can assign to it without checking.
    AccountFormFault ignored;
    AccountFormFault& where = fault ? *fault : ignored;
    where = AccountFormFault::None;
    // The name is cut before the checks, so a long name is tested as it will be stored.
    const MString name = cutUnits(form.name.view(), kListNameUnits);
    if (name.empty()) {
        MsgBox(kNameEmpty);
        where = AccountFormFault::Name;
        return nullptr;
    }
    GoodsNode* reuse = nullptr;
    bool sameName = false;
    if (!checkName(book, existing, name, &reuse, &sameName)) {
        where = AccountFormFault::Name;
        return nullptr;
    }
    RecordTag* account = existing;
    if (!existing) {
        const int32_t kind = form.kind;
        std::optional<std::u16string_view> parent;
        MString parentName;
        // Savings and investment accounts go under the chosen type goods or their group, found by
        // name; other kinds pass no parent and go under the savings section.
        if (kind == kKindSavingsAccount || kind == kKindInvestmentAccount) {
            const GoodsNode* group = form.typeGoods ? form.typeGoods : groupOfKind(book, kind);
            if (group) parentName = group->name();
            parent = parentName.view();
        }
        // When a goods is being reused, its id makes createAccount take the kind from that goods.
        account = book.createAccount(name.view(), kind, reuse ? reuse->id() : 0, parent);
        if (!account) {
            where = AccountFormFault::Other;
            return nullptr;
        }
    } else if (!sameName && name != accountName(book.record(existing))) {
        // A reused goods, or one with an id below kIdBaseStart, keeps its name, so the account
        // moves to a new one instead of being renamed in place.
        if (reuse || existing->value < kIdBaseStart) {
            // A goods of the standard list keeps its name: the account moves to one of the new name.
            const MString oldName = accountName(book.record(existing));
            // The old name is passed as parent, so a newly made goods lands below the old goods.
            RecordTag* renamed =
                book.createAccount(name.view(), existing->kind, reuse ? reuse->id() : 0, oldName.view());
            if (!renamed) {
                where = AccountFormFault::Other;
                return nullptr;
            }
            // The new account stands for the old one: the same kind (a reused goods would say
            // savings or investment), the same data and the cards it paid.
            setAccountKind(book, renamed, existing->kind);
            // The order matters: merging moves entries and charges so deleteAccount finds no use,
            // and moving the paid cards keeps paysACard from refusing the deletion.
            mergeAccounts(book, renamed, existing, false);
            movePaidCards(book, existing, renamed);
            deleteAccount(book, existing);
            account = renamed;
        } else {
            renameAccount(book, existing, name.view());
        }
    }
    setInitialBalance(book, account, form.initialBalance);
    // Repayments are rescheduled only when an existing card is saved; a newly created card is
    // stored without rescheduling.
    if (account->kind == kKindCard) setCardTerms(book, account, form.terms, form.payer, existing != nullptr);
    book.markChanged(account);
    book.buildAccountLists();
    return account;
}

void setInitialBalance(Ledger& book, RecordTag* account, int32_t value) {
    uint8_t* b = book.record(account);
    if (!b || accountInitialBalance(b) == value) return;
    RecordTag* adjustment = nullptr;
    // The search looks only at the leading entries without a year and stops at the first dated
    // entry.
    for (RecordTag* tag = book.firstEntry(); tag && MDate(uint32_t(tag->key)).year() == MDate::kNoYear;
         tag = book.nextEntry(tag)) {
        if (tag->kind != kIdBalanceAdjustment) continue;
        if (uint8_t* e = book.record(tag); e && entryAccount(e) == account->slot) {
            adjustment = tag;
            break;
        }
    }
    if (adjustment) {
        // The amount is written to the body and mirrored in the tag's value.
        setEntryAmount(book.record(adjustment), value);
        adjustment->value = value;
        book.markChanged(adjustment);
    } else {
        // Otherwise a new adjustment for the account is inserted, dated month 1, day 1 with no
        // year, with quantity 1.
        EntryFields f;
        f.date = MDate::make(MDate::kNoYear, 1, 1);
        f.goods = kIdBalanceAdjustment;
        f.account = account->slot;
        f.amount = value;
        f.quantity = 1;
        // ensureBalanceAdjustment supplies the adjustment goods before the entry is inserted; the
        // goods is marked in use only when the entry was made.
        GoodsNode* goods = ensureBalanceAdjustment(book.goods());
        if (RecordTag* made = book.insertEntry(f)) {
            // An adjustment adds its signed amount to its account, whatever side its goods is on.
            made->flags |= kEntryIncome;
            if (goods) GoodsTree::markInUse(goods);
        }
    }
    // The account body is fetched again after the insertion, before the value is stored.
    b = book.record(account);
    setAccountInitialBalance(b, value);
    book.markChanged(account);
}

std::vector<BalanceRow> balanceOverview(Ledger& book, MDate today) {
    std::vector<BalanceRow> rows;
    // The start of the accounting month that contains today, under the book's closing day.
    const MDate first = today.accountingSpan(book.settings().closingDay());
    gatherBalances(book, first, today, false);
    const GoodsNode* group1 = book.goods().find(kIdAccountGroup1);
    const GoodsNode* group2 = book.goods().find(kIdAccountGroup2);
    for (GoodsNode* node : book.accountGoods()) {
        BalanceRow row;
        // The two group nodes are summed as groups, and accounts below them are indented.
        const bool isGroup = node == group1 || node == group2;
        const bool inGroup =
            !isGroup && (GoodsTree::inSubtree(node, group1) || GoodsTree::inSubtree(node, group2));
        if (inGroup) row.name.append(u"　");
        row.name.append(node->name().view());
        double sums[2] = {0, 0};
        sumTwoTotals(node, sums, isGroup, true);
        row.balance = sums[0];
        row.change = sums[1];
        rows.push_back(std::move(row));
    }
    BalanceRow total;
    total.name = MString(u"総資産");
    total.total = true;
    // The total row sums the whole savings section as a group; it stays at zero when there is no
    // such section.
    if (const GoodsNode* savings = book.goods().sections().savings) {
        double sums[2] = {0, 0};
        sumTwoTotals(savings, sums, true, true);
        total.balance = sums[0];
        total.change = sums[1];
    }
    rows.push_back(std::move(total));
    // The node arrays are released only after every sum has been read.
    releaseNodeArrays(book.goods());
    return rows;
}

} // namespace tavimo
