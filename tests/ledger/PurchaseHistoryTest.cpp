// Purchases of one goods over a term and their price statistics.
#include "ledger/PurchaseHistory.h"
#include "tests/ledger/EntryFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class PurchaseHistory : public EntryBook {};

TEST_F(PurchaseHistory, StatisticsByUnitAndByAmount) {
    add(day(2024, 1, 10), kBread, 200, cash, std::nullopt, 2);
    add(day(2024, 2, 10), kBread, 120, cash, std::nullopt, 1);
    add(day(2024, 3, 10), kBread, 270, cash, std::nullopt, 3);
    add(day(2024, 3, 12), kLunch, 999, cash);
    const auto rows = purchasesOf(book, kBread, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].date.sameDay(day(2024, 3, 10))); // newest first
    EXPECT_EQ(rows[0].unitPrice, 90);

    const PurchaseStatistics unit = purchaseStatistics(book, kBread, rows, true);
    EXPECT_EQ(unit.sum, 590);
    EXPECT_EQ(unit.count, 6);
    EXPECT_EQ(unit.average, 98);
    EXPECT_EQ(unit.lowest, 90);
    EXPECT_EQ(unit.lowestRow, 0);
    EXPECT_EQ(unit.highest, 120);
    EXPECT_EQ(unit.highestRow, 1);
    EXPECT_EQ(unit.savingAtAverage, 26);
    EXPECT_EQ(unit.savingAtLowest, 50);
    // Only two purchases before the newest day and none earlier in the book: no starting point.
    EXPECT_FALSE(unit.perDay.has_value());

    const PurchaseStatistics amount = purchaseStatistics(book, kBread, rows, false);
    EXPECT_EQ(amount.count, 3);
    EXPECT_EQ(amount.average, 197);
    EXPECT_EQ(amount.lowest, 120);
    EXPECT_EQ(amount.highest, 270);
    EXPECT_EQ(amount.savingAtAverage, 3 + 73);
    EXPECT_FALSE(amount.perDay.has_value());
}

TEST_F(PurchaseHistory, TermsAndAGoodsWithoutPurchases) {
    add(day(2023, 6, 1), kBread, 100, cash);
    add(day(2025, 2, 1), kBread, 150, cash);
    const MDate today = day(2025, 5, 20);
    EXPECT_EQ(purchasesOf(book, kBread, historyTerm(0, today)).size(), 2u);
    EXPECT_EQ(purchasesOf(book, kBread, historyTerm(1, today)).size(), 1u);
    EXPECT_TRUE(purchasesOf(book, kBread, historyTerm(2, today)).empty()); // nothing in 2024
    EXPECT_EQ(purchasesOf(book, kBread, historyTerm(36, today)).size(), 2u);

    const auto none = purchasesOf(book, kVegetables, historyTerm(60, today));
    EXPECT_TRUE(none.empty());
    const PurchaseStatistics s = purchaseStatistics(book, kVegetables, none, true);
    EXPECT_EQ(s.sum, 0);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.average, 0);
    EXPECT_EQ(s.lowestRow, -1);
    EXPECT_EQ(s.highestRow, -1);
    EXPECT_FALSE(s.perDay.has_value());

    // One purchase date only: no estimate; a rough amount counts against the quantity.
    const auto one = purchasesOf(book, kBread, historyTerm(1, today));
    EXPECT_FALSE(purchaseStatistics(book, kBread, one, true).perDay.has_value());
}

TEST_F(PurchaseHistory, EstimateLooksBackBeforeTheTerm) {
    add(day(2024, 12, 1), kBread, 100, cash, std::nullopt, 2); // before "this year", within a year
    add(day(2025, 1, 1), kBread, 100, cash, std::nullopt, 1);
    add(day(2025, 1, 31), kBread, 100, cash, std::nullopt, 1);
    const auto rows = purchasesOf(book, kBread, historyTerm(1, day(2025, 5, 20)));
    ASSERT_EQ(rows.size(), 2u);
    const PurchaseStatistics s = purchaseStatistics(book, kBread, rows, true);
    // 2 units, minus the newest day's 1, plus the 2 of Dec 1: 3 units over the 61 days after Dec 1.
    ASSERT_TRUE(s.perDay.has_value());
    EXPECT_NEAR(*s.perDay, 3.0 / 61.0, 1e-9);
}

} // namespace
} // namespace tavimo::test::ledgertest
