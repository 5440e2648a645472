// The record list of a book: every tag in one list ordered by sort key, which is also the order
// of the directory on disk. Bodies are read slot by slot on first use and written back at save.
#pragma once

#include "foundation/DateValue.h"
#include "store/RecordTag.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavimo {

class File;
class RecordHistory;

class RecordList {
public:
    static constexpr int32_t kDataStart = 808;
    static constexpr size_t kKeyBlockSize = 384;
    static constexpr size_t kDirectoryHeadSize = 20;
    static constexpr size_t kDirectoryEntrySize = 24;
    static constexpr int32_t kDirectoryMarker = -1;

    RecordList();
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    // Empties the list and takes the layout of a book whose slots and directory live in `file`.
    void setUp(File* file, int32_t dataStart, int32_t slotCount, int32_t slotSize);
    // Keystream from the 384-byte key block in plain form.
    void buildKeystream(const uint8_t* keyBlock);

    // Reads the directory as the list, in its own order. False, with the reason in `why`, when the
    // directory is not valid.
    bool loadDirectory(std::string* why = nullptr);
    // Writes the directory stamped with `stamp`; any tag taken and not yet inserted goes in first.
    bool writeDirectory(MDate stamp);
    // Writes every changed, loaded body; false when a write failed (those stay marked).
    bool writeChanged();

    int32_t dataStart() const { return dataStart_; }
    int32_t slotCount() const { return slotCount_; }
    int32_t slotSize() const { return slotSize_; }
    int32_t freeCount() const { return freeCount_; }
    int32_t reserved() const { return reserved_; }
    int64_t directoryOffset() const { return int64_t(dataStart_) + int64_t(slotCount_) * slotSize_; }
    // Tags in the list, free ones included.
    size_t size() const { return size_; }
    // Keys ascend in list order; when a damaged directory broke that, inserts fall back to walks.
    bool sorted() const { return indexed_; }
    // Directory entries whose slot number was out of range or already taken, as loaded.
    size_t badSlotEntries() const { return badSlotEntries_; }

    // A tag with a slot: the first free slot in list order, else a new slot at the end. It is out of
    // the list, with a zeroed body, until inserted.
    RecordTag* newTag();
    // A tag with a zeroed body and no owner; inserting it gives it a new slot at the end.
    RecordTag* makeTag();
    // Gives back a tag from makeTag that was never inserted.
    void discardTag(RecordTag* tag);

    // After the last tag whose key is not greater; marks the tag changed.
    void insert(RecordTag* tag);
    // Before the first tag whose key is not smaller, looking from `hint` when its key is not greater
    // (so a hint with the same key is the place), else from the head; marks the tag changed.
    void insertFirst(RecordTag* tag, RecordTag* hint = nullptr);
    // Takes the tag out and inserts it again (after a key change); marks it changed.
    void reposition(RecordTag* tag);
    // Moves `tag` just before `other`; false when their keys differ.
    bool placeNextTo(RecordTag* tag, RecordTag* other);
    // Clears the body's first int32, turns the tag into a free slot and puts it first.
    void free(RecordTag* tag);

    // The body, read and unscrambled on first use. A slot that cannot be read ends the program.
    uint8_t* body(RecordTag* tag);
    void markChanged(RecordTag* tag);
    // Changes with every change to the list or a body marked changed; what is worked out from
    // the records stays good while it stays the same.
    uint64_t revision() const { return revision_; }

    // List order, free slots included: the first tag, and the one after `tag` (none at the end).
    RecordTag* first() const { return head_.next != &tail_ ? head_.next : nullptr; }
    RecordTag* last() const { return tail_.previous != &head_ ? tail_.previous : nullptr; }
    RecordTag* following(const RecordTag* tag) const { return tag->next != &tail_ ? tag->next : nullptr; }
    RecordTag* preceding(const RecordTag* tag) const {
        return tag->previous != &head_ ? tag->previous : nullptr;
    }

    // Records in use: the first, and the one after `from` (from the start when `from` is none).
    RecordTag* firstInUse() const;
    RecordTag* next(const RecordTag* from) const;
    // The first record in use filed under `key` or a greater key, through the key index, so that a
    // walk over the end of a long list need not start at its head. Only on a sorted list: none
    // when it is not sorted or nothing is filed from `key` on.
    RecordTag* firstFrom(int32_t key) const;
    RecordTag* findKind(int32_t kind, const RecordTag* after = nullptr) const;
    RecordTag* findKindValue(int32_t kind, int32_t value) const;
    RecordTag* findLastKindValue(int32_t kind, int32_t value) const;
    RecordTag* findSlot(int32_t slot) const;
    int countKind(int32_t kind) const;
    std::vector<RecordTag*> tagsOfKind(int32_t kind) const;

private:
    // The history replays links and puts records back through the members below.
    friend class RecordHistory;
    // A link broken without the key index, which the history rebuilds after a replay.
    void detach(RecordTag* tag);
    void rebuildIndex();
    void bumpRevision();
    uint64_t revision_ = 0;
    // The body as the file holds it; zeros for a slot the file does not reach yet.
    void readStoredBody(int32_t slot, uint8_t* out);
    RecordHistory* history_ = nullptr;

    struct Group {
        RecordTag* first;
        RecordTag* last;
    };

    // Memory for many tags or slot entries at once; freed with std::free.
    static void* allocateBlock(size_t bytes);
    struct BlockFree {
        void operator()(void* block) const { std::free(block); }
    };
    template <class T>
    struct BlockAllocator {
        using value_type = T;
        BlockAllocator() = default;
        template <class U>
        BlockAllocator(const BlockAllocator<U>&) {}
        T* allocate(size_t n) { return static_cast<T*>(allocateBlock(n * sizeof(T))); }
        void deallocate(T* block, size_t) { std::free(block); }
        bool operator==(const BlockAllocator&) const { return true; }
    };

    void clearList();
    RecordTag* allocateTag();
    void addTagBlock(size_t count);
    uint8_t* allocateBody();
    void prepareNew(RecordTag* tag);
    void forgetTaken(RecordTag* tag);
    bool takeIntoList(RecordTag* tag);
    RecordTag* firstFree() const;

    void linkAfter(RecordTag* tag, RecordTag* anchor);
    void linkBefore(RecordTag* tag, RecordTag* anchor);
    void unlink(RecordTag* tag);
    void placeAfterLastNotGreater(RecordTag* tag);
    void placeBeforeFirstNotSmaller(RecordTag* tag, RecordTag* hint);
    void dropIndex();

    void readSlot(int32_t slot, uint8_t* out);
    void scramble(int32_t slot, uint8_t* bytes) const;

    File* file_ = nullptr;
    int32_t dataStart_ = kDataStart;
    int32_t slotCount_ = 0;
    int32_t slotSize_ = 64;
    int32_t freeCount_ = 0;
    int32_t reserved_ = 0;
    size_t size_ = 0;
    size_t badSlotEntries_ = 0;

    RecordTag head_;
    RecordTag tail_;
    // Tags live in blocks that never move, because tags are held by address for the life of the
    // list: one block sized to the directory when it is read, then small blocks for later tags.
    std::vector<std::unique_ptr<RecordTag, BlockFree>> tagBlocks_;
    RecordTag* tagNext_ = nullptr;
    size_t tagsLeft_ = 0;
    std::vector<RecordTag*> recycled_;
    std::vector<RecordTag*> taken_;
    std::vector<std::unique_ptr<uint8_t[]>> bodyChunks_;
    uint8_t* chunkNext_ = nullptr;
    size_t chunkLeft_ = 0;

    // Slot number -> tag; the first tag of a slot when a damaged directory repeats it.
    std::vector<RecordTag*, BlockAllocator<RecordTag*>> bySlot_;
    // Key -> first and last tag of its run; kept while the list is sorted.
    std::map<int32_t, Group> groups_;
    bool indexed_ = true;

    mutable RecordTag* firstInUse_ = nullptr;
    mutable bool firstInUseValid_ = false;

    std::vector<uint8_t> keystream_;
    // Raw slot bytes read ahead, so that walking the bodies does not cost one read per slot.
    std::vector<uint8_t> window_;
    int32_t windowFirst_ = 0;
    int32_t windowSlots_ = 0;
};

} // namespace tavimo
