// The growable UTF-16 string every text of the system lives in.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavimo {

class MString {
public:
    MString() = default;
    MString(const char16_t* text) : text_(text ? text : u"") {}
    MString(std::u16string_view text) : text_(text) {}
    MString(std::u16string text) : text_(std::move(text)) {}
    static MString fromInt(int value);
    static MString fromUtf8(std::string_view bytes);
    // Bytes in the system code page (CP932); invalid bytes give the empty string.
    static MString fromAnsi(std::string_view bytes);
    // Raw little-endian UTF-16 bytes; the text is half as many units as bytes.
    static MString fromRaw(const void* bytes, size_t byteCount);

    MString& assign(std::u16string_view text);
    MString& assignAnsi(std::string_view bytes);
    MString& assignRaw(const void* bytes, size_t byteCount);

    MString& append(std::u16string_view text);
    MString& append(const MString& text) { return append(text.view()); }
    MString& append(const char16_t* text) { return append(std::u16string_view(text ? text : u"")); }
    MString& appendInt(int value);
    MString& operator+=(std::u16string_view text) { return append(text); }
    MString& operator+=(const MString& text) { return append(text.view()); }
    MString& operator+=(const char16_t* text) { return append(text); }
    MString& operator+=(char16_t unit);

    // Makes room for at least `units`; when a new buffer is needed the content is cleared.
    void reserve(size_t units);

    size_t length() const { return text_.size(); }
    size_t byteLength() const { return text_.size() * 2; }
    bool empty() const { return text_.empty(); }
    char16_t last() const { return text_.empty() ? 0 : text_.back(); }
    char16_t operator[](size_t i) const { return text_[i]; }

    const char16_t* c_str() const { return text_.c_str(); }
    std::u16string_view view() const { return text_; }
    const std::u16string& str() const { return text_; }
    std::u16string& str() { return text_; }
    operator std::u16string_view() const { return text_; }

    std::string toUtf8() const;
    // CP932 bytes; units without a CP932 form become '?'.
    std::string toAnsi() const;

    bool operator==(const MString& other) const { return text_ == other.text_; }
    bool operator==(std::u16string_view other) const { return text_ == other; }
    bool operator==(const char16_t* other) const { return text_ == std::u16string_view(other ? other : u""); }
    std::strong_ordering operator<=>(const MString& other) const { return text_ <=> other.text_; }
    // Binary comparison of units: negative, 0 or positive.
    int compare(std::u16string_view other) const;

    // Cuts the text at `pos` (0 cuts off the last character); a pair is never split.
    void cut(size_t pos);
    // Cuts the text at the first occurrence of `text`.
    void cutAt(std::u16string_view text);
    // Skips leading separators and returns the field up to the next one; `pos` moves past it.
    MString nextField(char16_t separator, size_t& pos) const;
    // The text between the next two occurrences of `delimiter` from `pos`.
    MString between(char16_t delimiter, size_t& pos) const;
    // Only tab, blank and the ideographic space (an empty text is blank).
    bool isBlank() const;
    // true: every CR LF becomes `marker`; false: every `marker` becomes CR LF.
    void lineBreaksToMarker(bool toMarker, std::u16string_view marker = u"\\\\");
    void removeLineBreaks();
    void tabsToBlanks();

private:
    std::u16string text_;
};

// Index of the unit where a cut of `text` at `pos` may take place without splitting a pair.
size_t surrogateSafeCut(std::u16string_view text, size_t pos);

inline bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace tavimo
