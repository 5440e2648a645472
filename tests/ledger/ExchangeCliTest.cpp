// tavimo-cli export and import: a book rebuilt with import --new exports the same file, and a
// question of the import is refused without --yes/--no.
#include "tests/ledger/LedgerCliFixture.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

class ExchangeCli : public LedgerCliTest {
protected:
    std::string file(const std::string& name) { return path(name); }
};

TEST_F(ExchangeCli, ExportImportNewAndExportAgainGiveTheSameFile) {
    const std::string book = file("a.tdb"), copy = file("b.tdb");
    ASSERT_EQ(run({"new", book}).exitCode, 0);
    ASSERT_EQ(
        run({"add", book, "--date", "2025-03-07", "--goods", "野菜", "--amount", "300", "--memo", "a\nb"})
            .exitCode,
        0);
    ASSERT_EQ(run({"export", book, file("1.txt")}).exitCode, 0);
    const CliResult made = run({"import", "--new", copy, file("1.txt")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(run({"export", copy, file("2.txt")}).exitCode, 0);
    EXPECT_EQ(readBytes(file("1.txt")), readBytes(file("2.txt")));
    EXPECT_EQ(runCli({"check", copy}).exitCode, 0);
    EXPECT_EQ(run({"export", book, file("3.txt"), "--what", "weather"}).exitCode, 2);
}

TEST_F(ExchangeCli, AQuestionNeedsAnAnswer) {
    const std::string book = file("a.tdb");
    ASSERT_EQ(run({"new", book}).exitCode, 0);
    writeBytes(file("bad.txt"), "0\tnot a date\t\xE9\x87\x8E\xE8\x8F\x9C\t1\t1\r\n");
    const CliResult refused = run({"import", book, file("bad.txt")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    EXPECT_EQ(run({"import", book, file("bad.txt"), "--yes"}).exitCode, 0);
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
}

} // namespace
} // namespace tavimo::test::ledgertest
