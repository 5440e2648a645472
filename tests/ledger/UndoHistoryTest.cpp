// Undo and redo of many steps: every earlier state of the book comes back byte for byte.
#include "ledger/BudgetOps.h"
#include "ledger/DayList.h"
#include "ledger/EntryOps.h"
#include "ledger/EventOps.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTreeEdit.h"
#include "store/BookHeader.h"
#include "store/LittleEndian.h"
#include "tests/ledger/EntryFixture.h"

#include <fstream>
#include <iterator>
#include <random>

namespace tavimo::test::ledgertest {
namespace {

class UndoHistory : public EntryBook {
protected:
    void SetUp() override {
        EntryBook::SetUp();
        // The first walk over the entries makes their marker; here it belongs to the start.
        book.firstEntry();
        ASSERT_TRUE(book.save());
        book.startHistory();
        ASSERT_TRUE(book.historyKept());
    }

    // The saved file with the moment of the save taken out: the header's save time and the stamp
    // that masks the directory differ from one save to the next.
    std::vector<uint8_t> savedBook() {
        EXPECT_TRUE(book.save());
        std::ifstream in(place.dir.file("家計簿.tdb"), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        putU32(bytes.data() + bookfile::kLastSaveAt, 0);
        const size_t at = size_t(getI32(bytes.data() + bookfile::kDataStartAt)) +
                          size_t(getI32(bytes.data() + bookfile::kSlotCountAt)) *
                              size_t(getI32(bytes.data() + bookfile::kSlotSizeAt));
        const uint32_t stamp = getU32(bytes.data() + at);
        putU32(bytes.data() + at, 0);
        for (size_t e = at + RecordList::kDirectoryHeadSize;
             e + RecordList::kDirectoryEntrySize <= bytes.size(); e += RecordList::kDirectoryEntrySize)
            for (size_t w = 4; w < RecordList::kDirectoryEntrySize; w += 4)
                putU32(bytes.data() + e + w, getU32(bytes.data() + e + w) ^ stamp);
        return bytes;
    }

    // Where two saved books part, for a readable failure.
    static std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a == b) return std::string();
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
               ", first difference at " + std::to_string(at);
    }

    std::vector<RecordTag*> allEntries() {
        std::vector<RecordTag*> found;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            found.push_back(t);
        return found;
    }

    // One user step of a mixed kind, chosen by `roll`: entries on every account (card purchases
    // bring their repayments), edits, deletions, moves within a day, budget cells and plans.
    void mixedStep(std::mt19937& roll) {
        const int32_t goods[] = {kVegetables, kBread, kLunch, kSalary};
        RecordTag* accounts[] = {cash, bank, card};
        std::vector<RecordTag*> entries = allEntries();
        auto pick = [&](auto& list) { return list[roll() % std::size(list)]; };
        const MDate date = day(2025, 3 + int(roll() % 3), 1 + int(roll() % 28));
        switch (entries.size() < 5 ? 0 : roll() % 6) {
        case 0:
            ASSERT_TRUE(add(date, pick(goods), 100 + int32_t(roll() % 5000), pick(accounts),
                            roll() % 2 ? std::optional<std::u16string_view>(u"特売") : std::nullopt));
            break;
        case 1: {
            RecordTag* entry = pick(entries);
            EntryFields f = fieldsOf(entry);
            if (isBookedEntryCode(f.kindCode) && f.kindCode != kCodeAutomatic && f.receipt == 0) {
                f.amount += 10;
                f.date = date;
                ASSERT_TRUE(storeEntry(book, entry, f, std::u16string_view(u"変更した")));
            } else {
                ASSERT_TRUE(add(date, kBread, 150, cash));
            }
            break;
        }
        case 2:
            ASSERT_TRUE(deleteEntry(book, pick(entries), false));
            break;
        case 3: {
            RecordTag* entry = pick(entries);
            if (!moveEntryWithinDay(book, entry, true)) {
                ASSERT_TRUE(add(MDate(uint32_t(entry->key)), kLunch, 800, cash));
            }
            break;
        }
        case 4:
            ASSERT_TRUE(
                setBudget(book, pick(goods), day(2025, 3 + int(roll() % 3), 0), int32_t(roll() % 30) * 1000));
            break;
        default:
            ASSERT_TRUE(createEvent(book, date, u"歯医者", 1, roll() % 2 ? u"午後" : u""));
            break;
        }
    }
};

TEST_F(UndoHistory, HundredMixedStepsComeBackByteForByteBothWays) {
    std::mt19937 roll(34);
    std::vector<std::vector<uint8_t>> states{savedBook()};
    for (int i = 0; i < 100; ++i) {
        mixedStep(roll);
        book.checkpoint();
        states.push_back(savedBook());
    }
    ASSERT_EQ(states.size(), 101u);
    for (int i = 100; i > 0; --i) {
        ASSERT_TRUE(book.undoStep()) << "undo of step " << i;
        ASSERT_EQ(difference(savedBook(), states[size_t(i - 1)]), "") << "after undoing step " << i;
    }
    EXPECT_FALSE(book.canUndo());
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(book.redoStep()) << "redo of step " << i;
        ASSERT_EQ(difference(savedBook(), states[size_t(i)]), "") << "after redoing step " << i;
    }
    EXPECT_FALSE(book.canRedo());
    // The lists the views read follow the records: the book still takes new entries.
    ASSERT_TRUE(add(day(2025, 6, 1), kBread, 200, card));
    EXPECT_TRUE(book.closeLedger(false));
}

TEST_F(UndoHistory, StepsAreNamedForWhatTheyDid) {
    RecordTag* entry = add(day(2025, 4, 2), kVegetables, 198, cash);
    ASSERT_TRUE(entry);
    book.checkpoint();
    EXPECT_EQ(book.undoLabel(), MString(u"野菜 198 の入力"));
    ASSERT_TRUE(deleteEntry(book, entry, false));
    book.checkpoint();
    EXPECT_EQ(book.undoLabel(), MString(u"野菜 198 の削除"));
    // A card purchase brings its repayment: the step is still the purchase.
    ASSERT_TRUE(add(day(2025, 4, 3), kLunch, 900, card));
    book.checkpoint();
    EXPECT_EQ(book.undoLabel(), MString(u"ランチ 900 の入力"));
    ASSERT_TRUE(setBudget(book, kBread, day(2025, 4, 0), 3000));
    book.checkpoint();
    EXPECT_EQ(book.undoLabel(), MString(u"予算の変更"));

    ASSERT_TRUE(book.undoStep());
    EXPECT_EQ(book.redoLabel(), MString(u"予算の変更"));
    ASSERT_TRUE(book.undoStep());
    ASSERT_TRUE(book.undoStep());
    EXPECT_EQ(book.undoLabel(), MString(u"野菜 198 の入力"));
    EXPECT_EQ(entriesOf(kVegetables).size(), 1u); // the deletion was taken back
    // Something new forgets what could be redone.
    ASSERT_TRUE(add(day(2025, 4, 5), kBread, 120, cash));
    book.checkpoint();
    EXPECT_FALSE(book.canRedo());
    EXPECT_EQ(book.undoLabel(), MString(u"パン 120 の入力"));
}

TEST_F(UndoHistory, ChangesNotYetCheckpointedAreTheFirstUndo) {
    const std::vector<uint8_t> before = savedBook();
    ASSERT_TRUE(add(day(2025, 4, 2), kVegetables, 198, bank));
    ASSERT_TRUE(add(day(2025, 4, 2), kBread, 98, bank));
    EXPECT_TRUE(book.canUndo());
    ASSERT_TRUE(book.undoStep());
    EXPECT_TRUE(allEntries().empty());
    EXPECT_EQ(difference(savedBook(), before), "");
}

// Edits of the goods tree come back in the tree the lists show, not only in the records: a goods
// made, renamed and deleted is undone and redone step by step.
TEST_F(UndoHistory, GoodsTreeEditsComeBackInTheTree) {
    GoodsNode* vegetables = book.goods().find(kVegetables);
    ASSERT_TRUE(vegetables);
    GoodsNode* made = addChildGoods(book, vegetables);
    ASSERT_TRUE(made);
    const int32_t id = made->id();
    book.checkpoint();
    ASSERT_TRUE(renameUserGoods(book, made, u"ズッキーニ"));
    book.checkpoint();
    auto nameOf = [&](int32_t goods) {
        const GoodsNode* node = book.goods().find(goods);
        return node ? node->name() : MString(u"(なし)");
    };
    ASSERT_TRUE(deleteUserGoods(book, book.goods().find(id)));
    book.checkpoint();
    EXPECT_EQ(nameOf(id), MString(u"(なし)"));

    const struct {
        bool undo;
        const char16_t* name;
    } steps[] = {
        {true, u"ズッキーニ"},  {true, u"新しい品名"},  {true, u"(なし)"},
        {false, u"新しい品名"}, {false, u"ズッキーニ"}, {false, u"(なし)"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.undo ? book.undoStep() : book.redoStep());
        EXPECT_EQ(nameOf(id), MString(step.name))
            << (step.undo ? "undo " : "redo ") << MString(step.name).toUtf8();
        if (const GoodsNode* node = book.goods().find(id)) {
            EXPECT_EQ(node->parent(), vegetables);
        }
    }
}

// Moves in the order and between levels come back in the tree with their undo, and again with
// their redo.
TEST_F(UndoHistory, GoodsTreeMovesComeBackInTheTree) {
    GoodsNode* vegetables = book.goods().find(kVegetables);
    ASSERT_TRUE(vegetables);
    GoodsNode* first = addChildGoods(book, vegetables);
    GoodsNode* second = addChildGoods(book, vegetables);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(renameUserGoods(book, first, u"ズッキーニ") && renameUserGoods(book, second, u"オクラ"));
    book.checkpoint();
    const std::u16string before = test::shape(vegetables->child());
    ASSERT_TRUE(raiseInOrder(book, second));
    book.checkpoint();
    const std::u16string raised = test::shape(vegetables->child());
    ASSERT_NE(raised, before);
    ASSERT_TRUE(moveLevelUp(book, first));
    book.checkpoint();
    ASSERT_NE(first->parent(), vegetables);

    ASSERT_TRUE(book.undoStep());
    EXPECT_EQ(first->parent(), vegetables);
    EXPECT_EQ(test::shape(vegetables->child()), raised);
    ASSERT_TRUE(book.undoStep());
    EXPECT_EQ(test::shape(vegetables->child()), before);
    ASSERT_TRUE(book.redoStep());
    EXPECT_EQ(test::shape(vegetables->child()), raised);
    ASSERT_TRUE(book.redoStep());
    EXPECT_NE(first->parent(), vegetables);
}

// The receipt being typed is not part of the history: an undo leaves its lines' goods in use and
// drops a memo whose chain the step took back, instead of leaving it on a freed record.
TEST_F(UndoHistory, ThePendingReceiptSurvivesAnUndo) {
    GoodsNode* made = addChildGoods(book, book.goods().find(kVegetables));
    ASSERT_TRUE(made);
    book.checkpoint();
    EntryFields f;
    f.date = day(2025, 4, 2);
    f.goods = made->id();
    f.account = cash->slot;
    f.amount = 120;
    RecordTag* line = storePendingLine(book, nullptr, f, u"特売");
    ASSERT_TRUE(line);
    ASSERT_NE(entryMemo(line->body), 0);
    book.pendingReceipt().push_back(line);
    book.checkpoint();
    ASSERT_TRUE(book.undoStep());
    EXPECT_EQ(entryMemo(line->body), 0);
    EXPECT_TRUE(book.goods().find(made->id())->inUse());
    book.pendingReceipt().clear();
}

} // namespace
} // namespace tavimo::test::ledgertest
