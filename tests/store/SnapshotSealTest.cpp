// Which snapshot may replace a book, the snapshot's name, and the failures of a commit, an open
// and a backup that must be reported.
#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BookFile.h"
#include "store/Snapshot.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace tavimo::test {
namespace {

using namespace storetest;

namespace fs = std::filesystem;

const std::u16string kWriteFailed = u"ファイルへの書込に失敗しました。";
const std::u16string kDamagedSnapshot =
    u"復元用のファイルが壊れているため、家計簿ファイルの復元には使用しませんでした。";

bool startsWith(const std::u16string& text, const std::u16string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The snapshot (and its seal) a book leaves when its process ends inside a session.
void leaveSnapshotOf(const MString& path, std::u16string_view text) {
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    book.addTextChain(text);
    ASSERT_TRUE(book.commit(true));
    // Taken before the close removes them.
    const MString snapshot = book.snapshotPath();
    const auto bytes = fileBytes(snapshot.toUtf8());
    const auto seal = fileBytes(sealPathFor(snapshot).toUtf8());
    book.close();
    putFileBytes(snapshot.toUtf8(), bytes);
    putFileBytes(sealPathFor(snapshot).toUtf8(), seal);
}

TEST(SnapshotName, KeepsTheUsualNameAndGivesOtherBooksOneOfTheirOwn) {
    const struct {
        const char* book;
        const char* snapshot;
    } cases[] = {
        {"/d/a.tdb", "/d/a.$$$"}, {"/d/a.TDB", "/d/a.$$$"},         {"/d/a.old", "/d/a.old~$$$"},
        {"/d/a", "/d/a~$$$"},     {"/d/a.old.tdb", "/d/a.old.$$$"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapshotPathFor(MString::fromUtf8(c.book)).toUtf8(), c.snapshot) << c.book;
}

// Two books of one base name in one folder: each keeps its own snapshot, so opening one while the
// other is open (or was left unclosed) never brings the other's records into it.
TEST(SnapshotName, TwoBooksOfOneBaseNameNeverShareASnapshot) {
    TempDir dir;
    ScriptedMessages messages;
    makeBook(dir.pathOf("a.tdb"), {u"本"});
    makeBook(dir.pathOf("a.old"), {u"旧"});
    BookFile first;
    ASSERT_EQ(first.open(dir.pathOf("a.tdb")), 1);
    BookFile second;
    ASSERT_EQ(second.open(dir.pathOf("a.old")), 1);
    ASSERT_TRUE(second.loadRecords());
    EXPECT_EQ(textsOf(second), (std::set<std::u16string>{u"旧"}));
    EXPECT_TRUE(messages.empty());
}

// A snapshot with a few garbled bytes inside a record is still a whole book to look at; its seal
// tells it apart. It is kept aside, the user told, and the book opens as it is.
TEST(SnapshotSeal, AGarbledSealedSnapshotNeverReplacesTheBook) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("g.tdb");
    makeBook(path, {u"本物"});
    leaveSnapshotOf(path, u"コミット");
    // The book as a later save left it, so that it matches no sealed state either.
    std::vector<uint8_t> later = fileBytes(dir.file("g.tdb"));
    later.at(396 - 4) ^= 0x01; // the date of the last save
    putFileBytes(dir.file("g.tdb"), later);
    std::vector<uint8_t> snapshot = fileBytes(dir.file("g.$$$"));
    snapshot.at(808 + 10) ^= 0x5A; // inside the first record's body
    putFileBytes(dir.file("g.$$$"), snapshot);
    ASSERT_TRUE(isWholeBook(dir.pathOf("g.$$$")));
    const auto book = fileBytes(dir.file("g.tdb"));

    BookFile file;
    ASSERT_EQ(file.open(path), 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(startsWith(messages.last(), kDamagedSnapshot));
    EXPECT_EQ(fileBytes(dir.file("g.tdb")), book);
    EXPECT_EQ(fileBytes(dir.file("g.$$$.damaged")), snapshot);
    EXPECT_EQ(fileBytes(dir.file("g.$$$")), book);
}

// The sealed snapshot of the last commit replaces a book that a crash left later or unfinished.
TEST(SnapshotSeal, ASealedSnapshotReplacesTheBook) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("s.tdb");
    makeBook(path, {u"前"});
    leaveSnapshotOf(path, u"コミット");
    std::vector<uint8_t> book = fileBytes(dir.file("s.tdb"));
    book.resize(book.size() - 30); // a save cut short
    putFileBytes(dir.file("s.tdb"), book);

    BookFile file;
    ASSERT_EQ(file.open(path), 1);
    ASSERT_TRUE(file.loadRecords());
    EXPECT_EQ(textsOf(file), (std::set<std::u16string>{u"前", u"コミット"}));
    EXPECT_FALSE(fs::exists(dir.file("s.$$$.before")));
}

// A snapshot without a seal, as other software leaves it: a sound one replaces the book, which is
// first kept beside it; one the full check finds broken is kept aside and the book stays.
TEST(SnapshotSeal, AnUnsealedSnapshotIsCheckedFullyAndTheBookKeptFirst) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("u.tdb");
    makeBook(path, {u"前"});
    leaveSnapshotOf(path, u"コミット");
    fs::remove(dir.file("u.$$$.seal"));
    const auto book = fileBytes(dir.file("u.tdb"));
    {
        BookFile file;
        ASSERT_EQ(file.open(path), 1);
        ASSERT_TRUE(file.loadRecords());
        EXPECT_EQ(textsOf(file), (std::set<std::u16string>{u"前", u"コミット"}));
        EXPECT_EQ(fileBytes(dir.file("u.$$$.before")), book);
        EXPECT_TRUE(fs::exists(dir.file("u.$$$.seal"))) << "sealed as the recovery point now";
    }
    // Slots 2 and 3 hold the long text; the continuation's first word garbled breaks its chain
    // while the file stays whole to look at.
    leaveSnapshotOf(path, std::u16string(40, u'長'));
    fs::remove(dir.file("u.$$$.seal"));
    std::vector<uint8_t> snapshot = fileBytes(dir.file("u.$$$"));
    snapshot.at(808 + 3 * 64) ^= 0x5A;
    putFileBytes(dir.file("u.$$$"), snapshot);
    ASSERT_TRUE(isWholeBook(dir.pathOf("u.$$$")));
    ASSERT_FALSE(passesFullCheck(dir.pathOf("u.$$$")));
    const auto bookNow = fileBytes(dir.file("u.tdb"));
    BookFile file;
    ASSERT_EQ(file.open(path), 1);
    EXPECT_EQ(fileBytes(dir.file("u.tdb")), bookNow);
    EXPECT_TRUE(fs::exists(dir.file("u.$$$.damaged")));
}

// A commit whose snapshot cannot be refreshed is not stored: it says so and gives false.
TEST(RecoveryPoint, ACommitWhoseSnapshotFailsIsReported) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("c.tdb");
    makeBook(path, {u"前"});
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    book.addTextChain(u"一");
    File::injectFault(0, File::Fault::None);
    ASSERT_TRUE(book.save());
    const int64_t saveSteps = File::stepsTaken();
    book.addTextChain(u"二");
    const unsigned failedBefore = BookFile::failedSaves();
    File::injectFault(saveSteps + 1, File::Fault::Fail); // the first write of the snapshot
    EXPECT_FALSE(book.commit(true));
    File::injectFault(0, File::Fault::None);
    EXPECT_NE(BookFile::failedSaves(), failedBefore);
    EXPECT_TRUE(startsWith(messages.last(), kWriteFailed));
    EXPECT_EQ(judgeSnapshot(path, book.snapshotPath()), SnapshotState::Sealed);
    EXPECT_TRUE(book.commit(true)) << "goes through once there is room again";
}

// An open that had no room for the snapshot writes nothing into the book until one is made.
TEST(RecoveryPoint, NoSaveWithoutASnapshot) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("n.tdb");
    makeBook(path, {u"前"});
    const auto before = fileBytes(dir.file("n.tdb"));
    BookFile book;
    File::injectFault(1, File::Fault::Fail); // the snapshot's copy is never made
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    ASSERT_FALSE(fs::exists(dir.file("n.$$$")));
    File::failWritesAfter(0);
    book.addTextChain(u"後");
    EXPECT_FALSE(book.save());
    EXPECT_TRUE(startsWith(messages.last(), kWriteFailed));
    EXPECT_EQ(fileBytes(dir.file("n.tdb")), before);
    File::failWritesAfter(-1);
    ASSERT_TRUE(book.save());
    EXPECT_EQ(fileBytes(dir.file("n.$$$")), before) << "the recovery point came first";
}

// A backup that cannot be made is reported, not silent.
TEST(RecoveryPoint, AFailedBackupIsReported) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("b.tdb");
    makeBook(path, {u"前"});
    putFileBytes(dir.file("tvBackup"), {'x'}); // a file where the folder should be
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    ASSERT_TRUE(book.close());
    const unsigned failedBefore = BookFile::failedSaves();
    EXPECT_FALSE(book.makeAutomaticBackup(MDate::make(2025, 6, 2)));
    EXPECT_NE(BookFile::failedSaves(), failedBefore);
    EXPECT_TRUE(startsWith(messages.last(), u"自動バックアップの作成に失敗しました。"));
}

} // namespace
} // namespace tavimo::test
