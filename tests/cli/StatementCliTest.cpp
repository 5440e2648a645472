// tavimo-cli statement, definitions and rules on a new book; the book checks sound after every
// command that changes it.
#include "tests/cli/LedgerCliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tavimo::test::ledgertest {
namespace {

std::string sample(const char* name) {
    // Sample files are found under the statements folder of the test data root given at build
    // time.
    return std::string(TAVIMO_TEST_DATA) + "/statements/" + name;
}

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is read as raw bytes, so the comparisons below see any change at all.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StatementCli : public LedgerCliBook {
protected:
    // The test bank definition of booking.csv, linked to the main bank account.
    void defineTestBank() {
        // The numbers describe the layout of the CSVs used here: date in column 0, text in 1, out
        // in 2, in in 3 and balance in 4. Linking the definition to the main account lets
        // `statement` pick it without --definition.
        change({"definitions", "add", book, "テスト銀行", "--header", "0", "--date", "0", "--description",
                "1", "--out", "2", "--in", "3", "--balance", "4"});
        change({"definitions", "link", book, "メインの金融機関", "テスト銀行"});
    }
};

TEST_F(StatementCli, BookingAStatementTwiceBooksItOnce) {
    defineTestBank();
    change({"rules", "add", book, "--text", "デンキ", "--goods", "雑費", "--out", "--settle"});
    const std::vector<std::string> statement = {
        "statement", book, sample("booking.csv"), "--account", "メインの金融機関", "--encoding", "utf-8"};

    // Looking writes nothing, not even the predefined definitions or a copy.
    const std::string before = bytesOf(book);
    // Without --book each line is only shown, as number, state, date, direction, amount, text and
    // goods.
    const CliResult look = run(statement);
    ASSERT_EQ(look.exitCode, 0) << look.err;
    EXPECT_TRUE(has(look.out, "1\tready\t2025-04-10\t出金\t8000\tデンキダイ\t雑費\n")) << look.out;
    EXPECT_TRUE(has(look.out, "2\tready\t2025-04-25\t入金\t250000\tキュウヨ\t収入\n")) << look.out;
    EXPECT_EQ(bytesOf(book), before);
    // No copy folder appears while only looking; after booking, the copy is kept there, with its
    // extension in capitals.
    EXPECT_FALSE(std::filesystem::exists(place.dir.file("csvFile")));

    std::vector<std::string> booking = statement;
    booking.push_back("--book");
    // --book without --yes stops at the question with exit 1, and the listing shows nothing was
    // booked; `change` still checks the book.
    const CliResult refused = change(booking, 1);
    EXPECT_TRUE(has(refused.err, "テスト銀行(CSV)形式のデータを\n「メインの金融機関」口座に取り込みます。"))
        << refused.err;
    EXPECT_FALSE(has(run({"list", book}).out, "デンキダイ"));

    booking.push_back("--yes");
    const CliResult booked = change(booking);
    EXPECT_TRUE(has(booked.out, "5 booked\n")) << booked.out;
    EXPECT_TRUE(has(booked.err, "データを取り込みました。"));
    // On the second run every line is marked done and nothing is booked, so the balance below
    // counts each line once.
    const CliResult again = change(booking);
    EXPECT_TRUE(has(again.out, "1\tdone\t2025-04-10\t出金\t8000\tデンキダイ\t雑費\n")) << again.out;
    EXPECT_TRUE(has(again.out, "nothing to book\n")) << again.out;
    EXPECT_TRUE(std::filesystem::exists(place.dir.file("csvFile/booking.CSV")));

    const CliResult balance = run({"balance", book, "--date", "2025/4/30"});
    EXPECT_TRUE(has(balance.out, "メインの金融機関\t282500\n")) << balance.out;
}

TEST_F(StatementCli, FilesThatCannotBeReadEndInTheirMessages) {
    const std::filesystem::path pdf = place.dir.file("明細.pdf");
    // The file holds CSV text, but its .pdf extension alone makes it fail to open.
    std::filesystem::copy_file(sample("booking.csv"), pdf);
    const std::string before = bytesOf(book);
    const std::string entries = run({"list", book}).out;
    // The cases cover the bank being unknown (no definition is linked in this test), a non-yen
    // OFX, a file the named definition cannot convert, and a definition name that does not exist.
    struct Case {
        std::string file;
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {pdf.string(), {}, "拡張子：pdf\nファイルを開くことができません。"},
        {sample("booking.csv"), {}, "CSVファイルを取り込もうとしていますが、\n金融機関が不明です。"},
        {sample("usd.ofx"), {}, "利用できない通貨(日本円のデータでない)"},
        {sample("bad-everything.csv"),
         {"--definition", "三菱UFJ銀行"},
         "日付・入出金・内容・摘要データを正しく"},
        {sample("booking.csv"), {"--definition", "どこか"}, "no definition named どこか"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"statement",        book,     c.file, "--account",
                                         "メインの金融機関", "--book", "--yes"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Even with --book --yes each case exits 1 and books nothing, and the listing after the
        // loop must equal the one taken before.
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_FALSE(has(r.out, "booked")) << r.out;
    }
    EXPECT_EQ(run({"list", book}).out, entries);
}

TEST_F(StatementCli, DescriptionsReachTheTerminalWithoutControlCharacters) {
    defineTestBank();
    const std::filesystem::path file = place.dir.file("escape.csv");
    // The description holds escape sequences, a BEL and a DEL among ordinary text.
    std::ofstream(file) << "日付,内容,出金,入金,残高\n2025/04/10,\x1b[2J\x1b]0;x\x07ランチ\x7f代,800,,100\n";
    const CliResult r =
        run({"statement", book, file.string(), "--account", "メインの金融機関", "--encoding", "utf-8"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    EXPECT_EQ(r.out.find('\x7f'), std::string::npos);
    // Each control character becomes a space and the printable rest stays, so
    // "\x1b[2J\x1b]0;x\x07ランチ\x7f代" prints as " [2J ]0;x ランチ 代".
    EXPECT_TRUE(has(r.out, " [2J ]0;x ランチ 代\t")) << r.out;
}

// The lines as JSON: a line booked before, a ready one whose text needs escaping, and one whose
// date did not read; then a file whose lines all fail, which ends in its error.
TEST_F(StatementCli, CsvLinesAsJson) {
    defineTestBank();
    const std::string head = "日付,内容,出金,入金,残高\n";
    const std::string first = "2025/04/10,デンキダイ,8000,,92000\n";
    // "april.csv" has one line. "may.csv" repeats it and adds a quoted text with doubled quotes, a
    // backslash and two control bytes, and a line dated in month 13.
    std::ofstream(place.dir.file("april.csv")) << head << first;
    std::ofstream(place.dir.file("may.csv"))
        << head << first
        << "2025/04/11,\"ランチ \"\"A\\B\"\"\x01\x1b\",800,,91200\n2025/13/01,ATM,5000,,86200\n";
    const auto statement = [&](const char* file) {
        return std::vector<std::string>{"statement",        book,         path(file), "--account",
                                        "メインの金融機関", "--encoding", "utf-8",    "--json"};
    };
    std::vector<std::string> booking = statement("april.csv");
    booking.insert(booking.end(), {"--book", "--yes"});
    const CliResult booked = change(booking);
    // The slot is taken from the first tab field of `list`, because the book assigns it and the
    // expected JSON must contain it.
    const std::string listed = run({"list", book}).out; // "SLOT\t2025-04-10\tその他\t8000\t..."
    const std::string slot = listed.substr(0, listed.find('\t'));
    ASSERT_TRUE(has(listed, slot + "\t2025/04/10")) << listed;
    EXPECT_EQ(
        booked.out,
        "{\n"
        "  \"format\": \"csv\",\n"
        "  \"source\": \"\",\n"
        "  \"error\": null,\n"
        "  \"lines\": [\n"
        "    {\"line\": 1, \"date\": \"2025-04-10\", \"direction\": \"out\", \"amount\": 8000, "
        "\"balance\": 92000, \"text\": \"デンキダイ\", \"goods\": {\"id\": 41000400, \"name\": \"その他\"}, "
        "\"state\": \"booked\"}\n"
        "  ],\n"
        "  \"booked\": [\n"
        "    {\"line\": 1, \"slot\": " +
            slot +
            ", \"settled\": false, \"transfer\": false}\n"
            "  ]\n"
            "}\n");

    const CliResult looked = run(statement("may.csv"));
    ASSERT_EQ(looked.exitCode, 0) << looked.err;
    EXPECT_EQ(
        looked.out,
        "{\n"
        "  \"format\": \"csv\",\n"
        "  \"source\": \"\",\n"
        "  \"error\": null,\n"
        "  \"lines\": [\n"
        "    {\"line\": 1, \"date\": \"2025-04-10\", \"direction\": \"out\", \"amount\": 8000, \"balance\": "
        "92000, "
        "\"text\": \"デンキダイ\", \"goods\": {\"id\": 41000400, \"name\": \"その他\"}, \"state\": "
        "\"booked\"},\n"
        "    {\"line\": 2, \"date\": \"2025-04-11\", \"direction\": \"out\", \"amount\": 800, \"balance\": "
        "91200, "
        "\"text\": \"ランチ \\\"\\\"A\\\\B\\\"\\\"\\u0001\\u001b\", \"goods\": {\"id\": 41000400, \"name\": "
        "\"その他\"}, \"state\": \"ready\"},\n"
        "    {\"line\": 3, \"date\": null, \"dateText\": \"2025/13/01\", \"direction\": \"out\", \"amount\": "
        "5000, "
        "\"balance\": 86200, \"text\": \"ATM\", \"goods\": null, \"state\": \"error\", \"message\": "
        "\"日付データを正しく変換できませんでした。\"}\n"
        "  ]\n"
        "}\n");

    const CliResult failed = run({"statement", book, sample("bad-everything.csv"), "--account",
                                  "メインの金融機関", "--definition", "三菱UFJ銀行", "--json"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(has(failed.out,
                    "  \"error\": {\n    \"code\": 7,\n    \"message\": \"日付・入出金・内容・摘要データを"
                    "正しく変換できませんでした。\\n\\nインポートしようとしたファイルが\\n"))
        << failed.out;
    EXPECT_TRUE(
        has(failed.out,
            "\"dateText\": \"合計\", \"direction\": \"unknown\", \"amount\": 0, \"balance\": "
            "95000, \"text\": \"\", \"goods\": null, \"state\": \"error\", \"message\": \"日付・入出金・"
            "内容・摘要データを正しく変換できませんでした。\"}\n  ]\n}\n"))
        << failed.out;
}

// An OFX file read again after booking, with one date spoiled: the lines booked before, the
// spoiled one as an error, the 0 amounts left out, and the file's own error.
TEST_F(StatementCli, OfxLinesAsJson) {
    // The whole file is booked first, so the read-back can show which lines were already booked.
    change({"statement", book, sample("bank.ofx"), "--account", "メインの金融機関", "--book", "--yes"});
    std::string ofx = bytesOf(sample("bank.ofx"));
    const std::string posted = "<DTPOSTED>20250325";
    ASSERT_NE(ofx.find(posted), std::string::npos);
    ofx.replace(ofx.find(posted), posted.size(), "<DTPOSTED>2025XX25");
    std::ofstream(place.dir.file("spoiled.ofx"), std::ios::binary) << ofx;

    const CliResult r =
        run({"statement", book, path("spoiled.ofx"), "--account", "メインの金融機関", "--json"});
    // Unlike the CSV case, one bad date in an OFX file fails the whole file with exit 1 and error
    // code 1. OFX lines carry a null balance.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.out,
        "{\n"
        "  \"format\": \"ofx\",\n"
        "  \"source\": \"  金融機関名:タビモ銀行   口座番号：1234567   種別:[通帳明細]\",\n"
        "  \"error\": {\n"
        "    \"code\": 1,\n"
        "    \"message\": \"日付データを正しく変換できませんでした。\\n\\nインポートしようとしたファイルが\\n"
        "選択した金融機関のデータか確認してください。\\n\"\n"
        "  },\n"
        "  \"lines\": [\n"
        "    {\"line\": 1, \"date\": \"2025-03-03\", \"direction\": \"out\", \"amount\": 5000, \"balance\": "
        "null, "
        "\"text\": \"ＡＴＭ出金\", \"goods\": {\"id\": 41000400, \"name\": \"その他\"}, \"state\": "
        "\"booked\"},\n"
        "    {\"line\": 2, \"date\": null, \"dateText\": \"2025XX25\", \"direction\": \"in\", \"amount\": "
        "280000, "
        "\"balance\": null, \"text\": \"給与　タビモ商事\", \"goods\": null, \"state\": \"error\", "
        "\"message\": "
        "\"日付データを正しく変換できませんでした。\"},\n"
        "    {\"line\": 3, \"date\": \"2025-03-27\", \"direction\": \"out\", \"amount\": 3000, \"balance\": "
        "null, "
        "\"text\": \"電気料金 & ガス\", \"goods\": {\"id\": 41000400, \"name\": \"その他\"}, \"state\": "
        "\"booked\"},\n"
        "    {\"line\": 4, \"date\": \"2025-03-28\", \"direction\": \"out\", \"amount\": 1234, \"balance\": "
        "null, "
        "\"text\": \"デビット 利用金額 1,234円\", \"goods\": {\"id\": 41000400, \"name\": \"その他\"}, "
        "\"state\": \"booked\"},\n"
        "    {\"line\": 5, \"date\": \"2025-03-29\", \"direction\": \"unknown\", \"amount\": 0, \"balance\": "
        "null, \"text\": \"不明\", \"goods\": null, \"state\": \"skip\"}\n"
        "  ]\n"
        "}\n");
}

TEST_F(StatementCli, DefinitionsAndRules) {
    const CliResult listed = run({"definitions", book});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Predefined definitions come with a new book. Comparing this row with its JSON form below,
    // the fields after the file type are header line, date layout, description, detail, in, out
    // and balance.
    EXPECT_TRUE(has(listed.out, "三菱UFJ銀行\tbank\tCSV/0\t0\t0\t2\t15\t4\t3\t5\n")) << listed.out;
    EXPECT_TRUE(has(listed.out, "楽天カード\tcard\t")) << listed.out;

    defineTestBank();
    // The same order shows this definition's values back: description 1, in 3, out 2, balance 4. A
    // definition added here has "-" as its account kind.
    EXPECT_TRUE(has(run({"definitions", book}).out, "テスト銀行\t-\tCSV/0\t0\t0\t1\t15\t3\t2\t4\n"));
    // The new definition is listed directly after the header line, which ends in 残高.
    EXPECT_TRUE(has(run({"definitions", book}).out, "残高\nテスト銀行\t")) << "a new definition comes first";
    // It is already first, so moving it up fails with exit 1; moving it down puts it after ゆうちょ銀行,
    // the first of the predefined ones.
    change({"definitions", "up", book, "テスト銀行"}, 1);
    change({"definitions", "down", book, "テスト銀行"});
    EXPECT_TRUE(has(run({"definitions", book}).out,
                    "\nゆうちょ銀行\tbank\tCSV/1\t7\t0\t4\t5\t2\t3\t6\nテスト銀行\t"));
    // Recreating restores the predefined definitions but keeps those the user added.
    change({"definitions", "recreate", book, "--yes"});
    EXPECT_TRUE(has(run({"definitions", book}).out, "テスト銀行\t")) << "the user's own definitions stay";
    change({"definitions", "add", book, "テスト銀行"}, 1); // the name is taken
    change({"definitions", "rm", book, "テスト銀行"}, 1);  // asks first
    change({"definitions", "rm", book, "テスト銀行", "--yes"});
    EXPECT_FALSE(has(run({"definitions", book}).out, "テスト銀行"));
    const CliResult unlinked =
        run({"statement", book, sample("booking.csv"), "--account", "メインの金融機関"});
    EXPECT_EQ(unlinked.exitCode, 1) << "the account's link went with the definition";

    // Rules are numbered in the order they were added. An amount condition is shown as 金額=1234,
    // while a text condition is shown as the text itself.
    change({"rules", "add", book, "--amount", "1234", "--goods", "ランチ", "--out"});
    change({"rules", "add", book, "--text", "キュウヨ", "--goods", "給与", "--in"});
    EXPECT_EQ(run({"rules", book}).out, "番号\t条件\t入出金\t自動入力の確定\t品名\n"
                                        "1\t金額=1234\t出金\tno\tランチ\n"
                                        "2\tキュウヨ\t入金\tno\t給与\n");
    EXPECT_EQ(
        run({"rules", book, "--json"}).out,
        "[\n"
        "  {\"number\": 1, \"amount\": 1234, \"directions\": \"out\", \"settles\": false, \"goods\": "
        "{\"id\": 44000004, \"name\": \"ランチ\"}},\n"
        "  {\"number\": 2, \"text\": \"キュウヨ\", \"directions\": \"in\", \"settles\": false, \"goods\": "
        "{\"id\": 44000001, \"name\": \"給与\"}}\n"
        "]\n");
    const CliResult definitionsJson = run({"definitions", book, "--json"});
    EXPECT_TRUE(has(
        definitionsJson.out,
        "  {\"name\": \"三菱UFJ銀行\", \"accountKind\": \"bank\", \"fileType\": \"csv\", "
        "\"headerLine\": 0, \"dateLayout\": 0, \"columns\": {\"date\": 0, \"description\": 2, "
        "\"detail\": null, \"in\": 4, \"out\": 3, \"balance\": 5}, \"url\": \"https://www.bk.mufg.jp/\"},\n"))
        << definitionsJson.out;
    // Rule 3 does not exist, so removing it fails with exit 1. After rule 1 goes, the remaining
    // rule is renumbered 1.
    change({"rules", "rm", book, "3"}, 1);
    change({"rules", "rm", book, "1"});
    EXPECT_EQ(run({"rules", book}).out,
              "番号\t条件\t入出金\t自動入力の確定\t品名\n1\tキュウヨ\t入金\tno\t給与\n");

    // Each of these ends in exit 2. They include a rule with no condition, one with both text and
    // amount, a non-number rule number, --json on rm and link, and statements without --account or
    // with an unknown encoding.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"rules", "add", book, "--goods", "給与"},
             {"rules", "add", book, "--text", "a", "--amount", "1", "--goods", "給与"},
             {"rules", "rm", book, "x"},
             {"rules", "rm", book, "1", "--json"},
             {"definitions", "link", book, "メインの金融機関", "--json"},
             {"definitions", "add", book, "X", "--date", "15"},
             {"statement", book, sample("booking.csv")},
             {"statement", book, sample("booking.csv"), "--account", "現金支払", "--encoding", "latin1"},
         }) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        EXPECT_EQ(run(args).exitCode, 2);
    }
    // The arguments are well formed but the goods name does not exist, so this fails with exit 1
    // rather than 2, and `change` still checks the book.
    change({"rules", "add", book, "--text", "x", "--goods", "ありえない品名"}, 1);
}

} // namespace
} // namespace tavimo::test::ledgertest
