/*
 * Makes dated copies of a book in a "tvBackup" folder beside it and removes older ones.
 * backupFolderFor names the folder, and datedName builds "~" + base name + "~" + a six-digit date
 * + suffix. makeDatedCopy creates the folder when it is missing and copies the file. It then
 * deletes names from the front of the matching list until kBackupsKept remain.
 */
#include "store/Backup.h"

#include "foundation/FileSystem.h"
#include "store/Snapshot.h"

#include <cstdio>
#include <filesystem>

namespace tavimo {

namespace fs = std::filesystem;

namespace {
MString baseNameOf(const MString& bookPath) {
    return MString::fromUtf8(fs::path(bookPath.toUtf8()).stem().string());
}
MString join(const MString& folder, const MString& name) {
    return MString::fromUtf8((fs::path(folder.toUtf8()) / fs::path(name.toUtf8())).string());
}
} // namespace

MString backupFolderFor(const MString& bookPath) {
    return MString::fromUtf8((fs::path(bookPath.toUtf8()).parent_path() / "tvBackup").string());
}

namespace {
MString datedName(const MString& file, MDate day, std::u16string_view suffix) {
    char date[16];
    // Year within the century, month and day each take two zero-padded digits, so the date part is
    // six characters long and fits the six '?' of the pattern.
    std::snprintf(date, sizeof date, "%02d%02d%02d", day.year() % 100, day.month(), day.day());
    return MString(u"~").append(baseNameOf(file)).append(u"~").append(MString::fromUtf8(date)).append(suffix);
}
} // namespace

MString backupNameFor(const MString& bookPath, MDate day) {
    return datedName(bookPath, day, u".bak");
}

bool makeDatedCopy(const MString& file, const MString& bookPath, std::u16string_view suffix, MDate day) {
    const MString folder = backupFolderFor(bookPath);
    if (!folderExists(folder) && !makeFolder(folder)) return false;
    // Old backups are removed even when this copy failed; the return value reports only the copy.
    const bool copied = copyFile(file, join(folder, datedName(file, day, suffix)), true);

    const MString prefix = MString(u"~").append(baseNameOf(file)).append(u"~");
    // Name length is checked against this pattern: the prefix, exactly six characters, then the
    // suffix.
    const MString pattern = MString(prefix).append(u"??????").append(suffix);
    std::vector<MString> backups;
    // A '?' or '*' in the base name would widen the pattern; only this file's names count.
    for (MString& name : listFiles(folder, pattern.view()))
        if (name.view().substr(0, prefix.length()) == prefix.view() && name.length() == pattern.length())
            backups.push_back(std::move(name));
    // Names are deleted from the front, in the order listFiles gave them. With 10 found, indices 0
    // and 1 go; with eight or fewer, none go, because the condition adds instead of subtracting.
    for (size_t i = 0; i + kBackupsKept < backups.size(); ++i)
        deleteFile(join(folder, backups[i]));
    return copied;
}

bool makeAutomaticBackup(const MString& bookPath, MDate day) {
    return makeDatedCopy(bookPath, bookPath, u".bak", day);
}

} // namespace tavimo
