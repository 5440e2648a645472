// `new` on a full disk or killed at any file step, and exports aimed at files the books need.
#include "ledger/GoodsTree.h"
#include "store/Backup.h"
#include "tests/cli/LedgerCliFixture.h"
#include "tests/store/StoreTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;
using storetest::fileBytes;

std::string masterBytes() {
    return readBytes(fs::path(TAVIMO_CLI_PATH).parent_path() / "tv品名ファイル.msr");
}

// Without a goods-name file anywhere, `new` copies the master beside the book.
class NewWithoutGoods : public LedgerCliTest {
protected:
    void SetUp() override {
        fs::remove(place.goodsFile());
        ASSERT_FALSE(masterBytes().empty());
    }
    CliResult runWith(const char* variable, const std::string& value, std::vector<std::string> args) {
        setenv(variable, value.c_str(), 1);
        CliResult r = run(std::move(args));
        unsetenv(variable);
        return r;
    }
    // Whatever a broken-off `new` left, the goods-name file beside the book is the whole master
    // or missing, and the next `new` makes a book that opens with every goods of the master.
    // The number of goods in the goods-name file beside the book; 0 when it does not load.
    size_t goodsBesideTheBook() {
        GoodsTree tree;
        return tree.load(MString::fromUtf8(place.goodsFile().string()), false) ? tree.size() : 0;
    }
    // Whatever a broken-off `new` left, the goods-name file beside the book is whole or missing,
    // and the next `new` makes a book that opens with every goods of the master.
    void expectNextNewIsWhole(const std::string& trace) {
        SCOPED_TRACE(trace);
        GoodsTree master;
        ASSERT_TRUE(master.loadFromBytes(masterBytes(), MString(u"master")));
        if (fs::exists(place.goodsFile())) {
            EXPECT_EQ(goodsBesideTheBook(), master.size());
        }
        fs::remove(book);
        const CliResult again = run({"new", book, "--yes"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(goodsBesideTheBook(), master.size());
        EXPECT_EQ(runCli({"check", book}).exitCode, 0);
        for (const auto& entry : fs::directory_iterator(place.dir.path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
    std::string book = path("家計簿.tdb");
};

TEST_F(NewWithoutGoods, AFullDiskNeverLeavesACutGoodsFile) {
    const size_t size = masterBytes().size();
    for (size_t room : {size_t(0), size_t(4096), size - 1, size + 2000}) {
        const CliResult r = runWith("TAVIMO_TEST_WRITE_LIMIT", std::to_string(room), {"new", book});
        EXPECT_EQ(r.exitCode, 1) << room << ": " << r.out << r.err;
        expectNextNewIsWhole("room " + std::to_string(room));
        fs::remove(place.goodsFile());
    }
}

// A write failure at each file step of `new`, then a kill at each step: a failure is always
// reported, and what is left never spoils the next `new`.
TEST_F(NewWithoutGoods, AFaultAtEveryStepIsReportedAndLeavesNothingCut) {
    const CliResult counted = runWith("TAVIMO_TEST_FAULT", "0", {"new", book});
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    const size_t at = counted.err.rfind("file steps: ");
    ASSERT_NE(at, std::string::npos);
    const int steps = std::atoi(counted.err.c_str() + at + 12);
    ASSERT_GT(steps, 4);
    for (const char* kind : {"fail", "kill"}) {
        for (int step = 1; step <= steps; ++step) {
            fs::remove(book);
            fs::remove(place.goodsFile());
            fs::remove_all(path("tvBackup"));
            const std::string fault = std::to_string(step) + ":" + kind;
            const CliResult r = runWith("TAVIMO_TEST_FAULT", fault, {"new", book});
            if (kind == std::string("kill")) {
                EXPECT_EQ(r.exitCode, 86) << fault;
            } else if (r.exitCode == 0) {
                // A step whose failure does not touch what was made (a spare sync) may pass;
                // then the book is whole.
                EXPECT_EQ(runCli({"check", book}).exitCode, 0) << fault;
            } else {
                EXPECT_EQ(r.exitCode, 1) << fault;
                EXPECT_FALSE(r.err.empty()) << fault;
            }
            expectNextNewIsWhole(fault);
        }
    }
}

// An export never goes over the book, its snapshot, its goods-name file or another book.
TEST_F(LedgerCliBook, ExportRefusesFilesTheBooksNeed) {
    ASSERT_EQ(run({"add", book, "--date", "2025/4/25", "--goods", "パン", "--amount", "150"}).exitCode, 0);
    ASSERT_EQ(run({"new", path("other.tdb")}).exitCode, 0);
    fs::create_directories(path("sub"));
    fs::create_symlink(book, path("sub/link.txt"));
    const fs::path backup =
        fs::path(path("tvBackup")) / MString(backupNameFor(MString::fromUtf8(book), MDate::today())).toUtf8();
    const std::vector<std::string> targets = {book,
                                              path("sub/link.txt"),
                                              path("家計簿.$$$"),
                                              place.goodsFile().string(),
                                              path("other.tdb"),
                                              backup.string()};
    const size_t goodsCount = [&] {
        GoodsTree tree;
        return tree.load(MString::fromUtf8(place.goodsFile().string()), false) ? tree.size() : 0;
    }();
    ASSERT_GT(goodsCount, 0u);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        for (const char* format : {"text", "ledger", "csv"}) {
            std::vector<std::string> words = {"export", book, target};
            if (std::string(format) != "text") words.insert(words.end(), {"--format", format});
            const CliResult r = run(words);
            EXPECT_EQ(r.exitCode, 1) << format << r.out;
            EXPECT_TRUE(has(r.err, "家計簿ファイルや品名ファイルには書き出せません。")) << format << r.err;
        }
        // Each is still what it was: a sound book, or the whole goods-name file.
        if (target == place.goodsFile().string()) {
            GoodsTree tree;
            EXPECT_TRUE(tree.load(MString::fromUtf8(target), false));
            EXPECT_EQ(tree.size(), goodsCount);
        } else if (fs::exists(target) && fs::path(target).extension() != ".$$$") {
            EXPECT_EQ(runCli({"check", target}).exitCode, 0);
        }
    }
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
    EXPECT_TRUE(has(run({"list", book, "--from", "2025/4/1", "--to", "2025/4/30"}).out, "150"));
    // An ordinary file is overwritten as before.
    std::ofstream(path("old.txt")) << "old";
    EXPECT_EQ(run({"export", book, path("old.txt")}).exitCode, 0);
    EXPECT_TRUE(has(readBytes(path("old.txt")), "パン"));
}

} // namespace
} // namespace tavimo::test::ledgertest
