// An open book file: the front part (lead-in, header, key area), the record list over its slots
// and directory, the recovery snapshot, and the generic record shapes. The ledger derives from it.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/File.h"
#include "foundation/MString.h"
#include "store/BlockSums.h"
#include "store/BookHeader.h"
#include "store/KeyArea.h"
#include "store/RecordList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavimo {

class BookFile {
public:
    enum OpenResult : int { Locked = -1, NotOpened = 0, Opened = 1 };
    static constexpr int32_t kRecordSize = 64;

    BookFile();
    // Closes (and so saves) a book still open. A derived class closes in its own destructor so
    // that its hooks run.
    virtual ~BookFile();
    BookFile(const BookFile&) = delete;
    BookFile& operator=(const BookFile&) = delete;

    // ---- life of the file ----
    // Makes a new empty book (replacing a file of that name) and keeps it open for writing.
    bool create(const MString& path, int32_t slotSize = kRecordSize);
    // Not opened: see isInUse. Locked: opened, but locked by a password.
    OpenResult open(const MString& path);
    // For looking only: opened read-only without the read-only notice, and without touching the
    // recovery snapshot. It shares the book with other readers; while a writer holds the book it
    // reads the writer's recovery snapshot (see readsSnapshot), or waits briefly for the writer
    // when there is none. Results as open; 0 with isInUse when the writer kept the book.
    OpenResult openForInspection(const MString& path);
    // After an open (and unlock): reads the directory. False when it is not valid.
    bool loadRecords();
    // The directory alone, which the password does not hide; bodies stay unreadable.
    bool loadDirectoryOnly();
    // Goods tree, room for the grown file, changed slots, directory, header, then the book is
    // pushed to the disk. Nothing in read-only mode or before the records were loaded; false when
    // nothing or not everything was written (a failed write is reported through MsgBox).
    bool save();
    // Save; with `snapshot`, refresh the recovery snapshot when the save went through. False (after
    // the write-failure message) when either failed: the next open then gives the book as of the
    // last commit that went through.
    bool commit(bool snapshot);
    // Save, close the goods file, delete the recovery snapshot while the book is still locked,
    // close the book file. False when the save failed: the snapshot then stays for the next open
    // to restore, and no backup is made.
    bool close();
    // Close without saving: for a book whose loading failed, which must stay as it was.
    void closeWithoutSaving();
    // The dated backup after close; nothing in read-only mode. A backup that cannot be made is
    // reported (message, failedSaves).
    bool makeAutomaticBackup(MDate day = MDate::today()) const;

    bool isOpen() const { return file_.isOpen(); }
    bool isReadOnly() const { return readOnly_; }
    bool isInUse() const { return inUse_; }
    bool isOldFormat() const { return oldFormat_; }
    bool isLocked() const { return locked_; }
    bool recordsLoaded() const { return recordsLoaded_; }
    // The last save failed and none went through since.
    bool saveFailed() const { return saveFailed_; }
    // An inspection open that found a writer holding the book reads its recovery snapshot.
    bool readsSnapshot() const { return readsSnapshot_; }
    // Writes that failed in this process, of any book: saves, recovery snapshots, backups.
    static unsigned failedSaves();
    const MString& path() const { return path_; }
    const MString& snapshotPath() const { return snapshotPath_; }
    int64_t fileSize() const { return file_.size(); }
    // Why the last load of the directory failed.
    const std::string& loadProblem() const { return loadProblem_; }

    // ---- header ----
    // The lead-in and header as they will be written (396 bytes from file offset 0).
    const uint8_t* frontImage() const { return mirror_; }
    int32_t formatDate() const;
    int32_t headerSlotCount() const;
    int32_t slotSize() const;
    int32_t dataStart() const;
    int32_t reservedWord() const;
    MDate lastSaveDate() const;
    // The goods-name file as the book last saw it (header offsets 356-375).
    uint32_t goodsCreationDate() const { return goodsWord(0); }
    uint32_t goodsBaseDate() const { return goodsWord(1); }
    uint32_t goodsChangeCounter() const { return goodsWord(2); }
    uint32_t goodsIdentifierBase() const { return goodsWord(3); }
    uint32_t goodsNextIdentifier() const { return goodsWord(4); }
    void setGoodsCreationDate(uint32_t v) { setGoodsWord(0, v); }
    void setGoodsBaseDate(uint32_t v) { setGoodsWord(1, v); }
    void setGoodsChangeCounter(uint32_t v) { setGoodsWord(2, v); }
    void setGoodsIdentifierBase(uint32_t v) { setGoodsWord(3, v); }
    void setGoodsNextIdentifier(uint32_t v) { setGoodsWord(4, v); }
    // None for an empty field.
    std::optional<MString> goodsFilePath() const;
    // Stores the path (none or empty: no path). False when its UTF-8 form needs 272 bytes or more;
    // the field then keeps its content.
    bool setGoodsFilePath(const std::optional<MString>& path);

    // ---- password ----
    // 0 when none; else the day it was set, time field 13 for a digest-locked block.
    uint32_t passwordState() const { return passwordState_; }
    bool hasPassword() const { return passwordState_ != 0; }
    // Each takes the password's UTF-8 bytes and overwrites them with zeros.
    bool setPassword(uint8_t* password, size_t length);
    bool setPassword(std::string& password);
    bool checkPassword(uint8_t* password, size_t length);
    bool checkPassword(std::string& password);
    // Only right after a successful check.
    bool removePassword();

    // ---- records ----
    RecordList& tags() { return list_; }
    const RecordList& tags() const { return list_; }
    uint8_t* body(RecordTag* tag) { return list_.body(tag); }
    void markChanged(RecordTag* tag) { list_.markChanged(tag); }

    // Length 0 or above 64 means 64; without data the body is zero but for the kind at 0.
    RecordTag* addFixedRecord(int32_t kind, const void* data = nullptr, size_t length = 0);
    // None for an empty name; kind 0 means the text kind. The name is cut to 25 units.
    RecordTag* addNamedRecord(std::u16string_view name, int32_t kind, std::optional<int32_t> value = {});
    // An empty name frees the record (false).
    bool renameNamedRecord(RecordTag* tag, std::u16string_view name, std::optional<int32_t> value = {});

    // None for an empty text; `maxUnits` 0 means no limit.
    RecordTag* addTextChain(std::u16string_view text, size_t maxUnits = 0, int32_t kind = kTextKind);
    // Rewrites the chain at `slot` (a new chain when the slot holds none); an empty text frees it.
    RecordTag* updateTextChain(int32_t slot, std::u16string_view text, size_t maxUnits = 0);
    // Empty when the slot is free or not a text head.
    MString readTextChain(int32_t slot);
    // Frees the head and every continuation.
    void freeChain(int32_t slot);

    // None for no data. `value` none: the head's count field holds the byte length.
    RecordTag* addDataChain(const void* data, int32_t kind, std::optional<int32_t> value, size_t length);
    RecordTag* updateDataChain(RecordTag* head, const void* data, size_t length);
    // The chain's bytes, `length` of them (0: all, or the stored byte length when the head has one).
    std::vector<uint8_t> readDataChain(int32_t slot, size_t length = 0);
    // Copies up to `length` bytes of the chain into `buffer`; the number copied.
    size_t readDataChainInto(RecordTag* head, void* buffer, size_t length);

    bool isTextHead(RecordTag* tag);
    bool isDataHead(RecordTag* tag);

    // Test hook, none by default: called at named steps ("slots written" in save, "unlocked" at
    // close once the book file is closed), so that a test can hold a process there.
    using StepHook = void (*)(const char* step);
    static StepHook stepHook;

protected:
    // Step 1 of save: the ledger writes its goods tree here (and, when the tree gave out new
    // identifiers, sets the next identifier word before the header is written). False when the
    // goods file could not be written (the user was told): the book is then not written either,
    // so that it never refers to goods its goods file lacks.
    virtual bool saveGoodsTree() { return true; }
    // At close, before the book file is closed.
    virtual void closeGoodsFile() {}

private:
    struct ChainStyle {
        int32_t continuationKind;
        int32_t continuationKey;
        int32_t continuationFirstWord;
        uint8_t filler; // unused payload bytes
    };
    static const ChainStyle kTextChain;
    static const ChainStyle kDataChain;

    OpenResult openBook(const MString& path, bool inspection);
    bool canSave() const;
    bool restoreFromSnapshot();
    bool useSnapshotAtOpen(const MString& path, bool& restored);
    bool secureRecoveryPoint();
    bool copyBookToSnapshot();
    bool bringSnapshotUpToBook();
    bool commitKeyArea(bool written);
    void reportWriteFailure(const MString& file);
    bool takeReaderLock();
    bool reserveLength(int64_t length);
    static void step(const char* name);
    bookfile::Verdict readHeader();
    void reportHeader(bookfile::Verdict verdict);
    void resetState();
    void writeGoodsPathFiller();
    uint32_t goodsWord(int index) const;
    void setGoodsWord(int index, uint32_t value);

    RecordTag* takeContinuation(const ChainStyle& style);
    RecordTag* nextInChain(RecordTag* from, const ChainStyle& style);
    void writeChain(RecordTag* head, const std::vector<uint8_t>& payload, const ChainStyle& style);
    std::vector<uint8_t> chainBytes(RecordTag* head, const ChainStyle& style, size_t limit);

    File file_;
    MString path_;
    MString snapshotPath_;
    uint8_t mirror_[bookfile::kMirrorSize];
    KeyArea keyArea_;
    RecordList list_;
    uint32_t passwordState_ = 0;
    bool readOnly_ = false;
    bool inspection_ = false;
    bool inUse_ = false;
    bool oldFormat_ = false;
    bool pathIsAnsi_ = false;
    bool locked_ = false;
    bool recordsLoaded_ = false;
    bool keystreamReady_ = false;
    bool plainBlockInMemory_ = false;
    bool ownsSnapshot_ = false;
    // The snapshot on the disk holds the book as of a commit: the book may be written.
    bool recoveryPointReady_ = false;
    // The block sums of the snapshot on the disk, while they are known: a commit then writes only
    // the blocks the book changed in since.
    BlockSums snapshotSums_;
    bool snapshotSumsKnown_ = false;
    bool saveFailed_ = false;
    bool readsSnapshot_ = false;
    std::string loadProblem_;
};

} // namespace tavimo
