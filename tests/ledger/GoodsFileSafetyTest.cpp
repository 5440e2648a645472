// The goods-name file beside a book: kept in the backups at close, and never left behind the book
// by a goods update that fails or is killed at any file step.
#include "foundation/File.h"
#include "foundation/MsgBox.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "store/Backup.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNewLevel = 44000010;

class GoodsFileSafety : public testing::Test {
protected:
    void SetUp() override {
        // The update file gains one standard goods under 食費.
        std::vector<RawNode> nodes = sampleNodes();
        nodes.insert(nodes.begin() + 8, RawNode{4, kNewLevel, 0, u"果物"});
        writeBytes(place.dir.file("tv品名ファイル.msr"), goodsFileBytes(nodes, 30, kNewLevel));
        Ledger book(place.folders);
        ASSERT_TRUE(book.newLedger(place.book()));
        ASSERT_TRUE(book.closeLedger(false));
        bookBytes = readBytes(place.book().toUtf8());
        goodsBytes = readBytes(place.goodsFile());
    }
    void restart() {
        fs::remove_all(place.dir.file("tvBackup"));
        fs::remove(place.dir.file("家計簿.$$$"));
        writeBytes(place.book().toUtf8(), bookBytes);
        writeBytes(place.goodsFile(), goodsBytes);
    }
    bool open(Ledger& book) { return book.open(place.book()) == BookFile::Opened && book.openLedger(); }
    // The next open: the book opens, and a book that took the update has the goods with it.
    void expectConsistent(bool updateReported, const std::string& trace) {
        SCOPED_TRACE(trace);
        ScriptedMessages messages;
        Ledger book(place.folders);
        ASSERT_TRUE(open(book));
        const bool updated = book.goodsChangeCounter() == uint32_t(kNewLevel);
        if (updateReported) {
            EXPECT_TRUE(updated);
        }
        if (updated) {
            EXPECT_NE(book.goods().find(u"果物"), nullptr);
        }
        EXPECT_NE(book.goods().find(u"ビール"), nullptr);
        book.closeLedger();
    }
    LedgerPlace place;
    std::string bookBytes, goodsBytes;
};

TEST_F(GoodsFileSafety, CloseKeepsTheNewestEightDatedCopiesOfTheGoodsFile) {
    const fs::path backups = place.dir.file("tvBackup");
    fs::create_directories(backups);
    for (int day = 1; day <= 9; ++day)
        writeBytes(backups / ("~tv品名ファイル~2001" + std::string(day < 10 ? "0" : "") +
                              std::to_string(day) + ".tvf"),
                   "old");
    ScriptedMessages messages;
    Ledger book(place.folders);
    ASSERT_TRUE(open(book));
    ASSERT_TRUE(book.closeLedger());
    const MString today = backupNameFor(MString(u"tv品名ファイル.x"), MDate::today());
    const std::string name = today.toUtf8().substr(0, today.toUtf8().size() - 4) + ".tvf";
    EXPECT_EQ(readBytes(backups / name), readBytes(place.goodsFile()));
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(backups))
        copies += entry.path().extension() == ".tvf";
    EXPECT_EQ(copies, 8);
    EXPECT_FALSE(fs::exists(backups / "~tv品名ファイル~200101.tvf"));
    EXPECT_FALSE(fs::exists(backups / "~tv品名ファイル~200102.tvf"));
    EXPECT_TRUE(fs::exists(backups / MString(backupNameFor(place.book(), MDate::today())).toUtf8()));
}

// A write failure at each file step of the update and of the close after it; then a kill at each
// step. A reported update is kept; an unreported fault did no harm; the book never claims goods
// its goods-name file lacks.
TEST_F(GoodsFileSafety, UpdateSurvivesAFaultAtEveryStep) {
    auto update = [&](Ledger& book, bool& reported) {
        reported = updateGoodsFromMaster(book, place.folders.program);
        return book.closeLedger() && reported;
    };
    int64_t steps = 0;
    {
        ScriptedMessages messages;
        Ledger book(place.folders);
        ASSERT_TRUE(open(book));
        File::injectFault(0, File::Fault::None);
        bool reported = false;
        ASSERT_TRUE(update(book, reported));
        steps = File::stepsTaken();
        EXPECT_TRUE(messages.empty());
    }
    ASSERT_GT(steps, 5);
    for (int64_t step = 1; step <= steps; ++step) {
        restart();
        bool reported = false, allWell = false;
        size_t shown = 0;
        {
            ScriptedMessages messages;
            Ledger book(place.folders);
            ASSERT_TRUE(open(book));
            File::injectFault(step, File::Fault::Fail);
            allWell = update(book, reported);
            File::injectFault(0, File::Fault::None);
            shown = messages.shown().size();
        }
        // Whatever failed without a word must have done no harm: the update is there.
        expectConsistent(reported || (allWell && shown == 0), "fail at " + std::to_string(step));
        if (!allWell) {
            EXPECT_GT(shown, 0u) << "fail at " << step;
        }
    }
    for (int64_t step = 1; step <= steps; ++step) {
        restart();
        const pid_t child = fork();
        if (child == 0) {
            installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
            Ledger book(place.folders);
            if (!open(book)) _exit(2);
            File::injectFault(step, File::Fault::Kill);
            bool reported = false;
            update(book, reported);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), File::kKilledExitCode) << step;
        expectConsistent(false, "kill at " + std::to_string(step));
    }
}

} // namespace
} // namespace tavimo::test::ledgertest
