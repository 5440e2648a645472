// The rows of the day input built in the core: the day list, the moves between days, the month
// totals column and the goods column.
#include "ledger/DayList.h"
#include "ledger/CategoryColumn.h"
#include "ledger/GoodsTree.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

// Goods ids of the book's goods tree; the day list below shows vegetables and bread under one food
// category, lunch under another and salary under income.
constexpr int32_t kSalary = 44000001;
constexpr int32_t kVegetables = 44000002;
constexpr int32_t kBread = 44000003;
constexpr int32_t kLunch = 44000004;

class DayListTest : public EntryBook {
protected:
    // Reads one text field of every row through a pointer to member, in row order, so a whole
    // column is checked in a single expectation.
    std::vector<std::u16string> column(const std::vector<DayListRow>& rows, MString DayListRow::*field) {
        std::vector<std::u16string> out;
        for (const DayListRow& r : rows)
            out.push_back((r.*field).str());
        return out;
    }
    using Texts = std::vector<std::u16string>;
};

// Five entries on June 10 and one on June 11; the list keeps the order of storing. A negative
// quantity marks a rough entry yet is shown as ×3, only income gets a leading plus, and an amount
// booked on an account's own goods is a transfer, shown as that account's name followed by へ.
TEST_F(DayListTest, RowsShowGoodsQuantityAmountSignAndTransfers) {
    const MDate d = day(2025, 6, 10);
    const int32_t shop = book.newListItem(kKindShop, u"八百屋")->slot;
    add(d, kVegetables, 198, cash, u"特売", 1, 0, shop);
    add(d, kBread, 450, cash, std::nullopt, 3);
    add(d, kLunch, 900, cash, std::nullopt, -3); // a rough amount
    add(d, kSalary, 250000, bank);
    // The goods that stands for the bank account; booking 30,000 on it from cash makes the
    // transfer row.
    const int32_t savingsGoods = book.goods().find(u"メインの金融機関")->id();
    add(d, savingsGoods, 30000, cash);
    add(d.nextDay(), kBread, 100, cash); // another day

    // false lists only the asked day, so the June 11 entry is left out and five rows remain.
    const std::vector<DayListRow> rows = buildDayList(book, d, false);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(column(rows, &DayListRow::date), Texts(5, u"6/10"));
    EXPECT_EQ(column(rows, &DayListRow::category), (Texts{u"食費", u"食費", u"外食", u"収入", u"［振替］"}));
    EXPECT_EQ(column(rows, &DayListRow::goods),
              (Texts{u"野菜", u"パン　×3", u"ランチ　×3", u"給与", u"メインの金融機関へ"}));
    // Amounts get thousands separators and one trailing space; only the salary row, an income,
    // gets a plus.
    EXPECT_EQ(column(rows, &DayListRow::amount),
              (Texts{u"198 ", u"450 ", u"900 ", u"+250,000 ", u"30,000 "}));
    // A row without a shop shows a single space rather than an empty text.
    EXPECT_EQ(column(rows, &DayListRow::shop), (Texts{u"八百屋", u" ", u" ", u" ", u" "}));
    EXPECT_EQ(rows[0].note.str(), u"特売");
    EXPECT_EQ(rows[3].account.str(), u"メインの金融機関");
    EXPECT_TRUE(rows[2].rough);
    EXPECT_FALSE(rows[1].rough);
    EXPECT_TRUE(rows[3].income);
    EXPECT_FALSE(rows[0].income);
}

TEST_F(DayListTest, MonthSoFarRunsFromTheFirstDayOfTheAccountingMonth) {
    // buildDayList reads the closing day from the settings, while dayListStart takes it as an
    // argument. With closing day 25 the accounting month around June 20 starts on May 26, so the
    // month-so-far list drops May 25 (the month before) and June 21 (after the asked day).
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    EXPECT_EQ(dayListStart(day(2025, 6, 20), true, 25).word(), day(2025, 5, 26).word());
    EXPECT_EQ(dayListStart(day(2025, 6, 20), false, 25).word(), day(2025, 6, 20).word());
    add(day(2025, 5, 25), kBread, 1, cash);
    add(day(2025, 5, 26), kBread, 2, cash);
    add(day(2025, 6, 20), kBread, 3, cash);
    add(day(2025, 6, 21), kBread, 4, cash);
    const std::vector<DayListRow> rows = buildDayList(book, day(2025, 6, 20), true);
    EXPECT_EQ(column(rows, &DayListRow::date), (Texts{u"5/26", u"6/20"}));
}

// dataDayFrom moves strictly past the start to the nearest day holding entries in the given
// direction, and steps one day when none is left.
TEST_F(DayListTest, DataDaysSkipEmptyDaysAndStepOneDayWhenNoneIsLeft) {
    add(day(2025, 6, 3), kBread, 1, cash);
    add(day(2025, 6, 9), kBread, 1, cash);
    add(day(2025, 6, 9), kVegetables, 1, cash);
    add(day(2025, 6, 15), kBread, 1, cash);
    // Traced: forward from June 5 the next data day is June 9, from June 9 it is June 15, and from
    // June 15 nothing remains, so June 16; backward, June 12 reaches June 9 and June 3 falls to
    // June 2.
    struct Case {
        MDate from;
        int direction;
        MDate expected;
    } cases[] = {
        {day(2025, 6, 5), 1, day(2025, 6, 9)},   {day(2025, 6, 9), 1, day(2025, 6, 15)},
        {day(2025, 6, 15), 1, day(2025, 6, 16)}, {day(2025, 6, 9), -1, day(2025, 6, 3)},
        {day(2025, 6, 12), -1, day(2025, 6, 9)}, {day(2025, 6, 3), -1, day(2025, 6, 2)},
    };
    // The streamed day and direction name the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(dataDayFrom(book, c.from, c.direction).word(), c.expected.word())
            << c.from.day() << " " << c.direction;
}

TEST_F(DayListTest, EntriesMoveWithinTheirDayOnly) {
    add(day(2025, 6, 8), kSalary, 5, bank);
    RecordTag* a = add(day(2025, 6, 9), kBread, 1, cash);
    RecordTag* b = add(day(2025, 6, 9), kVegetables, 2, cash);
    add(day(2025, 6, 10), kLunch, 3, cash);
    // true moves an entry earlier and false later, only among the entries of its own day: the
    // first entry of June 9 cannot go up and the last cannot go down, even though June 8 and June
    // 10 hold entries.
    EXPECT_FALSE(moveEntryWithinDay(book, a, true));
    EXPECT_FALSE(moveEntryWithinDay(book, b, false));
    // Moving the second entry up swaps it with bread, as the list order then shows.
    ASSERT_TRUE(moveEntryWithinDay(book, b, true));
    const std::vector<DayListRow> rows = buildDayList(book, day(2025, 6, 9), false);
    EXPECT_EQ(column(rows, &DayListRow::goods), (Texts{u"野菜", u"パン"}));
}

TEST_F(DayListTest, MovingToAnotherDayKeepsTheEntry) {
    RecordTag* a = add(day(2025, 6, 9), kBread, 120, cash, u"朝");
    // The question shows the target as a two-digit year with zero-padded month and day.
    EXPECT_EQ(moveDateQuestion(day(2025, 6, 12)).str(),
              u"選択したデータを 25年06月12日 に移動します。\n\nよろしいですか？\n");
    ASSERT_TRUE(moveEntryToDate(book, a, day(2025, 6, 12)));
    // The entry leaves June 9 entirely and arrives on June 12 with its memo and amount.
    EXPECT_TRUE(buildDayList(book, day(2025, 6, 9), false).empty());
    const std::vector<DayListRow> rows = buildDayList(book, day(2025, 6, 12), false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].note.str(), u"朝");
    EXPECT_EQ(rows[0].amount.str(), u"120 ");
}

TEST_F(DayListTest, MonthTotalsGiveCategoriesAndTheThreeSummaryRows) {
    book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
    add(day(2025, 5, 25), kBread, 999, cash); // the month before
    add(day(2025, 5, 26), kBread, 300, cash);
    add(day(2025, 6, 20), kVegetables, 200, cash);
    add(day(2025, 6, 1), kSalary, 1000, bank);
    // June 20 with closing day 25 lies in May 26 to June 25, so the 999 of May 25 is left out and
    // food totals 300 + 200 = 500; the second date decides whether the summary labels read as this
    // month.
    const MonthTotals totals = buildMonthTotals(book, day(2025, 6, 20), day(2025, 6, 22));
    EXPECT_EQ(totals.heading.str(), u"月計(05/26～06/25)");
    std::vector<std::u16string> names, values;
    for (const CategoryTotalRow& r : totals.rows) {
        names.push_back(r.name.str());
        values.push_back(r.total.str());
    }
    // Categories come in a fixed order whether or not they hold entries; an empty one shows - in
    // place of a number.
    EXPECT_EQ(names, (Texts{u"収入", u"食費", u"外食", u"お酒", u"その他", u"口座(移動先)"}));
    EXPECT_EQ(values[0], u"1,000  ");
    EXPECT_EQ(values[1], u"500  ");
    EXPECT_EQ(values[2], u"-  ");
    EXPECT_EQ(totals.summary[0].label.str(), u"今月の収入計");
    EXPECT_EQ(totals.summary[0].value.str(), u"1,000  ");
    EXPECT_EQ(totals.summary[1].label.str(), u"今月の支出計");
    EXPECT_EQ(totals.summary[1].value.str(), u"500  ");
    EXPECT_EQ(totals.summary[2].label.str(), u"今月の収支※");
    EXPECT_FALSE(totals.summary[0].notPositive);
    // Another month is named by its number.
    EXPECT_EQ(buildMonthTotals(book, day(2025, 4, 2), day(2025, 6, 22)).summary[1].label.str(),
              u"4月の支出計");
}

TEST_F(DayListTest, GoodsColumnListsGoodsAccountsAndTheBalanceSettingRow) {
    GoodsNode* food = book.goods().find(u"食費");
    std::vector<std::u16string> texts;
    // goodsColumn lists the children of a goods node; for the savings section they are the
    // accounts, cash among them, followed by one extra row for setting a balance.
    for (const GoodsColumnRow& r : goodsColumn(book, food))
        texts.push_back(r.text.str());
    EXPECT_EQ(texts, (Texts{u"野菜", u"パン"}));

    const std::vector<GoodsColumnRow> savings = goodsColumn(book, book.goods().sections().savings);
    ASSERT_FALSE(savings.empty());
    EXPECT_TRUE(savings.back().balanceSetting);
    EXPECT_EQ(savings.back().text.str(), u"口座残高を設定する");
    bool listsCash = false;
    for (const GoodsColumnRow& r : savings)
        listsCash = listsCash || r.text == u"現金支払";
    EXPECT_TRUE(listsCash);
}

TEST_F(DayListTest, SubGoodsShowOnlyUnderAnExpandedGoods) {
    GoodsNode* food = book.goods().find(u"食費");
    GoodsNode* vegetables = book.goods().find(kVegetables);
    book.goods().attachLastChild(vegetables, book.goods().newNode(u"キャベツ"));
    auto texts = [&] {
        Texts out;
        for (const GoodsColumnRow& r : goodsColumn(book, food))
            out.push_back(r.text.str());
        return out;
    };
    // A goods with hidden children gets ＋ and an expanded one －, its children then following
    // indented by two wide spaces at level 1; the expanded flag is read on every build, which is
    // why the lambda rebuilds the column each time.
    EXPECT_EQ(texts(), (Texts{u"＋野菜", u"パン"}));
    vegetables->expanded = true;
    EXPECT_EQ(texts(), (Texts{u"－野菜", u"　　キャベツ", u"パン"}));
    const std::vector<GoodsColumnRow> rows = goodsColumn(book, food);
    EXPECT_TRUE(rows[0].expandable);
    EXPECT_EQ(rows[1].level, 1);
    EXPECT_FALSE(rows[1].expandable);
}

} // namespace
} // namespace tavimo::test::ledgertest
