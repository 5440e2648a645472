// The recovery snapshot: a plain copy of a book as it was at the last commit, beside the book
// ("NAME.$$$" for NAME.tdb). Its presence at open means the last run did not end cleanly. A seal
// beside it ("NAME.$$$.seal") tells that it is this book's snapshot at a commit and intact.
#pragma once

#include "foundation/File.h"
#include "foundation/MString.h"
#include "store/BlockSums.h"

#include <cstdint>
#include <vector>

namespace tavimo {

// "NAME.$$$" for "NAME.tdb", which other software expects; a book of any other name gets its
// whole file name + "~$$$", so that "a.tdb", "a.old" and "a" never share one.
MString snapshotPathFor(const MString& bookPath);
MString sealPathFor(const MString& snapshotPath);
// Copies the book over the snapshot and seals it. The copy is made under a temporary name and
// renamed at the end, so that a crash while copying never leaves a partial snapshot; the seal
// accepts the snapshot before and after that rename. False when the snapshot could not be made:
// the one before (if any) is then still in place and sealed. `sums`, when given, gets the block
// sums of the new snapshot.
bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath, BlockSums* sums = nullptr);
// Brings the snapshot up to the open book, which changed only in `ranges` since the snapshot (whose
// block sums are `sums`) was a copy of it, and was pushed to the disk since. Only the blocks those
// ranges touch are written, in place, after the seal was set to name both the snapshot as it is
// and as it will be. False when that failed: the snapshot may then be unfinished, but the book,
// which matches the seal, is whole. `sums` follows the snapshot on success.
bool followBook(File& book, const MString& snapshotPath, const std::vector<File::Range>& ranges,
                BlockSums& sums);
// Deletes the snapshot, then its seal; false when the snapshot stays.
bool removeSnapshot(const MString& snapshotPath);
// Removes the temporary files of a snapshot copy or seal that a crash cut short.
void removeSnapshotLeftovers(const MString& snapshotPath);

enum class SnapshotState {
    Sealed,   // this book's snapshot at a commit, intact
    Unsealed, // no seal (left by other software): only a full check tells whether it is sound
    Damaged,  // the seal does not match: never to replace the book
    // The snapshot matches no seal, but the book does: a commit was cut short while it brought
    // the snapshot up to the book, which is whole. The snapshot goes; the book stays.
    Interrupted,
};
SnapshotState judgeSnapshot(const MString& bookPath, const MString& snapshotPath);

// Whether `path` holds a whole book as an open would take it: a sound header, a file long enough
// for its slots and directory, and a directory that loads.
bool isWholeBook(const MString& path);
// The full check of the checker: a whole book whose chains are sound as well.
bool passesFullCheck(const MString& path);
// Moves a snapshot that must not be restored out of the way under a name of its own beside it
// ("NAME.$$$.damaged", then "NAME.$$$.damaged2" ...), so that it is neither restored nor
// overwritten; its seal goes. The new path, or empty when it could not be moved.
MString setAsideDamagedSnapshot(const MString& snapshotPath);
// Keeps a copy of the book beside its snapshot ("NAME.$$$.before", "NAME.$$$.before2" ...)
// before an unsealed snapshot replaces it. The path of the copy, or empty when none was made.
MString keepBookAside(const MString& bookPath, const MString& snapshotPath);

} // namespace tavimo
