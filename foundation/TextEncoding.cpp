/*
 * Finds a text file's encoding from its first bytes and checks whether bytes decode in a given
 * encoding. markedEncoding reads a byte-order mark and reports its length, so decodesCleanly can
 * skip it and let the mark override the requested encoding. Without a mark, guessTextEncoding
 * tries strict UTF-8 on the head after withoutCutSequence trims an incomplete last sequence.
 */
#include "foundation/TextEncoding.h"

#include "foundation/CodePage.h"
#include "foundation/WordReader.h"

#include <algorithm>

namespace tavimo {

namespace {

int markedEncoding(std::string_view bytes, size_t& markLength) {
    markLength = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        markLength = 3;
        return EncodingUtf8;
    }
    if (bytes.starts_with("\xFF\xFE")) {
        markLength = 2;
        return EncodingUtf16LE;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        markLength = 2;
        return EncodingUtf16BE;
    }
    return EncodingUnknown;
}

// Drops a UTF-8 sequence that `bytes` cuts off at its end.
std::string_view withoutCutSequence(std::string_view bytes) {
    // A cut sequence leaves at most three bytes, since the longest is four. For a head ending in
    // E3 81, the loop finds the lead byte E3 two back; it needs three bytes, so both are dropped.
    const size_t tail = std::min<size_t>(bytes.size(), 3);
    for (size_t back = 1; back <= tail; ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return needed > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace

int guessTextEncoding(std::string_view head) {
    size_t mark = 0;
    // A nonzero result is taken as a found mark.
    if (const int marked = markedEncoding(head, mark)) return marked;
    // A head of pure ASCII, an empty one included, reads the same either way and is left to the
    // code page.
    const bool ascii = std::all_of(head.begin(), head.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii && utf8ToUtf16Strict(withoutCutSequence(head))) return EncodingUtf8;
    return EncodingAnsi;
}

bool decodesCleanly(std::string_view bytes, int encoding) {
    size_t mark = 0;
    if (const int marked = markedEncoding(bytes, mark)) encoding = marked;
    const std::string_view text = bytes.substr(mark);
    switch (encoding) {
    case EncodingUtf8:
        return utf8ToUtf16Strict(text).has_value();
    case EncodingUtf16LE:
        // Any even count of bytes is taken as readable.
        return text.size() % 2 == 0;
    case EncodingUtf16BE:
        return false; // recognised, not read
    default:
        return cp932ToUtf16(text).has_value();
    }
}

} // namespace tavimo
