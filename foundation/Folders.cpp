/*
 * Locates the user's folders the XDG way from HOME, XDG_CONFIG_HOME and XDG_DATA_HOME. It reads
 * documents and public-share entries from user-dirs.dirs and falls back to ~/Documents and
 * ~/Public. The one-argument findFolders reads the real environment; the two-argument one takes it
 * as data, so tests can supply any values. The helpers after it only check or create folders
 * within an existing Folders value.
 */
#include "foundation/Folders.h"

#include "foundation/FileSystem.h"
#include "foundation/TextHelpers.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace tavimo {

namespace {

std::string homeFolder() {
    // An empty HOME counts as unset, and the passwd entry is used instead.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string withoutTrailingSlash(std::string path) {
    // Keeps a lone "/" as it is, so the root folder is never cut to an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// One value of user-dirs.dirs: XDG_<name>_DIR="$HOME/..." or an absolute path in quotes.
// Empty when the file or the line is missing or the value is neither form.
std::string userDir(const std::string& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        // After the key only blanks and '=' may follow, so a longer name that starts with the key
        // is skipped.
        if (line.compare(i, key.size(), key) != 0) continue;
        i += key.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            // A backslash takes the next character literally.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.push_back(line[++i]);
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value.push_back(line[i]);
            }
        }
        if (!closed) continue;
        if (value == "$HOME")
            value = home;
        else if (value.rfind("$HOME/", 0) == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        found = withoutTrailingSlash(value); // the last line wins, as in the shell
    }
    return found;
}

} // namespace

Folders findFolders(const MString& programFolder) {
    return findFolders(programFolder, FolderEnvironment{homeFolder(), environmentValue("XDG_CONFIG_HOME"),
                                                        environmentValue("XDG_DATA_HOME")});
}

Folders findFolders(const MString& programFolder, const FolderEnvironment& environment) {
    const std::string home = withoutTrailingSlash(environment.home);
    // Relative XDG values are to be ignored.
    const std::string config = !environment.configHome.empty() && environment.configHome[0] == '/'
                                   ? withoutTrailingSlash(environment.configHome)
                                   : home + "/.config";
    const std::string dataHome = !environment.dataHome.empty() && environment.dataHome[0] == '/'
                                     ? withoutTrailingSlash(environment.dataHome)
                                     : home + "/.local/share";
    const std::string dirs = config + "/user-dirs.dirs";

    std::string documents = userDir(dirs, "XDG_DOCUMENTS_DIR", home);
    // A missing file or entry falls back to the usual name under home.
    if (documents.empty()) documents = home + "/Documents";
    std::string shared = userDir(dirs, "XDG_PUBLICSHARE_DIR", home);
    if (shared.empty()) shared = home + "/Public";

    Folders folders;
    folders.program = programFolder;
    folders.documents = MString::fromUtf8(documents);
    folders.data = joinPath(folders.documents.view(), kDataFolderName);
    folders.sharedDocuments = MString::fromUtf8(shared);
    folders.appData = MString::fromUtf8(dataHome);
    return folders;
}

bool ensureDataFolder(const Folders& folders) {
    if (folders.data.empty()) return false;
    return folderExists(folders.data) || makeFolder(folders.data);
}

MString appDataFolder(const Folders& folders, std::u16string_view name, bool make) {
    if (folders.appData.empty()) return {};
    MString folder = joinPath(folders.appData.view(), name);
    if (make && !folderExists(folder) && !makeFolder(folder)) return {};
    return folder;
}

MString defaultLocation(const Folders& folders) {
    // Checked in this order, so the data folder wins whenever it exists.
    for (const MString* folder : {&folders.data, &folders.documents, &folders.program})
        if (!folder->empty() && folderExists(*folder)) return *folder;
    return {};
}

} // namespace tavimo
