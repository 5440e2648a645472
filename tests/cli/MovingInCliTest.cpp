// Moving in and out through tavimo-cli: other books' CSV and QIF exports imported once, hand-typed
// entries offered and matched, and the journal export read back to the balances of the book.
#include "bench/BookGenerator.h"
#include "tests/cli/LedgerCliFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tavimo::test::ledgertest {
namespace {

// "name": balance from `balance --json`.
std::map<std::string, long long> balancesOf(const std::string& json) {
    // Each output line is read as one object. The name lies between the quotes after the
    // 9-character prefix and the number after the 11-character balance prefix. Lines lacking
    // either key are skipped, and a repeated name overwrites the earlier value.
    std::map<std::string, long long> out;
    std::istringstream in(json);
    std::string line;
    while (std::getline(in, line)) {
        const size_t name = line.find("\"name\": \"");
        const size_t balance = line.find("\"balance\": ");
        if (name == std::string::npos || balance == std::string::npos) continue;
        const size_t start = name + 9;
        out[line.substr(start, line.find('"', start) - start)] = std::atoll(line.c_str() + balance + 11);
    }
    return out;
}

// A small reader of the journal: every transaction must balance; the postings of the Assets and
// Liabilities accounts up to `last` (YYYY/MM/DD) are summed by account name.
std::map<std::string, long long> journalBalances(const std::filesystem::path& path, const std::string& last) {
    // `transaction` accumulates every posting of the open transaction; `open` lets a blank line or
    // the end of the file close it only once.
    std::map<std::string, long long> sums;
    std::ifstream in(path);
    std::string line, date;
    long long transaction = 0;
    bool open = false;
    // Closing checks that the postings summed to zero, then resets the sum for the next
    // transaction.
    auto close = [&] {
        EXPECT_EQ(transaction, 0) << "unbalanced transaction on " << date;
        transaction = 0;
        open = false;
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (open) close();
            continue;
        }
        // An unindented line starts a transaction. Its first ten characters are the date, which
        // compares correctly with `last` as a string because both are zero-padded YYYY/MM/DD.
        if (line[0] != ' ') {
            date = line.substr(0, 10);
            open = true;
            continue;
        }
        const size_t start = line.find_first_not_of(' ');
        if (line[start] == ';') continue;
        // The account name ends at the first double space. `atoll` reads the number after it and
        // stops at any suffix, so "Assets:現金支払  -198" gives -198.
        const size_t gap = line.find("  ", start);
        if (gap == std::string::npos) {
            ADD_FAILURE() << "a posting without its amount: " << line;
            continue;
        }
        const std::string account = line.substr(start, gap - start);
        const long long amount = std::atoll(line.c_str() + line.find_first_not_of(' ', gap));
        // Every posting counts toward the balance check even after `last`; only the sums are cut
        // off by date.
        transaction += amount;
        if (date > last) continue;
        for (const char* side : {"Assets:", "Liabilities:"})
            if (account.rfind(side, 0) == 0) sums[account.substr(std::string(side).size())] += amount;
    }
    // A file without a trailing blank line still has its last transaction checked.
    if (open) close();
    return sums;
}

class MovingInCli : public LedgerCliBook {
protected:
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::map<std::string, long long> balances() {
        // A date far ahead makes the balance include every entry in the book.
        return balancesOf(run({"balance", book, "--date", "2030-01-01", "--json"}).out);
    }
    void checkJournal(const std::string& bookPath, const std::vector<std::string>& extra) {
        std::vector<std::string> args{"export", bookPath, path("book.journal"), "--format", "ledger"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The same extra options go to both export and balance, so both read the same book with
        // the same goods file.
        const CliResult exported = runCli(args);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        args = {"balance", bookPath, "--date", "2100-01-01", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::map<std::string, long long> expected = balancesOf(runCli(args).out);
        // An empty map would make the loop below pass without comparing anything.
        ASSERT_FALSE(expected.empty());
        const std::map<std::string, long long> read = journalBalances(path("book.journal"), "2100/01/01");
        // An account with no postings in the journal counts as 0, so only zero balances may be
        // missing from it.
        for (const auto& [name, balance] : expected)
            EXPECT_EQ(read.count(name) ? read.at(name) : 0, balance) << name;
    }
};

TEST_F(MovingInCli, CsvAndQifExportsAreBookedOnceWithTheirBalances) {
    // The third row has 0 in the first column and is left out, as the cash balance below lacks its
    // -5000. The two ATM rows marked as a transfer count as one booking, so together with the card
    // line four bookings result.
    write("export.csv",
          "\xEF\xBB\xBF計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID\r\n"
          "1,2025/04/01,八百屋,-198,現金支払,食費,野菜,,0,1\r\n"
          "1,2025/04/02,給料,250000,メインの金融機関,収入,給与,,0,2\r\n"
          "0,2025/04/03,立替,-5000,現金支払,食費,外食,,0,3\r\n"
          "1,2025/04/04,ATM,-10000,メインの金融機関,現金・カード,ATM引き出し,,1,4\r\n"
          "1,2025/04/04,ATM,10000,現金支払,現金・カード,ATM引き出し,,1,5\r\n");
    write(
        "card.qif",
        "!Account\nNクレジットカード\nTCCard\n^\n!Type:CCard\nD4/10'25\nT-3,980\nPスーパー\nL食費:野菜\n^\n");
    const CliResult first =
        change({"import-other", book, path("export.csv"), path("card.qif"), "--book", "--json"});
    EXPECT_TRUE(has(first.out, "\"booked\": 4")) << first.out;
    std::map<std::string, long long> b = balances();
    EXPECT_EQ(b["現金支払"], -198 + 10000);
    // The card of a new book is repaid from the bank on its own.
    EXPECT_EQ(b["メインの金融機関"], 250000 - 10000 - 3980);
    EXPECT_EQ(b["クレジットカード"], 0);
    // Again: nothing is booked twice.
    const CliResult again =
        change({"import-other", book, path("export.csv"), path("card.qif"), "--book", "--json"});
    EXPECT_TRUE(has(again.out, "\"booked\": 0")) << again.out;
    EXPECT_EQ(balances(), b);
}

TEST_F(MovingInCli, AStatementOverlappingTypedEntriesOffersThemAndMatches) {
    change({"add", book, "--date", "2025/5/10", "--goods", "野菜", "--amount", "1980", "--account",
            "メインの金融機関"});
    write("statement.csv", "日付,摘要,出金,入金\r\n2025/05/12,スーパー,1980,\r\n2025/05/13,振込,,5000\r\n");
    // The map binds the CSV's columns to fields and gives no column to amount, so the amount comes
    // from the out and in columns.
    const std::vector<std::string> map{
        "--map", "date=日付,description=摘要,out=出金,in=入金,amount=", "--account", "メインの金融機関"};
    std::vector<std::string> look{"import-other", book, path("statement.csv"), "--json"};
    look.insert(look.end(), map.begin(), map.end());
    // Without --book nothing is booked; the 5/12 line for 1980 is only offered as matching the
    // entry typed on 5/10.
    const CliResult offered = change(look);
    EXPECT_TRUE(has(offered.out, "\"state\": \"typed\"")) << offered.out;
    std::vector<std::string> bookIt{"import-other", book,     path("statement.csv"),
                                    "--match",      "--book", "--json"};
    bookIt.insert(bookIt.end(), map.begin(), map.end());
    // With --match the 1980 line is tied to the typed entry instead of being booked again, so only
    // the 5000 deposit is booked and the bank holds -1980 + 5000.
    const CliResult matched = change(bookIt);
    EXPECT_TRUE(has(matched.out, "\"booked\": 1")) << matched.out;
    EXPECT_TRUE(has(matched.out, "\"matched\": 1")) << matched.out;
    EXPECT_EQ(balances()["メインの金融機関"], -1980 + 5000);
    // Reading again shows no typed or ready line, since each statement line is now accounted for.
    const CliResult after = change(look);
    EXPECT_FALSE(has(after.out, "\"state\": \"typed\"")) << after.out;
    EXPECT_FALSE(has(after.out, "\"state\": \"ready\"")) << after.out;
}

TEST_F(MovingInCli, JournalOfAGeneratedBookGivesItsBalances) {
    bench::BookPlan plan;
    plan.years = 2;
    plan.seed = 11;
    plan.start = MDate::make(2023, 1, 1);
    const std::filesystem::path folder = place.dir.file("generated");
    // The two-year book comes from a fixed seed, and the folder options point at the generated
    // folder so its own goods file is used.
    ASSERT_TRUE(bench::generateBook(folder, bench::findMasterGoods(), plan));
    const std::string generated = (folder / bench::kBookFileName).string();
    checkJournal(generated, {"--data-folder", folder.string(), "--shared-folder", folder.string()});
}

// The 20-year reference book, when the benchmarks' books are at hand (TAVIMO_BENCH_BOOKS).
TEST_F(MovingInCli, JournalOfTheTwentyYearReferenceBookGivesItsBalances) {
    // The test is skipped unless the variable names a folder whose "years-20" subfolder holds the
    // book.
    const char* books = std::getenv("TAVIMO_BENCH_BOOKS");
    const std::filesystem::path cached =
        books ? std::filesystem::path(books) / "years-20" : std::filesystem::path();
    if (!books || !std::filesystem::exists(cached / bench::kBookFileName))
        GTEST_SKIP() << "TAVIMO_BENCH_BOOKS does not hold the 20-year book";
    const std::filesystem::path folder = place.dir.file("years-20");
    // The work runs on a copy inside the place, so the cached folder is left as it was.
    std::filesystem::copy(cached, folder, std::filesystem::copy_options::recursive);
    checkJournal((folder / bench::kBookFileName).string(),
                 {"--data-folder", folder.string(), "--shared-folder", folder.string()});
}

} // namespace
} // namespace tavimo::test::ledgertest
