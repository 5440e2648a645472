/*
 * Reads and writes the fields of a 64-byte event body at fixed byte offsets through the
 * little-endian helpers, and derives the kind, year and key that an event's tag is filed under.
 * makeEventBody fills a zeroed body through the setters. eventTagFields and mirrorEventTag read
 * the date and kind back to refresh a tag; the caller must reposition the tag itself when its key
 * moves.
 */
#include "ledger/EventRecord.h"

#include "store/LittleEndian.h"
#include "store/RecordTag.h"

#include <cstring>

namespace tavimo {

namespace {
constexpr int kDateOffset = 0;
constexpr int kKindOffset = 4;
constexpr int kEndOffset = 8;
constexpr int kTitleOffset = 12;
// One unit more than a title may hold, so a 20-unit title still ends in a 0 unit inside the field.
constexpr int kTitleFieldUnits = kEventTitleUnits + 1;
constexpr int kFlagOffset = 54;
constexpr int kNoteOffset = 56;
constexpr int kSeriesOffset = 60;
} // namespace

MDate eventDate(const uint8_t* body) {
    return MDate(getU32(body + kDateOffset));
}
void setEventDate(uint8_t* body, MDate date) {
    putU32(body + kDateOffset, date.word());
}
int32_t eventKind(const uint8_t* body) {
    return getI32(body + kKindOffset);
}
void setEventKind(uint8_t* body, int32_t kind) {
    putI32(body + kKindOffset, kind);
}
MDate eventEndDate(const uint8_t* body) {
    return MDate(getU32(body + kEndOffset));
}
void setEventEndDate(uint8_t* body, MDate date) {
    putU32(body + kEndOffset, date.word());
}

MString eventTitle(const uint8_t* body) {
    std::u16string text;
    for (int i = 0; i < kEventTitleUnits; ++i) {
        const char16_t unit = getU16(body + kTitleOffset + 2 * i);
        if (unit == 0) break;
        text += unit;
    }
    return MString(std::move(text));
}

void setEventTitle(uint8_t* body, std::u16string_view title) {
    const size_t units =
        title.size() > size_t(kEventTitleUnits) ? surrogateSafeCut(title, kEventTitleUnits) : title.size();
    // The whole 21-unit field is cleared first, so a shorter title leaves no tail of an older one
    // and the last unit stays 0.
    std::memset(body + kTitleOffset, 0, 2 * kTitleFieldUnits);
    for (size_t i = 0; i < units; ++i)
        putU16(body + kTitleOffset + 2 * i, title[i]);
}

uint8_t eventFlagByte(const uint8_t* body, int index) {
    // Only the low bit of index counts: any even index reads byte 54 and any odd one reads byte
    // 55.
    return body[kFlagOffset + (index & 1)];
}
void setEventFlagByte(uint8_t* body, int index, uint8_t value) {
    body[kFlagOffset + (index & 1)] = value;
}

int32_t eventNote(const uint8_t* body) {
    return getI32(body + kNoteOffset);
}
void setEventNote(uint8_t* body, int32_t slot) {
    putI32(body + kNoteOffset, slot);
}
int32_t eventSeries(const uint8_t* body) {
    return getI32(body + kSeriesOffset);
}
void setEventSeries(uint8_t* body, int32_t series) {
    putI32(body + kSeriesOffset, series);
}

// These three bytes are part of the series number's four, so one body cannot hold both a solar
// term's time and a series number.
SolarTermTime solarTermTime(const uint8_t* body) {
    return {body[kSeriesOffset], body[kSeriesOffset + 1], static_cast<int8_t>(body[kSeriesOffset + 2])};
}
void setSolarTermTime(uint8_t* body, SolarTermTime time) {
    body[kSeriesOffset] = static_cast<uint8_t>(time.hour);
    body[kSeriesOffset + 1] = static_cast<uint8_t>(time.minute);
    // The correction passes through int8_t, so a stored 130 would read back as -126.
    body[kSeriesOffset + 2] = static_cast<uint8_t>(static_cast<int8_t>(time.correction));
}

EventBody makeEventBody(MDate date, int32_t kind, MDate endDate, std::u16string_view title) {
    // Value-initialised, so the flag bytes, the note slot and the series number all start at 0.
    EventBody body{};
    setEventDate(body.data(), date);
    setEventKind(body.data(), kind);
    setEventEndDate(body.data(), endDate);
    setEventTitle(body.data(), title);
    return body;
}

int32_t eventTagKey(MDate date, int32_t kind) {
    // Bit 31 is always set. The kind's low ten bits are ORed in only when the time field is 0:
    // kind 12 on a plain date puts 12 into the time bits, so that day's events sort by kind, while
    // a date that has a time keeps it unchanged.
    uint32_t key = date.word() | MDate::kFlagBit;
    if (date.timeField() == 0) key |= static_cast<uint32_t>(kind) & 0x3FFu;
    return static_cast<int32_t>(key);
}

EventTagFields eventTagFields(const uint8_t* body) {
    const MDate date = eventDate(body);
    const int32_t kind = eventKind(body);
    return {kind, date.year(), eventTagKey(date, kind)};
}

void mirrorEventTag(const uint8_t* body, RecordTag& tag) {
    const EventTagFields fields = eventTagFields(body);
    tag.kind = fields.kind;
    tag.value = fields.value;
    tag.key = fields.key;
}

} // namespace tavimo
