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

} // namespace tavimo
