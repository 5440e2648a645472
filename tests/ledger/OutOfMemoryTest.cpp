// Running out of memory in the tool: the message, exit code 1, and the book as last saved.
#include "cli/OutOfMemory.h"
#include "tests/ledger/EntryFixture.h"

#include <new>

namespace tavimo::test::ledgertest {
namespace {

using OutOfMemory = EntryBook;

// Every byte check below compares against snapshots taken before the failing run, so the test
// holds only if nothing from that run reaches disk.
TEST_F(OutOfMemory, TheToolSaysSoAndTheBookStaysAsLastSaved) {
    ASSERT_TRUE(add(day(2025, 3, 1), kBread, 100, cash));
    // The snapshots are taken after closeLedger, so they hold the state the failing run must leave
    // on disk.
    book.closeLedger(false);
    const std::string saved = readBytes(place.dir.file("家計簿.tdb"));
    const std::string goods = readBytes(place.goodsFile());

    // Stderr is captured before the wrapper runs, so the message it prints on bad_alloc can be
    // compared whole.
    testing::internal::CaptureStderr();
    const int code = cli::catchOutOfMemory([&]() -> int {
        // A second Ledger opens the saved book afresh. Returning 0 on a failed open or store makes
        // the code check fail instead of reaching the throw.
        Ledger failing{place.folders};
        if (failing.open(place.book()) != BookFile::Opened || !failing.openLedger()) return 0;
        EntryFields f;
        f.date = day(2025, 3, 2);
        f.goods = kLunch;
        f.amount = 800;
        f.account = failing.accountByName(u"現金支払")->slot;
        if (!storeEntry(failing, nullptr, f, u"途中")) return 0;
        // The throw comes after an entry has been stored in memory, so the byte checks show that
        // this unsaved change was not written when the tool stopped.
        throw std::bad_alloc();
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tavimo-cli: メモリが不足しています。\n");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(readBytes(place.dir.file("家計簿.tdb")) == saved) << "the book was written";
    EXPECT_TRUE(readBytes(place.goodsFile()) == goods) << "the goods file was written";
}

} // namespace
} // namespace tavimo::test::ledgertest
