/*
 * Turns lines read from another book's export into ledger entries, working in place on the
 * caller's vector of lines. prepareForeignLines fills each line's account, joins the two halves of
 * a transfer and picks goods from remembered rules or names. It then marks lines already in the
 * book and offers hand-typed entries, so it must run before bookForeignLines reads the skip,
 * selected, account and goods fields it leaves. confirmTypedMatch turns an offered typed entry
 * into a statement entry carrying the line's number, which a later preparation recognises.
 */
#include "statements/ForeignBooking.h"

#include "ledger/ConversionRuleRecord.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>

namespace tavimo {

namespace {

// Gives the goods node only when both the asked id and the found node's id are at least
// kFirstGoodsId; lower or unknown ids give null.
GoodsNode* bookable(Ledger& book, int32_t id) {
    GoodsNode* node = id >= kFirstGoodsId ? book.goods().find(id) : nullptr;
    return node && node->id() >= kFirstGoodsId ? node : nullptr;
}

// Money out needs a non-income node and money in an income node, so a name found on the wrong side
// is passed over.
bool fitsDirection(const GoodsNode* node, int direction) {
    if (direction == DirectionOut) return !node->isIncome();
    return node->isIncome();
}

// Cut to rule::kTextUnits, so lookup and remembering compare the same text as a stored rule.
MString ruleText(const ForeignLine& line) {
    MString key = line.categoryKey();
    if (key.length() > rule::kTextUnits) key.cut(rule::kTextUnits);
    return key;
}

// The account an entry moves money on, and how: +1 when its amount adds to the account.
int effectSign(Ledger& book, RecordTag* entry) {
    // An entry whose kind names no goods node counts as -1.
    const GoodsNode* node = book.goods().find(entry->kind);
    return node && node->isIncome() ? 1 : -1;
}

// Builds the number from the last nine or fewer digits of the id, read right to left and skipping
// other characters: "A-12-34" gives 4, 34, 234, then 1234. Nine digits stay below 10^9, inside
// int32. An id without digits falls back to the line's magnitude.
int32_t transactionNumber(const ForeignLine& line) {
    int32_t number = 0;
    int digits = 0;
    for (auto it = line.id.view().rbegin(); it != line.id.view().rend() && digits < 9; ++it)
        if (*it >= u'0' && *it <= u'9') {
            int32_t place = 1;
            for (int k = 0; k < digits; ++k)
                place *= 10;
            number += (*it - u'0') * place;
            ++digits;
        }
    return digits > 0 ? number : line.magnitude();
}

} // namespace

// "食費" with sub-category "野菜" gives "食費/野菜"; an empty sub-category gives "食費" alone.
MString ForeignLine::categoryKey() const {
    MString key = category;
    if (!subCategory.empty()) {
        key += u"/";
        key += subCategory;
    }
    return key;
}

int32_t goodsForCategories(Ledger& book, const ForeignLine& line) {
    const MString key = ruleText(line);
    if (!key.empty())
        for (RecordTag* tag : conversionRules(book)) {
            const ConversionRule r = readConversionRule(book, tag);
            // Amount rules, other texts and rules whose direction bits miss the line's direction
            // are passed over.
            if (r.byAmount || r.text != key || (r.directions & line.direction()) == 0) continue;
            // A rule pointing at goods that are no longer bookable falls through to the next rule.
            if (GoodsNode* goods = bookable(book, r.goods)) return goods->id();
        }
    // The sub-category's name is tried before the category's; the second argument of findBookable
    // is true only for the category.
    for (const MString* name : {&line.subCategory, &line.category}) {
        if (name->empty()) continue;
        GoodsNode* node = book.goods().findBookable(name->view(), name == &line.category);
        if (node && node->id() >= kFirstGoodsId && fitsDirection(node, line.direction())) return node->id();
    }
    const GoodsSections& s = book.goods().sections();
    if (line.direction() == DirectionIn) return s.income ? s.income->id() : kIdIncome;
    // A money-out line in a book without that section gets 0, and a line with goods 0 is neither
    // matched nor booked.
    return s.other ? s.other->id() : 0;
}

// Returns false without touching any rule when the key is empty or the goods can't be booked.
bool rememberCategory(Ledger& book, const ForeignLine& line, int32_t goods) {
    const MString key = ruleText(line);
    if (key.empty() || !bookable(book, goods)) return false;
    for (RecordTag* tag : conversionRules(book)) {
        const ConversionRule r = readConversionRule(book, tag);
        // Every text rule with the same key goes first, so one key maps to one goods.
        if (!r.byAmount && r.text == key) removeConversionRule(book, tag);
    }
    ConversionRule r;
    r.text = key;
    r.directions = 3;
    r.goods = goods;
    return addConversionRule(book, r) != nullptr;
}

MString foreignMemo(const ForeignLine& line) {
    // The same text is compared against stored memos when looking for lines already in the book.
    MString memo = line.description;
    if (!line.memo.empty()) {
        if (!memo.empty()) memo += u"、";
        memo += line.memo;
    }
    if (memo.length() > kMemoUnits) memo.cut(kMemoUnits);
    return memo;
}

int32_t foreignEntryAmount(Ledger& book, const ForeignLine& line, int32_t goods) {
    // A transfer always carries its positive magnitude; otherwise income goods keep the line's
    // sign and other goods flip it, so a spending line of -1200 is stored as +1200.
    if (line.transferAccount) return line.magnitude();
    const GoodsNode* node = book.goods().find(goods);
    return node && node->isIncome() ? line.amount : -line.amount;
}

void prepareForeignLines(Ledger& book, std::vector<ForeignLine>& lines, RecordTag* defaultAccount) {
    for (ForeignLine& line : lines) {
        // An account set earlier is kept.
        if (line.account) continue;
        if (!line.accountName.empty()) line.account = book.accountByName(line.accountName.view());
        if (!line.account) line.account = defaultAccount;
    }
    // The halves of a transfer: money out of one account and in on another, same day and sum.
    for (size_t i = 0; i < lines.size(); ++i) {
        ForeignLine& out = lines[i];
        // Only money-out halves not yet paired start a search.
        if (!out.transfer || !out.bookable() || out.amount >= 0 || out.transferAccount) continue;
        for (size_t j = 0; j < lines.size(); ++j) {
            ForeignLine& in = lines[j];
            // The first line with the opposite amount, same date and another known account is
            // taken; marking it TransferPair makes it unbookable, so it can't be paired twice.
            // Example: -5000 on A and +5000 on B on one day give one line from A to B.
            if (j == i || !in.transfer || !in.bookable() || in.amount != -out.amount || in.date != out.date ||
                !in.account || in.account == out.account)
                continue;
            out.transferAccount = in.account;
            in.skip = ForeignSkip::TransferPair;
            in.selected = false;
            break;
        }
    }
    // A transfer whose category names the other account (QIF "[口座]").
    for (ForeignLine& line : lines) {
        if (!line.transfer || !line.bookable() || line.transferAccount || !line.account) continue;
        RecordTag* other = book.accountByName(line.category.view());
        if (!other || other == line.account) continue;
        // Money in of +3000 on A from B becomes -3000 on B with A as the other account, so every
        // transfer is booked from the paying side.
        if (line.amount < 0) {
            line.transferAccount = other;
        } else {
            // Money in from the other account: booked there as money out to this one.
            line.transferAccount = line.account;
            line.account = other;
            line.amount = -line.amount;
        }
    }
    for (ForeignLine& line : lines) {
        if (!line.bookable() || line.goods != 0) continue;
        // A transfer takes the other account's value as its goods.
        line.goods = line.transferAccount ? line.transferAccount->value : goodsForCategories(book, line);
    }
    // Lines already in the book, then hand-typed entries they may stand for.
    std::set<RecordTag*> offered;
    for (ForeignLine& line : lines) {
        if (!line.bookable() || !line.account || line.goods == 0) continue;
        const int32_t amount = foreignEntryAmount(book, line, line.goods);
        const MString memo = foreignMemo(line);
        // Only same-day entries on the same account slot, with the signed amount booking would
        // store and the same memo, count as present.
        for (RecordTag* entry : book.entriesBetween(line.date, line.date)) {
            const uint8_t* b = book.record(entry);
            if (!b || entryAccount(b) != line.account->slot || entryAmount(b) != amount) continue;
            // An entry without a memo compares as empty text.
            const MString stored = entryMemo(b) ? book.text(entryMemo(b)) : MString();
            if (stored != memo) continue;
            line.skip = ForeignSkip::InBook;
            line.selected = false;
            break;
        }
        // A typed entry this line was matched with earlier carries the line's number.
        for (RecordTag* entry :
             book.entriesBetween(line.date.subDays(kTypedMatchDays), line.date.addDays(kTypedMatchDays))) {
            // Stops once the line is marked, whether by the pass above or by a match in this one.
            if (!line.bookable()) break;
            const uint8_t* b = book.record(entry);
            // Only statement-kind entries, as confirmTypedMatch leaves them, with the line's
            // number and the same effect on the account.
            if (!b || entryKindCode(b) != kCodeStatement || entryAccount(b) != line.account->slot) continue;
            if (entryStatementNumber(b) != transactionNumber(line) ||
                int64_t(effectSign(book, entry)) * entryAmount(b) != line.amount)
                continue;
            line.skip = ForeignSkip::InBook;
            line.selected = false;
        }
    }
    for (ForeignLine& line : lines) {
        // Transfers and lines already marked get no offer.
        if (!line.bookable() || !line.account || line.transferAccount) continue;
        for (RecordTag* entry :
             book.entriesBetween(line.date.subDays(kTypedMatchDays), line.date.addDays(kTypedMatchDays))) {
            const uint8_t* b = book.record(entry);
            // Only plain typed entries not yet offered; the first in the window wins, and the line
            // is unticked so it isn't booked twice.
            if (!b || offered.count(entry) || entryKindCode(b) != kCodeEntry) continue;
            if (entryAccount(b) != line.account->slot) continue;
            if (int64_t(effectSign(book, entry)) * entryAmount(b) != line.amount) continue;
            line.typedMatch = entry;
            line.selected = false;
            offered.insert(entry);
            break;
        }
    }
}

bool confirmTypedMatch(Ledger& book, ForeignLine& line) {
    // Fails when nothing was offered or the entry is no longer a plain typed entry.
    if (!line.typedMatch) return false;
    uint8_t* b = book.record(line.typedMatch);
    if (!b || entryKindCode(b) != kCodeEntry) return false;
    setEntryKindCode(b, kCodeStatement);
    setEntryStatementNumber(b, transactionNumber(line));
    // The record is edited in place, so the book is told of the change.
    book.markChanged(line.typedMatch);
    line.skip = ForeignSkip::InBook;
    line.selected = false;
    return true;
}

ForeignBookingResult bookForeignLines(Ledger& book, std::vector<ForeignLine>& lines,
                                      const std::function<bool(size_t)>& progress) {
    ForeignBookingResult result;
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable sort, so lines of one date keep their order from the file.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lines[a].date.word() < lines[b].date.word(); });
    size_t done = 0;
    for (size_t i : order) {
        ForeignLine& line = lines[i];
        // Asked before each line with the count so far; on false the remaining lines count as
        // neither booked nor skipped.
        if (progress && !progress(done)) break;
        ++done;
        if (!line.selected || !line.bookable() || !line.account || line.goods == 0) {
            ++result.skipped;
            continue;
        }
        EntryFields f;
        f.date = line.date;
        f.goods = line.goods;
        f.account = line.account->slot;
        f.amount = foreignEntryAmount(book, line, line.goods);
        f.quantity = 1;
        f.kindCode = kCodeEntry;
        RecordTag* entry = storeEntry(book, nullptr, f, foreignMemo(line).view());
        // A failed store counts as skipped and leaves the line selected.
        if (!entry) {
            ++result.skipped;
            continue;
        }
        // Booked lines are marked InBook so a second run leaves them alone.
        line.skip = ForeignSkip::InBook;
        line.selected = false;
        result.entries.push_back(entry);
        ++result.booked;
    }
    return result;
}

} // namespace tavimo
