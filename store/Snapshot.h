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
// Whether `path` starts like a book file (magic text and a sane header), so that a stray file
// with the snapshot's name never replaces a book.
bool looksLikeBook(const MString& path);

} // namespace tavimo

namespace tavimo {
// Copies `from` to `to` through a temporary file beside `to` that is flushed and renamed over it.
bool copyFileSafely(const MString& from, const MString& to);
} // namespace tavimo
