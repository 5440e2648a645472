#include "store/BookFile.h"

#include "foundation/Crypto.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "store/Backup.h"
#include "store/LittleEndian.h"
#include "store/Snapshot.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <unordered_set>

namespace tavimo {

using namespace bookfile;

namespace {

constexpr char16_t kCreateFailed[] =
    u"ファイルの作成に失敗しました。\n\n(原因)\n・書込禁止メディアにファイルを作成しようとしている。\n"
    u"・同一名のファイルがあり、別のアプリケーションまたはユーザーがそのファイルを使用している。\n"
    u"・同一名のファイルがあり、読み取り専用属性がセットされている。";
constexpr char16_t kUncleanEnd[] =
    u"前回使用時、正しく終了していません。\n前回入力したデータの一部が消失している可能性があります。\n\n"
    u"(原因)\n・パソコンを終了せずに電源を切ってしまった。\n・タビモ家計簿を強制終了させた。";
constexpr char16_t kReadOnlyNotice[] =
    u"参照モードでオープンします。\n参照モードでは、既存データの閲覧のみ可能です。\n"
    u"データの追加・編集を行ってもファイルに反映されません。\n\n"
    u"このファイルは書込不可能なメディア上にあるか、[読み取り専用]属性がセットされています。";
constexpr char16_t kWriteFailed[] =
    u"ファイルへの書込に失敗しました。\n\nディスクの空き容量が不足しているか、メディアに書き込めません。\n"
    u"最後の変更は保存されていません。\n\nfile:";
constexpr char16_t kRestoreFailed[] =
    u"前回使用時、正しく終了していません。\n前回保存時の状態に戻すことができませんでした。\n\n"
    u"ディスクの空き容量が不足しているか、メディアに書き込めません。\n\nfile:";
constexpr char16_t kDamagedSnapshot[] =
    u"復元用のファイルが壊れているため、家計簿ファイルの復元には使用しませんでした。\n"
    u"壊れたファイルは次の名前で残してあります。\n\nfile:";
constexpr char16_t kBookKeptAside[] = u"復元前の家計簿ファイルは次の名前で残してあります。\n\nfile:";
constexpr char16_t kSnapshotStays[] = u"復元用のファイルを削除できませんでした。\n次回起動時に、前回保存時の"
                                      u"状態に戻る場合があります。\n\nfile:";
constexpr char16_t kBackupFailed[] = u"自動バックアップの作成に失敗しました。\n\nディスクの空き容量が不足して"
                                     u"いるか、メディアに書き込めません。\n\nfile:";
constexpr char16_t kNoDigest[] = u"ハッシュデータの生成に失敗しました。\n\nこのシステムでは使用できません。";

constexpr size_t kSlotPayload = 52; // bytes 4-55 of a chain slot
constexpr size_t kNextAt = 56;
constexpr size_t kCountAt = 60;
constexpr size_t kUnitsPerSlot = kSlotPayload / 2;
constexpr size_t kNameUnits = 25;

// How long a reader waits for a writer that holds the book and left no snapshot to read.
constexpr int kWaitForWriterMs = 3000;

// Filler for the lead-in and an empty goods path: pseudo-random, drawn per book object.
std::mt19937& fillerSource() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// Texts carry their key in the first word of every slot: a few of them, decoded, tell whether the
// key block (or the password state that says how to read it) is the book's own.
bool recordsDecode(RecordList& list) {
    constexpr int kSampled = 32;
    int sampled = 0;
    for (RecordTag* tag = list.firstInUse(); tag && sampled < kSampled; tag = list.next(tag)) {
        if ((tag->kind != kTextKind && tag->kind != kTextContinuationKind) || tag->key != tag->kind) continue;
        ++sampled;
        if (getI32(list.body(tag)) != tag->key) return false;
    }
    return true;
}

} // namespace

BookFile::StepHook BookFile::stepHook = nullptr;

namespace {
std::atomic<unsigned> failedSaveCount{0};
} // namespace

unsigned BookFile::failedSaves() {
    return failedSaveCount.load();
}

BookFile::BookFile() {
    std::memset(mirror_, 0, sizeof mirror_);
    putI32(mirror_ + 0, 0);
    putI32(mirror_ + 4, -1);
    putI32(mirror_ + 8, -1);
    std::memcpy(mirror_ + kSignatureAt, "Tavimo", 6);
    for (size_t i = kFillerAt; i < kLeadInSize; ++i)
        mirror_[i] = static_cast<uint8_t>(fillerSource()() % 113);
    writeGoodsPathFiller();
}

BookFile::~BookFile() {
    close();
}

void BookFile::resetState() {
    readOnly_ = inspection_ = inUse_ = oldFormat_ = pathIsAnsi_ = false;
    locked_ = recordsLoaded_ = keystreamReady_ = plainBlockInMemory_ = ownsSnapshot_ = false;
    recoveryPointReady_ = snapshotSumsKnown_ = false;
    saveFailed_ = readsSnapshot_ = false;
    passwordState_ = 0;
    loadProblem_.clear();
}

// ---- header fields ----

int32_t BookFile::formatDate() const {
    return getI32(mirror_ + kFormatDateAt);
}
int32_t BookFile::headerSlotCount() const {
    return getI32(mirror_ + kSlotCountAt);
}
int32_t BookFile::slotSize() const {
    return getI32(mirror_ + kSlotSizeAt);
}
int32_t BookFile::dataStart() const {
    return getI32(mirror_ + kDataStartAt);
}
int32_t BookFile::reservedWord() const {
    return getI32(mirror_ + kReservedAt);
}
MDate BookFile::lastSaveDate() const {
    return MDate(getU32(mirror_ + kLastSaveAt));
}
uint32_t BookFile::goodsWord(int index) const {
    return getU32(mirror_ + kGoodsWordsAt + 4 * size_t(index));
}
void BookFile::setGoodsWord(int index, uint32_t value) {
    putU32(mirror_ + kGoodsWordsAt + 4 * size_t(index), value);
}

void BookFile::writeGoodsPathFiller() {
    mirror_[kGoodsPathAt] = 0;
    for (size_t i = 1; i < kGoodsPathSize; ++i)
        mirror_[kGoodsPathAt + i] = static_cast<uint8_t>(fillerSource()() % 152);
}

std::optional<MString> BookFile::goodsFilePath() const {
    const char* field = reinterpret_cast<const char*>(mirror_ + kGoodsPathAt);
    const size_t length = strnlen(field, kGoodsPathSize);
    if (length == 0) return std::nullopt;
    const std::string_view bytes(field, length);
    return pathIsAnsi_ ? MString::fromAnsi(bytes) : MString::fromUtf8(bytes);
}

bool BookFile::setGoodsFilePath(const std::optional<MString>& path) {
    if (!path || path->empty()) {
        writeGoodsPathFiller();
        pathIsAnsi_ = false;
        return true;
    }
    const std::string bytes = path->toUtf8();
    if (bytes.size() >= kGoodsPathSize || bytes.find('\0') != std::string::npos) return false;
    std::memset(mirror_ + kGoodsPathAt, 0, kGoodsPathSize);
    std::memcpy(mirror_ + kGoodsPathAt, bytes.data(), bytes.size());
    pathIsAnsi_ = false;
    return true;
}

// ---- create ----

bool BookFile::create(const MString& path, int32_t slotSize) {
    close();
    resetState();
    if (slotSize < kMinSlotSize || slotSize > kMaxSlotSize) return false;
    // A file of that name that someone holds, or that is read-only, is not replaced.
    if (fileExists(path)) {
        File probe;
        if (!probe.open(path, File::ReadWriteDenyWrite)) {
            MsgBox(kCreateFailed);
            return false;
        }
    }
    if (!file_.create(path)) {
        MsgBox(kCreateFailed);
        return false;
    }
    path_ = path;
    snapshotPath_ = snapshotPathFor(path);
    const MDate now = MDate::now();

    std::memcpy(mirror_ + kMagicAt, kMagic, sizeof kMagic);
    mirror_[kUnusedAt] = 0;
    putI32(mirror_ + kMinusOneAt, -1);
    putI32(mirror_ + kFormatDateAt, kFormatDate);
    putI32(mirror_ + kDataStartAt, int32_t(kFrontSize));
    putI32(mirror_ + kSlotCountAt, 0);
    putI32(mirror_ + kSlotSizeAt, slotSize);
    putI32(mirror_ + kReservedAt, 0);
    putU32(mirror_ + kLastSaveAt, now.word());
    bool ok = file_.seek(0) == 0 && file_.write(mirror_, kMirrorSize) == kMirrorSize;

    keyArea_.makeKeyBlock(MDate::today());
    ok = ok && keyArea_.write(file_);
    list_.setUp(&file_, int32_t(kFrontSize), 0, slotSize);
    list_.buildKeystream(keyArea_.keyBlock());
    keystreamReady_ = true;
    ok = ok && list_.writeDirectory(now) && file_.flush();
    keyArea_.wipe();
    file_.close();
    // The stale snapshot of a book this one replaces must not come back at the next open.
    removeSnapshot(snapshotPath_);
    if (!ok || !file_.open(path, File::ReadWriteDenyWrite)) {
        file_.close();
        MsgBox(kCreateFailed);
        return false;
    }
    file_.recordWrites(true);
    recordsLoaded_ = true;
    ownsSnapshot_ = true;
    return true;
}

// ---- open ----

Verdict BookFile::readHeader() {
    uint8_t header[kHeaderSize] = {};
    long got = -1;
    if (file_.seek(kHeaderOffset) == kHeaderOffset) got = file_.read(header, kHeaderSize);
    std::memcpy(mirror_ + kHeaderOffset, header, kHeaderSize);
    if (got > 0 && got < long(kHeaderSize))
        std::memset(mirror_ + kHeaderOffset + got, 0, kHeaderSize - size_t(got));
    const Verdict verdict = judgeHeader(mirror_, got, file_.size());
    if (verdict == Verdict::OldFormat) {
        oldFormat_ = true;
        // Old books keep the goods path in the system code page; from now on it is UTF-8.
        pathIsAnsi_ = true;
        if (auto goodsPath = goodsFilePath()) setGoodsFilePath(goodsPath);
    }
    if (verdict == Verdict::Good || verdict == Verdict::OldFormat)
        list_.setUp(&file_, dataStart(), headerSlotCount(), slotSize());
    return verdict;
}

void BookFile::reportHeader(Verdict verdict) {
    if (verdict == Verdict::Unreadable) return;
    MString text(u"ファイルをオープンできません。\n\n");
    text.append(verdictText(verdict)).append(u"\n\nfile:").append(path_);
    MsgBox(text);
}

BookFile::OpenResult BookFile::open(const MString& path) {
    return openBook(path, false);
}

BookFile::OpenResult BookFile::openForInspection(const MString& path) {
    return openBook(path, true);
}

BookFile::OpenResult BookFile::openBook(const MString& path, bool inspection) {
    // No snapshot stays behind an open that fails after making it: the next open would take it for
    // the trace of an unclean end (the book is as the snapshot holds it either way).
    const auto dropSnapshotOfFailedOpen = [this] {
        if (ownsSnapshot_) removeSnapshot(snapshotPath_);
        ownsSnapshot_ = false;
        file_.close();
        return NotOpened;
    };
    close();
    resetState();
    path_ = path;
    snapshotPath_ = snapshotPathFor(path);
    inspection_ = inspection;
    bool restored = false;

    if (!inspection && file_.open(path, File::ReadWriteDenyWrite)) {
        file_.recordWrites(true);
        Verdict verdict = readHeader();
        if (verdict != Verdict::Good && verdict != Verdict::OldFormat) {
            reportHeader(verdict);
            file_.close();
            return NotOpened;
        }
        if (!useSnapshotAtOpen(path, restored)) {
            file_.close();
            return NotOpened;
        }
        if (restored) {
            oldFormat_ = pathIsAnsi_ = false;
            verdict = readHeader();
            if (verdict != Verdict::Good && verdict != Verdict::OldFormat) {
                reportHeader(verdict);
                file_.close();
                return NotOpened;
            }
        }
        ownsSnapshot_ = true;
    } else {
        const bool heldByOther = !inspection && file_.sharingViolation();
        if (!file_.open(path, File::ReadShared)) return NotOpened;
        if (inspection && !takeReaderLock()) {
            inUse_ = true;
            file_.close();
            return NotOpened;
        }
        const Verdict verdict = readHeader();
        if (verdict != Verdict::Good && verdict != Verdict::OldFormat) {
            reportHeader(verdict);
            file_.close();
            return NotOpened;
        }
        if (heldByOther) {
            inUse_ = true;
            file_.close();
            return NotOpened;
        }
        readOnly_ = true;
        if (!inspection) MsgBox(kReadOnlyNotice);
    }

    if (!keyArea_.read(file_)) {
        reportHeader(Verdict::Broken);
        return dropSnapshotOfFailedOpen();
    }
    passwordState_ = keyArea_.passwordState();
    // Without a password the check bytes are the head of the plain block. When they are not, the
    // state word or the block is damaged (a locked book whose state was zeroed, say): its records
    // would not decode, and nothing may be written into it.
    if (passwordState_ == 0 && std::memcmp(keyArea_.bytes(), keyArea_.keyBlock(), KeyArea::kCheckSize) != 0) {
        reportHeader(Verdict::Broken);
        return dropSnapshotOfFailedOpen();
    }
    if (restored) MsgBox(kUncleanEnd);
    if (passwordState_ != 0) {
        locked_ = true;
        return Locked;
    }
    list_.buildKeystream(keyArea_.keyBlock());
    keystreamReady_ = true;
    keyArea_.wipe();
    return Opened;
}

// The last run ended without closing when a snapshot is there. Only this book's sealed snapshot,
// or an unsealed one that passes the full check (the book kept aside first), becomes the book; any
// other is kept aside for the user, never restored and never overwritten. Without a snapshot a
// new one is made; when that fails the book opens, but nothing is written until one is made.
// False when the open must fail (its message shown).
bool BookFile::useSnapshotAtOpen(const MString& path, bool& restored) {
    restored = false;
    removeSnapshotLeftovers(snapshotPath_);
    if (!fileExists(snapshotPath_)) {
        recoveryPointReady_ = copyBookToSnapshot();
        return true;
    }
    SnapshotState state = judgeSnapshot(path, snapshotPath_);
    if (state == SnapshotState::Interrupted) {
        // Nothing to bring back: the book holds all the snapshot held, and more.
        recoveryPointReady_ = copyBookToSnapshot();
        return true;
    }
    if (state == SnapshotState::Unsealed && !passesFullCheck(snapshotPath_)) state = SnapshotState::Damaged;
    if (state == SnapshotState::Damaged) {
        const MString aside = setAsideDamagedSnapshot(snapshotPath_);
        if (aside.empty()) return false;
        MsgBox(MString(kDamagedSnapshot).append(aside));
        recoveryPointReady_ = copyBookToSnapshot();
        return true;
    }
    MString keptAside;
    if (state == SnapshotState::Unsealed) {
        keptAside = keepBookAside(path, snapshotPath_);
        if (keptAside.empty()) {
            MsgBox(MString(kRestoreFailed).append(path));
            return false;
        }
    }
    if (!restoreFromSnapshot()) {
        MsgBox(MString(kRestoreFailed).append(path));
        return false;
    }
    restored = true;
    // The snapshot stays as the recovery point of the book as now opened, sealed anew so that its
    // seal describes it first (it may have matched the seal's earlier entry, or had none).
    recoveryPointReady_ = copyBookToSnapshot() || state == SnapshotState::Sealed;
    if (!keptAside.empty()) MsgBox(MString(kBookKeptAside).append(keptAside));
    return true;
}

// Makes the recovery point from the book on the disk when there is none yet (a new book, or an
// open that had no room for it). The book on the disk is then whole: nothing was written since.
bool BookFile::secureRecoveryPoint() {
    if (recoveryPointReady_ || inspection_) return true;
    recoveryPointReady_ = copyBookToSnapshot();
    return recoveryPointReady_;
}

// A whole copy of the book as it is on the disk; from then on a commit writes only what changed.
bool BookFile::copyBookToSnapshot() {
    snapshotSumsKnown_ = refreshSnapshot(path_, snapshotPath_, &snapshotSums_);
    if (snapshotSumsKnown_) file_.takeWrittenRanges();
    return snapshotSumsKnown_;
}

// After a save pushed the book to the disk: the snapshot takes the ranges written since it last
// matched the book. When that fails the snapshot may be unfinished; the next save makes it anew
// from the book (which matches the seal meanwhile) before it writes anything.
bool BookFile::bringSnapshotUpToBook() {
    const bool ok = snapshotSumsKnown_
                        ? followBook(file_, snapshotPath_, file_.takeWrittenRanges(), snapshotSums_)
                        : copyBookToSnapshot();
    recoveryPointReady_ = snapshotSumsKnown_ = ok;
    return ok;
}

void BookFile::reportWriteFailure(const MString& file) {
    ++failedSaveCount;
    MsgBox(MString(kWriteFailed).append(file));
}

// Copies the snapshot over the book through the locked book file, so that no other process can
// open the book half restored. The snapshot stays: it is the copy of the book as now opened.
bool BookFile::restoreFromSnapshot() {
    File source;
    if (!source.open(snapshotPath_, File::ReadShared)) return false;
    const int64_t length = source.size();
    if (length < kSmallestBook || !reserveLength(length)) return false;
    std::vector<uint8_t> buffer(size_t(1) << 20);
    bool ok = file_.seek(0) == 0;
    for (int64_t done = 0; ok && done < length;) {
        const long got =
            source.read(buffer.data(), size_t(std::min<int64_t>(int64_t(buffer.size()), length - done)));
        ok = got > 0 && file_.write(buffer.data(), size_t(got)) == size_t(got);
        done += got;
    }
    return ok && file_.truncate(length) && file_.flush();
}

// A reader shares the book with other readers and never looks at it while a writer holds it: it
// then reads the writer's snapshot, the book as of the last commit (whole, as snapshots are
// renamed into place), or, without one, waits briefly for the writer to close.
bool BookFile::takeReaderLock() {
    if (file_.lockShared(0)) return true;
    // The writer brings its snapshot up to the book in place, holding it while it does.
    if (fileExists(snapshotPath_) && file_.open(snapshotPath_, File::ReadShared)) {
        if (file_.lockShared(kWaitForWriterMs) && isWholeBook(snapshotPath_)) {
            readsSnapshot_ = true;
            return true;
        }
        file_.close();
    }
    if (!file_.isOpen() && !file_.open(path_, File::ReadShared)) return false;
    return file_.lockShared(kWaitForWriterMs);
}

// Grows the file to `length` bytes before anything in it is overwritten, so that a full disk
// stops a save (or a restore) while the book is still as it was.
bool BookFile::reserveLength(int64_t length) {
    const int64_t size = file_.size();
    if (size < 0) return false;
    if (size >= length) return true;
    static const std::vector<uint8_t> zeros(size_t(64) << 10, 0);
    bool ok = file_.seek(size) == size;
    for (int64_t at = size; ok && at < length;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(zeros.size()), length - at));
        ok = file_.write(zeros.data(), n) == n;
        at += int64_t(n);
    }
    if (!ok) file_.truncate(size);
    return ok;
}

void BookFile::step(const char* name) {
    if (stepHook) stepHook(name);
}

bool BookFile::loadRecords() {
    if (recordsLoaded_) return true;
    if (!file_.isOpen() || locked_ || !keystreamReady_) return false;
    keyArea_.wipe();
    plainBlockInMemory_ = false;
    if (!loadDirectoryOnly()) return false;
    if (!recordsDecode(list_)) {
        loadProblem_ = "the records do not decode under the key block";
        return false;
    }
    recordsLoaded_ = true;
    return true;
}

bool BookFile::loadDirectoryOnly() {
    loadProblem_.clear();
    if (!file_.isOpen()) {
        loadProblem_ = "the book is not open";
        return false;
    }
    if (dataStart() != kFrontSize) {
        loadProblem_ = "the data start is not 808";
        return false;
    }
    if (slotSize() < kMinSlotSize) {
        loadProblem_ = "the slot size is below 64";
        return false;
    }
    return list_.loadDirectory(&loadProblem_);
}

// ---- save, commit, close ----

bool BookFile::canSave() const {
    return file_.isOpen() && !readOnly_ && !locked_ && recordsLoaded_;
}

bool BookFile::save() {
    if (!canSave()) return false;
    // Nothing is written into a book that has no recovery point: a crash in the middle of the save
    // would leave nothing to bring it back.
    if (!secureRecoveryPoint()) {
        saveFailed_ = true;
        reportWriteFailure(path_);
        return false;
    }
    // The goods-name file said why it could not be written.
    if (!saveGoodsTree()) {
        saveFailed_ = true;
        ++failedSaveCount;
        return false;
    }
    const MDate now = MDate::now();
    // Room for the grown slot area and directory first; the header goes last, so that until every
    // other write went through it still describes the book as it was. Each step needs the one
    // before it: a failed write leaves the rest unwritten.
    const int64_t length = list_.directoryOffset() + int64_t(RecordList::kDirectoryHeadSize) +
                           int64_t(RecordList::kDirectoryEntrySize) * list_.slotCount();
    bool ok = reserveLength(length) && list_.writeChanged();
    if (ok) step("slots written");
    ok = ok && list_.writeDirectory(now);
    if (ok) {
        putI32(mirror_ + kFormatDateAt, kFormatDate);
        putU32(mirror_ + kLastSaveAt, now.word());
        putI32(mirror_ + kSlotCountAt, list_.slotCount());
        ok = file_.seek(0) == 0 && file_.write(mirror_, kMirrorSize) == kMirrorSize;
    }
    // A book can shrink when an undo took back new slots: nothing stays behind its directory.
    if (ok && file_.size() > length) ok = file_.truncate(length);
    // On the disk before the snapshot can be refreshed or removed.
    ok = ok && file_.flush();
    saveFailed_ = !ok;
    if (!ok) reportWriteFailure(path_);
    return ok;
}

bool BookFile::commit(bool snapshot) {
    if (!file_.isOpen() || readOnly_) return false;
    if (!save()) return false;
    if (!snapshot) return true;
    // Until the snapshot holds this commit, the next open may give the book as of the commit
    // before: this one is not stored and says so.
    if (!bringSnapshotUpToBook()) {
        reportWriteFailure(path_);
        return false;
    }
    return true;
}

bool BookFile::close() {
    if (!file_.isOpen()) return !saveFailed_;
    if (canSave()) save();
    const bool saved = !saveFailed_;
    closeWithoutSaving();
    return saved;
}

void BookFile::closeWithoutSaving() {
    if (!file_.isOpen()) return;
    closeGoodsFile();
    // The snapshot goes while the book is still locked: a writer that opens it next must not take
    // it for the trace of an unclean end. After a failed save it stays, for the next open to
    // restore the book as it was at the last commit.
    if (ownsSnapshot_ && !readOnly_ && !saveFailed_ && !removeSnapshot(snapshotPath_)) {
        // A snapshot left behind would bring the last commit back over this save: it follows
        // the book when it can, and the user is told either way.
        if (recordsLoaded_) copyBookToSnapshot();
        ++failedSaveCount;
        MsgBox(MString(kSnapshotStays).append(snapshotPath_));
    }
    ownsSnapshot_ = false;
    file_.close();
    step("unlocked");
    keyArea_.wipe();
    plainBlockInMemory_ = false;
}

bool BookFile::makeAutomaticBackup(MDate day) const {
    // After a failed save the book may be unfinished: the backups of earlier closes are kept.
    if (readOnly_ || inspection_ || saveFailed_ || path_.empty() || file_.isOpen()) return false;
    if (tavimo::makeAutomaticBackup(path_, day)) return true;
    ++failedSaveCount;
    MsgBox(MString(kBackupFailed).append(backupFolderFor(path_)));
    return false;
}

// ---- password ----

bool BookFile::setPassword(uint8_t* password, size_t length) {
    KeyArea area;
    if (!file_.isOpen() || readOnly_ || locked_ || passwordState_ != 0 || !area.read(file_) ||
        area.hasPassword()) {
        secureWipe(password, length);
        return false;
    }
    // After a failed save the book on the disk may be unfinished: it must not become a snapshot.
    if (saveFailed_ || !secureRecoveryPoint()) {
        secureWipe(password, length);
        reportWriteFailure(path_);
        return false;
    }
    if (!area.setPassword(password, length, MDate::today())) return false;
    if (!commitKeyArea(area.write(file_))) return false;
    passwordState_ = area.passwordState();
    return true;
}

// A new key area is a commit of its own: on the disk, and in the snapshot, so that a crash after
// the change was reported never brings back the key area before it. A failure is reported.
bool BookFile::commitKeyArea(bool written) {
    if (written && file_.flush() && bringSnapshotUpToBook()) return true;
    reportWriteFailure(path_);
    return false;
}

bool BookFile::setPassword(std::string& password) {
    const bool ok = setPassword(reinterpret_cast<uint8_t*>(password.data()), password.size());
    password.clear();
    return ok;
}

bool BookFile::checkPassword(uint8_t* password, size_t length) {
    if (!file_.isOpen() || passwordState_ == 0 || !keyArea_.read(file_)) {
        secureWipe(password, length);
        return false;
    }
    switch (keyArea_.checkPassword(password, length)) {
    case KeyArea::Check::NoDigest:
        MsgBox(kNoDigest);
        return false;
    case KeyArea::Check::Wrong:
        return false;
    case KeyArea::Check::Right:
        break;
    }
    if (!recordsLoaded_) list_.buildKeystream(keyArea_.keyBlock());
    keystreamReady_ = true;
    plainBlockInMemory_ = true;
    locked_ = false;
    return true;
}

bool BookFile::checkPassword(std::string& password) {
    const bool ok = checkPassword(reinterpret_cast<uint8_t*>(password.data()), password.size());
    password.clear();
    return ok;
}

bool BookFile::removePassword() {
    if (!file_.isOpen() || readOnly_ || !plainBlockInMemory_) return false;
    if (saveFailed_ || !secureRecoveryPoint()) {
        reportWriteFailure(path_);
        return false;
    }
    keyArea_.removePassword();
    const bool ok = commitKeyArea(keyArea_.write(file_));
    keyArea_.wipe();
    plainBlockInMemory_ = false;
    if (ok) passwordState_ = 0;
    return ok;
}

// ---- fixed and named records ----

RecordTag* BookFile::addFixedRecord(int32_t kind, const void* data, size_t length) {
    RecordTag* tag = list_.newTag();
    if (data)
        std::memcpy(tag->body, data,
                    length == 0 || length > size_t(kRecordSize) ? size_t(kRecordSize) : length);
    else
        putI32(tag->body, kind);
    tag->kind = kind;
    tag->key = fixedKey(kind);
    tag->value = 0;
    list_.insert(tag);
    return tag;
}

namespace {
// The name cut to 25 units without splitting a pair, written at 4 with its terminator.
size_t writeName(uint8_t* body, std::u16string_view name) {
    const size_t units = surrogateSafeCut(name, std::min(name.size(), kNameUnits));
    std::memset(body + 4, 0, (kNameUnits + 1) * 2);
    for (size_t i = 0; i < units; ++i)
        putU16(body + 4 + 2 * i, name[i]);
    return units;
}
} // namespace

RecordTag* BookFile::addNamedRecord(std::u16string_view name, int32_t kind, std::optional<int32_t> value) {
    if (name.empty()) return nullptr;
    if (kind == 0) kind = kTextKind;
    RecordTag* tag = list_.newTag();
    putI32(tag->body, kind);
    const size_t units = writeName(tag->body, name);
    putI32(tag->body + kNextAt, 0);
    putI32(tag->body + kCountAt, value ? *value : int32_t(units + 1));
    tag->kind = kind;
    tag->key = kind;
    tag->value = value.value_or(0);
    list_.insert(tag);
    return tag;
}

bool BookFile::renameNamedRecord(RecordTag* tag, std::u16string_view name, std::optional<int32_t> value) {
    if (!tag || tag->isFree()) return false;
    if (name.empty()) {
        list_.free(tag);
        return false;
    }
    uint8_t* b = list_.body(tag);
    const size_t units = writeName(b, name);
    putI32(b + kCountAt, value ? *value : int32_t(units + 1));
    tag->value = value.value_or(0);
    list_.markChanged(tag);
    return true;
}

// ---- chains ----

const BookFile::ChainStyle BookFile::kTextChain{kTextContinuationKind, kTextContinuationKind,
                                                kTextContinuationKind, 0};
const BookFile::ChainStyle BookFile::kDataChain{kDataContinuationKind, fixedKey(kDataContinuationKind),
                                                fixedKey(kDataContinuationKind), 0xAC};

bool BookFile::isTextHead(RecordTag* tag) {
    if (!tag || tag->isFree() || tag->key < 0 || tag->key >= kTextContinuationKind ||
        (tag->kind & kHeadKindMask) != tag->key)
        return false;
    return getI32(list_.body(tag)) == tag->key;
}

bool BookFile::isDataHead(RecordTag* tag) {
    if (!tag || tag->isFree() || tag->kind == kDataContinuationKind || tag->key != fixedKey(tag->kind))
        return false;
    return getI32(list_.body(tag)) == tag->key;
}

RecordTag* BookFile::takeContinuation(const ChainStyle& style) {
    RecordTag* tag = list_.newTag();
    putI32(tag->body, style.continuationFirstWord);
    std::memset(tag->body + 4, style.filler, kSlotPayload);
    tag->kind = style.continuationKind;
    tag->key = style.continuationKey;
    list_.insert(tag);
    return tag;
}

// The continuation named by the next field of `from`, when it is a sound one of this style.
RecordTag* BookFile::nextInChain(RecordTag* from, const ChainStyle& style) {
    const int32_t slot = getI32(list_.body(from) + kNextAt);
    if (slot == 0) return nullptr;
    RecordTag* tag = list_.findSlot(slot);
    if (!tag || tag == from || tag->isFree() || tag->kind != style.continuationKind) return nullptr;
    if (getI32(list_.body(tag)) != style.continuationFirstWord) return nullptr;
    return tag;
}

// Writes `payload` (a whole number of 52-byte pieces) over the chain of `head`: its continuations
// are reused, missing ones added, left-over ones freed.
void BookFile::writeChain(RecordTag* head, const std::vector<uint8_t>& payload, const ChainStyle& style) {
    const size_t slots = payload.size() / kSlotPayload;
    std::unordered_set<const RecordTag*> visited{head};
    RecordTag* current = head;
    for (size_t s = 0;; ++s) {
        uint8_t* b = list_.body(current);
        std::memcpy(b + 4, payload.data() + s * kSlotPayload, kSlotPayload);
        list_.markChanged(current);
        if (s + 1 >= slots) break;
        RecordTag* next = nextInChain(current, style);
        if (next && !visited.insert(next).second) next = nullptr; // a link back into the chain
        if (!next) {
            next = takeContinuation(style);
            visited.insert(next);
        }
        putI32(b + kNextAt, next->slot);
        current = next;
    }
    RecordTag* leftover = nextInChain(current, style);
    putI32(list_.body(current) + kNextAt, 0);
    while (leftover && visited.insert(leftover).second) {
        RecordTag* after = nextInChain(leftover, style);
        list_.free(leftover);
        leftover = after;
    }
}

std::vector<uint8_t> BookFile::chainBytes(RecordTag* head, const ChainStyle& style, size_t limit) {
    std::vector<uint8_t> bytes;
    std::unordered_set<const RecordTag*> visited;
    for (RecordTag* tag = head; tag && bytes.size() < limit && visited.insert(tag).second;
         tag = nextInChain(tag, style)) {
        const uint8_t* b = list_.body(tag);
        bytes.insert(bytes.end(), b + 4, b + 4 + kSlotPayload);
    }
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

namespace {
// The units of a text chain: `count` = the cut length + 1, the terminator at its place or, when
// the cut falls inside a surrogate pair, one unit earlier. Padded to whole slots.
std::vector<uint8_t> textPayload(std::u16string_view text, size_t maxUnits, int32_t& count) {
    size_t n = text.size();
    if (maxUnits > 0 && maxUnits < n) n = maxUnits;
    const size_t c = n + 1;
    const size_t slots = (c + kUnitsPerSlot - 1) / kUnitsPerSlot;
    std::vector<uint8_t> payload(slots * kSlotPayload, 0);
    size_t written = n;
    if (n < text.size() && isLowSurrogate(text[n]) && n > 0) written = n - 1;
    for (size_t i = 0; i < written; ++i)
        putU16(payload.data() + 2 * i, text[i]);
    count = int32_t(c);
    return payload;
}

std::vector<uint8_t> dataPayload(const void* data, size_t length) {
    const size_t slots = std::max<size_t>(1, (length + kSlotPayload - 1) / kSlotPayload);
    std::vector<uint8_t> payload(slots * kSlotPayload, 0xAC);
    std::memcpy(payload.data(), data, length);
    return payload;
}
} // namespace

RecordTag* BookFile::addTextChain(std::u16string_view text, size_t maxUnits, int32_t kind) {
    if (text.empty()) return nullptr;
    int32_t count = 0;
    const std::vector<uint8_t> payload = textPayload(text, maxUnits, count);
    RecordTag* head = list_.newTag();
    head->kind = kind;
    head->key = kind & kHeadKindMask;
    putI32(head->body, kind & kHeadKindMask);
    putI32(head->body + kCountAt, count);
    list_.insert(head);
    writeChain(head, payload, kTextChain);
    return head;
}

RecordTag* BookFile::updateTextChain(int32_t slot, std::u16string_view text, size_t maxUnits) {
    RecordTag* head = list_.findSlot(slot);
    if (!isTextHead(head)) return addTextChain(text, maxUnits);
    if (text.empty()) {
        freeChain(slot);
        return nullptr;
    }
    int32_t count = 0;
    const std::vector<uint8_t> payload = textPayload(text, maxUnits, count);
    putI32(list_.body(head) + kCountAt, count);
    writeChain(head, payload, kTextChain);
    return head;
}

MString BookFile::readTextChain(int32_t slot) {
    RecordTag* head = list_.findSlot(slot);
    if (!isTextHead(head)) return MString();
    const int32_t count = getI32(list_.body(head) + kCountAt);
    if (count <= 1) return MString();
    const std::vector<uint8_t> bytes = chainBytes(head, kTextChain, 2 * size_t(count - 1));
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = getU16(bytes.data() + i);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return MString(std::move(text));
}

void BookFile::freeChain(int32_t slot) {
    RecordTag* head = list_.findSlot(slot);
    const ChainStyle* style = isTextHead(head) ? &kTextChain : isDataHead(head) ? &kDataChain : nullptr;
    if (!style) return;
    RecordTag* next = nextInChain(head, *style);
    list_.free(head);
    // A freed tag is never taken as a continuation again, so a loop ends here too.
    while (next) {
        RecordTag* after = nextInChain(next, *style);
        list_.free(next);
        next = after;
    }
}

RecordTag* BookFile::addDataChain(const void* data, int32_t kind, std::optional<int32_t> value,
                                  size_t length) {
    if (!data || length == 0) return nullptr;
    const std::vector<uint8_t> payload = dataPayload(data, length);
    RecordTag* head = list_.newTag();
    head->kind = kind;
    head->key = fixedKey(kind);
    head->value = value.value_or(0);
    putI32(head->body, fixedKey(kind));
    putI32(head->body + kCountAt, value ? *value : int32_t(length));
    list_.insert(head);
    writeChain(head, payload, kDataChain);
    return head;
}

RecordTag* BookFile::updateDataChain(RecordTag* head, const void* data, size_t length) {
    if (!isDataHead(head) || !data || length == 0) return nullptr;
    // A head made without a value keeps the byte length in its count field.
    if (head->value == 0) putI32(list_.body(head) + kCountAt, int32_t(length));
    writeChain(head, dataPayload(data, length), kDataChain);
    return head;
}

std::vector<uint8_t> BookFile::readDataChain(int32_t slot, size_t length) {
    RecordTag* head = list_.findSlot(slot);
    if (!isDataHead(head)) return {};
    if (length > 0) return chainBytes(head, kDataChain, length);
    std::vector<uint8_t> bytes = chainBytes(head, kDataChain, SIZE_MAX);
    const int32_t stored = getI32(list_.body(head) + kCountAt);
    if (head->value == 0 && stored > 0 && size_t(stored) <= bytes.size()) bytes.resize(size_t(stored));
    return bytes;
}

size_t BookFile::readDataChainInto(RecordTag* head, void* buffer, size_t length) {
    if (!buffer || !isDataHead(head)) return 0;
    const std::vector<uint8_t> bytes = chainBytes(head, kDataChain, length);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace tavimo
