/*
 * Turns SIGTERM, SIGHUP and SIGINT into the endRequested signal inside the Qt event loop. The
 * handler only writes the signal number as one byte into a socket pair. A socket notifier on the
 * other end calls readPipe, which drains the bytes and emits the last one. The first EndSignals
 * object sets this up for the process, and its destructor puts back the earlier handlers and
 * closes both ends.
 */
#include "app/shell/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace tavimo {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};
struct sigaction previous[std::size(kSignals)];

extern "C" void onEndSignal(int signal) {
    // errno is saved and restored so the interrupted code sees its own value.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // One set of handlers per process.
    if (pipeEnds[0] != -1) return;
    // Non-blocking, so the handler never waits on a full socket and readPipe's loop ends once the
    // socket is empty; close-on-exec keeps both ends out of started programs.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupted.
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (::sigaction(kSignals[i], &action, &previous[i]) != 0) installed_ = false;
}

EndSignals::~EndSignals() {
    // Only the object that did the set-up has a notifier, so others leave the handlers alone.
    if (!notifier_) return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    // Reset so a later EndSignals can set up again.
    pipeEnds[0] = pipeEnds[1] = -1;
}

void EndSignals::readPipe() {
    unsigned char byte = 0;
    int last = 0;
    // Reads until the socket is empty, so several signals give one emit with the last number.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        last = byte;
    // A zero means nothing was read.
    if (last != 0) emit endRequested(last);
}

} // namespace tavimo
