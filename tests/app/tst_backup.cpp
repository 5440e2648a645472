// Putting a dated backup back in place of its book.
#include "ShellTestSupport.h"
#include "app/commands/BackupRestore.h"
#include "app/shell/BookSession.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {
// An unreadable or missing file yields an empty array, so the comparisons treat it like an empty
// file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// Truncate matters when fewer bytes are written back, as in the cut-short case: without it the old
// tail would remain. A failed open writes nothing.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}
} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // Names follow ~<book>~<six ASCII digits>. Each row with an empty book column expects refusal,
    // and "~~240131" fails because its book part is empty.
    void backupNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("book"); // empty: refused
        QTest::newRow("dated backup") << "~家計簿~240131"
                                      << "家計簿";
        QTest::newRow("shortest") << "~a~240131"
                                  << "a";
        QTest::newRow("no leading tilde") << "家計簿~240131" << QString();
        QTest::newRow("four digits") << "~家計簿~2401" << QString();
        QTest::newRow("eight characters") << "~~240131" << QString();
        QTest::newRow("letter among the digits") << "~家計簿~24013x" << QString();
        QTest::newRow("full-width digits") << "~家計簿~２４０１３１" << QString();
        QTest::newRow("no tilde before the date") << "~家計簿_240131" << QString();
    }
    void backupNames() {
        QFETCH(QString, name);
        QFETCH(QString, book);
        const auto got = bookNameOfBackup(name);
        // value_or maps a refusal to an empty string, so one column covers both outcomes.
        QCOMPARE(got.value_or(QString()), book);
    }

    void refusedNameStopsWithTheMessage() {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        BookSession* open = window.book();
        // The chosen file lacks the leading tilde, so the restore stops after its one prompt with
        // a single message, and the same session stays open.
        prompts.files = {home.data() + "/tvBackup/家計簿~240131.bak"};
        test::trigger(window, "backupRestoreAction");
        QCOMPARE(test::messageTexts(messages), QStringList({"処理を中断しました"}));
        QCOMPARE(window.book(), open);
        QCOMPARE(prompts.titles, QStringList({"バックアップファイルの復元"}));
    }

    void withNoBookOpenTheBookGoesToTheDataFolder() {
        ShellHome home;
        home.prepareData();
        QDir(home.root()).mkpath("usb");
        // The backup sits outside the data folder and no book is open, so the restored book's
        // place comes from the data folder.
        const QString backup = home.root() + "/usb/~家計簿~240131.bak";
        QVERIFY(ShellHome::makeBook(backup));
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        prompts.files = {backup};
        test::trigger(window, "backupRestoreAction");
        // The folder prompt is offered the data folder's tvBackup, which exists afterwards.
        QCOMPARE(prompts.folders, QStringList({home.data() + "/tvBackup"}));
        QVERIFY(QFileInfo(home.data() + "/tvBackup").isDir());
        QVERIFY(window.book());
        // The book name is the backup's name without its tildes and date, so ~家計簿~240131.bak
        // restores as 家計簿.tdb.
        QCOMPARE(window.book()->path(), home.data() + "/家計簿.tdb");
        QVERIFY(messages.empty());
        // No temporary .restore~ file is left behind after a successful restore.
        QVERIFY(!QFileInfo::exists(home.data() + "/家計簿.tdb.restore~"));
    }

    void restoringTodaysBackupOfTheOpenBook() {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const QString book = window.book()->path();
        // Closing writes today's backup; the book is then changed.
        window.closeBook();
        const QStringList backups = QDir(home.data() + "/tvBackup").entryList({"*.bak"});
        QCOMPARE(backups.size(), 1);
        QCOMPARE(window.openBook(book), MainWindow::OpenResult::Opened);
        window.refreshTitle();
        test::trigger(window, "viewMonthAction");
        QVERIFY(window.book()->settings().monthSoFar());

        const QString chosen = home.data() + "/tvBackup/" + backups.first();
        const QByteArray chosenBytes = readAll(chosen);
        prompts.files = {chosen};
        // This answers yes to the overwrite question, the only message this restore raises.
        messages.answer(1);
        test::trigger(window, "backupRestoreAction");
        const QStringList texts = test::messageTexts(messages);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(
            texts.first(),
            "復元しようとしているものと同じ名前の家計簿ファイルがあります。\n上書きしてよろしいですか？\n\n"
            "上書きしようとしているファイル名：\n" +
                book);
        // The book it replaced is kept as a .bak safety copy beside it.
        QVERIFY(QFileInfo::exists(book + ".bak"));
        QVERIFY(window.book());
        QCOMPARE(window.book()->path(), book);
        // The backup as it was chosen, not the one the close wrote over it.
        QVERIFY(!window.book()->settings().monthSoFar());
        // And the chosen backup still holds what it held: the state thrown away is in the .bak.
        QCOMPARE(readAll(chosen), chosenBytes);
    }

    // A damaged backup (cut short, or its directory garbled) replaces nothing: the open book stays
    // open and untouched, and no safety copy is made.
    void aDamagedBackupIsRefusedBeforeAnythingIsReplaced() {
        // Both kinds of damage are tried, each in a fresh home: the file cut to half its length,
        // or every seventh byte of its last 200 flipped with 0x5A.
        for (const bool cut : {true, false}) {
            ShellHome home;
            ScriptedMessages messages;
            ScriptedPrompts prompts;
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            const QString book = window.book()->path();
            QDir(home.data()).mkpath("tvBackup");
            const QString backup = home.data() + "/tvBackup/~ユーザーの家計簿~240131.bak";
            QVERIFY(ShellHome::makeBook(backup));
            QByteArray bytes = readAll(backup);
            if (cut)
                bytes.truncate(bytes.size() / 2);
            else
                for (qsizetype i = bytes.size() - 200; i < bytes.size(); i += 7)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            writeAll(backup, bytes);
            const QByteArray bookBytes = readAll(book);
            prompts.files = {backup};
            messages.answer(1);
            test::trigger(window, "backupRestoreAction");
            const QStringList texts = test::messageTexts(messages);
            // On failure every message is printed, joined with "|".
            QVERIFY2(!texts.isEmpty() &&
                         texts.last().startsWith("選択したバックアップファイルは壊れているため"),
                     qPrintable(texts.join("|")));
            QVERIFY(window.book());
            QCOMPARE(window.book()->path(), book);
            QVERIFY(window.book()->isOpen());
            QCOMPARE(readAll(book), bookBytes);
            // The check happens before anything is copied, so no safety copy exists.
            QVERIFY(!QFileInfo::exists(book + ".bak"));
        }
    }

    void aFailedSafetyCopyStopsTheRestore() {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const QString book = window.book()->path();
        QDir(home.data()).mkpath("tvBackup");
        const QString backup = home.data() + "/tvBackup/~ユーザーの家計簿~240131.bak";
        QVERIFY(ShellHome::makeBook(backup));
        // A folder in the way of the safety copy.
        QVERIFY(QDir().mkpath(book + ".bak/x"));
        const QByteArray bookBytes = readAll(book);
        prompts.files = {backup};
        messages.answer(1);
        test::trigger(window, "backupRestoreAction");
        const QStringList texts = test::messageTexts(messages);
        QVERIFY2(texts.last().startsWith("現在の家計簿ファイルの控えを作成できなかったため"),
                 qPrintable(texts.join("|")));
        QVERIFY(window.book());
        QCOMPARE(window.book()->path(), book);
        QCOMPARE(readAll(book), bookBytes);
    }

    void answeringNoToTheOverwriteStops() {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        QDir(home.data()).mkpath("tvBackup");
        const QString backup = home.data() + "/tvBackup/~ユーザーの家計簿~240131.bak";
        QVERIFY(ShellHome::makeBook(backup));
        prompts.files = {backup};
        // Answering no to the overwrite question stops with the same message as a refused name,
        // and no safety copy is made.
        messages.answer(0);
        test::trigger(window, "backupRestoreAction");
        QCOMPARE(test::messageTexts(messages).last(), QStringLiteral("処理を中断しました"));
        QVERIFY(!QFileInfo::exists(window.book()->path() + ".bak"));
    }
};

// The test class is declared in this .cpp, so its moc output is included after the main macro.
TAVIMO_APP_TEST_MAIN(BackupTest)
#include "tst_backup.moc"
