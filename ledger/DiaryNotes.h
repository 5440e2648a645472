// The diary note of a day: an event record of kind 22 whose title is the first line, whose text
// chain holds the note and whose end-date slot holds the weather code.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavimo {

class Ledger;
struct RecordTag;

inline constexpr size_t kDiaryTextUnits = 1024;

// The weather codes the user can choose, the first for none: 0, 1 快晴, 2 晴れ, 4 曇り, 10 雨,
// 12 雪 (7 and 11 come only from imported diaries).
inline constexpr std::array<int, 6> kDiaryWeatherChoices = {0, 1, 2, 4, 10, 12};

struct DiaryNote {
    RecordTag* record = nullptr; // none: the day has no note
    MString text;                // line breaks as CR LF
    int weather = 0;
};

// The note of `date`, or an empty one.
DiaryNote diaryNoteOf(Ledger& book, MDate date);
// The note a record holds (the title when it has no text).
DiaryNote diaryNoteFrom(Ledger& book, RecordTag* record);

struct DiaryChange {
    RecordTag* record = nullptr; // the note after the change; none when there is none
    bool stored = false;         // something was written or deleted
};

// Stores the text and weather the user left for `date`, whose note is `record` (none: it has
// none yet) and whose text was `previousText`:
// - an empty text with a weather chosen becomes the weather's word;
// - a changed text that is not empty is cut to 1024 units and stored (title: its first line, or
//   the date "2025年03月07日の日記・メモ" when that line is empty), the note made when missing;
// - an emptied text deletes the note without asking;
// - `weather` (a code, or -1 to keep the stored one) is written when it differs.
DiaryChange storeDiaryNote(Ledger& book, MDate date, RecordTag* record, std::u16string_view previousText,
                           std::u16string_view text, int weather);

// The tooltip of "文字数を確認": "300文字分使用(改行文字含む) - 使用率29% ".
MString diaryUsageText(size_t length);

} // namespace tavimo
