/*
 * Keeps one copy per session and display through a local socket, named from both and placed in a
 * private folder. A starting copy calls findRunningCopy first. If no copy answers, it listens;
 * otherwise handOver writes one frame holding a path and leaves. The server reads each accepted
 * connection on readyRead, on disconnect and once at acceptance. It emits fileReceived after a
 * full frame, aborts malformed headers, and uses a timer to abort silent connections. A found
 * copy, recorded in otherCopy_, makes listen refuse.
 */
#include "app/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cctype>

#include <sys/stat.h>
#include <unistd.h>

namespace tavimo {

namespace {
constexpr int kHeaderBytes = 8;
// A copy that connects and then says nothing is dropped after this long.
constexpr int kIdleMs = 5000;
// Keeps a key part short and free of path characters.
QString namePart(const QByteArray& value, const char* none) {
    // Empty values get the fallback word. Others are cut to 40 bytes, and every byte that is not a
    // letter, digit, '.' or '-' becomes '_': display ":0" gives "_0".
    if (value.isEmpty()) return QString::fromLatin1(none);
    QString out;
    for (char c : value.left(40))
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? QChar::fromLatin1(c)
                                                                                     : QChar(u'_');
    return out;
}
} // namespace

bool SingleInstance::isPrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat info {};
    // lstat judges a link as itself, so a link to a folder fails the S_ISDIR test.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    // The 077 mask requires that no group or other permission bit is set.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString SingleInstance::privateFolder(const QString& path) {
    // mkdir fails on anything already there, which is then checked as it stands.
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path) ? path : QString();
}

QString SingleInstance::keyedName(const QByteArray& session, const QByteArray& display) {
    // Session "3" and display ":0" give "tavimo-3-_0".
    return QStringLiteral("tavimo-") + namePart(session, "nosession") + u'-' + namePart(display, "nodisplay");
}

QString SingleInstance::defaultName() {
    // A Wayland display name is preferred, with the X display as the fallback.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qgetenv("DISPLAY");
    const QString name = keyedName(qgetenv("XDG_SESSION_ID"), display);
    QString folder = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!isPrivateFolder(folder))
        folder = privateFolder(QDir::tempPath() + QStringLiteral("/tavimo-") + QString::number(::getuid()));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::findRunningCopy() {
    if (name_.isEmpty()) return false;
    QLocalSocket probe;
    probe.connectToServer(name_);
    // Waits up to 500 ms; the answer is kept, so listen refuses once another copy was found.
    otherCopy_ = probe.waitForConnected(500);
    if (otherCopy_) probe.disconnectFromServer();
    return otherCopy_;
}

bool SingleInstance::listen() {
    if (otherCopy_ || name_.isEmpty()) return false;
    if (!server_) {
        server_ = new QLocalServer(this);
        // Only this user's processes may connect to the socket.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    }
    if (server_->isListening()) return true;
    if (server_->listen(name_)) return true;
    // Nobody answered before, so what is there was left by a copy that ended abnormally.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

bool SingleInstance::listening() const {
    return server_ && server_->isListening();
}

QByteArray SingleInstance::frame(const QString& path) {
    QByteArray out(kHeaderBytes, '\0');
    // The byte count is twice the number of UTF-16 units: "ab" gives the header -1, 4, then
    // 'a',0,'b',0.
    const auto bytes = static_cast<qint32>(path.size() * 2);
    qToLittleEndian<qint32>(-1, out.data());
    qToLittleEndian<qint32>(bytes, out.data() + 4);
    for (QChar c : path) {
        const char16_t unit = c.unicode();
        out.append(static_cast<char>(unit & 0xFF));
        out.append(static_cast<char>(unit >> 8));
    }
    return out;
}

bool SingleInstance::handOver(const QString& path, int timeoutMs) {
    // kMaxPathBytes allows at most 4096 units; longer or empty paths are refused before any
    // connection is made.
    if (name_.isEmpty() || path.isEmpty() || path.size() * 2 > kMaxPathBytes) return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    const QByteArray data = frame(path);
    if (socket.write(data) != data.size()) return false;
    // Loops until the write buffer is empty, with each wait bounded by timeoutMs.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    // The disconnect can finish later; the wait is bounded by the same timeout.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A copy that wrote and left at once: what it wrote is still there to read.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket);
            socket->deleteLater();
        });
        // The timer is tied to the socket, so it ends with the socket. Aborting a still-connected
        // socket emits disconnected, which deletes it.
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        // Data may already be waiting when the connection is taken.
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    // peek leaves the bytes in place, so a partial frame is completed by later calls.
    if (socket->bytesAvailable() < kHeaderBytes) return;
    const QByteArray head = socket->peek(kHeaderBytes);
    const qint32 word = qFromLittleEndian<qint32>(head.constData());
    const qint32 bytes = qFromLittleEndian<qint32>(head.constData() + 4);
    // Anything that is not one well-formed frame ends the connection unread.
    if (word != -1 || bytes <= 0 || bytes % 2 != 0 || bytes > kMaxPathBytes) {
        socket->abort();
        return;
    }
    // Returns until the whole body has arrived; nothing has been consumed yet.
    if (socket->bytesAvailable() < kHeaderBytes + bytes) return;
    socket->read(kHeaderBytes);
    const QByteArray data = socket->read(bytes);
    QString path;
    path.reserve(bytes / 2);
    // Each little-endian byte pair becomes one UTF-16 unit, the reverse of frame.
    for (qint32 i = 0; i < bytes; i += 2)
        path.append(QChar(
            static_cast<char16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8))));
    // Each connection carries one frame; bytes after it are left unread.
    socket->disconnectFromServer();
    emit fileReceived(path);
}

} // namespace tavimo
