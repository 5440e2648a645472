// Searching entries by words: period words and their titles, amounts, names and memos, adding
// to and narrowing the shown result, and the search history kept in the book.
#include "ledger/SearchQuery.h"
#include "ledger/RecordFields.h"
#include "tests/ledger/EntryFixture.h"

namespace tavimo::test::ledgertest {
namespace {

class Search : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        shop = book.newListItem(kKindShop, u"駅前ベーカリー");
        book.setCurrentDate(day(2025, 11, 20));
        breadNov = add(day(2025, 11, 3), kBread, 1000, cash, std::nullopt, 1, 0, shop->slot);
        vegNov = add(day(2025, 11, 5), kVegetables, 500, cash);
        lunchNov = add(day(2025, 11, 6), kLunch, 1200, cash, u"会議1000円分");
        salaryNov = add(day(2025, 11, 25), kSalary, 1000, bank);
        breadOct = add(day(2025, 10, 30), kBread, 700, cash, u"特売");
        lunchLastYear = add(day(2024, 6, 1), kLunch, 1000, cash);
    }
    std::vector<RecordTag*> run(std::u16string_view text, SearchMode mode = SearchMode::New,
                                const std::vector<RecordTag*>& shown = {}) {
        last = runSearch(book, text, mode, shown, today);
        return last.entries;
    }
    using V = std::vector<RecordTag*>;

    MDate today = day(2025, 11, 20);
    SearchResult last;
    RecordTag* shop = nullptr;
    RecordTag *breadNov = nullptr, *vegNov = nullptr, *lunchNov = nullptr, *salaryNov = nullptr,
              *breadOct = nullptr, *lunchLastYear = nullptr;
};

TEST_F(Search, WordsSplitAtBothKindsOfSpace) {
    const std::vector<MString> words = searchWords(u" 今月　食費  1000 ");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], u"今月");
    EXPECT_EQ(words[1], u"食費");
    EXPECT_EQ(words[2], u"1000");
    EXPECT_TRUE(run(u"　 ").empty());
    EXPECT_TRUE(last.title.empty());
}

TEST_F(Search, PeriodWordsNamesAmountsAndMemos) {
    EXPECT_EQ(run(u"今月"), (V{breadNov, vegNov, lunchNov, salaryNov})) << "the single word lists the month";
    EXPECT_EQ(last.title, u"今月");
    EXPECT_EQ(run(u"今月　食費"), (V{breadNov, vegNov})) << "a category name takes all its goods";
    EXPECT_EQ(run(u"前月 食費"), (V{breadOct}));
    EXPECT_EQ(run(u"先月"), (V{breadOct}));
    // 1000 exactly, and the memo that holds the text 1000.
    EXPECT_EQ(run(u"今月 1000"), (V{breadNov, lunchNov, salaryNov}));
    EXPECT_EQ(run(u"特売"), (V{breadOct})) << "memo text over the whole book";
    EXPECT_EQ(run(u"ベーカリー"), (V{breadNov})) << "part of a shop name";
    EXPECT_EQ(run(u"メイン"), (V{salaryNov})) << "part of an account name";
    EXPECT_EQ(run(u"ランチ"), (V{lunchLastYear, lunchNov})) << "goods name, stored order";
    EXPECT_EQ(run(u"前年 ランチ"), (V{lunchLastYear}));
    EXPECT_EQ(run(u"今年 ランチ"), (V{lunchNov}));
    EXPECT_TRUE(run(u"見つからない語").empty());
}

TEST_F(Search, TitlesFollowTheBooksDateWhenItIsNotToday) {
    book.setCurrentDate(day(2025, 10, 15));
    run(u"今月");
    EXPECT_EQ(last.title, u"10月");
    EXPECT_EQ(last.entries, (V{breadOct}));
    book.setCurrentDate(day(2024, 6, 10));
    run(u"今月");
    EXPECT_EQ(last.title, u"'24年06月");
    run(u"今年");
    EXPECT_EQ(last.title, u"2024年");
    run(u"前年");
    EXPECT_EQ(last.title, u"2023年");
    book.setCurrentDate(today);
    run(u"今年");
    EXPECT_EQ(last.title, u"今年");
}

TEST_F(Search, AddAndNarrow) {
    const V shown = run(u"今月 食費");
    // Narrowing by a shop keeps the shown entries of that shop.
    EXPECT_EQ(run(u"ベーカリー", SearchMode::Narrow, shown), (V{breadNov}));
    // Adding keeps the shown entries and adds the matches of the whole book.
    EXPECT_EQ(run(u"特売", SearchMode::Add, shown), (V{breadOct, breadNov, vegNov}));
    // With an amount the shown list is not merged: 500 or more from the whole book, or at most.
    EXPECT_EQ(run(u"500", SearchMode::Add, shown),
              (V{lunchLastYear, breadOct, breadNov, vegNov, lunchNov, salaryNov}));
    EXPECT_EQ(run(u"700", SearchMode::Narrow, shown), (V{breadOct, vegNov}));
}

TEST_F(Search, HistoryIsKeptInTheBook) {
    std::vector<MString> history = loadSearchHistory(book);
    ASSERT_EQ(history.size(), 5u) << "the usual searches of a book without history";
    EXPECT_EQ(history[4], u"今月　食費");
    pushSearchHistory(history, u"前月");
    EXPECT_EQ(history[0], u"前月");
    EXPECT_EQ(history.size(), 5u) << "moved, not repeated";
    for (int i = 0; i < 30; ++i)
        pushSearchHistory(history, MString::fromInt(i).view());
    const std::u16string longText(40, u'あ');
    pushSearchHistory(history, longText);
    saveSearchHistory(book, history);
    EXPECT_EQ(book.countOfKind(kKindSearchHistory), 21);
    std::vector<MString> loaded = loadSearchHistory(book);
    ASSERT_EQ(loaded.size(), 21u);
    EXPECT_EQ(loaded[0], cutUnits(longText, 28));
    EXPECT_EQ(loaded[1], u"29");
    // Fewer texts reuse the records and free the rest.
    saveSearchHistory(book, {MString(u"今月")});
    EXPECT_EQ(book.countOfKind(kKindSearchHistory), 1);
    EXPECT_EQ(loadSearchHistory(book), (std::vector<MString>{MString(u"今月")}));
}

} // namespace
} // namespace tavimo::test::ledgertest
