// The thin, unbuffered file wrapper through which books and goods-name files are read and written.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <cstdint>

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
    // Takes a shared lock beside other readers, trying for up to `waitMilliseconds` while a writer
    // holds the file. False (a sharing violation) when the writer keeps it.
    bool lockShared(int waitMilliseconds);

    // Test hook for a full disk: after `bytes` more bytes every write fails with ENOSPC; a write
    // that crosses the limit writes the part that fits. Negative: no limit (the default).
    static void failWritesAfter(int64_t bytes);
    // Test hook, none by default: told the path of every file and folder pushed to the disk.
    using SyncObserver = void (*)(const MString& path);
    static SyncObserver syncObserver;

    // The system error of the last failed call (an errno value), 0 when none.
    int lastError() const { return lastError_; }
    // The last open failed because another process holds the file for writing.
    bool sharingViolation() const;
    bool missingFile() const;

private:
    int fd_ = -1;
    MString path_;
    bool readOnly_ = false;
    int lastError_ = 0;
};

} // namespace tavimo
