// Conversions between UTF-16, UTF-8 and the system code page (CP932).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavimo {

// Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view bytes);
// Nothing when the bytes are not well-formed UTF-8.
std::optional<std::u16string> utf8ToUtf16Strict(std::string_view bytes);
std::string utf16ToUtf8(std::u16string_view text);
// CP932 (Shift-JIS with its extensions); nothing when the bytes are not valid CP932.
std::optional<std::u16string> cp932ToUtf16(std::string_view bytes);
// The same, each invalid byte becoming U+FFFD.
std::u16string cp932ToUtf16Lossy(std::string_view bytes);
// Units without a CP932 form become '?'.
std::string utf16ToCp932(std::u16string_view text);

} // namespace tavimo
