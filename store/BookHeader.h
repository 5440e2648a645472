// Offsets and limits of the front part of a book file (lead-in, header, key area), and the
// header check shared by opening a book, judging a snapshot and the checker.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavimo {

namespace bookfile {
inline constexpr size_t kLeadInSize = 44;
inline constexpr int64_t kHeaderOffset = 44;
inline constexpr size_t kHeaderSize = 352;
inline constexpr size_t kMirrorSize = kLeadInSize + kHeaderSize; // lead-in and header
inline constexpr int64_t kFrontSize = 808;
inline constexpr int64_t kSmallestBook = kFrontSize + 20; // front part and an empty directory

// File offsets.
inline constexpr size_t kSignatureAt = 12;
inline constexpr size_t kFillerAt = 22;
inline constexpr size_t kMagicAt = 44;
inline constexpr size_t kUnusedAt = 75;
inline constexpr size_t kMinusOneAt = 76;
inline constexpr size_t kFormatDateAt = 80;
inline constexpr size_t kGoodsPathAt = 84;
inline constexpr size_t kGoodsPathSize = 272;
inline constexpr size_t kGoodsWordsAt = 356; // five words
inline constexpr size_t kDataStartAt = 376;
inline constexpr size_t kSlotCountAt = 380;
inline constexpr size_t kSlotSizeAt = 384;
inline constexpr size_t kReservedAt = 388;
inline constexpr size_t kLastSaveAt = 392;

inline constexpr char kMagic[] = "This is MDataBaseFile(Ver3.1)."; // 31 bytes with the NUL
inline constexpr int32_t kFormatDate = 20101108;
inline constexpr int32_t kMaxSlotCount = 2000000000;
inline constexpr int32_t kMaxSlotSize = 512;
// Every record shape needs 64 bytes; smaller slots cannot hold a record.
inline constexpr int32_t kMinSlotSize = 64;

// The length of a book file of `slotCount` slots of `slotSize` bytes: front part, slot area and
// directory (its 20-byte head and 24 bytes per slot).
inline constexpr int64_t layoutSize(int32_t slotCount, int32_t slotSize) {
    return kFrontSize + int64_t(slotCount) * slotSize + 20 + int64_t(slotCount) * 24;
}

enum class Verdict { Good, OldFormat, Unreadable, Foreign, Broken, Newer };

// Judges the 352 header bytes of `mirror` (file image from offset 0; `got` header bytes were
// read) for a file of `fileSize` bytes.
Verdict judgeHeader(const uint8_t* mirror, long got, int64_t fileSize);
// The failure text of a verdict (empty for Good, OldFormat and Unreadable).
const char16_t* verdictText(Verdict verdict);
} // namespace bookfile

} // namespace tavimo
