/*
 * Totals spending per shop over a period that ends today. The rows list shop groups first, then
 * shops, and each group row sums the shops carrying its number. sortShopUsage reorders the rows,
 * and storeShopOrder writes their order back into the record list.
 */
#include "ledger/ShopUsage.h"

#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"

#include <algorithm>
#include <unordered_map>

namespace tavimo {

MDate usagePeriodStart(UsagePeriod period, MDate today) {
    switch (period) {
    case UsagePeriod::SixMonths:
        // Six months back and then the next day, so the day exactly six months ago falls outside.
        return today.dateOnly().addMonths(-6).nextDay();
    case UsagePeriod::Year:
        return today.dateOnly().addMonths(-12).nextDay();
    case UsagePeriod::Everything:
        break;
    }
    // Everything gives a null start; it is passed to entriesBetween together with a null end.
    return MDate();
}

std::vector<ShopUsageRow> shopUsage(Ledger& book, UsagePeriod period, MDate today) {
    std::vector<ShopUsageRow> rows;
    std::unordered_map<int32_t, size_t> rowOfSlot;
    // Pass 0 takes the group rows and pass 1 the shops, so groups always come first. "※" marks a
    // group's name.
    for (int pass = 0; pass < 2; ++pass) {
        for (RecordTag* tag : book.shops()) {
            const uint8_t* b = book.record(tag);
            if (!b || listItemIsGroup(b) != (pass == 0)) continue;
            ShopUsageRow row;
            row.item = tag;
            row.group = pass == 0;
            row.groupNumber = listItemGroupNumber(b);
            row.name = listItemName(b);
            if (row.group) row.name += u"※";
            rowOfSlot[tag->slot] = rows.size();
            rows.push_back(std::move(row));
        }
    }
    const MDate from = usagePeriodStart(period, today);
    const MDate to = period == UsagePeriod::Everything ? MDate() : today.dateOnly();
    for (RecordTag* entry : book.entriesBetween(from, to)) {
        if (!isDatedEntry(*entry)) continue;
        const uint8_t* b = book.record(entry);
        const int32_t shop = b ? entryShop(b) : 0;
        if (shop == 0) continue;
        const auto found = rowOfSlot.find(shop);
        if (found == rowOfSlot.end() || rows[found->second].group) continue;
        ShopUsageRow& row = rows[found->second];
        // Income lowers the amount and is not counted; every other entry adds its amount and one
        // to the count.
        if (entry->flags & kEntryIncome) {
            row.amount -= entryAmount(b);
        } else {
            row.amount += entryAmount(b);
            ++row.count;
        }
    }
    std::unordered_map<int, size_t> groupRow;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group) groupRow.emplace(rows[i].groupNumber, i);
    // Only shops whose group number has a group row add to it; any other shop stays in its own row
    // only.
    for (ShopUsageRow& row : rows) {
        if (row.group || row.groupNumber == 0) continue;
        const auto group = groupRow.find(row.groupNumber);
        if (group == groupRow.end()) continue;
        rows[group->second].amount += row.amount;
        rows[group->second].count += row.count;
    }
    return rows;
}

void sortShopUsage(std::vector<ShopUsageRow>& rows, bool byAmount) {
    // Descending and stable, so equal rows keep their order, groups before shops.
    std::stable_sort(rows.begin(), rows.end(), [byAmount](const ShopUsageRow& a, const ShopUsageRow& b) {
        return byAmount ? a.amount > b.amount : a.count > b.count;
    });
}

void storeShopOrder(Ledger& book, const std::vector<ShopUsageRow>& rows) {
    // Each record in use is repositioned in row order, and then the shop list is reloaded.
    for (const ShopUsageRow& row : rows)
        if (row.item && !row.item->isFree()) book.tags().reposition(row.item);
    book.loadShopList();
}

} // namespace tavimo
