// Ends the program in order when the session asks it to: SIGTERM (logout, kill), SIGHUP and
// SIGINT. The handler only writes a byte to a pipe; the event loop reads it and emits
// endRequested(), so the book is closed by the ordinary close path and never from the handler.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavimo {

class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~EndSignals() override;
    // False when the pipe or a handler could not be set up; the default handling then stays.
    bool installed() const { return installed_; }

signals:
    void endRequested(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

} // namespace tavimo
