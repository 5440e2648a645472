// One running copy per desktop session and display: the first copy serves a local socket, a
// second copy finds it there and hands over the book or statement file it was started with.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tavimo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The name for this desktop session and display, in a folder only this user can enter: the
    // runtime folder, else a private folder made in the temporary folder. Empty when neither
    // is safe (the program then runs on its own).
    static QString defaultName();
    // Whether `path` is a real folder (no link) of this user that nobody else may enter.
    static bool isPrivateFolder(const QString& path);
    // `path` made with mode 0700 when missing; empty unless it is then a private folder.
    static QString privateFolder(const QString& path);
    // The socket's file name for a session and a display: copies of other sessions or
    // displays never meet.
    static QString keyedName(const QByteArray& session, const QByteArray& display);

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
