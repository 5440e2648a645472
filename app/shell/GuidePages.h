// The user guide on this machine: which page of it answers each help key the program asks for,
// and where the guide lies (share/doc/tavimo/guide beside the program's bin folder, as installed
// and as in a build tree).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavimo {

// Every help key the program can ask for (pages, dialogs, links), the page of the guide first.
QStringList guideHelpKeys();
// The guide page (and #anchor) of a key, "index.html" for a key the guide does not know.
QString guidePageForKey(const QString& key);
// The folder holding the guide's index.html, or empty when the guide is not installed.
QString findGuideFolder();
// The address of the key's page in the guide folder, empty without a guide.
QUrl localGuideAddress(const QString& guideFolder, const QString& key);

} // namespace tavimo
