// The update notice: fetched from the address set by the user at most every seven days (or on
// request), kept as a local copy, deciphered, and shown as a link until the user follows it.
// Without an address nothing is fetched.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QObject>
#include <QString>

#include "foundation/UpdateNotice.h"

#include <cstdint>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tavimo {

class UpdateNotifier : public QObject {
    Q_OBJECT
public:
    // `localCopy` is the path of the kept file; `update` the update value of the settings, which
    // the notifier changes when it fetches or when the link is followed.
    UpdateNotifier(QString address, QString localCopy, uint32_t& update, QObject* parent = nullptr);

    // Fetches when due, then reads the local copy; finished() tells the outcome. Returns at once.
    void check(int intervalDays, bool forced);
    // The link was followed: its address opened, the update value stored, the copy deleted.
    void follow();

    const std::optional<Notice>& notice() const { return notice_; }
    // Requests sent so far.
    int requests() const { return requests_; }
    bool busy() const { return reply_ != nullptr; }

signals:
    // `shown`: a notice is to be shown (notice() holds it).
    void finished(bool shown);
    // The update value changed and is to be stored.
    void updateChanged();

private:
    void fetched();
    void readCopy();

    QString address_;
    QString localCopy_;
    uint32_t& update_;
    int recorded_ = 0; // the number of the last notice shown, in memory until stored
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    std::optional<Notice> notice_;
    int requests_ = 0;
};

} // namespace tavimo
