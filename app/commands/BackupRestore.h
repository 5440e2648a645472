// Putting a dated backup back in place of its book ("バックアップファイルの復元").
#pragma once

#include <QString>

#include <optional>

namespace tavimo {

// The book name inside a backup's name (without folder and extension): "~NAME~YYMMDD" gives
// NAME; none when the name does not follow that pattern (at least 9 characters).
std::optional<QString> bookNameOfBackup(const QString& baseName);

} // namespace tavimo
