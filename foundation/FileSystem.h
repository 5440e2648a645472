// File and folder services on paths held as MString (UTF-8 on disk).
#pragma once

#include "foundation/MString.h"

#include <vector>

namespace tavimo {

bool fileExists(const MString& path);
bool folderExists(const MString& path);
// Copies `from` over `to`, replacing it.
bool copyFile(const MString& from, const MString& to);
bool deleteFile(const MString& path);
// Renames `from` to `to` (replacing it) and pushes the change of the folder to the disk, so that
// a power cut never brings back the old name.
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
