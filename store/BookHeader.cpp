/*
 * Classifies the first bytes of a book file as a Verdict by checking, in turn, that bytes were
 * read, the magic text, the slot words with the file size, and the format date; it also gives the
 * message for each refusing verdict.
 */
#include "store/BookHeader.h"

#include "store/LittleEndian.h"

#include <cstring>

namespace tavimo::bookfile {

Verdict judgeHeader(const uint8_t* mirror, long got, int64_t fileSize) {
    if (got <= 0) return Verdict::Unreadable;
    // Fewer than 31 bytes cannot hold the whole magic, so such a read counts as another kind of
    // file.
    if (got < long(sizeof kMagic) || std::memcmp(mirror + kMagicAt, kMagic, sizeof kMagic) != 0)
        return Verdict::Foreign;
    const int32_t slotCount = getI32(mirror + kSlotCountAt);
    const int32_t slotSize = getI32(mirror + kSlotSizeAt);
    // Negative counts and a file too short for the key area are as broken as too large ones.
    if (got < long(kHeaderSize) || fileSize < kSmallestBook || slotCount < 0 || slotCount > kMaxSlotCount ||
        slotSize <= 0 || slotSize > kMaxSlotSize)
        return Verdict::Broken;
    const int32_t formatDate = getI32(mirror + kFormatDateAt);
    if (formatDate > kFormatDate) return Verdict::Newer;
    // Example: a date of exactly 20101108 is Good; any earlier one is OldFormat.
    return formatDate < kFormatDate ? Verdict::OldFormat : Verdict::Good;
}

const char16_t* verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Foreign:
        return u"異なった形式のファイルをオープンしようとしています。";
    case Verdict::Broken:
        return u"ファイルが破損しています。";
    case Verdict::Newer:
        return u"ファイルバージョンが異なります。\nこのファイルを利用するには、アプリをバージョンアップしてく"
               u"ださい。";
    default:
        return u"";
    }
}

} // namespace tavimo::bookfile
