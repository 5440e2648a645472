/*
 * Records every change a RecordList reports through touched, linked and unlinked, and turns the
 * changes between checkpoints into Steps that undo and redo replay. A base copy of each slot's
 * fields from the last checkpoint gives a record's before state when it is first touched; bodies
 * come from baseBody_ or else from the file. checkpoint, foldIntoLast and apply each move the base
 * forward, and the owner's own state travels beside the records through capture and restore.
 */
#include "store/RecordHistory.h"

#include "store/RecordList.h"
#include "store/RecordTag.h"

#include <algorithm>
#include <cstring>

namespace tavimo {

namespace {
// Flags that say how the tag stands in memory, not what the record is.
constexpr uint32_t kMemoryFlags = kTagLoaded | kTagChanged;
} // namespace

RecordHistory::RecordHistory(RecordList& list, std::function<std::vector<uint8_t>()> capture,
                             std::function<void(const std::vector<uint8_t>&)> restore)
    : list_(list), capture_(std::move(capture)), restore_(std::move(restore)) {
    slotsBase_ = list_.slotCount_;
    freeBase_ = list_.freeCount_;
    base_.resize(size_t(slotsBase_));
    for (size_t slot = 0; slot < list_.bySlot_.size() && slot < base_.size(); ++slot) {
        RecordTag* tag = list_.bySlot_[slot];
        // Slots with no tag, or whose tag belongs to another list, stay absent in the base.
        if (!tag || tag->owner != &list_) continue;
        base_[slot] = Base{
            tag->flags & ~kMemoryFlags, tag->kind, tag->value, tag->value2, tag->key, tag->placedKey, true};
        // Changes not yet saved: the file does not hold them.
        if (tag->isLoaded() && tag->isChanged())
            baseBody_[tag->slot].assign(tag->body, tag->body + list_.slotSize_);
    }
    if (capture_) ownerBase_ = capture_();
    list_.history_ = this;
}

RecordHistory::~RecordHistory() {
    if (list_.history_ == this) list_.history_ = nullptr;
}

// ---- recording ----

RecordHistory::TagState RecordHistory::baseState(RecordTag* tag) {
    TagState state;
    state.slot = tag->slot;
    // A record whose slot lies past the base, such as one that just got a new slot, had no state
    // at the last checkpoint.
    if (tag->slot < 0 || size_t(tag->slot) >= base_.size() || !base_[size_t(tag->slot)].present) return state;
    const Base& b = base_[size_t(tag->slot)];
    state.present = true;
    state.flags = b.flags;
    state.kind = b.kind;
    state.value = b.value;
    state.value2 = b.value2;
    state.key = b.key;
    state.placedKey = b.placedKey;
    auto known = baseBody_.find(tag->slot);
    if (known != baseBody_.end()) {
        state.body = known->second;
    } else {
        // No newer copy is kept here, so the body is read back from the file, which gives zeros
        // when that fails.
        state.body.assign(size_t(list_.slotSize_), 0);
        list_.readStoredBody(tag->slot, state.body.data());
    }
    return state;
}

RecordHistory::TagState RecordHistory::currentState(RecordTag* tag, const TagState& before) {
    TagState state;
    state.slot = tag->slot;
    // A record the list no longer owns counts as not present.
    if (tag->owner != &list_) return state;
    state.present = true;
    state.flags = tag->flags & ~kMemoryFlags;
    state.kind = tag->kind;
    state.value = tag->value;
    state.value2 = tag->value2;
    state.key = tag->key;
    state.placedKey = tag->placedKey;
    if (tag->isLoaded())
        state.body.assign(tag->body, tag->body + list_.slotSize_);
    else if (before.present)
        state.body = before.body; // never read, so never changed
    else
        state.body.assign(size_t(list_.slotSize_), 0);
    return state;
}

void RecordHistory::setBase(RecordTag* tag, const TagState& state) {
    if (state.slot < 0) return;
    const size_t slot = size_t(state.slot);
    if (!state.present) {
        if (slot < base_.size()) base_[slot].present = false;
        baseBody_.erase(state.slot);
        return;
    }
    // A slot taken since the base was made grows the table; its body is kept from now on, so the
    // file is not read for it again.
    if (slot >= base_.size()) base_.resize(slot + 1);
    base_[slot] = Base{state.flags, state.kind, state.value, state.value2, state.key, state.placedKey, true};
    baseBody_[state.slot] = state.body;
    (void)tag;
}

void RecordHistory::touched(RecordTag* tag) {
    if (replaying_ || !tag || tag->owner != &list_) return;
    // Only the first touch since the checkpoint records a before state, so `before` is the state
    // at the checkpoint, not at a later change.
    if (openIndex_.count(tag)) return;
    openIndex_.emplace(tag, open_.size());
    open_.push_back(Touched{tag, baseState(tag), {}});
}

void RecordHistory::linked(RecordTag* tag, RecordTag* anchor) {
    if (replaying_ || tag->owner != &list_) return;
    // Touching first makes sure the record's before state exists for the step that holds this
    // link.
    touched(tag);
    openLinks_.push_back({tag, anchor, true});
}

void RecordHistory::unlinked(RecordTag* tag, RecordTag* previous) {
    if (replaying_ || tag->owner != &list_) return;
    touched(tag);
    openLinks_.push_back({tag, previous, false});
}

RecordHistory::Step* RecordHistory::checkpoint() {
    std::vector<uint8_t> owner = capture_ ? capture_() : std::vector<uint8_t>();
    if (!pending()) {
        // Only the owner's state moved (a view setting, say): not a step of its own.
        ownerBase_ = std::move(owner);
        return nullptr;
    }
    Step step;
    step.tags = std::move(open_);
    step.links = std::move(openLinks_);
    open_.clear();
    openLinks_.clear();
    openIndex_.clear();
    for (Touched& t : step.tags) {
        t.after = currentState(t.tag, t.before);
        setBase(t.tag, t.after);
    }
    step.slotsBefore = slotsBase_;
    step.slotsAfter = slotsBase_ = list_.slotCount_;
    step.freeBefore = freeBase_;
    step.freeAfter = freeBase_ = list_.freeCount_;
    if (base_.size() > size_t(slotsBase_)) base_.resize(size_t(slotsBase_));
    step.ownerBefore = std::move(ownerBase_);
    step.ownerAfter = ownerBase_ = std::move(owner);
    // A new step makes the undone steps unreachable, so they are dropped.
    redo_.clear();
    undo_.push_back(std::move(step));
    // Past 500 steps the oldest is forgotten from the front.
    while (undo_.size() > kStepsKept)
        undo_.pop_front();
    return &undo_.back();
}

void RecordHistory::foldIntoLast() {
    std::vector<uint8_t> owner = capture_ ? capture_() : std::vector<uint8_t>();
    // Joins only when nothing waits to be redone and a step exists; otherwise the changes become
    // part of the base and no step can undo them.
    const bool join = pending() && !undo_.empty() && redo_.empty();
    Step* last = join ? &undo_.back() : nullptr;
    std::unordered_map<RecordTag*, size_t> inLast;
    if (last)
        for (size_t i = 0; i < last->tags.size(); ++i)
            inLast.emplace(last->tags[i].tag, i);
    for (Touched& t : open_) {
        TagState after = currentState(t.tag, t.before);
        setBase(t.tag, after);
        if (!last) continue;
        auto it = inLast.find(t.tag);
        // A record already in the step keeps its earlier before state and takes only the new
        // after. If the step touched A and the save touches A and B, A's after is replaced and B
        // is added.
        if (it != inLast.end())
            last->tags[it->second].after = std::move(after);
        else
            last->tags.push_back(Touched{t.tag, std::move(t.before), std::move(after)});
    }
    if (last) {
        last->links.insert(last->links.end(), openLinks_.begin(), openLinks_.end());
        last->slotsAfter = list_.slotCount_;
        last->freeAfter = list_.freeCount_;
        last->ownerAfter = owner;
    }
    open_.clear();
    openLinks_.clear();
    openIndex_.clear();
    slotsBase_ = list_.slotCount_;
    freeBase_ = list_.freeCount_;
    if (base_.size() > size_t(slotsBase_)) base_.resize(size_t(slotsBase_));
    ownerBase_ = std::move(owner);
}

// ---- replaying ----

void RecordHistory::apply(const Step& step, bool forward) {
    // Recording is off so that the list's own link calls during the replay add nothing to the open
    // changes.
    replaying_ = true;
    if (forward) {
        for (const Step::Link& link : step.links)
            link.made ? list_.linkAfter(link.tag, link.anchor) : list_.detach(link.tag);
    } else {
        // Backwards, the links are undone newest first, so each anchor is back in place when a
        // broken link is made again.
        for (auto it = step.links.rbegin(); it != step.links.rend(); ++it)
            it->made ? list_.detach(it->tag) : list_.linkAfter(it->tag, it->anchor);
    }
    list_.slotCount_ = forward ? step.slotsAfter : step.slotsBefore;
    list_.freeCount_ = forward ? step.freeAfter : step.freeBefore;
    list_.bySlot_.resize(size_t(list_.slotCount_), nullptr);
    for (const Touched& t : step.tags) {
        const TagState& state = forward ? t.after : t.before;
        RecordTag* tag = t.tag;
        // A replayed record is no longer waiting in the taken list, so a save does not insert it
        // again.
        list_.forgetTaken(tag);
        if (!state.present) {
            // A record the step made: out of the book again, kept for a redo.
            tag->owner = nullptr;
            tag->flags = 0;
            continue;
        }
        tag->owner = &list_;
        tag->slot = state.slot;
        tag->kind = state.kind;
        tag->value = state.value;
        tag->value2 = state.value2;
        tag->key = state.key;
        tag->placedKey = state.placedKey;
        if (!tag->body) tag->body = list_.allocateBody();
        std::memcpy(tag->body, state.body.data(), std::min(state.body.size(), size_t(list_.slotSize_)));
        // Written at the next save whatever the file holds now.
        tag->flags = state.flags | kTagLoaded | kTagChanged;
        if (size_t(tag->slot) < list_.bySlot_.size()) list_.bySlot_[size_t(tag->slot)] = tag;
    }
    // detach and linkAfter leave the key index alone, so the index is built again from the
    // replayed order.
    list_.rebuildIndex();
    for (const Touched& t : step.tags)
        setBase(t.tag, forward ? t.after : t.before);
    slotsBase_ = list_.slotCount_;
    freeBase_ = list_.freeCount_;
    if (base_.size() > size_t(slotsBase_)) base_.resize(size_t(slotsBase_));
    ownerBase_ = forward ? step.ownerAfter : step.ownerBefore;
    replaying_ = false;
    // Called after recording is on again, with the state the owner had at that end of the step.
    if (restore_) restore_(ownerBase_);
}

bool RecordHistory::undo() {
    // Open changes first become a step of their own, so undo reverts them before older steps.
    if (pending()) checkpoint();
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    apply(step, false);
    redo_.push_back(std::move(step));
    return true;
}

bool RecordHistory::redo() {
    // Refused while changes are open, rather than replaying a step over unrecorded changes.
    if (pending() || redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    apply(step, true);
    undo_.push_back(std::move(step));
    return true;
}

} // namespace tavimo
