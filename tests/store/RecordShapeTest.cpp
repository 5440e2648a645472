// Fixed and named records, text chains and data chains.
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/LittleEndian.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include "support/CaseNames.h"
#include <gtest/gtest.h>

namespace tavimo::test {
namespace {

using namespace storetest;

class RecordShapes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.create(dir.pathOf("r.tdb")));
        // Slot 0 holds something that is not a text, as in a ledger.
        book.addFixedRecord(4);
    }
    // The slots of the chain at `slot`, head first.
    std::vector<RecordTag*> chainOf(int32_t slot) {
        std::vector<RecordTag*> slots;
        // Follows the int32 next-slot field at body offset 56 until it reads 0. The cap of 100
        // ends the walk on a looped chain.
        for (RecordTag* t = book.tags().findSlot(slot); t && slots.size() < 100;) {
            slots.push_back(t);
            const int32_t next = getI32(book.body(t) + 56);
            t = next ? book.tags().findSlot(next) : nullptr;
        }
        return slots;
    }
    // Closes, reopens and checks the book; the reopened book is `again`.
    void reopen() {
        book.close();
        ASSERT_EQ(again.open(dir.pathOf("r.tdb")), 1);
        ASSERT_TRUE(again.loadRecords());
        const BookCheckResult check = checkBook(again);
        // checkBook must find no problems in the reopened file.
        EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    }

    TempDir dir;
    ScriptedMessages messages;
    BookFile book;
    BookFile again;
};

TEST_F(RecordShapes, FixedAndNamedRecords) {
    RecordTag* placeholder = book.tags().findSlot(0);
    // A fixed record of 4 stores 4 at the start of its body, and its key is 4 with the top bit
    // set.
    EXPECT_EQ(getI32(book.body(placeholder)), 4);
    EXPECT_EQ(placeholder->key, int32_t(0x80000004));

    const std::u16string longName = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふ"; // 28 units
    RecordTag* named = book.addNamedRecord(longName, 61);
    const uint8_t* b = book.body(named);
    EXPECT_EQ(named->key, 61);
    EXPECT_EQ(named->value, 0);
    // Only 25 of the 28 units are stored, two bytes each from body offset 4; unit 25 is a 0
    // terminator, and the count field at 60 is 26.
    EXPECT_EQ(getI32(b + 60), 26); // 25 units + 1 when no value is given
    EXPECT_EQ(getU16(b + 4 + 2 * 24), longName[24]);
    EXPECT_EQ(getU16(b + 4 + 2 * 25), 0);
    EXPECT_EQ(book.readTextChain(named->slot).str(),
              longName.substr(0, 25)); // a named record reads as its name

    // An empty name adds nothing; kind 0 gives a text record.
    EXPECT_EQ(book.addNamedRecord(u"", 61), nullptr);
    EXPECT_EQ(book.addNamedRecord(u"t", 0)->kind, kTextKind);
    // With a value of 5, the count field and the tag value both hold 5. Renaming to an empty name
    // frees the record.
    EXPECT_TRUE(book.renameNamedRecord(named, u"短い", 5));
    EXPECT_EQ(getI32(book.body(named) + 60), 5);
    EXPECT_EQ(named->value, 5);
    EXPECT_FALSE(book.renameNamedRecord(named, u""));
    EXPECT_TRUE(named->isFree());
}

// `slots` is the expected chain length, `count` the field at body offset 60, and `readBack` the
// text expected after reopening. A maxUnits of 0 leaves the text uncut.
struct TextCase {
    const char* name;
    std::u16string text;
    size_t maxUnits;
    size_t slots;
    int32_t count;
    std::u16string readBack;
};
// Lets gtest print a case by its name.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextChains : public RecordShapes, public testing::WithParamInterface<TextCase> {};

TEST_P(TextChains, SlotsCountAndText) {
    const TextCase& c = GetParam();
    RecordTag* head = book.addTextChain(c.text, c.maxUnits);
    ASSERT_NE(head, nullptr);
    // The head has kind and key 130; each continuation has key 1020.
    EXPECT_EQ(head->kind, 130);
    EXPECT_EQ(head->key, 130);
    EXPECT_EQ(chainOf(head->slot).size(), c.slots);
    EXPECT_EQ(getI32(book.body(head) + 60), c.count);
    for (RecordTag* t : chainOf(head->slot)) {
        if (t == head) continue;
        EXPECT_EQ(t->key, 1020);
    }
    const int32_t slot = head->slot;
    reopen();
    EXPECT_EQ(again.readTextChain(slot).str(), c.readBack);
}

std::u16string units(size_t n, char16_t unit = u'あ') {
    return std::u16string(n, unit);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextChains,
                         testing::Values(TextCase{"oneUnit", u"a", 0, 1, 2, u"a"},
                                         TextCase{"fills25", units(25), 0, 1, 26, units(25)},
                                         // 26 units fill the head; the terminator goes into a continuation.
                                         TextCase{"takes26", units(26), 0, 2, 27, units(26)},
                                         TextCase{"takes52", units(52), 0, 3, 53, units(52)},
                                         TextCase{"cutAt50", units(60), 50, 2, 51, units(50)},
                                         // A pair at units 50-51 is not cut in half: 49 units stay.
                                         TextCase{"memoPair", units(49) + u"\U0001F600" + units(5), 50, 2, 51,
                                                  units(49)},
                                         TextCase{"pairBefore", units(48) + u"\U0001F600" + units(5), 50, 2,
                                                  51, units(48) + u"\U0001F600"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 60 units take three slots. Shrinking to 10 units frees both continuations and sets the count to
// 11; growing to 70 units takes the two free slots again.
TEST_F(RecordShapes, ShrinkingA60UnitChainTo10FreesItsContinuations) {
    RecordTag* head = book.addTextChain(units(60));
    const auto before = chainOf(head->slot);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(book.updateTextChain(head->slot, units(10, u'x')), head);
    EXPECT_EQ(chainOf(head->slot).size(), 1u);
    EXPECT_TRUE(before[1]->isFree());
    EXPECT_TRUE(before[2]->isFree());
    EXPECT_EQ(book.tags().freeCount(), 2);
    EXPECT_EQ(getI32(book.body(head) + 60), 11);

    // Growing again reuses the freed slots.
    book.updateTextChain(head->slot, units(70, u'y'));
    EXPECT_EQ(chainOf(head->slot).size(), 3u);
    EXPECT_EQ(book.tags().freeCount(), 0);
    const int32_t slot = head->slot;
    reopen();
    EXPECT_EQ(again.readTextChain(slot).str(), units(70, u'y'));
}

TEST_F(RecordShapes, ReadingAndFreeingWhatIsNoText) {
    // Reading a fixed record or a slot that does not exist gives empty text, and an empty text
    // adds no chain.
    EXPECT_EQ(book.readTextChain(0), u""); // slot 0 holds a fixed record
    EXPECT_EQ(book.readTextChain(999), u"");
    EXPECT_EQ(book.addTextChain(u""), nullptr);
    book.freeChain(0); // not a chain: left alone
    EXPECT_FALSE(book.tags().findSlot(0)->isFree());

    RecordTag* head = book.addTextChain(units(40));
    const auto slots = chainOf(head->slot);
    // Freeing a 40-unit chain frees every slot in it; reading afterwards gives empty text and
    // updating returns null.
    book.freeChain(head->slot);
    for (RecordTag* t : slots)
        EXPECT_TRUE(t->isFree());
    EXPECT_EQ(book.readTextChain(head->slot), u"");
    EXPECT_EQ(book.updateTextChain(head->slot, u""), nullptr);
}

TEST_F(RecordShapes, ALoopInADamagedChainEndsTheWalks) {
    RecordTag* head = book.addTextChain(units(60));
    auto slots = chainOf(head->slot);
    // Makes a loop by pointing the last continuation back at the first and raising the count.
    // Reading still stops at 60 units, and update and free still finish.
    putI32(book.body(slots[2]) + 56, slots[1]->slot); // last continuation links back
    putI32(book.body(head) + 60, 500);                // and the count claims more
    EXPECT_EQ(book.readTextChain(head->slot).str(), units(60));
    book.updateTextChain(head->slot, units(30));
    EXPECT_EQ(book.readTextChain(head->slot).str(), units(30));
    book.freeChain(head->slot);
    EXPECT_TRUE(slots[1]->isFree());
}

TEST_F(RecordShapes, DataChains) {
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i + 1);
    // Stores 100 bytes with 30 as the key field, so the key is 0x8000001E. Without a value, the
    // count field holds the length, 100, and the data spans two slots.
    RecordTag* head = book.addDataChain(data.data(), 30, std::nullopt, data.size());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->key, int32_t(0x8000001E));
    EXPECT_EQ(getI32(book.body(head)), int32_t(0x8000001E));
    EXPECT_EQ(getI32(book.body(head) + 60), 100);
    auto slots = chainOf(head->slot);
    ASSERT_EQ(slots.size(), 2u);
    // The continuation has kind 1023 and its body starts with 0x800003FF. Its bytes past the data
    // are filled with 0xAC.
    EXPECT_EQ(slots[1]->kind, 1023);
    EXPECT_EQ(getI32(book.body(slots[1])), int32_t(0x800003FF));
    EXPECT_EQ(book.body(slots[1])[4 + 48], 0xAC); // unused bytes of the continuation
    EXPECT_EQ(book.readDataChain(head->slot), data);
    std::vector<uint8_t> part(10);
    // readDataChainInto copies at most the buffer size and returns the count it copied, here 10.
    EXPECT_EQ(book.readDataChainInto(head, part.data(), part.size()), 10u);
    EXPECT_EQ(part, std::vector<uint8_t>(data.begin(), data.begin() + 10));

    // Shrinking to 20 bytes frees the continuation.
    book.updateDataChain(head, data.data(), 20);
    EXPECT_TRUE(slots[1]->isFree());
    EXPECT_EQ(book.readDataChain(head->slot), std::vector<uint8_t>(data.begin(), data.begin() + 20));

    // With a given value the count field holds it; a length is then given when reading.
    RecordTag* settings = book.addDataChain(data.data(), 30, 133, 60);
    EXPECT_EQ(settings->value, 133);
    EXPECT_EQ(getI32(book.body(settings) + 60), 133);
    EXPECT_EQ(book.readDataChain(settings->slot, 60), std::vector<uint8_t>(data.begin(), data.begin() + 60));
    EXPECT_EQ(book.readDataChain(0), std::vector<uint8_t>());
    reopen();
    EXPECT_EQ(again.readDataChain(settings->slot, 60), std::vector<uint8_t>(data.begin(), data.begin() + 60));
}

} // namespace
} // namespace tavimo::test
