// The file menu's commands (open, save, save as, new, recent files, exit, the goods-name file)
// are members of the main window; this header holds what they share with the tests.
#pragma once

#include <QString>

namespace tavimo {

// The path with its extension made "tdb" (added when there is none, replaced otherwise).
QString withBookExtension(const QString& path);
// The path with "." + `extension` added when its name has no extension.
QString withExtensionWhenNone(const QString& path, const QString& extension);

} // namespace tavimo
