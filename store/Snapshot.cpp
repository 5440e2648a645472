#include "store/Snapshot.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BookHeader.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavimo {

namespace fs = std::filesystem;

MString snapshotPathFor(const MString& bookPath) {
    fs::path path(bookPath.toUtf8());
    path.replace_extension("$$$");
    return MString::fromUtf8(path.string());
}

bool copyFileSafely(const MString& from, const MString& to) {
    File source;
    if (!source.open(from, File::ReadShared)) return false;
    const MString temporary = MString(to).append(u".tmp");
    bool ok;
    {
        File target;
        if (!target.create(temporary)) return false;
        std::vector<uint8_t> buffer(1 << 20);
        ok = true;
        for (;;) {
            const long got = source.read(buffer.data(), buffer.size());
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) break;
            if (target.write(buffer.data(), size_t(got)) != size_t(got)) {
                ok = false;
                break;
            }
        }
        ok = ok && target.flush();
    }
    // The copy is as private as the book it copies.
    std::error_code permissionError;
    fs::permissions(fs::path(temporary.toUtf8()), fs::status(fs::path(from.toUtf8())).permissions(),
                    permissionError);
    std::error_code ec;
    if (ok) fs::rename(fs::path(temporary.toUtf8()), fs::path(to.toUtf8()), ec);
    if (!ok || ec) {
        deleteFile(temporary);
        return false;
    }
    return true;
}

bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath) {
    return copyFileSafely(bookPath, snapshotPath);
}

bool looksLikeBook(const MString& path) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    uint8_t mirror[bookfile::kMirrorSize] = {};
    long got = -1;
    if (file.seek(bookfile::kHeaderOffset) == bookfile::kHeaderOffset)
        got = file.read(mirror + bookfile::kHeaderOffset, bookfile::kHeaderSize);
    const auto verdict = bookfile::judgeHeader(mirror, got, file.size());
    return verdict == bookfile::Verdict::Good || verdict == bookfile::Verdict::OldFormat;
}

} // namespace tavimo
