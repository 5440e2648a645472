/*
 * Test scaffolding for the shell. ScriptedPrompts replaces the installed prompts for its lifetime
 * and answers file and password requests from queues. ShellHome builds a private folder tree and
 * the ShellContext that points into it. makeBook creates a book using a goods file of its own. The
 * free functions drive dialogs through a polling timer, list controls that have no accessible
 * name, and write an offscreen screen configuration before the application object exists.
 */
#include "ShellTestSupport.h"

#include "app/shell/QtText.h"
#include "ledger/GoodsFile.h"
#include "ledger/Ledger.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

namespace tavimo::test {

// Keeps the prompts that were installed before, so that nested instances unwind correctly when
// each is destroyed in reverse order of construction.
ScriptedPrompts::ScriptedPrompts() {
    previous_ = installPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    installPrompts(previous_);
}

// The title and folder are recorded even when the queue is empty, so a test can check what was
// asked on a cancel. An empty QString is the cancel answer.
QString ScriptedPrompts::nextFile(const QString& title, const QString& folder) {
    titles << title;
    folders << folder;
    if (files.empty()) return QString();
    QString next = files.front();
    files.pop_front();
    return next;
}

QString ScriptedPrompts::openFile(QWidget*, const QString& title, const QString& folder, const QString&) {
    return nextFile(title, folder);
}

QString ScriptedPrompts::saveFile(QWidget*, const QString& title, const QString& folder, const QString&,
                                  const QString&, bool) {
    return nextFile(title, folder);
}

// An empty queue and a queued nullopt both cancel, but only the queued one is consumed. The fixed
// title lets a test count the password prompts alongside the file dialogs.
std::optional<QString> ScriptedPrompts::password(QWidget*) {
    titles << QStringLiteral("パスワードを入力");
    if (passwords.empty()) return std::nullopt;
    const bool cancel = !passwords.front().has_value();
    const QString typed = cancel ? QString() : *passwords.front();
    passwords.pop_front();
    if (cancel) return std::nullopt;
    return typed;
}

// The Tavimo data folder under Documents is only named here; prepareData creates it. A failed
// master copy is not reported.
ShellHome::ShellHome(bool withMaster) {
    QDir(root()).mkpath(QStringLiteral("Documents"));
    QDir(root()).mkpath(QStringLiteral("Public"));
    QDir(root()).mkpath(QStringLiteral("program"));
    context.folders.program = toMString(program());
    context.folders.documents = toMString(documents());
    context.folders.data = toMString(data());
    context.folders.sharedDocuments = toMString(shared());
    context.folders.appData = toMString(root() + QStringLiteral("/appdata"));
    context.settingsFile = root() + QStringLiteral("/Settings.conf");
    context.askOpeningBalances = false;
    if (withMaster) {
        const QString master = toQString(MString(kMasterGoodsFileName));
        QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(master),
                    QDir(program()).filePath(master));
    }
}

QString ShellHome::root() const {
    return QString::fromStdString(temp_.path().string());
}
QString ShellHome::documents() const {
    return root() + QStringLiteral("/Documents");
}
QString ShellHome::data() const {
    return documents() + QStringLiteral("/Tavimo");
}
QString ShellHome::shared() const {
    return root() + QStringLiteral("/Public");
}
QString ShellHome::program() const {
    return root() + QStringLiteral("/program");
}

// Copies the master goods file from the program folder, so it depends on a home built with
// withMaster.
void ShellHome::prepareData() const {
    QDir().mkpath(data());
    QFile::copy(QDir(program()).filePath(toQString(MString(kMasterGoodsFileName))),
                QDir(data()).filePath(toQString(MString(kDefaultGoodsFileName))));
}

bool ShellHome::makeBook(const QString& path, const QString& password) {
    // A goods file of its own, so that the book is made without touching the home's folders.
    QTemporaryDir goodsFolder;
    // The temporary goods folder is deleted when goodsFolder leaves scope, which is after the book
    // has been closed.
    const QString goods = goodsFolder.filePath(toQString(MString(kDefaultGoodsFileName)));
    if (!QFile::copy(
            QDir(QCoreApplication::applicationDirPath()).filePath(toQString(MString(kMasterGoodsFileName))),
            goods))
        return false;
    Ledger book;
    if (!book.loadGoodsFile(toMString(goods)) || !book.newLedger(toMString(path))) return false;
    if (!password.isEmpty()) {
        // The password reaches the ledger as UTF-8 bytes.
        std::string bytes = password.toStdString();
        if (!book.setPassword(bytes)) return false;
    }
    book.closeLedger(false);
    return true;
}

// Polls every 10 ms because a modal dialog runs its own event loop and cannot be caught before it
// shows. The timer is parented to qApp, so it is cleaned up even if no dialog ever appears.
void whenDialogShows(std::function<void(QWidget* dialog)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        // Stops before calling act: act may itself spin an event loop, and a live timer would then
        // fire on the same dialog again.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

void trigger(const QObject& window, const QString& actionName) {
    child<QAction>(window, actionName)->trigger();
}

QStringList unnamedControls(const QWidget& top) {
    QStringList unnamed;
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        // Hidden widgets and separate windows are skipped; a window's own controls are checked by
        // its own call.
        if (!w->isVisibleTo(&top) || w->isWindow()) continue;
        // A widget that hands its focus on is reached through the one it hands it to.
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const bool control = button || (w->focusPolicy() != Qt::NoFocus && !w->focusProxy());
        if (!control || !w->accessibleName().trimmed().isEmpty()) continue;
        // Buttons made for a tool bar's command have no object name: their caption tells them.
        const QString which = !w->objectName().isEmpty() || !button ? w->objectName() : button->text();
        // For example "QPushButton okButton", or the caption text for a tool bar button without an
        // object name.
        unnamed << QString::fromLatin1(w->metaObject()->className()) + u' ' + which;
    }
    return unnamed;
}

QStringList messageTexts(const ScriptedMessages& messages) {
    QStringList out;
    for (const ShownMessage& m : messages.shown())
        out << QString::fromStdU16String(m.text);
    return out;
}

namespace {
// The process id in the file name keeps test processes that run in parallel from sharing or
// deleting each other's file.
QString offscreenConfig() {
    return QDir::temp().filePath(
        QStringLiteral("tavimo-offscreen-%1.json").arg(QCoreApplication::applicationPid()));
}
} // namespace

void finishOffscreenScreen() {
    QFile::remove(offscreenConfig());
}

void prepareOffscreenScreen(bool frames) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Leaves a platform that another caller chose alone.
    if (!platform.isEmpty() && platform != "offscreen") return;
    const QString config = offscreenConfig();
    QFile file(config);
    // If the file cannot be written, the environment is not changed and the offscreen default
    // screen is used.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(QByteArray(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": )") +
               (frames ? "true" : "false") +
               R"(, "screens": [{"name": "main", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

} // namespace tavimo::test
