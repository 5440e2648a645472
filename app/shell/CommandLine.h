// The file the program was started with.
#pragma once

#include <QString>
#include <QStringList>

namespace tavimo {

struct StartFile {
    enum Kind { None, Book, Statement, Other };
    Kind kind = None;
    QString path; // absolute
};

// `arguments` without the program name. A path with blanks given without quotes arrives in
// pieces: the pieces up to the first one with a file extension are joined again with blanks.
// A relative path is taken from `workingFolder`.
StartFile startFile(const QStringList& arguments, const QString& workingFolder);

} // namespace tavimo
