// File and folder services on paths held as MString (UTF-8 on disk).
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tavimo {

class File;

bool fileExists(const MString& path);
bool folderExists(const MString& path);
// Replaces `path` as a whole with what `write` puts into the File it is given: the bytes go to a
// temporary file beside `path` ("PATH.tmp"), which is pushed to the disk and renamed over `path`
// (the folder pushed too), so that a full disk or a crash leaves either the old file or the whole
// new one, never a cut file. `write` reports whether all of it was written. The new file takes
// the permissions of `permissionsFrom`, or else those of the file it replaces. False on any
// failure; `path` is then as it was. Every whole-file write of the system goes through here.
bool replaceFile(const MString& path, const std::function<bool(File&)>& write,
                 const MString& permissionsFrom = MString());
// Replaces `path` as a whole with `bytes` (see replaceFile).
bool writeWholeFile(const MString& path, std::string_view bytes);
// Copies `from` over `to` through replaceFile, keeping the permissions of `from`. With `verify`
// the copy is read back and compared with `from` before it replaces `to`.
bool copyFile(const MString& from, const MString& to, bool verify = false);
// Copies what is left of `from` to the end of `to`; `seen`, when given, is shown every piece.
bool copyRest(File& from, File& to, const std::function<void(const uint8_t*, size_t)>& seen = {});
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
