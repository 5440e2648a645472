// The price editor's arithmetic: an entry's amount shown as the price without the outside tax,
// and the three typed fields read back into amount, outside tax and quantity.
#pragma once

#include "ledger/EntryRecord.h"

#include <string_view>

namespace tavimo {

enum class PriceField { None, Price, Tax, Quantity };

// The amount without the outside tax.
int32_t priceWithoutTax(const EntryFields& fields);

// Reads price and quantity (positive) and the tax (0 or more) with the number-field rule; with
// `withTax` false the tax is 0. On success the fields get amount = price + tax, the outside tax
// and the quantity and None is returned; otherwise the field refused (after its message), and
// the fields stay as they were.
PriceField readPriceFields(EntryFields& fields, std::u16string_view price, std::u16string_view tax,
                           std::u16string_view quantity, bool withTax);

} // namespace tavimo
