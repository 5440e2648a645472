// A book of the old format (format date 20101107, texts in CP932) opens converted, with a copy of
// the file as it was beside it.
#include "foundation/CodePage.h"
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/EventRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/BookCheck.h"
#include "support/ScriptedMessages.h"
#include "tests/ledger/LedgerFixtures.h"

#include <gtest/gtest.h>

namespace tavimo::test::ledgertest {
namespace {

namespace fs = std::filesystem;

// Only the encoded bytes are copied, with no terminator, so the bytes that follow must already be
// zero.
void putAnsi(uint8_t* at, std::u16string_view text) {
    const std::string bytes = utf16ToCp932(text);
    std::memcpy(at, bytes.data(), bytes.size());
}

// A text chain of CP932 bytes over `slots` (the head first), 52 bytes to a slot; the count is the
// byte count with the terminator.
std::vector<RawRecord> ansiChain(std::u16string_view text, std::vector<int32_t> slots) {
    // Head slots have kind 130, the others 1020. Each slot carries 52 bytes from offset 4 and the
    // next slot at 56, with 0 on the last. Only the head has the byte count at 60. kLongMemo has
    // 33 double-byte characters, which is 66 bytes, and kAsciiMemo 60 bytes, so each needs two
    // slots.
    std::string bytes = utf16ToCp932(text);
    const int32_t count = int32_t(bytes.size() + 1);
    bytes.resize(52 * slots.size(), '\0');
    std::vector<RawRecord> out;
    for (size_t i = 0; i < slots.size(); ++i) {
        const int32_t kind = i == 0 ? 130 : 1020;
        RawRecord r{0, kind, 0, 0, kind, {}};
        putLE(r.body.data(), uint32_t(kind));
        std::memcpy(r.body.data() + 4, bytes.data() + 52 * i, 52);
        putLE(r.body.data() + 56, i + 1 < slots.size() ? uint32_t(slots[i + 1]) : 0);
        putLE(r.body.data() + 60, i == 0 ? uint32_t(count) : 0);
        out.push_back(r);
    }
    return out;
}

const std::u16string kLongMemo = u"駅前の八百屋で旬の野菜をまとめて買った。次回は土曜の朝市に行く予定";
const std::u16string kAsciiMemo = u"bought 3 kinds of bread at the station bakery, paid by coins";

class OldFormat : public testing::Test {
protected:
    void SetUp() override {
        // The goods path, too, is kept in the code page in an old book.
        fs::copy_file(place.goodsFile(), place.dir.file("品名.tvf"));
        const std::string goodsPath =
            utf16ToCp932(MString::fromUtf8(place.dir.file("品名.tvf").string()).view());

        // Slot i of the book is r[i]. The two continuation slots, 10 and 11, follow the heads they
        // are linked from.
        std::vector<RawRecord> r(14);
        r[0] = rawAccountItem(1);
        r[1] = rawAccount(40, 50000001, 40000032, u"", 0);
        putAnsi(r[1].body.data() + 12, u"お財布");
        const uint32_t day = dateWord(2020, 5, 5);
        r[2] = RawRecord{0, 10, 2020, 0, int32_t(day | 0x80000000u | 10), {}};
        putLE(r[2].body.data(), day);
        putLE(r[2].body.data() + 4, 10);
        putAnsi(r[2].body.data() + 12, u"結婚記念日");
        putLE(r[2].body.data() + 56, 8);
        r[3] = rawPrivateGoods(50000001, 40000032, 40000128, u"");
        // rawPrivateGoods fills the body with 0x83. The name field is zeroed so the code-page
        // bytes end with a terminator.
        std::memset(r[3].body.data() + 12, 0, 42);
        putAnsi(r[3].body.data() + 12, u"お財布");
        r[4] = rawNamed(60, u"");
        putAnsi(r[4].body.data() + 4, u"買い物リスト");
        r[5] = rawListItem(70, u"");
        putAnsi(r[5].body.data() + 4, u"八百屋");
        r[6] = rawListItem(73, u"");
        putAnsi(r[6].body.data() + 4, u"医療費");
        const auto memo = ansiChain(kLongMemo, {7, 10});
        const auto note = ansiChain(u"ケーキを予約", {8});
        const auto ascii = ansiChain(kAsciiMemo, {9, 11});
        r[7] = memo[0];
        r[8] = note[0];
        r[9] = ascii[0];
        r[10] = memo[1];
        r[11] = ascii[1];
        // The first entry points at the shop in slot 5, the tag in 6 and the two-slot memo in 7.
        // The second entry points at the ASCII memo in 9.
        r[12] = rawEntry({dateWord(2025, 3, 7), kBread, 5, 1, 6, 7, 1, 300});
        r[13] = rawEntry({dateWord(2025, 3, 8), kLunch, 0, 1, 0, 9, 1, 800});
        // Format date 20101107 marks the old format, and the goods path is also written in the
        // code page.
        original = rawBook(r, 20101107, goodsPath);
        writeRawBook(file(), original);
    }
    fs::path file() const { return fs::path(place.book().toUtf8()); }
    // Each text, read from its own record type, must come back as the original UTF-16, including
    // both chains that span two slots.
    void expectTexts(Ledger& book) {
        EXPECT_EQ(book.accountNameOf(1), u"お財布");
        EXPECT_EQ(eventTitle(book.record(book.tags().findSlot(2))), u"結婚記念日");
        EXPECT_EQ(book.text(8), u"ケーキを予約");
        EXPECT_EQ(book.goods().find(50000001)->name(), u"お財布");
        EXPECT_EQ(readUnits(book.record(book.tags().findSlot(4)), 4, 25), u"買い物リスト");
        EXPECT_EQ(book.shopName(5), u"八百屋");
        EXPECT_EQ(book.tagName(6), u"医療費");
        const auto entries = book.entriesBetween(MDate(), MDate());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(book.text(entryMemo(book.record(entries[0]))).str(), kLongMemo);
        EXPECT_EQ(book.text(entryMemo(book.record(entries[1]))).str(), kAsciiMemo);
        EXPECT_EQ(book.goods().path(), MString::fromUtf8(place.dir.file("品名.tvf").string()));
    }

    LedgerPlace place;
    ScriptedMessages messages;
    std::vector<uint8_t> original;
};

// The first open converts the book and leaves a byte-for-byte copy of the old file. The second
// open must find the current format date, pass the book check with no messages, and make no
// further copy.
TEST_F(OldFormat, ConvertsTheTextsAndKeepsACopyOfTheFileAsItWas) {
    {
        Ledger book(place.folders);
        ASSERT_EQ(book.open(place.book()), BookFile::Opened);
        EXPECT_TRUE(book.isOldFormat());
        ASSERT_TRUE(book.openLedger());
        expectTexts(book);
        book.closeLedger();
    }
    const fs::path copy = place.dir.file("家計簿(ShiftJIS).TDB");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(readBytes(copy), std::string(original.begin(), original.end()));

    // Written as the current format: read again without a second conversion.
    Ledger book(place.folders);
    ASSERT_EQ(book.open(place.book()), BookFile::Opened);
    EXPECT_FALSE(book.isOldFormat());
    EXPECT_EQ(book.formatDate(), 20101108);
    ASSERT_TRUE(book.openLedger());
    expectTexts(book);
    EXPECT_EQ(checkBook(book).problems, std::vector<std::string>{});
    EXPECT_TRUE(messages.empty()) << MString(messages.last()).toUtf8();
    book.closeLedger();
    EXPECT_FALSE(fs::exists(place.dir.file("家計簿(ShiftJIS)(1).TDB"))) << "one copy only";
}

TEST_F(OldFormat, ASecondCopyTakesAFreeName) {
    // The existing copy is left as it is, and the new copy takes the first free name with (1).
    writeBytes(place.dir.file("家計簿(ShiftJIS).TDB"), "an earlier copy");
    Ledger book(place.folders);
    ASSERT_EQ(book.open(place.book()), BookFile::Opened);
    ASSERT_TRUE(book.openLedger());
    EXPECT_EQ(readBytes(place.dir.file("家計簿(ShiftJIS).TDB")), "an earlier copy");
    EXPECT_TRUE(fs::exists(place.dir.file("家計簿(ShiftJIS)(1).TDB")));
}

// Opening for inspection converts only in memory: the book file stays byte-equal to the original
// and no copy is made.
TEST_F(OldFormat, LookingOnlyConvertsInMemory) {
    Ledger book(place.folders);
    ASSERT_EQ(book.openForInspection(place.book()), BookFile::Opened);
    ASSERT_TRUE(book.openLedger());
    expectTexts(book);
    book.closeLedger();
    EXPECT_EQ(readBytes(file()), std::string(original.begin(), original.end()));
    EXPECT_FALSE(fs::exists(place.dir.file("家計簿(ShiftJIS).TDB")));
}

} // namespace
} // namespace tavimo::test::ledgertest
