/*
 * Guards a copy: the source must be a regular file, and an existing target must be a different
 * file that opens read-write with writing denied to others before copyFile replaces it.
 */
#include "app/shell/SafeCopy.h"

#include "app/shell/QtText.h"
#include "foundation/File.h"
#include "foundation/FileSystem.h"

#include <QFileInfo>

namespace tavimo {

bool copyOver(const QString& from, const QString& to) {
    const QFileInfo source(from), target(to);
    if (!source.isFile()) return false;
    if (target.exists()) {
        if (source.canonicalFilePath() == target.canonicalFilePath()) return false;
        File probe;
        if (!probe.open(toMString(to), File::ReadWriteDenyWrite)) return false;
        probe.close();
    }
    return copyFile(toMString(from), toMString(to));
}

} // namespace tavimo
