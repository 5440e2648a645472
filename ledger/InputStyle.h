// The two number fields of the input panel and of the entry editor, read into the amount and
// the quantity of an entry by the input style the user chose.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavimo {

enum class InputStyle : int {
    AmountQuantity = 0, // amount, quantity
    PriceQuantity = 1,  // unit price, quantity; amount = price x quantity
    AmountPrice = 2,    // amount, unit price; quantity = amount / price
};

// A style byte from the book settings (its low bits); anything else is the first style.
InputStyle inputStyleFrom(int value);

// How the fractional quantity of the amount-and-price style becomes whole: the input panel
// rounds half up, the entry editor truncates.
enum class QuantityRounding { HalfUp, TowardZero };

struct ComposedAmount {
    enum class Outcome {
        Ok,
        // The first field was not a number (its message was shown) or was zero (silently):
        // the focus goes back to it.
        FirstField,
        // The second field was refused (its message was shown).
        SecondField,
        // The result broke a limit; its message was shown.
        Refused,
    };
    Outcome outcome = Outcome::FirstField;
    int32_t amount = 0;
    int32_t quantity = 0;

    bool ok() const { return outcome == Outcome::Ok; }
};

// Reads the first field (any sign) and the second (1 or more) with the number-field rule and
// applies the style in double precision. Refuses, with their messages, a total beyond ±20億, a
// quantity below 1 and an amount that truncates to 0.
ComposedAmount composeAmount(InputStyle style, std::u16string_view first, std::u16string_view second,
                             QuantityRounding rounding);

// The message texts, for callers that check them.
inline constexpr std::u16string_view kTotalTooLargeMessage = u"±20億を超える金額となる数値は入力できません。";
inline constexpr std::u16string_view kQuantityBelowOneMessage =
    u"数量の最小単位は1です。\n数量が1未満となる値は入力できません。";
inline constexpr std::u16string_view kZeroAmountMessage =
    u"金額が0(ゼロ)です。\n0以外の値を入力してください。";

} // namespace tavimo
