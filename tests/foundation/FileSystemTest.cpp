// Whole-file writes: a full disk leaves the old file as it was, never a cut one.
#include "foundation/FileSystem.h"

#include "foundation/File.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tavimo::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so no line endings are translated.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The limit applies only within this scope. The destructor passes -1 to lift it, so a failed
// expectation cannot leave later writes failing.
struct DiskLimit {
    explicit DiskLimit(int64_t bytes) { File::failWritesAfter(bytes); }
    ~DiskLimit() { File::failWritesAfter(-1); }
};

TEST(WholeFileWrite, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string big(300000, 'n');
    struct Case {
        const char* name;
        std::function<bool(const MString& target, const MString& source)> write;
    };
    // Both whole-file writers run through the same checks. The bytes case ignores its source
    // argument.
    const Case cases[] = {
        {"copy", [](const MString& target, const MString& source) { return copyFile(source, target); }},
        {"bytes", [&](const MString& target, const MString&) { return writeWholeFile(target, big); }},
    };
    for (const Case& c : cases) {
        // The limits cut the write at the first byte, within the first block, and one byte before
        // the end.
        for (int64_t limit : {int64_t(0), int64_t(4096), int64_t(big.size() - 1)}) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(limit));
            TempDir dir;
            std::ofstream(dir.file("source"), std::ios::binary) << big;
            std::ofstream(dir.file("target"), std::ios::binary) << "old";
            {
                DiskLimit full(limit);
                EXPECT_FALSE(c.write(dir.pathOf("target"), dir.pathOf("source")));
            }
            EXPECT_EQ(contentOf(dir.file("target")), "old");
            // Only source and target remain, so the failed write left no temporary file behind.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
            // Once the limit is lifted, the same call succeeds, which shows the earlier failure
            // came from the limit alone.
            EXPECT_TRUE(c.write(dir.pathOf("target"), dir.pathOf("source")));
            EXPECT_EQ(contentOf(dir.file("target")), big);
        }
    }
}

TEST(WholeFileWrite, PushesTheFileAndItsFolderAndKeepsPermissions) {
    // Static, so the capture-less lambda assigned to syncObserver can reach it.
    static std::vector<std::string> synced;
    synced.clear();
    File::syncObserver = [](const MString& path) { synced.push_back(path.toUtf8()); };
    TempDir dir;
    std::ofstream(dir.file("book"), std::ios::binary) << "private";
    fs::permissions(dir.file("book"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(copyFile(dir.pathOf("book"), dir.pathOf("copy")));
    File::syncObserver = nullptr;
    EXPECT_EQ(fs::status(dir.file("copy")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(synced.size(), 2u);
    // The copy is written to copy.tmp beside the target and pushed first, then the folder that
    // holds it.
    EXPECT_EQ(synced[0], dir.file("copy.tmp").string());
    EXPECT_EQ(synced[1], dir.path().string());
}

TEST(WholeFileWrite, MissingSourceChangesNothing) {
    TempDir dir;
    std::ofstream(dir.file("target"), std::ios::binary) << "old";
    EXPECT_FALSE(copyFile(dir.pathOf("missing"), dir.pathOf("target")));
    EXPECT_EQ(contentOf(dir.file("target")), "old");
}

} // namespace
} // namespace tavimo::test
