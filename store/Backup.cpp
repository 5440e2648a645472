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

MString backupNameFor(const MString& bookPath, MDate day) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d.bak", day.year() % 100, day.month(), day.day());
    return MString(u"~").append(baseNameOf(bookPath)).append(u"~").append(MString::fromUtf8(date));
}

bool makeAutomaticBackup(const MString& bookPath, MDate day) {
    const MString folder = backupFolderFor(bookPath);
    if (!folderExists(folder) && !makeFolder(folder)) return false;
    const bool copied = copyFileSafely(bookPath, join(folder, backupNameFor(bookPath, day)), true);

    const MString prefix = MString(u"~").append(baseNameOf(bookPath)).append(u"~");
    const MString pattern = MString(prefix).append(u"??????.bak");
    std::vector<MString> backups;
    // A '?' or '*' in the base name would widen the pattern; only this book's names count.
    for (MString& name : listFiles(folder, pattern.view()))
        if (name.view().substr(0, prefix.length()) == prefix.view() && name.length() == pattern.length())
            backups.push_back(std::move(name));
    for (size_t i = 0; i + kBackupsKept < backups.size(); ++i)
        deleteFile(join(folder, backups[i]));
    return copied;
}

} // namespace tavimo
