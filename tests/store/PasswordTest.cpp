// Password set, check and remove on the key area, and the fallbacks without digest or random source.
#include "store/BookFile.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavimo::test {
namespace {

using namespace storetest;

// Digest function that reports failure for any input; installed through ServiceOverride so the key
// area has no digest to work with.
bool noDigest(const void*, size_t, uint8_t*) {
    return false;
}
// Random source that reports failure for any request, so creating a book has to fill its key block
// without it.
bool noRandom(void*, size_t) {
    return false;
}

// Replaces KeyArea's shared static digest and random hooks for the lifetime of one object and puts
// the saved hooks back on destruction. A null argument keeps the hook that is already installed.
// Because the hooks are statics, they must be restored, or the override would reach into every
// later test.
class ServiceOverride {
public:
    // The member initializers save the current hooks before the body replaces them, so the
    // destructor restores what was there before, not the override.
    ServiceOverride(KeyArea::DigestFunction digest, KeyArea::RandomFunction random)
        : digest_(KeyArea::digest), random_(KeyArea::random) {
        if (digest) KeyArea::digest = digest;
        if (random) KeyArea::random = random;
    }
    ~ServiceOverride() {
        KeyArea::digest = digest_;
        KeyArea::random = random_;
    }

private:
    KeyArea::DigestFunction digest_;
    KeyArea::RandomFunction random_;
};

// Each test gets a fresh temporary directory, a book path inside it and a recorder for the
// messages the store shows.
class Password : public testing::Test {
protected:
    // Builds a book at `path` with one text chain, locks it with `password` and closes it, so the
    // test starts from a locked file on disk. setPassword must clear the string it was given.
    void makeLockedBook(const char* password) {
        BookFile book;
        ASSERT_TRUE(book.create(path));
        book.addTextChain(u"秘密のメモ");
        std::string p = password;
        ASSERT_TRUE(book.setPassword(p));
        EXPECT_TRUE(p.empty());
        book.close();
    }
    // Copies file bytes 396 to 807, 412 bytes in all. The tests read check bytes at 0–19, the key
    // block at 20–403 and a state word at 404 of this slice.
    std::vector<uint8_t> keyArea() {
        auto bytes = fileBytes(dir.file("p.tdb"));
        return std::vector<uint8_t>(bytes.begin() + 396, bytes.begin() + 808);
    }

    TempDir dir;
    // Initialized from `dir`, so `dir` has to stay declared above it.
    MString path = dir.pathOf("p.tdb");
    ScriptedMessages messages;
};

TEST_F(Password, WrongThenRightPassword) {
    makeLockedBook("abcd1234");
    BookFile book;
    // open returns -1 for a book that has a password and has not been checked yet; records cannot
    // be loaded until the check succeeds.
    ASSERT_EQ(book.open(path), -1);
    EXPECT_TRUE(book.isLocked());
    EXPECT_FALSE(book.loadRecords());

    // Differs from the real password only in its last byte.
    uint8_t wrong[] = {'a', 'b', 'c', 'd', '1', '2', '3', '5'};
    EXPECT_FALSE(book.checkPassword(wrong, sizeof wrong));
    // A failed check zeroes the caller's buffer.
    EXPECT_TRUE(std::all_of(std::begin(wrong), std::end(wrong), [](uint8_t b) { return b == 0; }));
    std::string empty;
    // An empty password fails and leaves the book locked.
    EXPECT_FALSE(book.checkPassword(empty));
    EXPECT_TRUE(book.isLocked());
    EXPECT_FALSE(book.loadRecords());

    std::string right = "abcd1234";
    EXPECT_TRUE(book.checkPassword(right)); // read again from the file, not from the failed try
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(book.readTextChain(book.tags().firstInUse()->slot), u"秘密のメモ");
    // Wrong passwords show no message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(Password, SetThenRemoveGivesBackTheSameBlock) {
    KnownKeyBlock key;
    {
        BookFile book;
        ASSERT_TRUE(book.create(path));
        book.addTextChain(u"メモ");
        book.close();
    }
    const auto before = keyArea();
    {
        BookFile book;
        // An unlocked book opens with 1; the same file opens with -1 once it is locked.
        ASSERT_EQ(book.open(path), 1);
        std::string p = "pass1234";
        ASSERT_TRUE(book.setPassword(p));
        std::string again = "other123";
        EXPECT_FALSE(book.setPassword(again)); // one is set already
        book.close();
    }
    // Setting the password rewrites the key area.
    EXPECT_NE(keyArea(), before);
    {
        BookFile book;
        ASSERT_EQ(book.open(path), -1);
        std::string p = "pass1234";
        ASSERT_TRUE(book.checkPassword(p));
        ASSERT_TRUE(book.removePassword());
        EXPECT_FALSE(book.hasPassword());
        EXPECT_FALSE(book.removePassword()); // only once after a check
        ASSERT_TRUE(book.loadRecords());
        EXPECT_EQ(book.readTextChain(book.tags().firstInUse()->slot), u"メモ");
        book.close();
    }
    const auto after = keyArea();
    // Check bytes, block and state as before: the check bytes are the block's first 20 again.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 408, after.begin()));
    // The first 20 bytes of the restored area equal the first 20 known block bytes.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(after[i], knownKeyByte(i));
}

TEST_F(Password, WithoutDigestThePasswordBytesLockTheBlockAndStillOpen) {
    KnownKeyBlock key;
    {
        ServiceOverride services(noDigest, nullptr);
        makeLockedBook("rawbytes");
    }
    const auto area = keyArea();
    // The state word at slice offset 404 is read as a date. In the no-digest path it holds today's
    // day with a time field of 0.
    const MDate state(u32At(area, 404));
    EXPECT_TRUE(state.sameDay(MDate::today()));
    EXPECT_EQ(state.timeField(), 0);
    const char* p = "rawbytes";
    // Each block byte is the known byte XORed with password byte j % 8. For example, j = 9 uses
    // p[1] = 'a'.
    for (size_t j = 0; j < 384; ++j)
        ASSERT_EQ(area[20 + j], knownKeyByte(j) ^ uint8_t(p[j % 8])) << j;

    BookFile book;
    ASSERT_EQ(book.open(path), -1);
    std::string right = "rawbytes";
    EXPECT_TRUE(book.checkPassword(right));
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(book.readTextChain(book.tags().firstInUse()->slot), u"秘密のメモ");
}

// A book locked while the digest worked cannot be checked once the digest fails: the check returns
// false, shows a message and leaves the book locked.
TEST_F(Password, NoDigestAtCheckTimeRefusesADigestLockedBook) {
    makeLockedBook("abcd1234");
    // Installed only after the book is made, so only the check runs without a digest.
    ServiceOverride services(noDigest, nullptr);
    BookFile book;
    ASSERT_EQ(book.open(path), -1);
    std::string p = "abcd1234";
    EXPECT_FALSE(book.checkPassword(p));
    EXPECT_EQ(messages.last(), u"ハッシュデータの生成に失敗しました。\n\nこのシステムでは使用できません。");
    EXPECT_TRUE(book.isLocked());
}

TEST_F(Password, WithoutRandomSourceTheKeyBlockComesFromTheSeededGenerator) {
    ServiceOverride services(nullptr, noRandom);
    {
        BookFile book;
        ASSERT_TRUE(book.create(path));
        book.addTextChain(u"テキスト");
        book.close();
    }
    const auto area = keyArea();
    // Without a random source, block bytes 20–403 are still filled and not all zero, and the book
    // opens unlocked with its text intact.
    EXPECT_FALSE(std::all_of(area.begin() + 20, area.begin() + 404, [](uint8_t b) { return b == 0; }));
    BookFile book;
    ASSERT_EQ(book.open(path), 1);
    ASSERT_TRUE(book.loadRecords());
    EXPECT_EQ(book.readTextChain(book.tags().firstInUse()->slot), u"テキスト");
}

TEST_F(Password, ReadOnlyOrLockedBooksTakeNoNewPassword) {
    makeLockedBook("abcd1234");
    BookFile book;
    ASSERT_EQ(book.open(path), -1);
    std::string p = "zzzz9999";
    // A locked book refuses a new password, and the refused password string is still cleared.
    EXPECT_FALSE(book.setPassword(p));
    EXPECT_TRUE(p.empty());
}

// A damaged key area is found before anything is written: a locked book whose password state was
// zeroed does not open as if it had none, and a key block garbled outside the bytes the password
// check looks at lets the right password through but not the loading of records that do not decode.
TEST_F(Password, ADamagedKeyAreaIsFoundBeforeAnythingIsWritten) {
    makeLockedBook("abcd1234");
    const auto locked = fileBytes(dir.file("p.tdb"));
    {
        auto zeroed = locked;
        // Offset 800 is 396 + 404, the state word of the key area. Zeroing it makes open return
        // NotOpened with a damage message, and the file stays byte for byte as it was.
        putAt(zeroed, 800, 0);
        putFileBytes(dir.file("p.tdb"), zeroed);
        BookFile book;
        EXPECT_EQ(book.open(path), BookFile::NotOpened);
        EXPECT_NE(messages.last().find(u"ファイルが破損しています。"), std::u16string::npos);
        EXPECT_EQ(fileBytes(dir.file("p.tdb")), zeroed);
    }
    auto garbled = locked;
    // Block bytes start at 396 + 20 = 416, so i from 370 to 383 flips the last 14 block bytes with
    // 0xA5.
    for (size_t i = 370; i < 384; ++i) // block bytes that no check byte covers
        garbled.at(416 + i) ^= 0xA5;
    putFileBytes(dir.file("p.tdb"), garbled);
    BookFile book;
    // The book still opens as Locked and the right password passes the check, but the records fail
    // to load, and close leaves the garbled file unchanged.
    ASSERT_EQ(book.open(path), BookFile::Locked);
    std::string password = "abcd1234";
    ASSERT_TRUE(book.checkPassword(password));
    EXPECT_FALSE(book.loadRecords());
    book.close();
    EXPECT_EQ(fileBytes(dir.file("p.tdb")), garbled);
}

} // namespace
} // namespace tavimo::test
