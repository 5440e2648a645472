// The book's records of the goods tree: private goods (kind 50) and goods use marks (kind 51).
//
// Private goods (unused bytes 0x83): 0 int32 50; 4 int32 goods id; 8 int32 parent's goods id;
//   12 name, 20 units and a terminating 0; 56 int16 display bits; 58 int16 node flags; 60 int32
//   goods id of the sibling it follows, -1 for the first child.
// Use marks: 0 int32 51; from 4 five triples of int32 goods id, int32 use bits, int16 display
//   bits and 2 unused bytes; a goods id of 0 ends the list.
#pragma once

#include "ledger/GoodsBook.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tavimo {

inline constexpr uint8_t kPrivateGoodsFiller = 0x83;
inline constexpr size_t kUseMarksPerRecord = 5;

std::array<uint8_t, 64> encodePrivateGoods(const PrivateGoodsRecord& record);
PrivateGoodsRecord decodePrivateGoods(const uint8_t* body);

// At most five marks; the unused triples are zero.
std::array<uint8_t, 64> encodeUseMarks(std::span<const GoodsUseMark> marks);
std::vector<GoodsUseMark> decodeUseMarks(const uint8_t* body);

} // namespace tavimo
