// A book survives a full disk, a power cut, a damaged snapshot, a second writer and readers that
// look while it is written.
#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/Backup.h"
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/BookHeader.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tavimo::test {
namespace {

using namespace storetest;

namespace fs = std::filesystem;

const std::u16string kUncleanEnd =
    u"前回使用時、正しく終了していません。\n前回入力したデータの一部が消失している可能性があります。\n\n"
    u"(原因)\n・パソコンを終了せずに電源を切ってしまった。\n・タビモ家計簿を強制終了させた。";
const std::u16string kWriteFailed = u"ファイルへの書込に失敗しました。";
const std::u16string kDamagedSnapshot =
    u"復元用のファイルが壊れているため、家計簿ファイルの復元には使用しませんでした。";

bool contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// Two processes meet at a named step of the book file: the child says it has arrived and waits
// there until the parent lets it go on (or is gone).
struct Meeting {
    Meeting() {
        if (pipe(toParent) != 0 || pipe(toChild) != 0) ADD_FAILURE() << "no pipes";
    }
    ~Meeting() {
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            close(fd);
    }
    void arrive() {
        char c = 'a';
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
    }
    bool awaitArrival() {
        char c = 0;
        return read(toParent[0], &c, 1) == 1;
    }
    void release() {
        char c = 'r';
        (void)!write(toChild[1], &c, 1);
    }
    int toParent[2] = {-1, -1};
    int toChild[2] = {-1, -1};
};

Meeting* meeting = nullptr;
const char* meetingStep = nullptr;

void meetAtStep(const char* step) {
    if (meeting && std::strcmp(step, meetingStep) == 0) {
        Meeting* m = meeting;
        meeting = nullptr; // once
        m->arrive();
    }
}

// Runs `work` in a child process that stops at `step`; `whileThere` runs in this process while it
// waits there. The child's exit code (0 when `work` gave true).
int runChildStoppingAt(const char* step, const std::function<bool()>& work,
                       const std::function<void()>& whileThere) {
    Meeting m;
    const pid_t child = fork();
    if (child == 0) {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        meeting = &m;
        meetingStep = step;
        BookFile::stepHook = meetAtStep;
        _exit(work() ? 0 : 1);
    }
    if (m.awaitArrival())
        whileThere();
    else
        ADD_FAILURE() << "the child never reached " << step;
    m.release();
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every amount of room on the disk, from none to enough: a save that runs out fails, says so,
// writes no header over an unfinished book, keeps the snapshot and the earlier backup, and the
// next open gives the book as it was before that save. As long as the room runs out before the
// file has grown, the book is not touched at all.
TEST(Durability, AFullDiskAnywhereInASaveLosesNothing) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("f.tdb");
    makeBook(path, {u"前"});
    const MDate day = MDate::make(2025, 6, 1);
    ASSERT_TRUE(makeAutomaticBackup(path, day));
    const fs::path backup = dir.file("tvBackup/~f~250601.bak");
    const auto before = fileBytes(dir.file("f.tdb"));
    const auto backupBefore = fileBytes(backup);

    int failures = 0;
    for (int64_t room = 0;; room += 53) {
        SCOPED_TRACE(room);
        putFileBytes(dir.file("f.tdb"), before);
        messages.clear();
        int64_t grown = 0;
        bool saved = false;
        {
            BookFile book;
            ASSERT_EQ(book.open(path), 1);
            ASSERT_TRUE(book.loadRecords());
            book.addTextChain(std::u16string(60, u'後'));
            book.addTextChain(u"後の二");
            grown = bookfile::layoutSize(book.tags().slotCount(), 64) - int64_t(before.size());
            File::failWritesAfter(room);
            saved = book.close();
            File::failWritesAfter(-1);
            EXPECT_EQ(book.makeAutomaticBackup(day), saved);
        }
        if (saved) {
            EXPECT_TRUE(messages.empty());
            EXPECT_FALSE(fs::exists(dir.file("f.$$$")));
            break;
        }
        ++failures;
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(contains(messages.last(), kWriteFailed));
        EXPECT_EQ(fileBytes(dir.file("f.$$$")), before);
        EXPECT_EQ(fileBytes(backup), backupBefore);
        if (room < grown) {
            EXPECT_EQ(fileBytes(dir.file("f.tdb")), before);
        }

        messages.clear();
        BookFile again;
        ASSERT_EQ(again.open(path), 1);
        EXPECT_EQ(messages.last(), kUncleanEnd);
        ASSERT_TRUE(again.loadRecords());
        EXPECT_EQ(textsOf(again), std::set<std::u16string>{u"前"});
        EXPECT_TRUE(checkBook(again).problems.empty());
        EXPECT_TRUE(again.close());
        EXPECT_FALSE(fs::exists(dir.file("f.$$$")));
    }
    EXPECT_GT(failures, 10);
    // The last round went through: the book holds everything.
    BookFile done;
    ASSERT_EQ(done.open(path), 1);
    ASSERT_TRUE(done.loadRecords());
    EXPECT_EQ(textsOf(done), (std::set<std::u16string>{u"前", std::u16string(60, u'後'), u"後の二"}));
}

std::vector<std::string>* syncs = nullptr;
void recordSync(const MString& path) {
    if (syncs) syncs->push_back(path.toUtf8());
}

// A save is on the disk before the snapshot is refreshed or removed, and every rename and removal
// of a snapshot or backup is followed by a sync of its folder.
TEST(Durability, TheBookReachesTheDiskBeforeItsSnapshotAndEveryRenameItsFolder) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("s.tdb");
    makeBook(path, {u"一"});
    const std::string book = dir.file("s.tdb").string();
    const std::string folder = dir.path().string();
    std::vector<std::string> seen;
    syncs = &seen;
    File::syncObserver = recordSync;
    {
        BookFile file;
        ASSERT_EQ(file.open(path), 1);
        ASSERT_TRUE(file.loadRecords());
        // The seal (naming the snapshot in place and the new one) on the disk before the new
        // snapshot is renamed into place, and the new snapshot before its rename.
        EXPECT_EQ(seen, (std::vector<std::string>{dir.file("s.$$$.seal.tmp").string(), folder,
                                                  dir.file("s.$$$.tmp").string(), folder}));
        seen.clear();
        file.addTextChain(u"二");
        ASSERT_TRUE(file.commit(true));
        // The book, then the seal naming the snapshot before and after, then the snapshot, which
        // takes the changed blocks in place.
        EXPECT_EQ(seen, (std::vector<std::string>{book, dir.file("s.$$$.seal.tmp").string(), folder,
                                                  dir.file("s.$$$").string()}));
        seen.clear();
        file.addTextChain(u"三");
        ASSERT_TRUE(file.close());
        EXPECT_EQ(seen, (std::vector<std::string>{book, folder}));
        seen.clear();
        ASSERT_TRUE(file.makeAutomaticBackup(MDate::make(2025, 6, 2)));
        EXPECT_EQ(seen, (std::vector<std::string>{dir.file("tvBackup/~s~250602.bak.tmp").string(),
                                                  dir.file("tvBackup").string()}));
    }
    File::syncObserver = nullptr;
    syncs = nullptr;
}

struct SnapshotDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

void PrintTo(const SnapshotDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedSnapshot : public testing::TestWithParam<SnapshotDamage> {};

// A snapshot that is not a whole book never replaces the book: it is kept aside under a name of
// its own, the user is told where, and the book opens as it is with a fresh snapshot.
TEST_P(DamagedSnapshot, IsKeptAsideAndNeverReplacesTheBook) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("d.tdb");
    makeBook(path, {u"本物", std::u16string(70, u'長'), u"三つ目"});
    const auto book = fileBytes(dir.file("d.tdb"));
    std::vector<uint8_t> snapshot = book;
    GetParam().damage(snapshot);
    putFileBytes(dir.file("d.$$$"), snapshot);
    putFileBytes(dir.file("d.$$$.damaged"), {'e', 'a', 'r', 'l', 'i', 'e', 'r'});

    BookFile file;
    ASSERT_EQ(file.open(path), 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last(), kDamagedSnapshot + u"\n壊れたファイルは次の名前で残してあります。\n\nfile:" +
                                   dir.pathOf("d.$$$.damaged2").str());
    EXPECT_EQ(fileBytes(dir.file("d.$$$.damaged2")), snapshot);
    EXPECT_EQ(fileBytes(dir.file("d.$$$.damaged")),
              (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(fileBytes(dir.file("d.tdb")), book);
    EXPECT_EQ(fileBytes(dir.file("d.$$$")), book);
    ASSERT_TRUE(file.loadRecords());
    EXPECT_EQ(textsOf(file).size(), 3u);
}

size_t directoryAt(const std::vector<uint8_t>& b) {
    return 808 + size_t(i32At(b, 380)) * size_t(i32At(b, 384));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSnapshot,
    testing::Values(SnapshotDamage{"CutInTheHeader", [](std::vector<uint8_t>& b) { b.resize(200); }},
                    SnapshotDamage{"CutInTheSlots", [](std::vector<uint8_t>& b) { b.resize(808 + 64 * 3); }},
                    SnapshotDamage{"CutInTheDirectory", [](std::vector<uint8_t>& b) { b.pop_back(); }},
                    SnapshotDamage{"DirectoryMarkerGone",
                                   [](std::vector<uint8_t>& b) { putAt(b, directoryAt(b) + 4, 0); }},
                    SnapshotDamage{"DirectoryCountWrong",
                                   [](std::vector<uint8_t>& b) { putAt(b, directoryAt(b) + 8, 4); }},
                    SnapshotDamage{"NotABook",
                                   [](std::vector<uint8_t>& b) {
                                       b.assign({'n', 'o', 't', ' ', 'a', ' ', 'b'});
                                   }}),
    [](const testing::TestParamInfo<SnapshotDamage>& info) { return std::string(info.param.name); });

// A writer that closes removes its snapshot while it still holds the book: a second writer that
// opens the moment the lock is free finds a clean book with the first writer's change, not a
// stale snapshot to restore over it.
TEST(Durability, ASecondWriterRightAfterAFirstOneFindsNoStaleSnapshot) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("w.tdb");
    makeBook(path, {u"最初"});
    const int code = runChildStoppingAt(
        "unlocked",
        [&] {
            BookFile first;
            if (first.open(path) != 1 || !first.loadRecords()) return false;
            first.addTextChain(u"一人目");
            return first.close();
        },
        [&] {
            BookFile second;
            ASSERT_EQ(second.open(path), 1);
            EXPECT_TRUE(messages.empty()) << "no unclean end";
            ASSERT_TRUE(second.loadRecords());
            EXPECT_EQ(textsOf(second), (std::set<std::u16string>{u"最初", u"一人目"}));
            second.addTextChain(u"二人目");
            EXPECT_TRUE(second.close());
        });
    EXPECT_EQ(code, 0);
    BookFile book;
    ASSERT_EQ(book.openForInspection(path), 1);
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(textsOf(book), (std::set<std::u16string>{u"最初", u"一人目", u"二人目"}));
}

// A reader that looks while a writer is in the middle of a save never sees the half-written book:
// it reads the writer's snapshot, the book as of its last commit.
TEST(Durability, AReaderDuringASaveReadsTheLastCommit) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("r.tdb");
    makeBook(path, {u"確定"});
    const int code = runChildStoppingAt(
        "slots written",
        [&] {
            BookFile writer;
            if (writer.open(path) != 1 || !writer.loadRecords()) return false;
            for (int i = 0; i < 40; ++i)
                writer.addTextChain(std::u16string(30, char16_t(u'あ' + i)));
            return writer.close();
        },
        [&] {
            BookFile reader;
            ASSERT_EQ(reader.openForInspection(path), 1);
            EXPECT_TRUE(reader.readsSnapshot());
            ASSERT_TRUE(reader.loadRecords());
            EXPECT_EQ(textsOf(reader), std::set<std::u16string>{u"確定"});
            EXPECT_TRUE(checkBook(reader).problems.empty());
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(messages.empty());
    BookFile after;
    ASSERT_EQ(after.openForInspection(path), 1);
    EXPECT_FALSE(after.readsSnapshot());
    ASSERT_TRUE(after.loadRecords());
    EXPECT_EQ(textsOf(after).size(), 41u);
}

// Without a snapshot to read, a reader waits for the writer to finish and then reads its book;
// a writer waits for a reader in the same way.
TEST(Durability, ReaderAndWriterWaitBrieflyForEachOther) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("q.tdb");
    makeBook(path, {u"前"});
    Meeting m;
    const pid_t writerProcess = fork();
    if (writerProcess == 0) {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        meeting = &m;
        meetingStep = "slots written";
        BookFile::stepHook = meetAtStep;
        BookFile writer;
        if (writer.open(path) != 1 || !writer.loadRecords()) _exit(1);
        writer.addTextChain(u"後");
        if (!writer.save()) _exit(1);
        usleep(300 * 1000); // still holding the book
        _exit(writer.close() ? 0 : 1);
    }
    ASSERT_TRUE(m.awaitArrival());
    fs::remove(dir.file("q.$$$"));
    m.release();
    {
        BookFile reader;
        ASSERT_EQ(reader.openForInspection(path), 1);
        EXPECT_FALSE(reader.readsSnapshot());
        ASSERT_TRUE(reader.loadRecords());
        EXPECT_EQ(textsOf(reader), (std::set<std::u16string>{u"前", u"後"}));
    }
    int status = 0;
    waitpid(writerProcess, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The reader is a process of its own: a forked copy of an open descriptor would share its lock.
    Meeting looking;
    const pid_t readerProcess = fork();
    if (readerProcess == 0) {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        BookFile reader;
        const bool opened = reader.openForInspection(path) == 1;
        looking.arrive();
        usleep(300 * 1000);
        _exit(opened ? 0 : 1);
    }
    ASSERT_TRUE(looking.awaitArrival());
    looking.release();
    {
        BookFile writer;
        EXPECT_EQ(writer.open(path), 1) << "the writer waited for the reader";
    }
    waitpid(readerProcess, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tavimo::test
