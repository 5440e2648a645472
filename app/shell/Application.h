// Process start of the desktop program: Qt set-up, message boxes, the running-copy check, the
// main window and the start-up routine on the first idle moment.
#pragma once

#include <QApplication>

namespace tavimo {

// Shows an exception that reaches the event loop and lets the loop go on.
class ShellApplication : public QApplication {
public:
    ShellApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

int runApplication(int argc, char** argv);

} // namespace tavimo
