// Process start of the desktop program: Qt set-up, message boxes, the running-copy check, the
// main window and the start-up routine on the first idle moment.
#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QString>

#include <functional>

namespace tavimo {

// Qt's own texts (standard buttons, file dialogs) in Japanese like the rest of the program,
// whatever the user's locale. False when the translation is not in `folder`: those texts then
// stay in English and the program runs on.
bool installQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

// Speaks Japanese in Qt's own texts from the start, and shows an exception that reaches the
// event loop and lets the loop go on; running out of memory ends the program after its message.
class ShellApplication : public QApplication {
public:
    ShellApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How the program ends after running out of memory: at once, with nothing saved and no
    // destructors run, so the book stays as last saved. Tests put a recorder here.
    std::function<void(int)> endProgram;
};

int runApplication(int argc, char** argv);

} // namespace tavimo
