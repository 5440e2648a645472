/*
 * An unbuffered POSIX file handle, plus process-wide test hooks that simulate a full disk, a
 * failing step or a killed process. Opening for editing takes an exclusive flock, but waits
 * briefly when only readers hold shared locks. Each create, write, truncate and flush, and each
 * faultPoint call from other services, advances one shared step counter that injectFault resets.
 * Writes can be recorded as offset ranges while recording is on; takeWrittenRanges hands them back
 * merged. Each failure sets lastError_ to an errno value that the callers inspect.
 */
#include "foundation/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tavimo {

namespace {

// Bytes still allowed before writes fail, shared by every File in the process; -1 means no limit.
std::atomic<int64_t> writeBudget{-1};

// Counts steps from 1 after each injectFault; faultAt 0 never matches, because the first step is
// 1.
std::atomic<int64_t> stepCount{0};
std::atomic<int64_t> faultAt{0};
std::atomic<File::Fault> faultKind{File::Fault::None};

enum class StepOutcome { Go, Fail, Kill };

// Always advances the counter, so stepsTaken counts steps whether or not a fault is armed; only
// the step equal to faultAt returns Fail or Kill.
StepOutcome takeStep() {
    const int64_t step = ++stepCount;
    if (step != faultAt.load()) return StepOutcome::Go;
    switch (faultKind.load()) {
    case File::Fault::None:
        return StepOutcome::Go;
    case File::Fault::Fail:
        return StepOutcome::Fail;
    case File::Fault::Kill:
        return StepOutcome::Kill;
    }
    return StepOutcome::Go;
}

// _exit skips destructors and atexit handlers, so nothing more is flushed or closed, as after a
// real kill.
[[noreturn]] void endProcess() {
    ::_exit(File::kKilledExitCode);
}

// The number of bytes of `count` that the full-disk hook lets through.
size_t allowedBytes(size_t count) {
    // Budget 10 and count 25: take is 10 and the budget drops to 0, so write puts 10 bytes and
    // reports ENOSPC; the next write gets 0. The CAS loop retries with the reloaded value when
    // another thread took bytes first.
    int64_t left = writeBudget.load();
    for (;;) {
        if (left < 0) return count;
        const int64_t take = std::min<int64_t>(left, int64_t(count));
        if (writeBudget.compare_exchange_weak(left, left - take)) return size_t(take);
    }
}

// How long a writer waits for readers to finish before the file counts as in use.
constexpr int kWaitForReadersMs = 2000;
constexpr int kLockRetryMs = 20;

// Tries `operation` (a non-blocking flock) for up to `waitMs`; errno as flock left it.
bool lockWithin(int fd, int operation, int waitMs) {
    // Polls every kLockRetryMs instead of blocking, so the wait stays bounded; EINTR just retries.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= until) {
            // A timeout is reported as EWOULDBLOCK, so sharingViolation() holds afterwards.
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMs));
    }
}

// Only readers hold the file (shared locks), no writer: a second descriptor still gets a shared lock.
bool onlyReadersHold(const std::string& name) {
    // The probe uses its own descriptor, because flock locks belong to the open file description,
    // so fd's own state does not affect it. A shared lock fails only while someone holds the file
    // exclusively.
    const int probe = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) return false;
    const bool readers = ::flock(probe, LOCK_SH | LOCK_NB) == 0;
    ::close(probe);
    return readers;
}

// 0, or the errno value why the exclusive lock of a writer was not had.
int lockForWriting(int fd, const std::string& name) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    // An interrupted try counts as busy.
    const int error = errno == EINTR ? EWOULDBLOCK : errno;
    // Another writer or any other error refuses at once; only readers earn the bounded wait.
    if (error != EWOULDBLOCK || !onlyReadersHold(name)) return error;
    if (lockWithin(fd, LOCK_EX, kWaitForReadersMs)) return 0;
    return errno == EINTR ? EWOULDBLOCK : errno;
}

} // namespace

File::SyncObserver File::syncObserver = nullptr;

void File::failWritesAfter(int64_t bytes) {
    writeBudget.store(bytes < 0 ? -1 : bytes);
}

void File::injectFault(int64_t at, Fault fault) {
    // Arming the fault and resetting the counter together means the next counted step is step 1.
    faultKind.store(at > 0 ? fault : Fault::None);
    faultAt.store(at > 0 ? at : 0);
    stepCount.store(0);
}

int64_t File::stepsTaken() {
    return stepCount.load();
}

bool File::faultPoint() {
    switch (takeStep()) {
    case StepOutcome::Go:
        return true;
    case StepOutcome::Fail:
        // The caller sees ENOSPC, as a full disk would give.
        errno = ENOSPC;
        return false;
    case StepOutcome::Kill:
        endProcess();
    }
    return true;
}

bool File::open(const MString& path, Mode mode) {
    close();
    const std::string name = path.toUtf8();
    int flags = O_CLOEXEC;
    switch (mode) {
    case ReadWriteDenyWrite:
        flags |= O_RDWR;
        break;
    case ReadShared:
        flags |= O_RDONLY;
        break;
    case WriteShared:
        flags |= O_WRONLY;
        break;
    }
    int fd = ::open(name.c_str(), flags);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed, so a writing mode then fails the permission check below
    // with EACCES.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        lastError_ = EISDIR;
        return false;
    }
    // A file without any write permission is the read-only attribute, even for root.
    if (mode != ReadShared && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ::close(fd);
        lastError_ = EACCES;
        return false;
    }
    // Readers hold their shared lock only while they look: a writer waits for them briefly. A
    // writer holding the file refuses at once.
    if (mode == ReadWriteDenyWrite) {
        if (const int error = lockForWriting(fd, name)) {
            lastError_ = error;
            ::close(fd);
            return false;
        }
    }
    fd_ = fd;
    path_ = path;
    // Only ReadShared marks the handle read-only; write and truncate then refuse with EBADF.
    readOnly_ = mode == ReadShared;
    lastError_ = 0;
    return true;
}

bool File::create(const MString& path) {
    close();
    // The step is counted before the open, so a failing step leaves an existing file untruncated.
    if (!faultPoint()) {
        lastError_ = ENOSPC;
        return false;
    }
    int fd = ::open(path.toUtf8().c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    fd_ = fd;
    path_ = path;
    readOnly_ = false;
    lastError_ = 0;
    return true;
}

void File::close() {
    // Closing also ends recording and drops ranges not yet taken.
    recording_ = false;
    written_.clear();
    if (fd_ < 0) return;
    ::close(fd_); // also drops the lock
    fd_ = -1;
}

long File::read(void* buffer, size_t count) {
    if (fd_ < 0) {
        lastError_ = EBADF;
        return -1;
    }
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // Loops until count bytes or end of file, so a short result means the file ended.
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

size_t File::write(const void* buffer, size_t count) {
    if (fd_ < 0 || readOnly_) {
        lastError_ = EBADF;
        return 0;
    }
    if (recording_) {
        // The range is recorded before the fault step and the write, so a write that fails or is
        // cut still appears among the written ranges.
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        if (at >= 0) written_.push_back({int64_t(at), int64_t(count)});
    }
    const StepOutcome outcome = takeStep();
    if (outcome == StepOutcome::Fail) {
        lastError_ = ENOSPC;
        return 0;
    }
    if (outcome == StepOutcome::Kill) {
        // A write cut halfway, as a kill in the middle of it leaves the file.
        if (count / 2 > 0 && ::write(fd_, buffer, count / 2) < 0) endProcess();
        endProcess();
    }
    const size_t allowed = allowedBytes(count);
    size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < allowed) {
        ssize_t n = ::write(fd_, in + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    // A write cut by the budget returns 0 even though part of it reached the file.
    if (done < count) {
        lastError_ = ENOSPC;
        return 0;
    }
    return done;
}

int64_t File::seek(int64_t offset) {
    // 0 is both a failure and a valid position; lastError tells them apart.
    off_t r = fd_ < 0 ? -1 : ::lseek(fd_, offset, SEEK_SET);
    if (r < 0) {
        lastError_ = fd_ < 0 ? EBADF : errno;
        return 0;
    }
    return r;
}

int64_t File::seekRelative(int64_t offset) {
    off_t r = fd_ < 0 ? -1 : ::lseek(fd_, offset, SEEK_CUR);
    if (r < 0) {
        lastError_ = fd_ < 0 ? EBADF : errno;
        return 0;
    }
    return r;
}

int64_t File::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool File::truncate(int64_t size) {
    // The step is only counted for an open, writable handle; otherwise the EBADF branch below
    // answers without a step.
    if (fd_ >= 0 && !readOnly_ && !faultPoint()) {
        lastError_ = ENOSPC;
        return false;
    }
    if (fd_ < 0 || readOnly_ || ::ftruncate(fd_, size) != 0) {
        lastError_ = fd_ < 0 || readOnly_ ? EBADF : errno;
        return false;
    }
    return true;
}

bool File::flush() {
    if (fd_ < 0) return false;
    if (!faultPoint()) {
        lastError_ = EIO;
        return false;
    }
    if (::fsync(fd_) != 0) {
        lastError_ = errno;
        return false;
    }
    // The observer is told only after fsync succeeded.
    if (syncObserver) syncObserver(path_);
    return true;
}

void File::recordWrites(bool on) {
    recording_ = on;
    written_.clear();
}

std::vector<File::Range> File::takeWrittenRanges() {
    std::vector<Range> ranges;
    ranges.swap(written_);
    // Sorting by offset lets one pass merge: {4,2},{0,4},{10,1} sorts to {0,4},{4,2},{10,1}, and
    // since 4 <= 0+4 the first two merge into {0,6}, leaving {0,6},{10,1}.
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.offset < b.offset; });
    size_t kept = 0;
    for (const Range& r : ranges) {
        // Zero-length writes leave no range.
        if (r.length <= 0) continue;
        if (kept > 0 && r.offset <= ranges[kept - 1].offset + ranges[kept - 1].length) {
            Range& last = ranges[kept - 1];
            last.length = std::max(last.length, r.offset + r.length - last.offset);
        } else {
            // Merging in place is possible because kept never passes the element being read.
            ranges[kept++] = r;
        }
    }
    ranges.resize(kept);
    return ranges;
}

bool File::lockShared(int waitMilliseconds) {
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    if (!lockWithin(fd_, LOCK_SH, waitMilliseconds)) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool File::sharingViolation() const {
    // Also true after a lockShared timeout, which reports EWOULDBLOCK.
    return lastError_ == EWOULDBLOCK || lastError_ == EAGAIN;
}
bool File::missingFile() const {
    return lastError_ == ENOENT;
}

} // namespace tavimo
