// Readable names for the cases of parameterised tests: GoogleTest prints a case it cannot
// print as raw bytes (pointers included), which makes test names unreadable and different in
// every build. Each case struct gets a PrintTo that says what the case is, using these.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace tavimo::test {

inline std::string text(std::u16string_view units) {
    return MString(units).toUtf8();
}
inline std::string text(const char16_t* units) {
    return units ? text(std::u16string_view(units)) : "(none)";
}

inline std::string text(MDate date) {
    if (date.isNull()) return "none";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d-%d-%d", date.year(), date.month(), date.day());
    std::string result = buffer;
    if (date.hour() >= 0) {
        std::snprintf(buffer, sizeof buffer, " %02d:%02d", date.hour(), date.minute());
        result += buffer;
    }
    return result;
}

} // namespace tavimo::test
