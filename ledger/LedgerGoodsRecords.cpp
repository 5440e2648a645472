// The records a book keeps of its goods tree: the private goods (kind 50), each filed after the
// private goods of its parent, and the use and display bits of the goods (kind 51).
#include "ledger/GoodsRecords.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>
#include <cstring>

namespace tavimo {

// Maps each goods id to its record and each parent id to the last record with that parent in list
// order, which is where the next sibling goes.
void Ledger::buildPrivateIndex() {
    privateRecordOf_.clear();
    lastPrivateChild_.clear();
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key > kPrivateGoodsKey) break;
        if (tag->kind != kKindPrivateGoods || tag->key != kPrivateGoodsKey) continue;
        const uint8_t* b = record(tag);
        if (!b) continue;
        const PrivateGoodsRecord r = decodePrivateGoods(b);
        privateRecordOf_[r.id] = tag;
        lastPrivateChild_[r.parentId] = tag;
    }
    privateIndexBuilt_ = true;
}

// Returns the record a new child of parentId is placed after: the last sibling's record, else the
// parent's own, else null. Index entries can be stale, so a failed sibling check rebuilds the
// index and tries once more.
RecordTag* Ledger::privateAnchor(int32_t parentId) {
    auto valid = [&](RecordTag* t) {
        return t && !t->isFree() && t->kind == kKindPrivateGoods && t->key == kPrivateGoodsKey;
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (!privateIndexBuilt_ || pass == 1) buildPrivateIndex();
        auto child = lastPrivateChild_.find(parentId);
        if (child != lastPrivateChild_.end()) {
            if (valid(child->second) && decodePrivateGoods(record(child->second)).parentId == parentId)
                return child->second;
            continue;
        }
        auto own = privateRecordOf_.find(parentId);
        if (own == privateRecordOf_.end()) return nullptr;
        if (valid(own->second) && own->second->value == parentId) return own->second;
    }
    return nullptr;
}

RecordTag* Ledger::addPrivateRecord(const PrivateGoodsRecord& r) {
    // After the last record of a sibling, else after the parent's own record, so that a reading
    // in list order finds the parent and the sibling before the node.
    RecordTag* anchor = privateAnchor(r.parentId);
    const auto encoded = encodePrivateGoods(r);
    // The record is inserted first and then placed beside the record that follows the anchor, only
    // when that one is also a private goods record.
    RecordTag* tag = insertRecord(encoded.data(), kKindPrivateGoods, kPrivateGoodsKey, r.id);
    if (anchor) {
        RecordTag* after = tags().next(anchor);
        if (after && after != tag && after->key == kPrivateGoodsKey) tags().placeNextTo(tag, after);
    }
    // The index is updated at once, so a following sibling is filed after this one without a
    // rebuild.
    privateRecordOf_[r.id] = tag;
    lastPrivateChild_[r.parentId] = tag;
    return tag;
}

// Every record for the id is freed, duplicates included, and the index is marked stale because it
// may still point at them. The next tag is taken before freeing so the walk can go on.
void Ledger::removePrivateRecord(int32_t id) {
    privateIndexBuilt_ = false;
    for (RecordTag* tag = tags().firstInUse(); tag;) {
        RecordTag* following = tags().next(tag);
        if (tag->kind == kKindPrivateGoods && tag->key == kPrivateGoodsKey && tag->value == id)
            tags().free(tag);
        if (tags().sorted() && tag->key > kPrivateGoodsKey) break;
        tag = following;
    }
}

// Only private nodes are rewritten. Removing first and then adding files the record after the
// node's current siblings.
void Ledger::rewritePrivateRecord(const GoodsNode* node) {
    if (!node || !node->isPrivate()) return;
    removePrivateRecord(node->id());
    addPrivateRecord(privateRecord(tree_, node));
}

// Marks are packed kUseMarksPerRecord to a record, reusing existing records in list order. A
// record is rewritten and marked changed only when its bytes differ. Records beyond those are
// added, and leftovers are freed. For example, at 100 per record, 250 marks fill 3 records and
// free 2 of 5 existing ones.
void Ledger::storeUseMarks() {
    if (isReadOnly() || !recordsLoaded() || tree_.empty()) return;
    const std::vector<GoodsUseMark> marks = collectUseMarks(tree_);
    std::vector<RecordTag*> existing;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key > fixedKey(kKindUseMarks)) break;
        if (tag->kind == kKindUseMarks && tag->key == fixedKey(kKindUseMarks) && record(tag))
            existing.push_back(tag);
    }
    size_t used = 0;
    for (size_t at = 0; at < marks.size(); at += kUseMarksPerRecord, ++used) {
        const size_t n = std::min(kUseMarksPerRecord, marks.size() - at);
        const auto encoded = encodeUseMarks(std::span(marks).subspan(at, n));
        if (used < existing.size()) {
            uint8_t* b = record(existing[used]);
            if (std::memcmp(b, encoded.data(), encoded.size()) != 0) {
                std::memcpy(b, encoded.data(), encoded.size());
                markChanged(existing[used]);
            }
        } else {
            addFixedRecord(kKindUseMarks, encoded.data(), encoded.size());
        }
    }
    for (size_t i = used; i < existing.size(); ++i)
        tags().free(existing[i]);
}

} // namespace tavimo
