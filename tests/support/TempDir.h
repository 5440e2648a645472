// Test helper: a fresh temporary folder, removed with everything in it at the end of the test.
#pragma once

#include "foundation/MString.h"

#include <filesystem>
#include <string>

namespace tavimo::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    MString pathOf(const std::string& name) const { return MString::fromUtf8(file(name).string()); }

private:
    std::filesystem::path path_;
};

} // namespace tavimo::test
