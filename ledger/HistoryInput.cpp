/*
 * Builds the input-from-history list and prepares one of its lines to be booked again. For each
 * goods, it keeps the newest dated entry of the last twelve months that passes the filter. A
 * usual-shopping item of the same goods replaces that entry, and a walk of the goods tree then
 * sets the order. passes is the one filter for both entries and usual items. A map keyed by goods
 * id keeps one line per goods until the tree walk moves them into the result.
 */
#include "ledger/HistoryInput.h"

#include "ledger/EntryEditing.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "store/RecordTag.h"

#include <algorithm>
#include <unordered_map>

namespace tavimo {

namespace {

bool passes(Ledger& book, const HistoryFilter& filter, const uint8_t* b, int32_t goodsId) {
    // The shop view with item 0 and a shopGroup of 0 or more filters by shop group. Otherwise item
    // 0 lets every record through.
    const bool byGroup = filter.view == HistoryView::Shop && filter.item == 0 && filter.shopGroup >= 0;
    if (filter.item == 0 && !byGroup) return true;
    switch (filter.view) {
    case HistoryView::Shop: {
        if (!byGroup) return entryShop(b) == filter.item;
        RecordTag* shop = entryShop(b) ? book.listItem(entryShop(b)) : nullptr;
        const uint8_t* s = shop && shop->kind == kKindShop ? book.record(shop) : nullptr;
        // An entry with no shop, or whose shop is a group record itself, fails the group filter.
        return s && !listItemIsGroup(s) && listItemGroupNumber(s) == filter.shopGroup;
    }
    case HistoryView::Account:
        return entryAccount(b) == filter.item;
    case HistoryView::Category: {
        const GoodsNode* goods = book.goods().find(goodsId);
        // Goods deeper than 3 are replaced by their ancestor at depth 3 before the comparison, so
        // a depth-3 category takes in, for example, a depth-5 goods below it.
        while (goods && goods->depth() > 3)
            goods = goods->parent();
        return goods && goods->id() == filter.item;
    }
    }
    return false;
}

bool contains(const std::vector<RecordTag*>& list, int32_t slot) {
    return std::any_of(list.begin(), list.end(), [slot](const RecordTag* t) { return t->slot == slot; });
}

} // namespace

std::vector<HistoryLine> historyLines(Ledger& book, HistoryFilter filter, MDate today, bool usualOnly) {
    std::unordered_map<int32_t, HistoryLine> byGoods;
    if (!usualOnly) {
        const std::vector<RecordTag*> recent = book.entriesBetween(today.dateOnly().subMonths(12), MDate());
        // Walking from the end of the list, the first entry kept for a goods is the last one
        // listed. The count check skips the others of that goods.
        for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
            RecordTag* entry = *it;
            if (entry->kind < kFirstGoodsId || isRoughEntry(entry) || byGoods.count(entry->kind)) continue;
            const uint8_t* b = book.record(entry);
            // Entries without a day are never offered.
            if (!b || entryDate(b).day() == 0 || !passes(book, filter, b, entry->kind)) continue;
            byGoods[entry->kind] = {entry, false};
        }
    }
    // A usual item overwrites any entry found for its goods, and usual items are the only lines
    // when usualOnly is set.
    for (RecordTag* item : usualItems(book)) {
        const uint8_t* b = book.record(item);
        if (b && passes(book, filter, b, item->kind)) byGoods[item->kind] = {item, true};
    }
    // In the order of the goods tree.
    std::vector<HistoryLine> lines;
    if (byGoods.empty()) return lines;
    // Only goods reached from the top section reach the result. Erasing each match keeps every
    // goods to one line.
    book.goods().walk(book.goods().sections().top, [&](GoodsNode* goods) {
        auto found = byGoods.find(goods->id());
        if (found == byGoods.end()) return;
        lines.push_back(found->second);
        byGoods.erase(found);
    });
    return lines;
}

HistoryCopy historyCopy(Ledger& book, RecordTag* line) {
    HistoryCopy copy;
    const uint8_t* b = book.record(line);
    if (!b) {
        // An unreadable record gives default fields with the account marked unknown.
        copy.accountKnown = false;
        return copy;
    }
    copy.fields = readEntry(b);
    copy.fields.receipt = 0;
    copy.fields.memo = 0; // the caller takes the memo text over
    // Tag and shop slots survive only while the book still lists them. A missing account is
    // flagged rather than cleared.
    if (copy.fields.tag != 0 && !contains(book.tagRecords(), copy.fields.tag)) copy.fields.tag = 0;
    if (copy.fields.shop != 0 && !contains(book.shops(), copy.fields.shop)) copy.fields.shop = 0;
    copy.accountKnown = contains(book.accounts(), copy.fields.account);
    return copy;
}

} // namespace tavimo
