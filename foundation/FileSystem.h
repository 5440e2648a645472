// File and folder services on paths held as MString (UTF-8 on disk).
#pragma once

#include "foundation/MString.h"

#include <functional>
#include <string_view>
#include <vector>

namespace tavimo {

class File;

bool fileExists(const MString& path);
bool folderExists(const MString& path);
// Copies `from` over `to`. The copy is written to a temporary file beside `to`, pushed to the
// disk and renamed over `to` (the folder pushed too), so that a full disk or a crash leaves
// either the old `to` or the whole copy, never a cut file. The copy keeps the permissions of
// `from`. False on any failure; `to` is then as it was.
bool copyFile(const MString& from, const MString& to);
// Replaces `path` as a whole with what `write` puts into the File it is given, in the same way
// as copyFile. `write` reports whether all of it was written. A new file keeps the permissions
// of the file it replaces.
bool replaceFile(const MString& path, const std::function<bool(File&)>& write);
// Replaces `path` as a whole with `bytes` (see replaceFile).
bool writeWholeFile(const MString& path, std::string_view bytes);
bool deleteFile(const MString& path);
// Renames `from` to `to` (replacing it) and pushes the change of the folder to the disk, so that
// a power cut never brings back the old name. False when the rename or the push failed.
bool renameFile(const MString& from, const MString& to);
// Pushes the folder that holds `path` to the disk (after a file in it was renamed or deleted).
bool syncFolderOf(const MString& path);
// Makes the folder and any missing parents.
bool makeFolder(const MString& path);
// Names (not paths) of the files in `folder` that match `pattern` ('*' and '?'), sorted ascending.
std::vector<MString> listFiles(const MString& folder, std::u16string_view pattern);
// Whether `name` matches a pattern of '*' (any run) and '?' (one unit).
bool matchesPattern(std::u16string_view name, std::u16string_view pattern);

} // namespace tavimo
