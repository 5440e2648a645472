/*
 * Keeps a local copy of a small notice file, fetched only when noticeFetchDue says so, and reports
 * whether the copy holds a notice to show. check either starts one network request, whose finished
 * signal runs fetched, or goes straight to readCopy. Every path past the reply_ test ends in
 * finished(bool). The referenced update word is shared with the caller: its low ten bits are kept,
 * and today's date word is ORed in after a saved fetch or a follow, each announced by
 * updateChanged.
 */
#include "app/shell/UpdateNotifier.h"

#include "app/shell/QtText.h"
#include "app/shell/WebAddresses.h"
#include "foundation/MsgBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace tavimo {

namespace {
// A notice file is 144 bytes: anything much larger is not one, and is not read into memory.
constexpr qint64 kLargestBody = 4096;
} // namespace

UpdateNotifier::UpdateNotifier(QString address, QString localCopy, uint32_t& update, QObject* parent)
    : QObject(parent), address_(std::move(address)), localCopy_(std::move(localCopy)), update_(update),
      recorded_(int(update & 0x3FF)) {}

void UpdateNotifier::check(int intervalDays, bool forced) {
    // Only one request at a time; a call made while one is waiting is ignored and emits nothing.
    if (reply_) return;
    notice_.reset();
    if (localCopy_.isEmpty()) {
        emit finished(false);
        return;
    }
    const bool missing = !QFileInfo::exists(localCopy_);
    const QUrl url(address_);
    // File URLs and addresses that isOpenableAddress rejects are never fetched; the local copy is
    // read instead.
    if (!address_.isEmpty() && isOpenableAddress(address_) && url.scheme() != QLatin1String("file") &&
        noticeFetchDue(update_, MDate::today(), intervalDays, missing, forced)) {
        if (!network_) network_ = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(30000);
        ++requests_;
        reply_ = network_->get(request);
        connect(reply_, &QNetworkReply::finished, this, &UpdateNotifier::fetched);
        return;
    }
    readCopy();
}

void UpdateNotifier::fetched() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error with no HTTP status or one of 400 and above falls back to the local copy. Only the
    // no-status case tells the user. An error with a lower status goes on to be saved below.
    if (reply->error() != QNetworkReply::NoError && (status == 0 || status >= 400)) {
        if (status == 0) {
            MString text = toMString(reply->errorString());
            text.append(u"\n\n  Are you connected to the internet ??");
            MsgBox(text);
        }
        readCopy();
        return;
    }
    if (status > 0 && status < 400) {
        // At most 4096 bytes are kept; a longer body is cut.
        const QByteArray body = reply->read(kLargestBody);
        QDir().mkpath(QFileInfo(localCopy_).absolutePath());
        QSaveFile copy(localCopy_);
        // QSaveFile replaces the copy only on commit, so a failed write leaves the old copy and
        // does not record today's date.
        if (copy.open(QIODevice::WriteOnly) && copy.write(body) == body.size() && copy.commit()) {
            update_ = (update_ & 0x3FFu) | MDate::today().dateOnly().word();
            emit updateChanged();
        }
    }
    readCopy();
}

void UpdateNotifier::readCopy() {
    QFile copy(localCopy_);
    if (!copy.open(QIODevice::ReadOnly)) {
        emit finished(false);
        return;
    }
    // Reads at most one byte more than kNoticeSize, so decipherNotice gets a longer file as longer
    // than a notice.
    const QByteArray bytes = copy.read(kNoticeSize + 1);
    copy.close();
    const std::optional<Notice> notice =
        decipherNotice(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!notice || !noticeShown(notice->number, recorded_)) {
        // A damaged, foreign or already seen notice goes.
        QFile::remove(localCopy_);
        emit finished(false);
        return;
    }
    notice_ = notice;
    emit finished(true);
}

void UpdateNotifier::follow() {
    if (notice_ && isOpenableAddress(toQString(notice_->target)))
        QDesktopServices::openUrl(QUrl(toQString(notice_->target)));
    // Today's date is recorded with the low bits, and the local copy is removed so the notice is
    // not shown again.
    update_ = (uint32_t(recorded_) & 0x3FFu) | MDate::today().dateOnly().word();
    emit updateChanged();
    QFile::remove(localCopy_);
    notice_.reset();
}

} // namespace tavimo
