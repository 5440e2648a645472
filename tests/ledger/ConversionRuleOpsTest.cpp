// Keeping conversion rules: list rows, the editor's checks, storing with reuse and the refusal of
// a duplicate, moving, deleting and the use marks of their goods.
#include "ledger/ConversionRuleOps.h"
#include "ledger/GoodsOps.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

// Each test stores conversion rules in the fixture's book and reads them back through the list
// rows, which show the newest rule first.
class Rules : public EntryBook {
protected:
    // A rule matching on text; directions defaults to 1, shown in the list as 出金文字.
    ConversionRule text(std::u16string_view t, int32_t goods, int directions = 1) {
        ConversionRule r;
        r.text = MString(t);
        r.goods = goods;
        r.directions = directions;
        return r;
    }
    // The list's match column, top row first.
    std::vector<std::u16string> matches() {
        std::vector<std::u16string> out;
        for (const ConversionListRow& row : conversionListRows(book))
            out.push_back(row.match.str());
        return out;
    }
};

using V = std::vector<std::u16string>;

TEST_F(Rules, NewRulesGoFirstAndASameMatchIsReused) {
    RecordTag* first = storeConversionRule(book, nullptr, text(u"パン屋", kBread));
    RecordTag* second = storeConversionRule(book, nullptr, text(u"レストラン", kLunch));
    ASSERT_TRUE(first && second);
    // Each new rule goes to the top, so the second stored lists first.
    EXPECT_EQ(matches(), (V{u"レストラン", u"パン屋"}));
    GoodsNode* bread = book.goods().find(kBread);
    GoodsNode* lunch = book.goods().find(kLunch);
    EXPECT_TRUE(bread->inUse());

    // The same text again overwrites that rule's goods and moves nothing.
    EXPECT_EQ(storeConversionRule(book, nullptr, text(u"パン屋", kLunch)), first);
    EXPECT_EQ(matches(), (V{u"レストラン", u"パン屋"}));
    EXPECT_EQ(readConversionRule(book, first).goods, kLunch);
    // Bread's use mark goes once its only rule moves to lunch, and lunch's is set.
    EXPECT_FALSE(bread->inUse()) << "the previous goods' marks are recomputed";
    EXPECT_TRUE(lunch->inUse());

    // An edited rule may not take another rule's match.
    EXPECT_EQ(storeConversionRule(book, second, text(u"パン屋", kBread)), nullptr);
    EXPECT_EQ(messages.last(), u"既に変換条件があります。\n\n　変換する語句: パン屋\n　変換する品名: ランチ");
    EXPECT_EQ(readConversionRule(book, second).text, u"レストラン");

    ConversionRule amount;
    amount.byAmount = true;
    amount.amount = 1200;
    // A goods missing from the tree lists as (品名不明).
    amount.goods = 44999999; // gone
    amount.directions = 3;
    amount.settles = true;
    ASSERT_TRUE(storeConversionRule(book, nullptr, amount));
    const std::vector<ConversionListRow> rows = conversionListRows(book);
    ASSERT_EQ(rows.size(), 3u);
    // The amount rule, newest, heads the list with number 1 and the amount as its match.
    EXPECT_EQ(rows[0].number, u"1");
    EXPECT_EQ(rows[0].condition, u"入出金金額");
    EXPECT_EQ(rows[0].match, u"1200");
    EXPECT_EQ(rows[0].goodsName, u"(品名不明)");
    EXPECT_TRUE(rows[0].settles);
    // rows[1] is the text rule レストラン, with directions 1.
    EXPECT_EQ(rows[1].condition, u"出金文字");
    // The settles flag can be switched straight from a list row's record.
    setConversionRuleSettles(book, rows[0].rule, false);
    EXPECT_FALSE(readConversionRule(book, rows[0].rule).settles);
}

TEST_F(Rules, MovingAndDeleting) {
    RecordTag* a = storeConversionRule(book, nullptr, text(u"A", kBread));
    RecordTag* b = storeConversionRule(book, nullptr, text(u"B", kBread));
    RecordTag* c = storeConversionRule(book, nullptr, text(u"C", kLunch));
    EXPECT_EQ(matches(), (V{u"C", u"B", u"A"}));
    // true moves a rule up: the top rule C can't go higher, and A, at the bottom, goes above B.
    EXPECT_FALSE(moveConversionRule(book, c, true));
    EXPECT_TRUE(moveConversionRule(book, a, true));
    EXPECT_EQ(matches(), (V{u"C", u"A", u"B"}));
    EXPECT_TRUE(moveConversionRule(book, c, false));
    EXPECT_EQ(matches(), (V{u"A", u"C", u"B"}));

    // Answer 0 declines the confirmation, so nothing is deleted; answer 1 deletes.
    messages.answer(0);
    EXPECT_FALSE(deleteConversionRuleAsked(book, c));
    EXPECT_EQ(messages.last(), u"削除します。よろしいですか？");
    messages.answer(1);
    EXPECT_TRUE(deleteConversionRuleAsked(book, c));
    EXPECT_EQ(matches(), (V{u"A", u"B"}));
    // C was the only rule on lunch, so lunch loses its use mark.
    EXPECT_FALSE(book.goods().find(kLunch)->inUse());
    (void)b;
}

TEST_F(Rules, EditorChecksInOrder) {
    struct Case {
        bool byAmount;
        std::u16string_view match;
        int32_t goods;
        std::u16string_view message;
    };
    const std::u16string_view badAmount =
        u"金額が正しく入力されていません。\n※金額は半角文字で入力してください。";
    // The amount must be a positive number in half-width digits: 0, a negative, full-width digits
    // and an empty field all get the same message; for text, an empty match is reported before a
    // missing goods.
    const Case cases[] = {
        {true, u"1200", kBread, u""},
        {true, u"0", kBread, badAmount},
        {true, u"-5", kBread, badAmount},
        {true, u"１２", kBread, badAmount},
        {true, u"", 0, badAmount},
        {false, u"", 0, u"検索語句が空白です。"},
        {false, u"店", 0, u"登録品名が設定されていません。"},
        {false, u"店", kBread, u""},
    };
    for (const Case& c : cases) {
        messages.clear();
        int32_t amount = 0;
        EXPECT_EQ(checkConversionRuleInput(c.byAmount, c.match, c.goods, amount), c.message.empty());
        EXPECT_EQ(messages.last(), c.message) << MString(c.match).toUtf8();
        // On success the amount is parsed out, and only the 1200 case gets that far.
        if (c.byAmount && c.message.empty()) {
            EXPECT_EQ(amount, 1200);
        }
    }
    GoodsNode* salary = book.goods().find(kSalary);
    GoodsNode* bread = book.goods().find(kBread);
    // The income goods gives 2, the spending goods 1, and 現金支払 3.
    EXPECT_EQ(directionsForGoods(salary), 2);
    EXPECT_EQ(directionsForGoods(bread), 1);
    EXPECT_EQ(directionsForGoods(book.goods().find(u"現金支払")), 3);
    messages.clear();
    // 現金支払 agrees with direction 2 as well, while the income goods refused direction 1 with a
    // message.
    EXPECT_TRUE(goodsAgreesWithDirections(bread, 1));
    EXPECT_TRUE(goodsAgreesWithDirections(book.goods().find(u"現金支払"), 2));
    EXPECT_FALSE(goodsAgreesWithDirections(salary, 1));
    EXPECT_EQ(messages.last(),
              u"入金データを支出品目にしたり、または出金データを収入品目に変換することはできません。");
}

} // namespace
} // namespace tavimo::test::ledgertest
