// Accounts with their goods in the savings group, shops, shop groups and tags.
#include "ledger/AccountRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

// With a goodsId, the goods must exist and have an ancestor at depth 4, and the kind comes from
// that ancestor (investment under the second group, savings otherwise), whatever kind was passed.
// Without one, a new private goods is made under parent or the savings section, which must be of
// savings class and deeper than 2. Only a goods made without a parent is flagged reserved and
// account-made.
RecordTag* Ledger::createAccount(std::u16string_view name, int32_t kind, int32_t goodsId,
                                 std::optional<std::u16string_view> parent, RecordTag* payingAccount) {
    if (name.empty() || !isOpen() || !recordsLoaded()) return nullptr;
    const MString accountNameText = cutUnits(name, kListNameUnits);
    GoodsNode* goods = nullptr;
    if (goodsId != 0) {
        goods = tree_.find(goodsId);
        const GoodsNode* group = goods ? GoodsTree::ancestorAtDepth(goods, 4) : nullptr;
        if (!group) return nullptr;
        kind = group->id() == kIdAccountGroup2 ? kKindInvestmentAccount : kKindSavingsAccount;
    } else {
        GoodsNode* under = parent ? tree_.find(*parent) : tree_.sections().savings;
        if (!under || under->nodeClass() != kClassSavings || under->depth() <= 2) return nullptr;
        auto made = tree_.newNode(accountNameText.view());
        goods = made ? tree_.attachLastChild(under, std::move(made)) : nullptr;
        if (!goods) return nullptr;
        if (!parent) goods->flags |= kFlagReserved | kFlagAccountMade;
        makePrivate(tree_, goods);
    }
    goods->display |= kDispAccountGoods;
    if (goodsId == 0) addPrivateRecord(privateRecord(tree_, goods));

    // The record stores the goods id and its parent's id; a card starts with default terms and the
    // given payer's slot.
    const int32_t groupId = goods->parent() ? goods->parent()->id() : 0;
    auto b = makeAccountBody(kind, goods->id(), groupId, accountNameText.view());
    if (kind == kKindCard) {
        setAccountSettlementBits(b.data(), CardSettlement{}.bits());
        setAccountGroupOrPayer(b.data(), payingAccount ? payingAccount->slot : 0);
    }
    RecordTag* account = insertRecord(b.data(), kind, fixedKey(kind), goods->id());

    // Each account gets a list item that points at its slot, and value2 keeps the item's slot.
    uint8_t item[kRecordSize] = {};
    putI32(item, kKindAccountItem);
    setItemAccountSlot(item, account->slot);
    RecordTag* itemTag = addFixedRecord(kKindAccountItem, item, sizeof item);
    account->value2 = itemTag->slot;
    accountItems_.push_back(itemTag);
    // The lists are rebuilt only once the ledger is open.
    if (ledgerOpen_) buildAccountLists();
    return account;
}

// On a sorted tag list the scan stops at the first non-negative key. With no account found, a
// reserved cash account is created; the count returned is 0 only if that creation failed.
int Ledger::ensureAccountExists() {
    int count = 0;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key >= 0) break;
        if (isAccountKind(tag->kind) && tag->key == fixedKey(tag->kind)) ++count;
    }
    if (count == 0) {
        if (RecordTag* cash = createAccount(kAccountCash, kKindCash)) {
            cash->flags |= kAccountReserved;
            count = 1;
        }
    }
    return count;
}

// Shop groups are stored as shops with the group flag and the next group number. An existing item
// with the same name and record kind is returned instead of a duplicate, even when a group was
// asked for.
RecordTag* Ledger::newListItem(int32_t kind, std::u16string_view name) {
    if (kind != kKindShopGroup && kind != kKindShop && kind != kKindTag) return nullptr;
    if (!isOpen() || !recordsLoaded()) return nullptr;
    const MString cut = cutUnits(name, kListNameUnits);
    if (cut.empty()) return nullptr;
    const int32_t recordKind = kind == kKindTag ? kKindTag : kKindShop;
    if (RecordTag* existing = listItemByName(cut.view(), recordKind)) return existing;
    const bool group = kind == kKindShopGroup;
    const int number = group ? highestGroup_ + 1 : 0;
    const auto b = makeListItemBody(recordKind, cut.view(), group, number);
    RecordTag* tag = insertRecord(b.data(), recordKind, recordKind);
    if (recordKind == kKindTag) {
        tagList_.push_back(tag);
    } else {
        shops_.push_back(tag);
        if (group) highestGroup_ = number;
    }
    return tag;
}

} // namespace tavimo
