/*
 * Stores yearly events and plans as the calendar edits them. Each store or create call writes the
 * fields and ends by telling the book that the calendar changed. The plan functions record an undo
 * image in RecordBuffers. Where a step can be cancelled, they keep a copy of the buffers and
 * restore it on failure, so a cancelled edit leaves the undo image as it was.
 */
#include "ledger/PlanOps.h"

#include "foundation/MString.h"
#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/Ledger.h"
#include "ledger/RecordBuffers.h"

namespace tavimo {

namespace {

// Writes the end date and one flag byte together and marks the record changed. Yearly events use
// byte 0 for counting years, and plans use the countdown byte.
void writeEnd(Ledger& book, RecordTag* event, MDate end, int flagByte, bool flag) {
    uint8_t* b = book.record(event);
    setEventEndDate(b, end);
    setEventFlagByte(b, flagByte, flag ? 1 : 0);
    book.markChanged(event);
}

} // namespace

RecordTag* storeYearlyEvent(Ledger& book, RecordTag* event, const YearlyEventChange& change) {
    if (event) {
        // An existing tag must be an event record with a body; otherwise nothing is written.
        if (!isEventRecord(event) || !book.record(event)) return nullptr;
        if (change.title || change.note) changeEventTexts(book, event, change.title, change.note);
        // The end and its flag are written before changeEvent applies the new start.
        writeEnd(book, event, change.end, 0, change.countsYears);
        changeEvent(book, event, change.start);
    } else {
        // A missing title or note becomes an empty view, and new yearly events are always of the
        // anniversary kind.
        event = createEvent(book, change.start, change.title.value_or(std::u16string_view()),
                            kEventAnniversary, change.note.value_or(std::u16string_view()));
        if (!event) return nullptr;
        writeEnd(book, event, change.end, 0, change.countsYears);
    }
    book.markChanged(event);
    book.calendarChanged();
    return event;
}

RecordTag* storePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, const PlanChange& change) {
    if (plan) {
        if (!isEventRecord(plan) || !book.record(plan)) return nullptr;
        // The texts are the first thing changed, so restoring the buffer copy after a cancelled
        // text change leaves nothing else to undo.
        const RecordBuffers before = buffers;
        buffers.put(book, plan, RecordBuffers::BeforeChange);
        if ((change.title || change.note) && !changeEventTexts(book, plan, change.title, change.note)) {
            buffers = before;
            return nullptr;
        }
        // The end date is in place before changeEvent runs, and writeEnd then stores it again with
        // the countdown flag.
        setEventEndDate(book.record(plan), change.end);
        plan->kind = change.kind;
        changeEvent(book, plan, change.start);
        writeEnd(book, plan, change.end, kCountdownFlagByte, change.countdown);
    } else {
        plan = createEvent(book, change.start, change.title.value_or(std::u16string_view()), change.kind,
                           change.note.value_or(std::u16string_view()));
        if (!plan) return nullptr;
        writeEnd(book, plan, change.end, kCountdownFlagByte, change.countdown);
        // The undo image of a new plan is taken only once the plan exists.
        buffers.put(book, plan, RecordBuffers::AfterAddition);
    }
    book.calendarChanged();
    return plan;
}

std::vector<RecordTag*> storePlanSeries(Ledger& book, RecordBuffers& buffers, const std::vector<MDate>& days,
                                        const PlanChange& change) {
    std::vector<MDate> timed = days;
    // Each day takes the start time of `change`, and every end is a blank date carrying only the
    // end time.
    for (MDate& day : timed)
        day = day.withTimeField(change.start.timeField());
    const std::vector<RecordTag*> made =
        createPlanSeries(book, timed, change.title.value_or(std::u16string_view()), change.kind,
                         change.note.value_or(std::u16string_view()));
    for (RecordTag* plan : made)
        writeEnd(book, plan, MDate().withTimeField(change.end.timeField()), kCountdownFlagByte,
                 change.countdown);
    // Only the first plan of the series goes into the undo buffers.
    if (!made.empty()) buffers.put(book, made.front(), RecordBuffers::AfterAddition);
    book.calendarChanged();
    return made;
}

RecordTag* addPlan(Ledger& book, RecordBuffers& buffers, MDate day, std::u16string_view title) {
    RecordTag* made = createEvent(book, day, title, kEventPlan);
    if (!made) return nullptr;
    book.calendarChanged();
    buffers.put(book, made, RecordBuffers::AfterAddition);
    return made;
}

bool retitlePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, std::u16string_view title) {
    const uint8_t* b = isEventRecord(plan) ? book.record(plan) : nullptr;
    // No event, an empty title or an unchanged title all return before the buffers are touched.
    if (!b || title.empty() || eventTitle(b) == title) return false;
    const RecordBuffers before = buffers;
    buffers.put(book, plan, RecordBuffers::BeforeChange);
    if (changeEventTexts(book, plan, title, std::nullopt)) return true;
    buffers = before;
    return false;
}

bool movePlan(Ledger& book, RecordBuffers& buffers, RecordTag* plan, MDate day) {
    uint8_t* b = isEventRecord(plan) ? book.record(plan) : nullptr;
    if (!b) return false;
    const MDate start = eventDate(b);
    // Returns before saving an undo image when the day does not change.
    if (start.sameDay(day)) return false;
    buffers.put(book, plan, RecordBuffers::BeforeChange);
    const MDate end = eventEndDate(b);
    // A plan over several days keeps its length; time and order bits stay.
    if (end.dateKey() != 0 && end.after(start.dateOnly())) {
        const int length = MDate::daysBetween(start, end) - 1;
        setEventEndDate(b, day.addDays(length).withTimeField(end.timeField()));
    }
    return changeEvent(book, plan, day.withTimeField(start.timeField()));
}

bool deleteEventWithUndo(Ledger& book, RecordBuffers& buffers, RecordTag* event) {
    const RecordBuffers before = buffers;
    buffers.put(book, event, RecordBuffers::BeforeDeletion);
    // The delete step asks its questions, and an empty removal list means the user declined, so
    // the earlier undo image comes back.
    if (!deleteEvent(book, event, EventDeleteMode::Ask).removed.empty()) return true;
    buffers = before;
    return false;
}

} // namespace tavimo
