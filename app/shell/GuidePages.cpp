/*
 * Maps the program's help keys to pages of the user guide installed on this machine, and finds
 * that guide on disk. Every lookup walks one static table of key and page pairs. localGuideAddress
 * joins a folder, normally the one findGuideFolder returns, with the page of a key and moves any
 * anchor into the URL fragment.
 */
#include "app/shell/GuidePages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tavimo {

namespace {

// Help keys of the pages (by their help numbers), the dialogs' own keys and the links.
const std::pair<const char*, const char*> kGuidePages[] = {
    {"index", "index.html"},
    {"help_101", "day-input.html"},
    {"help_301", "summary.html"},
    {"help_430", "charts.html"},
    {"help_501", "calendar.html"},
    {"help_510", "calendar.html"},
    {"help_630", "goods.html"},
    {"help_710", "budget.html"},
    {"help_750", "goods.html#goods-tree"},
    {"help_901", "settings.html"},
    {"help_24", "summary.html#search"},
    {"help_14b", "day-input.html#edit"},
    {"help_12", "budget.html#fixed"},
    {"help_121", "day-input.html#calculator"},
    {"help_a0", "accounts.html"},
    {"selgoods", "day-input.html#goods"},
    // The keys of the small help numbers: no dialog asks for them today; kept on the contents.
    {"help_10", "index.html"},
    {"help_20", "index.html"},
    {"help_30", "index.html"},
    {"help_40", "index.html"},
    {"help_50", "index.html"},
    {"help_60", "index.html"},
    {"help_70", "index.html"},
    {"help_80", "index.html"},
};

} // namespace

// Keys come back in table order, the contents page first, with duplicates of a page kept as
// separate keys.
QStringList guideHelpKeys() {
    QStringList keys;
    for (const auto& [key, page] : kGuidePages)
        keys << QString::fromLatin1(key);
    return keys;
}

// The search is linear, so the first matching entry wins. A key not in the table, including a
// number key the table lacks, gives the contents page.
QString guidePageForKey(const QString& key) {
    for (const auto& [known, page] : kGuidePages)
        if (key == QLatin1String(known)) return QString::fromLatin1(page);
    return QStringLiteral("index.html");
}

// The installed layout ("../share" beside bin) is tried before the build-tree layout. Each path is
// cleaned, and the first whose index.html is a regular file wins.
QString findGuideFolder() {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& relative :
         {QStringLiteral("../share/doc/tavimo/guide"), QStringLiteral("share/doc/tavimo/guide")}) {
        const QString folder = QDir::cleanPath(bin.filePath(relative));
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile()) return folder;
    }
    return QString();
}

// The anchor is split off first because QUrl::fromLocalFile treats "#" as part of the file name.
// For example "summary.html#search" becomes the file summary.html with the fragment "search".
QUrl localGuideAddress(const QString& guideFolder, const QString& key) {
    if (guideFolder.isEmpty()) return QUrl();
    const QString page = guidePageForKey(key);
    const qsizetype hash = page.indexOf(u'#');
    QUrl address = QUrl::fromLocalFile(QDir(guideFolder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0) address.setFragment(page.mid(hash + 1));
    return address;
}

} // namespace tavimo
