/*
 * Builds the moving-in actions on the main window and carries them out against the open book.
 * Importing runs the foreign-import dialog and, when it booked anything, tells the window the book
 * changed and moves to the book's date. The two exports share exportWhole, which asks for a path,
 * refuses targets that mayExportTo turns down, shows a busy dialog and writes the bytes a lambda
 * makes from the ledger. The balances question needs a writable book and, on a new book, is
 * retried on a timer until the window is visible.
 */
#include "app/commands/MovingInCommands.h"

#include "app/commands/FileCommands.h"
#include "app/dialogs/ForeignImportDialog.h"
#include "app/dialogs/OpeningBalancesDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "foundation/Folders.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/ExportTarget.h"
#include "ledger/JournalExport.h"
#include "ledger/Ledger.h"
#include "statements/ForeignExport.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <string>

namespace tavimo {

namespace {

// The user's saved column mappings, beside the program's other data of the user.
MString profilesPath(const MainWindow& window) {
    const MString folder = appDataFolder(window.folders(), kDataFolderName, true);
    // An empty folder gives an empty path rather than a bare file name.
    return folder.empty() ? MString() : joinPath(folder.view(), u"取込設定.txt");
}

bool writableBook(MainWindow& window) {
    return window.book() && window.book()->isOpen() && !window.book()->isReadOnly();
}

// Asks for the file, refuses the book's own files, writes the bytes `make` gives and says so.
template <class Make>
void exportWhole(MainWindow& window, const QString& title, const QString& name, const QString& filter,
                 const QString& extension, Make&& make) {
    if (!window.book() || !window.book()->isOpen()) return;
    QString path = prompts().saveFile(&window, title, window.book()->folder(), name, filter, true);
    if (path.isEmpty()) return;
    // A name typed without an extension gets the command's own: "book" becomes "book.csv" for the
    // CSV export, while "book.txt" stays as typed.
    path = withExtensionWhenNone(path, extension);
    Ledger& book = window.book()->ledger();
    if (!mayExportTo(book, toMString(path))) {
        MsgBox(MString(kExportTargetRefused).append(toMString(path)));
        return;
    }
    // Twenty years of entries take a moment.
    QProgressDialog progress(QStringLiteral("エクスポートしています..."), QString(), 0, 0, &window);
    progress.setObjectName(QStringLiteral("exchangeProgress"));
    progress.setWindowTitle(QStringLiteral("タビモ家計簿"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    // The dialog gets painted before the write blocks the event loop.
    QApplication::processEvents();
    // The export text is made only now, while the busy dialog is on screen.
    const bool written = writeExportFile(book, toMString(path), make(book));
    progress.reset();
    if (!written) {
        MsgBox(u"指定したファイルに書き込めませんでした。");
        return;
    }
    window.announce(QFileInfo(path).fileName() + QStringLiteral("に書き出しました"));
}

void askOpeningBalancesWhenShown(QPointer<MainWindow> window, int triesLeft) {
    if (!window) return;
    if (window->isVisible()) {
        openingBalancesCommand(*window);
    } else if (triesLeft > 0) {
        // Each retry waits 100 ms, so 600 tries give the window about a minute to appear, after
        // which the question is dropped; the QPointer ends the chain if the window is destroyed
        // meanwhile.
        QTimer::singleShot(100, window.data(),
                           [window, triesLeft] { askOpeningBalancesWhenShown(window, triesLeft - 1); });
    }
}

QString todayStamp() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

void makeMovingInActions(MainWindow& window) {
    auto make = [&window](const char* name, const char16_t* caption, auto command) {
        auto* action = new QAction(QString::fromUtf16(caption), &window);
        action->setObjectName(QString::fromLatin1(name));
        // The window is the connection's context, so the lambdas, which hold the window by
        // reference, are disconnected when it goes.
        QObject::connect(action, &QAction::triggered, &window, command);
        return action;
    };
    make("importOtherBookAction", u"他の家計簿からの取込(&K)", [&window] { importOtherBookCommand(window); });
    make("exportJournalAction", u"複式簿記の仕訳形式でエクスポート(&J)",
         [&window] { exportJournalCommand(window); });
    make("exportCommonCsvAction", u"全データをCSV形式でエクスポート(&A)",
         [&window] { exportCommonCsvCommand(window); });
    make("openingBalancesAction", u"今日の口座残高を設定(&B)", [&window] { openingBalancesCommand(window); });
}

void importOtherBookCommand(MainWindow& window) {
    if (!writableBook(window)) return;
    // The dialog lives on the stack and the QPointer clears when it is destroyed, so a second
    // trigger while exec() runs its event loop is refused instead of opening another dialog.
    static QPointer<ForeignImportDialog> open;
    if (open) {
        MsgBox(u"インポート処理中のため、実行できません。");
        return;
    }
    ForeignImportDialog form(window.book()->ledger(), profilesPath(window), &window);
    open = &form;
    form.exec();
    if (form.booked()) {
        window.bookChanged();
        window.moveToDate(window.book()->currentDate());
    }
}

void exportJournalCommand(MainWindow& window) {
    exportWhole(window, QStringLiteral("複式簿記の仕訳形式でエクスポート"),
                QStringLiteral("家計簿_") + todayStamp() + QStringLiteral(".journal"),
                QStringLiteral("仕訳ファイル(*.journal)|*.journal|全てのファイル(*.*)|*.*"),
                QStringLiteral("journal"), [](Ledger& book) { return journalText(book); });
}

void exportCommonCsvCommand(MainWindow& window) {
    exportWhole(window, QStringLiteral("全データをCSV形式でエクスポート"),
                QStringLiteral("家計簿_") + todayStamp() + QStringLiteral(".csv"),
                QStringLiteral("CSVファイル(*.csv)|*.csv"), QStringLiteral("csv"),
                [](Ledger& book) { return commonLayoutCsv(book); });
}

bool openingBalancesCommand(MainWindow& window) {
    if (!writableBook(window)) return false;
    OpeningBalancesDialog form(window.book()->ledger(), &window);
    form.exec();
    // A dialog that booked nothing leaves the book, the date and the status line untouched.
    if (form.booked() == 0) return false;
    window.bookChanged();
    window.moveToDate(window.book()->currentDate());
    window.announce(QStringLiteral("口座残高を設定しました"));
    return true;
}

void offerOpeningBalances(MainWindow& window) {
    // At the first start the book is made before the window shows: the question waits for it.
    askOpeningBalancesWhenShown(&window, 600);
}

} // namespace tavimo
