// Dated backups of a book in the folder "tvBackup" beside it; the newest eight are kept.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

namespace tavimo {

inline constexpr size_t kBackupsKept = 8;

MString backupFolderFor(const MString& bookPath);
// "~" + base name + "~" + YYMMDD + ".bak"
MString backupNameFor(const MString& bookPath, MDate day);
// Copies the closed book into the backup folder under the name of `day` (a whole, verified copy
// that replaces the backup of that day only once it is complete) and deletes the oldest backups
// of this book beyond eight. False when no copy was made.
bool makeAutomaticBackup(const MString& bookPath, MDate day);
// Copies `file` (a file the book depends on, such as its goods-name file) into the book's backup
// folder as "~" + base name + "~" + YYMMDD + `suffix` and keeps the newest eight of these. The
// suffix keeps the copies apart from the book's own backups. False when no copy was made.
bool makeDatedCopy(const MString& file, const MString& bookPath, std::u16string_view suffix, MDate day);

} // namespace tavimo
