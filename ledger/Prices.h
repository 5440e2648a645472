// Prices the shopping list and the input panels show, and the consumption-tax rate of a day.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace tavimo {

class Ledger;

// Tax rate kinds: 0 none, 1 standard, 2 and 3 reduced.
double taxRate(MDate date, int kind);

// The smallest unit price of a goods from `from` to `to` (null dates: three years back to
// today); 0 when there is none.
int32_t lowestUnitPrice(Ledger& book, int32_t goodsId, MDate from = MDate(), MDate to = MDate());
// The same for several goods in one walk; goods without a price are left out.
std::unordered_map<int32_t, int32_t> lowestUnitPrices(Ledger& book,
                                                      const std::unordered_set<int32_t>& goodsIds,
                                                      MDate from = MDate(), MDate to = MDate());
// The newest amount (or unit price with mode 1; a mode below 0 takes the book's input style) of
// a goods within the last five years, at `shop` when not 0; 0 when none.
int32_t lastPrice(Ledger& book, int32_t goodsId, int mode, int32_t shop);
// Unit price of an amount and quantity as the price lists count it.
int32_t unitPrice(int32_t amount, int32_t quantity);

} // namespace tavimo
