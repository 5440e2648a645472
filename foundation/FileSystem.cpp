/*
 * Path-level file services built on File, chiefly atomic replacement. replaceFile writes into
 * PATH.tmp, flushes it, copies permissions, then renames it over the target. renameFile fsyncs the
 * folders involved afterwards. writeWholeFile and copyFile are thin callers of replaceFile.
 * Creating the temporary file, its writes, flush, rename and delete each count as fault steps
 * through File. Folder listing filters names with a '*'/'?' matcher.
 */
#include "foundation/FileSystem.h"

#include "foundation/File.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tavimo {

namespace fs = std::filesystem;

namespace {
fs::path toPath(const MString& path) {
    return fs::path(path.toUtf8());
}
} // namespace

bool fileExists(const MString& path) {
    std::error_code ec;
    return fs::is_regular_file(toPath(path), ec);
}

bool folderExists(const MString& path) {
    std::error_code ec;
    return fs::is_directory(toPath(path), ec);
}

bool replaceFile(const MString& path, const std::function<bool(File&)>& write,
                 const MString& permissionsFrom) {
    const MString temporary = MString(path).append(u".tmp");
    bool ok;
    {
        // The scope closes the temporary File before permissions are set and it is renamed.
        File target;
        if (!target.create(temporary)) return false;
        // write's own result is kept; a failed write skips the flush and leads to the cleanup
        // below.
        ok = write(target) && target.flush();
    }
    std::error_code ec;
    const fs::path model = toPath(permissionsFrom.empty() ? path : permissionsFrom);
    const fs::file_status status = fs::status(model, ec);
    // Permissions are copied even when writing failed; a missing model leaves the default 0644 set
    // by create.
    if (!ec && fs::exists(status)) fs::permissions(toPath(temporary), status.permissions(), ec);
    if (!ok || !renameFile(temporary, path)) {
        // Not a step of its own: the failure it tidies up after was the step.
        std::error_code ignored;
        // Removing the temporary file is not a fault step, so a test's step numbering stays
        // stable.
        fs::remove(toPath(temporary), ignored);
        return false;
    }
    return true;
}

bool writeWholeFile(const MString& path, std::string_view bytes) {
    return replaceFile(path,
                       [&](File& file) { return file.write(bytes.data(), bytes.size()) == bytes.size(); });
}

namespace {
constexpr size_t kCopyBuffer = size_t(1) << 20;

// Whether `copy` from its start holds exactly what `original` holds from its start.
bool sameBytes(File& original, File& copy) {
    // Both handles are rewound, because copyRest left them at their ends.
    if (original.seek(0) != 0 || copy.seek(0) != 0) return false;
    std::vector<char> a(kCopyBuffer), b(kCopyBuffer);
    for (;;) {
        const long gotA = original.read(a.data(), a.size());
        const long gotB = copy.read(b.data(), b.size());
        // File::read fills the whole chunk unless the file ends, so equal files give equal counts
        // every round and differ first in a count or a memcmp.
        if (gotA < 0 || gotA != gotB) return false;
        if (gotA == 0) return true;
        if (std::memcmp(a.data(), b.data(), size_t(gotA)) != 0) return false;
    }
}
} // namespace

bool copyRest(File& from, File& to, const std::function<void(const uint8_t*, size_t)>& seen) {
    std::vector<uint8_t> buffer(kCopyBuffer);
    for (;;) {
        const long got = from.read(buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        if (seen) seen(buffer.data(), size_t(got));
        // A short write (0 from File::write) stops the copy at once.
        if (to.write(buffer.data(), size_t(got)) != size_t(got)) return false;
    }
}

bool copyFile(const MString& from, const MString& to, bool verify) {
    File source;
    if (!source.open(from, File::ReadShared)) return false;
    // The source stays open through the callback; opening it first makes a missing source fail
    // before any temporary file exists.
    return replaceFile(
        to, [&](File& target) { return copyRest(source, target) && (!verify || sameBytes(source, target)); },
        from);
}

bool deleteFile(const MString& path) {
    // The fault step comes before anything is removed; a path that does not exist also gives
    // false.
    if (!File::faultPoint()) return false;
    std::error_code ec;
    return fs::remove(toPath(path), ec) && !ec;
}

bool syncFolderOf(const MString& path) {
    fs::path folder = toPath(path).parent_path();
    // A bare file name has an empty parent, meaning the current folder.
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced && File::syncObserver) File::syncObserver(MString::fromUtf8(folder.string()));
    return synced;
}

bool renameFile(const MString& from, const MString& to) {
    if (!File::faultPoint()) return false;
    std::error_code ec;
    fs::rename(toPath(from), toPath(to), ec);
    if (ec) return false;
    // Until the folder is on the disk a power cut can bring the old name back.
    bool synced = syncFolderOf(to);
    // syncFolderOf(from) runs first, so the source folder is synced even when the target folder
    // failed.
    if (toPath(from).parent_path() != toPath(to).parent_path()) synced = syncFolderOf(from) && synced;
    return synced;
}

bool makeFolder(const MString& path) {
    std::error_code ec;
    fs::create_directories(toPath(path), ec);
    return fs::is_directory(toPath(path), ec);
}

bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        // On a mismatch after a '*', the star swallows one more unit and matching resumes: "a*c"
        // against "abc" first tries '*' empty, fails 'c' against 'b', then lets '*' take 'b'.
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::vector<MString> listFiles(const MString& folder, std::u16string_view pattern) {
    std::vector<MString> names;
    std::error_code ec;
    // An error ends the listing quietly; the names gathered so far are still returned.
    for (fs::directory_iterator it(toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        MString name = MString::fromUtf8(it->path().filename().string());
        if (matchesPattern(name.view(), pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tavimo
