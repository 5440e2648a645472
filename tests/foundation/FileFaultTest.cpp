/*
 * Tests File's fault injection. injectFault(n, kind) arms a process-wide step counter, so the n-th
 * I/O step either fails or ends the process, and stepsTaken reports how many steps ran. Each
 * process gets its own temp folder, and TearDown disarms the fault so later tests write normally.
 */
#include "foundation/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace tavimo {
namespace {

namespace fs = std::filesystem;

struct FileFaultTest : ::testing::Test {
    // Adding the pid to the name keeps test processes running in parallel out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() / ("tavimo-filefault-" + std::to_string(::getpid()));
    MString path;
    void SetUp() override {
        fs::create_directories(dir);
        path = MString::fromUtf8((dir / "f.bin").string());
    }
    void TearDown() override {
        // The fault state is static, so it is cleared here even when an assertion stopped the test
        // early.
        File::injectFault(0, File::Fault::None);
        fs::remove_all(dir);
    }
    // create, write 8 bytes, flush: three steps.
    bool writeEight() {
        File f;
        return f.create(path) && f.write("abcdefgh", 8) == 8 && f.flush();
    }
};

TEST_F(FileFaultTest, CountsStepsAndFailsOnlyTheChosenOne) {
    File::injectFault(0, File::Fault::None);
    ASSERT_TRUE(writeEight());
    EXPECT_EQ(File::stepsTaken(), 3);

    // create is step 1 and the write is step 2, so only the write fails.
    File::injectFault(2, File::Fault::Fail);
    File f;
    ASSERT_TRUE(f.create(path));
    EXPECT_EQ(f.write("abcdefgh", 8), 0u);
    EXPECT_NE(f.lastError(), 0);
    EXPECT_EQ(f.size(), 0); // nothing of the failed write reached the file
    // The armed fault fires once, so the next write succeeds.
    EXPECT_EQ(f.write("abcdefgh", 8), 8u);
    EXPECT_TRUE(File::faultPoint());
}

TEST_F(FileFaultTest, KillEndsTheProcessWithAWriteCutHalfway) {
    // Kill ends the process, so it runs in a forked child, and the parent checks the exit code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File::injectFault(2, File::Fault::Kill);
        writeEight();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), File::kKilledExitCode);
    // Half the write, 4 of the 8 bytes, reached the file before the kill.
    EXPECT_EQ(fs::file_size(dir / "f.bin"), 4u);
}

} // namespace
} // namespace tavimo
