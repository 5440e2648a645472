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

bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath) {
    return copyFile(bookPath, snapshotPath);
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
