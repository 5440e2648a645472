/*
 * Turns the program's arguments into one absolute start path and a kind chosen by its upper-cased
 * extension: TDB a book, OFX, CSV or TXT a statement, anything else Other. With no path the kind
 * stays None.
 */
#include "app/shell/CommandLine.h"

#include "app/shell/QtText.h"
#include "foundation/TextHelpers.h"

#include <QDir>

namespace tavimo {

namespace {
bool hasExtension(const QString& argument) {
    return !pathExtension(toMString(argument).view()).empty();
}
} // namespace

StartFile startFile(const QStringList& arguments, const QString& workingFolder) {
    StartFile result;
    QString path;
    // A single argument is taken whole, with or without an extension.
    if (arguments.size() == 1) {
        path = arguments.first();
    } else if (arguments.size() > 1) {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            // Arguments "My", "Book.tdb", "x" give "My Book.tdb", and the rest are dropped; when
            // no argument has an extension there is no path.
            if (!hasExtension(arguments[i])) continue;
            path = arguments.mid(0, i + 1).join(u' ');
            break;
        }
    }
    if (path.isEmpty()) return result;
    // An absolute path ignores the working folder, and cleanPath removes "." and ".." parts.
    result.path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    const QString extension = toQString(pathExtensionUpper(toMString(path).view()));
    if (extension == QLatin1String("TDB"))
        result.kind = StartFile::Book;
    else if (extension == QLatin1String("OFX") || extension == QLatin1String("CSV") ||
             extension == QLatin1String("TXT"))
        result.kind = StartFile::Statement;
    else
        result.kind = StartFile::Other;
    return result;
}

} // namespace tavimo
