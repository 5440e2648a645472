/*
 * Creates a uniquely named folder in the system temp directory with mkdtemp; on failure the path
 * stays empty and nothing is removed. Removal errors are ignored through error_code.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <system_error>

namespace tavimo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavimo-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

} // namespace tavimo::test
