// Storing the user's yearly events and plans as the calendar's dialogs and grid edit them. Each
// change is one call that writes every field and tells the book's calendar; the plan calls also
// keep the undo image in the record buffers, and only when something changed.
#pragma once

#include "foundation/DateValue.h"
#include "ledger/EventKinds.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
class RecordBuffers;
struct RecordTag;

// A yearly or monthly event as its dialog gives it. Title and note are written when given; a new
// event needs a title.
struct YearlyEventChange {
    MDate start; // the rule codes of the event (see eventCodes)
    MDate end;
    bool countsYears = false;
    std::optional<std::u16string_view> title;
    std::optional<std::u16string_view> note;
};

// A new yearly event (`event` none) or a change of a yearly event. The event stored, none when a
// new one has no title.
RecordTag* storeYearlyEvent(Ledger& book, RecordTag* event, const YearlyEventChange& change);

// A plan as its dialog gives it. Title and note are written when given; a new plan needs a title.
struct PlanChange {
    MDate start;               // the first day with the start time
    MDate end;                 // the last day with the end time; for a plan of one day the end time alone
    int32_t kind = kEventPlan; // or kEventHolidayPlan
    bool countdown = false;
    std::optional<std::u16string_view> title;
    std::optional<std::u16string_view> note;
};

// A new plan (`plan` none) or a change of one; a change of title or note in a series asks whether
// the whole series changes. The plan stored, none when cancelled or a new plan has no title.
RecordTag* storePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, const PlanChange& change);
// One plan of one day for each of `days`, all of one series, with the start and end times of
// `change` (their dates are not used). The plans made; the first is the one undo takes away.
std::vector<RecordTag*> storePlanSeries(Ledger& book, RecordBuffers& buffers, const std::vector<MDate>& days,
                                        const PlanChange& change);
// A plan of one day with only a title, as typed into the calendar.
RecordTag* addPlan(Ledger& book, RecordBuffers& buffers, MDate day, std::u16string_view title);
// A new title (cut to 20 units). False when it is the same, the user cancelled or it is empty.
bool retitlePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, std::u16string_view title);
// Moves a plan to `day`, keeping its time of day and, over several days, its length. False when
// it already starts on that day or is no event.
bool movePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, MDate day);
// Deletes an event after the questions of its kind (a plan of a series asks for this day or all).
// False when nothing was deleted; the undo image is then as it was.
bool deleteEventWithUndo(Ledger& book, RecordBuffers& buffers, RecordTag* event);

} // namespace tavimo
