// The calendar a new book starts with: national holidays, other days off, seasonal days and the
// solar terms, one event record per row, written in this order when the book is created.
#pragma once

#include "ledger/EventRecord.h"

#include <span>
#include <vector>

namespace tavimo {

struct BuiltinCalendarRow {
    int month = 0;
    int day = 0; // a fixed day, or 0 for the rule in `code`
    int code =
        0; // the date's time field: n x 10 + weekday, 38/48 equinox; kind 16: 0 or 499 (one day earlier)
    int from = 0; // first year of validity; 44 for no limit
    int to = 0;   // last year of validity; 0 only the first year
    int32_t kind = 0;
    const char16_t* name = u"";
    SolarTermTime termTime{}; // kind 16 only
};

inline constexpr int kBuiltinCalendarRowCount = 85;

std::span<const BuiltinCalendarRow> builtinCalendarRows();
// The event body of one row: the date carries the first year, month, day and code; the end date is
// the same with the last year (0 for a single year).
EventBody builtinCalendarBody(const BuiltinCalendarRow& row);
// Every row's body, in table order.
std::vector<EventBody> builtinCalendarBodies();

} // namespace tavimo
