// tavimo-cli add, edit, rm, balance, summary and the account, shop, tag and goods commands on a
// new book; the book checks sound after every command.
#include "tests/cli/LedgerCliFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

using EntryCli = LedgerCliBook;

TEST_F(EntryCli, SearchByWordsAsOfADay) {
    change({"add", book, "--date", "2025/4/26", "--goods", "パン", "--amount", "300", "--memo", "朝食"});
    change({"add", book, "--date", "2025/5/3", "--goods", "パン", "--amount", "500"});
    change({"add", book, "--date", "2025/5/4", "--goods", "ランチ", "--amount", "900", "--memo", "朝食会"});
    const CliResult month = run({"search", book, "今月　食費", "--date", "2025/5/20"});
    ASSERT_EQ(month.exitCode, 0) << month.err;
    // The day given stands for today: the list keeps the words as its title.
    EXPECT_TRUE(has(month.out, "今月　食費\n1\t25/05/03\t食費\tパン\t\t500 \t現金支払\t\t\n")) << month.out;
    EXPECT_TRUE(has(month.out, "出金合計：500　")) << month.out;
    // "朝食" matches both memos, 朝食 and 朝食会, so spending is 300 + 900 = 1200.
    const CliResult memo = run({"search", book, "朝食", "--date", "2025/5/20", "--json"});
    EXPECT_TRUE(has(memo.out, "\"spending\": 1200")) << memo.out;
    // A query of only a full-width space holds no words and is refused with exit 2.
    EXPECT_EQ(run({"search", book, "　"}).exitCode, 2);
}

TEST_F(EntryCli, AddThenBalanceAndSummary) {
    change({"add", book, "--date", "2025/4/25", "--goods", "給与", "--amount", "250000", "--account",
            "メインの金融機関"});
    const CliResult bread =
        change({"add", book, "--date", "2025-04-26", "--goods", "パン", "--amount", "300", "--memo", "朝食"});
    // The era form of a date is accepted alongside the slash and dash forms above.
    change({"add", book, "--date", "令和7年4月27日", "--goods", "現金支払", "--amount", "20000", "--account",
            "メインの金融機関"});
    change({"add", book, "--date", "2025/5/3", "--goods", "ランチ", "--amount", "1200", "--account",
            "クレジットカード", "--qty", "2", "--tag", "仕事経費"});
    change({"add", book, "--date", "2025/5/20", "--goods", "残高調整", "--amount", "19000"});

    // By 5/31 the bank holds 250000 − 20000 = 230000, and the card owes the 1200 lunch. The cash
    // line reads 19000, after the 5/20 balance adjustment of that amount.
    const CliResult balance = run({"balance", book, "--date", "2025/5/31"});
    ASSERT_EQ(balance.exitCode, 0) << balance.err;
    EXPECT_EQ(balance.out, "現金支払\t19000\nメインの金融機関\t230000\nクレジットカード\t-1200\n");
    // By 6/30 the card's 1200 has been taken from the bank: 230000 − 1200 = 228800, and the card
    // is back at 0.
    const CliResult later = run({"balance", book, "--date", "2025/6/30", "--json"});
    EXPECT_TRUE(has(later.out, "\"name\": \"メインの金融機関\", \"balance\": 228800}")) << later.out;
    EXPECT_TRUE(has(later.out, "\"name\": \"クレジットカード\", \"balance\": 0}"))
        << "repaid at the month end";

    // The year runs April to March. Spending is 300 + 1200 = 1500 and the savings change is 250000
    // − 1500 = 248500, so neither the 20000 withdrawal nor the adjustment counts in these totals.
    const CliResult year = run({"summary", book, "--year", "2025"});
    ASSERT_EQ(year.exitCode, 0) << year.err;
    EXPECT_TRUE(has(year.out, "費目\t4月\t5月\t6月\t7月\t8月\t9月\t10月\t11月\t12月\t1月\t2月\t3月\t合計\n"))
        << year.out;
    EXPECT_TRUE(has(year.out, "収入\t250000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t250000\n")) << year.out;
    EXPECT_TRUE(has(year.out, "食費\t300\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t300\n")) << year.out;
    EXPECT_TRUE(has(year.out, "外食\t0\t1200\t0")) << year.out;
    EXPECT_TRUE(has(year.out, "収入合計(A)\t250000\n支出合計(B)\t1500\n貯蓄増減額(A-B)\t248500\n"))
        << year.out;

    // Closing day 25: the 26th and 27th belong to May's month.
    const CliResult closing =
        run({"summary", book, "--year", "2025", "--closing-day", "25", "--by", "goods"});
    // With closing day 25, the 4/26 bread moves into the second month column.
    EXPECT_TRUE(has(closing.out, "パン\t0\t300\t0")) << closing.out;
    // A single month in JSON: the savings change is 250000 − 300 = 249700.
    const CliResult month = run({"summary", book, "--month", "2025-04", "--json"});
    EXPECT_TRUE(has(month.out, "\"from\": \"2025-04-01\", \"to\": \"2025-04-30\"")) << month.out;
    EXPECT_TRUE(has(month.out, "\"income\": 250000, \"spending\": 300, \"savingsChange\": 249700"))
        << month.out;

    // Editing and removing the bread.
    std::string slot = bread.out.substr(0, bread.out.find('\n'));
    // An empty --memo clears the memo, as the empty memo field in the list line shows.
    change({"edit", book, slot, "--amount", "350", "--memo", ""});
    const CliResult listed = run({"list", book, "--from", "2025/4/26", "--to", "2025/4/26"});
    EXPECT_TRUE(has(listed.out, "\tパン\t350\t1\t現金支払\t\t\t\t0\t4\n")) << listed.out;
    // Without --yes the removal is refused with exit 1; with --yes the entry goes, and the day
    // then lists nothing.
    change({"rm", book, slot}, 1);
    change({"rm", book, slot, "--yes"});
    EXPECT_EQ(run({"list", book, "--from", "2025/4/26", "--to", "2025/4/26"}).out, "");
}

TEST_F(EntryCli, BadInputIsRefusedAndLeavesTheBook) {
    const std::string before = readBytes(book);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"add", book, "--date", "2025/4/1", "--goods", "ない品名", "--amount", "1"}, 1, "no goods named"},
        {{"add", book, "--date", "2025/4/1", "--goods", "パン", "--amount", "3000000000"},
         1,
         "±20億を超える"},
        {{"add", book, "--date", "2025/4/1", "--goods", "パン", "--amount", "１２円"}, 1, "数値変換できない"},
        {{"add", book, "--date", "2025/4/1", "--goods", "パン", "--amount", "1", "--account", "ない口座"},
         1,
         "no account named"},
        {{"add", book, "--date", "きのう", "--goods", "パン", "--amount", "1"}, 1, "not a date"},
        {{"add", book, "--goods", "パン", "--amount", "1"}, 2, "--date, --goods and --amount"},
        {{"edit", book, "3", "--amount", "1"}, 1, "holds no entry"},
        {{"account", "delete", book, "現金支払"}, 1, "システムで予約されています"},
    };
    // Each case must fail with its own exit code and stderr fragment. The cases are unknown names,
    // an amount beyond ±2,000,000,000, a full-width number, a bad date, missing required options,
    // an empty slot and a reserved account.
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.message;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
    }
    // No case added an entry, so the book checks sound and the list stays empty.
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
    const CliResult list = run({"list", book});
    EXPECT_EQ(list.out, "");
}

TEST_F(EntryCli, AccountsShopsTagsAndGoods) {
    EXPECT_TRUE(has(change({"account", "add", book, "旅行積立", "--kind", "savings"}).out, "\n"));
    // Adding an account under a name already taken fails with exit 1.
    change({"account", "add", book, "旅行積立"}, 1);
    // A goods named after the new account moves 10000 from the bank into it.
    change({"add", book, "--date", "2025/4/1", "--goods", "旅行積立", "--amount", "10000", "--account",
            "メインの金融機関"});
    EXPECT_TRUE(has(run({"balance", book, "--date", "2025/4/1"}).out, "旅行積立\t10000\n"));
    change({"account", "rename", book, "旅行積立", "夏の旅行"});
    // Merging into an account of another kind still goes ahead with --yes, with only a warning on
    // stderr. The 10000 moves to 現金支払, and 夏の旅行 is left at 0.
    const CliResult merged = change({"account", "merge", book, "夏の旅行", "現金支払", "--yes"});
    EXPECT_TRUE(has(merged.err, "口座の種別が異なります")) << merged.err;
    const std::string after = run({"balance", book, "--date", "2025/4/1"}).out;
    EXPECT_TRUE(has(after, "現金支払\t10000\n")) << after;
    EXPECT_TRUE(has(after, "夏の旅行\t0\n")) << after;

    change({"shop", "add", book, "八百屋"});
    change({"shop", "rename", book, "八百屋", "駅前の八百屋"});
    change({"tag", "add", book, "医療費"}); // exists: returned as it is
    const std::string tags = run({"tags", book}).out;
    // After that add, the tags command lists two tags in all.
    EXPECT_EQ(std::count(tags.begin(), tags.end(), '\n'), 2) << tags;
    change(
        {"add", book, "--date", "2025/4/2", "--goods", "パン", "--amount", "100", "--shop", "駅前の八百屋"});
    // A shop still named by an entry cannot be deleted, even with --yes.
    const CliResult used = change({"shop", "delete", book, "駅前の八百屋", "--yes"}, 1);
    EXPECT_TRUE(has(used.err, "使用している項目です")) << used.err;
    change({"tag", "delete", book, "仕事経費", "--yes"});

    // After the replace, the entry that used パン lists 野菜 instead.
    change({"goods", "replace", book, "パン", "野菜", "--no"});
    EXPECT_TRUE(has(run({"list", book}).out, "\t野菜\t100\t")) << run({"list", book}).out;
}

// A book on a goods-name file made elsewhere, where goods repeat the names of categories.
class ClashingGoodsCli : public LedgerCliTest {
protected:
    void SetUp() override {
        // The goods-name file is written from clashingNodes before `new`, so the book is made on
        // it.
        writeBytes(place.goodsFile(), goodsFileBytes(clashingNodes(), 30, 44000008));
        ASSERT_EQ(run({"new", book}).exitCode, 0);
    }
    std::string book = path("家計簿.tdb");
};

// --goods finds the goods before a category of the same name, as the text import does, also
// where that category is numbered below the goods ids and can hold no entries.
TEST_F(ClashingGoodsCli, AGoodsComesBeforeItsCategoryOfTheSameName) {
    // Each name is both a goods and a category; the listed goodsId shows that the goods was taken.
    const struct { std::string name, goodsId; } cases[] = {{"医療", "44000008"}, {"臨時収入", "44000007"}};
    for (const auto& c : cases) {
        const CliResult added =
            run({"add", book, "--date", "2025/4/1", "--goods", c.name, "--amount", "100"});
        EXPECT_EQ(added.exitCode, 0) << c.name << ": " << added.err;
        const CliResult listed = run({"list", book, "--json"});
        EXPECT_TRUE(has(listed.out, "\"goods\": \"" + c.name + "\", \"goodsId\": " + c.goodsId))
            << listed.out;
    }
}

} // namespace
} // namespace tavimo::test::ledgertest
