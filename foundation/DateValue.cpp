#include "foundation/DateValue.h"

#include <ctime>

namespace tavimo {

namespace {
std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}
} // namespace

MDate MDate::today() {
    std::tm t = localNow();
    return make(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

MDate MDate::now() {
    std::tm t = localNow();
    return make(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).withTime(t.tm_hour, t.tm_min);
}

MDate MDate::withTime(int hour, int minute) const {
    return withTimeField(100 + hour * 12 + minute / 5);
}

int MDate::hour() const {
    return timeField() >= 100 ? (timeField() - 100) / 12 : -1;
}
int MDate::minute() const {
    return timeField() >= 100 ? (timeField() - 100) % 12 * 5 : -1;
}

bool MDate::isToday() const {
    return sameDay(today());
}

} // namespace tavimo
