// The tag of one record: what the directory keeps about a slot, plus the links of the record list
// and the body once it was read or made.
#pragma once

#include <cstdint>

namespace tavimo {

class RecordList;

// State flags (byte 0 of `flags`).
inline constexpr uint32_t kTagStateMask = 0xFF;
inline constexpr uint32_t kTagLoaded = 0x01;  // body read or made; cleared when the directory is read
inline constexpr uint32_t kTagFree = 0x02;    // the slot holds no record
inline constexpr uint32_t kTagFreed = 0x04;   // set with kTagFree when a record is freed
inline constexpr uint32_t kTagChanged = 0x40; // body must be written at the next save
inline constexpr uint32_t kTagMark = 0x80;    // kind-specific (entries: rough amount)
// Class flags (byte 1).
inline constexpr uint32_t kTagIncome = 0x100;

inline constexpr int32_t kFreeKey = INT32_MIN;        // key of a free slot: first in the list
inline constexpr uint32_t kFixedKeyBit = 0x80000000u; // fixed records and data-chain slots
inline constexpr int32_t kTextKind = 130;
// A text chain head keeps its kind in the low 10 bits of its key (and of its first int32).
inline constexpr int32_t kHeadKindMask = 0x3FF;
inline constexpr int32_t kTextContinuationKind = 1020;
inline constexpr int32_t kDataContinuationKind = 1023;

inline constexpr int32_t fixedKey(int32_t kind) {
    return static_cast<int32_t>(static_cast<uint32_t>(kind) | kFixedKeyBit);
}

struct RecordTag {
    uint32_t flags = 0;
    int32_t slot = 0;
    int32_t kind = 0;
    int32_t value = 0;
    int32_t value2 = 0;
    int32_t key = 0;

    RecordTag* next = nullptr;
    RecordTag* previous = nullptr;
    RecordList* owner = nullptr; // none while the tag lives only in memory
    uint8_t* body = nullptr;     // slot-size bytes, owned by the list; valid when kTagLoaded is set

    // The key the list filed the tag under. Callers change `key` and then reposition; until
    // then the list still finds the tag by this one.
    int32_t placedKey = 0;

    bool isFree() const { return (flags & kTagFree) != 0; }
    bool isLoaded() const { return (flags & kTagLoaded) != 0; }
    bool isChanged() const { return (flags & kTagChanged) != 0; }
    bool isLinked() const { return previous != nullptr; }
};

} // namespace tavimo
