// tavimo-cli on ledgers: new, accounts, shops, tags, goods, list and the decoding dump.
#include "tests/cli/LedgerCliFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;
using LedgerCli = LedgerCliTest;

TEST_F(LedgerCli, NewMakesABookThatChecksAndListsItsStartingRecords) {
    // Because the goods file is removed first, it only exists after `new`, so the output line and
    // the existence check both show that `new` made it.
    fs::remove(place.goodsFile()); // nothing to find: the master is copied beside the book
    const std::string book = path("家計簿.tdb");
    const CliResult made = run({"new", book});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(has(made.out, "goods file: " + place.goodsFile().string())) << made.out;
    ASSERT_TRUE(fs::exists(place.goodsFile()));
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
    // `before` is the byte image right after `new`; every listing command below is compared
    // against it, so any command that wrote to the book, even a single byte, would fail the test.
    const std::string before = readBytes(book);

    const CliResult accounts = run({"accounts", book, "--json"});
    ASSERT_EQ(accounts.exitCode, 0) << accounts.err;
    EXPECT_TRUE(has(accounts.out, "\"kind\": 40, \"kindName\": \"cash\", \"name\": \"現金支払\""))
        << accounts.out;
    EXPECT_TRUE(has(accounts.out, "\"name\": \"メインの金融機関\"")) << accounts.out;
    EXPECT_TRUE(
        has(accounts.out, "\"settlement\": {\"paymentDay\": 0, \"monthOffset\": 1, \"holidayMove\": 1"));
    // Each account prints as one JSON object and the card adds one more nested object for its
    // settlement, so three accounts plus one settlement give four opening braces.
    EXPECT_EQ(std::count(accounts.out.begin(), accounts.out.end(), '{'), 3 + 1) << "three accounts, one card";
    const CliResult text = run({"accounts", book});
    // In text mode a reserved account carries a bracketed tag after two spaces, while the card's
    // line ends right after its name, with no tag.
    EXPECT_TRUE(has(text.out, "現金支払  [reserved]")) << text.out;
    EXPECT_TRUE(has(text.out, "クレジットカード\n")) << text.out;

    const CliResult shops = run({"shops", book});
    ASSERT_EQ(shops.exitCode, 0) << shops.err;
    EXPECT_TRUE(has(shops.out, "group   1  スーパー\n")) << shops.out;
    // The group 8 line must be followed directly by the summary line, so group 8 is the last group
    // printed and the highest number agrees with it.
    EXPECT_TRUE(has(shops.out, "group   8  病院・調剤薬局\nhighest group number: 8\n")) << shops.out;
    const CliResult tags = run({"tags", book, "--json"});
    EXPECT_TRUE(has(tags.out, "\"name\": \"医療費\"}")) << tags.out;
    // The closing bracket right after this object shows that this tag is the last one in the
    // array.
    EXPECT_TRUE(has(tags.out, "\"name\": \"仕事経費\"}\n]")) << tags.out;
    const CliResult goods = run({"goods", book});
    EXPECT_TRUE(has(goods.out, "メインの金融機関  [reserved,private,account]")) << goods.out;
    const CliResult list = run({"list", book});
    EXPECT_EQ(list.exitCode, 0);
    // A new book has no entries, so `list` succeeds with empty output rather than failing.
    EXPECT_EQ(list.out, "");
    const CliResult dump = runCli({"dump", book});
    EXPECT_TRUE(has(dump.out, "key=-2146922496  event marker date=\"0001-01-04\" eventKind=0")) << dump.out;
    EXPECT_TRUE(has(dump.out, "shop group name=\"病院・調剤薬局\" group=8")) << dump.out;
    EXPECT_TRUE(has(dump.out, "private goods id=")) << dump.out;
    EXPECT_EQ(readBytes(book), before) << "the listing commands write nothing";

    // Again: the question is asked, and only --yes replaces the book.
    const CliResult refused = run({"new", book});
    // With neither --yes nor --no, `new` over an existing book exits 1 with the question on
    // stderr, and an explicit --no gives the same exit; in both cases the bytes stay as they were.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(has(refused.err, "作成しようとしている家計簿ファイルは既に存在しています。")) << refused.err;
    EXPECT_EQ(run({"new", book, "--no"}).exitCode, 1);
    EXPECT_EQ(readBytes(book), before);
    EXPECT_EQ(run({"new", book, "--yes"}).exitCode, 0);
    // After --yes the bytes differ from the first book, so the file really was rewritten and not
    // kept.
    EXPECT_NE(readBytes(book), before);
    // A name with a "(1)" suffix would mean a second copy of the master had been made; its absence
    // shows the goods file already beside the book was found and reused.
    EXPECT_FALSE(fs::exists(path("tv品名ファイル(1).tvf"))) << "the file beside the book was found";
}

TEST_F(LedgerCli, NewWithAGoodsFileRecordsItAndFindsOthersInTheDataFolder) {
    const std::string book = path("a.tdb");
    // The subfolder has to exist first, because `new` writes the copy of the master at exactly
    // this path.
    const std::string goods = path("g/mine.tvf");
    fs::create_directories(path("g"));
    ASSERT_EQ(run({"new", book, "--goods", goods}).exitCode, 0);
    EXPECT_TRUE(fs::exists(goods)) << "made from the master";
    // `info` runs without the folder options, so the path it prints comes from the book itself.
    EXPECT_TRUE(has(runCli({"info", book}).out, "goods file:         " + goods));
    // With the place's goods file gone, `goods` can only succeed by using the path recorded in the
    // book.
    fs::remove(place.goodsFile());
    const CliResult found = run({"goods", book});
    ASSERT_EQ(found.exitCode, 0) << found.err;

    // Without --goods, a goods file in the data folder is the one the book uses.
    fs::rename(goods, path("data/tv品名ファイル.tvf"));
    // This book gets no --goods, so the file moved into the data folder is used and no copy is
    // made beside the book; `info` then shows that no path was recorded.
    const CliResult made = run({"new", path("b.tdb")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(has(made.out, "goods file: " + path("data/tv品名ファイル.tvf"))) << made.out;
    EXPECT_FALSE(fs::exists(place.goodsFile()));
    EXPECT_TRUE(has(runCli({"info", path("b.tdb")}).out, "goods file:         (none)"));
}

TEST_F(LedgerCli, ListsAHandWrittenBook) {
    const std::string book = path("家計簿.tdb");
    // The book is built from raw records and written directly, without `new`, so the expected
    // listing depends only on `handBookRecords`.
    writeRawBook(book, rawBook(handBookRecords()));
    const std::string before = readBytes(book);
    const CliResult all = run({"list", book});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The tab columns follow the order of the JSON keys below: slot, date, goods, amount,
    // quantity, account, shop, tag, memo, receipt, kind code. An empty field still keeps its tab,
    // as in the tag column of slot 12.
    EXPECT_EQ(all.out, "12\t2025/03/07\tパン\t300\t1\tお財布\t駅前の八百屋\t\t朝市で\t0\t4\n"
                       "13\t2025/03/07\t野菜\t120\t2\tお財布\t駅前の八百屋\t医療費\t\t0\t4\n"
                       "14\t2025/03/07\tランチ\t900\t1\tゆうちょ\t\t\tLunch, with \"tea\"\t5\t4\n"
                       "15\t2025/03/10\t給与\t250000\t1\tゆうちょ\t\t\t\t0\t4\n"
                       "16\t2025/03/12\t品名不明\t500\t-1\tお財布\tスーパー\t\t\t0\t16\n");
    // The last entry names goods that are not registered, so the listing still succeeds but warns
    // on stderr.
    EXPECT_TRUE(has(all.err, "登録されていない品名がありました。")) << all.err;

    struct Range {
        std::vector<std::string> options;
        std::vector<std::string> slots;
    };
    // Dates are accepted with unpadded slashes, as eight digits, as a Japanese era date and with
    // dashes. Both bounds include the day given, so --from 3/10 --to 3/10 gives only slot 15, and
    // a start after every entry gives an empty list.
    for (const Range& r :
         {Range{{"--from", "2025/3/8"}, {"15", "16"}}, Range{{"--to", "20250307"}, {"12", "13", "14"}},
          Range{{"--from", "令和7年3月10日", "--to", "2025-03-10"}, {"15"}},
          Range{{"--from", "2025/04/01"}, {}}}) {
        std::vector<std::string> args{"list", book};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const CliResult some = run(args);
        ASSERT_EQ(some.exitCode, 0) << some.err;
        std::vector<std::string> slots;
        // Each line ends in a newline, so after the last one `at` equals the size and the loop
        // stops; empty output yields no slots at all.
        for (size_t at = 0; at < some.out.size(); at = some.out.find('\n', at) + 1)
            slots.push_back(some.out.substr(at, some.out.find('\t', at) - at));
        // `options[1]` is the value of the first option, printed to tell the ranges apart on
        // failure.
        EXPECT_EQ(slots, r.slots) << r.options[1];
    }
    // In JSON the memo's quotes are escaped, and the "\n]" right after slot 14 shows it is the
    // last of the 3/7 entries.
    const CliResult json = run({"list", book, "--json", "--from", "2025/3/7", "--to", "2025/3/7"});
    EXPECT_TRUE(has(json.out,
                    "{\"slot\": 14, \"date\": \"2025/03/07\", \"goods\": \"ランチ\", \"goodsId\": 44000004, "
                    "\"amount\": 900, \"quantity\": 1, \"account\": \"ゆうちょ\", \"shop\": \"\", \"tag\": "
                    "\"\", \"memo\": \"Lunch, with \\\"tea\\\"\", \"receipt\": 5, \"kindCode\": 4}\n]"))
        << json.out;
    // A date that cannot be read is a usage error with exit 2, unlike the exit 1 that damaged
    // files give.
    EXPECT_EQ(run({"list", book, "--from", "いつか"}).exitCode, 2);
    EXPECT_EQ(readBytes(book), before);

    const CliResult dump = runCli({"dump", book});
    // Slot 11 holds a budget record, which `list` leaves out (it starts at 12), but `dump` shows
    // it with both its raw fields and its decoded form.
    EXPECT_TRUE(has(dump.out, "slot=11 flags=0x00000000 kind=44000003 value=10000 value2=1 key="))
        << dump.out;
    EXPECT_TRUE(has(dump.out, "  budget date=\"2025-03-00\" goods=44000003 amount=10000")) << dump.out;
    EXPECT_TRUE(
        has(dump.out, "  entry date=\"2025-03-12\" goods=45000000 amount=500 quantity=-1 account=2 shop=6"));
    EXPECT_TRUE(has(dump.out, "  text text=\"朝市で\" next=0")) << dump.out;
    const CliResult dumpJson = runCli({"dump", book, "--json"});
    EXPECT_TRUE(
        has(dumpJson.out, "\"decoded\": {\"what\": \"account\", \"name\": \"お財布\", \"goods\": 50000001"))
        << dumpJson.out;
}

TEST_F(LedgerCli, GoodsOfAFileAndTheNormalisedSearch) {
    // `false` leaves out the folder options: --file names the goods file directly, with no book
    // involved.
    const CliResult tree = run({"goods", "--file", place.goodsFile().string()}, false);
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    // The name is indented by depth: one space at depth 1 and seven at depth 4, so each extra
    // level adds two spaces.
    EXPECT_TRUE(has(tree.out, " 1   40000001  0 0x0080 家計簿の分類  [reserved]\n")) << tree.out;
    EXPECT_TRUE(has(tree.out, " 4   44000003  0 0x0000       パン\n")) << tree.out;
    // The hiragana query finds the katakana name, so the search compares the names in normalised
    // form.
    const CliResult found =
        run({"goods", "--file", place.goodsFile().string(), "--find", "ぱん", "--json"}, false);
    EXPECT_EQ(found.out,
              "[\n  {\"depth\": 4, \"id\": 44000003, \"class\": 0, \"flags\": 0, \"display\": 0, \"name\": "
              "\"パン\"}\n]\n");
    // A missing goods file fails with exit 1, while giving neither a book nor --file is a usage
    // error with exit 2.
    EXPECT_EQ(run({"goods", "--file", path("none.tvf")}, false).exitCode, 1);
    EXPECT_EQ(run({"goods"}, false).exitCode, 2);
}

TEST_F(LedgerCli, BrokenBooksAreReportedAndLeftAsTheyAre) {
    const std::string foreign = path("foreign.tdb");
    // 900 identical bytes are not a book at all, unlike the second file, which is a real book with
    // a single byte changed.
    writeBytes(foreign, std::string(900, 'x'));
    const std::string broken = path("broken.tdb");
    std::vector<uint8_t> bytes = rawBook(handBookRecords());
    // The directory is taken to hold one 24-byte entry per record just before a 20-byte tail; the
    // byte 4 into its start is overwritten with 7.
    bytes[bytes.size() - 20 - 24 * handBookRecords().size() + 4] = 7; // the directory's -1 word
    writeRawBook(broken, bytes);
    for (const std::string& book : {foreign, broken}) {
        const std::string before = readBytes(book);
        // Every read command must fail with exit 1 and a message about the file, and must leave
        // the bytes unchanged.
        for (const char* command : {"accounts", "shops", "tags", "list", "goods"}) {
            const CliResult r = run({command, book});
            EXPECT_EQ(r.exitCode, 1) << command << " " << book;
            EXPECT_TRUE(has(r.err, "ファイル")) << r.err;
        }
        EXPECT_EQ(readBytes(book), before);
    }
    // Only the damaged book is checked for the specific message; the foreign file is checked only
    // for the general word.
    EXPECT_TRUE(has(run({"list", broken}).err, "ファイルが破損しています。"));
}

} // namespace
} // namespace tavimo::test::ledgertest
