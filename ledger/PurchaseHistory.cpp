/*
 * Lists one goods' purchases over a term and derives price statistics from them. historyTerm turns
 * a term code into a date span. purchasesOf reads each matching entry into a Purchase and reverses
 * the order it gets from entriesBetween. purchaseStatistics relies on that order: front() is taken
 * as the newest purchase and back() as the oldest. To estimate a buying rate, the statistics may
 * read further back in the book for an earlier purchase.
 */
#include "ledger/PurchaseHistory.h"

#include "ledger/EntryEditing.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"
#include "ledger/Prices.h"
#include "store/RecordTag.h"

#include <algorithm>
#include <cstdlib>

namespace tavimo {

TermSpan historyTerm(int term, MDate today) {
    const MDate day = today.dateOnly();
    switch (term) {
    case 1:
        return {MDate::make(day.year(), 1, 1), MDate()};
    case 2:
        return {MDate::make(day.year() - 1, 1, 1), MDate::make(day.year() - 1, 12, 31)};
    // Codes 36 and 60 are also the month counts subtracted from today.
    case 36:
    case 60:
        return {day.subMonths(term), MDate()};
    // Term 0 and any unknown code give a span open at both ends.
    default:
        return {};
    }
}

std::vector<Purchase> purchasesOf(Ledger& book, int32_t goodsId, TermSpan span) {
    std::vector<Purchase> out;
    for (RecordTag* entry : book.entriesBetween(span.from, span.to)) {
        if (entry->kind != goodsId) continue;
        const uint8_t* b = book.record(entry);
        if (!b) continue;
        Purchase p;
        p.entry = entry;
        p.date = entryDate(b);
        p.amount = entryAmount(b);
        p.quantity = entryQuantity(b);
        // A purchase is rough when its booked quantity is below 1 or its tag is marked rough.
        p.rough = p.quantity < 1 || isRoughEntry(entry);
        p.unitPrice = unitPrice(p.amount, std::abs(p.quantity));
        out.push_back(p);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

PurchaseStatistics purchaseStatistics(Ledger& book, int32_t goodsId, const std::vector<Purchase>& purchases,
                                      bool byUnit) {
    PurchaseStatistics s;
    for (size_t i = 0; i < purchases.size(); ++i) {
        const Purchase& p = purchases[i];
        const int32_t q = std::abs(p.quantity);
        s.sum += p.amount;
        if (p.rough || p.amount < 0) {
            // Rough or negative purchases subtract from the count instead of being left out. In
            // unit mode, purchases of 3 and 3 plus a rough one of quantity -1 give a count of 3 +
            // 3 - 1 = 5, while their amounts stay in the sum.
            s.count -= byUnit ? q : 1;
            continue;
        }
        s.count += byUnit ? q : 1;
        const int64_t value = byUnit ? p.unitPrice : p.amount;
        // A price of 0 never becomes the lowest, but it can still be the highest.
        if (value != 0 && (s.lowestRow < 0 || value < s.lowest)) {
            s.lowest = value;
            s.lowestRow = int(i);
        }
        if (s.highestRow < 0 || value > s.highest) {
            s.highest = value;
            s.highestRow = int(i);
        }
    }
    // With a count below 1 every statistic is reset; only the count is kept, clamped at 0.
    if (s.count < 1) {
        const double count = s.count;
        s = PurchaseStatistics{};
        s.count = count < 0 ? 0 : count;
        return s;
    }
    // Half-up average: a sum of 1000 over a count of 3 gives 333.33 + 0.5 → 333.
    s.average = int64_t(double(s.sum) / s.count + 0.5);
    s.savingAtLowest = int64_t(double(s.sum) - double(s.lowest) * s.count);
    for (const Purchase& p : purchases) {
        // Purchases with a quantity of 0 or less add nothing to the saving at the average.
        if (p.quantity <= 0) continue;
        if (byUnit && p.unitPrice > s.average)
            s.savingAtAverage += (p.unitPrice - s.average) * p.quantity;
        else if (!byUnit && p.amount > s.average)
            s.savingAtAverage += p.amount - s.average;
    }

    // The purchase rate: units bought after a starting purchase, over the days up to the newest.
    if (!byUnit || s.count <= 1) return s;
    // Units bought on the newest day are taken off, and days not on that day are counted as older
    // purchases.
    double units = s.count;
    const MDate newest = purchases.front().date;
    size_t older = 0;
    for (const Purchase& p : purchases) {
        if (p.date.sameDay(newest))
            units -= std::abs(p.quantity);
        else
            ++older;
    }
    std::optional<MDate> start;
    // With more than two older purchases, the oldest listed one is the start. Otherwise the book
    // is searched backwards, up to 12 months before the newest purchase and only before the oldest
    // listed day. The nearest earlier purchase of the goods becomes the start, and its units are
    // added.
    if (older > 2) {
        start = purchases.back().date;
    } else {
        const MDate oldest = purchases.back().date;
        const MDate limit = newest.dateOnly().subMonths(12);
        const std::vector<RecordTag*> earlier = book.entriesBetween(limit, oldest.dateOnly().subDays(1));
        for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
            if ((*it)->kind != goodsId) continue;
            const uint8_t* b = book.record(*it);
            if (!b) continue;
            units += std::abs(entryQuantity(b));
            start = entryDate(b);
            break;
        }
    }
    if (start) {
        const int days =
            MDate::daysBetween(start->dateOnly(), newest.dateOnly()) - 1; // the first day not counted
        // With no start, or with 0 days or fewer, perDay stays empty.
        if (days > 0) s.perDay = units / days;
    }
    return s;
}

} // namespace tavimo
