// What an event record holds, read once for the code that shows or edits events without knowing
// where each field lies in the body.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EventKinds.h"

#include <cstdint>

namespace tavimo {

class Ledger;
struct RecordTag;

struct EventFields {
    int32_t kind = 0; // 0 for a record that is no event
    MDate date;       // the first day; a time of day or a rule code in the time bits
    MDate endDate;    // the last day or the end time; for yearly events the last year
    MString title;
    bool countsYears = false; // yearly events: the years since the first are shown
    bool countdown = false;   // plans: marked for the count-down
    int32_t series = 0;       // the series number of a recurring plan, 0 none
    int32_t note = 0;         // slot of the note's text chain, 0 none
};

EventFields readEvent(const uint8_t* body);
// Empty fields (kind 0) for a record that is no event.
EventFields readEvent(Ledger& book, RecordTag* event);

} // namespace tavimo
