/*
 * Keeps the records of an open book as tags in a doubly linked list between the head_ and tail_
 * sentinels, ordered by key, with the slot table bySlot_. While keys ascend it also keeps an
 * index, groups_, from each key to the first and last tag of its run. loadDirectory builds the
 * tags from the directory after the slot area. Bodies are read only when asked for, through a
 * window of neighbouring slots, and descrambled with a keystream that buildKeystream makes from
 * the key block. writeChanged writes changed bodies in runs of neighbouring slots, and
 * writeDirectory writes every entry masked with a stamp. Every link change bumps the revision and
 * is reported to an attached RecordHistory.
 */
#include "store/RecordList.h"

#include "foundation/File.h"
#include "store/LittleEndian.h"
#include "store/ReadFailure.h"
#include "store/RecordHistory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tavimo {

namespace {
constexpr size_t kBodiesPerChunk = 1024;
constexpr size_t kTagsPerBlock = 1024;
// 2 << 20 is 2 MiB, the huge-page size and alignment used by allocateBlock.
constexpr size_t kHugePage = 2 << 20;
// With 512-byte slots a window holds 64 slots.
constexpr size_t kWindowBytes = 32 * 1024;
// With 24-byte entries, 102400 / 24 gives 4266 whole entries per written block.
constexpr size_t kDirectoryFlushBytes = 102400;
// 4096 entries of 24 bytes make a 98304-byte read.
constexpr size_t kEntriesPerRead = 4096;
// Caps one write in writeChanged at about 1 MiB.
constexpr size_t kWriteRunBytes = 1 << 20;
} // namespace

RecordList::RecordList() {
    head_.next = &tail_;
    tail_.previous = &head_;
}

RecordList::~RecordList() = default;

namespace {
// One counter for every list, so that a revision is never seen twice, not even by a new list at
// the address of a closed one.
std::atomic<uint64_t> lastRevision{0};
} // namespace

void RecordList::bumpRevision() {
    // Revisions only grow, so a remembered revision that differs from the current one shows the
    // list has changed.
    revision_ = ++lastRevision;
}

void RecordList::setUp(File* file, int32_t dataStart, int32_t slotCount, int32_t slotSize) {
    file_ = file;
    dataStart_ = dataStart;
    // A negative slot count is taken as an empty book.
    slotCount_ = slotCount < 0 ? 0 : slotCount;
    slotSize_ = slotSize;
    clearList();
    // Zeros until buildKeystream runs: the offset and the stream are then 0, so scramble leaves
    // bytes as they are.
    keystream_.assign(size_t(slotSize_) + 256, 0);
}

void RecordList::clearList() {
    freeCount_ = 0;
    reserved_ = 0;
    size_ = 0;
    badSlotEntries_ = 0;
    head_.next = &tail_;
    tail_.previous = &head_;
    tagBlocks_.clear();
    tagNext_ = nullptr;
    tagsLeft_ = 0;
    recycled_.clear();
    taken_.clear();
    bodyChunks_.clear();
    chunkNext_ = nullptr;
    chunkLeft_ = 0;
    bySlot_.clear();
    groups_.clear();
    // An empty list is trivially in key order, so the index starts valid.
    indexed_ = true;
    firstInUseValid_ = false;
    bumpRevision();
    window_.clear();
    windowSlots_ = 0;
}

void RecordList::buildKeystream(const uint8_t* keyBlock) {
    keystream_.resize(size_t(slotSize_) + 256);
    for (size_t i = 0; i < keystream_.size(); ++i)
        keystream_[i] = static_cast<uint8_t>(keyBlock[383 - (i % kKeyBlockSize)] ^ (i % 256));
}

void RecordList::scramble(int32_t slot, uint8_t* bytes) const {
    // The slot's low byte picks an offset from the first 256 stream bytes, each below 256, so the
    // offset plus slotSize_ stays inside the slotSize_ + 256 stream. Slot 300 starts at
    // keystream_[44]. XOR makes the same call scramble and descramble.
    const uint8_t* stream = keystream_.data() + keystream_[size_t(slot) & 0xFF];
    for (int32_t i = 0; i < slotSize_; ++i)
        bytes[i] ^= stream[i];
}

// ---- memory ----

// Blocks are freed without running destructors.
static_assert(std::is_trivially_destructible_v<RecordTag>);

// Opening a long book touches megabytes of fresh memory for the tags and the slot table at once.
// Large blocks start on a huge-page boundary and ask for huge pages, so that first touching them
// costs a few page faults instead of one per 4 KB page, which was most of the time of opening.
void* RecordList::allocateBlock(size_t bytes) {
#ifdef __linux__
    if (bytes >= kHugePage / 2) {
        // Rounded up to whole huge pages: a request of 1.5 MiB takes 2 MiB.
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* block = nullptr;
        if (posix_memalign(&block, kHugePage, bytes) != 0) throw std::bad_alloc();
        // Only advice: without huge pages, or on an older kernel, all still works.
        madvise(block, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        madvise(block, bytes, MADV_POPULATE_WRITE);
#endif
        return block;
    }
#endif
    // malloc(0) may return null, which would look like a failure, so a zero request asks for one
    // byte.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

void RecordList::addTagBlock(size_t count) {
    tagBlocks_.emplace_back(static_cast<RecordTag*>(allocateBlock(count * sizeof(RecordTag))));
    // Places left in the previous block are not used again; its memory stays allocated until
    // clearList.
    tagNext_ = tagBlocks_.back().get();
    tagsLeft_ = count;
}

RecordTag* RecordList::allocateTag() {
    if (tagsLeft_ == 0) addTagBlock(kTagsPerBlock);
    --tagsLeft_;
    return new (tagNext_++) RecordTag();
}

uint8_t* RecordList::allocateBody() {
    if (chunkLeft_ == 0) {
        // Not zeroed here: every body is read over or cleared before use.
        bodyChunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBodiesPerChunk * size_t(slotSize_)));
        chunkNext_ = bodyChunks_.back().get();
        chunkLeft_ = kBodiesPerChunk;
    }
    uint8_t* body = chunkNext_;
    // Bodies are handed out one after another and never given back singly; they live until
    // clearList drops the chunks.
    chunkNext_ += slotSize_;
    --chunkLeft_;
    return body;
}

void RecordList::prepareNew(RecordTag* tag) {
    if (!tag->body) tag->body = allocateBody();
    std::memset(tag->body, 0, size_t(slotSize_));
    tag->flags = kTagLoaded;
    // Flags are only kTagLoaded: the zeroed body counts as loaded, and the changed mark comes with
    // the first markChanged.
    tag->kind = tag->value = tag->value2 = tag->key = 0;
}

// ---- directory ----

bool RecordList::loadDirectory(std::string* why) {
    bumpRevision();
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    // The slot count from setUp is the number of entries expected.
    const int32_t count = slotCount_;
    clearList();
    if (!file_ || !file_->isOpen()) return fail("the book file is not open");
    const int64_t at = directoryOffset();
    const int64_t fileSize = file_->size();
    // Checked before anything is allocated for the entries, so that a damaged count costs nothing.
    if (fileSize < at + int64_t(kDirectoryHeadSize) + int64_t(count) * int64_t(kDirectoryEntrySize))
        return fail("the directory reaches beyond the end of the file");
    uint8_t head[kDirectoryHeadSize];
    if (file_->seek(at) != at || file_->read(head, sizeof head) != long(sizeof head))
        return fail("the directory cannot be read");
    // Head words: stamp, marker -1, record count, free count, reserved.
    if (getI32(head + 4) != kDirectoryMarker) return fail("the directory's second word is not -1");
    if (getI32(head + 8) != count) return fail("the directory's record count differs from the slot count");
    const uint32_t stamp = getU32(head);
    freeCount_ = getI32(head + 12);
    reserved_ = getI32(head + 16);

    // Room for the records an open adds, so that the first of them does not copy the slot table.
    bySlot_.reserve(size_t(count) + kTagsPerBlock);
    // Slots that no entry claims stay null.
    bySlot_.assign(size_t(count), nullptr);
    // All tags of the book come from one block sized to the count.
    if (count > 0) addTagBlock(size_t(count));
    std::vector<uint8_t> buffer(std::min<size_t>(size_t(count), kEntriesPerRead) * kDirectoryEntrySize);
    int32_t done = 0;
    RecordTag* previous = nullptr;
    auto lastGroup = groups_.end();
    while (done < count) {
        const size_t n = std::min<size_t>(size_t(count - done), kEntriesPerRead);
        const long bytes = long(n * kDirectoryEntrySize);
        // Reads continue where the head read stopped; entries follow the head with no seek between
        // them.
        if (file_->read(buffer.data(), size_t(bytes)) != bytes) {
            // A partly read directory leaves nothing behind.
            clearList();
            return fail("the directory cannot be read");
        }
        for (size_t e = 0; e < n; ++e) {
            const uint8_t* entry = buffer.data() + e * kDirectoryEntrySize;
            // The five words after the key are masked with the stamp.
            RecordTag* tag = allocateTag();
            tag->key = getI32(entry);
            // The loaded bit is cleared because no body has been read yet.
            tag->flags = (getU32(entry + 4) ^ stamp) & ~kTagLoaded;
            tag->slot = int32_t(getU32(entry + 8) ^ stamp);
            tag->kind = int32_t(getU32(entry + 12) ^ stamp);
            tag->value = int32_t(getU32(entry + 16) ^ stamp);
            tag->value2 = int32_t(getU32(entry + 20) ^ stamp);
            tag->owner = this;
            tag->placedKey = tag->key;
            linkAfter(tag, tail_.previous);
            // The first entry claiming a slot wins; an out-of-range or repeated slot keeps its tag
            // in the list but not in the slot table, and is counted.
            if (tag->slot >= 0 && tag->slot < count && !bySlot_[size_t(tag->slot)])
                bySlot_[size_t(tag->slot)] = tag;
            else
                ++badSlotEntries_;
            if (indexed_) {
                // The index is built while keys ascend: keys 3, 3, 5 give groups 3 (two tags) and
                // 5. A smaller key, as in 5 then 3, drops the index for the rest of the load.
                if (!previous || tag->key > previous->key)
                    lastGroup = groups_.emplace_hint(groups_.end(), tag->key, Group{tag, tag});
                else if (tag->key == previous->key)
                    lastGroup->second.last = tag;
                else
                    dropIndex();
            }
            previous = tag;
        }
        done += int32_t(n);
    }
    return true;
}

bool RecordList::writeDirectory(MDate stamp) {
    if (!file_ || !file_->isOpen()) return false;
    // A copy, because insert removes each tag from taken_ while this loop walks it.
    const std::vector<RecordTag*> pending = taken_;
    for (RecordTag* tag : pending)
        insert(tag);

    // Entries are filled in place in a buffer of whole entries and written a block at a time.
    constexpr size_t kEntriesPerBlock = kDirectoryFlushBytes / kDirectoryEntrySize;
    std::vector<uint8_t> buffer(kDirectoryHeadSize + kEntriesPerBlock * kDirectoryEntrySize);
    const uint32_t mask = stamp.word();
    // The stamp itself goes into the head unmasked, so loadDirectory can undo the masking.
    putU32(buffer.data(), mask);
    putI32(buffer.data() + 4, kDirectoryMarker);
    putI32(buffer.data() + 8, slotCount_);
    putI32(buffer.data() + 12, freeCount_);
    putI32(buffer.data() + 16, reserved_);
    size_t used = kDirectoryHeadSize;

    const int64_t at = directoryOffset();
    if (file_->seek(at) != at) return false;
    window_.clear();
    windowSlots_ = 0;
    // Entries follow list order; loadDirectory reads back as many as the slot count written here.
    for (RecordTag* tag = head_.next; tag != &tail_; tag = tag->next) {
        if (used + kDirectoryEntrySize > buffer.size()) {
            // The first block written carries the head as well; later blocks start at 0.
            if (file_->write(buffer.data(), used) != used) return false;
            used = 0;
        }
        uint8_t* entry = buffer.data() + used;
        used += kDirectoryEntrySize;
        putI32(entry, tag->key);
        // The loaded bit means nothing on disk; leaving it out keeps equal data byte-equal. The
        // five words after the key are masked with the stamp.
        putU32(entry + 4, (tag->flags & ~kTagLoaded) ^ mask);
        putU32(entry + 8, uint32_t(tag->slot) ^ mask);
        putU32(entry + 12, uint32_t(tag->kind) ^ mask);
        putU32(entry + 16, uint32_t(tag->value) ^ mask);
        putU32(entry + 20, uint32_t(tag->value2) ^ mask);
    }
    return used == 0 || file_->write(buffer.data(), used) == used;
}

bool RecordList::writeChanged() {
    if (!file_ || !file_->isOpen()) return false;
    std::vector<RecordTag*> changed;
    for (RecordTag* tag = head_.next; tag != &tail_; tag = tag->next)
        if ((tag->flags & (kTagChanged | kTagLoaded)) == (kTagChanged | kTagLoaded)) changed.push_back(tag);
    // Records not yet placed in the list are written too.
    for (RecordTag* tag : taken_)
        if ((tag->flags & (kTagChanged | kTagLoaded)) == (kTagChanged | kTagLoaded)) changed.push_back(tag);
    if (changed.empty()) return true;
    // The window holds file bytes that these writes replace.
    window_.clear();
    windowSlots_ = 0;
    // Neighbouring slots go out in one write.
    std::sort(changed.begin(), changed.end(),
              [](const RecordTag* a, const RecordTag* b) { return a->slot < b->slot; });
    bool ok = true;
    std::vector<uint8_t> run;
    size_t runStart = 0;
    auto flush = [&](size_t end) {
        if (runStart == end) return;
        const int64_t at = int64_t(dataStart_) + int64_t(changed[runStart]->slot) * slotSize_;
        const bool written = file_->seek(at) == at && file_->write(run.data(), run.size()) == run.size();
        // Changed marks are cleared only on a good write, so a failed run is tried again at the
        // next save.
        for (size_t i = runStart; i < end; ++i)
            if (written) changed[i]->flags &= ~kTagChanged;
        ok = ok && written;
        run.clear();
        runStart = end;
    };
    for (size_t i = 0; i < changed.size(); ++i) {
        RecordTag* tag = changed[i];
        if (tag->slot < 0 || tag->slot >= slotCount_) { // only in a damaged directory
            flush(i);
            // The run so far is written and this tag is skipped, keeping its changed mark.
            runStart = i + 1;
            continue;
        }
        // A run breaks at a gap in slots or past 1 MiB: slots 4, 5, 6, 9 go out as two writes, 4-6
        // and 9.
        if (i > runStart && (tag->slot != changed[i - 1]->slot + 1 || run.size() >= kWriteRunBytes)) flush(i);
        const size_t base = run.size();
        run.insert(run.end(), tag->body, tag->body + slotSize_);
        // Scrambled in the run buffer, so the body in memory stays plain.
        scramble(tag->slot, run.data() + base);
    }
    flush(changed.size());
    return ok;
}

// ---- slots ----

void RecordList::readSlot(int32_t slot, uint8_t* out) {
    // bookReadFailed does not return; with a handler that throws, the caller sees the exception.
    if (slot < 0 || slot >= slotCount_ || !file_ || !file_->isOpen()) bookReadFailed();
    // With windowSlots_ at 0 every slot misses and reads a new window.
    if (slot < windowFirst_ || slot >= windowFirst_ + windowSlots_) {
        const size_t perWindow = std::max<size_t>(1, kWindowBytes / size_t(slotSize_));
        // Example: 512-byte slots give 64 per window, but slot 100 of 120 reads only 20.
        const size_t n = std::min<size_t>(perWindow, size_t(slotCount_ - slot));
        window_.resize(n * size_t(slotSize_));
        // Emptied before the read, so a handler that leaves by exception does not leave a stale
        // window behind.
        windowSlots_ = 0;
        const int64_t at = int64_t(dataStart_) + int64_t(slot) * slotSize_;
        if (file_->seek(at) != at) bookReadFailed();
        const long got = file_->read(window_.data(), window_.size());
        if (got < slotSize_) bookReadFailed();
        windowFirst_ = slot;
        // A short read keeps only its whole slots.
        windowSlots_ = int32_t(size_t(got) / size_t(slotSize_));
    }
    std::memcpy(out, window_.data() + size_t(slot - windowFirst_) * size_t(slotSize_), size_t(slotSize_));
}

uint8_t* RecordList::body(RecordTag* tag) {
    // Bodies are read on first use and then kept descrambled in memory.
    if (tag->isLoaded()) return tag->body;
    if (!tag->body) tag->body = allocateBody();
    readSlot(tag->slot, tag->body);
    scramble(tag->slot, tag->body);
    tag->flags |= kTagLoaded;
    return tag->body;
}

void RecordList::markChanged(RecordTag* tag) {
    bumpRevision();
    if (history_) history_->touched(tag);
    // An unloaded or unowned tag gets no changed mark, so only its fields reach the file, through
    // the directory.
    if (tag->owner && tag->body && tag->isLoaded()) tag->flags |= kTagChanged;
}

void RecordList::readStoredBody(int32_t slot, uint8_t* out) {
    std::memset(out, 0, size_t(slotSize_));
    // Any failure gives a zero body instead of ending the program; RecordHistory uses this for
    // before states.
    if (!file_ || !file_->isOpen() || slot < 0) return;
    const int64_t at = int64_t(dataStart_) + int64_t(slot) * slotSize_;
    // Reads that would reach into the directory are refused.
    if (at + slotSize_ > directoryOffset() || file_->seek(at) != at) return;
    if (file_->read(out, size_t(slotSize_)) != long(slotSize_)) {
        std::memset(out, 0, size_t(slotSize_));
        return;
    }
    scramble(slot, out);
}

// ---- taking and giving slots ----

RecordTag* RecordList::firstFree() const {
    if (indexed_) {
        auto it = groups_.find(kFreeKey);
        if (it == groups_.end()) return nullptr;
        // Free tags keep kFreeKey as placedKey, so they share one group; the walk stops at the
        // group's last tag.
        for (RecordTag* tag = it->second.first;; tag = tag->next) {
            if (tag->isFree()) return tag;
            if (tag == it->second.last) return nullptr;
        }
    }
    for (RecordTag* tag = head_.next; tag != &tail_; tag = tag->next)
        if (tag->isFree()) return tag;
    return nullptr;
}

RecordTag* RecordList::newTag() {
    RecordTag* tag = nullptr;
    if (freeCount_ > 0) {
        tag = firstFree();
        if (tag) {
            // A free record is taken off the list; it keeps its slot and is placed again by
            // insert.
            unlink(tag);
            --freeCount_;
        } else {
            freeCount_ = 0; // the count was wrong; the directory gets the true one
        }
    }
    if (!tag) {
        tag = allocateTag();
        tag->owner = this;
        // Otherwise the book grows by one slot at the end.
        tag->slot = slotCount_++;
        bySlot_.push_back(tag);
    }
    prepareNew(tag);
    // Held in taken_ until placed; writeDirectory places whatever is still there.
    taken_.push_back(tag);
    if (history_) history_->touched(tag);
    return tag;
}

RecordTag* RecordList::makeTag() {
    RecordTag* tag;
    if (!recycled_.empty()) {
        tag = recycled_.back();
        recycled_.pop_back();
    } else {
        tag = allocateTag();
    }
    prepareNew(tag);
    // The slot 0 of a made tag means nothing until takeIntoList gives it the next slot.
    tag->owner = nullptr;
    tag->slot = 0;
    tag->next = tag->previous = nullptr;
    return tag;
}

void RecordList::discardTag(RecordTag* tag) {
    // Only tags that belong to no list and are unlinked can be reused by makeTag.
    if (tag && !tag->owner && !tag->isLinked()) recycled_.push_back(tag);
}

void RecordList::forgetTaken(RecordTag* tag) {
    // Searched from the end; the first match found is removed.
    for (size_t i = taken_.size(); i-- > 0;)
        if (taken_[i] == tag) {
            taken_.erase(taken_.begin() + std::ptrdiff_t(i));
            return;
        }
}

bool RecordList::takeIntoList(RecordTag* tag) {
    if (!tag) return false;
    if (!tag->owner) {
        tag->owner = this;
        // A tag from makeTag gets the next slot at the end of the book.
        tag->slot = slotCount_++;
        bySlot_.push_back(tag);
        if (history_) history_->touched(tag);
        return true;
    }
    // A tag of another list, or one already linked, is refused.
    if (tag->owner != this || tag->isLinked()) return false;
    forgetTaken(tag);
    return true;
}

void RecordList::insert(RecordTag* tag) {
    if (!takeIntoList(tag)) return;
    // After the last record with a key not greater, so equal keys stay in insertion order.
    placeAfterLastNotGreater(tag);
    markChanged(tag);
}

void RecordList::insertFirst(RecordTag* tag, RecordTag* hint) {
    if (!takeIntoList(tag)) return;
    // Before the first record with a key not smaller, ahead of any equal keys.
    placeBeforeFirstNotSmaller(tag, hint);
    markChanged(tag);
}

void RecordList::reposition(RecordTag* tag) {
    if (!tag || tag->owner != this || !tag->isLinked()) return;
    unlink(tag);
    placeAfterLastNotGreater(tag);
    markChanged(tag);
}

bool RecordList::placeNextTo(RecordTag* tag, RecordTag* other) {
    // Only a record of the same key may sit beside another, which keeps the list in key order.
    if (!tag || !other || tag->key != other->key) return false;
    if (tag == other) return true;
    if (tag->owner != this || other->owner != this || !other->isLinked()) return false;
    if (tag->isLinked())
        unlink(tag);
    else
        forgetTaken(tag);
    if (indexed_) {
        auto it = groups_.find(other->placedKey);
        if (it == groups_.end()) {
            dropIndex();
        } else if (it->second.first == other) {
            it->second.first = tag;
        }
    }
    // Sharing other's placedKey keeps the tag in the same group for later unlinks.
    tag->placedKey = other->placedKey;
    linkBefore(tag, other);
    return true;
}

void RecordList::free(RecordTag* tag) {
    if (!tag || tag->owner != this || tag->isFree()) return;
    bumpRevision();
    if (history_) history_->touched(tag);
    // Loads the body first if needed, so a failed read ends here through bookReadFailed.
    putI32(body(tag), 0);
    if (tag->isLinked())
        unlink(tag);
    else
        forgetTaken(tag);
    tag->key = kFreeKey;
    tag->kind = tag->value = tag->value2 = 0;
    // The changed mark stays, so that the cleared first int32 reaches the file.
    tag->flags = kTagFree | kTagFreed | kTagLoaded | kTagChanged;
    tag->placedKey = kFreeKey;
    if (indexed_) {
        auto it = groups_.find(kFreeKey);
        if (it == groups_.end())
            groups_.emplace(kFreeKey, Group{tag, tag});
        else
            it->second.first = tag;
    }
    // Free records go to the front of the list, as the first of the free group.
    linkAfter(tag, &head_);
    ++freeCount_;
}

// ---- linking and the key index ----

void RecordList::linkAfter(RecordTag* tag, RecordTag* anchor) {
    // Recorded before the links change, while the neighbours are still as they were.
    if (history_) history_->linked(tag, anchor);
    tag->previous = anchor;
    // The key index is not updated here; callers keep groups_ in step.
    tag->next = anchor->next;
    anchor->next->previous = tag;
    anchor->next = tag;
    ++size_;
    firstInUseValid_ = false;
    bumpRevision();
}

void RecordList::linkBefore(RecordTag* tag, RecordTag* anchor) {
    linkAfter(tag, anchor->previous);
}

void RecordList::unlink(RecordTag* tag) {
    if (history_) history_->unlinked(tag, tag->previous);
    if (indexed_) {
        // The group's bounds follow the tag out: a group of one goes, and a first or last bound
        // moves to the neighbour; a missing group drops the index.
        auto it = groups_.find(tag->placedKey);
        if (it == groups_.end()) {
            dropIndex();
        } else if (it->second.first == tag && it->second.last == tag) {
            groups_.erase(it);
        } else if (it->second.first == tag) {
            it->second.first = tag->next;
        } else if (it->second.last == tag) {
            it->second.last = tag->previous;
        }
    }
    tag->previous->next = tag->next;
    tag->next->previous = tag->previous;
    tag->next = tag->previous = nullptr;
    --size_;
    firstInUseValid_ = false;
    bumpRevision();
}

void RecordList::detach(RecordTag* tag) {
    // Like unlink but without the history or the key index; apply uses it during replay and
    // rebuilds the index afterwards.
    tag->previous->next = tag->next;
    tag->next->previous = tag->previous;
    tag->next = tag->previous = nullptr;
    --size_;
    firstInUseValid_ = false;
    bumpRevision();
}

// The same walk as loading the directory: groups of equal keys in list order, or no index when
// the keys do not ascend.
void RecordList::rebuildIndex() {
    bumpRevision();
    groups_.clear();
    indexed_ = true;
    window_.clear();
    windowSlots_ = 0;
    RecordTag* previous = nullptr;
    auto last = groups_.end();
    for (RecordTag* tag = head_.next; tag != &tail_; tag = tag->next) {
        // placedKey, not key, is what the groups are built from, since key may have changed after
        // placing.
        if (!previous || tag->placedKey > previous->placedKey)
            last = groups_.emplace_hint(groups_.end(), tag->placedKey, Group{tag, tag});
        else if (tag->placedKey == previous->placedKey)
            last->second.last = tag;
        else {
            dropIndex();
            return;
        }
        previous = tag;
    }
}

void RecordList::dropIndex() {
    groups_.clear();
    indexed_ = false;
}

void RecordList::placeAfterLastNotGreater(RecordTag* tag) {
    const int32_t key = tag->key;
    tag->placedKey = key;
    if (!indexed_) {
        RecordTag* anchor = tail_.previous;
        // Without an index the walk goes back from the tail: in keys 1, 3, 3, 7 a new 3 stops at
        // the second 3 and goes before 7.
        while (anchor != &head_ && anchor->key > key)
            anchor = anchor->previous;
        linkAfter(tag, anchor);
        return;
    }
    // upper_bound finds the first group with a greater key; the one before it is the last group
    // not greater.
    auto it = groups_.upper_bound(key);
    // No such group: the key is the smallest and goes to the front.
    if (it == groups_.begin()) {
        groups_.emplace_hint(it, key, Group{tag, tag});
        linkAfter(tag, &head_);
        return;
    }
    auto before = std::prev(it);
    linkAfter(tag, before->second.last);
    if (before->first == key)
        before->second.last = tag;
    else
        groups_.emplace_hint(it, key, Group{tag, tag});
}

void RecordList::placeBeforeFirstNotSmaller(RecordTag* tag, RecordTag* hint) {
    const int32_t key = tag->key;
    tag->placedKey = key;
    if (!indexed_) {
        const RecordTag* start = &head_;
        // A hint with a key not greater than the new one lets the walk start there.
        if (hint && hint->owner == this && hint->isLinked() && hint->key <= key) start = hint->previous;
        RecordTag* anchor = start->next;
        while (anchor != &tail_ && anchor->key < key)
            anchor = anchor->next;
        linkBefore(tag, anchor);
        return;
    }
    // In a sorted list a hint with a smaller key cannot change the place, only the walk to it; a
    // hint with the same key is the place.
    if (hint && hint->owner == this && hint->isLinked() && hint->placedKey == key) {
        auto group = groups_.find(key);
        if (group == groups_.end()) {
            dropIndex();
        } else if (group->second.first == hint) {
            group->second.first = tag;
        }
        linkBefore(tag, hint);
        return;
    }
    // lower_bound finds the first group not smaller; the tag goes before its first tag.
    auto it = groups_.lower_bound(key);
    // Every key is smaller: the tag goes last as a new group.
    if (it == groups_.end()) {
        linkBefore(tag, &tail_);
        groups_.emplace_hint(it, key, Group{tag, tag});
        return;
    }
    linkBefore(tag, it->second.first);
    if (it->first == key)
        it->second.first = tag;
    else
        groups_.emplace_hint(it, key, Group{tag, tag});
}

// ---- lookups ----

RecordTag* RecordList::firstInUse() const {
    // Cached until the next link change, which clears firstInUseValid_.
    if (!firstInUseValid_) {
        RecordTag* tag = head_.next;
        while (tag != &tail_ && tag->isFree())
            tag = tag->next;
        firstInUse_ = tag != &tail_ ? tag : nullptr;
        firstInUseValid_ = true;
    }
    return firstInUse_;
}

RecordTag* RecordList::next(const RecordTag* from) const {
    if (!from) return firstInUse();
    // A tag outside this list, or unlinked, has no next.
    if (!from->isLinked() || from->owner != this) return nullptr;
    RecordTag* tag = from->next;
    while (tag != &tail_ && tag->isFree())
        tag = tag->next;
    return tag != &tail_ ? tag : nullptr;
}

RecordTag* RecordList::firstFrom(int32_t key) const {
    // Without the index no lookup by key is done, even when such records exist.
    if (!indexed_) return nullptr;
    auto it = groups_.lower_bound(key);
    if (it == groups_.end()) return nullptr;
    RecordTag* tag = it->second.first;
    while (tag != &tail_ && tag->isFree())
        tag = tag->next;
    return tag != &tail_ ? tag : nullptr;
}

RecordTag* RecordList::findKind(int32_t kind, const RecordTag* after) const {
    for (RecordTag* tag = next(after); tag; tag = next(tag))
        if (tag->kind == kind) return tag;
    return nullptr;
}

RecordTag* RecordList::findKindValue(int32_t kind, int32_t value) const {
    for (RecordTag* tag = firstInUse(); tag; tag = next(tag))
        if (tag->kind == kind && tag->value == value) return tag;
    return nullptr;
}

RecordTag* RecordList::findLastKindValue(int32_t kind, int32_t value) const {
    // Walks back from the tail, skipping free records.
    for (RecordTag* tag = tail_.previous; tag != &head_; tag = tag->previous)
        if (!tag->isFree() && tag->kind == kind && tag->value == value) return tag;
    return nullptr;
}

RecordTag* RecordList::findSlot(int32_t slot) const {
    // A slot with a damaged or missing entry holds null.
    if (slot < 0 || size_t(slot) >= bySlot_.size()) return nullptr;
    return bySlot_[size_t(slot)];
}

int RecordList::countKind(int32_t kind) const {
    int count = 0;
    // Free records are not counted.
    for (RecordTag* tag = firstInUse(); tag; tag = next(tag))
        if (tag->kind == kind) ++count;
    return count;
}

std::vector<RecordTag*> RecordList::tagsOfKind(int32_t kind) const {
    std::vector<RecordTag*> tags;
    for (RecordTag* tag = firstInUse(); tag; tag = next(tag))
        if (tag->kind == kind) tags.push_back(tag);
    return tags;
}

} // namespace tavimo
