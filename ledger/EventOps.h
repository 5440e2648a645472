// The user's calendar in a book: adding, changing and deleting events, plans and notes, the days
// of a recurring plan kept together by their series number, and the one-line text of an event.
// Every change goes through the record list and tells the book's calendar.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EventRecord.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// Labels of the user's kinds: "予約", "記念", "休日", "予定"; empty for the others.
std::u16string_view eventKindLabel(int32_t kind);
// An event record in use: kind 1-22 under an event key (the marker is none).
bool isEventRecord(const RecordTag* tag);
// The event records of the book in list order, from the event marker on.
std::vector<RecordTag*> eventRecords(Ledger& book);

// A new event of `kind` (1-22) on `date` (its time of day kept); the title is cut to 20 units,
// a non-empty note becomes a text chain. None for an empty title or another kind.
RecordTag* createEvent(Ledger& book, MDate date, std::u16string_view title, int32_t kind,
                       std::u16string_view note = {});
// One plan per day of `days`, sharing a series number that no other plan of the book carries (the
// slot of the first plan when it is free for that). The plans made, none when the title is empty.
std::vector<RecordTag*> createPlanSeries(Ledger& book, const std::vector<MDate>& days,
                                         std::u16string_view title, int32_t kind,
                                         std::u16string_view note = {});

// Moves `event` to `date` and, when given, sets its title (cut to 20 units). The body's kind
// follows the tag's and the tag's value becomes the year. False for a record that is no event.
bool changeEvent(Ledger& book, RecordTag* event, MDate date, std::optional<std::u16string_view> title = {});

// Sets the title and the note (an empty note removes it). For a plan of a series the user is asked
// whether only this day changes ("はい") or every plan of the series ("いいえ"). The event, or none
// when nothing was given, the user cancelled or the record is no event.
RecordTag* changeEventTexts(Ledger& book, RecordTag* event, std::optional<std::u16string_view> title,
                            std::optional<std::u16string_view> note);

// What a deletion took out, so that an undo buffer can put it back (see restoreEvent).
struct RemovedEvent {
    int32_t slot = 0;
    uint32_t flags = 0; // the tag's flags before the deletion
    EventBody body{};   // as it was; its note slot is stale once the chain was freed
    MString note;       // the text of the note chain, empty when there was none
};

struct EventDeletion {
    bool done = false;                 // false: refused or cancelled, nothing deleted
    std::vector<RemovedEvent> removed; // the event asked about first; empty for a kind kept
};

enum class EventDeleteMode {
    Ask,         // the questions of the kind; a series asks this day or all
    Silently,    // no questions; a plan of a series goes with its whole series
    ThisDayOnly, // no questions; only this record, even in a series
};

// Kinds 7-22 can be deleted; 13-15, 17-19 and 21 are kept (done, nothing removed). The notes of
// the deleted events are freed.
EventDeletion deleteEvent(Ledger& book, RecordTag* event, EventDeleteMode mode);
// An event made again from what a deletion took out, its note as a new chain.
RecordTag* restoreEvent(Ledger& book, const RemovedEvent& removed);

// Parts of the one-line event text.
inline constexpr int kEventTextStartTime = 1; // " 09:30"
inline constexpr int kEventTextEndTime = 2;   // "-10:00"
inline constexpr int kEventTextTerm = 4;      // " <期間:3/7(金)～3/9(日)> " for plans over days
inline constexpr int kEventTextNote = 8;      // "(note)"
inline constexpr int kEventTextYears = 16;    // "(35)" for counted yearly events

// The text of `body` shown on `shownOn`; `noteText` is the text of its note when there is one.
MString eventText(const uint8_t* body, MDate shownOn, int parts, std::u16string_view noteText = {});
MString eventText(Ledger& book, RecordTag* event, MDate shownOn, int parts);

} // namespace tavimo
