// The thin, unbuffered file wrapper through which books and goods-name files are read and written.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavimo {

class File {
public:
    enum Mode {
        ReadWriteDenyWrite, // a book or goods file being edited: a second such open is refused
        ReadShared,         // viewing a file that cannot be opened for writing
        WriteShared,        // writing a copy
    };

    File() = default;
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const MString& path, Mode mode);
    // Creates or truncates the file for writing.
    bool create(const MString& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool readOnly() const { return readOnly_; }
    const MString& path() const { return path_; }

    // Bytes read, -1 on error.
    long read(void* buffer, size_t count);
    // Bytes written, 0 on error.
    size_t write(const void* buffer, size_t count);
    // The new position, 0 on error.
    int64_t seek(int64_t offset);
    int64_t seekRelative(int64_t offset);
    int64_t size() const;
    // Cuts (or extends) the file to `size` bytes.
    bool truncate(int64_t size);
    // Pushes the file's data to the disk (fsync).
    bool flush();

    // Where writes landed since recording began, so that a copy of the file can follow it by
    // rewriting only those bytes. A write is recorded before it is made: one that fails halfway
    // still counts, as it may have changed the file.
    struct Range {
        int64_t offset;
        int64_t length;
    };
    void recordWrites(bool on);
    // The recorded ranges, sorted and merged; recording goes on with an empty list.
    std::vector<Range> takeWrittenRanges();
    // Takes a shared lock beside other readers, trying for up to `waitMilliseconds` while a writer
    // holds the file. False (a sharing violation) when the writer keeps it.
    bool lockShared(int waitMilliseconds);

    // Test hook for a full disk: after `bytes` more bytes every write fails with ENOSPC; a write
    // that crosses the limit writes the part that fits. Negative: no limit (the default).
    static void failWritesAfter(int64_t bytes);
    // Test hook, none by default: told the path of every file and folder pushed to the disk.
    using SyncObserver = void (*)(const MString& path);
    static SyncObserver syncObserver;

    // Test hook for a fault at one numbered step. Every create, write, truncate and flush through a
    // File counts as one step, and so does every faultPoint() call of other file services (rename,
    // delete); steps count from 1 after each injectFault(). At step `at`, Fail makes that one call
    // fail as a failing disk would (nothing written, ENOSPC, later steps succeed), and Kill ends the
    // process there with kKilledExitCode, a write being cut halfway, as a kill or a power cut
    // would leave it. Run a Kill in a forked child. `at` <= 0 or None: no fault.
    enum class Fault { None, Fail, Kill };
    static constexpr int kKilledExitCode = 86;
    static void injectFault(int64_t at, Fault fault);
    // The steps taken since the last injectFault(): a first run without fault finds how many
    // steps an operation has.
    static int64_t stepsTaken();
    // One step for file services outside this class. False when this step is to fail; does not
    // return when the process is to end here.
    static bool faultPoint();

    // The system error of the last failed call (an errno value), 0 when none.
    int lastError() const { return lastError_; }
    // The last open failed because another process holds the file for writing.
    bool sharingViolation() const;
    bool missingFile() const;

private:
    int fd_ = -1;
    MString path_;
    bool readOnly_ = false;
    bool recording_ = false;
    std::vector<Range> written_;
    int lastError_ = 0;
};

} // namespace tavimo
