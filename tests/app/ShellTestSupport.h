// Qt test support: a shell in a temporary home, scripted file dialogs and password entries,
// and an offscreen screen of a known size.
#pragma once

#include "app/shell/Application.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QString>
#include <QStringList>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tavimo::test {

// Answers the file dialogs and password entries in turn (an empty queue answers cancel) and
// records the titles asked.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    std::deque<QString> files;
    std::deque<std::optional<QString>> passwords;
    QStringList titles;
    QStringList folders;

    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString& name,
                     const QString& filter, bool confirmOverwrite) override;
    std::optional<QString> password(QWidget*) override;

private:
    QString nextFile(const QString& title, const QString& folder);
    Prompts* previous_ = nullptr;
};

// A home of its own: documents, data (not made yet), shared documents, a program folder with
// the master goods file, and a settings file.
class ShellHome {
public:
    explicit ShellHome(bool withMaster = true);

    ShellContext context;
    QString root() const;
    QString documents() const;
    QString data() const;
    QString shared() const;
    QString program() const;
    QString settingsFile() const { return context.settingsFile; }
    // The data folder with the goods file in it, as after a first start.
    void prepareData() const;
    // A new empty book (no password) at `path`.
    static bool makeBook(const QString& path, const QString& password = QString());

private:
    TempDir temp_;
};

// Acts once on the next modal dialog on the screen (a message box, a prompt), as a person at
// the screen would: the dialog is found while it runs and answered through its controls.
void whenDialogShows(std::function<void(QWidget* dialog)> act);

// The child of `parent` with the object name, as the tests reach a window's controls and actions.
// A missing child ends the run with its name rather than a null pointer.
template <class T>
T* child(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Chooses the window's command of that object name, as from its menu.
void trigger(const QObject& window, const QString& actionName);

// The controls shown in `top` (buttons and whatever takes the focus) that carry no accessible
// name, as "class objectName" for the failure message.
QStringList unnamedControls(const QWidget& top);

// Texts of the messages shown, as QStrings.
QStringList messageTexts(const ScriptedMessages& messages);

// One 1920 x 1080 offscreen screen, set before the application object exists; the
// configuration file goes once the application has read it. With `frames` windows get frame
// margins, so that frame and client positions differ as under a window manager.
void prepareOffscreenScreen(bool frames = false);
void finishOffscreenScreen();

} // namespace tavimo::test

// Fails the test naming every control of `top` shown without an accessible name.
#define TAVIMO_VERIFY_CONTROLS_NAMED(top)                                                                    \
    do {                                                                                                     \
        const QStringList unnamed = tavimo::test::unnamedControls(top);                                      \
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("without a name: ") + unnamed.join(u", ")));   \
    } while (false)

// A test main with the program's application object.
#define TAVIMO_APP_TEST_MAIN(TestClass) TAVIMO_APP_TEST_MAIN_FRAMES(TestClass, false)
#define TAVIMO_APP_TEST_MAIN_FRAMES(TestClass, frames)                                                       \
    int main(int argc, char** argv) {                                                                        \
        tavimo::test::prepareOffscreenScreen(frames);                                                        \
        tavimo::ShellApplication app(argc, argv);                                                            \
        tavimo::test::finishOffscreenScreen();                                                               \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
