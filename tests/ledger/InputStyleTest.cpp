// The input panel's and the entry editor's two number fields read into amount and quantity.
#include "ledger/InputStyle.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace tavimo::test {
namespace {

using Outcome = ComposedAmount::Outcome;

// Each case composes the two fields by style and rounding, then checks the outcome, the amount and
// quantity when accepted, and the last message shown. An empty expected message means none was
// shown.
TEST(InputStyle, FieldsAreComposedByStyleWithTheirLimits) {
    struct Case {
        InputStyle style;
        std::u16string_view first, second;
        QuantityRounding rounding;
        Outcome outcome;
        int32_t amount, quantity;
        std::u16string_view message;
    };
    // As the cases show, A reads amount and quantity; P reads price and quantity, with the amount
    // their product; Q reads amount and price, with the quantity their quotient.
    constexpr auto A = InputStyle::AmountQuantity, P = InputStyle::PriceQuantity, Q = InputStyle::AmountPrice;
    constexpr auto Up = QuantityRounding::HalfUp, Cut = QuantityRounding::TowardZero;
    // Quotients trace as 1000/400 = 2.5, rounded up to 3 or cut to 2, and 100/300 = 0.33, refused
    // as below one. Products trace as 1000000 × 3000 = 3e9, past the int32 range and refused,
    // while × 2000 = 2e9 still fits. 12.5 in the amount field gives 12 even with half-up rounding.
    const Case cases[] = {
        {A, u"198", u"1", Up, Outcome::Ok, 198, 1, u""},
        {A, u"12.5", u"1", Up, Outcome::Ok, 12, 1, u""},
        {A, u"-500", u"2", Cut, Outcome::Ok, -500, 2, u""},
        {A, u"0", u"1", Up, Outcome::FirstField, 0, 0, u""},
        {P, u"120", u"3", Up, Outcome::Ok, 360, 3, u""},
        {Q, u"1000", u"400", Up, Outcome::Ok, 1000, 3, u""},  // 2.5 rounds up
        {Q, u"1000", u"400", Cut, Outcome::Ok, 1000, 2, u""}, // the editor truncates
        {Q, u"1000", u"300", Up, Outcome::Ok, 1000, 3, u""},
        {Q, u"100", u"300", Cut, Outcome::Refused, 0, 0, kQuantityBelowOneMessage},
        {P, u"1000000", u"3000", Up, Outcome::Refused, 0, 0, kTotalTooLargeMessage},
        {P, u"1000000", u"2000", Up, Outcome::Ok, 2000000000, 2000, u""},
        {P, u"0.5", u"1", Up, Outcome::FirstField, 0, 0, u""}, // reads as 0: silent
        {A, u"100", u"0", Up, Outcome::SecondField, 0, 0,
         u"数値が0(ゼロ)です。\n0以外の値を入力してください。\n\n※入力をキャンセルするには[ESC]"
         u"キーを押してください。"},
        {A, u"abc", u"1", Up, Outcome::FirstField, 0, 0,
         u"数値変換できない文字が含まれているか、空欄になっています。\n\n全角の数字や全角スペース文字が含まれ"
         u"てい"
         u"ませんか？\nまた、\"，\"(コンマ)や\"\\\"(円記号)"
         u"なども数値に変換できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。"},
    };
    for (const Case& c : cases) {
        // Created per case, so last() sees only the messages from this compose.
        ScriptedMessages messages;
        const ComposedAmount got = composeAmount(c.style, c.first, c.second, c.rounding);
        SCOPED_TRACE(MString(c.first).toUtf8() + " / " + MString(c.second).toUtf8());
        EXPECT_EQ(got.outcome, c.outcome);
        // Refused and field outcomes leave amount and quantity unchecked.
        if (got.ok()) {
            EXPECT_EQ(got.amount, c.amount);
            EXPECT_EQ(got.quantity, c.quantity);
        }
        EXPECT_EQ(messages.last(), c.message);
    }
}

} // namespace
} // namespace tavimo::test
