/*
 * Copies an event body's fields into an EventFields value, either from raw bytes or from a record
 * tag once it is checked to be an event with a readable body.
 */
#include "ledger/EventFields.h"

#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/Ledger.h"

namespace tavimo {

EventFields readEvent(const uint8_t* body) {
    EventFields f;
    f.kind = eventKind(body);
    f.date = eventDate(body);
    f.endDate = eventEndDate(body);
    f.title = eventTitle(body);
    f.countsYears = eventFlagByte(body, 0) != 0;
    f.countdown = eventFlagByte(body, kCountdownFlagByte) != 0;
    f.series = eventSeries(body);
    f.note = eventNote(body);
    return f;
}

// A tag that is no event, or whose body cannot be read, yields default fields with kind 0, so
// callers can test kind alone.
EventFields readEvent(Ledger& book, RecordTag* event) {
    const uint8_t* b = isEventRecord(event) ? book.record(event) : nullptr;
    return b ? readEvent(b) : EventFields{};
}

} // namespace tavimo
