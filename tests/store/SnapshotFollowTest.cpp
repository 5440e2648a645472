// A commit writes into the snapshot only the blocks the book changed in, in place: the snapshot
// stays a byte copy of the book as of the last commit, its seal stays true, and a commit cut short
// inside the snapshot leaves the book whole.
#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BookFile.h"
#include "store/RecordHistory.h"
#include "store/Snapshot.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tavimo::test {
namespace {

using namespace storetest;

namespace fs = std::filesystem;

// Each change is committed on one open book, in turn; the snapshot must equal the book after each.
TEST(SnapshotFollow, StaysAByteCopyOfTheBookAfterEveryKindOfCommit) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("f.tdb");
    makeBook(path, {u"前"});
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    RecordHistory history(
        book.tags(), [] { return std::vector<uint8_t>(); }, [](const std::vector<uint8_t>&) {});
    history.checkpoint();

    const std::u16string longText(400, u'長');
    const struct {
        const char* name;
        std::function<bool()> change;
    } changes[] = {
        {"a text added", [&] { return book.addTextChain(u"一") != nullptr; }},
        // Enough new slots to move the directory over many blocks.
        {"the book grows",
         [&] {
             for (int i = 0; i < 300; ++i)
                 book.addTextChain(longText);
             return true;
         }},
        {"texts freed",
         [&] {
             book.freeChain(book.tags().findKind(kTextKind)->slot);
             return true;
         }},
        {"a save without snapshot first",
         [&] {
             book.addTextChain(u"保存だけ");
             return book.save() && book.addTextChain(u"その後") != nullptr;
         }},
        // New slots taken back: the book gets shorter.
        {"an undo shrinks the book",
         [&] {
             history.checkpoint();
             for (int i = 0; i < 50; ++i)
                 book.addTextChain(longText);
             history.checkpoint();
             return history.undo();
         }},
        {"a password set",
         [&] {
             std::string password = "abcd1234";
             return book.setPassword(password);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change());
        ASSERT_TRUE(book.commit(true));
        EXPECT_EQ(fileBytes(dir.file("f.$$$")), fileBytes(dir.file("f.tdb")));
        EXPECT_EQ(judgeSnapshot(path, book.snapshotPath()), SnapshotState::Sealed);
    }
    EXPECT_TRUE(messages.empty());
}

// A stop while the snapshot is written in place leaves it matching no seal; the book, pushed to
// the disk before, matches the seal and opens as it is, without a set-aside copy or a message.
TEST(SnapshotFollow, ASnapshotCutShortInsideACommitGivesWayToTheWholeBook) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("c.tdb");
    makeBook(path, {u"前"});
    std::vector<uint8_t> cut;
    {
        BookFile book;
        ASSERT_EQ(book.open(path), 1);
        ASSERT_TRUE(book.loadRecords());
        book.addTextChain(u"後");
        ASSERT_TRUE(book.commit(true));
        cut = fileBytes(dir.file("c.$$$"));
        // What a kill halfway through the block writes leaves: the start of the old state.
        cut.resize(cut.size() - 10);
        const auto seal = fileBytes(dir.file("c.$$$.seal"));
        const auto bookBytes = fileBytes(dir.file("c.tdb"));
        book.closeWithoutSaving();
        putFileBytes(dir.file("c.$$$"), cut);
        putFileBytes(dir.file("c.$$$.seal"), seal);
        putFileBytes(dir.file("c.tdb"), bookBytes);
    }
    const auto whole = fileBytes(dir.file("c.tdb"));
    ASSERT_EQ(judgeSnapshot(path, dir.pathOf("c.$$$")), SnapshotState::Interrupted);

    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(textsOf(book), (std::set<std::u16string>{u"前", u"後"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fileBytes(dir.file("c.tdb")), whole);
    EXPECT_EQ(fileBytes(dir.file("c.$$$")), whole);
    EXPECT_FALSE(fs::exists(dir.file("c.$$$.damaged")));
}

// Copies a crash cut short (the snapshot's temporary copy, its seal's, the name earlier versions
// copied into) do not outlive the next open.
TEST(SnapshotFollow, LeftoverCopiesAreRemovedAtTheNextOpen) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("l.tdb");
    makeBook(path, {u"前"});
    for (const char* name : {"l.$$$.new", "l.$$$.tmp", "l.$$$.seal.tmp"})
        putFileBytes(dir.file(name), {1, 2, 3});
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    for (const char* name : {"l.$$$.new", "l.$$$.tmp", "l.$$$.seal.tmp"})
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
}

} // namespace
} // namespace tavimo::test
