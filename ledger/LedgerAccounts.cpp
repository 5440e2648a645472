// Accounts with their goods in the savings group, shops, shop groups and tags: the lists an open
// ledger keeps of them, and making them.
#include "ledger/AccountRecord.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tavimo {

// Returns null for an empty name or when the book is not open with its records loaded. With a
// nonzero goodsId the account is placed on that existing goods node and the passed kind is
// replaced. With goodsId 0 a new goods node named after the account is made under parent, or under
// the savings section when no parent is given.
RecordTag* Ledger::createAccount(std::u16string_view name, int32_t kind, int32_t goodsId,
                                 std::optional<std::u16string_view> parent, RecordTag* payingAccount) {
    if (name.empty() || !isOpen() || !recordsLoaded()) return nullptr;
    // The cut name is used both for the new goods node and for the account body, so the two always
    // match.
    const MString accountNameText = cutUnits(name, kListNameUnits);
    GoodsNode* goods = nullptr;
    if (goodsId != 0) {
        goods = tree_.find(goodsId);
        // The goods node must have an ancestor at depth 4. That ancestor decides the kind:
        // kIdAccountGroup2 gives an investment account, any other gives a savings account.
        const GoodsNode* group = goods ? GoodsTree::ancestorAtDepth(goods, 4) : nullptr;
        if (!group) return nullptr;
        kind = group->id() == kIdAccountGroup2 ? kKindInvestmentAccount : kKindSavingsAccount;
    } else {
        GoodsNode* under = parent ? tree_.find(*parent) : tree_.sections().savings;
        // The parent must be of the savings class and deeper than depth 2, otherwise nothing is
        // made.
        if (!under || under->nodeClass() != kClassSavings || under->depth() <= 2) return nullptr;
        auto made = tree_.newNode(accountNameText.view());
        goods = made ? tree_.attachLastChild(under, std::move(made)) : nullptr;
        if (!goods) return nullptr;
        // Only a node made under the default savings section gets the reserved and account-made
        // flags.
        if (!parent) goods->flags |= kFlagReserved | kFlagAccountMade;
        makePrivate(tree_, goods);
    }
    goods->display |= kDispAccountGoods;
    // Only a goods node made here gets a private goods record; an account on existing goods adds
    // none.
    if (goodsId == 0) addPrivateRecord(privateRecord(tree_, goods));

    // The group id is the goods node's parent id, or 0 for a node without a parent.
    const int32_t groupId = goods->parent() ? goods->parent()->id() : 0;
    auto b = makeAccountBody(kind, goods->id(), groupId, accountNameText.view());
    // A card starts with default settlement bits and the paying account's slot, or 0 when there is
    // no paying account.
    if (kind == kKindCard) {
        setAccountSettlementBits(b.data(), CardSettlement{}.bits());
        setAccountGroupOrPayer(b.data(), payingAccount ? payingAccount->slot : 0);
    }
    RecordTag* account = insertRecord(b.data(), kind, fixedKey(kind), goods->id());

    // Each account gets a fixed list item that holds the account's slot, and value2 holds the
    // item's slot, so each can find the other; makeAccountItems builds the same pair.
    uint8_t item[kRecordSize] = {};
    putI32(item, kKindAccountItem);
    setItemAccountSlot(item, account->slot);
    RecordTag* itemTag = addFixedRecord(kKindAccountItem, item, sizeof item);
    account->value2 = itemTag->slot;
    accountItems_.push_back(itemTag);
    // While a new ledger is being built, ledgerOpen_ is still false, so the lists are built once
    // at the end instead of after each account.
    if (ledgerOpen_) buildAccountLists();
    return account;
}

// Only indicator numbers 0 and 1 exist. An existing record is overwritten in place. A missing one
// is made only when enabled, so a disabled setting with no record returns null and adds nothing.
RecordTag* Ledger::storeIndicator(const IndicatorSetting& setting) {
    if (setting.number != 0 && setting.number != 1) return nullptr;
    // This is a reference, so making the record at 66 also fills the slot in indicators_.
    RecordTag*& tag = indicators_[setting.number];
    const auto body = makeIndicatorBody(setting);
    if (uint8_t* b = record(tag)) {
        std::memcpy(b, body.data(), body.size());
        markChanged(tag);
    } else if (setting.enabled) {
        tag = addFixedRecord(kKindIndicator, body.data(), body.size());
    } else {
        return nullptr;
    }
    return tag;
}

// Counts account records that carry their kind's fixed key. In a sorted list the scan stops at the
// first key of zero or more, so it treats those fixed keys as negative.
int Ledger::ensureAccountExists() {
    int count = 0;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key >= 0) break;
        if (isAccountKind(tag->kind) && tag->key == fixedKey(tag->kind)) ++count;
    }
    if (count == 0) {
        // A book with no account gets a reserved cash account. If that fails, 0 is returned.
        if (RecordTag* cash = createAccount(kAccountCash, kKindCash)) {
            cash->flags |= kAccountReserved;
            count = 1;
        }
    }
    return count;
}

RecordTag* Ledger::newListItem(int32_t kind, std::u16string_view name) {
    // A shop group is stored as a shop record with its group flag set, and a tag has its own kind.
    if (kind != kKindShopGroup && kind != kKindShop && kind != kKindTag) return nullptr;
    if (!isOpen() || !recordsLoaded()) return nullptr;
    const MString cut = cutUnits(name, kListNameUnits);
    if (cut.empty()) return nullptr;
    const int32_t recordKind = kind == kKindTag ? kKindTag : kKindShop;
    // Names are matched within the record kind. A shop group named like an existing shop returns
    // that shop unchanged.
    if (RecordTag* existing = listItemByName(cut.view(), recordKind)) return existing;
    const bool group = kind == kKindShopGroup;
    // A group gets the number after the highest one, e.g. 9 when highestGroup_ is 8; a plain shop
    // gets 0.
    const int number = group ? highestGroup_ + 1 : 0;
    const auto b = makeListItemBody(recordKind, cut.view(), group, number);
    // The key equals the record kind, which is what loadShopList and loadRecordList look for.
    RecordTag* tag = insertRecord(b.data(), recordKind, recordKind);
    if (recordKind == kKindTag) {
        tagList_.push_back(tag);
    } else {
        shops_.push_back(tag);
        if (group) highestGroup_ = number;
    }
    return tag;
}

// Adds one fixed item per account but leaves the lists alone; buildAccountLists must run after it.
void Ledger::makeAccountItems(const std::vector<RecordTag*>& accountRecords) {
    for (RecordTag* account : accountRecords) {
        uint8_t b[kRecordSize] = {};
        putI32(b, kKindAccountItem);
        setItemAccountSlot(b, account->slot);
        RecordTag* item = addFixedRecord(kKindAccountItem, b, sizeof b);
        account->value2 = item->slot;
        accountItems_.push_back(item);
    }
}

// When the book has no account items at all, one is made for each account found, and then the
// lists are rebuilt. Returns false when no account is listed.
bool Ledger::reloadAccountItems() {
    accountItems_ = recordsOfKind(kKindAccountItem);
    if (accountItems_.empty()) {
        std::vector<RecordTag*> records;
        for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
            if (tags().sorted() && tag->key >= 0) break;
            if (isAccountKind(tag->kind) && tag->key == fixedKey(tag->kind)) records.push_back(tag);
        }
        makeAccountItems(records);
    }
    return buildAccountLists();
}

// Accounts come first in the order of their items and then, in list order, any account without an
// item. The seen set keeps an account reached both ways from appearing twice, and an account whose
// record cannot be read is skipped.
bool Ledger::buildAccountLists() {
    accounts_.clear();
    std::unordered_set<const RecordTag*> seen;
    auto take = [&](RecordTag* account) {
        if (account && isAccountKind(account->kind) && record(account) && seen.insert(account).second)
            accounts_.push_back(account);
    };
    for (RecordTag* item : accountItems_)
        if (const uint8_t* b = record(item); b && item->kind == kKindAccountItem)
            take(tags().findSlot(itemAccountSlot(b)));
    // An account that lost its list item still belongs to the book.
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key >= 0) break;
        if (isAccountKind(tag->kind) && tag->key == fixedKey(tag->kind)) take(tag);
    }
    accountsInUse_.clear();
    for (RecordTag* account : accounts_)
        if (!(account->flags & kAccountNotInUse)) accountsInUse_.push_back(account);
    // The last used account is dropped once it is no longer listed.
    if (lastUsedAccount_ && !seen.count(lastUsedAccount_)) lastUsedAccount_ = nullptr;
    rebuildAccountGoods();
    return !accounts_.empty();
}

// An account's value is its goods id. Goods directly under the savings section come first. Each of
// the two account groups that exists is then followed by the in-use goods at any depth below it.
void Ledger::rebuildAccountGoods() {
    accountGoods_.clear();
    std::vector<GoodsNode*> goodsInUse;
    for (RecordTag* account : accountsInUse_)
        if (GoodsNode* node = tree_.find(account->value)) goodsInUse.push_back(node);
    const GoodsNode* savings = tree_.sections().savings;
    for (GoodsNode* node : goodsInUse)
        if (savings && node->parent() == savings) accountGoods_.push_back(node);
    for (int32_t groupId : {kIdAccountGroup1, kIdAccountGroup2}) {
        GoodsNode* group = tree_.find(groupId);
        if (!group) continue;
        accountGoods_.push_back(group);
        for (GoodsNode* node : goodsInUse)
            for (const GoodsNode* up = node->parent(); up; up = up->parent())
                if (up == group) {
                    accountGoods_.push_back(node);
                    break;
                }
    }
}

// Rebuilds highestGroup_ from the stored group numbers, so the next group made by newListItem
// numbers after all of them.
void Ledger::loadShopList() {
    shops_.clear();
    highestGroup_ = 0;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key > kKindShop) break;
        if (tag->kind != kKindShop || tag->key != kKindShop) continue;
        const uint8_t* b = record(tag);
        if (!b) continue;
        shops_.push_back(tag);
        if (listItemIsGroup(b)) highestGroup_ = std::max(highestGroup_, listItemGroupNumber(b));
    }
}

// The tag list holds tag records keyed by their kind whose record can be read.
void Ledger::loadRecordList() {
    tagList_.clear();
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key > kKindTag) break;
        if (tag->kind == kKindTag && tag->key == kKindTag && record(tag)) tagList_.push_back(tag);
    }
}

} // namespace tavimo
