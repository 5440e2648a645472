// The recovery snapshot, the dated backups, a book held by another process and read-only books.
#include "foundation/FileSystem.h"
#include "store/Backup.h"
#include "store/BookFile.h"
#include "store/StoreTestHelpers.h"
#include "support/CliRunner.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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
const std::u16string kReadOnly =
    u"参照モードでオープンします。\n参照モードでは、既存データの閲覧のみ可能です。\n"
    u"データの追加・編集を行ってもファイルに反映されません。\n\n"
    u"このファイルは書込不可能なメディア上にあるか、[読み取り専用]属性がセットされています。";

// Builds a closed book holding one text record; it is the overload these tests reach with a single
// text, and unlike the shared helper it does not check what close returns.
void makeBook(const MString& path, std::u16string_view text) {
    BookFile book;
    ASSERT_TRUE(book.create(path));
    book.addTextChain(text);
    book.close();
}

TEST(Recovery, SnapshotFollowsOpenCommitAndClose) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("s.tdb");
    makeBook(path, u"一");
    fs::permissions(dir.file("s.tdb"), fs::perms::owner_read | fs::perms::owner_write);
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(book.snapshotPath(), dir.pathOf("s.$$$"));
    EXPECT_EQ(fileBytes(dir.file("s.$$$")), fileBytes(dir.file("s.tdb")));
    EXPECT_EQ(fs::status(dir.file("s.$$$")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const auto atOpen = fileBytes(dir.file("s.$$$"));

    book.addTextChain(u"二");
    ASSERT_TRUE(book.commit(false));
    EXPECT_EQ(fileBytes(dir.file("s.$$$")), atOpen);
    ASSERT_TRUE(book.commit(true));
    EXPECT_EQ(fileBytes(dir.file("s.$$$")), fileBytes(dir.file("s.tdb")));
    book.close();
    // A clean close removes the snapshot, so a snapshot found at the next open always means the
    // last session did not close.
    EXPECT_FALSE(fs::exists(dir.file("s.$$$")));
    EXPECT_TRUE(messages.empty());
}

// The child opens, changes, commits, changes and saves more, and is killed. The next open restores
// the last commit and says so; the checker finds the restored book sound.
TEST(Recovery, KilledProcessComesBackAsTheLastCommit) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("k.tdb");
    makeBook(path, u"作成時");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        BookFile book;
        if (book.open(path) != 1 || !book.loadRecords()) _exit(2);
        book.addTextChain(u"コミット済み");
        if (!book.commit(true)) _exit(3);
        // Overwrites the first text record the tags find; since the reopened book must hold both
        // original texts, this change has to vanish along with the saved-only and memory-only
        // records.
        book.updateTextChain(book.tags().findKind(kTextKind)->slot, std::u16string(80, u'消'));
        book.addTextChain(u"保存のみ");
        book.save(); // reaches the book file but not the snapshot
        book.addTextChain(u"メモリのみ");
        (void)!write(ready[1], "k", 1);
        // The child waits here for ever, so it never closes the book; only the parent's SIGKILL
        // ends it.
        for (;;)
            pause();
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms the child died by the signal and not through one of its _exit codes, which would
    // mean a setup step failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(dir.file("k.$$$")));

    {
        BookFile book;
        ASSERT_EQ(book.open(path), 1);
        EXPECT_EQ(messages.last(), kUncleanEnd);
        ASSERT_TRUE(book.loadRecords());
        EXPECT_EQ(textsOf(book), (std::set<std::u16string>{u"作成時", u"コミット済み"}));
        book.close();
    }
    EXPECT_FALSE(fs::exists(dir.file("k.$$$")));
    // The command-line checker must also accept the restored file, as a check separate from the
    // in-process load.
    const CliResult check = runCli({"check", dir.file("k.tdb").string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST(Recovery, AStrayFileUnderTheSnapshotNameNeverReplacesTheBook) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("x.tdb");
    makeBook(path, u"本物");
    const auto original = fileBytes(dir.file("x.tdb"));
    // Bytes that are not a book, placed under the snapshot's name before any session.
    putFileBytes(dir.file("x.$$$"), {'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'});
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    // Exactly one message, telling where the stray file was moved.
    EXPECT_EQ(messages.shown().size(), 1u); // where the stray file went
    EXPECT_EQ(fileBytes(dir.file("x.tdb")), original);
    // The open sets the stray bytes aside under the .damaged name and writes a fresh snapshot that
    // copies the book.
    EXPECT_EQ(fileBytes(dir.file("x.$$$")), original); // a real snapshot in its place
    EXPECT_EQ(fileBytes(dir.file("x.$$$.damaged")),
              (std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'}));
}

TEST(Recovery, ASecondProcessFindsTheBookInUse) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("u.tdb");
    makeBook(path, u"使用中");
    BookFile holder;
    ASSERT_EQ(holder.open(path), 1);
    const pid_t child = fork();
    if (child == 0) {
        ScriptedMessages childMessages;
        BookFile other;
        const int result = other.open(path);
        // _exit ends the child without running destructors for `other` or for the `holder` copy it
        // inherited through fork; the exit code carries the three checks back to the parent.
        _exit(result == 0 && other.isInUse() && childMessages.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The second open must not touch the holder's snapshot even though it fails.
    EXPECT_TRUE(fs::exists(dir.file("u.$$$"))); // the holder's snapshot is untouched
}

TEST(Recovery, ReadOnlyFileOpensForViewingAndLeavesNoTrace) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("r.tdb");
    makeBook(path, u"閲覧");
    // Read permission only, so the open falls back to viewing.
    fs::permissions(dir.file("r.tdb"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = fileBytes(dir.file("r.tdb"));
    {
        BookFile book;
        ASSERT_EQ(book.open(path), 1);
        EXPECT_TRUE(book.isReadOnly());
        EXPECT_EQ(messages.last(), kReadOnly);
        ASSERT_TRUE(book.loadRecords());
        EXPECT_EQ(textsOf(book), std::set<std::u16string>{u"閲覧"});
        book.addTextChain(u"書けない");
        EXPECT_FALSE(book.save());
        EXPECT_FALSE(book.commit(true));
        book.close();
        EXPECT_FALSE(book.makeAutomaticBackup());
    }
    EXPECT_EQ(fileBytes(dir.file("r.tdb")), before);
    EXPECT_FALSE(fs::exists(dir.file("r.$$$")));
    EXPECT_FALSE(fs::exists(dir.file("tvBackup")));
    // Gives the owner write permission back once the checks are done.
    fs::permissions(dir.file("r.tdb"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(Recovery, CreateRefusesAHeldOrReadOnlyFileAndDropsAStaleSnapshot) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("c.tdb");
    makeBook(path, u"古い");
    {
        BookFile holder;
        ASSERT_EQ(holder.open(path), 1);
        BookFile other;
        EXPECT_FALSE(other.create(path));
        EXPECT_NE(messages.last().find(u"ファイルの作成に失敗しました。"), std::u16string::npos);
    }
    // Read permission only, so the second create fails on a file it cannot write.
    fs::permissions(dir.file("c.tdb"), fs::perms::owner_read);
    messages.clear();
    {
        BookFile other;
        EXPECT_FALSE(other.create(path));
        EXPECT_EQ(messages.shown().size(), 1u);
    }
    // Write permission back, so the create below can replace the book.
    fs::permissions(dir.file("c.tdb"), fs::perms::owner_read | fs::perms::owner_write);

    // A snapshot left by the replaced book must not come back over the new one.
    putFileBytes(dir.file("c.$$$"), fileBytes(dir.file("c.tdb")));
    {
        BookFile fresh;
        ASSERT_TRUE(fresh.create(path));
    }
    EXPECT_FALSE(fs::exists(dir.file("c.$$$")));
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    EXPECT_TRUE(textsOf(book).empty());
}

// Names of every file in the backup folder, as UTF-8, in whatever order listFiles gives them.
std::vector<std::string> backupsIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& name : listFiles(MString::fromUtf8(dir.file("tvBackup").string()), u"*"))
        names.push_back(name.toUtf8());
    return names;
}

TEST(Backup, OneBackupPerDayAndTheNewestEightKept) {
    TempDir dir;
    ScriptedMessages messages;
    const MString path = dir.pathOf("家計簿.tdb");
    makeBook(path, u"控え");
    const MDate day = MDate::make(2024, 3, 9);
    for (int i = 0; i < 3; ++i) {
        BookFile book;
        ASSERT_EQ(book.open(path), 1);
        book.close();
        EXPECT_TRUE(book.makeAutomaticBackup(day));
    }
    // Three backups on one day leave a single file named from the book's base name and the date as
    // two-digit year, month and day, holding the book's bytes.
    EXPECT_EQ(backupsIn(dir), std::vector<std::string>{"~家計簿~240309.bak"});
    EXPECT_EQ(fileBytes(dir.file("tvBackup/~家計簿~240309.bak")), fileBytes(dir.file("家計簿.tdb")));

    // Nine from earlier days: the oldest goes. A second book in the folder keeps its own eight.
    makeBook(dir.pathOf("other.tdb"), u"別");
    // Dummy backups for days 240201 to 240208 for each book; they hold one byte each, so only
    // their names can decide which ones are kept.
    for (int d = 1; d <= 8; ++d) {
        putFileBytes(
            dir.file("tvBackup/~家計簿~2402" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ".bak"),
            {1});
        putFileBytes(
            dir.file("tvBackup/~other~2402" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ".bak"),
            {1});
    }
    // Worked numbers: this book then has 240201–240208 plus 240309 plus the new 240310, ten in
    // all, and keeping the newest eight drops 240201 and 240202; the other book has nine and loses
    // only 240201.
    EXPECT_TRUE(makeAutomaticBackup(path, MDate::make(2024, 3, 10)));
    EXPECT_TRUE(makeAutomaticBackup(dir.pathOf("other.tdb"), MDate::make(2024, 3, 10)));
    const auto names = backupsIn(dir);
    const std::vector<std::string> expected = {
        "~other~240202.bak",  "~other~240203.bak",  "~other~240204.bak",  "~other~240205.bak",
        "~other~240206.bak",  "~other~240207.bak",  "~other~240208.bak",  "~other~240310.bak",
        "~家計簿~240203.bak", "~家計簿~240204.bak", "~家計簿~240205.bak", "~家計簿~240206.bak",
        "~家計簿~240207.bak", "~家計簿~240208.bak", "~家計簿~240309.bak", "~家計簿~240310.bak"};
    // Sixteen files, checked by name through a set, so the order listFiles returns does not
    // matter.
    EXPECT_EQ(names.size(), 16u);
    std::set<std::string> got(names.begin(), names.end());
    for (const auto& name : expected)
        EXPECT_TRUE(got.count(name)) << name;
}

} // namespace
} // namespace tavimo::test
