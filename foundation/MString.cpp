/*
 * Implements MString, a UTF-16 string with conversions from and to UTF-8, CP932 and raw
 * little-endian bytes. Its editing and cutting helpers never split a surrogate pair, and its field
 * parsers advance a caller-held position.
 */
#include "foundation/MString.h"

#include "foundation/CodePage.h"

namespace tavimo {

size_t surrogateSafeCut(std::u16string_view text, size_t pos) {
    // Steps back one unit when pos falls between a high and a low surrogate, so the pair stays
    // whole.
    if (pos > 0 && pos < text.size() && isLowSurrogate(text[pos]) && isHighSurrogate(text[pos - 1]))
        return pos - 1;
    return pos;
}

MString MString::fromInt(int value) {
    std::string digits = std::to_string(value);
    return MString(std::u16string(digits.begin(), digits.end()));
}

MString MString::fromUtf8(std::string_view bytes) {
    return MString(utf8ToUtf16(bytes));
}

MString MString::fromAnsi(std::string_view bytes) {
    MString s;
    s.assignAnsi(bytes);
    return s;
}

MString MString::fromRaw(const void* bytes, size_t byteCount) {
    MString s;
    s.assignRaw(bytes, byteCount);
    return s;
}

MString& MString::assign(std::u16string_view text) {
    text_.assign(text);
    return *this;
}

MString& MString::assignAnsi(std::string_view bytes) {
    auto text = cp932ToUtf16(bytes);
    // A conversion that fails leaves the string empty.
    text_ = text ? std::move(*text) : std::u16string();
    return *this;
}

MString& MString::assignRaw(const void* bytes, size_t byteCount) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Each pair of bytes becomes one unit, low byte first; an odd last byte is dropped.
    text_.assign(byteCount / 2, u'\0');
    for (size_t i = 0; i < text_.size(); ++i)
        text_[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return *this;
}

MString& MString::append(std::u16string_view text) {
    text_.append(text);
    return *this;
}

MString& MString::appendInt(int value) {
    return append(fromInt(value).view());
}

MString& MString::operator+=(char16_t unit) {
    text_.push_back(unit);
    return *this;
}

void MString::reserve(size_t units) {
    if (units > text_.capacity()) text_.clear();
    text_.reserve(units);
}

std::string MString::toUtf8() const {
    return utf16ToUtf8(text_);
}
std::string MString::toAnsi() const {
    return utf16ToCp932(text_);
}

int MString::compare(std::u16string_view other) const {
    int c = std::u16string_view(text_).compare(other);
    // Reduced to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void MString::cut(size_t pos) {
    if (text_.empty()) return;
    // pos 0 removes the last character, both units of a surrogate pair.
    if (pos == 0) {
        size_t n = text_.size() - 1;
        if (n > 0 && isLowSurrogate(text_[n]) && isHighSurrogate(text_[n - 1])) --n;
        text_.resize(n);
        return;
    }
    if (pos >= text_.size()) return;
    // A cut landing on a low surrogate moves back one unit, dropping its high half too.
    if (isLowSurrogate(text_[pos])) --pos;
    text_.resize(pos);
}

void MString::cutAt(std::u16string_view text) {
    size_t at = text_.find(text);
    if (at != std::u16string::npos) text_.resize(at);
}

MString MString::nextField(char16_t separator, size_t& pos) const {
    // Leading separators are skipped, so empty fields vanish: "a,,b" yields "a" (pos 2), then "b"
    // (pos 4).
    while (pos < text_.size() && text_[pos] == separator)
        ++pos;
    size_t start = pos;
    while (pos < text_.size() && text_[pos] != separator)
        ++pos;
    MString field(std::u16string_view(text_).substr(start, pos - start));
    if (pos < text_.size()) ++pos;
    return field;
}

MString MString::between(char16_t delimiter, size_t& pos) const {
    size_t open = text_.find(delimiter, pos);
    if (open == std::u16string::npos) {
        pos = text_.size();
        return {};
    }
    size_t close = text_.find(delimiter, open + 1);
    if (close == std::u16string::npos) {
        pos = text_.size();
        return {};
    }
    // "x'ab'y" from pos 0 gives "ab" and pos 5; with no pair left, pos goes to the end and the
    // result is empty.
    pos = close + 1;
    return MString(std::u16string_view(text_).substr(open + 1, close - open - 1));
}

bool MString::isBlank() const {
    // An empty string counts as blank; U+3000 is the ideographic space.
    for (char16_t u : text_)
        if (u != u'\t' && u != u' ' && u != u'\u3000') return false;
    return true;
}

namespace {
void replaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    // An empty pattern would never advance, so nothing is replaced.
    if (from.empty()) return;
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Scans left to right without overlap: replacing "aa" in "aaa" changes only the first two
        // units.
        if (std::u16string_view(text).substr(i, from.size()) == from) {
            out.append(to);
            i += from.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    text.swap(out);
}
} // namespace

void MString::lineBreaksToMarker(bool toMarker, std::u16string_view marker) {
    if (toMarker)
        replaceAll(text_, u"\r\n", marker);
    else
        replaceAll(text_, marker, u"\r\n");
}

void MString::removeLineBreaks() {
    // Removes every CR and LF, not only CRLF pairs.
    std::erase_if(text_, [](char16_t u) { return u == u'\r' || u == u'\n'; });
}

void MString::tabsToBlanks() {
    for (char16_t& u : text_)
        if (u == u'\t') u = u' ';
}

} // namespace tavimo
