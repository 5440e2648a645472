#include "ledger/Ledger.h"

namespace tavimo {

void Ledger::LedgerEvents::walkEvents(const std::function<bool(const EventItem&)>& visit) const {
    Ledger& book = *owner_;
    if (!book.isOpen() || !book.recordsLoaded()) return;
    RecordList& list = book.tags();
    // Looked for rather than made: asking about a day must not add a record.
    RecordTag* marker = book.markerValid(book.eventMarker_, kEventMarkerKind) ? book.eventMarker_ : nullptr;
    for (RecordTag* tag = list.firstInUse(); tag && !marker; tag = list.next(tag)) {
        if (list.sorted() && tag->key >= 0) break;
        if (tag->kind == kEventMarkerKind && tag->key < 0 && tag->key != fixedKey(kEventMarkerKind))
            marker = tag;
    }
    if (!marker) return;
    for (RecordTag* tag = list.next(marker); tag && tag->key < 0; tag = list.next(tag)) {
        if (tag->kind < kEventFirstKind || tag->kind > kEventLastKind) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        if (!visit(EventItem{tag->flags & kTagStateMask, b, tag})) return;
    }
}

const DayInfo* Ledger::dayInfo(MDate date, int slot) {
    if (slot < 0 || slot >= HolidayCalendar::kSlotCount) return nullptr;
    return calendar_.dayInfo(date, slot);
}

bool Ledger::isBusinessDay(MDate date) {
    if (date.weekday() >= 5) return false;
    // The last slot, so that a day a caller holds in the first slots stays as it was.
    const DayInfo* info = calendar_.dayInfo(date, HolidayCalendar::kSlotCount - 1);
    return info && !info->isHoliday();
}

void Ledger::calendarChanged() {
    calendar_.dayInfo(MDate(), -1);
}

} // namespace tavimo
