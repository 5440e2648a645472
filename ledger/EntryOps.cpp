#include "ledger/EntryOps.h"

#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/CardRepayments.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tavimo {

namespace {

constexpr std::u16string_view kReceiptQuestion =
    u"修正しようとしているデータはレシート入力されています。\n同一レシートのデータを全て同じように処理します"
    u"か？"
    u"\n\n選択したデータだけを処理する場合は[いいえ]ボタンを押してください。";
constexpr std::u16string_view kAdjustmentLimit =
    u"調整額が限度を超えてしまいます。\n\n一回の口座残高設定で調整可能な金額は20億円までです。\n"
    u"それ以上の調整は、残高設定を複数回実行してください。";
constexpr std::u16string_view kAdjustmentZero = u"調整額が0円でした。残高設定の必要はありません。";
constexpr std::u16string_view kAmountTooLarge = u"±20億を超える数値は入力できません。";

bool isEntryRecord(Ledger& book, const RecordTag* tag) {
    return tag && tag->owner == &book.tags() && tag->isLinked() && !tag->isFree() && isEntryKind(tag->kind);
}

bool isBookAccount(Ledger& book, int32_t slot) {
    RecordTag* account = book.accountBySlot(slot);
    const auto& all = book.accounts();
    return account && std::find(all.begin(), all.end(), account) != all.end();
}

// Writes `text` as the memo of the entry body `b` (tag `self`): a chain shared with another
// entry is left to it and a new one made.
void writeMemo(Ledger& book, RecordTag* self, uint8_t* b, std::u16string_view text) {
    int32_t slot = entryMemo(b);
    if (slot != 0 && memoShared(book, slot, self)) {
        RecordTag* chain = text.empty() ? nullptr : book.addTextChain(text, kMemoUnits);
        setEntryMemo(b, chain ? chain->slot : 0);
        return;
    }
    RecordTag* chain = book.updateTextChain(slot, text, kMemoUnits);
    setEntryMemo(b, chain ? chain->slot : 0);
}

// Frees the memo chain of an entry that goes away, unless another entry still reads it.
void releaseMemo(Ledger& book, RecordTag* self, uint8_t* b) {
    const int32_t slot = entryMemo(b);
    if (slot != 0 && !memoShared(book, slot, self)) book.freeChain(slot);
    setEntryMemo(b, 0);
}

struct AccountDay {
    RecordTag* account;
    MDate date;
};

// Runs the repayment update once for every distinct account and day, the earlier days first.
void updateRepaymentsFor(Ledger& book, std::vector<AccountDay> pairs) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const AccountDay& a, const AccountDay& b) {
        return a.date.dateKey() < b.date.dateKey();
    });
    for (size_t i = 0; i < pairs.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i; ++j)
            seen = seen || (pairs[j].account == pairs[i].account && pairs[j].date.sameDay(pairs[i].date));
        if (!seen && pairs[i].account && pairs[i].date.day() != 0)
            updateRepayments(book, pairs[i].account, pairs[i].date);
    }
}

void applyGoodsToTag(GoodsNode* goods, RecordTag* tag, const uint8_t* b, int32_t kindCode) {
    mirrorEntryTag(b, *tag, goods->isIncome());
    GoodsTree::markInUse(goods);
    goods->useBits |= kindCode;
}

} // namespace

bool memoShared(Ledger& book, int32_t memoSlot, const RecordTag* except) {
    if (memoSlot == 0) return false;
    for (RecordTag* tag = book.tags().firstInUse(); tag; tag = book.tags().next(tag)) {
        if (tag == except || (!isEntryKind(tag->kind) && tag->kind != kKindFixedCharge)) continue;
        const uint8_t* b = book.record(tag);
        if (b && entryMemo(b) == memoSlot) return true;
    }
    return false;
}

RecordTag* storeEntryUnderGoods(Ledger& book, GoodsNode* goods, const EntryFields& fields,
                                std::optional<std::u16string_view> memo, bool insert) {
    if (!goods || !book.isOpen() || !book.recordsLoaded()) return nullptr;
    EntryFields f = fields;
    f.goods = goods->id();
    f.memo = 0;
    RecordTag* tag = book.tags().makeTag();
    const EntryBody body = makeEntryBody(f);
    std::memcpy(tag->body, body.data(), body.size());
    if (memo && !memo->empty())
        if (RecordTag* chain = book.addTextChain(*memo, kMemoUnits)) setEntryMemo(tag->body, chain->slot);
    applyGoodsToTag(goods, tag, tag->body, f.kindCode);
    if (insert) book.tags().insert(tag);
    return tag;
}

RecordTag* storeEntry(Ledger& book, RecordTag* existing, const EntryFields& fields,
                      std::optional<std::u16string_view> memo) {
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    // The goods must be in the tree and the account one of the book's.
    // The balance-adjustment goods is the system's own: a tree that lacks it gets it.
    GoodsNode* goods = fields.goods == kIdBalanceAdjustment ? ensureBalanceAdjustment(book.goods())
                       : isEntryKind(fields.goods)          ? book.goods().find(fields.goods)
                                                            : nullptr;
    if (!goods || !isBookAccount(book, fields.account)) return nullptr;
    if (existing && !isEntryRecord(book, existing)) return nullptr;
    if (fields.amount > kAmountLimit || fields.amount < -kAmountLimit) {
        MsgBox(kAmountTooLarge);
        return nullptr;
    }

    // The tag: made in memory for a new entry.
    const bool isNew = existing == nullptr;
    RecordTag* tag = isNew ? book.tags().makeTag() : existing;
    uint8_t* b = isNew ? tag->body : book.record(tag);
    if (!b) return nullptr;
    const EntryFields old = isNew ? EntryFields{} : readEntry(b);

    // All 64 bytes, keeping the memo slot; then the memo.
    EntryFields f = fields;
    f.memo = isNew ? 0 : old.memo;
    const EntryBody body = makeEntryBody(f);
    std::memcpy(b, body.data(), body.size());
    if (memo) writeMemo(book, tag, b, *memo);

    // Use bits, date and key.
    applyGoodsToTag(goods, tag, b, f.kindCode);

    if (isNew) {
        // A new entry is filed (an adjustment once its difference is known), then the
        // repayment of its card is brought up to date.
        if (f.goods == kIdBalanceAdjustment && !setBalance(book, tag)) {
            book.tags().discardTag(tag);
            return nullptr;
        }
        book.tags().insert(tag);
        if (isBookedEntryCode(f.kindCode) && f.date.day() != 0)
            updateRepaymentsFor(book, {{book.accountBySlot(f.account), entryDate(b)}});
        return tag;
    }

    const bool dayChanged = old.date.word() != f.date.word();
    if (!isBookedEntryCode(f.kindCode)) {
        // Budgets and list records only move when their date changed.
        if (dayChanged)
            book.tags().reposition(tag);
        else
            book.markChanged(tag);
    } else {
        // An entry of a receipt whose account, shop or day changed asks whether the other lines
        // follow; then the entry is re-placed and the repayments of the old and the new day are
        // brought up to date.
        if (f.receipt != 0 && (old.account != f.account || old.shop != f.shop || dayChanged)) {
            if (MsgBox(kReceiptQuestion, MString(), MsgQuestion) == MsgAnswerYes) {
                changeReceipt(book, f.receipt, f);
            } else {
                setEntryReceipt(b, 0);
            }
        }
        if (dayChanged)
            book.tags().reposition(tag);
        else
            book.markChanged(tag);
        if (old.amount != f.amount || old.account != f.account || dayChanged) {
            std::vector<AccountDay> pairs{{book.accountBySlot(f.account), f.date}};
            if (old.account != f.account || dayChanged)
                pairs.push_back({book.accountBySlot(old.account), old.date});
            updateRepaymentsFor(book, std::move(pairs));
        }
    }
    if (old.goods != f.goods)
        if (GoodsNode* before = book.goods().find(old.goods)) recomputeUseBits(book, before, false);
    return tag;
}

RecordTag* storePendingLine(Ledger& book, RecordTag* line, const EntryFields& fields,
                            std::optional<std::u16string_view> memo) {
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    GoodsNode* goods = isEntryKind(fields.goods) ? book.goods().find(fields.goods) : nullptr;
    if (!goods || !isBookAccount(book, fields.account) || (line && line->isLinked())) return nullptr;
    if (!line) return storeEntryUnderGoods(book, goods, fields, memo, false);
    uint8_t* b = line->body;
    if (!b) return nullptr;
    const EntryFields old = readEntry(b);
    EntryFields f = fields;
    f.memo = old.memo;
    const EntryBody body = makeEntryBody(f);
    std::memcpy(b, body.data(), body.size());
    if (memo) writeMemo(book, line, b, *memo);
    applyGoodsToTag(goods, line, b, f.kindCode);
    if (old.goods != f.goods)
        if (GoodsNode* before = book.goods().find(old.goods)) recomputeUseBits(book, before, false);
    return line;
}

bool writePendingReceipt(Ledger& book, std::vector<RecordTag*>& lines, MDate date, int32_t account,
                         int32_t shop) {
    if (lines.empty() || !book.isOpen() || !book.recordsLoaded() || !isBookAccount(book, account))
        return false;
    // A line whose goods left the tree would be lost: the user chooses its goods again first.
    for (size_t i = 0; i < lines.size(); ++i) {
        const RecordTag* line = lines[i];
        if (line && !line->isLinked() && line->body && !book.goods().find(readEntry(line->body).goods)) {
            MString text(u"レシートデータの");
            text.append(MString::fromInt(int(i + 1)));
            text.append(u"行目の品名が見つかりません。\n\n品名を選び直すか、その行を削除してから書き込んで"
                        u"ください。");
            MsgBox(text);
            return false;
        }
    }
    const int32_t receipt = lines.size() >= 2 ? book.nextReceiptNumber() : 0;
    for (RecordTag* line : lines) {
        if (!line || line->isLinked() || !line->body) continue;
        uint8_t* b = line->body;
        EntryFields f = readEntry(b);
        GoodsNode* goods = book.goods().find(f.goods);
        f.date = date;
        f.kindCode = kCodeEntry;
        f.receipt = receipt;
        f.account = account;
        f.shop = shop;
        const EntryBody body = makeEntryBody(f); // keeps the memo chain
        std::memcpy(b, body.data(), body.size());
        applyGoodsToTag(goods, line, b, f.kindCode);
        book.tags().insert(line);
    }
    lines.clear();
    updateRepaymentsFor(book, {{book.accountBySlot(account), date}});
    return true;
}

bool deleteEntry(Ledger& book, RecordTag* entry, bool confirm) {
    if (!isEntryRecord(book, entry)) return false;
    uint8_t* b = book.record(entry);
    if (!b) return false;
    if (confirm) {
        MString question(u"削除してよろしいですか？\n\n品名：");
        question.append(book.goodsNameOfEntry(entry));
        if (MsgBox(question, MString(), MsgQuestion) != MsgAnswerYes) return false;
    }
    const bool dated = isDatedEntry(*entry);
    const int32_t accountSlot = entryAccount(b);
    const MDate date = entryDate(b);
    const int32_t goodsId = entry->kind;
    releaseMemo(book, entry, b);
    book.tags().free(entry);
    if (dated) updateRepaymentsFor(book, {{book.accountBySlot(accountSlot), date}});
    if (GoodsNode* goods = book.goods().find(goodsId)) recomputeUseBits(book, goods, false);
    return true;
}

void setMemo(Ledger& book, RecordTag* entry, std::u16string_view text) {
    if (!isEntryRecord(book, entry)) return;
    uint8_t* b = book.record(entry);
    if (!b) return;
    writeMemo(book, entry, b, text);
    book.markChanged(entry);
}

void changeReceipt(Ledger& book, int32_t receipt, const EntryFields& fields) {
    if (receipt == 0) return;
    std::vector<RecordTag*> lines;
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        // An adjustment keeps the balance that was set where receipts keep their number.
        if (tag->kind == kIdBalanceAdjustment) continue;
        if (const uint8_t* b = book.record(tag); b && entryReceipt(b) == receipt) lines.push_back(tag);
    }
    std::vector<AccountDay> pairs;
    for (RecordTag* tag : lines) {
        uint8_t* b = book.record(tag);
        const EntryFields old = readEntry(b);
        setEntryAccount(b, fields.account);
        setEntryShop(b, fields.shop);
        setEntryDate(b, fields.date);
        tag->key = int32_t(fields.date.word());
        book.tags().reposition(tag);
        if (old.account != fields.account || !old.date.sameDay(fields.date))
            pairs.push_back({book.accountBySlot(old.account), old.date});
    }
    if (!pairs.empty()) {
        // The card repayments of every line that moved, not only of the one that was edited.
        pairs.push_back({book.accountBySlot(fields.account), fields.date});
        updateRepaymentsFor(book, std::move(pairs));
    }
}

bool setBalance(Ledger& book, RecordTag* entry) {
    uint8_t* b = entry ? entry->body : nullptr;
    if (!b) return false;
    // The wanted balance is kept where receipts keep their number.
    const int32_t wanted = entryAmount(b);
    setEntryReceipt(b, wanted);
    // The account whose balance is set.
    RecordTag* account = book.accountBySlot(entryAccount(b));
    if (!account) {
        releaseMemo(book, entry, b);
        return false;
    }
    // After every other entry of the day; earlier adjustments of that day count.
    const MDate date = entryDate(b).dateOnly().withTimeField(kAdjustmentTime);
    const double current = balanceBeforeKey(book, account, int32_t(date.word()) + 1);
    // The difference, held within the amount limit.
    double difference = double(wanted) - current;
    if (std::fabs(difference) > kAmountLimit) {
        MsgBox(kAdjustmentLimit);
        difference = difference < 0 ? -double(kAmountLimit) : double(kAmountLimit);
    }
    // Nothing to adjust.
    if (difference == 0) {
        MsgBox(kAdjustmentZero);
        releaseMemo(book, entry, b);
        return false;
    }
    // The adjustment books the difference, its memo naming the balance that was set.
    const int32_t amount = int32_t(difference);
    setEntryAmount(b, amount);
    setEntryDate(b, date);
    MString memo(u"残高設定額：");
    memo.appendInt(wanted);
    memo.append(u"円");
    if (entryMemo(b) != 0) {
        const MString before = book.text(entryMemo(b));
        if (!before.empty()) {
            memo.append(u"、");
            memo.append(before);
        }
    }
    writeMemo(book, entry, b, memo.view());
    mirrorEntryTag(b, *entry, true);
    entry->flags |= kEntryIncome;
    return true;
}

bool recomputeAdjustment(Ledger& book, RecordTag* adjustment) {
    if (!isEntryRecord(book, adjustment) || adjustment->kind != kIdBalanceAdjustment) return false;
    uint8_t* b = book.record(adjustment);
    RecordTag* account = b ? book.accountBySlot(entryAccount(b)) : nullptr;
    if (!account) return false;
    double difference = double(entryReceipt(b)) - balanceBeforeKey(book, account, adjustment->key);
    if (std::fabs(difference) > kAmountLimit) {
        MsgBox(kAdjustmentLimit);
        difference = difference < 0 ? -double(kAmountLimit) : double(kAmountLimit);
    }
    if (difference == 0) {
        MsgBox(kAdjustmentZero);
        return false;
    }
    setEntryAmount(b, int32_t(difference));
    mirrorEntryTag(b, *adjustment, true);
    adjustment->flags |= kEntryIncome;
    book.markChanged(adjustment);
    return true;
}

} // namespace tavimo
