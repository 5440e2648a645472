/*
 * Converts between UTF-16, UTF-8 and CP932. UTF-8 is decoded and encoded here by hand, one code
 * point at a time, with surrogate pairs for code points above U+FFFF. CP932 goes through iconv in
 * convert, with UTF-16 passed to and from it as little-endian byte pairs. The strict and lossy
 * variants share one decoder and differ only in whether a bad sequence fails the call or becomes a
 * replacement.
 */
#include "foundation/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace tavimo {

namespace {

// Decodes UTF-8; each invalid sequence becomes U+FFFD and clears `clean`.
std::u16string decodeUtf8(std::string_view bytes, bool& clean) {
    clean = true;
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        unsigned char c = byte(i);
        char32_t cp = 0;
        int extra = 0;
        // The lead byte fixes how many continuation bytes follow; a lone continuation byte
        // (0x80–0xBF) or a byte from 0xF8 up is invalid as a lead.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            clean = false;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // Fails on a sequence cut off by the end of the input or on a byte that is not
            // 10xxxxxx.
            if (i + k >= bytes.size() || (byte(i + k) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // minimum[extra] rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogate code
        // points and values above U+10FFFF are rejected too.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            clean = false;
            // Only the lead byte is consumed, so the following bytes are decoded again: E3 41
            // gives U+FFFD then "A".
            ++i;
            continue;
        }
        i += extra + 1;
        // U+1F600 minus 0x10000 is 0xF600, giving the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view bytes) {
    bool clean = true;
    return decodeUtf8(bytes, clean);
}

std::optional<std::u16string> utf8ToUtf16Strict(std::string_view bytes) {
    bool clean = true;
    std::u16string text = decodeUtf8(bytes, clean);
    if (!clean) return std::nullopt;
    return text;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate is written as U+FFFD, three bytes EF BF BD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// One iconv conversion of a whole buffer; `replacement` is used for unconvertible input
// when given, otherwise the conversion fails.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in,
                                   std::string_view replacement, size_t inUnit) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // The first guess is twice the input plus 16 bytes; the buffer doubles whenever iconv reports
    // E2BIG.
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        size_t outLeft = out.size() - done;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // iconv advances its own output pointer, so the count of bytes written is taken from what
        // is left after each call.
        done = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (!replacement.empty() && inLeft >= inUnit) {
            if (out.size() - done < replacement.size()) out.resize(out.size() * 2 + replacement.size());
            out.replace(done, replacement.size(), replacement);
            done += replacement.size();
            inPtr += inUnit;
            inLeft -= inUnit;
        } else {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(done);
    return out;
}

} // namespace

std::optional<std::u16string> cp932ToUtf16(std::string_view bytes) {
    auto out = convert("UTF-16LE", "CP932", bytes, {}, 1);
    if (!out) return std::nullopt;
    // Each pair of output bytes is joined low byte first into one UTF-16 unit.
    std::u16string text(out->size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>((*out)[2 * i]) |
                                        (static_cast<unsigned char>((*out)[2 * i + 1]) << 8));
    return text;
}

std::u16string cp932ToUtf16Lossy(std::string_view bytes) {
    // The replacement bytes FD FF are U+FFFD in UTF-16LE, and one input byte is skipped per error.
    auto out = convert("UTF-16LE", "CP932", bytes, std::string_view("\xFD\xFF", 2), 1);
    // If iconv cannot be opened, every input byte becomes U+FFFD.
    if (!out) return std::u16string(bytes.size(), u'\uFFFD');
    std::u16string text(out->size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>((*out)[2 * i]) |
                                        (static_cast<unsigned char>((*out)[2 * i + 1]) << 8));
    return text;
}

std::string utf16ToCp932(std::u16string_view text) {
    std::string in;
    in.reserve(text.size() * 2);
    for (char16_t u : text) {
        // Each unit is split low byte then high byte to match the UTF-16LE name given to iconv.
        in.push_back(static_cast<char>(u & 0xFF));
        in.push_back(static_cast<char>(u >> 8));
    }
    // inUnit 2 skips one whole UTF-16 unit for each "?" written.
    auto out = convert("CP932", "UTF-16LE", in, "?", 2);
    // An empty string is returned when iconv cannot be opened or an error is left unreplaced.
    return out ? *out : std::string();
}

} // namespace tavimo
