// Conversions between the core's UTF-16 strings and Qt's.
#pragma once

#include "foundation/MString.h"

#include <QString>

namespace tavimo {

// The length is passed explicitly, so no terminator is needed and embedded zero units are kept.
inline QString toQString(const MString& text) {
    return QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.length()));
}

inline QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// QString's UTF-16 units are viewed as char16_t over exactly text.size() units, so no terminator
// enters the MString.
inline MString toMString(const QString& text) {
    return MString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<size_t>(text.size())));
}

} // namespace tavimo
