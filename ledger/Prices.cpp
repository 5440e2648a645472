/*
 * Derives prices from the book's dated entries. It computes a unit price rounded from an amount
 * and a quantity, the lowest unit price of each goods over a date range in one forward walk, and
 * the newest price of a goods in a backward walk from the last tag. Both walks read amount and
 * quantity from the tag's value and value2 without opening the record. Each walk stops early only
 * when the tag list reports itself sorted. The tax rate of a day comes from fixed switch dates.
 */
#include "ledger/Prices.h"

#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"

#include <cmath>
#include <cstdlib>

namespace tavimo {

// ---- tax rates ----

double taxRate(MDate date, int kind) {
    // Kinds outside 1-3, including 0, pay no tax on any date.
    if (kind <= 0 || kind > 3) return 0;
    const uint32_t d = date.dateKey();
    if (d < MDate::make(1989, 4, 1).dateKey()) return 0;
    if (d < MDate::make(1997, 4, 1).dateKey()) return 0.03;
    if (d < MDate::make(2014, 4, 1).dateKey()) return 0.05;
    if (d < MDate::make(2019, 10, 1).dateKey()) return 0.08;
    // From 2019-10-01 kind 1 pays 10% while kinds 2 and 3 keep 8%.
    return kind == 1 ? 0.10 : 0.08;
}

// ---- prices ----

int32_t unitPrice(int32_t amount, int32_t quantity) {
    // A quantity of -1, 0 or 1 returns the amount unchanged, so a zero quantity is never divided
    // by.
    if (std::abs(int64_t(quantity)) <= 1) return amount;
    // Half up on the absolute value: 1000 for 3 gives 333.83 → 333, and 1000 for -6 gives 167, so
    // the result is never negative.
    const double per = std::fabs(double(amount) / double(quantity)) + 0.5;
    const int32_t price = int32_t(per);
    // A rounded 0 becomes 1: 1 yen for 5 items gives 0.7 → 0 → 1.
    return price < 1 ? 1 : price;
}

int32_t lowestUnitPrice(Ledger& book, int32_t goodsId, MDate from, MDate to) {
    const auto prices = lowestUnitPrices(book, {goodsId}, from, to);
    auto it = prices.find(goodsId);
    return it == prices.end() ? 0 : it->second;
}

std::unordered_map<int32_t, int32_t>
lowestUnitPrices(Ledger& book, const std::unordered_set<int32_t>& goodsIds, MDate from, MDate to) {
    const MDate today = MDate::today();
    if (from.isNull()) from = today.subYears(3);
    if (to.isNull()) to = today;
    const int32_t start = int32_t(from.dateKey());
    // The end is exclusive and lies at the day after `to`, so every entry dated on `to` is
    // counted.
    const int32_t end = int32_t(to.dateOnly().nextDay().word());
    std::unordered_map<int32_t, int32_t> lowest;
    for (RecordTag* tag = book.firstEntryFrom(start); tag; tag = book.nextEntry(tag)) {
        // Past the end, only a sorted list proves that no later tag can match; an unsorted list is
        // walked to its end.
        if (tag->key >= end && book.tags().sorted()) break;
        // Negative amounts and goods outside the set are skipped; the tag's kind is the goods id.
        if (tag->key < start || tag->key >= end || tag->value < 0 || !goodsIds.contains(tag->kind)) continue;
        const int32_t price = unitPrice(tag->value, tag->value2);
        // The first price of a goods is inserted, and later ones replace it only when lower.
        auto [it, added] = lowest.emplace(tag->kind, price);
        if (!added && price < it->second) it->second = price;
    }
    return lowest;
}

int32_t lastPrice(Ledger& book, int32_t goodsId, int mode, int32_t shop) {
    if (mode < 0) mode = book.settings().inputStyle();
    const int32_t start = int32_t(MDate::today().subYears(5).dateKey());
    const bool sorted = book.tags().sorted();
    for (RecordTag* tag = book.tags().last(); tag; tag = book.tags().preceding(tag)) {
        // The walk runs backwards, so in a sorted list every tag after this one is older than five
        // years too.
        if (sorted && tag->key < start) break;
        if (tag->isFree() || !isDatedEntry(*tag) || tag->kind != goodsId || tag->key < start ||
            tag->value < 0)
            continue;
        if (shop != 0) {
            // The shop is read from the record body; a tag without a body is skipped.
            const uint8_t* b = book.record(tag);
            if (!b || entryShop(b) != shop) continue;
        }
        // The first tag that passes every test on the walk back from the last tag is returned.
        return mode == 1 ? unitPrice(tag->value, tag->value2) : tag->value;
    }
    return 0;
}

} // namespace tavimo
