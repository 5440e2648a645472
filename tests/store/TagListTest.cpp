// The record list: order by key, every list operation, free-slot reuse, lookups, and the fast
// paths checked against a plain walk of the same operations.
#include "store/CARGO.h"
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

// dir and messages are declared before book, so book is destroyed first, while its folder and
// message handler still exist.
class TagListTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.create(dir.mfile("l.tdb"))); }

    // insert is what places the tag by key, so key must be set before the call.
    M_TAG* add(int32_t key, int32_t kind = 7) {
        M_TAG* tag = list().newTag();
        tag->key = key;
        tag->kind = kind;
        list().insert(tag);
        return tag;
    }
    TagList& list() { return book.tags(); }
    // Walks first/following, which include free slots: the freed tag appears at the front of this
    // order.
    std::vector<M_TAG*> order() {
        std::vector<M_TAG*> tags;
        for (M_TAG* t = list().first(); t; t = list().following(t))
            tags.push_back(t);
        return tags;
    }

    TempDir dir;
    ScriptedMessages messages;
    CARGO book;
};

TEST_F(TagListTest, InsertKeepsKeysAscendingAndEqualKeysInInsertionOrder) {
    M_TAG* a = add(5);
    M_TAG* b = add(3);
    M_TAG* c = add(5);
    M_TAG* d = add(-1);
    M_TAG* e = add(5);
    EXPECT_EQ(order(), (std::vector<M_TAG*>{d, b, a, c, e}));
    EXPECT_TRUE(a->isChanged());
    EXPECT_EQ(list().slotCount(), 5);
}

// Trace from a3 b5 c5 d9: first starts at a and goes before b; second's hint d is greater, so it
// searches from the head and goes before first; last goes to the end; atHint's hint c has key 5,
// so it goes right before c.
TEST_F(TagListTest, InsertFirstGoesBeforeEqualKeysLookingFromTheHint) {
    M_TAG* a = add(3);
    M_TAG* b = add(5);
    M_TAG* c = add(5);
    M_TAG* d = add(9);
    M_TAG* first = list().newTag();
    first->key = 5;
    list().insertFirst(first, a); // hint before the place
    M_TAG* second = list().newTag();
    second->key = 5;
    list().insertFirst(second, d); // hint past the place: from the head
    M_TAG* last = list().newTag();
    last->key = 10;
    list().insertFirst(last, nullptr);
    M_TAG* atHint = list().newTag();
    atHint->key = 5;
    list().insertFirst(atHint, c); // a hint with the same key is the place
    EXPECT_EQ(order(), (std::vector<M_TAG*>{a, second, first, b, atHint, c, d, last}));
}

// reposition moves a from key 1 to key 2 after c, the last 2; placeNextTo puts a directly before b
// because their keys match.
TEST_F(TagListTest, RepositionAndPlaceNextTo) {
    M_TAG* a = add(1);
    M_TAG* b = add(2);
    M_TAG* c = add(2);
    M_TAG* d = add(3);
    a->key = 2;
    list().reposition(a); // after the last equal key
    EXPECT_EQ(order(), (std::vector<M_TAG*>{b, c, a, d}));
    EXPECT_TRUE(list().placeNextTo(a, b));
    EXPECT_EQ(order(), (std::vector<M_TAG*>{a, b, c, d}));
    EXPECT_FALSE(list().placeNextTo(d, b)); // keys differ
    EXPECT_EQ(order(), (std::vector<M_TAG*>{a, b, c, d}));
}

// free leaves b linked but moves it to the head with key INT32_MIN and kind 0. addNamedRecord then
// takes that same slot, so the slot count stays at 3.
TEST_F(TagListTest, FreedSlotIsReusedAndTheSlotCountDoesNotGrow) {
    M_TAG* a = add(1);
    M_TAG* b = add(2);
    add(3);
    const int32_t freedSlot = b->slot;
    list().free(b);
    EXPECT_EQ(order().front(), b);
    EXPECT_EQ(b->key, INT32_MIN);
    EXPECT_EQ(b->flags & 0xFF, kTagFree | kTagFreed | kTagLoaded | kTagChanged);
    EXPECT_EQ(b->kind, 0);
    EXPECT_EQ(list().freeCount(), 1);
    EXPECT_EQ(list().next(nullptr), a); // free slots are skipped

    M_TAG* reused = book.addNamedRecord(u"again", 60);
    EXPECT_EQ(reused->slot, freedSlot);
    EXPECT_EQ(list().slotCount(), 3);
    EXPECT_EQ(list().freeCount(), 0);
    EXPECT_EQ(list().findSlot(freedSlot), reused);

    // A tag made in memory is stored in a new slot even when one is free.
    list().free(reused);
    // makeTag gives a tag with no owner, and insert stores it in the next new slot, 3, because
    // slots are numbered from 0 in creation order. The freed slot remains counted.
    M_TAG* memory = list().makeTag();
    EXPECT_EQ(memory->owner, nullptr);
    memory->key = 4;
    list().insert(memory);
    EXPECT_EQ(memory->slot, 3);
    EXPECT_EQ(list().slotCount(), 4);
    EXPECT_EQ(list().freeCount(), 1);
}

// Passing a start tag makes findKind search after it. findLastKindValue returns the last match.
// Freeing a removes it from every kind lookup.
TEST_F(TagListTest, LookupsByKindValueAndSlot) {
    M_TAG* a = add(10, 40);
    M_TAG* b = add(20, 41);
    M_TAG* c = add(30, 40);
    a->value = 1;
    c->value = 1;
    EXPECT_EQ(list().findKind(40), a);
    EXPECT_EQ(list().findKind(40, a), c);
    EXPECT_EQ(list().findKindValue(40, 1), a);
    EXPECT_EQ(list().findLastKindValue(40, 1), c);
    EXPECT_EQ(list().countKind(40), 2);
    EXPECT_EQ(list().tagsOfKind(40), (std::vector<M_TAG*>{a, c}));
    EXPECT_EQ(list().findSlot(b->slot), b);
    EXPECT_EQ(list().findSlot(99), nullptr);
    EXPECT_EQ(list().findSlot(-1), nullptr);
    list().free(a);
    EXPECT_EQ(list().findKindValue(40, 1), c);
    EXPECT_EQ(list().countKind(40), 1);
}

TEST_F(TagListTest, ListOrderIsTheDirectoryOrderAfterReopen) {
    for (int32_t key : {7, 3, 7, 1000000, -5, 3})
        add(key);
    // Slot 2 is the third tag added, the second 7.
    list().free(list().findSlot(2));
    std::vector<std::pair<int32_t, int32_t>> before;
    for (M_TAG* t : order())
        before.emplace_back(t->slot, t->key);
    // Closing writes the list, so the reopened book must give the same slot and key pairs in the
    // same order, with the free slot in its place.
    book.close();

    CARGO again;
    ASSERT_EQ(again.open(dir.mfile("l.tdb")), 1);
    ASSERT_TRUE(again.loadRecords());
    std::vector<std::pair<int32_t, int32_t>> after;
    for (M_TAG* t = again.tags().first(); t; t = again.tags().following(t))
        after.emplace_back(t->slot, t->key);
    EXPECT_EQ(after, before);
    EXPECT_EQ(again.tags().freeCount(), 1);
}

// Random operations on the list and on a plain model that follows the written rules by walking;
// the orders must agree. Run on a sorted list and on one loaded unsorted from a damaged directory.
struct Model {
    // Holds free tags as well, in list order.
    std::list<M_TAG*> tags;
    // Steps back from the end past every greater key. For keys 1 2 2 3, a new 2 lands between the
    // second 2 and the 3.
    void insertAfterLastNotGreater(M_TAG* t, int32_t key) {
        auto it = tags.end();
        while (it != tags.begin() && (*std::prev(it))->key > key)
            --it;
        tags.insert(it, t);
    }
    // Starts at the hint only when the hint's key is not greater than key, otherwise at the head.
    // It then inserts before the first tag whose key is at least key.
    void insertBeforeFirstNotSmaller(M_TAG* t, int32_t key, M_TAG* hint) {
        auto from = tags.begin();
        if (hint && hint->key <= key) from = std::find(tags.begin(), tags.end(), hint);
        tags.insert(std::find_if(from, tags.end(), [&](M_TAG* o) { return o->key >= key; }), t);
    }
    // Does nothing for a tag not yet in the model, such as a fresh slot.
    void remove(M_TAG* t) { tags.remove(t); }
};

// Plain insert is twice as likely as each other operation. Keys come from a small set with a
// repeat, so equal keys occur often.
void randomOperations(CARGO& book, Model& model, unsigned seed, int steps) {
    std::mt19937 rng(seed);
    TagList& list = book.tags();
    auto randomKey = [&] {
        const int32_t keys[] = {-3, 1, 2, 2, 50, 130, 1020, 1 << 20, (1 << 20) + 1};
        return keys[rng() % std::size(keys)];
    };
    auto pick = [&]() -> M_TAG* {
        if (model.tags.empty()) return nullptr;
        auto it = model.tags.begin();
        std::advance(it, rng() % model.tags.size());
        return *it;
    };
    for (int step = 0; step < steps; ++step) {
        switch (rng() % 6) {
        case 0:
        case 1: {
            M_TAG* t = list.newTag();
            if (t->isLinked()) FAIL();
            // A reused free slot sits at the model's front, so it is taken out before being placed
            // again.
            model.remove(t); // a reused free slot leaves its place
            t->key = randomKey();
            list.insert(t);
            model.insertAfterLastNotGreater(t, t->key);
            break;
        }
        case 2: {
            M_TAG* t = list.newTag();
            model.remove(t);
            t->key = randomKey();
            M_TAG* hint = pick();
            list.insertFirst(t, hint);
            model.insertBeforeFirstNotSmaller(t, t->key, hint);
            break;
        }
        case 3:
            // Free tags are never repositioned or freed again.
            if (M_TAG* t = pick(); t && !t->isFree()) {
                t->key = randomKey();
                list.reposition(t);
                model.remove(t);
                model.insertAfterLastNotGreater(t, t->key);
            }
            break;
        case 4:
            if (M_TAG* t = pick(); t && !t->isFree()) {
                list.free(t);
                model.remove(t);
                // Mirrors free moving the tag to the head.
                model.tags.push_front(t);
            }
            break;
        case 5: {
            M_TAG* t = pick();
            M_TAG* other = pick();
            // Two free tags share INT32_MIN, so placeNextTo must also succeed for them.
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

std::vector<M_TAG*> listOrder(TagList& list) {
    std::vector<M_TAG*> tags;
    for (M_TAG* t = list.first(); t; t = list.following(t))
        tags.push_back(t);
    return tags;
}

// One model carries across seeds, so each seed continues on the list the previous one left.
TEST_F(TagListTest, FastPathsAgreeWithPlainWalks) {
    Model model;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        randomOperations(book, model, seed, 400);
        ASSERT_EQ(listOrder(list()), std::vector<M_TAG*>(model.tags.begin(), model.tags.end())) << seed;
        // The seek through the key index lands where a walk from the head stops.
        for (int32_t key : {INT32_MIN + 1, -3, 0, 1, 2, 3, 50, 51, 1020, 1021, 1 << 20, (1 << 20) + 2}) {
            M_TAG* walked = nullptr;
            // The walk skips free tags, so firstFrom must skip them too.
            for (M_TAG* t : model.tags)
                if (!t->isFree() && t->key >= key) {
                    walked = t;
                    break;
                }
            EXPECT_EQ(list().firstFrom(key), walked) << seed << " from " << key;
        }
    }
    EXPECT_TRUE(list().sorted());
}

TEST_F(TagListTest, UnsortedDirectoryFallsBackToWalksAndStaysConsistent) {
    for (int32_t key : {5, 1, 9, 3})
        add(key);
    book.close();
    // Swap the keys of the first two entries on disk: the directory is no longer ascending.
    auto bytes = fileBytes(dir.file("l.tdb"));
    const size_t first = 808 + 4 * 64 + 20;
    std::swap_ranges(bytes.begin() + long(first), bytes.begin() + long(first) + 4,
                     bytes.begin() + long(first) + 24);
    putFileBytes(dir.file("l.tdb"), bytes);

    CARGO damaged;
    ASSERT_EQ(damaged.open(dir.mfile("l.tdb")), 1);
    ASSERT_TRUE(damaged.loadRecords());
    // Loading keeps the damaged order and marks the list unsorted, so firstFrom returns null
    // rather than seeking.
    EXPECT_FALSE(damaged.tags().sorted());
    EXPECT_EQ(damaged.tags().firstFrom(0), nullptr) << "no seeking in a list out of order";
    Model model;
    // The model starts from the loaded order, so every operation must keep the same relative order
    // as the walking model on an unsorted list.
    for (M_TAG* t : listOrder(damaged.tags()))
        model.tags.push_back(t);
    randomOperations(damaged, model, 7, 300);
    EXPECT_EQ(listOrder(damaged.tags()), std::vector<M_TAG*>(model.tags.begin(), model.tags.end()));
}

} // namespace
} // namespace tavimo::test
