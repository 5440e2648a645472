#include "foundation/FileSystem.h"

#include "foundation/File.h"

#include <algorithm>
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

bool copyFile(const MString& from, const MString& to) {
    std::error_code ec;
    fs::copy_file(toPath(from), toPath(to), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool deleteFile(const MString& path) {
    std::error_code ec;
    return fs::remove(toPath(path), ec) && !ec;
}

bool syncFolderOf(const MString& path) {
    fs::path folder = toPath(path).parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced && File::syncObserver) File::syncObserver(MString::fromUtf8(folder.string()));
    return synced;
}

bool renameFile(const MString& from, const MString& to) {
    std::error_code ec;
    fs::rename(toPath(from), toPath(to), ec);
    if (ec) return false;
    syncFolderOf(to);
    if (toPath(from).parent_path() != toPath(to).parent_path()) syncFolderOf(from);
    return true;
}

bool makeFolder(const MString& path) {
    std::error_code ec;
    fs::create_directories(toPath(path), ec);
    return fs::is_directory(toPath(path), ec);
}

bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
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
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::vector<MString> listFiles(const MString& folder, std::u16string_view pattern) {
    std::vector<MString> names;
    std::error_code ec;
    for (fs::directory_iterator it(toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        MString name = MString::fromUtf8(it->path().filename().string());
        if (matchesPattern(name.view(), pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tavimo
