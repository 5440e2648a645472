// One running copy per user: the first copy serves a local socket, a second copy finds it there
// and hands over the book or statement file it was started with.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tavimo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A per-user name: in the user's runtime folder when there is one, else a name with the
    // user id that the system keeps in its temporary folder, open to this user only.
    static QString defaultName();

    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether another copy answers under the name. Asked once, before the main window exists.
    bool findRunningCopy();
    bool otherCopyRunning() const { return otherCopy_; }
    // Serves the name when no other copy does; a socket left by a copy that died is replaced.
    bool listen();
    bool listening() const;
    // Hands `path` to the running copy; false when it could not be delivered.
    bool handOver(const QString& path, int timeoutMs = 2000);

    const QString& name() const { return name_; }

    // The frame of one hand-over: int32 -1, int32 byte count, the UTF-16 units (no terminator).
    static QByteArray frame(const QString& path);
    static constexpr int kMaxPathBytes = 2 * 4096;

signals:
    void fileReceived(const QString& path);

private slots:
    void acceptConnection();

private:
    void readFrom(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
    bool otherCopy_ = false;
};

} // namespace tavimo
