// The selection list's rows and moves, and the shop manager's table of shops with their use.
#include "ledger/SelectionList.h"
#include "foundation/LineInput.h"
#include "ledger/ListItemRecord.h"
#include "ledger/ShopTagOps.h"
#include "ledger/ShopUsage.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

// The fixture puts two new shops, a and b, into the group of the first group record (スーパー) and
// leaves a third, loose, ungrouped. The shop list is reloaded only after the group numbers are
// written.
class ShopLists : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        // This stops when the base setup failed, so no null records are used.
        if (HasFatalFailure()) return;
        super = book.groups()[0]; // "スーパー", group 1
        groupNumber = listItemGroupNumber(book.record(super));
        a = book.newListItem(kKindShop, u"青葉ストア");
        b = book.newListItem(kKindShop, u"坂下マート");
        loose = book.newListItem(kKindShop, u"角の八百屋");
        setListItemGroupNumber(book.record(a), groupNumber);
        setListItemGroupNumber(book.record(b), groupNumber);
        book.loadShopList();
    }
    std::vector<std::u16string> texts(int32_t kind, int choice) {
        std::vector<std::u16string> out;
        for (const SelectionRow& row : selectionRows(book, kind, choice))
            out.push_back(row.text.str());
        return out;
    }

    RecordTag* super = nullptr;
    int groupNumber = 0;
    RecordTag *a = nullptr, *b = nullptr, *loose = nullptr;
};

TEST_F(ShopLists, RowsFollowTheGroupChoice) {
    using V = std::vector<std::u16string>;
    // Every list starts with the 選択しない row. The all-shops choice lists shops flat in stored order,
    // while a group choice shows the group row and then its shops indented with a full-width
    // space. The ungrouped choice shows only loose.
    EXPECT_EQ(texts(kKindShop, kAllShopsChoice),
              (V{u"-- 選択しない --", u"青葉ストア", u"坂下マート", u"角の八百屋"}));
    EXPECT_EQ(texts(kKindShop, groupNumber),
              (V{u"-- 選択しない --", u"スーパー", u"　青葉ストア", u"　坂下マート"}));
    EXPECT_EQ(texts(kKindShop, kUngroupedShopsChoice), (V{u"-- 選択しない --", u"　角の八百屋"}));
    EXPECT_EQ(texts(kKindTag, 0), (V{u"-- 選択しない --", u"医療費", u"仕事経費"}));
    // The four rows are the 選択しない row plus three accounts, and the first account row carries
    // cash's slot as its id.
    const std::vector<SelectionRow> accounts = selectionRows(book, kKindAccountItem);
    ASSERT_EQ(accounts.size(), 4u);
    EXPECT_EQ(accounts[1].id, cash->slot);

    const std::vector<GroupChoice> choices = shopGroupChoices(book);
    EXPECT_EQ(choices.front().text, u"-- 選択しない --");
    EXPECT_EQ(choices.back().text, u"** 未分類のお店 **");
    // The choices are one per group plus the 選択しない entry and the 未分類のお店 entry.
    EXPECT_EQ(choices.size(), book.groups().size() + 2);
    EXPECT_EQ(groupChoiceOfShop(book, b->slot), groupNumber);
    // A shop without a group maps to the all-shops choice.
    EXPECT_EQ(groupChoiceOfShop(book, loose->slot), kAllShopsChoice);
}

TEST_F(ShopLists, MovesStayBelowTheFirstRowAndOffGroupRows) {
    // The grouped rows are: row 0 選択しない, row 1 the group, rows 2 and 3 the shops. Row 2 may move
    // down but not up across the group, and row 3 is last.
    const std::vector<SelectionRow> grouped = selectionRows(book, kKindShop, groupNumber);
    EXPECT_FALSE(canMoveSelectionRow(grouped, 1, false)) << "a group row never moves down";
    EXPECT_FALSE(canMoveSelectionRow(grouped, 2, true)) << "not across the group row";
    EXPECT_TRUE(canMoveSelectionRow(grouped, 2, false));
    EXPECT_FALSE(canMoveSelectionRow(grouped, 3, false));
    const std::vector<SelectionRow> all = selectionRows(book, kKindShop, kAllShopsChoice);
    EXPECT_FALSE(canMoveSelectionRow(all, 1, true)) << "nothing above the second row";
    EXPECT_TRUE(canMoveSelectionRow(all, 3, true));

    // Swapping neighbours, and two shops with another between them.
    ASSERT_TRUE(swapListRecords(book, a, b));
    using V = std::vector<std::u16string>;
    EXPECT_EQ(texts(kKindShop, kAllShopsChoice),
              (V{u"-- 選択しない --", u"坂下マート", u"青葉ストア", u"角の八百屋"}));
    // After the first swap the order is b, a, loose, so this swaps two shops with a between them,
    // giving loose, a, b.
    ASSERT_TRUE(swapListRecords(book, loose, b));
    EXPECT_EQ(texts(kKindShop, kAllShopsChoice),
              (V{u"-- 選択しない --", u"角の八百屋", u"青葉ストア", u"坂下マート"}));
    // cash is an account record, whose key differs from a shop's, so the swap is refused.
    EXPECT_FALSE(swapListRecords(book, a, cash)) << "records of different keys stay";
}

TEST_F(ShopLists, NewShopGoesIntoTheGroupButAnExistingOneStays) {
    // The handler supplies the typed name, and the previous handler is put back at the end so
    // later tests see it unchanged.
    const LineInputHandler previous = installLineInputHandler(
        [](const MString&, const MString&, const MString&, int) { return MString(u"駅前ベーカリー"); });
    RecordTag* made = newListItemInGroup(book, kKindShop, groupNumber);
    ASSERT_TRUE(made);
    EXPECT_EQ(listItemGroupNumber(book.record(made)), groupNumber);
    EXPECT_EQ(selectionRows(book, kKindShop, groupNumber).back().id, made->slot);
    installLineInputHandler(
        [](const MString&, const MString&, const MString&, int) { return MString(u"角の八百屋"); });
    // A name that already exists returns that shop and leaves its group at 0.
    EXPECT_EQ(newListItemInGroup(book, kKindShop, groupNumber), loose);
    EXPECT_EQ(listItemGroupNumber(book.record(loose)), 0);
    installLineInputHandler(previous);
}

TEST_F(ShopLists, UsageAddsSpendingSubtractsIncomeAndSumsGroups) {
    const MDate today = day(2025, 6, 30);
    add(day(2025, 6, 1), kBread, 300, cash, std::nullopt, 1, 0, a->slot);
    add(day(2025, 5, 1), kBread, 200, cash, std::nullopt, 1, 0, b->slot);
    // The six-month period from 30 June starts on 31 December, so this entry counts only under
    // Everything: 300 plus 1000 gives 1300 for a.
    add(day(2024, 12, 30), kBread, 1000, cash, std::nullopt, 1, 0, a->slot); // the day before six months
    add(day(2025, 6, 2), kSalary, 5000, cash, std::nullopt, 1, 0, loose->slot);
    std::vector<ShopUsageRow> rows = shopUsage(book, UsagePeriod::SixMonths, today);
    auto find = [&](RecordTag* item) {
        for (const ShopUsageRow& r : rows)
            if (r.item == item) return r;
        return ShopUsageRow();
    };
    ASSERT_EQ(rows.size(), book.shops().size());
    EXPECT_TRUE(rows.front().group);
    EXPECT_EQ(rows.front().name, u"スーパー※");
    EXPECT_EQ(find(a).amount, 300);
    // The group row sums its shops: 300 plus 200 across two entries.
    EXPECT_EQ(find(super).amount, 500);
    EXPECT_EQ(find(super).count, 2);
    // Income subtracts, so loose's salary gives -5000 with a use count of 0.
    EXPECT_EQ(find(loose).amount, -5000) << "income only: negative, no use";
    EXPECT_EQ(find(loose).count, 0);
    rows = shopUsage(book, UsagePeriod::Everything, today);
    EXPECT_EQ(find(a).amount, 1300);
    EXPECT_EQ(usagePeriodStart(UsagePeriod::Year, today), day(2024, 7, 1));

    // With either flag the group row comes first, and with true the income-only shop comes last.
    sortShopUsage(rows, true);
    EXPECT_EQ(rows.front().item, super);
    EXPECT_EQ(rows.back().item, loose);
    sortShopUsage(rows, false);
    EXPECT_EQ(rows.front().item, super);
    // The table's order is written back into book.shops(): the group first, then a.
    storeShopOrder(book, rows);
    EXPECT_EQ(book.shops().front(), super);
    EXPECT_EQ(book.shops()[1], a) << "the stored order follows the table";
}

} // namespace
} // namespace tavimo::test::ledgertest
