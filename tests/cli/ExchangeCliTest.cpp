// tavimo-cli export and import: a book rebuilt with import --new exports the same file, a
// question of the import is refused without --yes/--no, and an import that takes no line fails.
#include "tests/cli/LedgerCliFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class ExchangeCli : public LedgerCliTest {
protected:
    // Path of a named file inside the test's directory.
    std::string file(const std::string& name) { return path(name); }
};

TEST_F(ExchangeCli, ExportImportNewAndExportAgainGiveTheSameFile) {
    const std::string book = file("a.tdb"), copy = file("b.tdb");
    ASSERT_EQ(run({"new", book}).exitCode, 0);
    // The memo holds a line break, which export and import must carry unchanged for the two
    // exported files to match.
    ASSERT_EQ(
        run({"add", book, "--date", "2025-03-07", "--goods", "野菜", "--amount", "300", "--memo", "a\nb"})
            .exitCode,
        0);
    // A savings account made by the tool and renamed, with money moved into it.
    ASSERT_EQ(run({"account", "add", book, "定期", "--kind", "savings"}).exitCode, 0);
    ASSERT_EQ(run({"account", "rename", book, "定期", "へそくり"}).exitCode, 0);
    ASSERT_EQ(run({"add", book, "--date", "2025-03-08", "--goods", "へそくり", "--amount", "5000"}).exitCode,
              0);
    ASSERT_EQ(run({"export", book, file("1.txt")}).exitCode, 0);
    // import --new builds a fresh book from the export, and no line may be refused.
    const CliResult made = run({"import", "--new", copy, file("1.txt")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(has(made.out, "lines taken, 0 refused")) << made.out;
    ASSERT_EQ(run({"export", copy, file("2.txt")}).exitCode, 0);
    // Exporting the rebuilt book must give byte-identical text, and its balances must match the
    // first book's.
    EXPECT_EQ(readBytes(file("1.txt")), readBytes(file("2.txt")));
    const CliResult balances = run({"balance", book, "--date", "2025-03-31"});
    EXPECT_TRUE(has(balances.out, "5000")) << balances.out;
    EXPECT_EQ(run({"balance", copy, "--date", "2025-03-31"}).out, balances.out);
    EXPECT_EQ(runCli({"check", copy}).exitCode, 0);
    // An unknown --what value is a usage error, exit 2.
    EXPECT_EQ(run({"export", book, file("3.txt"), "--what", "weather"}).exitCode, 2);
}

TEST_F(ExchangeCli, AQuestionNeedsAnAnswerAndAnImportThatTakesNothingFails) {
    const std::string book = file("a.tdb");
    ASSERT_EQ(run({"new", book}).exitCode, 0);
    // A single line whose date field cannot be read.
    const std::string bad = "0\tnot a date\t\xE9\x87\x8E\xE8\x8F\x9C\t1\t1\r\n";
    writeBytes(file("bad.txt"), bad);
    // Without --yes or --no, the import stops at its question with exit 1, and stderr names --yes.
    const CliResult refused = run({"import", book, file("bad.txt")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    // With --yes the bad line is skipped, but the import still fails because no line was taken.
    const CliResult skipped = run({"import", book, file("bad.txt"), "--yes"});
    EXPECT_EQ(skipped.exitCode, 1) << "every line was refused";
    EXPECT_TRUE(has(skipped.out, "0 lines taken, 1 refused")) << skipped.out;
    EXPECT_TRUE(has(skipped.err, "nothing could be imported")) << skipped.err;
    // Adding one readable line lets the import succeed, with one line taken and one refused; the
    // message uses the singular "line".
    writeBytes(file("half.txt"), bad + "0\t2025/03/07\t\xE9\x87\x8E\xE8\x8F\x9C\t1\t1\r\n");
    const CliResult half = run({"import", book, file("half.txt"), "--yes"});
    EXPECT_EQ(half.exitCode, 0) << half.err;
    EXPECT_TRUE(has(half.out, "1 line taken, 1 refused")) << half.out;
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
}

} // namespace
} // namespace tavimo::test::ledgertest
