/*
 * Packs a numbered notice, a caption and a target text, into a record of kNoticeSize bytes and
 * enciphers it with Blowfish under a key derived from noticeReferenceDate; decipherNotice reverses
 * both steps. A record is accepted only if its first four bytes give back the reference date word,
 * whose low ten bits carry the number. The caption field runs from byte 4 to 83 and the target
 * from byte 84 to the end, each in UTF-16 with the low byte first. Two separate helpers decide
 * whether a fetch is due and whether a notice number is shown.
 */
#include "foundation/UpdateNotice.h"

#include "foundation/Blowfish.h"

#include <cstring>

namespace tavimo {

namespace {

constexpr size_t kCaptionOffset = 4;
constexpr size_t kTargetOffset = 84;

void putText(std::string& bytes, size_t offset, const MString& text, size_t units) {
    std::u16string_view view = text.view().substr(0, units);
    // A surrogate pair is never cut in half.
    if (view.size() == units && units > 0 && view.back() >= 0xD800 && view.back() <= 0xDBFF)
        view.remove_suffix(1);
    // Units go in low byte first, with no terminating zero written. When the text is shorter than
    // its field, the zero-filled record from encipherNotice supplies the end.
    for (size_t i = 0; i < view.size(); ++i) {
        bytes[offset + 2 * i] = char(view[i] & 0xFF);
        bytes[offset + 2 * i + 1] = char(view[i] >> 8);
    }
}

MString getText(std::string_view bytes, size_t offset, size_t size) {
    std::u16string text;
    // Reads pairs until a zero unit or the field's end, so a full field needs no terminator; an
    // odd last byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit =
            char16_t(uint8_t(bytes[offset + i]) | (uint16_t(uint8_t(bytes[offset + i + 1])) << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return MString(text);
}

// Each call builds a fresh cipher from noticeKey, so enciphering and deciphering always share the
// key.
Blowfish keyed() {
    Blowfish cipher;
    const std::string key = noticeKey();
    cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    return cipher;
}

} // namespace

MDate noticeReferenceDate() {
    // Both the key and the date check in decipherNotice come from this value, so changing it
    // leaves records enciphered earlier unreadable.
    return MDate::make(2026, 4, 1);
}

std::string noticeKey() {
    // Two numbers of the reference date one after the other: its day count within the century
    // and its date word folded to six digits.
    const MDate d = noticeReferenceDate();
    const int serial = (d.year() % 100) * 372 + d.month() * 31 + d.day();
    const uint32_t folded = (d.word() >> 10) % 1000000u;
    return std::to_string(serial) + std::to_string(folded);
}

std::optional<Notice> decipherNotice(std::string_view bytes) {
    if (bytes.size() != kNoticeSize) return std::nullopt;
    // The copy is deciphered in place.
    std::string plain(bytes);
    keyed().decipher(reinterpret_cast<const uint8_t*>(plain.data()), reinterpret_cast<uint8_t*>(plain.data()),
                     plain.size());
    uint32_t word = 0;
    // Bytes 0-3 hold the word low byte first, mirroring the loop in encipherNotice.
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | uint8_t(plain[size_t(i)]);
    // A record whose word does not give back the reference date is rejected, such as one
    // enciphered under another key, which deciphers to other bytes.
    if (MDate(word).dateOnly().word() != noticeReferenceDate().word()) return std::nullopt;
    Notice notice;
    notice.number = int(word & 0x3FF);
    notice.caption = getText(plain, kCaptionOffset, kTargetOffset - kCaptionOffset);
    notice.target = getText(plain, kTargetOffset, kNoticeSize - kTargetOffset);
    return notice;
}

std::string encipherNotice(const Notice& notice) {
    std::string plain(kNoticeSize, '\0');
    // Numbers wrap to ten bits: 1025 is stored as 1.
    const uint32_t word = noticeReferenceDate().word() | (uint32_t(notice.number) & 0x3FF);
    for (int i = 0; i < 4; ++i)
        plain[size_t(i)] = char((word >> (8 * i)) & 0xFF);
    putText(plain, kCaptionOffset, notice.caption, kNoticeCaptionUnits);
    putText(plain, kTargetOffset, notice.target, kNoticeTargetUnits);
    keyed().encipher(reinterpret_cast<const uint8_t*>(plain.data()), reinterpret_cast<uint8_t*>(plain.data()),
                     plain.size());
    return plain;
}

bool noticeFetchDue(uint32_t updateWord, MDate today, int intervalDays, bool copyMissing, bool forced) {
    if (!copyMissing && !forced) return false;
    const MDate last = MDate(updateWord).dateOnly();
    // With no recorded check, or one with day 0, a fetch is due at once.
    if (last.isNull() || last.day() == 0) return true;
    const int passed = MDate::daysBetween(last, today.dateOnly()) - 1;
    // A last check dated in the future counts as long ago.
    return passed >= intervalDays || last.word() > today.dateOnly().word();
}

bool noticeShown(int number, int& recorded) {
    // Numbers above 400 are shown once each: with recorded at 405, 406 is shown and recorded
    // becomes 406, after which 406 and 403 are not shown. Numbers up to 400 leave recorded alone
    // and are shown only for 0 and 396-400; negative numbers are never shown.
    if (number > 400) {
        if (number <= recorded) return false;
        recorded = number;
        return true;
    }
    return number == 0 || number >= 396;
}

} // namespace tavimo
