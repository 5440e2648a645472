#include "store/Snapshot.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "store/BlockSums.h"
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

constexpr char kSealMagic[8] = {'T', 'V', 'S', 'E', 'A', 'L', '0', '2'};
// magic, then for the new and the previous snapshot: length and checksum, then the name length.
constexpr size_t kSealHead = 8 + 4 * 8 + 4;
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
    const std::vector<uint8_t> bytes = sealBytes(seal);
    return writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The block sums of a whole file; false when it cannot be read.
bool sumsOfFile(const MString& path, BlockSums& sums) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    std::vector<uint8_t> buffer(size_t(1) << 20);
    sums = BlockSums();
    for (;;) {
        const long got = file.read(buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        sums.append(buffer.data(), size_t(got));
    }
}

bool matches(const BlockSums& sums, int64_t length, uint64_t total) {
    return sums.length() == length && sums.total() == total;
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

bool refreshSnapshot(const MString& bookPath, const MString& snapshotPath, BlockSums* sumsOut) {
    File source;
    if (!source.open(bookPath, File::ReadShared)) return false;
    BlockSums sums;
    const bool ok = replaceFile(
        snapshotPath,
        [&](File& target) {
            if (!copyRest(source, target,
                          [&](const uint8_t* data, size_t length) { sums.append(data, length); }))
                return false;
            // The seal accepts both the snapshot in place and the new one, so that a stop before or
            // after the rename leaves a sealed snapshot either way.
            Seal seal;
            seal.length = sums.length();
            seal.sum = sums.total();
            seal.bookName = fileNameOf(bookPath).toUtf8();
            Seal current;
            if (fileExists(snapshotPath) && readSeal(sealPathFor(snapshotPath), current) &&
                current.bookName == seal.bookName) {
                seal.previousLength = current.length;
                seal.previousSum = current.sum;
            }
            return writeSeal(sealPathFor(snapshotPath), seal);
        },
        bookPath);
    if (ok && sumsOut) *sumsOut = std::move(sums);
    return ok;
}

bool followBook(File& book, const MString& snapshotPath, const std::vector<File::Range>& ranges,
                BlockSums& sums) {
    const int64_t length = book.size();
    if (length < 0) return false;
    // The new content of every block the changes touched, read back from the book.
    const std::vector<BlockSums::Run> runs = sums.touchedRuns(ranges, length);
    std::vector<std::vector<uint8_t>> contents;
    contents.reserve(runs.size());
    BlockSums next = sums;
    next.resize(length);
    for (const BlockSums::Run& run : runs) {
        std::vector<uint8_t> bytes(size_t(run.length));
        if (book.seek(run.offset) != run.offset ||
            book.read(bytes.data(), bytes.size()) != long(bytes.size()))
            return false;
        next.replaceBlocks(run.offset, bytes.data(), bytes.size());
        contents.push_back(std::move(bytes));
    }
    // The seal names the snapshot as it is and as it will be: a stop while it is written in place
    // leaves one that matches neither, and the book, which holds the new state, is then whole.
    Seal seal;
    if (!readSeal(sealPathFor(snapshotPath), seal)) return false;
    seal.previousLength = sums.length();
    seal.previousSum = sums.total();
    seal.length = next.length();
    seal.sum = next.total();
    if (!writeSeal(sealPathFor(snapshotPath), seal)) return false;
    // Held against readers while it is not a whole book.
    File snapshot;
    if (!snapshot.open(snapshotPath, File::ReadWriteDenyWrite)) return false;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (snapshot.seek(runs[i].offset) != runs[i].offset ||
            snapshot.write(contents[i].data(), contents[i].size()) != contents[i].size())
            return false;
    }
    if (snapshot.size() != length && !snapshot.truncate(length)) return false;
    if (!snapshot.flush()) return false;
    sums = std::move(next);
    return true;
}

void removeSnapshotLeftovers(const MString& snapshotPath) {
    // A copy or seal cut short by a crash; ".new" is what earlier versions copied into.
    for (const char16_t* suffix : {u".tmp", u".new", u".seal.tmp"}) {
        const MString leftover = MString(snapshotPath).append(suffix);
        if (fileExists(leftover)) deleteFile(leftover);
    }
}

bool removeSnapshot(const MString& snapshotPath) {
    if (fileExists(snapshotPath) && !deleteFile(snapshotPath)) return false;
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
    BlockSums sums;
    if (!sumsOfFile(snapshotPath, sums)) return SnapshotState::Damaged;
    if (matches(sums, seal.length, seal.sum) || matches(sums, seal.previousLength, seal.previousSum))
        return SnapshotState::Sealed;
    // A commit writes the book first, then the snapshot in place: a book that matches the seal is
    // whole, and the snapshot was cut short inside a commit.
    if (sumsOfFile(bookPath, sums) &&
        (matches(sums, seal.length, seal.sum) || matches(sums, seal.previousLength, seal.previousSum)))
        return SnapshotState::Interrupted;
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
    if (name.empty() || !renameFile(snapshotPath, name)) return MString();
    deleteFile(sealPathFor(snapshotPath));
    return name;
}

MString keepBookAside(const MString& bookPath, const MString& snapshotPath) {
    const MString name = freeNameBeside(snapshotPath, u".before");
    if (name.empty() || !copyFile(bookPath, name, true)) return MString();
    return name;
}

} // namespace tavimo
