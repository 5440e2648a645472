// Tab-separated text files of a book: the household data (everything an entry needs, so that a
// damaged book can be rebuilt from it), the private goods, the calendar events and the diary.
// UTF-8 with a byte-order mark, CR LF line ends, one tab between fields and no quoting.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <string>
#include <string_view>

namespace tavimo {

class Ledger;

enum class TextFileKind { HouseholdData, Goods, Events, Diary };

// The file's bytes. The events export clears note references that point to no text.
std::string householdDataText(Ledger& book);
std::string privateGoodsText(Ledger& book);
std::string eventsText(Ledger& book);
std::string diaryText(Ledger& book);

// Writes the file at `path`. An events or diary file that cannot be written shows its message;
// the household and goods files end silently. False when nothing was written.
bool exportTextFile(Ledger& book, TextFileKind kind, const MString& path);

// A memo or note as one field: line breaks become two backslashes and tabs blanks.
MString exportedMemo(std::u16string_view text);
// A fixed-charge or event date: "2025/03/07", "0000/毎月/末日", "0000/毎月/第2月曜", "0" for none.
MString templateDateText(MDate date);
// The proposed name of an export made on `today`: "tvBackup250307.txt" and its kin.
MString proposedExportName(TextFileKind kind, MDate today);

// Diary weather codes and their names ("" for codes without one).
std::u16string_view weatherName(int code);

} // namespace tavimo
