// A second copy hands its book or statement file to the running copy.
#include "ShellTestSupport.h"
#include "app/dialogs/StatementImportDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/SingleInstance.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>

#include <unistd.h>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

class InstanceTest : public QObject {
    Q_OBJECT

    static QString touch(const QString& path) {
        // Opening for writing creates the file or empties it; the path is returned whether or not
        // the open worked, so calls can be nested.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    void statementFileReachesTheRunningCopy() {
        ShellHome home;
        // The running copy listens on a socket named under the test home, so it cannot meet any
        // other copy of the program on the machine.
        SingleInstance running(home.root() + "/instance");
        QVERIFY(running.listen());
        // The instance is placed in the context before the window is built from it.
        home.context.instance = &running;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // Minimized so the test can check that a handed file brings the window back.
        window.showMinimized();

        const QString statement = touch(home.root() + "/明細 3月.csv");
        ImportRequest seen;
        QString dialogName, fileLabel;
        // Copies the import request while the dialog is open, because the request is no longer
        // pending afterwards, then closes the dialog.
        test::whenDialogShows([&](QWidget* dialog) {
            seen = window.importRequest();
            dialogName = dialog->objectName();
            if (auto* form = qobject_cast<StatementImportDialog*>(dialog))
                fileLabel = form->fileLabel->text();
            dialog->close();
        });
        // Uses the same name; findRunningCopy must see the listener before handOver sends the
        // path.
        SingleInstance second(running.name());
        QVERIFY(second.findRunningCopy());
        QVERIFY(second.handOver(statement));
        // The hand-over arrives over the socket later, so QTRY_COMPARE keeps processing events
        // until the hook has run.
        QTRY_COMPARE(dialogName, QStringLiteral("StatementImportDialog"));
        QVERIFY(seen.pending);
        QCOMPARE(seen.path, statement);
        QVERIFY(seen.fromOtherCopy);
        // The dialog says which file came and that it came from the other copy.
        QVERIFY2(fileLabel.contains(QStringLiteral("取込ファイル: ") + statement), qPrintable(fileLabel));
        QVERIFY(fileLabel.contains(QStringLiteral("別に起動したタビモ家計簿から渡されたファイルです")));
        QVERIFY(!window.isMinimized());
        QVERIFY(!window.importRequest().pending);
        // A CSV file read without its bank's definition asks for the file type.
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"CSVファイルを取り込もうとしていますが、\n金融機関が不明です。\n\nファイル形式"
                              "を選択してください。"}));
    }

    // Covers a relative name, a missing file, files with book and goods-name endings, and a folder
    // whose name ends in .csv.
    void onlyExistingStatementFilesAreTaken_data() {
        QTest::addColumn<QString>("path"); // %ROOT% is the home of the running copy
        QTest::newRow("relative") << QStringLiteral("明細.csv");
        QTest::newRow("missing") << QStringLiteral("%ROOT%/nowhere.csv");
        QTest::newRow("a book") << QStringLiteral("%ROOT%/book.tdb");
        QTest::newRow("a goods-name file") << QStringLiteral("%ROOT%/goods.tvf");
        QTest::newRow("a folder") << QStringLiteral("%ROOT%/folder.csv");
    }
    // All the named files exist, so each row is refused for the reason its name gives and not
    // because a file is absent.
    void onlyExistingStatementFilesAreTaken() {
        QFETCH(QString, path);
        ShellHome home;
        touch(home.root() + "/明細.csv");
        touch(home.root() + "/book.tdb");
        touch(home.root() + "/goods.tvf");
        QDir(home.root()).mkpath("folder.csv");
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // %ROOT% is replaced by the home root; the relative row has no %ROOT% and is passed
        // unchanged.
        window.receiveFile(path.replace("%ROOT%", home.root()));
        QVERIFY(!window.importRequest().pending);
        // Each refusal must be silent: no import request and no message.
        QVERIFY(messages.empty());
    }

    // A statement and a book each get their own refusal message, and both messages name the dialog
    // title set in the test.
    void anOpenDialogRefusesTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("statement") << QStringLiteral("a.ofx")
                                   << QStringLiteral("ファイルの取込ができません。\n\n[口座の管理]"
                                                     "ダイアログを閉じて再度実行してください。");
        QTest::newRow("book") << QStringLiteral("b.tdb")
                              << QStringLiteral("ファイルを開くことができません。\n\n[口座の管理]"
                                                "ダイアログを閉じて再度実行してください。");
    }
    void anOpenDialogRefusesTheFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const QString shown = window.book()->path();
        // A modal dialog with the title that appears in the expected messages.
        QDialog dialog(&window);
        dialog.setWindowTitle("口座の管理");
        dialog.setModal(true);
        dialog.show();
        // Waits until Qt reports the dialog as the active modal widget, so the file arrives while
        // the modal dialog is already up.
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        const QString file = home.root() + "/" + name;
        // A real book is made for the .tdb row, so its refusal cannot come from a broken file.
        if (name.endsWith(".tdb"))
            QVERIFY(ShellHome::makeBook(file));
        else
            touch(file);
        window.receiveFile(file);
        QCOMPARE(test::messageTexts(messages), QStringList({message}));
        QVERIFY(!window.importRequest().pending);
        // A short wait lets any late opening happen before the test checks that the same book is
        // still shown.
        QTest::qWait(50);
        QCOMPARE(window.book()->path(), shown);
    }

    void bookReachesTheRunningCopy() {
        ShellHome home;
        const QString name = home.root() + "/instance";
        SingleInstance running(name);
        QVERIFY(running.listen());
        home.context.instance = &running;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const QString first = window.book()->path();
        window.showMinimized();

        // The book already shown stays open and comes to the front.
        SingleInstance second(name);
        // Handing over the book already open only raises the window; after the wait, the path is
        // still the same.
        QVERIFY(second.handOver(first));
        QTRY_VERIFY(!window.isMinimized());
        QTest::qWait(50);
        QCOMPARE(window.book()->path(), first);

        // Another book replaces it, as from the open command.
        const QString other = home.documents() + "/別の家計簿.tdb";
        QVERIFY(ShellHome::makeBook(other));
        QVERIFY(second.handOver(other));
        // The book pointer may be null while one book replaces another, so an empty string is
        // compared rather than dereferencing null.
        QTRY_COMPARE(window.book() ? window.book()->path() : QString(), other);
        QVERIFY(window.windowTitle().contains("別の家計簿.tdb"));
        QVERIFY(messages.empty());
        QVERIFY(!window.importRequest().pending);
    }

    // Without startUp no book is open; the file is dropped and no import request is left.
    void withoutABookTheFileIsDropped() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        window.receiveFile(touch(home.root() + "/a.ofx"));
        QVERIFY(!window.importRequest().pending);
    }

    // Each row changes one byte of a valid frame for "/x.csv" (byte 0, 4 or 6) or keeps only its
    // first 10 bytes; the row name gives the fault intended.
    void malformedFramesAreDropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray wrongWord = SingleInstance::frame("/x.csv");
        wrongWord[0] = 0;
        QByteArray oddCount = SingleInstance::frame("/x.csv");
        oddCount[4] = 3;
        QByteArray huge = SingleInstance::frame("/x.csv");
        huge[6] = 0x7F;
        QTest::newRow("wrong word") << wrongWord;
        QTest::newRow("odd byte count") << oddCount;
        QTest::newRow("too long") << huge;
        QTest::newRow("cut short") << SingleInstance::frame("/x.csv").left(10);
    }
    void malformedFramesAreDropped() {
        QFETCH(QByteArray, bytes);
        test::TempDir temp;
        // The socket name is a file in a temporary folder, separate from any home.
        SingleInstance running(QString::fromStdString(temp.file("instance").string()));
        QVERIFY(running.listen());
        QStringList received;
        connect(&running, &SingleInstance::fileReceived, this, [&](const QString& p) { received << p; });
        // A plain QLocalSocket writes the bytes exactly as given, with no framing added by
        // SingleInstance.
        QLocalSocket socket;
        socket.connectToServer(running.name());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        // Gives the server time to read and drop the frame; no path may be reported.
        QTest::qWait(50);
        QVERIFY(received.isEmpty());
        // The server goes on serving.
        SingleInstance second(running.name());
        // A well-formed hand-over after the bad one must still arrive, so the bad frame did not
        // stop the listener.
        QVERIFY(second.handOver("/ok.csv"));
        QTRY_COMPARE(received, QStringList({"/ok.csv"}));
    }

    // The socket lies where only this user can reach it, one per desktop session and display.
    void nameIsPrivateAndKeyedBySessionAndDisplay() {
        test::TempDir temp;
        const QString root = QString::fromStdString(temp.path().string());
        const QString run = root + "/run";
        QVERIFY(QDir().mkpath(run));
        // Owner-only rights make the run folder private.
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Saves five variables and restores them when the test leaves; a null saved value means
        // the variable was unset, so it is unset again rather than set to empty.
        const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_SESSION_ID"), qgetenv("DISPLAY"),
                                    qgetenv("WAYLAND_DISPLAY"), qgetenv("TMPDIR")};
        const auto restore = qScopeGuard([&] {
            const char* names[] = {"XDG_RUNTIME_DIR", "XDG_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY",
                                   "TMPDIR"};
            for (int i = 0; i < 5; ++i)
                saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
        });
        // Unset so that only DISPLAY and XDG_SESSION_ID change between the names built below.
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
        qputenv("XDG_SESSION_ID", "3");
        qputenv("DISPLAY", ":44");
        const QString first = SingleInstance::defaultName();
        QCOMPARE(QFileInfo(first).absolutePath(), run);
        qputenv("DISPLAY", ":45");
        const QString otherDisplay = SingleInstance::defaultName();
        qputenv("XDG_SESSION_ID", "7");
        const QString otherSession = SingleInstance::defaultName();
        // Names built for session 3 on :44, session 3 on :45 and session 7 on :45 must all differ.
        QCOMPARE(QSet<QString>({first, otherDisplay, otherSession}).size(), 3);
        // A display value holding path steps must still give a name inside the run folder.
        qputenv("DISPLAY", "../../x");
        QCOMPARE(QFileInfo(SingleInstance::defaultName()).absolutePath(), run);

        // A copy on another display is not found and hands nothing over.
        qputenv("DISPLAY", ":44");
        // A copy listening under display :44 must not be found from display :45.
        SingleInstance running(SingleInstance::defaultName());
        QVERIFY(running.listen());
        qputenv("DISPLAY", ":45");
        SingleInstance elsewhere(SingleInstance::defaultName());
        QVERIFY(!elsewhere.findRunningCopy());

        // A runtime folder others may enter, or none: a private folder of our own in the
        // temporary folder, never one that is already there with other rights.
        qputenv("TMPDIR", root.toLocal8Bit());
        // The fallback folder is TMPDIR joined with tavimo- and the numeric user id.
        const QString fallback = root + "/tavimo-" + QString::number(getuid());
        // An unset runtime variable and a path that does not exist both lead to the fallback,
        // which must come out private.
        for (const QByteArray& runtime : {QByteArray(), QByteArray("/nonexistent")}) {
            runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
            QCOMPARE(QFileInfo(SingleInstance::defaultName()).absolutePath(), fallback);
            QVERIFY(SingleInstance::isPrivateFolder(fallback));
        }
        // Read and search rights for others make the run folder no longer private, so the fallback
        // is used instead.
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::ExeOther);
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
        QCOMPARE(QFileInfo(SingleInstance::defaultName()).absolutePath(), fallback);
        // Once others may write to the fallback, no folder is usable and the name is empty.
        QVERIFY(QFile::setPermissions(fallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::WriteOther | QFile::ExeOther));
        QVERIFY(SingleInstance::defaultName().isEmpty());
        QVERIFY(QDir(fallback).removeRecursively());
        // The fallback is replaced by a link to the run folder; the name must still be empty.
        QVERIFY(QFile::link(run, fallback));
        QVERIFY2(SingleInstance::defaultName().isEmpty(), "a link is never followed");
        // With an empty name, finding, listening and handing over all fail.
        SingleInstance alone(SingleInstance::defaultName());
        QVERIFY(!alone.findRunningCopy());
        QVERIFY(!alone.listen());
        QVERIFY(!alone.handOver("/x.csv"));
    }

    void secondProcessHandsOverAndEnds() {
        ShellHome home;
        ShellHome otherHome;
        QDir(home.root()).mkpath("run");
        QFile::setPermissions(home.root() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.root() + "/run").toLocal8Bit());
        SingleInstance running(SingleInstance::defaultName());
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(running.name().startsWith(home.root()));
        QVERIFY(running.listen());
        home.context.instance = &running;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the same runtime folder so it can find the running copy, a separate HOME
        // so anything it creates stays apart (checked below), and the offscreen platform.
        env.insert("XDG_RUNTIME_DIR", home.root() + "/run");
        env.insert("HOME", otherHome.root());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        // The working folder is the home root, so the relative name given to the child resolves
        // there.
        second.setWorkingDirectory(home.root());
        touch(home.root() + "/明細.CSV");
        QString handed;
        test::whenDialogShows([&](QWidget* dialog) {
            handed = window.importRequest().path;
            dialog->close();
        });
        second.start(TAVIMO_PROGRAM_PATH, {"明細.CSV"});
        // Waits up to 15 seconds; a normal exit with code 0 means the child handed the file over
        // and ended.
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The relative name was made absolute by the copy that was started with it.
        QTRY_COMPARE(handed, home.root() + "/明細.CSV");
        // The empty file asked for its bank.
        QCOMPARE(messages.shown().size(), size_t(1));
        messages.clear();
        // The child must not have created a default book in its own documents folder.
        QVERIFY(!QFileInfo::exists(otherHome.documents() + "/Tavimo/ユーザーの家計簿.tdb"));

        // A book given to a second copy (a double click in the file manager) opens here.
        const QString book = home.root() + "/二冊目.tdb";
        QVERIFY(ShellHome::makeBook(book));
        second.start(TAVIMO_PROGRAM_PATH, {book});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(window.book() ? window.book()->path() : QString(), book);
        QVERIFY(messages.empty());
    }
};

TAVIMO_APP_TEST_MAIN(InstanceTest)
#include "tst_instance.moc"
