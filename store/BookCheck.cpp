/*
 * Checks a book in three passes and records each problem as one line. The header fields are
 * checked against the layout limits, then the directory's keys, slot numbers and free count. When
 * the bodies can be read, every text and data chain is walked from its head, continuations that no
 * chain claims are reported, and an optional record check runs. Problems keeps twenty lines per
 * kind and adds a count of the rest when it is destroyed. A failed directory load ends the check,
 * and a locked book stops after the directory pass.
 */
#include "store/BookCheck.h"

#include "store/BookFile.h"
#include "store/LittleEndian.h"

#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>

namespace tavimo {

namespace {

// Lines kept per kind; any further problems of that kind are only counted.
constexpr size_t kLinesPerKind = 20;

// Formats into a 256-byte buffer; snprintf cuts a longer line short.
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// Keeps the report readable for a badly damaged file: a few lines of each kind, then a count.
class Problems {
public:
    explicit Problems(std::vector<std::string>& out) : out_(out) {}
    // The map orders kinds by name, so the summary lines follow that order, after every detailed
    // line.
    ~Problems() {
        for (const auto& [kind, count] : counts_)
            if (count > kLinesPerKind)
                out_.push_back(format("%s: %zu more like this", kind.c_str(), count - kLinesPerKind));
    }
    // The count rises for every problem, including dropped ones. With 23 of one kind, 20 lines are
    // kept and "3 more like this" follows.
    void add(const char* kind, std::string text) {
        if (++counts_[kind] <= kLinesPerKind) out_.push_back(std::string(kind) + ": " + text);
    }

private:
    std::vector<std::string>& out_;
    std::map<std::string, size_t> counts_;
};

struct ChainWalk {
    int32_t continuationKind;
    int32_t continuationWord;
};

} // namespace

namespace {

// Header problems are reported and the check goes on. Only a directory that cannot be loaded ends
// it early, and a locked book returns after the directory pass, leaving chainsChecked false.
void runChecks(BookFile& book, BookCheckResult& result, Problems& problems, const RecordCheck& recordCheck) {
    // Header.
    const int32_t slotCount = book.headerSlotCount();
    const int32_t slotSize = book.slotSize();
    if (book.dataStart() != int32_t(bookfile::kFrontSize))
        problems.add("header", format("data start is %d, not 808", book.dataStart()));
    if (slotSize < bookfile::kMinSlotSize || slotSize > bookfile::kMaxSlotSize)
        problems.add("header", format("slot size %d is outside 64-512", slotSize));
    const int64_t expected = bookfile::layoutSize(slotCount, slotSize);
    if (book.fileSize() != expected)
        problems.add("header", format("the file has %lld bytes, its layout needs %lld",
                                      (long long)book.fileSize(), (long long)expected));

    // Directory.
    const bool readable = !book.isLocked();
    // An unlocked book loads its records fully, which also tests that texts decode. A locked one
    // uses records already loaded, or else reads the directory alone, since its bodies cannot be
    // decoded.
    if (!(readable ? book.loadRecords() : book.recordsLoaded() || book.loadDirectoryOnly())) {
        problems.add("directory", book.loadProblem().empty() ? "cannot be loaded" : book.loadProblem());
        return;
    }
    RecordList& list = book.tags();
    // One counter per slot number; a counter already above zero marks a slot listed twice.
    std::vector<uint8_t> seen(size_t(slotCount), 0);
    size_t index = 0;
    size_t freeTags = 0;
    const RecordTag* previous = nullptr;
    for (RecordTag* tag = list.first(); tag; tag = list.following(tag), ++index) {
        if (tag->isFree()) {
            ++freeTags;
            if (tag->key != kFreeKey)
                problems.add("directory",
                             format("free slot %d has key %d, not the free key", tag->slot, tag->key));
        }
        // Keys must not decrease from entry to entry; equal keys pass.
        if (previous && tag->key < previous->key)
            problems.add("directory", format("entry %zu (slot %d): key %d is below the key %d before it",
                                             index, tag->slot, tag->key, previous->key));
        if (tag->slot < 0 || tag->slot >= slotCount)
            problems.add("directory", format("entry %zu: slot number %d is outside 0-%d", index, tag->slot,
                                             slotCount - 1));
        else if (seen[size_t(tag->slot)]++)
            problems.add("directory", format("entry %zu: slot number %d appears twice", index, tag->slot));
        previous = tag;
    }
    // The list's stored free count must match the free entries counted in this walk.
    if (int64_t(freeTags) != list.freeCount())
        problems.add("directory",
                     format("free-slot count is %d, but %zu entries are free", list.freeCount(), freeTags));
    result.freeSlots = freeTags;
    result.records = list.size() - freeTags;
    if (!readable) return;
    result.chainsChecked = true;

    // Chains: every head walked to its end; every continuation must belong to exactly one chain.
    std::unordered_set<const RecordTag*> claimed;
    // A tag counts only when its slot is in range and a lookup of that slot gives back this same
    // tag. Tags with duplicate or out-of-range slots are left out of the chain and record checks.
    auto soundSlot = [&](const RecordTag* tag) {
        return tag->slot >= 0 && tag->slot < slotCount && list.findSlot(tag->slot) == tag;
    };
    // Returns the slots in the chain, head included. It stops at the first bad link and reports
    // it, so a damaged chain counts only the slots reached. With units given, each slot's payload
    // bytes 4 to 55 are appended.
    auto walk = [&](RecordTag* head, const ChainWalk& style, std::vector<uint8_t>* units) -> size_t {
        size_t slots = 1;
        std::unordered_set<const RecordTag*> visited{head};
        RecordTag* current = head;
        for (;;) {
            const uint8_t* b = book.body(current);
            if (units) units->insert(units->end(), b + 4, b + 56);
            const int32_t next = getI32(b + 56);
            if (next == 0) return slots;
            RecordTag* tag = list.findSlot(next);
            if (!tag || tag->isFree()) {
                problems.add("chain", format("slot %d links to slot %d, which %s", current->slot, next,
                                             tag ? "is free" : "does not exist"));
                return slots;
            }
            // visited belongs to one chain and catches a loop; claimed spans all chains and
            // catches a shared continuation.
            if (!visited.insert(tag).second) {
                problems.add("chain",
                             format("the chain of slot %d runs in a circle at slot %d", head->slot, next));
                return slots;
            }
            if (tag->kind != style.continuationKind || getI32(book.body(tag)) != style.continuationWord) {
                problems.add("chain",
                             format("slot %d links to slot %d of kind %d, not a continuation of kind %d",
                                    current->slot, next, tag->kind, style.continuationKind));
                return slots;
            }
            // A continuation already claimed by another chain is reported, but this walk still
            // goes on through it.
            if (!claimed.insert(tag).second)
                problems.add("chain", format("continuation slot %d belongs to more than one chain", next));
            ++slots;
            current = tag;
        }
    };
    // Text continuations carry their kind as their first word; data continuations carry the fixed
    // key of their kind.
    const ChainWalk textWalk{kTextContinuationKind, kTextContinuationKind};
    const ChainWalk dataWalk{kDataContinuationKind, fixedKey(kDataContinuationKind)};
    for (RecordTag* tag = list.firstInUse(); tag; tag = list.next(tag)) {
        if (!soundSlot(tag)) continue;
        if (tag->kind == kTextKind) {
            ++result.textChains;
            const uint8_t* b = book.body(tag);
            // A text head needs kTextKind both as its key and as its body's first word; otherwise
            // its chain is not walked.
            if (tag->key != kTextKind || getI32(b) != kTextKind) {
                problems.add("chain", format("text head in slot %d has key %d and first word %d", tag->slot,
                                             tag->key, getI32(b)));
                continue;
            }
            // The head stores its unit count at byte 60.
            const int32_t count = getI32(b + 60);
            std::vector<uint8_t> units;
            const size_t slots = walk(tag, textWalk, &units);
            // Each slot holds 26 units, so the count must lie between 1 and slots * 26. This also
            // keeps the terminator lookup below inside units.
            if (count < 1 || size_t(count) > slots * 26) {
                problems.add("chain",
                             format("text in slot %d counts %d units in %zu slots", tag->slot, count, slots));
                continue;
            }
            // Slots the count needs, rounded up: a count of 30 needs (30 + 25) / 26 = 2 slots.
            const size_t needed = (size_t(count) + 25) / 26;
            if (slots != needed)
                problems.add("chain", format("text in slot %d has %zu slots for %d units, not %zu", tag->slot,
                                             slots, count, needed));
            // The terminator sits at the last counted unit, or one earlier after a pair was kept whole.
            const size_t last = size_t(count) - 1;
            // With a count of 30, the zero unit is looked for at index 29, then at 28.
            const bool terminated = getU16(units.data() + 2 * last) == 0 ||
                                    (last > 0 && getU16(units.data() + 2 * (last - 1)) == 0);
            if (!terminated)
                problems.add("chain",
                             format("text in slot %d has no terminator at unit %d", tag->slot, count));
        } else if (tag->kind != kDataContinuationKind && tag->key == fixedKey(tag->kind) &&
                   getI32(book.body(tag)) == tag->key) {
            // A data head is an in-use tag, other than a data continuation, whose key and first
            // body word both equal the fixed key of its kind. Its bytes are not collected.
            ++result.dataChains;
            walk(tag, dataWalk, nullptr);
        }
    }
    // Runs after every head was walked, so any continuation left unclaimed is an orphan.
    for (RecordTag* tag = list.firstInUse(); tag; tag = list.next(tag))
        if ((tag->kind == kTextContinuationKind || tag->kind == kDataContinuationKind) && soundSlot(tag) &&
            !claimed.count(tag))
            problems.add("chain", format("continuation slot %d belongs to no chain", tag->slot));

    // Records: what the directory says of each against its body.
    if (recordCheck)
        for (RecordTag* tag = list.firstInUse(); tag; tag = list.next(tag))
            if (soundSlot(tag))
                if (std::string problem = recordCheck(book, *tag); !problem.empty())
                    problems.add("record", std::move(problem));
}

} // namespace

// Problems lives in its own block so that its destructor adds the overflow counts to
// result.problems before the result is returned.
BookCheckResult checkBook(BookFile& book, const RecordCheck& recordCheck) {
    BookCheckResult result;
    {
        Problems problems(result.problems);
        runChecks(book, result, problems, recordCheck);
    }
    return result;
}

} // namespace tavimo
