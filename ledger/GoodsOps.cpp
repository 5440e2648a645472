/*
 * Keeps the goods tree's in-use marks in step with the records that point at goods, and moves
 * those records from one goods to another. recomputeUseBits scans the book's tags and pending
 * receipt lines to set a goods' use bits. It then raises the in-use mark through
 * GoodsTree::markInUse, or lowers it through withdrawInUse. Operations that move or delete records
 * call it afterwards, so the marks match the new state. replaceGoods collects the source goods'
 * tags in one walk before changing any, then re-points templates, dated entries, usual items,
 * budgets and conversion rules; takeover of private goods during the master update builds on it.
 */
#include "ledger/GoodsOps.h"

#include "foundation/LineInput.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsBook.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace tavimo {

namespace {

// Values OR-ed into GoodsNode::useBits: dated entries and budgets count as entry bits, and the
// rest as other bits in recomputeUseBits.
constexpr int32_t kUseDated = 0x04;
constexpr int32_t kUseBudget = 0x81;
constexpr int32_t kUseTemplate = 0x201;
constexpr int32_t kUseUsual = 0x141;
constexpr int32_t kUseRule = 0x211;
constexpr int32_t kUseReceiptLine = 0x221;

// Looks at direct children only; deeper descendants count through their own parent's in-use mark.
bool childInUse(const GoodsNode* node) {
    for (const GoodsNode* c = node->child(); c; c = c->next())
        if (c->inUse()) return true;
    return false;
}

// A tag counts as a usual item when it is in use, is of an entry kind and is keyed with the usual
// list code.
bool isUsualItem(const RecordTag* tag) {
    return tag && !tag->isFree() && isEntryKind(tag->kind) && tag->key == kListCodeUsual;
}

} // namespace

// Stops at the first node still kept by its own use bits or by an in-use child. Example:
// withdrawing goods G under category C clears G, then clears C unless C has use bits or another
// child in use, and so on upwards.
void withdrawInUse(GoodsNode* node) {
    for (GoodsNode* n = node; n; n = n->parent()) {
        if (n->useBits != 0 || childInUse(n)) return;
        n->display &= uint16_t(~kDispInUse);
    }
}

// Without `full` the scan stops at the first entry bit found, so templates, rules and receipt
// lines are then left out of the result.
bool recomputeUseBits(Ledger& book, GoodsNode* goods, bool full) {
    if (!goods) return false;
    const int32_t id = goods->id();
    int32_t entryBits = 0, otherBits = 0;
    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
        if (tag->kind == id && isEntryKind(id)) {
            if (tag->key == kListCodeUsual)
                otherBits |= kUseUsual;
            else if (tag->key == kListCodeReceiptLine)
                otherBits |= kUseReceiptLine;
            else if (isDatedEntry(*tag))
                entryBits |= kUseDated;
            else if (isBudget(*tag))
                entryBits |= kUseBudget;
            // Early exit: one dated entry or budget already proves that the goods is in use.
            if (entryBits != 0 && !full) break;
        } else if (tag->kind == kKindFixedCharge && tag->value == id) {
            otherBits |= kUseTemplate;
        } else if (tag->kind == kKindConversionRule && tag->value == id) {
            otherBits |= kUseRule;
        }
    }
    // Pending receipt lines are held apart from the tag walk, so they are checked separately, and
    // only when the other bits will be kept.
    if (full || entryBits == 0)
        for (const RecordTag* line : book.pendingReceipt())
            if (line && line->kind == id) otherBits |= kUseReceiptLine;
    // Example: with full false and a dated entry met first, useBits becomes 0x04 even if a
    // template exists; with no entry and one template it becomes 0x201.
    goods->useBits = full || entryBits == 0 ? entryBits | otherBits : entryBits;
    if (goods->useBits != 0)
        GoodsTree::markInUse(goods);
    else
        withdrawInUse(goods);
    return goods->inUse();
}

void repointEntry(Ledger& book, RecordTag* entry, const GoodsNode* goods) {
    uint8_t* b = book.record(entry);
    if (!b || !goods) return;
    setEntryGoods(b, goods->id());
    entry->kind = goods->id();
    // The income flag follows the new goods, so an entry moved from an income goods to an expense
    // goods loses it.
    entry->flags = goods->isIncome() ? (entry->flags | kEntryIncome) : (entry->flags & ~kEntryIncome);
    book.markChanged(entry);
}

bool replaceGoods(Ledger& book, GoodsNode* destination, GoodsNode* source, bool ask,
                  const std::function<void(int, int)>& progress) {
    if (!destination || !source || destination == source) return false;
    // Asks, and whether the old name goes into the memo.
    bool note = false;
    if (ask) {
        MString question(u"[");
        question.append(source->name());
        question.append(u"] として記帳したデータを全て [");
        question.append(destination->name());
        question.append(
            u"] に付け替えます。\n\n付け替え前の品名を、メモ欄に記録して付け替える場合は、[はい]\n"
            u"メモ欄に記録しないで付け替える場合は、[いいえ]ボタンを押してください。");
        const MsgAnswer answer = MsgBox(question, MString(), MsgQuestionCancel);
        if (answer == MsgAnswerCancel) return false;
        // Yes records the old name in the memo and No moves without it; Cancel stops before
        // anything is changed.
        note = answer == MsgAnswerYes;
    }
    // A savings goods is booked through its account.
    if (destination->isSavings() && !book.accountOfGoods(destination->id()) &&
        !book.createAccount(destination->name().view(), kKindSavingsAccount, destination->id()))
        return false;
    // The shopping-list mark goes over.
    destination->display |= uint16_t(source->display & kDispInShoppingList);
    source->display &= uint16_t(~kDispInShoppingList);

    // Tags are sorted into lists in one walk before any is changed, and the else-if chain puts
    // each tag into at most one list.
    bool repointed = false;
    std::vector<RecordTag*> templates, dated, usual, budgets;
    // Destination budgets are held by key, so a source budget with the same key is added into the
    // existing one instead of making a second.
    std::map<int32_t, RecordTag*> destinationBudgets;
    const int records = int(book.tags().size());
    int seen = 0;
    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
        // Reports every 8192 tags; for a book of 20000 records, progress is called with 8192 and
        // with 16384.
        if (progress && ++seen % 8192 == 0) progress(seen, records);
        if (tag->kind == kKindFixedCharge && tag->value == source->id())
            templates.push_back(tag);
        else if (tag->kind == source->id() && isDatedEntry(*tag))
            dated.push_back(tag);
        else if (tag->kind == source->id() && tag->key == kListCodeUsual)
            usual.push_back(tag);
        else if (tag->kind == source->id() && isBudget(*tag))
            budgets.push_back(tag);
        else if (tag->kind == destination->id() && isBudget(*tag))
            destinationBudgets.emplace(tag->key, tag);
    }
    // Templates.
    for (RecordTag* tag : templates) {
        // Templates hold the goods in the tag value rather than the tag kind, so they are changed
        // here and not through repointEntry.
        uint8_t* b = book.record(tag);
        if (!b) continue;
        setEntryGoods(b, destination->id());
        tag->value = destination->id();
        tag->flags = destination->isIncome() ? (tag->flags | kEntryIncome) : (tag->flags & ~kEntryIncome);
        book.markChanged(tag);
        repointed = true;
    }
    // Dated entries, with the old name in the memo when asked.
    for (RecordTag* tag : dated) {
        repointEntry(book, tag, destination);
        // The old name is appended after "、" to an existing memo, or becomes the whole memo when
        // there is none.
        if (note) {
            const uint8_t* b = book.record(tag);
            MString memo = b && entryMemo(b) != 0 ? book.text(entryMemo(b)) : MString();
            if (!memo.empty()) memo.append(u"、");
            memo.append(source->name());
            setMemo(book, tag, memo.view());
        }
        repointed = true;
    }
    // Usual-shopping items follow, or they would keep the old goods in use.
    for (RecordTag* tag : usual) {
        repointEntry(book, tag, destination);
        repointed = true;
    }
    // Budgets; one month's budgets are added up.
    if (!budgets.empty()) {
        bool move = true;
        if (ask) {
            MString question(source->name());
            question.append(u" に予算データがありました。\n\n予算データも付け替えますか？");
            move = MsgBox(question, MString(), MsgQuestion) == MsgAnswerYes;
        }
        // When the user refuses, the loop runs over an empty list and the source budgets stay with
        // the source goods.
        for (RecordTag* tag : move ? budgets : std::vector<RecordTag*>{}) {
            auto same = destinationBudgets.find(tag->key);
            if (same != destinationBudgets.end()) {
                uint8_t* b = book.record(same->second);
                // The amounts are added in 64 bits and clamped to ±kAmountLimit before being
                // stored in 32 bits; for example, 300 and 200 give 500.
                const int64_t sum = int64_t(same->second->value) + tag->value;
                const int32_t held = int32_t(std::clamp<int64_t>(sum, -kAmountLimit, kAmountLimit));
                setEntryAmount(b, held);
                same->second->value = held;
                book.markChanged(same->second);
                // The source budget is deleted once its amount lives in the destination's budget.
                deleteEntry(book, tag, false);
            } else {
                repointEntry(book, tag, destination);
                // A later source budget with the same key now adds into this one.
                destinationBudgets.emplace(tag->key, tag);
            }
            repointed = true;
        }
    }
    // Conversion rules: the goods in the tag value and at 60, the direction (int16 at 56: 1
    // payments, 2 receipts, 3 both) from the new goods' side unless the rule takes both.
    for (RecordTag* tag : book.recordsOfKind(kKindConversionRule)) {
        uint8_t* b = book.record(tag);
        // Conversion rules are walked separately from the first scan, and rules pointing at other
        // goods are skipped.
        if (!b || tag->value != source->id()) continue;
        tag->value = destination->id();
        putI32(b + rule::kGoods, destination->id());
        const int direction = getU16(b + rule::kDirections);
        // A destination class of 0 writes 1 and a class of 1 writes 2; a rule set to 3 (both), or
        // a destination of the savings class or above, keeps its direction.
        if (direction < 3 && destination->nodeClass() < kClassSavings)
            putU16(b + rule::kDirections, uint16_t(destination->nodeClass() + 1));
        book.markChanged(tag);
        repointed = true;
    }
    // The use bits of both goods.
    if (repointed) {
        recomputeUseBits(book, source, true);
        recomputeUseBits(book, destination, true);
    }
    // Returns true also when nothing pointed at the source.
    return true;
}

bool renameGoods(Ledger& book, GoodsNode* goods, std::u16string_view name) {
    if (!goods || name.empty()) return false;
    if (goods->isPrivate()) {
        // A private goods' name is cut to kMaxPrivateNameUnits before it is stored and its book
        // record rewritten; the account below is given `name` as passed.
        book.goods().rename(goods, cutUnits(name, kMaxPrivateNameUnits).view());
        book.rewritePrivateRecord(goods);
    } else {
        book.goods().rename(goods, name);
    }
    // The account tied to the goods carries the same name, so both are changed together.
    if (RecordTag* account = book.accountOfGoods(goods->id())) {
        if (uint8_t* b = book.record(account)) {
            setAccountName(b, name);
            book.markChanged(account);
        }
    }
    return true;
}

GoodsNode* accountForSavingsGoods(Ledger& book, GoodsNode* goods) {
    // Anything but a savings goods without an account is taken as it is.
    if (!goods || !goods->isSavings() || book.accountOfGoods(goods->id())) return goods;
    // The savings group and its account groups cannot become accounts.
    if (goods->depth() <= 4) {
        MsgBox(u"この品名は使用できません。");
        return nullptr;
    }
    // Asks for an account under the goods' name.
    MString question(goods->name());
    // A reserved goods gets only yes or no, without the offer to edit the name.
    const bool reserved = goods->isReserved();
    question.append(
        reserved ? u" の名称で新しい口座を作成します。よろしいですか？\n\n"
                 : u" の名称で新しい口座を作成します。よろしいですか？\n\n口座名を編集したい場合は、[いいえ]"
                   u"ボタンを"
                   u"押してください。\n※ 編集した口座は、選択している口座名の子ノードに作成されます。");
    const MsgAnswer answer = MsgBox(question, MString(), reserved ? MsgQuestion : MsgQuestionCancel);
    // Yes makes the account; No asks for another name and makes it as a child of the goods.
    if (answer == MsgAnswerYes) {
        if (!book.createAccount(goods->name().view(), kKindSavingsAccount, goods->id())) return nullptr;
        book.buildAccountLists();
        return goods;
    }
    if (answer == MsgAnswerNo && !reserved) {
        // Asks again after each refused name; an empty or cancelled input ends with none.
        for (;;) {
            const std::optional<MString> name = LineInput(MString(), u"新しい口座名", MString(), 20);
            if (!name || name->empty()) return nullptr;
            const MString cut = cutUnits(name->view(), kListNameUnits);
            // The cut name must be neither an existing goods nor a reserved name; otherwise the
            // user is told and asked again.
            if (book.goods().find(cut.view()) || book.goods().nameReserved(cut.view())) {
                MsgBox(u"口座を追加できません。\n\n指定した口座名は既に存在しているか予約されています。");
                continue;
            }
            auto made = book.goods().newNode(cut.view());
            GoodsNode* child = made ? book.goods().attachLastChild(goods, std::move(made)) : nullptr;
            if (!child) return nullptr;
            // The new child is recorded as a private goods before its account is made.
            book.addPrivateRecord(makePrivate(book.goods(), child));
            if (!book.createAccount(cut.view(), kKindSavingsAccount, child->id())) return nullptr;
            book.buildAccountLists();
            return child;
        }
    }
    // Reached on cancel, or on No for a reserved goods: the rule of the savings group is explained
    // and none is returned.
    MsgBox(u"「貯蓄・投資」グループへの出金は、口座への資金移動として取り扱われます。\n選択した品名のユーザー"
           u"口座がない場合、"
           u"新たに口座を作成しそこへ資金を移動します。");
    return nullptr;
}

std::vector<RecordTag*> usualItems(Ledger& book) {
    std::vector<RecordTag*> items;
    for (RecordTag* tag : book.recordsWithKey(kListCodeUsual))
        if (isUsualItem(tag)) items.push_back(tag);
    return items;
}

RecordTag* keepUsualItem(Ledger& book, RecordTag* entry) {
    uint8_t* source = book.record(entry);
    // Entries that are already usual items, and tags that are not entries, make no item.
    if (!source || !isEntryKind(entry->kind) || entry->key == kListCodeUsual) return nullptr;
    EntryFields f = readEntry(source);
    // Entries with a negative quantity, and balance adjustments at the adjustment time, are not
    // kept as usual items.
    if (f.quantity < 0 || (f.goods == kIdBalanceAdjustment && f.date.timeField() == kAdjustmentTime))
        return nullptr;
    // The memo text is read before the fields are reset, then stored in a new chain of its own.
    const MString memo = f.memo != 0 ? book.text(f.memo) : MString();
    // Date, kind code, receipt and memo are reset, so the item carries the usual list code in
    // place of the entry's date.
    f.date = MDate(uint32_t(kListCodeUsual));
    f.kindCode = kCodeUsual;
    f.receipt = 0;
    f.memo = 0;
    RecordTag* item = nullptr;
    // An item with the same goods, shop and account is reused; its old memo chain is freed unless
    // another record shares it.
    for (RecordTag* tag : usualItems(book)) {
        const uint8_t* b = book.record(tag);
        if (b && tag->kind == f.goods && entryShop(b) == f.shop && entryAccount(b) == f.account) {
            item = tag;
            break;
        }
    }
    if (item) {
        uint8_t* b = book.record(item);
        const int32_t old = entryMemo(b);
        if (old != 0 && !memoShared(book, old, item)) book.freeChain(old);
    } else {
        item = book.tags().newTag();
    }
    uint8_t* b = book.record(item);
    const EntryBody body = makeEntryBody(f);
    // The whole body is overwritten, so none of the reused item's previous fields remain.
    std::memcpy(b, body.data(), body.size());
    if (!memo.empty())
        if (RecordTag* chain = book.addTextChain(memo.view(), kMemoUnits)) setEntryMemo(b, chain->slot);
    GoodsNode* goods = book.goods().find(f.goods);
    mirrorEntryTag(b, *item, goods && goods->isIncome());
    // A reused item is already in the tag list and is only marked changed; a new tag is inserted.
    if (item->isLinked())
        book.markChanged(item);
    else
        book.tags().insert(item);
    if (goods) {
        goods->useBits |= kCodeUsual;
        GoodsTree::markInUse(goods);
    }
    return item;
}

bool removeMatchingUsualItem(Ledger& book, RecordTag* item) {
    const uint8_t* given = book.record(item);
    if (!given) return false;
    for (RecordTag* tag : usualItems(book)) {
        const uint8_t* b = book.record(tag);
        // The given item itself is skipped, so only another item with the same goods, shop and
        // account matches; only the first such item is deleted.
        if (tag == item || !b || tag->kind != item->kind || entryShop(b) != entryShop(given) ||
            entryAccount(b) != entryAccount(given))
            continue;
        const int32_t goodsId = tag->kind;
        const int32_t memo = entryMemo(b);
        // The memo chain is freed before the tag, and only when no other record shares it.
        if (memo != 0 && !memoShared(book, memo, tag)) book.freeChain(memo);
        book.tags().free(tag);
        // goodsId was read before the tag was freed, so the goods' use bits can still be
        // recomputed afterwards.
        if (GoodsNode* goods = book.goods().find(goodsId)) recomputeUseBits(book, goods, true);
        return true;
    }
    return false;
}

void discardPendingReceiptLines(Ledger& book, std::vector<RecordTag*>& lines) {
    std::vector<int32_t> goodsIds;
    for (RecordTag* line : lines) {
        if (!line || line->owner) continue; // only lines that were never filed
        const int32_t memo = entryMemo(line->body);
        if (memo != 0 && !memoShared(book, memo, line)) book.freeChain(memo);
        // Use bits are recomputed only after every line is discarded; a goods named by several
        // lines is recomputed once per line.
        goodsIds.push_back(line->kind);
        book.tags().discardTag(line);
    }
    lines.clear();
    for (int32_t id : goodsIds)
        if (GoodsNode* goods = book.goods().find(id)) recomputeUseBits(book, goods, true);
}

bool updateGoodsFromMaster(Ledger& book, const MString& programFolder) {
    GoodsTree& tree = book.goods();
    const MergePlan plan = mergeUpdateFile(tree, programFolder);
    // Nothing else is done unless the merge reports Merged.
    if (plan.status != MergeStatus::Merged) return false;
    // The bookings of a private goods that a new standard goods stands for move to it; the
    // private goods then goes when nothing keeps it.
    for (const auto& [replaced, standard] : plan.replacements) {
        // replaceGoods runs without questions; a failed replacement leaves the private goods
        // untouched.
        if (!replaced || !standard || !replaceGoods(book, standard, replaced, false)) continue;
        // The id is read before the node is removed from the tree, because the private record is
        // removed by that id afterwards.
        const int32_t id = replaced->id();
        // A replaced goods that has children, or is still in use after the move, stays in the
        // tree.
        if (replaced->hasChildren() || recomputeUseBits(book, replaced, true)) continue;
        if (tree.remove(replaced)) book.removePrivateRecord(id);
    }
    tree.setStandardLevel(plan.standardLevel);
    // The new standard level is also stored as the book's goods change counter.
    book.setGoodsChangeCounter(static_cast<uint32_t>(plan.standardLevel));
    // The goods-name file is written before the book, and the book not at all when it cannot be.
    return book.commit(true);
}

} // namespace tavimo
