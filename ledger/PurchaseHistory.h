// The purchases of one goods over a term, newest first, with their price statistics: average,
// lowest and highest price, the amount spent, what paying the average or the lowest price would
// have saved, and how many the household buys per month and year.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// Terms of the history: 0 everything, 1 this year, 2 last year, 36 and 60 months back to today.
struct TermSpan {
    MDate from, to; // null: open
};
TermSpan historyTerm(int term, MDate today);

struct Purchase {
    RecordTag* entry = nullptr;
    MDate date;
    int32_t amount = 0;
    int32_t quantity = 1; // as booked: below 1 for a rough amount
    int32_t unitPrice = 0;
    bool rough = false;
};
// The dated entries of `goodsId` within `span`, newest first.
std::vector<Purchase> purchasesOf(Ledger& book, int32_t goodsId, TermSpan span);

struct PurchaseStatistics {
    int64_t sum = 0;  // every amount
    double count = 0; // units (unit mode) or purchases (amount mode)
    int64_t average = 0;
    int64_t lowest = 0, highest = 0;     // unit prices or amounts; 0 when none
    int lowestRow = -1, highestRow = -1; // index into the purchases
    int64_t savingAtAverage = 0, savingAtLowest = 0;
    std::optional<double> perDay; // estimated purchases a day; none when it cannot be told
};
// `byUnit`: by unit price ("単価で計算"), else by amount ("金額で計算"). The estimate may look
// back in the book before the first listed purchase, up to a year before the newest.
PurchaseStatistics purchaseStatistics(Ledger& book, int32_t goodsId, const std::vector<Purchase>& purchases,
                                      bool byUnit);

} // namespace tavimo
