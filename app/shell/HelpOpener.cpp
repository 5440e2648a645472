/*
 * Turns help numbers and keys into addresses and opens them in the desktop's default browser.
 * helpKeyForNumber gives the key. HelpOpener::open reads the help address from a QSettings store,
 * made by the source given to setStoreSource or a default one, then either joins key and address
 * through helpPageAddress or falls back to the local guide. openHome does the same with the home
 * address, and each path that cannot open anything shows a message instead.
 */
#include "app/shell/HelpOpener.h"

#include "app/shell/GuidePages.h"
#include "app/shell/WebAddresses.h"
#include "foundation/MsgBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace tavimo {

// Any number from 101 up becomes its own key, even one the guide lacks; guidePageForKey then sends
// it to the contents page. For example 301 gives "help_301", 46 gives "help_80" and 50 gives
// "help_70".
QString helpKeyForNumber(int number) {
    if (number >= 101) return QStringLiteral("help_%1").arg(number);
    switch (number) {
    case 14:
        return QStringLiteral("help_10");
    case 30:
        return QStringLiteral("help_20");
    case 32:
        return QStringLiteral("help_30");
    case 34:
        return QStringLiteral("help_40");
    case 42:
        return QStringLiteral("help_50");
    case 44:
        return QStringLiteral("help_60");
    case 46:
        return QStringLiteral("help_80");
    case 50:
        return QStringLiteral("help_70");
    case 66:
        return QStringLiteral("help_a0");
    default:
        return QStringLiteral("index");
    }
}

// For example the base "a/b" and the key "help_301" give "a/b/help_301.shtml"; a base already
// ending in "/" gets no second one.
QString helpPageAddress(const QString& helpAddress, const QString& key) {
    QString address = helpAddress;
    if (!address.endsWith(u'/')) address += u'/';
    return address + key + QStringLiteral(".shtml");
}

// A function-local static, so the opener is built on first use and shared by every caller.
HelpOpener& HelpOpener::instance() {
    static HelpOpener opener;
    return opener;
}

void HelpOpener::open(const QString& key) {
    // A fresh store is made for each call, so a help address changed in the settings takes effect
    // at the next request.
    const std::unique_ptr<QSettings> store = source_ ? source_() : std::make_unique<QSettings>();
    const QString base = helpAddress(*store);
    // Keys are made by the program: letters, digits and "_" only.
    QString safeKey = key;
    // Every character outside the class is dropped, so the key cannot add path or query parts to
    // the address.
    safeKey.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (base.isEmpty()) {
        // Without a help address the guide installed with the program answers.
        const QString guide = guideFolder_.isEmpty() ? findGuideFolder() : guideFolder_;
        const QUrl local = QFileInfo(QDir(guide).filePath(QStringLiteral("index.html"))).isFile()
                               ? localGuideAddress(guide, safeKey)
                               : QUrl();
        if (local.isEmpty()) {
            MsgBox(u"ヘルプのアドレスが設定されていません。");
            return;
        }
        QDesktopServices::openUrl(local);
        return;
    }
    // A key left empty by the filter asks for the contents page.
    const QString page = helpPageAddress(base, safeKey.isEmpty() ? QStringLiteral("index") : safeKey);
    if (!isOpenableAddress(page)) {
        MsgBox(u"ヘルプのアドレスを開くことができません。");
        return;
    }
    QDesktopServices::openUrl(QUrl(page));
}

void HelpOpener::openHome() {
    const std::unique_ptr<QSettings> store = source_ ? source_() : std::make_unique<QSettings>();
    const QString home = homeAddress(*store);
    if (home.isEmpty() || !isOpenableAddress(home)) {
        MsgBox(u"ホームページのアドレスが設定されていません。");
        return;
    }
    QDesktopServices::openUrl(QUrl(home));
}

} // namespace tavimo
