/*
 * Builds the text import and export actions and runs them. Each command asks for a file through
 * prompts(), runs the core's reader or writer under a busy window, then refreshes the pages or
 * announces the file through MainWindow. The four tab-separated kinds share one export and one
 * import command, which take captions and titles from kExchanges by TextFileKind value, so that
 * table has to follow the enum's order. Imports need an open, writable book, while exports need
 * only an open one. A new book made from text is first written to its file and then opened like
 * any other book.
 */
#include "app/commands/TextExchangeCommands.h"

#include "app/commands/FileCommands.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"
#include "ledger/TextImport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

namespace tavimo {

namespace {

const QString kTextFilter = QStringLiteral("テキストファイル(*.txt)|*.txt");
const QString kImportFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv|全てのファイル(*.*)|*.*");

// The captions and dialog titles of one text kind; the two names become the object names of its
// export and import actions.
struct ExchangeInfo {
    const char* exportName;
    const char16_t* exportCaption;
    const char16_t* exportTitle;
    const char* importName;
    const char16_t* importCaption;
    const char16_t* importTitle;
};

// In the order of TextFileKind.
constexpr ExchangeInfo kExchanges[] = {
    {"exportAction", u"家計簿データをテキスト形式でエクスポート(&K)",
     u"家計簿データ(テキスト形式)のエクスポート", "importAction",
     u"家計簿データ(テキスト形式)をインポート(&K)", u"家計簿データ(テキスト形式)のインポート"},
    {"exportGoodsAction", u"登録品名をテキスト形式でエクスポート(&G)", u"ユーザー登録品名のエクスポート",
     "importGoodsAction", u"登録品名(テキスト形式)をインポート(&G)", u"品名データ(テキスト形式)のインポート"},
    {"exportEventAction", u"予定・記念日をテキスト形式でエクスポート(&E)", u"予定・記念日のエクスポート",
     "importEventAction", u"予定・記念日(テキスト形式)をインポート(&E)", u"予定・記念日のインポート"},
    {"exportDiaryAction", u"日記をテキスト形式でエクスポート(&D)", u"日記・メモのエクスポート",
     "importDiaryAction", u"日記(テキスト形式)をインポート(&D)", u"日記・メモのインポート"},
};

// Shows a progress window while `work` runs: reading or writing a 20-year book takes a moment.
template <class F>
auto withProgress(MainWindow& window, const QString& label, F&& work) {
    // A range of 0 to 0 shows a busy bar with no percentage, and with no cancel button the work
    // cannot be stopped.
    QProgressDialog progress(label, QString(), 0, 0, &window);
    progress.setObjectName(QStringLiteral("exchangeProgress"));
    progress.setWindowTitle(QStringLiteral("タビモ家計簿"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    // Lets the progress window paint before `work` holds the event thread. The window closes when
    // it leaves scope on return, and the result of `work` is returned unchanged.
    QApplication::processEvents();
    return work();
}

bool writableBook(MainWindow& window) {
    return window.book() && window.book()->isOpen() && !window.book()->isReadOnly();
}

// The pages show the book again after it changed under them.
void showChangedBook(MainWindow& window) {
    window.bookChanged();
    window.moveToDate(window.book()->currentDate());
}

// "…に書き出しました" in the status bar once the file is whole.
void announceWritten(MainWindow& window, const QString& path) {
    window.announce(QFileInfo(path).fileName() + QStringLiteral("に書き出しました"));
}

} // namespace

// The window owns each action, and passing the window as the connection context drops the link
// when the window goes.
void makeTextExchangeActions(MainWindow& window) {
    auto make = [&window](const char* name, const char16_t* caption, auto command) {
        auto* action = new QAction(QString::fromUtf16(caption), &window);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, &window, command);
        return action;
    };
    // The bound of 4 matches the four rows of kExchanges, which are indexed by TextFileKind value.
    for (int i = 0; i < 4; ++i) {
        const TextFileKind kind = TextFileKind(i);
        make(kExchanges[i].exportName, kExchanges[i].exportCaption,
             [&window, kind] { exportTextCommand(window, kind); });
        make(kExchanges[i].importName, kExchanges[i].importCaption,
             [&window, kind] { importTextCommand(window, kind); });
    }
    make("importCreateNewAction", u"家計簿データ(テキスト形式)をインポートして新規作成(&N)",
         [&window] { importCreateNewCommand(window); });
    make("exportCsvAction", u"CSV形式でエクスポート(&C)", [&window] { exportSummaryCsvCommand(window); });
}

// Export needs only an open book, so a read-only book can still be written out; the proposed file
// name comes from the kind and today's date.
void exportTextCommand(MainWindow& window, TextFileKind kind) {
    if (!window.book() || !window.book()->isOpen()) return;
    const ExchangeInfo& info = kExchanges[int(kind)];
    const QString name = toQString(proposedExportName(kind, MDate::today()));
    const QString path = prompts().saveFile(&window, QString::fromUtf16(info.exportTitle),
                                            window.book()->folder(), name, kTextFilter, true);
    if (path.isEmpty()) return;
    Ledger& book = window.book()->ledger();
    // The status bar speaks only when the writer reports success. After an events export, a
    // writable book is marked changed whether or not the write succeeded.
    if (withProgress(window, QStringLiteral("エクスポートしています..."),
                     [&] { return exportTextFile(book, kind, toMString(path)); }))
        announceWritten(window, path);
    // The events export mends note references that point nowhere.
    if (kind == TextFileKind::Events && !window.book()->isReadOnly()) window.bookChanged();
}

void importTextCommand(MainWindow& window, TextFileKind kind) {
    // Reading into the book needs it open and not read only.
    if (!writableBook(window)) return;
    const ExchangeInfo& info = kExchanges[int(kind)];
    const QString path =
        prompts().openFile(&window, QString::fromUtf16(info.importTitle), window.dataFolder(), kImportFilter);
    if (path.isEmpty()) return;
    Ledger& book = window.book()->ledger();
    const MString file = toMString(path);
    // The switch covers each kind; the empty result after it is reached only by a value outside
    // the enum.
    const ImportResult result = withProgress(window, QStringLiteral("インポートしています..."), [&] {
        switch (kind) {
        case TextFileKind::HouseholdData:
            return importHouseholdData(book, file);
        case TextFileKind::Goods:
            return importPrivateGoods(book, file);
        case TextFileKind::Events:
            return importEvents(book, file);
        case TextFileKind::Diary:
            return importDiary(book, file);
        }
        return ImportResult{};
    });
    // Only a failed household import is fatal: the views are cleared, then the book is closed.
    // Other kinds refresh the pages even after a failure.
    if (kind == TextFileKind::HouseholdData && result.outcome == ImportOutcome::Failed) {
        MsgBox(u"家計簿データインポート時エラーが発生しました。");
        window.clearViews();
        window.closeBook();
        return;
    }
    showChangedBook(window);
}

void importCreateNewCommand(MainWindow& window) {
    const QString text =
        prompts().openFile(&window, QStringLiteral("家計簿データ(テキスト形式)をインポートして新規作成"),
                           window.dataFolder(), kTextFilter);
    // closeCheck runs only after a source file is chosen and may refuse. If the target name is
    // declined after it, the current book stays open.
    if (text.isEmpty() || !window.closeCheck()) return;
    QString target = prompts().saveFile(&window, QStringLiteral("作成する家計簿ファイル名"),
                                        window.dataFolder(), QStringLiteral("ユーザーの家計簿.tdb"),
                                        QStringLiteral("家計簿ファイル(*.tdb)|*.tdb"), true);
    if (target.isEmpty()) return;
    // From here on, the current book is closed before the import, so a failed import leaves no
    // book open.
    target = withBookExtension(target);
    if (window.book()) {
        window.clearViews();
        window.closeBook();
    }
    // A fresh ledger on the window's folders takes in the text and writes `target`. The window
    // then opens that file rather than keeping this object.
    Ledger fresh(window.folders());
    const bool made = withProgress(window, QStringLiteral("インポートしています..."), [&] {
        return importIntoNewBook(fresh, toMString(text), toMString(target));
    });
    if (made) window.openBook(target);
}

void exportSummaryCsvCommand(MainWindow& window) {
    // The command does nothing unless the summary page exists, is visible and has a CSV list.
    auto* page = dynamic_cast<SummaryPage*>(window.page(Page::Summary));
    if (!window.book() || !window.book()->isOpen() || !page || !page->isVisible() || !page->csvAvailable())
        return;
    QString path = prompts().saveFile(&window, QStringLiteral("一覧表のエクスポート"),
                                      window.book()->folder(), page->listTitle() + QStringLiteral("の一覧"),
                                      QStringLiteral("CSVファイル(*.csv)|*.csv"), true);
    if (path.isEmpty()) return;
    path = withExtensionWhenNone(path, QStringLiteral("csv"));
    const std::string bytes = page->csvBytes();
    QFile out(path);
    // The file is truncated first. Success needs the whole byte count written and a successful
    // flush; anything less shows the error box and no announcement.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.flush())
        MsgBox(u"指定したファイルに書き込めませんでした。");
    else
        announceWritten(window, path);
}

} // namespace tavimo
