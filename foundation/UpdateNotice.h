// The update notice: a small enciphered file of 144 bytes with a numbered link (caption and
// address), the rule of when it is fetched again, and the rule of when it is shown.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavimo {

inline constexpr size_t kNoticeSize = 144;
inline constexpr size_t kNoticeCaptionUnits = 39;
inline constexpr size_t kNoticeTargetUnits = 29;
// The name of the notice file on the server and of its local copy.
inline constexpr std::u16string_view kNoticeFileName = u"RodirAde.dat";

struct Notice {
    int number = 0; // 0-1023
    MString caption;
    MString target;
};

// The date every notice carries; the key is derived from it.
MDate noticeReferenceDate();
// The decimal digits of the cipher key.
std::string noticeKey();

// The notice in a file's bytes; none for a file of another size or another reference date.
std::optional<Notice> decipherNotice(std::string_view bytes);
// The 144 bytes of a notice (the caption and the target cut to their lengths).
std::string encipherNotice(const Notice& notice);

// Whether the file is fetched: when there is no local copy, or the check is forced, and at least
// `intervalDays` days have passed since the day in `updateWord`.
bool noticeFetchDue(uint32_t updateWord, MDate today, int intervalDays, bool copyMissing, bool forced);

// Whether a notice numbered `number` is shown. Numbers above 400 are shown once each: the first
// time one above `recorded` comes, it becomes the recorded number; later it is not shown again.
// Numbers up to 400 are shown for 0 and for 396-400.
bool noticeShown(int number, int& recorded);

} // namespace tavimo
