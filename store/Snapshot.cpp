#include "store/Snapshot.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/BookHeader.h"
#include "store/LittleEndian.h"
#include "store/RecordList.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavimo {

namespace fs = std::filesystem;

namespace {

constexpr char kSealMagic[8] = {'T', 'V', 'S', 'E', 'A', 'L', '0', '1'};
// magic, then for the new and the previous snapshot: length and checksum, then the name length.
constexpr size_t kSealHead = 8 + 4 * 8 + 4;
constexpr size_t kCopyBuffer = size_t(1) << 20;

// Renames and deletes are steps of their own for the fault hook of the file wrapper.
bool renameStep(const MString& from, const MString& to) {
    return File::faultPoint() && renameFile(from, to);
}
bool deleteStep(const MString& path) {
    return File::faultPoint() && deleteFile(path);
}

MString fileNameOf(const MString& path) {
    return MString::fromUtf8(fs::path(path.toUtf8()).filename().string());
}

struct Seal {
    int64_t length = -1;
    uint64_t sum = 0;
    int64_t previousLength = -1;
    uint64_t previousSum = 0;
    std::string bookName;
};

std::vector<uint8_t> sealBytes(const Seal& seal) {
    std::vector<uint8_t> bytes(kSealHead + seal.bookName.size() + 8, 0);
    std::memcpy(bytes.data(), kSealMagic, 8);
    putU64(bytes.data() + 8, uint64_t(seal.length));
    putU64(bytes.data() + 16, seal.sum);
    putU64(bytes.data() + 24, uint64_t(seal.previousLength));
    putU64(bytes.data() + 32, seal.previousSum);
    putU32(bytes.data() + 40, uint32_t(seal.bookName.size()));
    std::memcpy(bytes.data() + kSealHead, seal.bookName.data(), seal.bookName.size());
    putU64(bytes.data() + bytes.size() - 8, checksum64(bytes.data(), bytes.size() - 8));
    return bytes;
}

bool readSeal(const MString& path, Seal& seal) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    const int64_t size = file.size();
    if (size < int64_t(kSealHead + 8) || size > 4096) return false;
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (file.read(bytes.data(), bytes.size()) != long(bytes.size())) return false;
    if (std::memcmp(bytes.data(), kSealMagic, 8) != 0) return false;
    if (getU64(bytes.data() + bytes.size() - 8) != checksum64(bytes.data(), bytes.size() - 8)) return false;
    const uint32_t nameLength = getU32(bytes.data() + 40);
    if (kSealHead + nameLength + 8 != bytes.size()) return false;
    seal.length = int64_t(getU64(bytes.data() + 8));
    seal.sum = getU64(bytes.data() + 16);
    seal.previousLength = int64_t(getU64(bytes.data() + 24));
    seal.previousSum = getU64(bytes.data() + 32);
    seal.bookName.assign(reinterpret_cast<const char*>(bytes.data() + kSealHead), nameLength);
    return true;
}

// Written whole under a temporary name, flushed and renamed into place.
bool writeSeal(const MString& path, const Seal& seal) {
    const MString temporary = MString(path).append(u".tmp");
    const std::vector<uint8_t> bytes = sealBytes(seal);
    bool ok;
    {
        File file;
        ok = file.create(temporary) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    }
    if (!ok || !renameStep(temporary, path)) {
        deleteFile(temporary);
        return false;
    }
    return true;
}

// The checksum and length of a whole file; false when it cannot be read.
bool sumOfFile(const MString& path, uint64_t& sum, int64_t& length) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    std::vector<uint8_t> buffer(kCopyBuffer);
    sum = 0;
    length = 0;
    for (;;) {
        const long got = file.read(buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        sum = checksum64(buffer.data(), size_t(got), sum);
        length += got;
    }
}

MString freeNameBeside(const MString& base, std::u16string_view suffix) {
    for (int n = 1; n < 1000; ++n) {
        MString name = MString(base).append(suffix);
        if (n > 1) name.append(MString::fromInt(n));
        if (!fs::exists(fs::path(name.toUtf8()))) return name;
    }
    return MString();
}

} // namespace

uint64_t checksum64(const void* data, size_t length, uint64_t seed) {
    // Four independent multiply-rotate lanes over 32-byte runs: a whole book costs a few
    // milliseconds, and any changed byte changes the result.
    constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    const auto mix = [](uint64_t h, uint64_t word) {
        h = (h ^ word) * kPrime;
        return h ^ (h >> 29);
    };
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t lane[4] = {seed ^ uint64_t(length), seed + 1, seed + 2, seed + 3};
    size_t i = 0;
    for (; i + 32 <= length; i += 32) {
        uint64_t words[4];
        std::memcpy(words, bytes + i, 32);
        for (int k = 0; k < 4; ++k)
            lane[k] = mix(lane[k], words[k]);
    }
    uint64_t h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
    for (; i < length; ++i)
        h = mix(h, bytes[i]);
    return h;
}

MString snapshotPathFor(const MString& bookPath) {
    fs::path path(bookPath.toUtf8());
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".tdb") {
        path.replace_extension("$$$");
        return MString::fromUtf8(path.string());
    }
    // "~" before "$$$" where a book of the usual kind has ".": no name of one kind is a name of
    // the other.
    return MString(bookPath).append(u"~$$$");
}

MString sealPathFor(const MString& snapshotPath) {
    return MString(snapshotPath).append(u".seal");
}

namespace {
// Copies `from` into a new file `to` and flushes it; the checksum and length of the bytes copied.
bool copyFlushed(const MString& from, const MString& to, uint64_t& sum, int64_t& length) {
    File source;
    if (!source.open(from, File::ReadShared)) return false;
    sum = 0;
    length = 0;
    bool ok = true;
    {
        File target;
        if (!target.create(to)) return false;
        std::vector<uint8_t> buffer(kCopyBuffer);
        for (;;) {
            const long got = source.read(buffer.data(), buffer.size());
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) break;
            sum = checksum64(buffer.data(), size_t(got), sum);
            length += got;
            if (target.write(buffer.data(), size_t(got)) != size_t(got)) {
                ok = false;
                break;
            }
        }
        ok = ok && target.flush();
    }
    // The copy is as private as the file it copies.
    std::error_code permissionError;
    fs::permissions(fs::path(to.toUtf8()), fs::status(fs::path(from.toUtf8())).permissions(),
                    permissionError);
    return ok;
}
} // namespace

bool copyFileSafely(const MString& from, const MString& to, bool verify) {
    const MString temporary = MString(to).append(u".tmp");
    uint64_t sum = 0;
    int64_t length = 0;
    bool ok = copyFlushed(from, temporary, sum, length);
    if (ok && verify) {
        uint64_t copied = 0;
        int64_t copiedLength = 0;
        ok = sumOfFile(temporary, copied, copiedLength) && copied == sum && copiedLength == length;
    }
    if (!ok || !renameStep(temporary, to)) {
        deleteFile(temporary);
        return false;
    }
    return true;
}

bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath) {
    const MString temporary = MString(snapshotPath).append(u".new");
    uint64_t sum = 0;
    int64_t length = 0;
    if (!copyFlushed(bookPath, temporary, sum, length)) {
        deleteFile(temporary);
        return false;
    }
    // The seal accepts both the snapshot in place and the new one, so that a stop between the
    // two renames leaves a sealed snapshot either way.
    Seal seal;
    seal.length = length;
    seal.sum = sum;
    seal.bookName = fileNameOf(bookPath).toUtf8();
    Seal current;
    if (fileExists(snapshotPath) && readSeal(sealPathFor(snapshotPath), current) &&
        current.bookName == seal.bookName) {
        seal.previousLength = current.length;
        seal.previousSum = current.sum;
    }
    if (!writeSeal(sealPathFor(snapshotPath), seal) || !renameStep(temporary, snapshotPath)) {
        deleteFile(temporary);
        return false;
    }
    return true;
}

bool removeSnapshot(const MString& snapshotPath) {
    if (fileExists(snapshotPath) && !deleteStep(snapshotPath)) return false;
    // A seal without its snapshot means nothing; it goes after the snapshot so that a snapshot
    // is never left unsealed.
    deleteFile(sealPathFor(snapshotPath));
    syncFolderOf(snapshotPath);
    return true;
}

SnapshotState judgeSnapshot(const MString& bookPath, const MString& snapshotPath) {
    Seal seal;
    if (!fileExists(sealPathFor(snapshotPath))) return SnapshotState::Unsealed;
    if (!readSeal(sealPathFor(snapshotPath), seal) || seal.bookName != fileNameOf(bookPath).toUtf8())
        return SnapshotState::Damaged;
    uint64_t sum = 0;
    int64_t length = 0;
    if (!sumOfFile(snapshotPath, sum, length)) return SnapshotState::Damaged;
    if ((length == seal.length && sum == seal.sum) ||
        (length == seal.previousLength && sum == seal.previousSum))
        return SnapshotState::Sealed;
    return SnapshotState::Damaged;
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

bool passesFullCheck(const MString& path) {
    if (!isWholeBook(path)) return false;
    BookFile book;
    if (book.openForInspection(path) == BookFile::NotOpened) return false;
    return checkBook(book).problems.empty();
}

MString setAsideDamagedSnapshot(const MString& snapshotPath) {
    const MString name = freeNameBeside(snapshotPath, u".damaged");
    if (name.empty() || !renameStep(snapshotPath, name)) return MString();
    deleteFile(sealPathFor(snapshotPath));
    return name;
}

MString keepBookAside(const MString& bookPath, const MString& snapshotPath) {
    const MString name = freeNameBeside(snapshotPath, u".before");
    if (name.empty() || !copyFileSafely(bookPath, name, true)) return MString();
    return name;
}

} // namespace tavimo
