// The window on the ledger: a first start makes a full book, closing stores and backs it up,
// the look follows the book's settings, a password set from the dialog locks the next start,
// and the session's end signals close the book in order (in this process and in the program).
#include "ShellTestSupport.h"
#include "app/dialogs/PasswordSettingsDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/EndSignals.h"
#include "ledger/Ledger.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include <csignal>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;
using test::TempDir;

namespace {
// The book's file name in the data folder.
const QString kBook = QStringLiteral("ユーザーの家計簿.tdb");

// Replaces the extension after the last dot with ".$$$", so "dir/a.tdb" becomes "dir/a.$$$". The
// file exists only while the book is open.
QString snapshotOf(const QString& book) {
    return book.left(book.lastIndexOf(u'.')) + QStringLiteral(".$$$");
}

// Lists only the names of ".bak" files in the "tvBackup" folder next to the book.
QStringList backupsOf(const QString& book) {
    return QDir(QFileInfo(book).absolutePath() + "/tvBackup").entryList({"*.bak"}, QDir::Files);
}
} // namespace

class LedgerBookTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartMakesALedgerAndClosingStoresAndBacksItUp() {
        ShellHome home;
        const QString book = home.data() + "/" + kBook;
        {
            ScriptedMessages messages;
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            QVERIFY(messages.empty());
            const Ledger& ledger = window.book()->ledger();
            QVERIFY(ledger.ledgerOpen());
            // A new book starts with 3 accounts, 8 groups and 2 tag records.
            QCOMPARE(ledger.accounts().size(), size_t(3));
            // groups() is reached through a non-const reference.
            QCOMPARE(const_cast<Ledger&>(ledger).groups().size(), size_t(8));
            QCOMPARE(ledger.tagRecords().size(), size_t(2));
            QVERIFY(QFileInfo::exists(snapshotOf(book)));
            // This position and size are stored on close and expected back when the book reopens.
            window.move(120, 90);
            window.resize(1000, 700);
            QVERIFY(window.close());
            // Closing releases the session, so book() returns null.
            QVERIFY(!window.book());
        }
        QVERIFY(!QFileInfo::exists(snapshotOf(book)));
        // The backup name carries today's date as yyMMdd, e.g. "250131".
        const QString today = QDate::currentDate().toString("yyMMdd");
        QCOMPARE(backupsOf(book), QStringList({"~ユーザーの家計簿~" + today + ".bak"}));

        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        QVERIFY(messages.empty());
        QCOMPARE(window.book()->path(), book);
        QCOMPARE(window.geometry(), QRect(120, 90, 1000, 700));
        QCOMPARE(window.book()->ledger().accounts().size(), size_t(3));
        QVERIFY(window.close());
        // The same day's backup is replaced, not added to.
        QCOMPARE(backupsOf(book).size(), qsizetype(1));
    }

    void lookFollowsTheBookSettings() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        QMenuBar* menu = window.findChild<QMenuBar*>("menuBar");
        QVERIFY(menu);
        QCOMPARE(window.menuWidget(), menu);
        QVERIFY(window.hintsShown());
        QVERIFY(!test::child<QAction>(window, "viewMonthAction")->isChecked());

        BookSettingsBlock& s = window.book()->settings();
        // Menu bar byte 2 places the menu at the bottom, hints are turned off, and the
        // month-so-far view is turned on.
        s.setByte(BookSettingsBlock::kMenuBar, 2);
        s.setByte(BookSettingsBlock::kShowHints, 0);
        s.setByte(BookSettingsBlock::kMonthSoFar, 1);
        window.applyLook();
        QVERIFY(window.menuBarAtBottom());
        QVERIFY(window.menuWidget() != menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->geometry().top() > test::child<QTabWidget>(window, "pageTabs")->geometry().bottom());
        QVERIFY(test::child<QAction>(window, "viewMonthAction")->isChecked());
        // A hint asked for while hints are off never reaches the widget.
        auto* today = test::child<QToolButton>(window, "todayButton");
        // Sends the tooltip event directly, as a hover would, and waits to see whether any tooltip
        // appears.
        QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), today->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(today, &hint);
        QTest::qWait(100);
        QVERIFY(!QToolTip::isVisible());

        s.setByte(BookSettingsBlock::kMenuBar, 1);
        s.setByte(BookSettingsBlock::kShowHints, 1);
        window.applyLook();
        QCOMPARE(window.menuWidget(), menu);
        QVERIFY(menu->isVisible());
        QHelpEvent again(QEvent::ToolTip, QPoint(2, 2), today->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(today, &again);
        QTRY_VERIFY(QToolTip::isVisible());
    }

    void passwordSetFromTheDialogLocksTheNextStart() {
        ShellHome home;
        {
            ScriptedMessages messages;
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            PasswordSettingsDialog form(*window.book(), &window);
            QTest::keyClicks(test::child<QLineEdit>(form, "passwordEdit"), "abcd1234");
            QTest::keyClicks(test::child<QLineEdit>(form, "repeatPasswordEdit"), "abcd1234");
            test::child<QPushButton>(form, "setPasswordButton")->click();
            QVERIFY(window.book()->hasPassword());
            QVERIFY(window.close());
        }
        {
            ScriptedMessages messages;
            ScriptedPrompts prompts;
            // The first answer is wrong, so exactly one mismatch message is expected before the
            // second answer opens the book.
            prompts.passwords = {QStringLiteral("abcd1235"), QStringLiteral("abcd1234")};
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            QCOMPARE(test::messageTexts(messages),
                     QStringList({"パスワードが一致しません。\n\n正しいパスワードを入力してください。"}));
            QVERIFY(window.book());
            QCOMPARE(window.book()->ledger().accounts().size(), size_t(3));
            QVERIFY(window.close());
        }
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        // A null answer stands for cancelling the password prompt.
        prompts.passwords = {std::nullopt};
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        QVERIFY(!window.book());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavimo - 開いているファイルはありません"));
        // Cancel made no new book in place of the locked one.
        QCOMPARE(QDir(home.data()).entryList({"*.tdb"}), QStringList({kBook}));
    }

    void endSignalClosesTheBookByTheClosePath() {
        ShellHome home;
        const QString book = home.data() + "/" + kBook;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        EndSignals endSignals;
        // The test needs the handlers in place before raising the signal.
        QVERIFY(endSignals.installed());
        connect(&endSignals, &EndSignals::endRequested, &window, &MainWindow::endBySignal);
        QSignalSpy ended(&window, &MainWindow::sessionEnded);
        // The close question is not asked at the session's end.
        window.book()->settings().setByte(BookSettingsBlock::kConfirmClose, 1);
        // A change made just before the signal is checked after reopening, which shows the book
        // was stored on the way out.
        window.book()->settings().setMonthSoFar(true);
        // Raises the signal in this process; the book is closed through the event loop, hence the
        // polling wait.
        std::raise(SIGTERM);
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!window.book());
        QVERIFY(messages.empty());
        QVERIFY(!QFileInfo::exists(snapshotOf(book)));
        QCOMPARE(backupsOf(book).size(), qsizetype(1));
        // Reopens with a fresh session in this order: open the file, find the goods file, then
        // load the ledger.
        BookSession again(home.context.folders);
        QCOMPARE(again.openFile(book), BookSession::Opened);
        QVERIFY(again.findGoodsFile());
        QVERIFY(again.loadLedger());
        QVERIFY(again.settings().monthSoFar());
    }

    void programEndsInOrderOnSigterm() {
        TempDir home;
        const QString root = QString::fromStdString(home.path().string());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The temporary folder serves as home and runtime folder, and the XDG overrides are
        // removed, so the program uses paths under the temporary home.
        env.insert("HOME", root);
        env.insert("XDG_RUNTIME_DIR", root);
        env.remove("XDG_CONFIG_HOME");
        env.remove("XDG_DATA_HOME");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root);
        program.start(QStringLiteral(TAVIMO_PROGRAM_PATH), {});
        QVERIFY(program.waitForStarted());
        const QString book = root + "/Documents/Tavimo/" + kBook;
        // The snapshot file's appearance shows the program has finished opening its book. The wait
        // allows up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(snapshotOf(book)), 20000);
        QVERIFY(QFileInfo::exists(root + "/Documents/Tavimo/tv品名ファイル.tvf"));
        // On Unix, terminate() sends SIGTERM.
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // A normal exit with code 0, no snapshot and one backup shows the book was closed
        // properly.
        QVERIFY(!QFileInfo::exists(snapshotOf(book)));
        QCOMPARE(backupsOf(book).size(), qsizetype(1));
    }
};

TAVIMO_APP_TEST_MAIN(LedgerBookTest)
#include "tst_ledgerbook.moc"
