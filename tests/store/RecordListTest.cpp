// The record list: order by key, every list operation, free-slot reuse, lookups, and the fast
// paths checked against a plain walk of the same operations.
#include "store/BookFile.h"
#include "store/StoreTestHelpers.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>

namespace tavimo::test {
namespace {

using namespace storetest;

// SetUp creates an empty book at l.tdb; every test works on that book's RecordList.
class RecordListTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.create(dir.pathOf("l.tdb"))); }

    // The key and kind are set before insert, because insert places the tag by key. The default
    // kind 7 is just some non-zero kind.
    RecordTag* add(int32_t key, int32_t kind = 7) {
        RecordTag* tag = list().newTag();
        tag->key = key;
        tag->kind = kind;
        list().insert(tag);
        return tag;
    }
    RecordList& list() { return book.tags(); }
    // Walks first()/following(). That walk also yields free tags, which sit at the front of the
    // list, unlike next(), which skips them.
    std::vector<RecordTag*> order() {
        std::vector<RecordTag*> tags;
        for (RecordTag* t = list().first(); t; t = list().following(t))
            tags.push_back(t);
        return tags;
    }

    TempDir dir;
    ScriptedMessages messages;
    BookFile book;
};

TEST_F(RecordListTest, InsertKeepsKeysAscendingAndEqualKeysInInsertionOrder) {
    // Keys 5, 3, 5, -1, 5 sort to d, b, a, c, e: the three 5s keep the order they were added in,
    // and five slots are used.
    RecordTag* a = add(5);
    RecordTag* b = add(3);
    RecordTag* c = add(5);
    RecordTag* d = add(-1);
    RecordTag* e = add(5);
    EXPECT_EQ(order(), (std::vector<RecordTag*>{d, b, a, c, e}));
    EXPECT_TRUE(a->isChanged());
    EXPECT_EQ(list().slotCount(), 5);
}

TEST_F(RecordListTest, InsertFirstGoesBeforeEqualKeysLookingFromTheHint) {
    RecordTag* a = add(3);
    RecordTag* b = add(5);
    RecordTag* c = add(5);
    RecordTag* d = add(9);
    RecordTag* first = list().newTag();
    first->key = 5;
    // insertFirst puts the tag before the first tag whose key is not smaller. Hint a (key 3) lies
    // before that place, so the search starts there and `first` lands just before b.
    list().insertFirst(first, a); // hint before the place
    RecordTag* second = list().newTag();
    second->key = 5;
    // Hint d (key 9) lies past the place, so the search restarts at the head; `second` goes before
    // `first`, the first key 5 it meets.
    list().insertFirst(second, d); // hint past the place: from the head
    RecordTag* last = list().newTag();
    last->key = 10;
    // A null hint searches from the head; key 10 is larger than every other key, so the tag goes
    // to the end.
    list().insertFirst(last, nullptr);
    RecordTag* atHint = list().newTag();
    atHint->key = 5;
    list().insertFirst(atHint, c); // a hint with the same key is the place
    EXPECT_EQ(order(), (std::vector<RecordTag*>{a, second, first, b, atHint, c, d, last}));
}

TEST_F(RecordListTest, RepositionAndPlaceNextTo) {
    RecordTag* a = add(1);
    RecordTag* b = add(2);
    RecordTag* c = add(2);
    RecordTag* d = add(3);
    a->key = 2;
    // With its key changed to 2, a moves behind c, the last tag with key 2, and stays before d
    // (key 3).
    list().reposition(a); // after the last equal key
    EXPECT_EQ(order(), (std::vector<RecordTag*>{b, c, a, d}));
    // placeNextTo moves a directly in front of b only when their keys match; with different keys
    // it returns false and changes nothing.
    EXPECT_TRUE(list().placeNextTo(a, b));
    EXPECT_EQ(order(), (std::vector<RecordTag*>{a, b, c, d}));
    EXPECT_FALSE(list().placeNextTo(d, b)); // keys differ
    EXPECT_EQ(order(), (std::vector<RecordTag*>{a, b, c, d}));
}

TEST_F(RecordListTest, FreedSlotIsReusedAndTheSlotCountDoesNotGrow) {
    RecordTag* a = add(1);
    RecordTag* b = add(2);
    add(3);
    const int32_t freedSlot = b->slot;
    // free moves b to the front, sets its key to INT32_MIN and kind to 0, marks it free, freed,
    // loaded and changed, and counts it as free.
    list().free(b);
    EXPECT_EQ(order().front(), b);
    EXPECT_EQ(b->key, INT32_MIN);
    EXPECT_EQ(b->flags & 0xFF, kTagFree | kTagFreed | kTagLoaded | kTagChanged);
    EXPECT_EQ(b->kind, 0);
    EXPECT_EQ(list().freeCount(), 1);
    EXPECT_EQ(list().next(nullptr), a); // free slots are skipped

    // A new tag takes the freed slot, so the slot count stays at 3.
    RecordTag* reused = book.addNamedRecord(u"again", 60);
    EXPECT_EQ(reused->slot, freedSlot);
    EXPECT_EQ(list().slotCount(), 3);
    EXPECT_EQ(list().freeCount(), 0);
    EXPECT_EQ(list().findSlot(freedSlot), reused);

    // A tag made in memory is stored in a new slot even when one is free.
    list().free(reused);
    // makeTag creates a tag with no owner. Inserting it takes slot 3, the next new one, while the
    // freed slot stays free.
    RecordTag* memory = list().makeTag();
    EXPECT_EQ(memory->owner, nullptr);
    memory->key = 4;
    list().insert(memory);
    EXPECT_EQ(memory->slot, 3);
    EXPECT_EQ(list().slotCount(), 4);
    EXPECT_EQ(list().freeCount(), 1);
}

TEST_F(RecordListTest, LookupsByKindValueAndSlot) {
    RecordTag* a = add(10, 40);
    RecordTag* b = add(20, 41);
    RecordTag* c = add(30, 40);
    a->value = 1;
    c->value = 1;
    EXPECT_EQ(list().findKind(40), a);
    // Passing a tag makes findKind continue after that tag. findLastKindValue searches from the
    // end, so c comes before a here.
    EXPECT_EQ(list().findKind(40, a), c);
    EXPECT_EQ(list().findKindValue(40, 1), a);
    EXPECT_EQ(list().findLastKindValue(40, 1), c);
    EXPECT_EQ(list().countKind(40), 2);
    EXPECT_EQ(list().tagsOfKind(40), (std::vector<RecordTag*>{a, c}));
    EXPECT_EQ(list().findSlot(b->slot), b);
    EXPECT_EQ(list().findSlot(99), nullptr);
    // findSlot returns null for slots past the end and for negative slots.
    EXPECT_EQ(list().findSlot(-1), nullptr);
    list().free(a);
    // Once a is freed, lookups by kind and value skip it.
    EXPECT_EQ(list().findKindValue(40, 1), c);
    EXPECT_EQ(list().countKind(40), 1);
}

TEST_F(RecordListTest, ListOrderIsTheDirectoryOrderAfterReopen) {
    for (int32_t key : {7, 3, 7, 1000000, -5, 3})
        add(key);
    // Slot 2 holds the second key-7 tag; freeing it puts a free tag on disk as well.
    list().free(list().findSlot(2));
    std::vector<std::pair<int32_t, int32_t>> before;
    for (RecordTag* t : order())
        before.emplace_back(t->slot, t->key);
    book.close();

    BookFile again;
    ASSERT_EQ(again.open(dir.pathOf("l.tdb")), 1);
    ASSERT_TRUE(again.loadRecords());
    std::vector<std::pair<int32_t, int32_t>> after;
    for (RecordTag* t = again.tags().first(); t; t = again.tags().following(t))
        after.emplace_back(t->slot, t->key);
    // After reopening, the list walks in the same slot and key order, free tag first, so the
    // stored order is the list order.
    EXPECT_EQ(after, before);
    EXPECT_EQ(again.tags().freeCount(), 1);
}

// Tags are held by address: those read with the directory and those added later in smaller
// blocks, past the room set aside in the slot table, all stay where they were.
TEST_F(RecordListTest, TagsKeepTheirAddressesAsTheListGrows) {
    constexpr int32_t kRead = 20000; // a directory block over a megabyte
    for (int32_t i = 0; i < kRead; ++i)
        add(i / 3);
    book.close();
    BookFile again;
    ASSERT_EQ(again.open(dir.pathOf("l.tdb")), 1);
    ASSERT_TRUE(again.loadRecords());
    RecordList& grown = again.tags();
    std::vector<std::pair<RecordTag*, int32_t>> held;
    for (RecordTag* t = grown.first(); t; t = grown.following(t))
        held.emplace_back(t, t->key);
    ASSERT_EQ(held.size(), size_t(kRead));
    // Adds 5000 tags, alternating newTag and makeTag, with keys i % 7000 mixed in among the loaded
    // ones. Each recorded address must still hold its key and be what findSlot returns for its
    // slot.
    for (int32_t i = 0; i < 5000; ++i) {
        RecordTag* tag = i % 2 ? grown.newTag() : grown.makeTag();
        tag->key = i % 7000;
        held.emplace_back(tag, tag->key);
        grown.insert(tag);
    }
    for (const auto& [tag, key] : held) {
        ASSERT_EQ(tag->key, key);
        ASSERT_EQ(grown.findSlot(tag->slot), tag);
    }
    EXPECT_EQ(grown.size(), held.size());
}

// Random operations on the list and on a plain model that follows the written rules by walking;
// the orders must agree. Run on a sorted list and on one loaded unsorted from a damaged directory.
struct Model {
    // Expected list order, free tags included; freed tags go to the front, as in the list.
    std::list<RecordTag*> tags;
    // Steps back from the end past every greater key, so the tag lands after all equal keys. For
    // example, inserting 2 into keys 1, 2, 2, 5 places it after the second 2.
    void insertAfterLastNotGreater(RecordTag* t, int32_t key) {
        auto it = tags.end();
        while (it != tags.begin() && (*std::prev(it))->key > key)
            --it;
        tags.insert(it, t);
    }
    // The walk starts at the hint only when the hint's key is not greater than the new key,
    // otherwise at the head, and inserts before the first tag whose key is not smaller.
    void insertBeforeFirstNotSmaller(RecordTag* t, int32_t key, RecordTag* hint) {
        auto from = tags.begin();
        if (hint && hint->key <= key) from = std::find(tags.begin(), tags.end(), hint);
        tags.insert(std::find_if(from, tags.end(), [&](RecordTag* o) { return o->key >= key; }), t);
    }
    // std::list::remove does nothing when the tag is absent, so a brand-new tag can go through it
    // too.
    void remove(RecordTag* t) { tags.remove(t); }
};

// The mt19937 seed makes each run repeat exactly. Cases 0–1 insert, 2 inserts first with a random
// hint, 3 repositions, 4 frees and 5 places a tag next to another; every step is mirrored in the
// model.
void randomOperations(BookFile& book, Model& model, unsigned seed, int steps) {
    std::mt19937 rng(seed);
    RecordList& list = book.tags();
    auto randomKey = [&] {
        // The repeated 2 and the neighbouring keys around 1 << 20 produce equal keys and close
        // keys.
        const int32_t keys[] = {-3, 1, 2, 2, 50, 130, 1020, 1 << 20, (1 << 20) + 1};
        return keys[rng() % std::size(keys)];
    };
    auto pick = [&]() -> RecordTag* {
        if (model.tags.empty()) return nullptr;
        auto it = model.tags.begin();
        std::advance(it, rng() % model.tags.size());
        return *it;
    };
    for (int step = 0; step < steps; ++step) {
        switch (rng() % 6) {
        case 0:
        case 1: {
            RecordTag* t = list.newTag();
            // newTag must return a tag that is not linked into the list. If it reuses a free slot,
            // that tag leaves the model's front too.
            if (t->isLinked()) FAIL();
            model.remove(t); // a reused free slot leaves its place
            t->key = randomKey();
            list.insert(t);
            model.insertAfterLastNotGreater(t, t->key);
            break;
        }
        case 2: {
            RecordTag* t = list.newTag();
            model.remove(t);
            t->key = randomKey();
            // The hint can be a free tag, or null when the model is empty.
            RecordTag* hint = pick();
            list.insertFirst(t, hint);
            model.insertBeforeFirstNotSmaller(t, t->key, hint);
            break;
        }
        case 3:
            // Free tags are not repositioned or freed again.
            if (RecordTag* t = pick(); t && !t->isFree()) {
                t->key = randomKey();
                list.reposition(t);
                model.remove(t);
                model.insertAfterLastNotGreater(t, t->key);
            }
            break;
        case 4:
            if (RecordTag* t = pick(); t && !t->isFree()) {
                list.free(t);
                model.remove(t);
                model.tags.push_front(t);
            }
            break;
        case 5: {
            RecordTag* t = pick();
            RecordTag* other = pick();
            // Only distinct tags with equal keys are used, so placeNextTo must succeed; the model
            // puts t directly before other.
            if (t && other && t != other && t->key == other->key) {
                ASSERT_TRUE(list.placeNextTo(t, other));
                model.remove(t);
                model.tags.insert(std::find(model.tags.begin(), model.tags.end(), other), t);
            }
            break;
        }
        }
    }
}

// Same walk as the fixture's order(), for any list.
std::vector<RecordTag*> listOrder(RecordList& list) {
    std::vector<RecordTag*> tags;
    for (RecordTag* t = list.first(); t; t = list.following(t))
        tags.push_back(t);
    return tags;
}

TEST_F(RecordListTest, FastPathsAgreeWithPlainWalks) {
    Model model;
    // All five seeds run on the same list, so each round starts from the state the previous one
    // left.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        randomOperations(book, model, seed, 400);
        ASSERT_EQ(listOrder(list()), std::vector<RecordTag*>(model.tags.begin(), model.tags.end())) << seed;
        // The seek through the key index lands where a walk from the head stops.
        for (int32_t key : {INT32_MIN + 1, -3, 0, 1, 2, 3, 50, 51, 1020, 1021, 1 << 20, (1 << 20) + 2}) {
            RecordTag* walked = nullptr;
            for (RecordTag* t : model.tags)
                if (!t->isFree() && t->key >= key) {
                    walked = t;
                    break;
                }
            EXPECT_EQ(list().firstFrom(key), walked) << seed << " from " << key;
        }
    }
    // After all the random steps the list still counts as sorted.
    EXPECT_TRUE(list().sorted());
}

TEST_F(RecordListTest, UnsortedDirectoryFallsBackToWalksAndStaysConsistent) {
    for (int32_t key : {5, 1, 9, 3})
        add(key);
    book.close();
    // Swap the keys of the first two entries on disk: the directory is no longer ascending.
    auto bytes = fileBytes(dir.file("l.tdb"));
    // Swaps the 4 bytes at `first` with the 4 bytes 24 further on, so the stored keys are no
    // longer ascending.
    const size_t first = 808 + 4 * 64 + 20;
    std::swap_ranges(bytes.begin() + long(first), bytes.begin() + long(first) + 4,
                     bytes.begin() + long(first) + 24);
    putFileBytes(dir.file("l.tdb"), bytes);

    BookFile damaged;
    ASSERT_EQ(damaged.open(dir.pathOf("l.tdb")), 1);
    ASSERT_TRUE(damaged.loadRecords());
    // Loaded out of order, the list reports unsorted, and firstFrom returns null instead of
    // seeking.
    EXPECT_FALSE(damaged.tags().sorted());
    EXPECT_EQ(damaged.tags().firstFrom(0), nullptr) << "no seeking in a list out of order";
    Model model;
    // The model starts from the order as loaded, not sorted, because its rules only insert
    // relative to tags already in place.
    for (RecordTag* t : listOrder(damaged.tags()))
        model.tags.push_back(t);
    randomOperations(damaged, model, 7, 300);
    EXPECT_EQ(listOrder(damaged.tags()), std::vector<RecordTag*>(model.tags.begin(), model.tags.end()));
}

} // namespace
} // namespace tavimo::test
