/*
 * Changes accounts in a Ledger: renaming, deleting after checking that nothing uses them, merging
 * one account into another, and setting a card's repayment terms. Each public function first
 * checks the tag with isAccount, then edits record bytes through the field setters and calls
 * markChanged on every tag it touches. Deleting and merging walk all in-use tags and match entries
 * in two ways: by account slot through entryAccount, and by goods id through the tag's kind or
 * value. Entries are removed through freeEntryRecord or freeEntryRecords, which free a memo chain
 * only when no remaining record uses it. Card repayments are rebuilt by remakeRepayments from a
 * list of charge dates.
 */
#include "ledger/AccountChanges.h"

#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/CardRepayments.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tavimo {

namespace {

// Refusal shown by deleteAccount when a fixed charge or a dated entry still refers to the account.
constexpr std::u16string_view kUsedByEntries =
    u"削除できません。この口座は使用されています。\n\nこの口座からの出金または入金する固定費または予算データ"
    u"があります。\n"
    u"※固定費の設定状況は、[予算の設定]ページ-[固定費を編集]で確認できます。";
// Refusal shown when a usual-shopping entry or a conversion rule still refers to the account.
constexpr std::u16string_view kUsedByItems =
    u"削除できません。この口座は使用されています。\n\nこの口座の出金または入金データがあります。\n"
    u"※利用履歴は、[一覧]ページ-[口座別一覧]で確認できます。";
// Refusal shown when a card names the account as its payer.
constexpr std::u16string_view kPaysCard = u"削除できません。この口座は使用されています。\n\n※クレジットまたは"
                                          u"、ローンの引落口座に指定されています。";

// True only for a live account record: a non-null tag that is not free, has an account kind and
// has a record body. The const_cast is there only because Ledger::record takes a non-const tag.
bool isAccount(Ledger& book, const RecordTag* account) {
    return account && !account->isFree() && isAccountKind(account->kind) &&
           book.record(const_cast<RecordTag*>(account)) != nullptr;
}

// Frees one entry tag; its memo chain goes too unless memoShared finds another record still
// pointing at it. The tag is freed even when it has no body.
void freeEntryRecord(Ledger& book, RecordTag* tag) {
    if (uint8_t* b = book.record(tag)) {
        const int32_t memo = entryMemo(b);
        if (memo != 0 && !memoShared(book, memo, tag)) book.freeChain(memo);
    }
    book.tags().free(tag);
}

// Frees many entries with their memos at once: one walk finds the memos other records still
// share (asking for each entry alone would walk the book once per entry).
void freeEntryRecords(Ledger& book, const std::vector<RecordTag*>& entries) {
    if (entries.empty()) return;
    // The going set lets the scan skip the entries being freed, so a memo used only among them
    // counts as unshared.
    std::unordered_set<const RecordTag*> going(entries.begin(), entries.end());
    std::unordered_set<int32_t> memos;
    for (RecordTag* tag : entries)
        if (const uint8_t* b = book.record(tag); b && entryMemo(b) != 0) memos.insert(entryMemo(b));
    std::unordered_set<int32_t> kept;
    if (!memos.empty())
        for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
            // Only entries and fixed charges are checked for memos; other kinds are skipped.
            if (going.count(tag) || (!isEntryKind(tag->kind) && tag->kind != kKindFixedCharge)) continue;
            if (const uint8_t* b = book.record(tag); b && memos.count(entryMemo(b)))
                kept.insert(entryMemo(b));
        }
    for (RecordTag* tag : entries) {
        if (const uint8_t* b = book.record(tag)) {
            const int32_t memo = entryMemo(b);
            // Erasing from memos frees each chain once: if two going entries share memo 7, the
            // first frees it and the second finds 7 already erased.
            if (memo != 0 && !kept.count(memo) && memos.erase(memo)) book.freeChain(memo);
        }
        book.tags().free(tag);
    }
}

// Collects every card whose payer field (accountGroupOrPayer) equals the account's slot; a card
// with payer 0 matches no account slot other than 0.
std::vector<RecordTag*> cardsPaidBy(Ledger& book, const RecordTag* account) {
    std::vector<RecordTag*> cards;
    for (RecordTag* card : book.accounts())
        if (card->kind == kKindCard)
            if (const uint8_t* b = book.record(card); b && accountGroupOrPayer(b) == account->slot)
                cards.push_back(card);
    return cards;
}

} // namespace

bool paysACard(Ledger& book, const RecordTag* account) {
    return isAccount(book, account) && !cardsPaidBy(book, account).empty();
}

// Both ends must be live accounts; each card paid from `from` gets `to`'s slot as its payer and is
// marked changed, so a later deleteAccount on `from` is not refused by paysACard.
void movePaidCards(Ledger& book, const RecordTag* from, const RecordTag* to) {
    if (!isAccount(book, from) || !isAccount(book, to)) return;
    for (RecordTag* card : cardsPaidBy(book, from)) {
        setAccountGroupOrPayer(book.record(card), to->slot);
        book.markChanged(card);
    }
}

// The name is cut to kListNameUnits before it is stored. When the account's goods is private, the
// node is renamed and its private record rewritten so the goods tree shows the same text. Lists
// are rebuilt last so they read the new name.
bool renameAccount(Ledger& book, RecordTag* account, std::u16string_view name) {
    if (!isAccount(book, account) || name.empty()) return false;
    const MString cut = cutUnits(name, kListNameUnits);
    setAccountName(book.record(account), cut.view());
    book.markChanged(account);
    if (GoodsNode* goods = book.goods().find(account->value); goods && goods->isPrivate()) {
        book.goods().rename(goods, cut.view());
        book.rewritePrivateRecord(goods);
    }
    book.buildAccountLists();
    return true;
}

bool deleteAccount(Ledger& book, RecordTag* account) {
    if (!isAccount(book, account)) return false;
    // A card would lose its payer and its repayments with it.
    if (paysACard(book, account)) {
        MsgBox(kPaysCard);
        return false;
    }
    // Reserved accounts stay.
    if (account->flags & kAccountReserved) {
        MsgBox(u"この口座は削除できません。\n\nシステムで予約されています。");
        return false;
    }
    // The slot is what entries store as their account; the tag's value is the account's goods id,
    // which entries carry as their tag kind.
    const int32_t slot = account->slot;
    const int32_t goodsId = account->value;
    // Entries, budgets and templates that still use the account.
    std::vector<RecordTag*> adjustments;
    // usedByEntries is checked first and blocks with the fixed-cost message; usedByItems blocks
    // with the usage message.
    bool usedByEntries = false, usedByItems = false;
    // A single pass over every in-use tag only collects; nothing is freed until the user confirms.
    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
        if (tag->kind == kKindFixedCharge) {
            const uint8_t* b = book.record(tag);
            // A template paying from the account keeps it as much as one booking under its goods.
            if (tag->value == goodsId || (b && entryAccount(b) == slot)) usedByEntries = true;
            continue;
        }
        // A conversion rule whose value is the account's goods blocks deletion.
        if (tag->kind == kKindConversionRule && tag->value == goodsId) {
            usedByItems = true;
            continue;
        }
        if (!isEntryKind(tag->kind)) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        // Usual-shopping entries block by goods (the tag kind) or by account slot.
        if (tag->key == kListCodeUsual) {
            if (tag->kind == goodsId || entryAccount(b) == slot) usedByItems = true;
            continue;
        }
        // Keys below kFirstDatedKey are not dated entries and are ignored.
        if (tag->key < kFirstDatedKey) continue;
        if (entryAccount(b) == slot) {
            // A balance adjustment with no year on this account holds the stored initial balance,
            // so it is collected for removal instead of blocking; any other dated entry on the
            // account blocks.
            if (tag->kind == kIdBalanceAdjustment && entryDate(b).year() == MDate::kNoYear)
                adjustments.push_back(tag);
            else
                usedByEntries = true;
        }
        // An entry booked under the account's goods blocks even when it is paid from another
        // account.
        if (tag->kind == goodsId) usedByEntries = true;
    }
    if (usedByEntries) {
        MsgBox(kUsedByEntries);
        return false;
    }
    // Usual-shopping items and conversion rules.
    if (usedByItems) {
        MsgBox(kUsedByItems);
        return false;
    }
    // Asks, then removes the account with its year-44 balance adjustments, its goods and its
    // list item.
    if (MsgBox(u"選択した口座を削除します。\nよろしいですか？", MString(), MsgQuestion) != MsgAnswerYes)
        return false;
    // Removal starts only after confirmation, so a refusal or a "no" leaves the book untouched.
    for (RecordTag* tag : adjustments)
        freeEntryRecord(book, tag);
    // The adjustment goods' use bits are recomputed only when an adjustment was actually freed.
    if (GoodsNode* adjustment = book.goods().find(kIdBalanceAdjustment); adjustment && !adjustments.empty())
        recomputeUseBits(book, adjustment, false);
    // The goods loses its account display bit, but it leaves the tree only when it was made for
    // the account or is private. wasPrivate is read before remove so the private record can still
    // be dropped afterwards.
    if (GoodsNode* goods = book.goods().find(goodsId)) {
        goods->display &= uint16_t(~kDispAccountGoods);
        if ((goods->flags & kFlagAccountMade) || goods->isPrivate()) {
            recomputeUseBits(book, goods, true);
            const bool wasPrivate = goods->isPrivate();
            if (book.goods().remove(goods) && wasPrivate) book.removePrivateRecord(goodsId);
        }
    }
    // List items point at the account by slot and are freed with it.
    for (RecordTag* item : book.recordsOfKind(kKindAccountItem))
        if (const uint8_t* b = book.record(item); b && itemAccountSlot(b) == slot) book.tags().free(item);
    book.tags().free(account);
    book.buildAccountLists();
    return true;
}

// Refuses non-accounts and merging an account into itself. With confirm, a same-kind merge shows
// both names, while mixed kinds get a plainer warning.
bool mergeAccounts(Ledger& book, RecordTag* destination, RecordTag* source, bool confirm) {
    if (!isAccount(book, destination) || !isAccount(book, source) || destination == source) return false;
    const MString sourceName = accountName(book.record(source));
    const MString destinationName = accountName(book.record(destination));
    if (confirm) {
        MString question;
        if (destination->kind == source->kind) {
            question.append(u"選択した口座の全データを移動先の口座に付け替えます。\n\n ");
            question.append(sourceName);
            question.append(u"(移動元)\n 　　　↓\n ");
            question.append(destinationName);
            question.append(u"(移動先)\n\nよろしいですか？");
        } else {
            question.append(u"口座の種別が異なります。本当に、よろしいですか？");
        }
        if (MsgBox(question, MString(), MsgQuestion) != MsgAnswerYes) return false;
    }
    // Entries match the source by account slot and by goods id; both pairs are read before the
    // walk changes anything.
    const int32_t from = source->slot, to = destination->slot;
    const int32_t fromGoods = source->value, toGoods = destination->value;
    GoodsNode* fromNode = book.goods().find(fromGoods);
    GoodsNode* toNode = book.goods().find(toGoods);
    // Rough repayments of a card involved go; they are made again for the merged account.
    std::vector<RecordTag*> repayments;
    // Rough repayments of either card are freed before the walk, so they are neither moved nor
    // counted as charges.
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag))
        if ((tag->flags & kEntryRough) && ((source->kind == kKindCard && tag->kind == fromGoods) ||
                                           (destination->kind == kKindCard && tag->kind == toGoods)))
            repayments.push_back(tag);
    freeEntryRecords(book, repayments);
    std::vector<MDate> chargeDays; // of the merged account, when it is a card

    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
        // Dated entries, usual-shopping entries and fixed charges are rewritten; other tags are
        // skipped.
        const bool entry = isDatedEntry(*tag) || (isEntryKind(tag->kind) && tag->key == kListCodeUsual);
        const bool charge = tag->kind == kKindFixedCharge;
        if (!entry && !charge) continue;
        uint8_t* b = book.record(tag);
        if (!b) continue;
        bool changed = false;
        if (entryAccount(b) == from) {
            setEntryAccount(b, to);
            changed = true;
        }
        // Goods are repointed only when the destination has a goods node. A fixed charge keeps its
        // goods both in its body and in the tag's value, while an entry is moved with
        // repointEntry.
        if (entryGoods(b) == fromGoods && toNode) {
            if (charge) {
                setEntryGoods(b, toGoods);
                tag->value = toGoods;
            } else {
                repointEntry(book, tag, toNode);
            }
            changed = true;
        }
        if (changed) book.markChanged(tag);
        // Charge dates are read after the move, so they cover the source's former entries and the
        // destination's own; the list stays empty unless the destination is a card.
        if (destination->kind == kKindCard && isDatedEntry(*tag) && entryAccount(b) == to)
            chargeDays.push_back(entryDate(b));
    }
    // replaceGoods moves the source goods' data to the destination's, then the source's use bits
    // are cleared and it is withdrawn from use; the source account record itself stays.
    if (fromNode && toNode) {
        replaceGoods(book, toNode, fromNode, false);
        fromNode->useBits = 0;
        withdrawInUse(fromNode);
    }
    remakeRepayments(book, destination, std::move(chargeDays));
    book.commit(true);
    return true;
}

// Only card accounts are accepted. The stored bit under kKeptBit survives and every other bit
// comes from terms: stored 0x4003 with terms bits 0x0011 gives 0x4011. A null payer stores slot 0.
void setCardTerms(Ledger& book, RecordTag* card, CardSettlement terms, RecordTag* payer, bool rescheduled) {
    if (!isAccount(book, card) || card->kind != kKindCard) return;
    uint8_t* b = book.record(card);
    constexpr uint16_t kKeptBit = 0x4000;
    const uint16_t before = accountSettlementBits(b);
    const uint16_t after = uint16_t((before & kKeptBit) | (terms.bits() & ~kKeptBit));
    const int32_t payerSlot = payer ? payer->slot : 0;
    // changed compares both the bits and the payer before they are overwritten; when nothing
    // changed, the function returns right after the store even if rescheduled is set.
    const bool changed = after != before || payerSlot != accountGroupOrPayer(b);
    setAccountSettlementBits(b, after);
    setAccountGroupOrPayer(b, payerSlot);
    book.markChanged(card);
    if (!rescheduled || !changed) return;
    // The repayments follow the new terms: the old ones go and every charge is scheduled anew.
    std::vector<RecordTag*> repayments;
    std::vector<MDate> chargeDays;
    // Rough entries under the card's goods are its old repayments; every other entry paid from the
    // card contributes its date as a charge.
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        if ((tag->flags & kEntryRough) && tag->kind == card->value)
            repayments.push_back(tag);
        else if (const uint8_t* e = book.record(tag); e && entryAccount(e) == card->slot)
            chargeDays.push_back(entryDate(e));
    }
    // One day of each billing period is enough to schedule its repayment.
    const int closingDay = CardSettlement::fromBits(after).closingDay;
    // Dates with day 0 are dropped before sorting.
    std::erase_if(chargeDays, [](MDate d) { return d.day() == 0; });
    std::sort(chargeDays.begin(), chargeDays.end(),
              [](MDate a, MDate b) { return a.dateKey() < b.dateKey(); });
    // After sorting by dateKey, charges whose accountingSpan starts on the same day sit next to
    // each other, and unique keeps the earliest: with charges on the 3rd and the 10th in one
    // period, only the 3rd remains.
    chargeDays.erase(
        std::unique(chargeDays.begin(), chargeDays.end(),
                    [closingDay](MDate a, MDate b) {
                        return a.accountingSpan(closingDay).sameDay(b.accountingSpan(closingDay));
                    }),
        chargeDays.end());
    // Old repayments go before new ones are made; the card goods' use bits are recomputed only
    // when some were freed.
    freeEntryRecords(book, repayments);
    if (GoodsNode* goods = book.goods().find(card->value); goods && !repayments.empty())
        recomputeUseBits(book, goods, false);
    remakeRepayments(book, card, std::move(chargeDays));
}

} // namespace tavimo
