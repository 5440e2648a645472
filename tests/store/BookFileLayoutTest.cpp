// The book file checked byte by byte at its offsets, without going through the store's reader.
#include "foundation/Crypto.h"
#include "store/BookFile.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavimo::test {
namespace {

using namespace storetest;

// Slots start at 808, so in a book with no slots the directory begins there; otherwise it follows
// the slots at 808 + count × 64.
constexpr size_t kDirectoryAt = 808;

// Keystream byte i is a key-block byte read backwards from the end, XORed with i mod 256; for
// example, i = 384 gives knownKeyByte(383) ^ 128.
uint8_t keystreamByte(size_t i) {
    return uint8_t(knownKeyByte(383 - (i % 384)) ^ (i % 256));
}

TEST(BookFileLayout, NewBookFrontPartAndEmptyDirectory) {
    TempDir dir;
    ScriptedMessages messages;
    KnownKeyBlock key;
    {
        BookFile book;
        ASSERT_TRUE(book.create(dir.pathOf("new.tdb")));
        book.close();
    }
    const auto bytes = fileBytes(dir.file("new.tdb"));
    // 828 = 808 bytes of front part plus the directory's 20-byte header, with no slots and no
    // entries.
    ASSERT_EQ(bytes.size(), 828u);

    // Lead-in.
    EXPECT_EQ(i32At(bytes, 0), 0);
    EXPECT_EQ(i32At(bytes, 4), -1);
    EXPECT_EQ(i32At(bytes, 8), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12]), 10), std::string("Tavimo\0\0\0\0", 10));
    for (size_t i = 22; i < 44; ++i)
        EXPECT_LT(bytes[i], 113) << i;

    // Header.
    EXPECT_EQ(std::memcmp(&bytes[44], "This is MDataBaseFile(Ver3.1).", 31), 0);
    EXPECT_EQ(bytes[75], 0);
    EXPECT_EQ(i32At(bytes, 76), -1);
    EXPECT_EQ(u32At(bytes, 80), 0x0132B7F4u); // 20101108
    EXPECT_EQ(bytes[84], 0);                  // no goods path: empty text, then filler
    // Filler after the empty goods path, checked only for its range.
    for (size_t i = 85; i < 356; ++i)
        ASSERT_LT(bytes[i], 152) << i;
    // The word at 376 is where the slots start, 380 is the slot count, and 384 is the slot size;
    // together they locate the directory.
    EXPECT_EQ(i32At(bytes, 376), 808);
    EXPECT_EQ(i32At(bytes, 380), 0);
    EXPECT_EQ(i32At(bytes, 384), 64);
    EXPECT_EQ(i32At(bytes, 388), 0);
    // The date of the last save; the two-save test skips these bytes because they are expected to
    // change.
    EXPECT_TRUE(MDate(u32At(bytes, 392)).sameDay(MDate::today()));

    // Key area without a password: the check bytes are the first 20 of the block.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(bytes[396 + i], knownKeyByte(i)) << i;
    // The whole 384-byte key block is stored unchanged from 416 to 799.
    for (size_t i = 0; i < 384; ++i)
        ASSERT_EQ(bytes[416 + i], knownKeyByte(i)) << i;
    EXPECT_EQ(u32At(bytes, 800), 0u);

    // Directory.
    EXPECT_TRUE(MDate(u32At(bytes, kDirectoryAt)).sameDay(MDate::today()));
    EXPECT_EQ(i32At(bytes, kDirectoryAt + 4), -1);
    EXPECT_EQ(i32At(bytes, kDirectoryAt + 8), 0);
    EXPECT_EQ(i32At(bytes, kDirectoryAt + 12), 0);
    EXPECT_EQ(i32At(bytes, kDirectoryAt + 16), 0);
    EXPECT_TRUE(messages.empty());
}

// Three records and a freed one: the directory lists them in key order with the stamp XOR, and
// every body is the plain body XOR the keystream from the slot's offset.
TEST(BookFileLayout, DirectoryEntriesAndScrambledSlots) {
    TempDir dir;
    ScriptedMessages messages;
    KnownKeyBlock key;
    // The bytes run from 200 down to 137, all different, so any misplaced or unscrambled byte
    // shows up.
    uint8_t fixed[64];
    for (size_t i = 0; i < 64; ++i)
        fixed[i] = uint8_t(200 - i);
    {
        BookFile book;
        ASSERT_TRUE(book.create(dir.pathOf("b.tdb")));
        book.addNamedRecord(u"店", 60, 7);                        // slot 0, key 60
        RecordTag* gone = book.addNamedRecord(u"消す", 61);       // slot 1, freed below
        RecordTag* fixedTag = book.addFixedRecord(38, fixed, 64); // slot 2, key 38 | bit 31
        // Set after the add; it appears only in the directory entry, as word 4.
        fixedTag->value2 = 0x12345678;
        // The freed slot stays in place: the slot count is still 3, and the directory lists it as
        // a free entry.
        book.tags().free(gone);
        book.close();
    }
    const auto bytes = fileBytes(dir.file("b.tdb"));
    // Three 64-byte slots after 808 put the directory at 1000.
    const size_t dirAt = 808 + 3 * 64;
    // Directory header, then 24 bytes per entry: a 4-byte key followed by 20 scrambled bytes.
    ASSERT_EQ(bytes.size(), dirAt + 20 + 3 * 24);
    EXPECT_EQ(i32At(bytes, 380), 3);
    EXPECT_EQ(i32At(bytes, dirAt + 4), -1);
    EXPECT_EQ(i32At(bytes, dirAt + 8), 3);
    EXPECT_EQ(i32At(bytes, dirAt + 12), 1);

    uint8_t stamp[4];
    std::memcpy(stamp, &bytes[dirAt], 4);
    // Each scrambled byte is XORed with stamp[pos % 4], so every word is XORed with the same four
    // stamp bytes; the plain bytes are then read as a little-endian int.
    auto entryWord = [&](size_t entry, size_t word) {
        uint8_t plain[4];
        for (size_t i = 0; i < 4; ++i) {
            const size_t pos = word * 4 + i; // position within the 20 scrambled bytes
            plain[i] = bytes[dirAt + 20 + entry * 24 + 4 + pos] ^ stamp[pos % 4];
        }
        return int32_t(plain[0] | plain[1] << 8 | plain[2] << 16 | uint32_t(plain[3]) << 24);
    };
    struct Entry {
        int32_t key, flags, slot, kind, value, value2;
    };
    // Entries are in ascending signed key order: INT32_MIN < 0x80000026, which is negative because
    // bit 31 is set, < 60.
    const Entry expected[] = {
        {INT32_MIN, 0x06, 1, 0, 0, 0},                  // free: first
        {int32_t(0x80000026), 0, 2, 38, 0, 0x12345678}, // fixed
        {60, 0, 0, 60, 7, 0},                           // named
    };
    for (size_t e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(i32At(bytes, dirAt + 20 + e * 24), expected[e].key); // key is not scrambled
        EXPECT_EQ(entryWord(e, 0), expected[e].flags);
        EXPECT_EQ(entryWord(e, 1), expected[e].slot);
        EXPECT_EQ(entryWord(e, 2), expected[e].kind);
        EXPECT_EQ(entryWord(e, 3), expected[e].value);
        EXPECT_EQ(entryWord(e, 4), expected[e].value2);
    }

    // A slot's keystream starts at the index given by keystreamByte(slot % 256); for slot 2, body
    // byte i is XORed with keystreamByte(keystreamByte(2) + i).
    auto plainSlot = [&](size_t slot) {
        std::vector<uint8_t> plain(64);
        const size_t start = keystreamByte(slot % 256);
        for (size_t i = 0; i < 64; ++i)
            plain[i] = bytes[808 + slot * 64 + i] ^ keystreamByte(start + i);
        return plain;
    };
    EXPECT_EQ(plainSlot(2), std::vector<uint8_t>(fixed, fixed + 64));
    const auto named = plainSlot(0);
    EXPECT_EQ(i32At(named, 0), 60);
    // The name is stored as UTF-16LE from offset 4, followed by a zero unit.
    EXPECT_EQ(named[4] | named[5] << 8, 0x5E97); // 店
    EXPECT_EQ(named[6] | named[7] << 8, 0);
    EXPECT_EQ(i32At(named, 56), 0);
    // The record's value, 7, is also kept at word 60 of its body.
    EXPECT_EQ(i32At(named, 60), 7);
    EXPECT_EQ(i32At(plainSlot(1), 0), 0); // the freed record's first word was cleared
}

TEST(BookFileLayout, DirectoryWrittenAtAnotherMomentDiffersInTheStampedBytes) {
    TempDir dir;
    ScriptedMessages messages;
    BookFile book;
    ASSERT_TRUE(book.create(dir.pathOf("s.tdb")));
    book.addNamedRecord(u"x", 60);
    ASSERT_TRUE(book.save());
    const MDate first = MDate::make(2024, 5, 6).withTime(10, 0);
    // Only the stamp changes between the two writes, so the test can pin the differences on it.
    const MDate second = first.withTime(10, 5); // differs in the low byte of the stamp
    const size_t dirAt = 808 + 64;
    ASSERT_TRUE(book.tags().writeDirectory(first));
    const auto a = fileBytes(dir.file("s.tdb"));
    ASSERT_TRUE(book.tags().writeDirectory(second));
    const auto b = fileBytes(dir.file("s.tdb"));
    // The stamp word is the date's word() value.
    EXPECT_EQ(u32At(a, dirAt), first.word());
    EXPECT_EQ(i32At(a, dirAt + 20), i32At(b, dirAt + 20)); // key: the same
    // The first byte of each of the five scrambled words is XORed with stamp[0], the byte that
    // differs, so each one must change.
    for (size_t pos = 0; pos < 20; pos += 4)
        EXPECT_NE(a[dirAt + 24 + pos], b[dirAt + 24 + pos]) << pos;
}

TEST(BookFileLayout, TwoSavesOfTheSameDataDifferOnlyInLeadInHeaderDateAndDirectory) {
    TempDir dir;
    ScriptedMessages messages;
    {
        BookFile book;
        ASSERT_TRUE(book.create(dir.pathOf("t.tdb")));
        book.addTextChain(u"同じデータ");
        book.close();
    }
    const auto before = fileBytes(dir.file("t.tdb"));
    {
        BookFile book; // a new object draws new lead-in filler
        ASSERT_EQ(book.open(dir.pathOf("t.tdb")), 1);
        ASSERT_TRUE(book.loadRecords());
        // Marking a record as changed forces a save that has no new data in it.
        book.tags().markChanged(book.tags().firstInUse());
        book.close();
    }
    const auto after = fileBytes(dir.file("t.tdb"));
    ASSERT_EQ(before.size(), after.size());
    const size_t dirAt = 808 + 64;
    // Everything from the header up to the directory must match byte for byte, apart from the save
    // date at 392 to 395.
    for (size_t i = 44; i < dirAt; ++i) {
        if (i >= 392 && i < 396) continue; // date of the last save
        ASSERT_EQ(before[i], after[i]) << i;
    }
    EXPECT_EQ(i32At(before, dirAt + 20), i32At(after, dirAt + 20));
    // The lead-in filler is drawn again for each new object, so these bytes must differ.
    EXPECT_NE(std::vector<uint8_t>(before.begin() + 22, before.begin() + 44),
              std::vector<uint8_t>(after.begin() + 22, after.begin() + 44));
}

TEST(BookFileLayout, CheckBytesAndKeyBlockWithPassword) {
    TempDir dir;
    ScriptedMessages messages;
    KnownKeyBlock key;
    {
        BookFile book;
        ASSERT_TRUE(book.create(dir.pathOf("p.tdb")));
        std::string password = "abcd1234";
        ASSERT_TRUE(book.setPassword(password));
        book.close();
    }
    const auto bytes = fileBytes(dir.file("p.tdb"));
    uint8_t hash[20];
    ASSERT_TRUE(sha1Digest("abcd1234", 8, hash));
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(bytes[396 + i], knownKeyByte(i * i) ^ knownKeyByte(10 * i)) << i;
    for (size_t j = 0; j < 384; ++j)
        ASSERT_EQ(bytes[416 + j], knownKeyByte(j) ^ hash[j % 20]) << j;
    const MDate state(u32At(bytes, 800));
    // Setting a password puts today's date into the word at 800, which stays 0 without one.
    EXPECT_TRUE(state.sameDay(MDate::today()));
    EXPECT_EQ(state.timeField(), 13);
}

TEST(BookFileLayout, Sha1IsTheStandardDigest) {
    uint8_t hash[20];
    ASSERT_TRUE(sha1Digest("abc", 3, hash));
    // The standard SHA-1 digest of the three bytes "abc", the same function the password key area
    // depends on.
    const uint8_t expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                  0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    EXPECT_EQ(std::memcmp(hash, expected, 20), 0);
}

} // namespace
} // namespace tavimo::test
