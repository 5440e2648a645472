// The recovery point of a book: after any failure or kill in a commit, a close with its backup or
// a password change, the next open gives the book as of the last commit reported as stored, or a
// later one, and every failure is reported.
#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/Backup.h"
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/RecordHistory.h"
#include "store/Snapshot.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tavimo::test {
namespace {

using namespace storetest;

namespace fs = std::filesystem;

using Texts = std::set<std::u16string>;

constexpr char kPassword[] = "abcd1234";

// What the next open finds: the texts of the book (empty when it did not open), whether it was
// locked, and whether the checker finds it sound.
struct Found {
    bool opened = false;
    bool locked = false;
    bool sound = false;
    Texts texts;
};

Found openAgain(const MString& path) {
    ScriptedMessages messages;
    Found found;
    BookFile book;
    const int result = book.open(path);
    if (result == BookFile::NotOpened) return found;
    found.locked = result == BookFile::Locked;
    if (found.locked) {
        std::string password = kPassword;
        if (!book.checkPassword(password)) return found;
    }
    if (!book.loadRecords()) return found;
    found.opened = true;
    found.texts = textsOf(book);
    found.sound = checkBook(book).problems.empty();
    book.close();
    return found;
}

// The child's report: how many steps the operation took, whether it said it went through, and
// whether a failure was reported (a message and a counted failed write).
struct Report {
    int64_t steps = 0;
    int ok = 0;
    int failureReported = 0;
};

// One operation of the table: on a book holding {"前"} it tries to store "後" (or a password). It
// runs in a child with the fault at `step`, and the child ends without closing, as a crash
// would right after the operation gave its answer.
struct Operation {
    const char* name;
    std::function<bool(BookFile& book, const MString& path)> run;
    // What the book must give after the operation went through.
    Texts stored;
    bool lockedWhenStored;
    // A state an operation of two commits reports on its way (none: only before and stored).
    Texts between = {};
};

const Texts kBefore{u"前"};
const Texts kAfter{u"前", u"後"};

const Operation kOperations[] = {
    {"Commit",
     [](BookFile& book, const MString&) {
         book.addTextChain(u"後");
         return book.commit(true);
     },
     kAfter, false},
    {"CloseWithBackup",
     [](BookFile& book, const MString&) {
         book.addTextChain(u"後");
         const bool closed = book.close();
         return book.makeAutomaticBackup(MDate::make(2025, 6, 2)) && closed;
     },
     kAfter, false},
    {"PasswordChange",
     [](BookFile& book, const MString&) {
         std::string password = kPassword;
         return book.setPassword(password);
     },
     kBefore, true},
    // Ranges written by a save without the snapshot reach the snapshot with the next commit.
    {"SaveThenCommit",
     [](BookFile& book, const MString&) {
         book.addTextChain(u"後");
         return book.save() && book.commit(true);
     },
     kAfter, false},
    // An undo that takes back new slots makes the save cut the book (and the snapshot) shorter.
    {"UndoShrinksTheBook",
     [](BookFile& book, const MString&) {
         RecordHistory history(
             book.tags(), [] { return std::vector<uint8_t>(); }, [](const std::vector<uint8_t>&) {});
         history.checkpoint();
         book.addTextChain(u"後");
         history.checkpoint();
         book.addTextChain(std::u16string(200, u'増'));
         history.checkpoint();
         if (!book.commit(true)) return false;
         return history.undo() && book.commit(true);
     },
     kAfter, false, Texts{u"前", u"後", std::u16string(200, u'増')}},
};

Report runInChild(const Operation& op, const MString& path, int64_t step, File::Fault fault, int& exitCode) {
    int channel[2];
    if (pipe(channel) != 0) ADD_FAILURE() << "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        BookFile book;
        if (book.open(path) != BookFile::Opened || !book.loadRecords()) _exit(2);
        const unsigned failedBefore = BookFile::failedSaves();
        File::injectFault(step, fault);
        Report report;
        report.ok = op.run(book, path) ? 1 : 0;
        report.steps = File::stepsTaken();
        report.failureReported = BookFile::failedSaves() != failedBefore ? 1 : 0;
        (void)!write(channel[1], &report, sizeof report);
        _exit(0); // no close: a crash right after the answer
    }
    close(channel[1]);
    Report report;
    const bool gotReport = read(channel[0], &report, sizeof report) == sizeof report;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!gotReport) report.ok = -1; // killed before an answer
    return report;
}

class FaultTable : public testing::TestWithParam<Operation> {};

// A write failure at each step, and a kill at each step.
TEST_P(FaultTable, NextOpenGivesTheLastReportedCommitOrLater) {
    const Operation& op = GetParam();
    TempDir dir;
    const MString path = dir.pathOf("t.tdb");
    makeBook(path, {u"前"});
    ASSERT_TRUE(makeAutomaticBackup(path, MDate::make(2025, 6, 2)));
    const auto pristine = fileBytes(dir.file("t.tdb"));
    const auto backup = dir.file("tvBackup/~t~250602.bak");
    const auto pristineBackup = fileBytes(backup);

    int exitCode = 0;
    const Report clean = runInChild(op, path, 0, File::Fault::None, exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(clean.ok, 1);
    ASSERT_GT(clean.steps, 2);

    for (const File::Fault fault : {File::Fault::Fail, File::Fault::Kill}) {
        for (int64_t step = 1; step <= clean.steps; ++step) {
            SCOPED_TRACE(testing::Message() << (fault == File::Fault::Kill ? "kill" : "failure")
                                            << " at step " << step << " of " << clean.steps);
            // Each try starts from the same closed book and backup.
            removeSnapshot(snapshotPathFor(path));
            putFileBytes(dir.file("t.tdb"), pristine);
            putFileBytes(backup, pristineBackup);
            const Report report = runInChild(op, path, step, fault, exitCode);
            if (fault == File::Fault::Kill) {
                EXPECT_EQ(exitCode, File::kKilledExitCode);
            }
            if (report.ok == 0) {
                EXPECT_EQ(report.failureReported, 1) << "a silent failure";
            }

            const Found found = openAgain(path);
            ASSERT_TRUE(found.opened) << "the book is lost";
            EXPECT_TRUE(found.sound);
            if (report.ok == 1) {
                EXPECT_EQ(found.texts, op.stored);
                EXPECT_EQ(found.locked, op.lockedWhenStored);
            } else {
                EXPECT_TRUE(found.texts == kBefore || found.texts == op.stored ||
                            (!op.between.empty() && found.texts == op.between));
            }
            // The day's backup is whole, old or new, whatever happened.
            EXPECT_TRUE(isWholeBook(MString::fromUtf8(backup.string())));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultTable, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavimo::test
