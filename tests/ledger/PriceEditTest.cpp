// The price editor's reading of price, tax and quantity back into an entry's fields.
#include "ledger/PriceEdit.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace tavimo::test {
namespace {

// Each case starts from 1100 with 100 outside tax and quantity 1. A refused field must therefore
// leave exactly 1100, 100 and 1.
TEST(PriceEdit, FieldsAreReadBackOrTheRefusedOneIsNamed) {
    struct Case {
        std::u16string_view price, tax, quantity;
        bool withTax;
        PriceField refused;
        int32_t amount, outsideTax, quantityOut;
        std::u16string_view message;
    };
    // An accepted price with tax sets the amount to price plus tax, so 1000 + 80 gives 1080.
    // Without tax, the tax text is ignored and the outside tax becomes 0. 998.7 is cut to 998.
    const Case cases[] = {
        {u"1000", u"80", u"2", true, PriceField::None, 1080, 80, 2, u""},
        {u"1000", u"0", u"1", true, PriceField::None, 1000, 0, 1, u""},
        {u"998.7", u"", u"3", false, PriceField::None, 998, 0, 3, u""},
        {u"1000", u"80", u"0", true, PriceField::Quantity, 1100, 100, 1,
         u"数値が0(ゼロ)です。\n0以外の値を入力してください。\n\n※入力をキャンセルするには[ESC]"
         u"キーを押してください。"},
        {u"1000", u"-1", u"1", true, PriceField::Tax, 1100, 100, 1,
         u"数値がマイナスです。\n1未満の値は入力できません。"},
        {u"-5", u"0", u"1", true, PriceField::Price, 1100, 100, 1,
         u"数値がマイナスです。\n1未満の値は入力できません。"},
        {u"2000000000", u"1", u"1", true, PriceField::Price, 1100, 100, 1,
         u"±20億を超える数値は入力できません。\n\n※入力をキャンセルするには[ESC]キーを押してください。"},
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        EntryFields fields;
        fields.amount = 1100;
        fields.outsideTax = 100;
        fields.quantity = 1;
        // The price without tax is the amount minus the outside tax: 1100 − 100 = 1000.
        EXPECT_EQ(priceWithoutTax(fields), 1000);
        EXPECT_EQ(readPriceFields(fields, c.price, c.tax, c.quantity, c.withTax), c.refused)
            << MString(c.price).toUtf8();
        EXPECT_EQ(fields.amount, c.amount);
        EXPECT_EQ(fields.outsideTax, c.outsideTax);
        EXPECT_EQ(fields.quantity, c.quantityOut);
        // An accepted case shows no message. A refused one shows the message for the field it
        // names.
        EXPECT_EQ(messages.last(), c.message);
    }
}

} // namespace
} // namespace tavimo::test
