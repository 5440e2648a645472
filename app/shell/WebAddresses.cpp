/*
 * Reads and writes three addresses under fixed settings keys, trimming surrounding white space
 * both on write and on read, so a value edited outside the program comes back trimmed too; two
 * checks parse an address strictly and judge it by its scheme.
 */
#include "app/shell/WebAddresses.h"

#include <QSettings>
#include <QUrl>

namespace tavimo {

namespace {
const QString kNotice = QStringLiteral("NoticeAddress");
const QString kHelp = QStringLiteral("HelpAddress");
const QString kHome = QStringLiteral("HomeAddress");
} // namespace

QString noticeAddress(QSettings& store) {
    return store.value(kNotice).toString().trimmed();
}

void setNoticeAddress(QSettings& store, const QString& address) {
    store.setValue(kNotice, address.trimmed());
}

QString helpAddress(QSettings& store) {
    return store.value(kHelp).toString().trimmed();
}

void setHelpAddress(QSettings& store, const QString& address) {
    store.setValue(kHelp, address.trimmed());
}

QString homeAddress(QSettings& store) {
    return store.value(kHome).toString().trimmed();
}

void setHomeAddress(QSettings& store, const QString& address) {
    store.setValue(kHome, address.trimmed());
}

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// Unlike isWebAddress this asks for no host, so a "file:" address with only a path passes; the
// scheme is compared lower-cased.
bool isOpenableAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
           scheme == QLatin1String("file");
}

} // namespace tavimo
