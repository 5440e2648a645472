// Start-up, opening and creating books, placement, recent files and the close of the window.
#include "ShellTestSupport.h"
#include "app/shell/BookSession.h"
#include "app/shell/CommandLine.h"
#include "app/shell/QtText.h"
#include "app/shell/SingleInstance.h"
#include "foundation/File.h"
#include "store/BookFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {
// The book that the first start makes in the data folder, expected by name in several tests.
const QString kDefaultBook = QStringLiteral("ユーザーの家計簿.tdb");
} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is the argument list as the shell split it: unquoted pieces are joined with single
    // spaces until one carries an extension, and that extension, in any letter case, picks the
    // kind.
    void startFileFromArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("none") << QStringList() << int(StartFile::None) << QString();
        QTest::newRow("one book") << QStringList{"/b/家計簿.TDB"} << int(StartFile::Book) << "/b/家計簿.TDB";
        // Three pieces are joined into /home/u/My Files/家計簿 2024.tdb.
        QTest::newRow("unquoted blanks") << QStringList{"/home/u/My", "Files/家計簿", "2024.tdb"}
                                         << int(StartFile::Book) << "/home/u/My Files/家計簿 2024.tdb";
        // Joining stops at b.tdb, so extra is never read.
        QTest::newRow("pieces after the book are dropped")
            << QStringList{"/m/a", "b.tdb", "extra"} << int(StartFile::Book) << "/m/a b.tdb";
        // A relative path is resolved against the working folder passed in, /work.
        QTest::newRow("relative") << QStringList{"sub/家計簿.tdb"} << int(StartFile::Book)
                                  << "/work/sub/家計簿.tdb";
        // No piece ends in an extension, so there is no start file.
        QTest::newRow("no piece has an extension")
            << QStringList{"/m/a", "b"} << int(StartFile::None) << QString();
        // csv, ofx and txt are statements; any other extension gives Other.
        QTest::newRow("csv statement")
            << QStringList{"/s/明細.CSV"} << int(StartFile::Statement) << "/s/明細.CSV";
        QTest::newRow("ofx statement") << QStringList{"/s/x.ofx"} << int(StartFile::Statement) << "/s/x.ofx";
        QTest::newRow("txt statement") << QStringList{"/s/x.txt"} << int(StartFile::Statement) << "/s/x.txt";
        QTest::newRow("other") << QStringList{"/s/x.doc"} << int(StartFile::Other) << "/s/x.doc";
    }
    void startFileFromArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, path);
        const StartFile got = startFile(arguments, "/work");
        QCOMPARE(int(got.kind), kind);
        QCOMPARE(got.path, path);
    }

    void firstStartMakesTheDataFolderAndTheDefaultBook() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        // Empty arguments in a fresh home: start-up makes the data folder, the goods file and the
        // default book without any message.
        QVERIFY(window.startUp({}, home.root()));
        QVERIFY(messages.empty());
        QVERIFY(QFileInfo::exists(home.data() + "/tv品名ファイル.tvf"));
        QVERIFY(QFileInfo::exists(home.data() + "/" + kDefaultBook));
        QVERIFY(window.book());
        QCOMPARE(window.windowTitle(), "Tavimo - " + kDefaultBook);
        // The today label shows year, month, day and one weekday character in parentheses.
        QVERIFY(QRegularExpression(R"(^Today:\d{4}年\d{2}月\d{2}日\(.\)$)")
                    .match(test::child<QLabel>(window, "todayLabel")->text())
                    .hasMatch());
        QVERIFY(window.isVisible());
        QVERIFY(test::child<QTabWidget>(window, "pageTabs")->isVisible());
        // Centred on the 1920 x 1080 screen at 0.88 of its height.
        QCOMPARE(window.size(), QSize(1539, 950));
        // (1920 - 1539) / 2 = 190.5, kept as 190 across, and (1080 - 950) / 2 = 65 down.
        QCOMPARE(window.pos(), QPoint(190, 65));
        // With a book open the save command is enabled, unlike the no-file state at the end of the
        // file.
        QVERIFY(test::child<QAction>(window, "fileSaveAction")->isEnabled());
    }

    void unquotedPathWithBlanksOpensTheBook() {
        ShellHome home;
        home.prepareData();
        QDir(home.root()).mkpath("My Files");
        const QString book = home.root() + "/My Files/家計簿 2024.tdb";
        QVERIFY(ShellHome::makeBook(book));
        ScriptedMessages messages;
        MainWindow window(home.context);
        // The path comes in three pieces, as the shell splits it when unquoted.
        QVERIFY(window.startUp({home.root() + "/My", "Files/家計簿", "2024.tdb"}, home.root()));
        QVERIFY(window.book());
        QCOMPARE(window.book()->path(), book);
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavimo - 家計簿 2024.tdb"));
        // Opening the named book means no default book is made.
        QVERIFY(!QFileInfo::exists(home.data() + "/" + kDefaultBook));
    }

    void statementFileWithoutRunningCopyOpensTheDefaultBookAndKeepsTheImport() {
        ShellHome home;
        const QString statement = home.root() + "/明細.txt";
        // Opening for writing creates an empty file.
        QFile(statement).open(QIODevice::WriteOnly);
        ScriptedMessages messages;
        MainWindow window(home.context);
        ImportRequest seen;
        QString dialogName;
        // The hook runs when a dialog shows: it reads the import request while the import dialog
        // is up, then closes the dialog.
        test::whenDialogShows([&](QWidget* dialog) {
            seen = window.importRequest();
            dialogName = dialog->objectName();
            dialog->close();
        });
        QVERIFY(window.startUp({statement}, home.root()));
        QVERIFY(window.book());
        QCOMPARE(window.book()->fileName(), kDefaultBook);
        // The import dialog takes the request once the window stands.
        QTRY_COMPARE(dialogName, QStringLiteral("StatementImportDialog"));
        QVERIFY(seen.pending);
        QCOMPARE(seen.path, statement);
        QVERIFY(!seen.fromOtherCopy);
        // Once the dialog has taken it, the request is no longer pending.
        QVERIFY(!window.importRequest().pending);
        // An empty file is no statement.
        QCOMPARE(messages.shown().size(), size_t(1));
    }

    void maximisedWindowIsStoredEightPixelsInAndReopensMaximised() {
        ShellHome home;
        QPoint origin;
        {
            ScriptedMessages messages;
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            // The position while maximised is recorded to compare with what the book stores on
            // close.
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            origin = window.pos();
            QVERIFY(window.close());
        }
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const BookSettingsBlock& stored = window.book()->settings();
        // The stored left and top lie 8 pixels inside the maximised origin, and the stored flag
        // brings the window back maximised.
        QCOMPARE(QPoint(stored.windowLeft(), stored.windowTop()), origin + QPoint(8, 8));
        QVERIFY(stored.maximised());
        QTRY_VERIFY(window.isMaximized());
    }

    void positionOnAMissingMonitorIsCentred() {
        ShellHome home;
        home.prepareData();
        const QString book = home.data() + "/" + kDefaultBook;
        QVERIFY(ShellHome::makeBook(book));
        {
            ScriptedMessages messages;
            // A BookSession is driven directly, in the order open, find goods file, load ledger,
            // to write a placement into the book's settings without a window.
            BookSession session(home.context.folders);
            QCOMPARE(session.openFile(book), BookSession::Opened);
            QVERIFY(session.findGoodsFile());
            QVERIFY(session.loadLedger());
            // Left 3000, top 5000, 700 x 1000, not maximised: a spot outside the 1920 x 1080
            // screen.
            session.settings().setPlacement(3000, 5000, 700, 1000, false);
            session.markSettingsChanged();
            // The settings are marked changed before the close, and the window opened next finds
            // this placement in the book.
            session.close(false);
        }
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // The stored spot lies on no screen, so the window falls back to the centred geometry of
        // the wide row below.
        QCOMPARE(window.geometry(), QRect(190, 65, 1539, 950));
        QVERIFY(!window.isMaximized());
    }

    void centredGeometryFollowsTheMonitor_data() {
        QTest::addColumn<QRect>("monitor");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("wide") << QRect(0, 0, 1920, 1080) << QRect(190, 65, 1539, 950);
        // Width 0.8 x 1280 = 1024; (1280 - 1024) / 2 = 128 and (1024 - 901) / 2 = 61.5, kept as
        // 61.
        QTest::newRow("narrow: 0.8 of the width") << QRect(0, 0, 1280, 1024) << QRect(128, 61, 1024, 901);
        // The same size as the narrow row, moved by the monitor's left edge: -1280 + 128 = -1152.
        QTest::newRow("second monitor left") << QRect(-1280, 0, 1280, 1024) << QRect(-1152, 61, 1024, 901);
        // 0.8 of 800 is 640, below the 800 x 600 minimum, so the minimum is used and it fills the
        // monitor from 0, 0.
        QTest::newRow("small: the minimum wins") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        // 799 - 800 = -1 halves to -0.5 and rounds down to -1; 500 - 600 = -100 gives -50.
        QTest::newRow("odd negative half rounds down") << QRect(0, 0, 799, 500) << QRect(-1, -50, 800, 600);
    }
    void centredGeometryFollowsTheMonitor() {
        QFETCH(QRect, monitor);
        QFETCH(QRect, expected);
        QCOMPARE(centredGeometry(monitor, QSize(800, 600)), expected);
    }

    void recentFilesFollowTheHistorySwitch() {
        ShellHome home;
        home.prepareData();
        const QString a = home.data() + "/a.tdb", b = home.data() + "/b.tdb", c = home.data() + "/c.tdb";
        for (const QString& p : {a, b, c})
            QVERIFY(ShellHome::makeBook(p));
        ScriptedMessages messages;
        MainWindow window(home.context);
        // Each open closes the current book first, so openBook always starts with no book.
        auto open = [&](const QString& p) {
            window.closeBook();
            QCOMPARE(window.openBook(p), MainWindow::OpenResult::Opened);
        };
        open(a);
        open(b);
        open(a);
        // The same path opened twice stays once, at the front.
        QCOMPARE(window.appSettings().recentFiles, QStringList({a, b}));
        // Switched off: nothing shows, entries or not.
        const auto recent = [&window](int n) {
            return test::child<QAction>(window, QStringLiteral("recentFileAction%1").arg(n));
        };
        // History is off at first, so all four recent-file actions are hidden.
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!recent(n)->isVisible());
        window.appSettings().fileHistory = true;
        window.updateFileHistory();
        // With the list {a, b} and a open, entry 1 shows b: the menu leaves out the front entry,
        // which is the open book.
        QVERIFY(recent(1)->isVisible());
        QVERIFY(recent(1)->text().startsWith("&1:"));
        QVERIFY(recent(1)->text().contains("b.tdb"));
        for (int n = 2; n <= 4; ++n)
            QVERIFY(!recent(n)->isVisible());
        open(c);
        // c goes to the front; the menu shows a and b as entries 1 and 2, so entry 3 stays hidden.
        QCOMPARE(window.appSettings().recentFiles, QStringList({c, a, b}));
        QVERIFY(recent(2)->isVisible());
        QVERIFY(!recent(3)->isVisible());
        // The recent-file command opens entry 1.
        recent(1)->trigger();
        // Entry 1 was a, so triggering it moved from c to a.
        QCOMPARE(window.book()->path(), a);
        QVERIFY(messages.empty());
    }

    void historyIsWrittenAtTheOrderlyClose() {
        ShellHome home;
        {
            QSettings store(home.settingsFile(), QSettings::IniFormat);
            // FileHistory 1 in the settings file turns history on before the window reads its
            // settings.
            store.setValue("FileHistory", 1);
        }
        ScriptedMessages messages;
        {
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            // An orderly close leaves no book open and writes the history.
            QVERIFY(window.close());
            QVERIFY(!window.book());
        }
        QSettings store(home.settingsFile(), QSettings::IniFormat);
        // History00 holds the first history entry, the path of the default book.
        QCOMPARE(store.value("History00").toString(), home.data() + "/" + kDefaultBook);
        // The close wrote the dated backup beside the book.
        QCOMPARE(QDir(home.data() + "/tvBackup").entryList({"*.bak"}).size(), 1);
    }

    void closeCheckAsksWhenTheBookSaysSo() {
        ShellHome home;
        ScriptedMessages messages({0});
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // Setting this byte in the book's settings makes the close ask first; the scripted answer
        // 0 refuses.
        window.book()->settings().bytes[9] = 1;
        // Refusing keeps the book open, and an interruption message follows the question.
        QVERIFY(!window.close());
        QVERIFY(window.book());
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"現在開いているファイルを閉じてよろしいですか？", "処理を中断しました。"}));
        // Answer 1 agrees, so the second close goes through.
        messages.answer(1);
        QVERIFY(window.close());
    }

    void lockedBookWithoutRunningCopyIsRefused() {
        ShellHome home;
        home.prepareData();
        const QString book = home.data() + "/held.tdb";
        QVERIFY(ShellHome::makeBook(book));
        File holder; // stands for another program holding the book
        // While holder keeps the file open with writing denied, the window cannot open the book
        // for writing.
        QVERIFY(holder.open(toMString(book), File::ReadWriteDenyWrite));
        ScriptedMessages messages;
        MainWindow window(home.context);
        // The context names no running copy, so the refusal is reported in a message.
        QCOMPARE(window.openBook(book, true), MainWindow::OpenResult::Failed);
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"このファイルは、\n他のユーザーまたはアプリが使用中です。"}));
        QVERIFY(!window.book());
    }

    void lockedBookWithRunningCopyHandsOverSilently() {
        ShellHome home;
        home.prepareData();
        const QString book = home.data() + "/held.tdb";
        QVERIFY(ShellHome::makeBook(book));
        File holder;
        QVERIFY(holder.open(toMString(book), File::ReadWriteDenyWrite));
        const QString name = home.root() + "/instance";
        // The first instance listens under a name inside the test home; the second finds it and
        // plays a later start of the program.
        SingleInstance running(name);
        QVERIFY(running.listen());
        SingleInstance second(name);
        QVERIFY(second.findRunningCopy());
        // With a running copy in the context, a locked book at start-up is handed over: startUp
        // returns false, no message appears and the window is never shown.
        home.context.instance = &second;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(!window.startUp({book}, home.root()));
        QVERIFY(messages.empty());
        QVERIFY(!window.isVisible());
        // A command of a running copy never ends it: the book is only refused.
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Failed);
    }

    void passwordIsAskedUntilRightOrCancelled() {
        ShellHome home;
        home.prepareData();
        const QString book = home.data() + "/locked.tdb";
        // The book is made with a password.
        QVERIFY(ShellHome::makeBook(book, "abcd1234"));
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        // Passwords are taken in order, one per prompt: a wrong one, then the right one.
        prompts.passwords = {QStringLiteral("wrong"), QStringLiteral("abcd1234")};
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Opened);
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"パスワードが一致しません。\n\n正しいパスワードを入力してください。"}));
        window.closeBook();
        messages.clear();
        // nullopt cancels the second prompt, so the open fails after one mismatch message.
        prompts.passwords = {QStringLiteral("nope"), std::nullopt};
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Failed);
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(!window.book());
        // The password went nowhere near the settings.
        window.appSettings().fileHistory = true;
        window.saveSettings();
        QFile settings(home.settingsFile());
        // The settings file may not exist; when it does, the password must not be in it.
        if (settings.open(QIODevice::ReadOnly)) QVERIFY(!settings.readAll().contains("abcd1234"));
    }

    void missingGoodsFileIsMadeBesideTheBookOnNo() {
        ShellHome home;
        // Only the bare data folder is made, so the book is opened with no goods file there.
        QDir().mkpath(home.data());
        const QString book = home.data() + "/家計簿.tdb";
        QVERIFY(ShellHome::makeBook(book));
        ScriptedMessages messages({0, 1}); // no: make one beside the book; yes: use it from now on
        MainWindow window(home.context);
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Opened);
        const QString made = home.data() + "/tv品名ファイル.tvf";
        QVERIFY(QFileInfo::exists(made));
        const QStringList texts = test::messageTexts(messages);
        QCOMPARE(texts.size(), 2);
        // startsWith is used because the question goes on past these lines.
        QVERIFY(texts[0].startsWith("品名ファイルが見つかりません。\n\n別の品名ファイルを選択しますか？"));
        QCOMPARE(texts[1], "次回からこの品名ファイルを使用しますか？\n\n品名ファイル：\n" + made);
        // The book records the file that was made, so the stored goods path and the one in use
        // agree.
        QCOMPARE(window.book()->storedGoodsFile(), std::optional<QString>(made));
        QCOMPARE(window.book()->goodsFilePath(), made);
    }

    void goodsFileNamedByTheBookIsNamedInTheQuestion() {
        ShellHome home;
        QDir().mkpath(home.data());
        const QString book = home.data() + "/家計簿.tdb";
        QVERIFY(ShellHome::makeBook(book));
        {
            // BookFile is driven directly to write a goods file path that does not exist into the
            // book.
            BookFile raw;
            QCOMPARE(raw.open(toMString(book)), int(BookFile::Opened));
            QVERIFY(raw.loadRecords());
            QVERIFY(raw.setGoodsFilePath(toMString("/nowhere/自分の品名.tvf")));
            raw.close();
        }
        ScriptedMessages messages({1}); // yes: choose another, then the dialog is cancelled
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        // Answering yes leads to a file prompt that yields no file here, so the selection fails
        // and so does the open.
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Failed);
        const QStringList texts = test::messageTexts(messages);
        QCOMPARE(texts.size(), 2);
        // The question names the path the book asks for.
        QVERIFY(texts[0].contains("\n\n必要な品名ファイル：\n/nowhere/自分の品名.tvf\n\n"));
        QCOMPARE(texts[1], QStringLiteral("品名ファイルが選択できませんでした。"));
        // Only one prompt was shown, titled for choosing the goods file.
        QCOMPARE(prompts.titles, QStringList({"品名ファイルの選択"}));
    }

    void unreadableBookLeavesTheNoFileState() {
        ShellHome home;
        home.prepareData();
        const QString broken = home.data() + "/壊れた.tdb";
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2000 bytes of x are no book, so the open fails.
        file.write(QByteArray(2000, 'x'));
        file.close();
        ScriptedMessages messages;
        MainWindow window(home.context);
        // startUp still returns true: after the message the window comes up with no file open.
        QVERIFY(window.startUp({broken}, home.root()));
        QVERIFY(!window.book());
        QVERIFY(test::messageTexts(messages).contains("家計簿ファイルを開くことができませんでした。"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavimo - 開いているファイルはありません"));
        QVERIFY(window.isVisible());
        // With no book the page tabs are hidden and the book commands are off, while new, open and
        // backup restore stay enabled.
        QVERIFY(!test::child<QTabWidget>(window, "pageTabs")->isVisible());
        QVERIFY(!test::child<QAction>(window, "fileSaveAction")->isEnabled());
        QVERIFY(!test::child<QAction>(window, "passwordAction")->isEnabled());
        QVERIFY(test::child<QAction>(window, "fileNewAction")->isEnabled());
        QVERIFY(test::child<QAction>(window, "backupRestoreAction")->isEnabled());
        QVERIFY(test::child<QAction>(window, "fileOpenAction")->isEnabled());
    }
};

TAVIMO_APP_TEST_MAIN(StartUpTest)
#include "tst_startup.moc"
