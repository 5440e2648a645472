// Copying a file over another that may be a book or goods file somebody is using.
#pragma once

#include <QString>

namespace tavimo {

// Copies `from` over `to` (through a temporary file renamed at the end). Refused when both name
// the same file, and when `to` exists but cannot be opened for writing: read-only, or held by
// another process. On this system a held file could otherwise be replaced under its user.
bool copyOver(const QString& from, const QString& to);

} // namespace tavimo
