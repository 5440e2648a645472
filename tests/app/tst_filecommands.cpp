// The file menu: open, save, save as, new and the goods-name file commands.
#include "ShellTestSupport.h"
#include "app/commands/FileCommands.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/File.h"
#include "store/BookFile.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {
// Name of the book that startUp opens in the data folder of a fresh home. The tests build its full
// path with data() and expect the window to be back on this path after a failed or no-op save-as.
const QString kDefaultBook = QStringLiteral("ユーザーの家計簿.tdb");

// SHA-1 of the file's whole contents, or an empty array when the file cannot be opened. No real
// SHA-1 result is empty, so a missing file never matches a readable one. The tests compare digests
// to show that bytes were left alone or copied exactly.
QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}
} // namespace

// Drives the main window's file and goods-file commands by action object name. ScriptedPrompts
// answers file dialogs from its files queue and records their titles and start folders.
// ScriptedMessages records message boxes and supplies the queued answer.
class FileCommandsTest : public QObject {
    Q_OBJECT

    // A started window on the default book of a fresh home.
    struct Started {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        // Members are built in declaration order, so home.context exists before the window is
        // constructed. The window is destroyed first, while the home and both scripted answerers
        // still exist.
        MainWindow window{home.context};
        Started() { window.startUp({}, home.root()); }
        // Joins a bare file name onto the home's data folder with "/", giving the form the window
        // reports for book and goods-file paths.
        QString data(const QString& name) const { return home.data() + "/" + name; }
    };

private slots:
    // Each row checks a different part of the extension rule. A name with no extension gets .tdb
    // added, another extension is replaced, an upper-case .TDB comes back lower-case, and a dot in
    // a folder name is not taken as the file's extension.
    void bookExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "/d/新しい"
                              << "/d/新しい.tdb";
        QTest::newRow("txt replaced") << "/d/新しい.txt"
                                      << "/d/新しい.tdb";
        QTest::newRow("upper case") << "/d/新しい.TDB"
                                    << "/d/新しい.tdb";
        QTest::newRow("dot in folder") << "/d.x/新しい"
                                       << "/d.x/新しい.tdb";
    }
    void bookExtension() {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QCOMPARE(withBookExtension(chosen), expected);
    }

    // Save As with a .txt name writes and opens 控え.tdb rather than the typed name, with the dialog
    // starting in the data folder. The default book file stays on disk and no .txt file is
    // created.
    void saveAsCopiesAndOpensTheNewName() {
        Started s;
        // The queued path answers the next file dialog, as if the user had typed a .txt name.
        s.prompts.files = {s.data("控え.txt")};
        test::trigger(s.window, "fileSaveAsAction");
        QCOMPARE(s.prompts.titles, QStringList({"名前を付けて保存"}));
        QCOMPARE(s.prompts.folders, QStringList({s.home.data()}));
        QCOMPARE(s.window.book()->path(), s.data("控え.tdb"));
        QCOMPARE(s.window.windowTitle(), QStringLiteral("Tavimo - 控え.tdb"));
        QVERIFY(QFileInfo::exists(s.data(kDefaultBook)));
        QVERIFY(!QFileInfo::exists(s.data("控え.txt")));
        QVERIFY(s.messages.empty());
    }

    void saveAsOntoAHeldFileReopensTheOldBook() {
        Started s;
        const QString held = s.data("使用中.tdb");
        QVERIFY(ShellHome::makeBook(held));
        // The held book's bytes are taken before the attempt so the test can prove the failed Save
        // As wrote nothing into it.
        const QByteArray before = digest(held);
        File holder;
        // The holder stays open until the test returns, so the Save As target is in use for the
        // whole command.
        QVERIFY(holder.open(toMString(held), File::ReadWriteDenyWrite));
        s.prompts.files = {held};
        test::trigger(s.window, "fileSaveAsAction");
        QCOMPARE(test::messageTexts(s.messages), QStringList({"新しいファイルの作成に失敗しました。\n\n作成し"
                                                              "ようとしているファイルは現在使用されているか、"
                                                              "書込が禁止されています。"}));
        // After the failure the window must still have a book, namely the default one reopened,
        // and not be left with none.
        QVERIFY(s.window.book());
        QCOMPARE(s.window.book()->path(), s.data(kDefaultBook));
        QCOMPARE(digest(held), before);
    }

    // Choosing the open book's own path in Save As gives no message and leaves the path unchanged.
    void saveAsOntoItselfKeepsTheBook() {
        Started s;
        s.prompts.files = {s.data(kDefaultBook)};
        test::trigger(s.window, "fileSaveAsAction");
        QVERIFY(s.messages.empty());
        QCOMPARE(s.window.book()->path(), s.data(kDefaultBook));
    }

    // No paths are queued, so each of the three dialogs is cancelled. Comparing the session
    // pointer shows nothing was closed or reopened, and the titles show that all three dialogs did
    // appear, in order.
    void cancelledDialogsLeaveTheBookAsItWas() {
        Started s;
        BookSession* before = s.window.book();
        test::trigger(s.window, "fileSaveAsAction");
        test::trigger(s.window, "fileNewAction");
        test::trigger(s.window, "fileOpenAction");
        QCOMPARE(s.window.book(), before);
        QCOMPARE(s.prompts.titles,
                 QStringList({"名前を付けて保存", "ファイルを新規作成", "家計簿ファイルを開く"}));
    }

    void newCreatesAndOpensTheBook() {
        Started s;
        // The name has no extension, so the created book is expected at 新規.tdb.
        s.prompts.files = {s.data("新規")};
        test::trigger(s.window, "fileNewAction");
        QCOMPARE(s.window.book()->path(), s.data("新規.tdb"));
        QVERIFY(s.window.isVisible());
        QVERIFY(s.messages.empty());
        // Over an existing book the user is asked; no leaves nothing open.
        s.prompts.files = {s.data(kDefaultBook)};
        // Answer 0 is the refusal of the overwrite question that follows.
        s.messages.answer(0);
        test::trigger(s.window, "fileNewAction");
        const QStringList texts = test::messageTexts(s.messages);
        // Two messages are expected, in order: the question about the existing book, then the
        // notice that the book could not be created.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith("作成しようとしている家計簿ファイルは既に存在しています。"));
        QCOMPARE(texts[1], QStringLiteral("家計簿ファイルを作成することができませんでした。"));
        QVERIFY(!s.window.book());
        QCOMPARE(s.window.windowTitle(), QStringLiteral("Tavimo - 開いているファイルはありません"));
    }

    void openReplacesTheBook() {
        Started s;
        const QString other = s.data("別.tdb");
        // A second book must exist on disk before it can be opened.
        QVERIFY(ShellHome::makeBook(other));
        s.prompts.files = {other};
        test::trigger(s.window, "fileOpenAction");
        QCOMPARE(s.window.book()->path(), other);
        // The opened path must head the recent-files list in the window's settings.
        QCOMPARE(s.window.appSettings().recentFiles.first(), other);
    }

    void saveWritesTheSettingsBlockAtOnce() {
        Started s;
        // The month view is chosen and then Save is triggered, with no other step in between.
        test::trigger(s.window, "viewMonthAction");
        test::trigger(s.window, "fileSaveAction");
        BookFile look;
        // The file is read back through a separate BookFile, outside the window, so only what Save
        // actually wrote is seen.
        QCOMPARE(look.openForInspection(toMString(s.data(kDefaultBook))), int(BookFile::Opened));
        QVERIFY(look.loadRecords());
        // The settings block is found by kind and value; the test fails if Save did not write it.
        RecordTag* block = look.tags().findKindValue(30, 132);
        QVERIFY(block);
        // One byte of the block's body must read 1 once the month view has been chosen and saved.
        QCOMPARE(int(look.body(block)[4 + 38]), 1);
    }

    void sharedGoodsFileKeptWhenTheUserSaysNo() {
        Started s;
        const QString shared = s.home.shared() + "/tv品名ファイル.tvf";
        QFile file(shared);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        // Answer 0 declines the overwrite, so the file holding "mine" must survive.
        s.messages.answer(0);
        test::trigger(s.window, "goodsCreateSharedDocumentsAction");
        QCOMPARE(test::messageTexts(s.messages),
                 QStringList({"既に品名ファイルがあります。上書きしてよろしいですか？"}));
        // The overwrite question is shown with the MsgError type.
        QCOMPARE(s.messages.shown()[0].type, int(MsgError));
        QFile again(shared);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("mine"));
        // Yes copies the data folder's goods file there.
        s.messages.clear();
        s.messages.answer(1);
        test::trigger(s.window, "goodsCreateSharedDocumentsAction");
        // After yes, exactly one message box appears on this run. The shared copy then matches the
        // data folder's goods file byte for byte.
        QCOMPARE(s.messages.shown().size(), size_t(1));
        QCOMPARE(digest(shared), digest(s.data("tv品名ファイル.tvf")));
    }

    void goodsFileInUseByTheBookIsNotReplaced() {
        Started s;
        // The open book holds the data folder's goods file, which is the file this command would
        // replace.
        QCOMPARE(s.window.book()->goodsFilePath(), s.data("tv品名ファイル.tvf"));
        s.messages.answer(1);
        // Even after yes, the last message must be the copy-failure notice, because the file is in
        // use by the book.
        test::trigger(s.window, "goodsCreateMyDocumentsAction");
        QCOMPARE(test::messageTexts(s.messages).last(),
                 QStringLiteral("コピーに失敗しました。\n\n上書きしようとしているファイルを使用中か、\n"
                                "ファイル属性が[読み取り専用]になっています。"));
    }

    void goodsFileRecreatedBesideTheBook() {
        Started s;
        s.messages.answer(1);
        // After yes, the overwrite question is followed by the recreated notice. The book stays
        // open at the same path, and the goods file becomes a byte copy of the program folder's
        // .msr file.
        test::trigger(s.window, "goodsCreateAction");
        QCOMPARE(test::messageTexts(s.messages),
                 QStringList({"既に品名ファイルがあります。上書きしてよろしいですか？",
                              "品名ファイルを再作成しました。"}));
        QVERIFY(s.window.book());
        QCOMPARE(s.window.book()->path(), s.data(kDefaultBook));
        QCOMPARE(digest(s.data("tv品名ファイル.tvf")), digest(s.home.program() + "/tv品名ファイル.msr"));
    }

    void goodsUpdateWithNothingNewSaysSo() {
        Started s;
        // On a fresh book the update finds no new goods names and shows that single notice.
        test::trigger(s.window, "goodsUpdateAction");
        QCOMPARE(test::messageTexts(s.messages), QStringList({"追加された品名はありません。"}));
    }
};

TAVIMO_APP_TEST_MAIN(FileCommandsTest)
#include "tst_filecommands.moc"
