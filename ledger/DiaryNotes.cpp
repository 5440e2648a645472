/*
 * Reads and stores the single diary note of a day, an event record of kind kEventNote. The text
 * comes from the event's note chain, or from its title when that is empty, and the weather number
 * is kept in the event's end-date field. storeDiaryNote compares against the text shown before,
 * then creates, changes or deletes the event. Afterwards it writes the weather into whichever
 * record remains.
 */
#include "ledger/DiaryNotes.h"

#include "foundation/DateFormat.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/Ledger.h"
#include "ledger/RecordFields.h"
#include "ledger/TextExport.h"

#include <cmath>

namespace tavimo {

DiaryNote diaryNoteFrom(Ledger& book, RecordTag* record) {
    DiaryNote note;
    // A record of any other kind, or one without a body, gives an empty note.
    const uint8_t* b = record && record->kind == kEventNote ? book.record(record) : nullptr;
    if (!b) return note;
    note.record = record;
    const int32_t chain = eventNote(b);
    note.text = chain ? book.text(chain) : MString();
    if (note.text.empty()) note.text = eventTitle(b);
    note.weather = int32_t(eventEndDate(b).word());
    return note;
}

DiaryNote diaryNoteOf(Ledger& book, MDate date) {
    const DayInfo* info = book.dayInfo(date.dateOnly(), HolidayCalendar::kSlotCount - 1);
    return info && info->note ? diaryNoteFrom(book, info->note->tag) : DiaryNote{};
}

namespace {
// The title is the text up to its first line break. An empty first line gives the date ("WL")
// followed by の日記・メモ.
MString diaryTitle(MDate date, std::u16string_view text) {
    const size_t end = text.find_first_of(u"\r\n");
    MString title(text.substr(0, end));
    if (title.empty()) return formatDate(date, u"WL").append(u"の日記・メモ");
    return title;
}
} // namespace

DiaryChange storeDiaryNote(Ledger& book, MDate date, RecordTag* record, std::u16string_view previousText,
                           std::u16string_view text, int weather) {
    DiaryChange change;
    change.record = record;
    MString kept(text);
    // An empty text with a weather takes the weather's name as its text, so a weather alone still
    // makes or keeps a record instead of deleting it.
    if (kept.empty() && weather > 0) kept = MString(weatherName(weather));
    if (kept.view() != previousText) {
        if (!kept.empty()) {
            kept = cutUnits(kept.view(), kDiaryTextUnits);
            const MString title = diaryTitle(date, kept.view());
            RecordTag* stored =
                record ? changeEventTexts(book, record, title.view(), kept.view())
                       : createEvent(book, date.dateOnly(), title.view(), kEventNote, kept.view());
            if (stored) {
                change.record = stored;
                change.stored = true;
            }
        } else if (record) {
            if (deleteEvent(book, record, EventDeleteMode::Silently).done) {
                change.record = nullptr;
                change.stored = true;
            }
        }
    }
    // A negative weather leaves the stored value alone. The end-date field is written, and the
    // change marked, only when it differs.
    if (change.record && weather >= 0) {
        uint8_t* b = book.record(change.record);
        if (b && int32_t(eventEndDate(b).word()) != weather) {
            setEventEndDate(b, MDate(uint32_t(weather)));
            book.markChanged(change.record);
            change.stored = true;
        }
    }
    return change;
}

MString diaryUsageText(size_t length) {
    // The percent is the length over kDiaryTextUnits, rounded to the nearest whole number; a
    // length equal to kDiaryTextUnits gives 100.
    const long percent = std::lround(double(length) / double(kDiaryTextUnits) * 100.0);
    MString text = MString::fromUtf8(std::to_string(length));
    text += u"文字分使用(改行文字含む) - 使用率";
    text.append(MString::fromUtf8(std::to_string(percent)));
    text += u"% ";
    return text;
}

} // namespace tavimo
