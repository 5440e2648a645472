/*
 * Keeps an undo buffer and two copy buffers, each holding one entry or event, and replays them
 * onto the book. put stores a live record's 64-byte body, tag, key, kind and memo or note text
 * into the buffer its code picks. take either undoes or pastes. Undo goes by the stored code:
 * after an addition it deletes the record; before a change it writes the saved body back after
 * storing the current one, so taking again redoes; before a deletion it files the record again and
 * stores that as an addition. Paste moves the record onto the target's day or the current day and
 * then fills the undo buffer.
 */
#include "ledger/RecordBuffers.h"

#include "ledger/CardRepayments.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/EventRecord.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <cstring>

namespace tavimo {

namespace {

bool isEvent(int32_t kind) {
    return kind >= kEventFirstKind && kind <= kEventPlan;
}

bool isLive(Ledger& book, const RecordTag* tag) {
    // Buffered tags are checked with this before use, since the record may have been freed after
    // it was buffered.
    return tag && tag->owner == &book.tags() && tag->isLinked() && !tag->isFree();
}

// The record's text: the memo of an entry, the note of an event.
int32_t textSlot(const uint8_t* body, int32_t kind) {
    return isEvent(kind) ? eventNote(body) : entryMemo(body);
}

RecordTag* fileEvent(Ledger& book, std::array<uint8_t, 64> body, const MString& note) {
    // The copied note slot is cleared first, so a new event never shares another record's text; a
    // chain is added only for non-empty text.
    setEventNote(body.data(), 0);
    if (!note.empty())
        if (RecordTag* chain = book.addTextChain(note.view())) setEventNote(body.data(), chain->slot);
    RecordTag* made = book.addEvent(body);
    book.calendarChanged();
    return made;
}

// Writes `body` into the live record `tag` (its own text slot kept, the text rewritten) and
// re-files it under its new key.
void writeBack(Ledger& book, RecordTag* tag, const std::array<uint8_t, 64>& saved, const MString& text) {
    uint8_t* b = book.record(tag);
    const int32_t kind = tag->kind;
    if (isEvent(kind)) {
        const int32_t note = eventNote(b);
        // The record keeps its own note slot over the saved body's slot. updateTextChain then
        // rewrites the text and may return another slot, or none.
        std::memcpy(b, saved.data(), saved.size());
        setEventNote(b, note);
        RecordTag* chain = book.updateTextChain(note, text.view());
        setEventNote(b, chain ? chain->slot : 0);
        const EventTagFields f = eventTagFields(b);
        tag->kind = f.kind;
        tag->value = f.value;
        tag->key = f.key;
        // The kind, value and key come from the new body, and the tag is re-filed because its key
        // may have changed.
        book.tags().reposition(tag);
        book.calendarChanged();
        return;
    }
    const EntryFields before = readEntry(b);
    std::memcpy(b, saved.data(), saved.size());
    setEntryMemo(b, before.memo);
    setMemo(book, tag, text.view());
    const GoodsNode* goods = book.goods().find(entryGoods(b));
    mirrorEntryTag(b, *tag, goods && goods->isIncome());
    // Balance adjustments are always marked income, whatever their goods says.
    if (entryGoods(b) == kIdBalanceAdjustment) tag->flags |= kEntryIncome;
    book.tags().reposition(tag);
    const EntryFields after = readEntry(b);
    // Repayments are updated for the new account and date, and also for the old ones when either
    // of them moved.
    updateRepayments(book, book.accountBySlot(after.account), after.date);
    if (before.account != after.account || !before.date.sameDay(after.date))
        updateRepayments(book, book.accountBySlot(before.account), before.date);
    if (before.goods != after.goods)
        if (GoodsNode* old = book.goods().find(before.goods)) recomputeUseBits(book, old, false);
    if (GoodsNode* now = book.goods().find(after.goods)) {
        now->useBits |= after.kindCode;
        GoodsTree::markInUse(now);
    }
}

} // namespace

bool RecordBuffers::put(Ledger& book, RecordTag* record, int code) {
    if (!isLive(book, record)) return false;
    // Codes 0 and 1 are take codes and select no buffer here, so put refuses them.
    Buffer* buffer = code == Copy                                                                ? &copy_
                     : code == SecondCopy                                                        ? &second_
                     : (code == BeforeChange || code == AfterAddition || code == BeforeDeletion) ? &undo_
                                                                                                 : nullptr;
    if (!buffer) return false;
    const bool event = isEvent(record->kind);
    if (!event && !isEntryKind(record->kind)) return false;
    if (!event) {
        const GoodsNode* goods = book.goods().find(record->kind);
        // Entries under provisional goods are not buffered.
        if (goods && goods->isProvisional()) return false;
    }
    const uint8_t* b = book.record(record);
    if (!b) return false;
    // The buffer is built in full and then moved in, so it is replaced in one step only after
    // every check has passed.
    Buffer filled;
    filled.full = true;
    std::memcpy(filled.body.data(), b, filled.body.size());
    filled.code = code;
    filled.tag = record;
    filled.key = record->key;
    filled.kind = record->kind;
    const int32_t slot = textSlot(b, record->kind);
    // Slot 0 means the record has no text.
    filled.text = slot != 0 ? book.text(slot) : MString();
    *buffer = std::move(filled);
    return true;
}

bool RecordBuffers::take(Ledger& book, RecordTag* target, int code) {
    if (code == TakeUndo) return undo(book);
    // An empty buffer makes the paste return false without touching the book.
    if (code == Paste) return copy_.full && paste(book, target, copy_);
    if (code == SecondCopy) return second_.full && paste(book, target, second_);
    return false;
}

bool RecordBuffers::undo(Ledger& book) {
    if (!undo_.full) return false;
    // A copy is needed because the put calls below overwrite undo_ while this function still reads
    // the saved state.
    const Buffer saved = undo_;
    switch (saved.code) {
    case AfterAddition: {
        // The buffer is emptied before the checks, so a failed undo of an addition also clears it.
        undo_ = Buffer{};
        // A kind that differs shows that the tag now holds another record.
        if (!isLive(book, saved.tag) || saved.tag->kind != saved.kind) return false;
        if (isEvent(saved.kind)) {
            // The event's note chain is freed before its tag, since the tag is what reaches the
            // chain.
            if (const uint8_t* b = book.record(saved.tag); b && eventNote(b) != 0)
                book.freeChain(eventNote(b));
            book.tags().free(saved.tag);
            book.calendarChanged();
            return true;
        }
        return deleteEntry(book, saved.tag, false);
    }
    case BeforeChange: {
        RecordTag* tag = saved.tag;
        // The saved body must be the same kind of layout, event or entry, as the live record it is
        // written back into.
        if (!isLive(book, tag) || isEvent(tag->kind) != isEvent(saved.kind)) {
            undo_ = Buffer{};
            return false;
        }
        // The present state goes into the buffer first, so that taking again redoes.
        put(book, tag, BeforeChange);
        writeBack(book, tag, saved.body, saved.text);
        return true;
    }
    case BeforeDeletion: {
        RecordTag* made = nullptr;
        if (isEvent(saved.kind)) {
            // The record comes back under a new tag, not the one that was stored.
            made = fileEvent(book, saved.body, saved.text);
        } else {
            EntryFields f = readEntry(saved.body.data());
            GoodsNode* goods = book.goods().find(f.goods);
            made = storeEntryUnderGoods(book, goods, f, saved.text.view(), true);
            if (made) {
                if (f.goods == kIdBalanceAdjustment) made->flags |= kEntryIncome;
                updateRepayments(book, book.accountBySlot(f.account), f.date);
            }
        }
        undo_ = Buffer{};
        if (!made) return false;
        // The restore is stored as an addition, so taking again deletes it again.
        put(book, made, AfterAddition);
        return true;
    }
    default:
        undo_ = Buffer{};
        return false;
    }
}

bool RecordBuffers::paste(Ledger& book, RecordTag* target, const Buffer& source) {
    const bool event = isEvent(source.kind);
    // A target must be live and of the same family as the buffer: an event for an event, an entry
    // kind for an entry.
    if (target &&
        (!isLive(book, target) || isEvent(target->kind) != event || (!event && !isEntryKind(target->kind))))
        return false;
    const uint8_t* targetBody = target ? book.record(target) : nullptr;
    if (target && !targetBody) return false;

    if (event) {
        std::array<uint8_t, 64> body = source.body;
        const MDate start = eventDate(body.data());
        const MDate day = target ? eventDate(targetBody).dateOnly() : book.currentDate().dateOnly();
        // The event moves to the target's day, or the book's current day, and keeps its
        // time-of-day field.
        const MDate moved = day.withTimeField(start.timeField());
        setEventDate(body.data(), moved);
        const MDate end = eventEndDate(body.data());
        // Only an end on another day with a year above MDate::kNoYear is shifted by the length; an
        // end before the start is shifted backwards.
        if (!end.isNull() && end.year() > MDate::kNoYear && !end.sameDay(start)) {
            // An event over several days keeps its length.
            const int length = MDate::daysBetween(start, end) - 1;
            setEventEndDate(
                body.data(),
                moved.addDays(end.before(start) ? -length : length).withTimeField(end.timeField()));
        } else if (!end.isNull() && end.sameDay(start)) {
            // An end on the same day moves with the event and keeps its own time.
            setEventEndDate(body.data(), moved.withTimeField(end.timeField()));
        }
        if (target) {
            // The target's state before the paste goes into the undo buffer first, so the paste
            // can be undone.
            put(book, target, BeforeChange);
            writeBack(book, target, body, source.text);
            return true;
        }
        RecordTag* made = fileEvent(book, body, source.text);
        if (made) put(book, made, AfterAddition);
        return made != nullptr;
    }

    EntryFields f = readEntry(source.body.data());
    const MDate day = target ? entryDate(targetBody).dateOnly() : book.currentDate().dateOnly();
    // The receipt field is kept only when the pasted entry stays on its source day.
    if (!day.sameDay(f.date)) f.receipt = 0;
    f.date = day;
    // The kind code is set to kCodeEntry, whatever it was in the source.
    f.kindCode = kCodeEntry;
    if (target) {
        put(book, target, BeforeChange);
        return storeEntry(book, target, f, source.text.view()) != nullptr;
    }
    RecordTag* made = storeEntry(book, nullptr, f, source.text.view());
    if (made) put(book, made, AfterAddition);
    return made != nullptr;
}

void RecordBuffers::clear() {
    undo_ = copy_ = second_ = Buffer{};
}

} // namespace tavimo
