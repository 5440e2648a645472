#include "store/Snapshot.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BookHeader.h"
#include "store/LittleEndian.h"
#include "store/RecordList.h"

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
    if (!ok || !renameFile(temporary, to)) {
        deleteFile(temporary);
        return false;
    }
    return true;
}

bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath) {
    return copyFileSafely(bookPath, snapshotPath);
}

bool isWholeBook(const MString& path) {
    using namespace bookfile;
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    uint8_t mirror[kMirrorSize] = {};
    long got = -1;
    if (file.seek(kHeaderOffset) == kHeaderOffset) got = file.read(mirror + kHeaderOffset, kHeaderSize);
    const Verdict verdict = judgeHeader(mirror, got, file.size());
    if (verdict != Verdict::Good && verdict != Verdict::OldFormat) return false;
    const int32_t dataStart = getI32(mirror + kDataStartAt);
    const int32_t slotCount = getI32(mirror + kSlotCountAt);
    const int32_t slotSize = getI32(mirror + kSlotSizeAt);
    if (dataStart != kFrontSize || slotSize < kMinSlotSize || file.size() < layoutSize(slotCount, slotSize))
        return false;
    RecordList list;
    list.setUp(&file, dataStart, slotCount, slotSize);
    return list.loadDirectory();
}

MString setAsideDamagedSnapshot(const MString& snapshotPath) {
    for (int n = 1; n < 1000; ++n) {
        MString name = MString(snapshotPath).append(u".damaged");
        if (n > 1) name.append(MString::fromInt(n));
        if (fs::exists(fs::path(name.toUtf8()))) continue;
        return renameFile(snapshotPath, name) ? name : MString();
    }
    return MString();
}

} // namespace tavimo
