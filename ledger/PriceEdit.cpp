/*
 * Reads the price, tax and quantity text of an entry into its fields. The stored amount is price
 * plus outside tax, and priceWithoutTax subtracts the tax back out.
 */
#include "ledger/PriceEdit.h"

#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"
#include "ledger/LedgerKinds.h"

namespace tavimo {

int32_t priceWithoutTax(const EntryFields& fields) {
    // The subtraction is done in 64 bits so that it cannot overflow.
    return int32_t(int64_t(fields.amount) - fields.outsideTax);
}

PriceField readPriceFields(EntryFields& fields, std::u16string_view price, std::u16string_view tax,
                           std::u16string_view quantity, bool withTax) {
    // Fields are checked in order, and the first refused one is returned while nothing has yet
    // been written.
    const AmountInput p = parseAmount(price, AmountPositive);
    if (p.refused) return PriceField::Price;
    int32_t t = 0;
    if (withTax) {
        const AmountInput read = parseAmount(tax, AmountNotNegative);
        if (read.refused) return PriceField::Tax;
        t = read.value;
    }
    const AmountInput q = parseAmount(quantity, AmountPositive);
    if (q.refused) return PriceField::Quantity;
    // Each part fits, their sum may not: an amount beyond the limit would not survive storing.
    if (int64_t(p.value) + t > kAmountLimit) {
        MsgBox(
            u"±20億を超える数値は入力できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。");
        return PriceField::Price;
    }
    fields.amount = p.value + t;
    fields.outsideTax = t;
    fields.quantity = q.value;
    return PriceField::None;
}

} // namespace tavimo
