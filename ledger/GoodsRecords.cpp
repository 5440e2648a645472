/*
 * Converts the 64-byte book records of the goods tree to and from their fields: a private goods
 * record, and a record of up to five use marks, laid out as the header describes.
 */
#include "ledger/GoodsRecords.h"

#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

namespace {
constexpr int kId = 4;
constexpr int kParent = 8;
constexpr int kName = 12;
constexpr int kDisplay = 56;
constexpr int kFlags = 58;
constexpr int kSibling = 60;
constexpr int kMarksAt = 4;
constexpr int kMarkSize = 12;
} // namespace

std::array<uint8_t, 64> encodePrivateGoods(const PrivateGoodsRecord& record) {
    std::array<uint8_t, 64> body;
    // Every byte starts as the filler, so bytes that no field writes keep it.
    body.fill(kPrivateGoodsFiller);
    uint8_t* b = body.data();
    putI32(b, kKindPrivateGoods);
    putI32(b + kId, record.id);
    putI32(b + kParent, record.parentId);
    writeUnits(b, kName, kListNameUnits, record.name.view(), kPrivateGoodsFiller);
    putU16(b + kDisplay, record.display);
    putU16(b + kFlags, record.flags);
    putI32(b + kSibling, record.siblingId);
    return body;
}

PrivateGoodsRecord decodePrivateGoods(const uint8_t* b) {
    PrivateGoodsRecord record;
    record.id = getI32(b + kId);
    record.parentId = getI32(b + kParent);
    record.name = readUnits(b, kName, kListNameUnits);
    record.display = getU16(b + kDisplay);
    record.flags = getU16(b + kFlags);
    record.siblingId = getI32(b + kSibling);
    return record;
}

std::array<uint8_t, 64> encodeUseMarks(std::span<const GoodsUseMark> marks) {
    // Zero-filled, so unused triples have id 0, which ends the list on decoding.
    std::array<uint8_t, 64> body{};
    uint8_t* b = body.data();
    putI32(b, kKindUseMarks);
    for (size_t i = 0; i < marks.size() && i < kUseMarksPerRecord; ++i) {
        // Mark i starts at byte 4 + 12*i; the fifth mark (i = 4) starts at 52 and ends exactly at
        // byte 64.
        uint8_t* m = b + kMarksAt + kMarkSize * i;
        putI32(m, marks[i].id);
        putI32(m + 4, marks[i].useBits);
        putU16(m + 8, marks[i].display);
    }
    return body;
}

std::vector<GoodsUseMark> decodeUseMarks(const uint8_t* b) {
    std::vector<GoodsUseMark> marks;
    for (size_t i = 0; i < kUseMarksPerRecord; ++i) {
        const uint8_t* m = b + kMarksAt + kMarkSize * i;
        const int32_t id = getI32(m);
        // The first id of 0 ends the list, and any marks after it are ignored.
        if (id == 0) break;
        marks.push_back({id, getI32(m + 4), getU16(m + 8)});
    }
    return marks;
}

} // namespace tavimo
