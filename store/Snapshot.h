// The recovery snapshot: a plain copy of a book as it was at the last commit, beside the book
// with the extension "$$$". Its presence at open means the last run did not end cleanly.
#pragma once

#include "foundation/MString.h"

namespace tavimo {

// The book's path with its extension replaced by "$$$".
MString snapshotPathFor(const MString& bookPath);
// Copies the book over the snapshot. The copy is made under a temporary name and renamed at the
// end, so that a crash while copying never leaves a partial snapshot to be restored later.
bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath);
// Whether `path` holds a whole book as an open would take it: a sound header, a file long enough
// for its slots and directory, and a directory that loads. Only such a snapshot replaces a book.
bool isWholeBook(const MString& path);
// Moves a snapshot that is no whole book out of the way under a name of its own beside it
// ("NAME.$$$.damaged", then "NAME.$$$.damaged2" ...), so that it is neither restored nor
// overwritten. The new path, or empty when it could not be moved.
MString setAsideDamagedSnapshot(const MString& snapshotPath);

} // namespace tavimo
