// The tool on a full disk, and its check of the directory against the record bodies.
#include "tests/cli/LedgerCliFixture.h"
#include "tests/store/StoreTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;
using storetest::fileBytes;
using storetest::i32At;
using storetest::putAt;
using storetest::putFileBytes;
using storetest::u32At;

class BookSafetyCli : public LedgerCliBook {
protected:
    // The tool runs with room on the disk for `bytes` more bytes.
    CliResult runWithRoom(std::vector<std::string> args, uintmax_t bytes) {
        setenv("TAVIMO_TEST_WRITE_LIMIT", std::to_string(bytes).c_str(), 1);
        CliResult r = run(std::move(args));
        unsetenv("TAVIMO_TEST_WRITE_LIMIT");
        return r;
    }
    fs::path onlyBackup() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path("tvBackup")))
            if (entry.path().extension() == ".bak") found.push_back(entry.path());
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? fs::path() : found[0];
    }
};

// With room for the snapshot made at open but not for the save, a change fails with the message
// and exit 1, prints no result, and leaves the book, its snapshot and the day's backup as they
// were. The next change restores the book from the snapshot and goes through.
TEST_F(BookSafetyCli, AChangeOnAFullDiskFailsAndLosesNothing) {
    ASSERT_EQ(run({"add", book, "--date", "2025/4/25", "--goods", "パン", "--amount", "150"}).exitCode, 0);
    const fs::path backup = onlyBackup();
    const auto before = fileBytes(book);
    const auto backupBefore = fileBytes(backup);
    const std::vector<std::vector<std::string>> changes = {
        {"add", book, "--date", "2025/4/26", "--goods", "パン", "--amount", "300"},
        {"tag", "add", book, "交際費"},
        {"event", "add", book, "--date", "2025/5/1", "--title", "記念日", "--kind", "10"},
    };
    for (const auto& args : changes) {
        SCOPED_TRACE(args[0]);
        // Room for the snapshot and its small seal, none for the save after them.
        const CliResult r = runWithRoom(args, fs::file_size(book) + 256);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(has(r.err, "ファイルへの書込に失敗しました。")) << r.err;
        EXPECT_EQ(fileBytes(book), before);
        EXPECT_EQ(fileBytes(path("家計簿.$$$")), before);
        EXPECT_EQ(fileBytes(backup), backupBefore);
    }

    const CliResult again = run({"add", book, "--date", "2025/4/26", "--goods", "パン", "--amount", "300"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(has(again.err, "前回使用時、正しく終了していません。")) << again.err;
    const CliResult list = run({"list", book, "--from", "2025/4/1", "--to", "2025/4/30"});
    EXPECT_TRUE(has(list.out, "150")) << list.out;
    EXPECT_TRUE(has(list.out, "300")) << list.out;
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
    EXPECT_FALSE(fs::exists(path("家計簿.$$$")));
}

// Changes a directory field of the first record that `which` picks: `field` is the offset in the
// 24-byte directory entry (4 flags, 12 kind, 16 value, 20 value2). The slot changed, or -1.
int32_t tamper(const std::string& file, const std::function<bool(int32_t kind, int32_t key)>& which,
               size_t field, const std::function<uint32_t(uint32_t)>& change) {
    auto b = fileBytes(file);
    const int32_t count = i32At(b, 380);
    const size_t directory = 808 + size_t(count) * size_t(i32At(b, 384));
    const uint32_t stamp = u32At(b, directory);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = directory + 20 + 24 * size_t(i);
        const int32_t key = i32At(b, at);
        if (key == INT_MIN || !which(int32_t(u32At(b, at + 12) ^ stamp), key)) continue;
        putAt(b, at + field, change(u32At(b, at + field) ^ stamp) ^ stamp);
        putFileBytes(file, b);
        return int32_t(u32At(b, at + 8) ^ stamp);
    }
    return -1;
}

// A directory that disagrees with a record's body fails the check, whichever mirrored field it is.
TEST_F(BookSafetyCli, CheckComparesTheDirectoryWithEveryBody) {
    ASSERT_EQ(run({"add", book, "--date", "2025/4/26", "--goods", "パン", "--amount", "300", "--qty", "2"})
                  .exitCode,
              0);
    const auto sound = fileBytes(book);
    auto entry = [](int32_t kind, int32_t) { return kind >= 40000000; };
    auto account = [](int32_t kind, int32_t) { return kind == 40; };
    auto event = [](int32_t kind, int32_t key) { return kind == 0 && key < 0; };
    struct Case {
        const char* name;
        std::function<bool(int32_t, int32_t)> which;
        size_t field;
        std::function<uint32_t(uint32_t)> change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"amount", entry, 16, [](uint32_t) { return 999u; },
         "(entry): the directory has amount 999, the body 300"},
        {"quantity", entry, 20, [](uint32_t) { return 5u; },
         "(entry): the directory has quantity 5, the body 2"},
        {"goods", entry, 12, [](uint32_t v) { return v + 1; }, "(entry): the directory has goods"},
        {"rough mark", entry, 4, [](uint32_t v) { return v ^ 0x80u; },
         "(entry): the directory has rough mark 1"},
        {"account goods", account, 16, [](uint32_t v) { return v + 1; },
         "(account): the directory has goods"},
        {"event year", event, 16, [](uint32_t v) { return v + 1; }, "(event): the directory has year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFileBytes(book, sound);
        const int32_t slot = tamper(book, c.which, c.field, c.change);
        ASSERT_GE(slot, 0);
        const CliResult check = runCli({"check", book});
        EXPECT_EQ(check.exitCode, 1) << check.out;
        EXPECT_TRUE(has(check.out, "record: slot " + std::to_string(slot) + " " + c.says)) << check.out;
    }
    putFileBytes(book, sound);
    EXPECT_EQ(runCli({"check", book}).exitCode, 0);
}

// A close whose backup cannot be written says so and fails the command; the change itself stays.
TEST_F(BookSafetyCli, ABackupThatCannotBeWrittenFailsTheCommand) {
    fs::remove_all(path("tvBackup"));
    putFileBytes(path("tvBackup"), {'x'}); // a file where the folder should be
    const CliResult r = run({"add", book, "--date", "2025/4/25", "--goods", "パン", "--amount", "150"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("自動バックアップの作成に失敗しました。"), std::string::npos) << r.err;
    EXPECT_NE(run({"list", book}).out.find("150"), std::string::npos);
}

// A reader names a damaged record and fails instead of printing it as data; the sound ones are
// still listed, and no balance is summed over it.
TEST_F(BookSafetyCli, ReadersNameDamagedRecordsAndFail) {
    ASSERT_EQ(run({"add", book, "--date", "2025/4/25", "--goods", "パン", "--amount", "150"}).exitCode, 0);
    ASSERT_EQ(run({"add", book, "--date", "2025/4/26", "--goods", "パン", "--amount", "300"}).exitCode, 0);
    const int32_t slot = tamper(
        book, [](int32_t kind, int32_t) { return kind >= 40000000; }, 16, [](uint32_t) { return 999u; });
    ASSERT_GE(slot, 0);
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"list", book, "--from", "2025/4/1", "--to", "2025/4/30"};
        if (json) args.push_back("--json");
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_TRUE(has(r.err, "damaged record: slot " + std::to_string(slot) + " (entry)")) << r.err;
        EXPECT_EQ(has(r.out, "150") + has(r.out, "300"), 1) << r.out;
    }
    // The other readers: none prints the damaged entry's impossible amount, each names it.
    const std::string csv = path("out.csv");
    const std::vector<std::vector<std::string>> readers = {
        {"balance", book, "--date", "2025/4/30"},
        {"dump", book},
        {"dump", book, "--json"},
        {"search", book, "パン", "--date", "2025/4/30"},
        {"export", book, csv, "--format", "csv"},
    };
    for (const auto& args : readers) {
        SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[2] : ""));
        // The dump reads the book file without the ledger's folders.
        const CliResult r = args[0] == "dump" ? runCli(args) : run(args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_TRUE(has(r.err, "damaged record: slot " + std::to_string(slot) + " (entry)")) << r.err;
        // The dump keeps the directory line as it is on the disk, but reads nothing into it.
        if (args[0] == "dump") {
            const std::string start = args.size() > 2 ? "{\"slot\": " + std::to_string(slot) + ","
                                                      : "slot=" + std::to_string(slot) + " ";
            const size_t at = r.out.find(start);
            ASSERT_NE(at, std::string::npos) << r.out;
            const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
            EXPECT_FALSE(has(line, "amount")) << line;
        } else {
            EXPECT_FALSE(has(r.out, "999")) << r.out;
        }
    }
    EXPECT_FALSE(fs::exists(csv));
}

} // namespace
} // namespace tavimo::test::ledgertest
