#include "ledger/tvCARGO.h"

namespace tavimo {

void tvCARGO::LedgerEvents::walkEvents(const std::function<bool(const EventItem&)>& visit) const {
    tvCARGO& book = *owner_;
    if (!book.isOpen() || !book.recordsLoaded()) return;
    TagList& list = book.tags();
    // Looked for rather than made: asking about a day must not add a record.
    M_TAG* marker = book.markerValid(book.eventMarker_, kEventMarkerKind) ? book.eventMarker_ : nullptr;
    for (M_TAG* tag = list.firstInUse(); tag && !marker; tag = list.next(tag)) {
        if (list.sorted() && tag->key >= 0) break;
        if (tag->kind == kEventMarkerKind && tag->key < 0 && tag->key != fixedKey(kEventMarkerKind))
            marker = tag;
    }
    if (!marker) return;
    for (M_TAG* tag = list.next(marker); tag && tag->key < 0; tag = list.next(tag)) {
        if (tag->kind < 1 || tag->kind > kEventLastKind) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        if (!visit(EventItem{tag->flags & 0xFFu, b, tag})) return;
    }
}

const DayInfo* tvCARGO::dayInfo(MDate date, int slot) {
    if (slot < 0 || slot >= HolidayCalendar::kSlotCount) return nullptr;
    return calendar_.dayInfo(date, slot);
}

bool tvCARGO::isBusinessDay(MDate date) {
    if (date.weekday() >= 5) return false;
    // The last slot, so that a day a caller holds in the first slots stays as it was.
    const DayInfo* info = calendar_.dayInfo(date, HolidayCalendar::kSlotCount - 1);
    return info && !info->isHoliday();
}

void tvCARGO::calendarChanged() {
    calendar_.dayInfo(MDate(), -1);
}

} // namespace tavimo
