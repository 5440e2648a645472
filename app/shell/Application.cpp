/*
 * Starts the desktop program. ShellApplication installs Qt's Japanese texts, the accessibility
 * rules and dialog placement before any window exists, and its notify turns exceptions from event
 * handling into message boxes. runApplication then sets the names and icon, installs the
 * message-box and line-input hooks, and checks for a running copy. It then builds the main window,
 * connects the end signals to it, and runs startUp on the event loop's first pass.
 */
#include "app/shell/Application.h"

#include "app/dialogs/LineInputDialog.h"
#include "app/shell/Accessibility.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/EndSignals.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QtMessageBox.h"
#include "app/shell/SingleInstance.h"
#include "foundation/MsgBox.h"

#include <QDir>
#include <QIcon>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <exception>
#include <new>

namespace tavimo {

bool installQtTranslation(const QString& folder) {
    // Parented to the application so an installed translator lives as long as it does; on failure
    // it is deleted at once.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

ShellApplication::ShellApplication(int& argc, char** argv)
    : QApplication(argc, argv), endProgram([](int code) { std::_Exit(code); }) {
    installQtTranslation();
    installAccessibility();
    installDialogPlacement(this);
}

bool ShellApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // The message box itself may find no memory; the end comes either way.
        try {
            // The inner try keeps a second failure inside the message box from skipping
            // endProgram.
            MsgBox(u"メモリが不足しています。");
        } catch (...) {
        }
        // When endProgram returns, as a test recorder does, the event is reported as not handled.
        endProgram(1);
    } catch (const std::exception& error) {
        MString text(u"エラーが発生しました。\n\n");
        text.append(MString::fromUtf8(error.what()));
        MsgBox(text);
    } catch (...) {
        MsgBox(u"エラーが発生しました。");
    }
    // After an exception the event counts as not handled, and the event loop goes on.
    return false;
}

int runApplication(int argc, char** argv) {
    ShellApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimo"));
    QApplication::setOrganizationName(QStringLiteral("Tavimo"));
    // The installed menu entry and icon (dist/linux): the desktop ties the windows to them.
    QApplication::setDesktopFileName(QStringLiteral("jp.tavimo.Tavimo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("jp.tavimo.Tavimo")));
    installQtMessageBoxHandler();
    installLineInputDialog();

    SingleInstance instance(SingleInstance::defaultName());
    // Only a process that finds no running copy listens under the name.
    if (!instance.findRunningCopy()) instance.listen();
    ShellContext context = defaultShellContext();
    context.instance = &instance;
    MainWindow window(context);
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::endRequested, &window, &MainWindow::endBySignal);
    // Queued, so quit comes after the slot that emitted sessionEnded has returned.
    QObject::connect(&window, &MainWindow::sessionEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Run from the event loop so the dialogs of start-up appear with a running loop; mid(1) drops
    // the program name, and false from startUp ends the program with code 0.
    QTimer::singleShot(0, &window, [&window] {
        if (!window.startUp(QCoreApplication::arguments().mid(1), QDir::currentPath()))
            QCoreApplication::exit(0);
    });
    return app.exec();
}

} // namespace tavimo
