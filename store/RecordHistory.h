// The undo and redo history of a record list. While attached it records every change the list
// sees: the links made and broken, in order, and for each record touched the state before and
// after. A checkpoint closes the changes since the last one into a step; undo and redo replay a
// step's links backwards or forwards and put the records' fields and bodies back, so the list
// (and so the book written from it) is exactly as it was at that checkpoint.
//
// What a record looked like before a step is known without copying the whole book: the fields of
// every slot are kept from the last checkpoint, and bodies come from the file unless a step or an
// earlier change left a newer copy here.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tavimo {

class RecordList;
struct RecordTag;

class RecordHistory {
public:
    // What a record was at one checkpoint. `present` is false for a record that was not yet (or
    // no longer) one of the list's slots.
    struct TagState {
        bool present = false;
        uint32_t flags = 0;
        int32_t slot = 0;
        int32_t kind = 0;
        int32_t value = 0;
        int32_t value2 = 0;
        int32_t key = 0;
        int32_t placedKey = 0;
        std::vector<uint8_t> body;
    };
    struct Touched {
        RecordTag* tag = nullptr;
        TagState before;
        TagState after;
    };
    struct Step {
        MString label;
        std::vector<Touched> tags;
        // Links in the order they happened: made (tag after anchor) or broken (anchor was before).
        struct Link {
            RecordTag* tag;
            RecordTag* anchor;
            bool made;
        };
        std::vector<Link> links;
        int32_t slotsBefore = 0, slotsAfter = 0;
        int32_t freeBefore = 0, freeAfter = 0;
        // The owner's own state (settings and the like), as its capture gave it.
        std::vector<uint8_t> ownerBefore, ownerAfter;
    };

    // Steps kept; older ones are forgotten.
    static constexpr size_t kStepsKept = 500;

    // Starts recording on `list`, taking its present state as the first checkpoint. `capture`
    // and `restore` keep the owner's state that lives beside the records.
    RecordHistory(RecordList& list, std::function<std::vector<uint8_t>()> capture,
                  std::function<void(const std::vector<uint8_t>&)> restore);
    ~RecordHistory();
    RecordHistory(const RecordHistory&) = delete;
    RecordHistory& operator=(const RecordHistory&) = delete;

    // Closes the changes since the last checkpoint into a step; none when nothing changed. The
    // caller may name the step through the result. Clears what could be redone.
    Step* checkpoint();
    // Changes a save makes from state kept beside the records (settings, marks) belong to the
    // step they follow: they join the last step, or the starting point when there is none (or
    // when a redo is waiting, as a save then only rewrites what the undo put back).
    void foldIntoLast();
    bool pending() const { return !open_.empty() || !openLinks_.empty(); }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const Step* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const Step* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    size_t undoCount() const { return undo_.size(); }
    // Puts the list back as it was before the last step (changes since the last checkpoint
    // first become a step of their own), or forward again. False when there is nothing to do.
    bool undo();
    bool redo();

    // ---- called by the record list ----
    void linked(RecordTag* tag, RecordTag* anchor);
    void unlinked(RecordTag* tag, RecordTag* previous);
    // Before fields or body of a record in the list change (also a record that just got a slot).
    void touched(RecordTag* tag);
    bool replaying() const { return replaying_; }

private:
    struct Base {
        uint32_t flags = 0;
        int32_t kind = 0, value = 0, value2 = 0, key = 0, placedKey = 0;
        bool present = false;
    };
    TagState baseState(RecordTag* tag);
    TagState currentState(RecordTag* tag, const TagState& before);
    void setBase(RecordTag* tag, const TagState& state);
    void apply(const Step& step, bool forward);

    RecordList& list_;
    std::function<std::vector<uint8_t>()> capture_;
    std::function<void(const std::vector<uint8_t>&)> restore_;
    std::vector<Base> base_;                                     // by slot
    std::unordered_map<int32_t, std::vector<uint8_t>> baseBody_; // by slot, newer than the file
    std::vector<uint8_t> ownerBase_;
    int32_t slotsBase_ = 0;
    int32_t freeBase_ = 0;

    std::unordered_map<RecordTag*, size_t> openIndex_;
    std::vector<Touched> open_;
    std::vector<Step::Link> openLinks_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    bool replaying_ = false;
};

} // namespace tavimo
