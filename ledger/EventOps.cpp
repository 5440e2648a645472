/*
 * Creates, changes, deletes and restores calendar event records and formats their display text.
 * Each change is written to the event body, and then the tag is marked changed, or repositioned
 * when mirrorEventTag gives it a new key. Date edits, text edits and deletions end with
 * calendarChanged. Notes live in separate text chains named by slot, and noteChain accepts only a
 * live text head, so setTexts and removeEvent never rewrite or free another kind of record.
 * Recurring plans share a series number. Deletion returns copies of the removed records so that
 * restoreEvent can add them back.
 */
#include "ledger/EventOps.h"

#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace tavimo {

namespace {

constexpr std::u16string_view kAskDelete = u"削除してよろしいですか？";
constexpr std::u16string_view kAskSeriesDelete = u"定期的な予定を削除しようとしています。\n同一予定を全て削除"
                                                 u"する場合は[いいえ]ボタンを押してください。\n\nこ"
                                                 u"の日の予定だけを削除しますか？";
constexpr std::u16string_view kAskSeriesChange = u"定期的な予定を修正しようとしています。\n同一予定を全て修正"
                                                 u"する場合は[いいえ]ボタンを押してください。\n\nこ"
                                                 u"の日の予定だけを修正しますか？";

// Time fields from 100 on hold a time of day; rule codes lie below, solar-term offsets above.
constexpr int kFirstTime = 100;
// The time range covers 24 * 12 values starting at 100, so the last one is 387.
constexpr int kLastTime = 100 + 24 * 12 - 1;

bool hasTimeOfDay(MDate date) {
    return date.timeField() >= kFirstTime && date.timeField() <= kLastTime;
}

bool isPlanKind(int32_t kind) {
    return kind == kEventHolidayPlan || kind == kEventPlan;
}

// The slot of the text chain an event's note names, 0 when it names none (a damaged book may
// point anywhere: only a text record counts, so that nothing else gets freed or rewritten).
int32_t noteChain(Ledger& book, const uint8_t* body) {
    const int32_t slot = eventNote(body);
    // Zero and negative slots name no note.
    if (slot <= 0) return 0;
    RecordTag* head = book.tags().findSlot(slot);
    return head && head->kind == kTextKind && book.isTextHead(head) ? slot : 0;
}

// Collects every plan of either plan kind with the given series number, in record order, including
// the event itself if it still lives. Callers pass only nonzero numbers, since 0 would match every
// plan that has no series.
std::vector<RecordTag*> seriesOf(Ledger& book, int32_t series) {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : eventRecords(book))
        if (isPlanKind(tag->kind))
            if (const uint8_t* b = book.record(tag); b && eventSeries(b) == series) found.push_back(tag);
    return found;
}

// A title or note given as none is left untouched. An existing note chain is passed to
// updateTextChain with the new text, even when that text is empty. A new chain is made only for a
// nonempty note. The body then takes the slot of the resulting chain, or 0 when there is none.
void setTexts(Ledger& book, RecordTag* event, std::optional<std::u16string_view> title,
              std::optional<std::u16string_view> note) {
    uint8_t* b = book.record(event);
    if (!b) return;
    if (title) setEventTitle(b, *title);
    if (note) {
        const int32_t old = noteChain(book, b);
        RecordTag* chain =
            old ? book.updateTextChain(old, *note) : (note->empty() ? nullptr : book.addTextChain(*note));
        setEventNote(b, chain ? chain->slot : 0);
    }
    book.markChanged(event);
}

// Copies the slot, flags and whole body before freeing, and moves the note's text into the copy
// while freeing its chain, so restoreEvent can rebuild both. The tag is freed even when its body
// cannot be read.
RemovedEvent removeEvent(Ledger& book, RecordTag* event) {
    RemovedEvent removed;
    removed.slot = event->slot;
    removed.flags = event->flags;
    if (const uint8_t* b = book.record(event)) {
        std::memcpy(removed.body.data(), b, removed.body.size());
        if (const int32_t note = noteChain(book, b)) {
            removed.note = book.text(note);
            book.freeChain(note);
        }
    }
    book.tags().free(event);
    return removed;
}

} // namespace

std::u16string_view eventKindLabel(int32_t kind) {
    switch (kind) {
    case kEventSeasonal:
        return u"予約";
    case kEventAnniversary:
        return u"記念";
    case kEventHolidayPlan:
        return u"休日";
    case kEventPlan:
        return u"予定";
    default:
        return {};
    }
}

bool isEventRecord(const RecordTag* tag) {
    // Fixed keys carry only a kind below bit 10; an event key carries a date there.
    return tag && !tag->isFree() && tag->kind >= kEventFirstKind && tag->kind <= kEventLastKind &&
           tag->key < 0 && (uint32_t(tag->key) & ~kFixedKeyBit) >= uint32_t(kFirstDatedKey);
}

std::vector<RecordTag*> eventRecords(Ledger& book) {
    std::vector<RecordTag*> found;
    if (!book.isOpen() || !book.recordsLoaded()) return found;
    RecordList& list = book.tags();
    for (RecordTag* tag = list.firstInUse(); tag; tag = list.next(tag)) {
        // In a sorted list, events have negative keys and so come first, and the walk stops at the
        // first nonnegative key. In an unsorted list, every record is visited.
        if (list.sorted() && tag->key >= 0) break;
        if (isEventRecord(tag) && book.record(tag)) found.push_back(tag);
    }
    return found;
}

RecordTag* createEvent(Ledger& book, MDate date, std::u16string_view title, int32_t kind,
                       std::u16string_view note) {
    // Gives none for a closed or unloaded book, a kind outside 1..22, a date whose day key is 0,
    // or a title that is empty after cutting to 20 units. The note chain is added before the
    // event; if it cannot be made, the event is still created, without a note.
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    if (kind < kEventFirstKind || kind > kEventLastKind || date.dateKey() == 0) return nullptr;
    const MString name = cutUnits(title, kEventTitleUnits);
    if (name.empty()) return nullptr;
    EventBody body = makeEventBody(date, kind, MDate(), name.view());
    if (!note.empty())
        if (RecordTag* chain = book.addTextChain(note)) setEventNote(body.data(), chain->slot);
    return book.addEvent(body);
}

std::vector<RecordTag*> createPlanSeries(Ledger& book, const std::vector<MDate>& days,
                                         std::u16string_view title, int32_t kind, std::u16string_view note) {
    std::vector<RecordTag*> made;
    if (!isPlanKind(kind) || days.empty()) return made;
    // The series number is the first plan's slot; a slot freed by a deleted first plan may be
    // taken again while the rest of its old series lives on, and the two series must not merge.
    std::unordered_set<int32_t> inUse;
    int32_t highest = 0;
    for (RecordTag* tag : eventRecords(book))
        if (isPlanKind(tag->kind))
            if (const int32_t s = eventSeries(book.record(tag)); s != 0) {
                inUse.insert(s);
                highest = std::max(highest, s);
            }
    // The series number is fixed by the first plan made: its slot when no living series uses that
    // number, otherwise one above both the highest series in use and the slot count. For example,
    // highest 40, slot count 120 and a first slot 7 already in use give 121.
    int32_t series = 0;
    for (MDate day : days) {
        RecordTag* plan = createEvent(book, day, title, kind, note);
        // A failed creation stops the run; the plans made so far stay in the book and each already
        // carries the series number.
        if (!plan) return made;
        if (series == 0)
            series = inUse.count(plan->slot) ? std::max(highest, book.tags().slotCount()) + 1 : plan->slot;
        setEventSeries(book.record(plan), series);
        book.markChanged(plan);
        made.push_back(plan);
    }
    return made;
}

bool changeEvent(Ledger& book, RecordTag* event, MDate date, std::optional<std::u16string_view> title) {
    if (!isEventRecord(event) || date.dateKey() == 0) return false;
    uint8_t* b = book.record(event);
    if (!b) return false;
    MString name;
    if (title) {
        name = cutUnits(*title, kEventTitleUnits);
        if (name.empty()) return false; // an event always has a title
    }
    setEventDate(b, date);
    if (title) setEventTitle(b, name.view());
    // The kind is written back from the tag so that body and tag agree, and then the tag is
    // mirrored from the body. A changed key needs reposition to keep the list order; otherwise
    // marking the tag changed is enough.
    setEventKind(b, event->kind);
    const int32_t oldKey = event->key;
    mirrorEventTag(b, *event);
    if (event->key != oldKey)
        book.tags().reposition(event);
    else
        book.markChanged(event);
    book.calendarChanged();
    return true;
}

RecordTag* changeEventTexts(Ledger& book, RecordTag* event, std::optional<std::u16string_view> title,
                            std::optional<std::u16string_view> note) {
    // At least one of title and note is needed. The title is cut to 20 units once, and title then
    // views name, which lives until the function returns, so every target gets the same text.
    if ((!title && !note) || !isEventRecord(event)) return nullptr;
    const uint8_t* b = book.record(event);
    if (!b) return nullptr;
    MString name;
    if (title) {
        name = cutUnits(*title, kEventTitleUnits);
        if (name.empty()) return nullptr;
        title = name.view();
    }
    std::vector<RecordTag*> targets{event};
    const int32_t series = eventSeries(b);
    if (isPlanKind(event->kind) && series != 0) {
        // For a recurring plan, Cancel changes nothing, No changes every plan of the series, and
        // any other answer changes only this one.
        const MsgAnswer answer = MsgBox(MString(kAskSeriesChange), MString(), MsgQuestionCancel);
        if (answer == MsgAnswerCancel) return nullptr;
        if (answer == MsgAnswerNo) targets = seriesOf(book, series);
    }
    for (RecordTag* target : targets)
        setTexts(book, target, title, note);
    book.calendarChanged();
    return event;
}

EventDeletion deleteEvent(Ledger& book, RecordTag* event, EventDeleteMode mode) {
    EventDeletion result;
    if (!isEventRecord(event) || !book.record(event)) return result;
    const int32_t kind = event->kind;
    const bool ask = mode == EventDeleteMode::Ask;
    bool wholeSeries = false;
    // Kinds below the national holiday are never deleted and report not done. Notes, anniversaries
    // and month memos need a yes when asking. A plan takes its whole series on the No answer when
    // asking, or in Silently mode when not. Other kinds above seasonal, except solar terms, are
    // kept but reported done. Seasonal events, national holidays, days off and solar terms are
    // removed without a question.
    if (kind < kEventNationalHoliday) return result;
    if (kind == kEventNote || kind == kEventAnniversary || kind == kEventMonthMemo) {
        if (ask && MsgBox(MString(kAskDelete), MString(), MsgQuestion) != MsgAnswerYes) return result;
    } else if (isPlanKind(kind)) {
        const int32_t series = eventSeries(book.record(event));
        if (ask) {
            const MsgAnswer answer = series != 0
                                         ? MsgBox(MString(kAskSeriesDelete), MString(), MsgQuestionCancel)
                                         : MsgBox(MString(kAskDelete), MString(), MsgQuestion);
            if (answer == MsgAnswerCancel) return result;
            wholeSeries = series != 0 && answer == MsgAnswerNo;
        } else {
            wholeSeries = series != 0 && mode == EventDeleteMode::Silently;
        }
    } else if (kind > kEventSeasonal && kind != kEventSolarTerm) {
        result.done = true; // kept
        return result;
    }
    // The series is read before the record is removed. The event itself goes first, and since its
    // tag is then free, seriesOf finds only the other plans.
    const int32_t series = eventSeries(book.record(event));
    result.removed.push_back(removeEvent(book, event));
    if (wholeSeries)
        for (RecordTag* other : seriesOf(book, series))
            result.removed.push_back(removeEvent(book, other));
    book.calendarChanged();
    result.done = true;
    return result;
}

// Only the kind stored in the copied body is checked. A new note chain is made from the saved
// text, and the body is added through addEvent; removed.slot and removed.flags are not used here.
RecordTag* restoreEvent(Ledger& book, const RemovedEvent& removed) {
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    const int32_t kind = eventKind(removed.body.data());
    if (kind < kEventFirstKind || kind > kEventLastKind) return nullptr;
    EventBody body = removed.body;
    RecordTag* chain = removed.note.empty() ? nullptr : book.addTextChain(removed.note.view());
    setEventNote(body.data(), chain ? chain->slot : 0);
    return book.addEvent(body);
}

MString eventText(const uint8_t* body, MDate shownOn, int parts, std::u16string_view noteText) {
    const MDate start = eventDate(body);
    const MDate end = eventEndDate(body);
    const int32_t kind = eventKind(body);
    MString text;
    char buffer[16];
    if ((parts & kEventTextStartTime) && hasTimeOfDay(start)) {
        std::snprintf(buffer, sizeof buffer, " %02d:%02d", start.hour(), start.minute());
        text += MString::fromUtf8(buffer);
    }
    if ((parts & kEventTextEndTime) && hasTimeOfDay(end)) {
        std::snprintf(buffer, sizeof buffer, "-%02d:%02d", end.hour(), end.minute());
        text += MString::fromUtf8(buffer);
    }
    // The space follows whenever a time bit is requested, even if neither time was written.
    if (parts & (kEventTextStartTime | kEventTextEndTime)) text += u" ";
    text += eventTitle(body);
    // Year 44 stands for "no first year", and an event is not counted before its first year.
    if ((parts & kEventTextYears) && kind <= kEventAnniversary && eventFlagByte(body, 0) != 0 &&
        start.year() != MDate::kNoYear) {
        // For example, a first year of 1990 shown on a date in 2025 adds "(35)"; shown in 1990 or
        // earlier, it adds nothing.
        const int years = shownOn.year() - start.year();
        if (years > 0) {
            text += u"(";
            text.appendInt(years);
            text += u")";
        }
    }
    if ((parts & kEventTextNote) && !noteText.empty()) {
        text += u"(";
        text += noteText;
        text += u")";
    }
    // Only plans with an end date show their term.
    if ((parts & kEventTextTerm) && isPlanKind(kind) && end.dateKey() != 0) {
        text += u" <期間:";
        text += formatDate(start, u"D");
        text += u"～";
        text += formatDate(end, u"D");
        text += u"> ";
    }
    return text;
}

MString eventText(Ledger& book, RecordTag* event, MDate shownOn, int parts) {
    const uint8_t* b = isEventRecord(event) ? book.record(event) : nullptr;
    if (!b) return MString();
    // The note chain is looked up only when the note part is asked for, and only a live text head
    // is read.
    const int32_t note = (parts & kEventTextNote) ? noteChain(book, b) : 0;
    return eventText(b, shownOn, parts, note ? book.text(note).view() : std::u16string_view());
}

} // namespace tavimo
