// A line of the pending receipt is a use of its goods: the goods cannot be deleted under it, and
// a line whose goods went anyway stops the writing with a message instead of vanishing.
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTreeEdit.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

constexpr std::u16string_view kInUse =
    u"削除できません。\n\nこの品名または子ノード品名が使用中かロックされています。";

class PendingReceiptUse : public EntryBook {
protected:
    RecordTag* pendingLine(int32_t goods, int32_t amount) {
        EntryFields f;
        f.date = MDate(uint32_t(kListCodeReceiptLine));
        f.kindCode = kCodeReceiptLine;
        f.goods = goods;
        f.amount = amount;
        f.account = cash->slot;
        RecordTag* tag = storePendingLine(book, nullptr, f);
        EXPECT_TRUE(tag);
        book.pendingReceipt().push_back(tag);
        return tag;
    }
    GoodsNode* userGoods(std::u16string_view name) {
        GoodsNode* made = addGoodsAfter(book, book.goods().find(u"野菜"));
        EXPECT_TRUE(made && renameUserGoods(book, made, name));
        return made;
    }
};

TEST_F(PendingReceiptUse, AGoodsOnAPendingLineIsInUseUntilTheLineGoes) {
    GoodsNode* tofu = userGoods(u"豆腐");
    pendingLine(tofu->id(), 98);
    EXPECT_FALSE(deleteUserGoods(book, tofu));
    EXPECT_EQ(messages.last(), kInUse);
    EXPECT_EQ(book.goods().find(u"豆腐"), tofu);

    // Written, it is an entry: still in use.
    ASSERT_TRUE(writePendingReceipt(book, book.pendingReceipt(), day(2025, 6, 10), cash->slot, 0));
    EXPECT_FALSE(deleteUserGoods(book, tofu));

    // A line given back leaves the goods free again.
    GoodsNode* natto = userGoods(u"納豆");
    pendingLine(natto->id(), 120);
    discardPendingReceiptLines(book, book.pendingReceipt());
    messages.clear();
    EXPECT_TRUE(deleteUserGoods(book, natto));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PendingReceiptUse, ALineWhoseGoodsWentStopsTheWritingAndKeepsEveryLine) {
    GoodsNode* tofu = userGoods(u"豆腐");
    const int32_t vegetables = book.goods().find(u"野菜")->id();
    pendingLine(vegetables, 300);
    pendingLine(tofu->id(), 98);
    // Gone as with a goods-name file from elsewhere, whatever its marks said.
    tofu->useBits = 0;
    withdrawInUse(tofu);
    ASSERT_TRUE(book.goods().remove(tofu));
    EXPECT_FALSE(writePendingReceipt(book, book.pendingReceipt(), day(2025, 6, 10), cash->slot, 0));
    EXPECT_EQ(messages.last(), u"レシートデータの2行目の品名が見つかりません。\n\n品名を選び直すか、その行を"
                               u"削除してから書き込んでください。");
    EXPECT_EQ(book.pendingReceipt().size(), 2u);
    EXPECT_TRUE(entriesOf(vegetables).empty());
}

} // namespace
} // namespace tavimo::test::ledgertest
