/*
 * Turns two typed fields into a whole amount and a whole quantity according to the input style.
 * Field errors are returned for the caller to handle, while range failures show a message box and
 * return Refused.
 */
#include "ledger/InputStyle.h"

#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"

#include <cmath>

namespace tavimo {

namespace {

constexpr double kTotalLimit = 2000000000.0;

ComposedAmount refuse(std::u16string_view message) {
    MsgBox(MString(message), MString(), MsgInformation);
    return {ComposedAmount::Outcome::Refused, 0, 0};
}

} // namespace

InputStyle inputStyleFrom(int value) {
    switch (value) {
    case 1:
        return InputStyle::PriceQuantity;
    case 2:
        return InputStyle::AmountPrice;
    default:
        // Any value other than 1 or 2, 0 included, means amount and quantity.
        return InputStyle::AmountQuantity;
    }
}

ComposedAmount composeAmount(InputStyle style, std::u16string_view first, std::u16string_view second,
                             QuantityRounding rounding) {
    const AmountInput a = parseAmount(first, AmountAnySign);
    // A zero first field counts as a field error, not as the zero-amount message.
    if (a.refused || a.value == 0) return {ComposedAmount::Outcome::FirstField, 0, 0};
    const AmountInput b = parseAmount(second, AmountPositive);
    if (b.refused) return {ComposedAmount::Outcome::SecondField, 0, 0};

    double amount = a.value;
    double quantity = b.value;
    switch (style) {
    case InputStyle::AmountQuantity:
        break;
    case InputStyle::PriceQuantity:
        // Example: price 120 and quantity 3 give an amount of 360.
        amount = double(a.value) * double(b.value);
        break;
    case InputStyle::AmountPrice:
        // Example: 1000 at price 400 gives 2.5, which becomes 3 with HalfUp and 2 with truncation.
        quantity = double(a.value) / double(b.value);
        break;
    }
    if (std::fabs(amount) > kTotalLimit) return refuse(kTotalTooLargeMessage);
    // A negative amount in AmountPrice gives a negative quantity, which is refused here.
    if (quantity < 1.0) return refuse(kQuantityBelowOneMessage);
    // Fractions are dropped toward zero before the zero check.
    const double whole = std::trunc(amount);
    if (whole == 0.0) return refuse(kZeroAmountMessage);
    const double count =
        rounding == QuantityRounding::HalfUp ? std::floor(quantity + 0.5) : std::trunc(quantity);
    return {ComposedAmount::Outcome::Ok, int32_t(whole), int32_t(count)};
}

} // namespace tavimo
