// The record list of a book: every tag in one list ordered by sort key, which is also the order
// of the directory on disk. Bodies are read slot by slot on first use and written back at save.
#pragma once

#include "foundation/DateValue.h"
#include "store/M_TAG.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavimo {

class MFILE;

class TagList {
public:
    static constexpr int32_t kDataStart = 808;
    static constexpr size_t kKeyBlockSize = 384;
    static constexpr size_t kDirectoryHeadSize = 20;
    static constexpr size_t kDirectoryEntrySize = 24;
    static constexpr int32_t kDirectoryMarker = -1;

    TagList();
    ~TagList();
    TagList(const TagList&) = delete;
    TagList& operator=(const TagList&) = delete;

    // Empties the list and takes the layout of a book whose slots and directory live in `file`.
    void setUp(MFILE* file, int32_t dataStart, int32_t slotCount, int32_t slotSize);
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
    M_TAG* newTag();
    // A tag with a zeroed body and no owner; inserting it gives it a new slot at the end.
    M_TAG* makeTag();
    // Gives back a tag from makeTag that was never inserted.
    void discardTag(M_TAG* tag);

    // After the last tag whose key is not greater; marks the tag changed.
    void insert(M_TAG* tag);
    // Before the first tag whose key is not smaller, looking from `hint` when its key is not greater
    // (so a hint with the same key is the place), else from the head; marks the tag changed.
    void insertFirst(M_TAG* tag, M_TAG* hint = nullptr);
    // Takes the tag out and inserts it again (after a key change); marks it changed.
    void reposition(M_TAG* tag);
    // Moves `tag` just before `other`; false when their keys differ.
    bool placeNextTo(M_TAG* tag, M_TAG* other);
    // Clears the body's first int32, turns the tag into a free slot and puts it first.
    void free(M_TAG* tag);

    // The body, read and unscrambled on first use. A slot that cannot be read ends the program.
    uint8_t* body(M_TAG* tag);
    void markChanged(M_TAG* tag);

    // List order, free slots included: the first tag, and the one after `tag` (none at the end).
    M_TAG* first() const { return head_.next != &tail_ ? head_.next : nullptr; }
    M_TAG* last() const { return tail_.previous != &head_ ? tail_.previous : nullptr; }
    M_TAG* following(const M_TAG* tag) const { return tag->next != &tail_ ? tag->next : nullptr; }
    M_TAG* preceding(const M_TAG* tag) const { return tag->previous != &head_ ? tag->previous : nullptr; }

    // Records in use: the first, and the one after `from` (from the start when `from` is none).
    M_TAG* firstInUse() const;
    M_TAG* next(const M_TAG* from) const;
    // The first record in use filed under `key` or a greater key, through the key index, so that a
    // walk over the end of a long list need not start at its head. Only on a sorted list: none
    // when it is not sorted or nothing is filed from `key` on.
    M_TAG* firstFrom(int32_t key) const;
    M_TAG* findKind(int32_t kind, const M_TAG* after = nullptr) const;
    M_TAG* findKindValue(int32_t kind, int32_t value) const;
    M_TAG* findLastKindValue(int32_t kind, int32_t value) const;
    M_TAG* findSlot(int32_t slot) const;
    int countKind(int32_t kind) const;
    std::vector<M_TAG*> tagsOfKind(int32_t kind) const;

private:
    struct Group {
        M_TAG* first;
        M_TAG* last;
    };

    void clearList();
    M_TAG* allocateTag();
    uint8_t* allocateBody();
    void prepareNew(M_TAG* tag);
    void forgetTaken(M_TAG* tag);
    bool takeIntoList(M_TAG* tag);
    M_TAG* firstFree() const;

    void linkAfter(M_TAG* tag, M_TAG* anchor);
    void linkBefore(M_TAG* tag, M_TAG* anchor);
    void unlink(M_TAG* tag);
    void placeAfterLastNotGreater(M_TAG* tag);
    void placeBeforeFirstNotSmaller(M_TAG* tag, M_TAG* hint);
    void dropIndex();

    void readSlot(int32_t slot, uint8_t* out);
    void scramble(int32_t slot, uint8_t* bytes) const;

    MFILE* file_ = nullptr;
    int32_t dataStart_ = kDataStart;
    int32_t slotCount_ = 0;
    int32_t slotSize_ = 64;
    int32_t freeCount_ = 0;
    int32_t reserved_ = 0;
    size_t size_ = 0;
    size_t badSlotEntries_ = 0;

    M_TAG head_;
    M_TAG tail_;
    std::deque<M_TAG> tagStore_;
    std::vector<M_TAG*> recycled_;
    std::vector<M_TAG*> taken_;
    std::vector<std::unique_ptr<uint8_t[]>> bodyChunks_;
    uint8_t* chunkNext_ = nullptr;
    size_t chunkLeft_ = 0;

    // Slot number -> tag; the first tag of a slot when a damaged directory repeats it.
    std::vector<M_TAG*> bySlot_;
    // Key -> first and last tag of its run; kept while the list is sorted.
    std::map<int32_t, Group> groups_;
    bool indexed_ = true;

    mutable M_TAG* firstInUse_ = nullptr;
    mutable bool firstInUseValid_ = false;

    std::vector<uint8_t> keystream_;
    // Raw slot bytes read ahead, so that walking the bodies does not cost one read per slot.
    std::vector<uint8_t> window_;
    int32_t windowFirst_ = 0;
    int32_t windowSlots_ = 0;
};

} // namespace tavimo
