// Lines offered for input from history: the newest purchase of each goods of the last year by
// category, shop or account, replaced by a usual-shopping item, and the copy booked again.
#include "ledger/HistoryInput.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/ListItemRecord.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class HistoryInput : public EntryBook {
protected:
    std::vector<std::pair<int32_t, int32_t>> shown(HistoryFilter filter, bool usualOnly = false) {
        std::vector<std::pair<int32_t, int32_t>> out; // goods, amount (negated for ★)
        for (const HistoryLine& l : historyLines(book, filter, kToday, usualOnly)) {
            const int32_t amount = entryAmount(book.record(l.record));
            out.push_back({l.record->kind, l.usual ? -amount : amount});
        }
        return out;
    }
    const MDate kToday = day(2025, 6, 30);
};

TEST_F(HistoryInput, NewestPurchasePerGoodsWithUsualItemsInTheirPlace) {
    RecordTag* shop = book.newListItem(kKindShop, u"八百屋");
    add(day(2024, 5, 1), kLunch, 800, cash); // older than a year
    add(day(2025, 1, 5), kBread, 150, cash);
    add(day(2025, 3, 5), kBread, 180, bank); // the newer one is offered
    add(day(2025, 4, 5), kVegetables, 300, cash, std::nullopt, 1, 0, shop->slot);
    add(day(2025, 4, 6), kVegetables, 999, cash, std::nullopt, -1); // rough: skipped
    EXPECT_EQ(shown({}), (std::vector<std::pair<int32_t, int32_t>>{{kVegetables, 300}, {kBread, 180}}));
    EXPECT_EQ(shown({HistoryView::Shop, shop->slot}),
              (std::vector<std::pair<int32_t, int32_t>>{{kVegetables, 300}}));
    EXPECT_EQ(shown({HistoryView::Account, bank->slot}),
              (std::vector<std::pair<int32_t, int32_t>>{{kBread, 180}}));

    // The category of bread holds bread only.
    const GoodsNode* category = book.goods().find(kBread);
    while (category->depth() > 3)
        category = category->parent();
    for (const auto& [goods, amount] : shown({HistoryView::Category, category->id()})) {
        const GoodsNode* g = book.goods().find(goods);
        while (g->depth() > 3)
            g = g->parent();
        EXPECT_EQ(g, category);
    }

    // A usual item of bread replaces its history line and stays alone with the ★ switch.
    RecordTag* usual = keepUsualItem(book, entriesOf(kBread)[0]);
    ASSERT_TRUE(usual);
    EXPECT_EQ(shown({}), (std::vector<std::pair<int32_t, int32_t>>{{kVegetables, 300}, {kBread, -150}}));
    EXPECT_EQ(shown({}, true), (std::vector<std::pair<int32_t, int32_t>>{{kBread, -150}}));
}

TEST_F(HistoryInput, ShopGroupTakesItsShopsOrTheUngroupedOnes) {
    RecordTag* group = book.newListItem(kKindShop, u"スーパー");
    setListItemIsGroup(book.record(group), true);
    setListItemGroupNumber(book.record(group), 3);
    RecordTag* grouped = book.newListItem(kKindShop, u"駅前店");
    setListItemGroupNumber(book.record(grouped), 3);
    RecordTag* loose = book.newListItem(kKindShop, u"八百屋");
    add(day(2025, 4, 5), kVegetables, 300, cash, std::nullopt, 1, 0, loose->slot);
    add(day(2025, 4, 6), kBread, 180, cash, std::nullopt, 1, 0, grouped->slot);
    add(day(2025, 4, 7), kLunch, 900, cash); // no shop: in no group
    using Lines = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(shown({HistoryView::Shop, 0, 3}), (Lines{{kBread, 180}}));
    EXPECT_EQ(shown({HistoryView::Shop, 0, 0}), (Lines{{kVegetables, 300}}));
    EXPECT_EQ(shown({HistoryView::Shop, 0, -1}).size(), 3u);
}

TEST_F(HistoryInput, CopyDropsWhatNoLongerExists) {
    RecordTag* entry = add(day(2025, 3, 5), kBread, 180, bank, u"朝", 1, 77, 9999);
    const HistoryCopy copy = historyCopy(book, entry);
    EXPECT_EQ(copy.fields.receipt, 0);
    EXPECT_EQ(copy.fields.shop, 0); // no such shop
    EXPECT_EQ(copy.fields.amount, 180);
    EXPECT_TRUE(copy.accountKnown);
}

} // namespace
} // namespace tavimo::test::ledgertest
