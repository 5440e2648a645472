/*
 * Builds and runs the program's main window: actions, menus, the top date panel and the page tabs
 * are made once at construction. startUp picks a book from an ordered list of candidates and opens
 * it through a BookSession. book_ is the state every command shares: commands do nothing without
 * it and writing ones stop on a read-only book. Page switches go through pageChanged, which first
 * asks the page left to finish its edits. Closing runs closeCheck and then endSession, while files
 * dropped on the window or handed over by a second copy enter through receiveFile and are handled
 * later by queued calls.
 */
#include "app/shell/MainWindow.h"

#include "app/shell/FileNames.h"

#include "app/commands/CalendarCommands.h"
#include "app/commands/EditCommands.h"
#include "app/commands/InputCommands.h"
#include "app/commands/MovingInCommands.h"
#include "app/commands/PageCommands.h"
#include "app/commands/PrintCommands.h"
#include "app/commands/TextExchangeCommands.h"

#include "app/commands/HelpCommands.h"
#include "app/commands/StatementImport.h"
#include "app/commands/ViewCommands.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/dialogs/FixedChargesDialog.h"
#include "app/dialogs/PasswordSettingsDialog.h"
#include "app/dialogs/StatementImportDialog.h"
#include "app/pages/CalendarPage.h"
#include "app/pages/PageFrame.h"
#include "app/pages/Pages.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/ColourSchemes.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/shell/SingleInstance.h"
#include "app/widgets/DateBarPeriod.h"
#include "app/widgets/WatchBarPanel.h"
#include "foundation/DateFormat.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/BudgetOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsFile.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace tavimo {

namespace {

// The column of the top panel and the pages. Wrapped texts on a page would make it ask the
// page area for its preferred height at the given width, and the area would then scroll a page
// that fits at its minimum; the pages take the height they get instead.
class PageColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    bool hasHeightForWidth() const override { return false; }
};
// The title used whenever no book is open, set at construction and by closeBook.
const QString kNoFileTitle = QStringLiteral("Tavimo - 開いているファイルはありません");

// Messages of the open, create and close paths. kWrongPassword follows each refused password in
// openBook's loop, which keeps asking until the prompt is cancelled.
constexpr char16_t kWrongPassword[] = u"パスワードが一致しません。\n\n正しいパスワードを入力してください。";
constexpr char16_t kCannotOpen[] = u"家計簿ファイルを開くことができませんでした。";
constexpr char16_t kInUse[] = u"このファイルは、\n他のユーザーまたはアプリが使用中です。";
constexpr char16_t kCannotCreate[] = u"家計簿ファイルを作成することができませんでした。";
constexpr char16_t kConfirmClose[] = u"現在開いているファイルを閉じてよろしいですか？";
constexpr char16_t kDiscardReceipt[] =
    u"レシート入力データが残っています。\n\n一枚のレシートを全て入力したら、[レシート書込]"
    u"ボタンを押してください。"
    u"\n書込まないとデータとして反映されません。\n\nこのデータを破棄してよろしいですか？";
constexpr char16_t kStopped[] = u"処理を中断しました。";

// Commands that write the book or export from it: off in read-only mode and without a book.
// Commands not built yet are found by name once they are.
// clang-format off
const char* const kWritingActions[] = {
    "fileSaveAction",
    "printAction",
    "fileSaveAsAction",
    "fileNewAction",
    "printPreviewAction",
    "printSettingsAction",
    "importAction",
    "importGoodsAction",
    "importCreateNewAction",
    "importEventAction",
    "importDiaryAction",
    "exportAction",
    "exportGoodsAction",
    "exportEventAction",
    "exportDiaryAction",
    "backupRestoreAction",
    "goodsCreateAction",
    "fixedInputAction",
    "editAction",
    "removeAction",
    "undoAction",
    "pasteAction",
    "usualAction",
    "setTagAction",
    "calcBalanceAction",
    "moveUpAction",
    "moveDownAction",
    "accountListAction",
    "bookSettingsAction",
    "importOtherBookAction",
    "exportJournalAction",
    "exportCommonCsvAction",
    "openingBalancesAction",
};
// clang-format on

int floorHalf(int value) {
    // Halves with rounding toward negative infinity, where C++ division truncates toward zero: 5
    // gives 2 but -5 gives -3. A window wider than its monitor is therefore offset by a consistent
    // floored half.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Only a "(&" after the first character cuts the caption; any "&" left over is then removed.
// "カウントダウン&Today" has no "(&" and becomes "カウントダウンToday".
QString plainCaption(QString caption) {
    // "ファイルを開く(&O)" reads "ファイルを開く" in a hint.
    const qsizetype paren = caption.lastIndexOf(QStringLiteral("(&"));
    if (paren > 0) caption.truncate(paren);
    return caption.remove(u'&');
}
} // namespace

// ---- process context ----

QString findProgramFolder() {
    // The bin folder is kept unless it lacks the master goods file and ../share/tavimo holds it. A
    // build tree with the master beside the program therefore keeps the bin folder.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString master = toQString(MString(kMasterGoodsFileName));
    const QString installed = QDir::cleanPath(exeFolder + QStringLiteral("/../share/tavimo"));
    if (!QFileInfo::exists(QDir(exeFolder).filePath(master)) &&
        QFileInfo::exists(QDir(installed).filePath(master)))
        return installed;
    return exeFolder;
}

// Only the folders are filled in; every other field of the context keeps the value the type gives
// it.
ShellContext defaultShellContext() {
    ShellContext context;
    context.folders = findFolders(toMString(findProgramFolder()));
    return context;
}

// A 1920x1080 monitor with a 800x600 minimum gives height 1080*88/100 = 950 and width 950*162/100
// = 1539, placed at 190,65. On 1280x1024 the width 1459 is too wide, so it becomes 1280*8/10 =
// 1024.
QRect centredGeometry(const QRect& monitor, const QSize& minimum) {
    // Whole-number arithmetic: the fractions are dropped exactly as the rule says.
    const int height = std::max(monitor.height() * 88 / 100, minimum.height());
    int width = height * 162 / 100;
    if (width > monitor.width()) width = monitor.width() * 8 / 10;
    width = std::max(width, minimum.width());
    return QRect(monitor.left() + floorHalf(monitor.width() - width),
                 monitor.top() + floorHalf(monitor.height() - height), width, height);
}

// The size is bounded first, so the moves that follow never push the rectangle past the opposite
// edge. A 400x300 frame at 1800,100 in a 1920x1080 area is moved left to start at 1520.
QRect fittedPlacement(const QRect& frame, const QRect& area) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.top() < area.top()) fitted.moveTop(area.top());
    return fitted;
}

// ---- construction ----

MainWindow::MainWindow(QWidget* parent) : MainWindow(defaultShellContext(), parent) {}

// Actions come before menus because buildMenus adds them and looks some up by name. The top panel
// and pages are built before they join the column. The column sits in a resizable scroll area, so
// a window smaller than the layout's minimum scrolls instead of squeezing the pages.
MainWindow::MainWindow(ShellContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("MainWindow"));
    // startUp resets the settings and sets this again; this value covers a window used without
    // startUp.
    settings_.update = MDate::today().dateOnly().word();
    buildActions();
    buildMenus();
    auto* central = new QWidget(this);
    mainLayout_ = new PageColumn(central);
    mainLayout_->setContentsMargins(2, 2, 2, 2);
    mainLayout_->setSpacing(2);
    buildTopPanel();
    buildPages();
    mainLayout_->addWidget(topPanel);
    mainLayout_->addWidget(pageTabs, 1);
    pageScroller = new QScrollArea(this);
    pageScroller->setObjectName(QStringLiteral("pageScroller"));
    pageScroller->setFrameShape(QFrame::NoFrame);
    pageScroller->setWidgetResizable(true);
    pageScroller->setFocusPolicy(Qt::NoFocus);
    pageScroller->setWidget(central);
    setCentralWidget(pageScroller);
    // Tool tips of every window pass here, so that the hints switch covers the dialogs too.
    qApp->installEventFilter(this);
    // The callback reads hintsShown_ each time, so the list tool tips follow the switch without
    // being told of changes.
    qApp->installEventFilter(new ListTooltips([this] { return hintsShown_; }, this));
    noticeLink = new QPushButton(this);
    noticeLink->setObjectName(QStringLiteral("noticeLink"));
    statusBar()->addPermanentWidget(noticeLink);
    helpCommands_ = new HelpCommands(*this, noticeLink);
    setAcceptDrops(true);
    // Without a single-instance object no second copy can hand files over; with one, each received
    // path goes to receiveFile as coming from another copy.
    if (context_.instance)
        connect(context_.instance, &SingleInstance::fileReceived, this,
                [this](const QString& path) { receiveFile(path, true); });
    // Hidden until the start-up routine has chosen a book (or found none).
    setWindowTitle(kNoFileTitle);
    pageTabs->hide();
    topPanel->hide();
    // The same no-book state closeBook sets: every writing command is disabled, then New and
    // Restore, which need no book, are turned back on.
    enableFileActions(true);
    fileNewAction->setEnabled(true);
    backupRestoreAction->setEnabled(true);
    enableBookActions();
}

MainWindow::~MainWindow() {
    // endSession saves the settings and closes the book with a backup. When closeEvent has already
    // ended the session, book_ is null and this does nothing.
    endSession();
    // The pages go while the window they ask things of is still whole.
    activeList_ = nullptr;
    delete pageTabs;
}

void MainWindow::buildActions() {
    // Each action is owned by the window and named, so that action(), findChild and the
    // kWritingActions list can find it. Its tool tip is the caption without the mnemonic. The slot
    // may be a member pointer or any callable.
    auto make = [this](QAction*& action, const char* name, const QString& caption, auto slot) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(plainCaption(caption));
        connect(action, &QAction::triggered, this, slot);
    };
    make(fileOpenAction, "fileOpenAction", QStringLiteral("ファイルを開く(&O)"), &MainWindow::openFile);
    make(fileSaveAction, "fileSaveAction", QStringLiteral("ファイルを更新(&S)"), &MainWindow::saveFile);
    make(fileSaveAsAction, "fileSaveAsAction", QStringLiteral("名前を付けて保存(&A)"),
         &MainWindow::saveFileAs);
    make(fileNewAction, "fileNewAction", QStringLiteral("ファイルを新規作成(&N)"), &MainWindow::newFile);
    // Four hidden entries named recentFileAction1 to recentFileAction4; updateFileHistory shows
    // and captions them, and each passes its 1-based number to openRecentFile.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "recentFileAction" + QByteArray::number(i + 1);
        make(recentFileActions[size_t(i)], name.constData(), QStringLiteral("&%1.").arg(i + 1),
             [this, n = i + 1] { openRecentFile(n); });
        recentFileActions[size_t(i)]->setVisible(false);
    }
    make(exitAction, "exitAction", QStringLiteral("終了(&X)"), &MainWindow::exitProgram);
    make(goodsCreateAction, "goodsCreateAction",
         QStringLiteral("今開いている家計簿ファイルと同じ場所に再作成(&C)"),
         &MainWindow::recreateGoodsFileBesideBook);
    make(goodsCreateMyDocumentsAction, "goodsCreateMyDocumentsAction",
         QStringLiteral("マイドキュメントに再作成(&M)"), &MainWindow::recreateGoodsFileInDocuments);
    make(goodsCreateSharedDocumentsAction, "goodsCreateSharedDocumentsAction",
         QStringLiteral("共有ドキュメントに作成(&A)"), &MainWindow::createGoodsFileInSharedDocuments);
    make(goodsUpdateAction, "goodsUpdateAction", QStringLiteral("品名ファイルを更新(&U)"),
         &MainWindow::updateGoodsFile);
    make(backupRestoreAction, "backupRestoreAction", QStringLiteral("バックアップファイルの復元(&R)"),
         &MainWindow::restoreBackup);
    // The page actions belong to PageCommands; these members only alias its array, which is
    // indexed by Page.
    pageCommands_ = new PageCommands(*this, this);
    viewSummaryAction = pageCommands_->pageActions[size_t(Page::Summary)];
    viewChartAction = pageCommands_->pageActions[size_t(Page::Chart)];
    viewCalendarAction = pageCommands_->pageActions[size_t(Page::Calendar)];
    viewShoppingListAction = pageCommands_->pageActions[size_t(Page::Shopping)];
    make(centreWindowAction, "centreWindowAction", QStringLiteral("画面中央に表示(&W)"),
         &MainWindow::centreWindow);
    make(viewMonthAction, "viewMonthAction", QStringLiteral("一覧を月単位で表示(&M)"),
         &MainWindow::switchMonthView);
    viewMonthAction->setCheckable(true);
    make(passwordAction, "passwordAction", QStringLiteral("パスワードの設定(&P)"), &MainWindow::setPassword);
    make(fixedInputAction, "fixedInputAction", QStringLiteral("固定費データを自動記入する(&W)"),
         &MainWindow::enterFixedCharges);
    make(fixedEditAction, "fixedEditAction", QStringLiteral("固定費の編集(&F)"),
         &MainWindow::editFixedCharges);
    fixedEditAction->setToolTip(QStringLiteral("自動記入リストの表示・編集"));
    fixedEditAction->setStatusTip(QStringLiteral(
        "毎月の決まった支出などを「固定費」として登録しておくと自動記入させることができます。"));
    make(eventListAction, "eventListAction", QStringLiteral("予定・行事の一覧(&E)"),
         [this] { openEventList(*this, this); });
    make(countdownAction, "countdownAction", QStringLiteral("カウントダウン&Today"),
         [this] { openCountdown(*this, this); });
    make(eventCreateAction, "eventCreateAction", QStringLiteral("予定・休日の新規作成(&A)"),
         [this] { createPlan(*this, this); });
    eventCreateAction->setToolTip(QStringLiteral("予定の新規作成"));
    eventCreateAction->setStatusTip(QStringLiteral(
        "「予定・休日」を作成します。件名のほか、時間、メモなど詳細情報の記入ができます。件名だけを入力したい"
        "場合は、カレンダーで該当日をダブルクリックすれば編集できるようになります。"));
    make(eventDiaryAction, "eventDiaryAction", QStringLiteral("日記・メモの編集(&D)"),
         &MainWindow::editDiary);
    eventDiaryAction->setToolTip(QStringLiteral("日記・メモの記入"));
    eventDiaryAction->setStatusTip(QStringLiteral(
        "日記を記入します。「日記は必要のない」という方でも付箋のようなメモとして活用できます。"));
    make(accountListAction, "accountListAction", QStringLiteral("口座の管理(&A)"),
         &MainWindow::manageAccounts);
    make(accountBalancesAction, "accountBalancesAction", QStringLiteral("現在の口座残高(&B)"),
         &MainWindow::showAccountBalances);
    make(environmentSettingsAction, "environmentSettingsAction", QStringLiteral("動作環境の設定(&E)"),
         &MainWindow::editEnvironmentSettings);
    make(bookSettingsAction, "bookSettingsAction", QStringLiteral("家計簿ファイルごとの設定(&S)"),
         &MainWindow::editBookSettings);
    makeTextExchangeActions(*this);
    makeMovingInActions(*this);
    make(helpAction, "helpAction", QStringLiteral("使い方(&Help)"), [this] { helpCommands_->showHelp(); });
    make(webSiteAction, "webSiteAction", QStringLiteral("Kitoraのホームページ(&W)"),
         [this] { helpCommands_->showHomePage(); });
    make(checkUpdateAction, "checkUpdateAction", QStringLiteral("更新情報のチェック(&U)"),
         [this] { helpCommands_->checkUpdate(); });
    make(aboutAction, "aboutAction", QStringLiteral("バージョン情報(&V)"),
         [this] { helpCommands_->showAbout(); });
    // Without a book the number 0 is passed; otherwise the shown page's help number, where the
    // corner button uses pageHelpButtonNumber instead.
    make(pageHelpAction, "pageHelpAction", QStringLiteral("このページの使い方(&P)"), [this] {
        helpCommands_->showPageHelp(book_ ? pages_[size_t(pageTabs->currentIndex())]->helpNumber() : 0);
    });
    pageHelpAction->setShortcut(QKeySequence::HelpContents);
    make(importStatementAction, "importStatementAction",
         QStringLiteral("オンラインバンク明細表の取り込み(&B)"), &MainWindow::importStatement);
    make(importWebStatementAction, "importWebStatementAction", QStringLiteral("電子明細表のWeb取込(&W)"),
         &MainWindow::importWebStatement);
    make(importEmoneyAction, "importEmoneyAction", QStringLiteral("電子マネーの履歴取込(&M)"),
         &MainWindow::importEmoneyHistory);

    fileOpenAction->setIconText(QStringLiteral("開く"));
    fileSaveAction->setIconText(QStringLiteral("更新"));
    fileNewAction->setIconText(QStringLiteral("新規作成"));
    backupRestoreAction->setIconText(QStringLiteral("復元"));
    fileOpenAction->setShortcut(QKeySequence::Open);
    fileSaveAction->setShortcut(QKeySequence::Save);
    fileOpenAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    fileSaveAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    fileNewAction->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    backupRestoreAction->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // These command objects are parented to the window and found later through of() or findChild,
    // so they must exist before buildMenus fills menus from them. PrintCommands asks for the shown
    // layout at print time through the callback.
    new EditCommands(*this, this);
    new InputCommands(*this, this);
    new PrintCommands(*this, this, [this] { return shownPrintLayout(); });
}

// Returns nothing before the pages exist. For the summary page, views other than the three listed
// also return nothing, so only the view on show decides what is printed.
std::optional<print::PrintLayout> MainWindow::shownPrintLayout() const {
    if (!pageTabs) return std::nullopt;
    const Page shown = Page(pageTabs->currentIndex());
    // The summary and calendar pages print the layout of the view they show.
    if (const auto* summary = dynamic_cast<const SummaryPage*>(page(Page::Summary));
        summary && shown == Page::Summary) {
        switch (summary->view()) {
        case SummaryView::ByAccount:
            return print::PrintLayout::AccountBook;
        case SummaryView::SixMonths:
            return print::PrintLayout::MonthlySummary6;
        case SummaryView::TwelveMonths:
            return print::PrintLayout::MonthlySummary12;
        default:
            return std::nullopt;
        }
    }
    if (const auto* calendar = dynamic_cast<const CalendarPage*>(page(Page::Calendar));
        calendar && shown == Page::Calendar)
        return calendar->layout() == CalendarPage::Layout::SixMonths ? print::PrintLayout::SixMonthPlans
                                                                     : print::PrintLayout::MonthCalendar;
    return print::defaultLayoutOf(shown);
}

void MainWindow::buildMenus() {
    // Kept in a member because placeMenuBar moves the bar between the window's menu slot and the
    // page column.
    menuBar_ = menuBar();
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    // Moved between the top and the bottom of the window, so never the desktop's global menu.
    menuBar_->setNativeMenuBar(false);
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(fileOpenAction);
    file->addAction(fileSaveAction);
    file->addAction(fileSaveAsAction);
    file->addAction(fileNewAction);
    file->addSeparator();
    file->addAction(backupRestoreAction);
    file->addSeparator();
    // The print commands put their own entries here, between the restore entry and the statement
    // imports.
    PrintCommands::of(*this)->fillMenu(file);
    file->addAction(importStatementAction);
    file->addAction(importWebStatementAction);
    file->addAction(importEmoneyAction);
    // Actions made outside this file are found by object name; action() yields nullptr when no
    // such action exists.
    file->addAction(action(QStringLiteral("importOtherBookAction")));
    QMenu* goods = file->addMenu(QStringLiteral("品名ファイル(&G)"));
    goods->addAction(goodsCreateAction);
    goods->addAction(goodsCreateMyDocumentsAction);
    goods->addAction(goodsCreateSharedDocumentsAction);
    goods->addSeparator();
    goods->addAction(goodsUpdateAction);
    QMenu* exports = file->addMenu(QStringLiteral("エクスポート(&E)"));
    for (const char* name : {"exportAction", "exportGoodsAction", "exportEventAction", "exportDiaryAction"})
        exports->addAction(action(QString::fromLatin1(name)));
    exports->addSeparator();
    exports->addAction(action(QStringLiteral("exportCsvAction")));
    exports->addAction(action(QStringLiteral("exportCommonCsvAction")));
    exports->addAction(action(QStringLiteral("exportJournalAction")));
    QMenu* imports = file->addMenu(QStringLiteral("インポート(&I)"));
    for (const char* name : {"importAction", "importGoodsAction", "importEventAction", "importDiaryAction"})
        imports->addAction(action(QString::fromLatin1(name)));
    imports->addSeparator();
    imports->addAction(action(QStringLiteral("importCreateNewAction")));
    file->addSeparator();
    for (QAction* recent : recentFileActions)
        file->addAction(recent);
    file->addSeparator();
    file->addAction(exitAction);

    EditCommands* editCommands = EditCommands::of(*this);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    editCommands->fillMenu(edit);
    edit->addSeparator();
    // The input commands are found by their object name, not through a stored pointer.
    findChild<InputCommands*>(QStringLiteral("inputCommands"))->fillMenu(edit);

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    pageCommands_->fillMenu(view);
    view->addSeparator();
    view->addAction(viewMonthAction);
    view->addSeparator();
    view->addAction(eventListAction);
    view->addAction(countdownAction);
    view->addAction(eventCreateAction);
    view->addAction(eventDiaryAction);
    view->addAction(accountBalancesAction);
    view->addSeparator();
    view->addAction(centreWindowAction);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("設定(&S)"));
    tools->addAction(bookSettingsAction);
    tools->addAction(accountListAction);
    tools->addAction(action(QStringLiteral("openingBalancesAction")));
    tools->addAction(passwordAction);
    tools->addSeparator();
    tools->addAction(fixedInputAction);
    tools->addAction(fixedEditAction);
    // Sitting in the bar's corner, the watch panel moves with the bar when placeMenuBar moves it.
    // A double-click opens the book settings on their menu-bar tab.
    watchPanel = new WatchBarPanel(menuBar_);
    menuBar_->setCornerWidget(watchPanel, Qt::TopRightCorner);
    connect(watchPanel, &WatchBarPanel::doubleClicked, this,
            [this] { editBookSettingsOn(BookSettingsDialog::MenuBarTab); });
    tools->addAction(environmentSettingsAction);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(helpAction);
    help->addAction(pageHelpAction);
    help->addAction(webSiteAction);
    help->addSeparator();
    help->addAction(checkUpdateAction);
    help->addAction(aboutAction);

    QToolBar* bar = addToolBar(QStringLiteral("ファイル"));
    bar->setObjectName(QStringLiteral("fileToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(fileOpenAction);
    bar->addAction(fileSaveAction);
    bar->addAction(fileNewAction);
    bar->addSeparator();
    bar->addAction(backupRestoreAction);
    // The buttons show the short caption; a screen reader reads the command's full one.
    for (QAction* action : {fileOpenAction, fileSaveAction, fileNewAction, backupRestoreAction})
        bar->widgetForAction(action)->setAccessibleName(plainCaption(action->text()));

    QToolBar* editBar = addToolBar(QStringLiteral("編集"));
    editBar->setObjectName(QStringLiteral("editToolBar"));
    editBar->setMovable(false);
    for (QAction* action : {editCommands->undoAction, editCommands->copyAction, editCommands->pasteAction,
                            editCommands->removeAction, editCommands->editAction, editCommands->moveUpAction,
                            editCommands->moveDownAction, editCommands->previousDataDayAction,
                            editCommands->nextDataDayAction}) {
        editBar->addAction(action);
        editBar->widgetForAction(action)->setAccessibleName(plainCaption(action->text()));
    }
}

// The row holds the today label on the left, a stretch, then the date bar and the font-size
// buttons; the whole panel stays hidden until a book is shown.
void MainWindow::buildTopPanel() {
    topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    topPanel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(topPanel);
    row->setContentsMargins(6, 3, 6, 3);
    todayLabel = new QLabel(topPanel);
    todayLabel->setObjectName(QStringLiteral("todayLabel"));
    row->addWidget(todayLabel);
    row->addStretch(1);

    dateBar = new QWidget(topPanel);
    dateBar->setObjectName(QStringLiteral("dateBar"));
    auto* bar = new QHBoxLayout(dateBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [this](QToolButton*& b, const char* name, const QString& text) {
        b = new QToolButton(dateBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAccessibleName(text);
        b->setAutoRaise(true);
    };
    button(previousMonthButton, "previousMonthButton", QStringLiteral("前月"));
    button(previousDayButton, "previousDayButton", QStringLiteral("前日"));
    button(dateButton, "dateButton", QString());
    button(nextDayButton, "nextDayButton", QStringLiteral("翌日"));
    button(nextMonthButton, "nextMonthButton", QStringLiteral("翌月"));
    button(todayButton, "todayButton", QStringLiteral("今日"));
    // Named after the date it shows once there is one.
    dateButton->setAccessibleName(QStringLiteral("日付"));
    // showDate overwrites this with the unit of the page on show each time the date caption
    // changes.
    dateButton->setProperty("tag", 1); // the period unit: one day
    QFont dateFont = dateButton->font();
    dateFont.setBold(true);
    dateButton->setFont(dateFont);
    for (QToolButton* b :
         {previousMonthButton, previousDayButton, dateButton, nextDayButton, nextMonthButton, todayButton})
        bar->addWidget(b);
    row->addWidget(dateBar);
    fontButtons = new FontSizeButtons(topPanel);
    row->addWidget(fontButtons);
    // The size is stored together with the family in use and saved at once. The shown page is then
    // refreshed, so its contents are laid out again at the new size.
    connect(fontButtons, &FontSizeButtons::sizeChosen, this, [this](int points) {
        settings_.fontSize = points;
        settings_.fontName = font().family();
        applyLook();
        saveSettings();
        pageChanged(pageTabs->currentIndex());
    });
    // When no action with that name exists, the request does nothing.
    connect(fontButtons, &FontSizeButtons::fontSettingsRequested, this, [this] {
        if (QAction* settings = action(QStringLiteral("environmentSettingsAction"))) settings->trigger();
    });
    // The month buttons step by the period of the shown page's date unit through stepPeriod, while
    // the day buttons always move a single day.
    connect(previousMonthButton, &QToolButton::clicked, this, [this] { stepPeriod(-1); });
    connect(previousDayButton, &QToolButton::clicked, this, [this] { moveDate(-1, 0); });
    connect(nextDayButton, &QToolButton::clicked, this, [this] { moveDate(1, 0); });
    connect(nextMonthButton, &QToolButton::clicked, this, [this] { stepPeriod(1); });
    // The picker only opens with a book. Its mode follows the shown page's date unit, and the
    // chosen date goes through moveToDate like the other buttons.
    connect(dateButton, &QToolButton::clicked, this, [this] {
        if (!book_) return;
        DatePickerPopup::shared(this)->open(dateButton, book_->currentDate(), &book_->ledger(),
                                            datePickerMode(dateUnit()), false,
                                            [this](MDate date) { moveToDate(date); });
    });
    connect(todayButton, &QToolButton::clicked, this, [this] { moveToDate(MDate::today()); });
}

void MainWindow::buildPages() {
    pageTabs = new QTabWidget(this);
    pageTabs->setObjectName(QStringLiteral("pageTabs"));
    pageTabs->setAccessibleName(QStringLiteral("ページ"));
    pageTabs->tabBar()->setAccessibleName(QStringLiteral("ページ"));
    // Tabs are added in Page order, so a tab index equals its Page value.
    // Page(pageTabs->currentIndex()) and pages_[index] throughout this file rely on that.
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i] = makePage(Page(i), *this, pageTabs);
        pageTabs->addTab(pages_[i], QString::fromUtf16(pageCaption(Page(i))));
    }

    // The input page switches its sheets by buttons, not tabs.
    PageFrame* input = pages_[size_t(Page::Input)];
    auto* layout = new QVBoxLayout(input);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* switches = new QHBoxLayout;
    dayInputButton = new QPushButton(QStringLiteral("日別入力"), input);
    dayInputButton->setObjectName(QStringLiteral("dayInputButton"));
    receiptInputButton = new QPushButton(QStringLiteral("レシート入力"), input);
    receiptInputButton->setObjectName(QStringLiteral("receiptInputButton"));
    auto* group = new QButtonGroup(input);
    for (QPushButton* b : {dayInputButton, receiptInputButton}) {
        b->setAccessibleName(b->text());
        b->setCheckable(true);
        group->addButton(b);
        switches->addWidget(b);
    }
    switches->addStretch(1);
    layout->addLayout(switches);
    inputSheets = new QStackedWidget(input);
    inputSheets->setObjectName(QStringLiteral("inputSheets"));
    // Likewise the stack index of a sheet equals its InputSheet value, which showPage and
    // pageChanged compare against.
    for (size_t i = 0; i < sheets_.size(); ++i) {
        sheets_[i] = makeInputSheet(InputSheet(i), *this, inputSheets);
        inputSheets->addWidget(sheets_[i]);
    }
    layout->addWidget(inputSheets, 1);
    // Toggled rather than clicked: a screen reader's press action toggles the button.
    connect(dayInputButton, &QPushButton::toggled, this, [this](bool on) {
        if (on) showPage(Page::Input, InputSheet::Day);
    });
    connect(receiptInputButton, &QPushButton::toggled, this, [this](bool on) {
        if (on) showPage(Page::Input, InputSheet::Receipt);
    });
    // This toggles before pageChanged is connected and with no book open, so only the sheet and
    // tab are set and nothing is refreshed.
    dayInputButton->setChecked(true);
    connect(pageTabs, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);
    pageHelpButton = new QToolButton(pageTabs);
    pageHelpButton->setObjectName(QStringLiteral("pageHelpButton"));
    pageHelpButton->setText(QStringLiteral("ヘルプ"));
    pageHelpButton->setAccessibleName(QStringLiteral("このページの使い方"));
    pageHelpButton->setToolTip(QStringLiteral("このページの使い方"));
    pageTabs->setCornerWidget(pageHelpButton, Qt::TopRightCorner);
    // pageChanged hides this button on pages whose button number is 0.
    connect(pageHelpButton, &QToolButton::clicked, this,
            [this] { helpCommands_->showPageHelp(pageHelpButtonNumber(Page(pageTabs->currentIndex()))); });
}

// No bounds check: callers pass enum values, whose order matches the array.
PageFrame* MainWindow::page(Page which) const {
    return pages_[size_t(which)];
}

PageFrame* MainWindow::inputSheet(InputSheet which) const {
    return sheets_[size_t(which)];
}

// Searches all descendant actions, including those made by the command objects; returns nullptr
// when none has the name.
QAction* MainWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// The message stays 15 seconds unless another replaces it.
void MainWindow::announce(const QString& text) {
    // Long enough to be read out; the next announcement replaces it.
    statusBar()->showMessage(text, 15000);
}

// The shown page is refreshed through pageChanged with its own index, so no finishEdits check runs
// on the way.
void MainWindow::moveToDate(MDate date) {
    if (!book_) return;
    book_->setCurrentDate(date);
    showDate();
    pageChanged(pageTabs->currentIndex());
}

// Runs after a command changed the book. The watch bars refresh even for a read-only book. The
// checkpoint comes before the commit so that each command's changes form one step of the undo
// history.
void MainWindow::bookChanged() {
    updateWatchBars();
    if (!book_ || book_->isReadOnly()) return;
    // One command, one step of the undo history.
    book_->ledger().checkpoint();
    book_->commit();
    showDate();
    if (EditCommands* commands = EditCommands::of(*this)) commands->updateEnabling();
}

void MainWindow::updateWatchBars() {
    // With no book the panel is given a null ledger.
    watchPanel->refresh(book_ ? &book_->ledger() : nullptr, MDate::today());
}

// ---- start-up ----

void MainWindow::chooseFont() {
    // The named fonts first; then Japanese UI fonts found on Linux desktops.
    static const char16_t* const preferred[] = {u"メイリオ",         u"Meiryo UI",    u"Calibri",
                                                u"Noto Sans CJK JP", u"Noto Sans JP", u"IPAexGothic",
                                                u"IPAGothic",        u"TakaoPGothic", u"VL PGothic"};
    // The first installed family of the list wins at 9 points and is set on the application and
    // the window. Otherwise only the application's own font is resized to 9 points.
    const QStringList families = QFontDatabase::families();
    for (const char16_t* name : preferred) {
        const QString family = QString::fromUtf16(name);
        if (!families.contains(family)) continue;
        QApplication::setFont(QFont(family, 9));
        setFont(QApplication::font());
        return;
    }
    QFont standard = QApplication::font();
    standard.setPointSize(9);
    QApplication::setFont(standard);
}

// An existing data folder stops everything here, so a missing goods copy in it is not replaced.
// Otherwise the master is copied once, into the new data folder or into the program folder when
// that folder cannot be made.
void MainWindow::prepareDataFolder() {
    const Folders& f = context_.folders;
    if (folderExists(f.data)) return;
    // Where the goods file goes when the data folder cannot be made.
    const MString target = ensureDataFolder(f) ? f.data : f.program;
    const MString master = joinPath(f.program.view(), kMasterGoodsFileName);
    const MString copy = joinPath(target.view(), kDefaultGoodsFileName);
    if (fileExists(master) && !fileExists(copy)) copyFile(master, copy);
}

// The start folder of the file dialogs: the data folder, else the documents, else the program
// folder.
QString MainWindow::dataFolder() const {
    const Folders& f = context_.folders;
    if (folderExists(f.data)) return toQString(f.data);
    if (folderExists(f.documents)) return toQString(f.documents);
    return toQString(f.program);
}

// Returns false only when the book or statement went to a running copy. The settings are reset
// before loading, so any value missing from the store keeps its default.
bool MainWindow::startUp(const QStringList& arguments, const QString& workingFolder) {
    hide();
    chooseFont();
    prepareDataFolder();
    settings_ = AppSettings();
    settings_.update = MDate::today().dateOnly().word();
    if (auto store = openSettingsStore()) settings_.load(*store);
    applyColourScheme(kDefaultScheme);

    // The candidates in order; the first whose file exists is opened.
    const Folders& f = context_.folders;
    const auto defaultIn = [](const MString& folder) {
        return folder.empty() ? QString() : QDir(toQString(folder)).filePath(kDefaultBookName);
    };
    const StartFile start = startFile(arguments, workingFolder);
    QString chosen;
    // For example, with no arguments and start mode 0, cases 1 and 2 give nothing. Cases 3 to 5
    // then try the default book name in the data folder or documents, the documents and the shared
    // documents, in that order.
    for (int candidate = 1; candidate <= 5 && chosen.isEmpty(); ++candidate) {
        QString path;
        switch (candidate) {
        case 1:
            // Hand-over is tried only for an existing file; if the running copy cannot take it,
            // the loop opens it here.
            if (start.kind == StartFile::Book) {
                // The running copy opens the book; if it cannot be reached this copy opens it.
                if (otherCopyRunning() && QFileInfo(start.path).isFile() &&
                    context_.instance->handOver(start.path))
                    return false;
                path = start.path;
            }
            // A statement leaves path empty, so the loop goes on to find a book; the import runs
            // once that book is open.
            if (start.kind == StartFile::Statement) {
                // The running copy takes the file; if it cannot be reached this copy imports it.
                if (otherCopyRunning() && context_.instance->handOver(start.path)) return false;
                importRequest_ = {true, start.path, false};
            }
            break;
        case 2:
            // Mode 1 asks the user, and a cancelled dialog gives an empty path that moves on to
            // the next candidate; modes 2 and 3 use the favourite file.
            if (settings_.startMode == 1)
                path = prompts().openFile(this, QStringLiteral("家計簿ファイルを開く"), dataFolder(),
                                          kBookOpenFilter);
            else if (settings_.startMode == 2 || settings_.startMode == 3)
                path = settings_.favoriteFile;
            break;
        case 3:
            path = defaultIn(folderExists(f.data) ? f.data : f.documents);
            break;
        case 4:
            path = defaultIn(f.documents);
            break;
        case 5:
            path = defaultIn(f.sharedDocuments);
            break;
        }
        // A candidate counts only when its path names an existing regular file.
        if (!path.isEmpty() && QFileInfo(path).isFile()) chosen = path;
    }
    if (!chosen.isEmpty()) {
        // An open that fails for any other reason does not fall back to creating a book; the
        // window then shows with no book.
        if (openBook(chosen, true) == OpenResult::HandOver) return false;
    } else {
        createBook();
    }

    // Without a path this only trims the list and recaptions the recent entries.
    updateFileHistory();
    fitMinimumToScreen();
    if (book_) {
        refreshTitle();
        // Pending events run before the start-up check, so the window just shown is handled before
        // that check starts.
        QCoreApplication::processEvents();
        helpCommands_->checkAtStartUp();
        // Queued so the import starts from the event loop, after startUp has returned.
        if (importRequest_.pending)
            QMetaObject::invokeMethod(this, &MainWindow::importStatement, Qt::QueuedConnection);
    } else {
        closeBook();
        show();
        centreWindow();
    }
    return true;
}

bool MainWindow::otherCopyRunning() const {
    return context_.instance && context_.instance->otherCopyRunning();
}

// Without a settings file in the context the platform's native store under fixed names is used;
// with one, an INI file at that path.
std::unique_ptr<QSettings> MainWindow::openSettingsStore() const {
    if (context_.settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Tavimo"), QStringLiteral("Settings"));
    return std::make_unique<QSettings>(context_.settingsFile, QSettings::IniFormat);
}

void MainWindow::saveSettings() {
    // The open book's path is saved with the settings; an empty path when none is open.
    if (auto store = openSettingsStore()) settings_.save(*store, book_ ? book_->path() : QString());
}

// ---- opening and creating ----

MainWindow::OpenResult MainWindow::openBook(const QString& path, bool handOver) {
    // A fresh session is used, so a failed open leaves any book_ alone; book_ takes it only once
    // the file is open.
    auto session = std::make_unique<BookSession>(context_.folders);
    BookSession::OpenResult result = session->openFile(path);
    // The loop ends only on the right password or a cancelled prompt, which fails the open.
    if (result == BookSession::Locked) {
        for (;;) {
            std::optional<QString> typed = prompts().password(this);
            if (!typed) return OpenResult::Failed;
            if (session->unlock(*typed)) {
                result = BookSession::Opened;
                break;
            }
            MsgBox(kWrongPassword);
        }
    }
    // A book used by another process is handed over, with no message, only when the caller allows
    // it and a copy of this program is running.
    if (result == BookSession::NotOpened) {
        if (!session->inUseByOther()) {
            MsgBox(kCannotOpen);
        } else {
            if (handOver && otherCopyRunning()) return OpenResult::HandOver;
            MsgBox(kInUse);
        }
        return OpenResult::Failed;
    }
    // book_ is set before goodsFileCheck and loadLedger because both work on it; a failure of
    // either drops the session again.
    book_ = std::move(session);
    if (!goodsFileCheck() || !book_->loadLedger()) {
        book_.reset();
        return OpenResult::Failed;
    }
    // The book enters the recent list only after its ledger loaded.
    updateFileHistory(book_->path());
    return OpenResult::Opened;
}

// The window is centred first, so the placement stored into the new book is the centred one.
bool MainWindow::createBook(const QString& path) {
    centreWindow();
    QString target = path;
    if (target.isEmpty()) {
        // An empty default location leaves no target and ends in the cannot-create message.
        const MString location = defaultLocation(context_.folders);
        if (!location.empty()) target = QDir(toQString(location)).filePath(kDefaultBookName);
    }
    bool ok = false;
    if (!target.isEmpty()) {
        // A temporary session creates the file and writes its first settings, then closes. The
        // book is reopened through openBook so the ordinary open path runs.
        book_ = std::make_unique<BookSession>(context_.folders);
        if (goodsFileCheck(QFileInfo(target).absolutePath())) {
            // The goods-file name stored before create is read first and recorded into the new
            // book afterwards.
            const std::optional<QString> goodsFile = book_->storedGoodsFile();
            if (book_->create(target)) {
                if (goodsFile) book_->recordGoodsFile(*goodsFile);
                storePlacement();
                book_->markSettingsChanged();
                book_->close(false);
                ok = true;
            }
        }
        // Reset on success as well: openBook below makes the session that stays.
        book_.reset();
    }
    if (!ok) {
        MsgBox(kCannotCreate);
        return false;
    }
    if (openBook(target) != OpenResult::Opened) return false;
    if (context_.askOpeningBalances) offerOpeningBalances(*this);
    return true;
}

// Returns true when the session finds its goods file. Otherwise Yes lets the user pick a file, and
// any other answer copies the master into the book's folder under a unique name. bookFolder stands
// in while the session has no folder, as during createBook.
bool MainWindow::goodsFileCheck(const QString& bookFolder) {
    if (!book_) return false;
    if (book_->findGoodsFile()) return true;
    MString text(u"品名ファイルが見つかりません。");
    if (const auto stored = book_->storedGoodsFile())
        text.append(u"\n\n必要な品名ファイル：\n").append(toMString(*stored));
    text.append(u"\n\n別の品名ファイルを選択しますか？\n\n[いいえ]"
                u"を選択すると現在の家計簿ファイル\nと同じ場所にファイルを作成します。");
    QString path;
    if (MsgBox(text, MString(), MsgError) == MsgAnswerYes) {
        path = prompts().openFile(this, QStringLiteral("品名ファイルの選択"), dataFolder(), kGoodsFileFilter);
    } else {
        const QString folder = book_->folder().isEmpty() ? bookFolder : book_->folder();
        const MString fresh = uniqueFileName(joinPath(toMString(folder).view(), kDefaultGoodsFileName));
        const MString master = joinPath(context_.folders.program.view(), kMasterGoodsFileName);
        // A fresh copy needs a folder, a free name and a successful copy; if any is missing the
        // path stays empty and the check fails with a message.
        if (!folder.isEmpty() && !fresh.empty() && copyFile(master, fresh)) path = toQString(fresh);
    }
    if (path.isEmpty()) {
        MsgBox(u"品名ファイルが選択できませんでした。");
        return false;
    }
    if (!book_->loadGoodsFile(path)) return false;
    MString question(u"次回からこの品名ファイルを使用しますか？\n\n品名ファイル：\n");
    question.append(toMString(path));
    // Any answer other than Yes uses the file for this session only.
    if (MsgBox(question, MString(), MsgWarning) == MsgAnswerYes) book_->recordGoodsFile(path);
    return true;
}

// ---- the shown book ----

QString MainWindow::todayText() const {
    // "Today:" then the date in the WL format and the weekday name in parentheses.
    const MDate today = MDate::today();
    return QStringLiteral("Today:") + toQString(formatDate(today, u"WL")) + u'(' +
           toQString(weekdayName(today.weekday())) + u')';
}

// Called after each successful open. The placement is set before show so the window appears in
// place, and the page refresh and the tabs come last, once the window is visible.
void MainWindow::refreshTitle() {
    if (!book_) return;
    QString title = QStringLiteral("Tavimo - ") + book_->fileName();
    if (book_->isReadOnly()) title += QStringLiteral("(編集不可)");
    setWindowTitle(title);
    topPanel->setVisible(true);
    dateBar->setVisible(true);
    todayLabel->setText(todayText());
    // A read-only book turns off every command in kWritingActions.
    enableFileActions(book_->isReadOnly());
    enableBookActions();
    applyLook();
    placeWindow();
    showStartPage();
    applyLook();
    showDate();
    show();
    pageChanged(pageTabs->currentIndex());
    pageTabs->show();
}

// A font size of 0 keeps the font chosen at start-up. The top panel takes entry 10 of the active
// scheme, and the font buttons show the size actually in use.
void MainWindow::applyLook() {
    if (book_) {
        const BookSettingsBlock& s = book_->settings();
        applyColourScheme(s.colourScheme());
        viewMonthAction->setChecked(s.monthSoFar());
        showHints(s.showHints());
        placeMenuBar(s.menuBarAtBottom());
    }
    if (settings_.fontSize != 0) {
        const QFont chosen(settings_.fontName, settings_.fontSize);
        setFont(chosen);
        QApplication::setFont(chosen);
    }
    const ColourScheme& colours = activeColours();
    QPalette panel = topPanel->palette();
    panel.setColor(QPalette::Window, colours[10]);
    topPanel->setPalette(panel);
    for (PageFrame* shown : pages_)
        if (shown) applySchemeColours(shown);
    for (PageFrame* sheet : sheets_)
        if (sheet) applySchemeColours(sheet);
    fontButtons->showSize(font().pointSize());
}

// Nothing happens when the bar is already where it is asked to be.
void MainWindow::placeMenuBar(bool atBottom) {
    if (atBottom == menuAtBottom_) return;
    menuAtBottom_ = atBottom;
    // Through the window's layout: setMenuWidget would delete the bar it replaces.
    if (atBottom) {
        // At the bottom the bar becomes the last item of the page column, below the page tabs.
        layout()->setMenuBar(nullptr);
        mainLayout_->addWidget(menuBar_);
    } else {
        mainLayout_->removeWidget(menuBar_);
        menuBar_->setParent(this);
        layout()->setMenuBar(menuBar_);
    }
    // Reparenting hides a widget, so the bar must be shown again after either move.
    menuBar_->show();
}

// Swallowing the ToolTip event stops it for every object of the program while hints are off; all
// other events pass on.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The frame becomes known when the window manager has framed the shown window; Qt tells of
    // it by an exposure or a move, whichever comes.
    if (wantedFrame_ && ((event->type() == QEvent::Expose && watched == windowHandle()) ||
                         (event->type() == QEvent::Move && watched == this)))
        settleFrame();
    if (!hintsShown_ && event->type() == QEvent::ToolTip) return true;
    return QMainWindow::eventFilter(watched, event);
}

// The stored top-left must lie inside the available area of the screen under it, else the window
// is centred. The stored size is the client size: the frame is added for fitting and taken off
// again for resize. The maximised state is set last, so the normal geometry stays the restore
// size.
void MainWindow::placeWindow() {
    const BookSettingsBlock& s = book_->settings();
    const QPoint topLeft(s.windowLeft(), s.windowTop());
    setWindowState(Qt::WindowNoState);
    QScreen* monitor = QGuiApplication::screenAt(topLeft);
    const QRect work = monitor ? monitor->availableGeometry() : QRect();
    if (!monitor || topLeft.y() < work.top() || topLeft.y() > work.bottom() || topLeft.x() < work.left() ||
        topLeft.x() > work.right()) {
        centreWindow();
    } else {
        // A placement stored on a larger screen (or at a larger scale) is fitted into this one.
        fitMinimumToScreen();
        // For example a stored 1000x700 client with a 2x30 frame gives a 1002x730 frame to fit.
        const QSize extra = frameExtra();
        const QRect frame =
            fittedPlacement(QRect(topLeft, QSize(s.windowWidth(), s.windowHeight()) + extra), work);
        resize((frame.size() - extra).expandedTo(minimumSize()));
        moveFrameTo(frame.topLeft());
    }
    setWindowState(s.maximised() ? Qt::WindowMaximized : Qt::WindowNoState);
}

// Once the window is framed the real difference is used. Before that the frame is estimated from
// the style: twice the border wide, and a title bar plus twice the border high.
QSize MainWindow::frameExtra() const {
    const QSize measured = frameGeometry().size() - geometry().size();
    if (!measured.isEmpty()) return measured;
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    return {2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * border};
}

// The minimum is the fixed size, reduced to what the screen's available area leaves after the
// frame. With no screen at all it is the fixed size.
void MainWindow::fitMinimumToScreen() {
    QScreen* monitor = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize room =
        monitor ? monitor->availableGeometry().size() - frameExtra() : QSize(kMinimumWidth, kMinimumHeight);
    setMinimumSize(QSize(kMinimumWidth, kMinimumHeight).boundedTo(room));
}

// A minimised window is not stored. Top and left are passed before height and width, and the size
// is the client size that placeWindow adds the frame to.
void MainWindow::storePlacement() {
    if (!book_ || isMinimized()) return;
    const bool maximised = isMaximized();
    // Books store a maximised window's point 8 pixels right of and below its origin.
    const int shift = maximised ? 8 : 0;
    // The frame's place, the same reference moveFrameTo restores.
    const QPoint at = frameGeometry().topLeft();
    book_->settings().setPlacement(at.y() + shift, at.x() + shift, height(), width(), maximised);
}

// wantedFrame_ keeps the target until settleFrame sees the real frame, and is cleared when the
// frame is already known.
void MainWindow::moveFrameTo(const QPoint& at) {
    move(at);
    // A shown, framed window moves by its frame at once. Before that the window system may put
    // the client area at the point instead, when the native window was made before it was
    // placed (a dialog over the hidden window at start-up does that).
    if (isVisible() && frameGeometry() != geometry())
        wantedFrame_.reset();
    else
        wantedFrame_ = at;
}

// When still unframed, wantedFrame_ stays set so a later exposure or move tries again.
void MainWindow::settleFrame() {
    const QRect frame = frameGeometry();
    // Not framed yet: the next exposure looks again (a window never framed has its frame and
    // client area in the same place anyway).
    if (windowState() == Qt::WindowNoState && frame == geometry()) return;
    const QPoint wanted = *wantedFrame_;
    wantedFrame_.reset();
    // move places the frame, so this corrects a window system that put the client area at the
    // point; a maximised window is left alone.
    if (windowState() == Qt::WindowNoState && frame.topLeft() != wanted) move(wanted);
}

// Start pages other than the receipt sheet and the two calendars open the day sheet.
void MainWindow::showStartPage() {
    const StartPage start = book_->settings().startPage();
    switch (start) {
    case kStartReceiptInput:
        showPage(Page::Input, InputSheet::Receipt);
        break;
    case kStartMonthCalendar:
    case kStartSixMonthCalendar:
        // The calendar layout is set before the page is shown, so the first refresh draws the
        // stored layout.
        static_cast<CalendarPage*>(pages_[size_t(Page::Calendar)])
            ->setLayout(start == kStartSixMonthCalendar ? CalendarPage::Layout::SixMonths
                                                        : CalendarPage::Layout::Month);
        showPage(Page::Calendar);
        break;
    default:
        showPage(Page::Input, InputSheet::Day);
        break;
    }
}

void MainWindow::showPage(Page which, InputSheet sheet) {
    // Leaving a sheet asks it to finish only when a book is open and the input page is already on
    // show.
    const bool sheetChanges = which == Page::Input && inputSheets->currentIndex() != int(sheet);
    // The sheet left keeps what was typed into it; a refused text keeps it on show.
    if (book_ && sheetChanges && pageTabs->currentIndex() == int(Page::Input) &&
        !sheets_[size_t(inputSheets->currentIndex())]->finishEdits())
        return;
    if (which == Page::Input) {
        inputSheets->setCurrentIndex(int(sheet));
        QPushButton* shown = sheet == InputSheet::Day ? dayInputButton : receiptInputButton;
        // The blocker keeps toggled from calling showPage again.
        const QSignalBlocker quiet(shown);
        shown->setChecked(true);
    }
    // Changing the tab refreshes through currentChanged. When only the sheet changed, the same
    // index is passed, so no finishEdits check runs in pageChanged.
    if (pageTabs->currentIndex() != int(which))
        pageTabs->setCurrentIndex(int(which)); // refreshes through pageChanged
    else if (sheetChanges)
        pageChanged(int(which));
}

// Ignored without a book or with index -1, the index of an empty tab widget.
void MainWindow::pageChanged(int index) {
    if (index < 0 || !book_) return;
    if (shownPage_ >= 0 && shownPage_ != index) {
        // The page left keeps what was typed into it; a refused text keeps it on show.
        PageFrame* left = pages_[size_t(shownPage_)];
        // Both the page and its shown sheet are asked even when the first refuses, since each call
        // comes before the &&.
        bool finished = left->finishEdits();
        if (shownPage_ == int(Page::Input))
            finished = sheets_[size_t(inputSheets->currentIndex())]->finishEdits() && finished;
        if (!finished) {
            // The tab goes back with signals blocked, so this method is not entered again for the
            // page that stays.
            const QSignalBlocker quiet(pageTabs);
            pageTabs->setCurrentIndex(shownPage_);
            return;
        }
    }
    shownPage_ = index;
    // Any list that was active belongs to the page left, so the pointer is dropped.
    activeList_ = nullptr;
    pageHelpButton->setVisible(pageHelpButtonNumber(Page(index)) != 0);
    pages_[size_t(index)]->refresh();
    if (PrintCommands* print = PrintCommands::of(*this)) print->updateEnabling();
    if (index == int(Page::Input)) sheets_[size_t(inputSheets->currentIndex())]->refresh();
    updateWatchBars();
    // The caption follows the new page's date unit, which may differ from the page left.
    showDate();
}

// Names without an action yet are skipped.
void MainWindow::enableFileActions(bool readOnly) {
    for (const char* name : kWritingActions)
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(name))) action->setEnabled(!readOnly);
    if (PrintCommands* print = PrintCommands::of(*this)) print->updateEnabling();
}

// Viewing needs an open book; commands that write need it to be writable as well.
void MainWindow::enableBookActions() {
    const bool open = book_ != nullptr;
    const bool writable = open && !book_->isReadOnly();
    pageCommands_->enable(open);
    viewMonthAction->setEnabled(open);
    accountBalancesAction->setEnabled(open);
    passwordAction->setEnabled(writable);
    eventListAction->setEnabled(open);
    countdownAction->setEnabled(open);
    eventCreateAction->setEnabled(writable);
    eventDiaryAction->setEnabled(writable);
    importStatementAction->setEnabled(writable);
    importWebStatementAction->setEnabled(writable);
    importEmoneyAction->setEnabled(writable);
    goodsUpdateAction->setEnabled(writable);
}

void MainWindow::updateFileHistory(const QString& path) {
    QStringList& list = settings_.recentFiles;
    // The path moves to the front without duplicates, and an entry already first is left as it is.
    if (!path.isEmpty() && (list.isEmpty() || list.first() != path)) {
        list.removeAll(path);
        list.prepend(path);
    }
    while (list.size() > AppSettings::kRecentKept)
        list.removeLast();
    const QFontMetrics metrics(font());
    bool visible = settings_.fileHistory;
    // Entries start at index 1, so the open book at index 0 is not offered. Once one index has no
    // entry every later entry hides: with 3 paths, entries 1 and 2 show list[1] and list[2]. With
    // fileHistory off all four hide.
    for (int i = 1; i <= 4; ++i) {
        QAction* action = recentFileActions[size_t(i - 1)];
        visible = visible && i < list.size();
        action->setVisible(visible);
        if (!visible) continue;
        // Long paths are cut in the middle to 320 pixels; the full path stays in the tool tip.
        QString shown = metrics.elidedText(list[i], Qt::ElideMiddle, 320);
        // Doubled so that an "&" in a path is shown rather than taken as a mnemonic.
        shown.replace(u'&', QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1:").arg(i) + shown);
        action->setToolTip(list[i]);
    }
}

// ---- closing ----

void MainWindow::clearViews() {
    activeList_ = nullptr;
    for (PageFrame* p : pages_)
        p->clear();
    for (PageFrame* p : sheets_)
        p->clear();
    showPage(Page::Input, InputSheet::Day);
    // pageChanged only with a book; without one the pages stay cleared.
    if (book_) pageChanged(pageTabs->currentIndex());
}

bool MainWindow::finishOpenEdits() {
    if (!book_) return true;
    bool finished = true;
    // Every page and sheet is asked even after one refuses; the result is true only when all of
    // them finished.
    for (PageFrame* p : pages_)
        finished = p->finishEdits() && finished;
    for (PageFrame* p : sheets_)
        finished = p->finishEdits() && finished;
    return finished;
}

void MainWindow::leaveBook() {
    if (!book_) return;
    // Its result does not stop the clearing that follows.
    finishOpenEdits();
    pageTabs->hide();
    clearViews();
}

void MainWindow::closeBook(bool backup) {
    setWindowTitle(kNoFileTitle);
    {
        // The blocker keeps the day button from calling showPage while the book is going.
        const QSignalBlocker quiet(dayInputButton);
        dayInputButton->setChecked(true);
    }
    inputSheets->setCurrentIndex(int(InputSheet::Day));
    pageTabs->hide();
    dateBar->hide();
    enableFileActions(true);
    fileNewAction->setEnabled(true);
    backupRestoreAction->setEnabled(true);
    if (book_) {
        finishOpenEdits();
        // The backup flag goes to the session's close; book_ is reset right after.
        book_->close(backup);
        book_.reset();
    }
    // With no shown page the next pageChanged does not ask a page of the old book to finish.
    shownPage_ = -1;
    enableBookActions();
    updateWatchBars();
}

bool MainWindow::closeCheck() {
    if (!book_) return true;
    // What is typed but not confirmed goes into the book first. At the session's end a text
    // that would be refused is dropped without a message: nobody is there to correct it.
    if (endingBySignal_) {
        // A handler returning 0 answers every message while the edits are finished, and the
        // previous handler goes back afterwards.
        const MsgBoxHandler shown =
            installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        finishOpenEdits();
        installMsgBoxHandler(shown);
    } else if (!finishOpenEdits()) {
        return false;
    }
    // Without a signal, the question is asked only when the book's settings ask for it.
    bool mayClose = true;
    // The session's end is not asked about: the book is stored either way.
    if (!endingBySignal_ && book_->settings().confirmClose() &&
        MsgBox(kConfirmClose, MString(), MsgQuestion) != MsgAnswerYes)
        mayClose = false;
    // A receipt still being typed is brought on show before the question, so the user sees what
    // would be dropped.
    if (mayClose && !book_->pendingReceipt().empty()) {
        showPage(Page::Input, InputSheet::Receipt);
        if (MsgBox(kDiscardReceipt, MString(), MsgQuestion) == MsgAnswerYes) {
            book_->discardPendingReceipt();
            sheets_[size_t(InputSheet::Receipt)]->refresh();
        } else {
            // Any answer but Yes keeps the receipt, and focus goes to the button named writeButton
            // when there is one.
            if (auto* write = findChild<QPushButton*>(QStringLiteral("writeButton"))) write->setFocus();
            mayClose = false;
        }
    }
    // The placement is stored only for a close that goes ahead.
    if (mayClose)
        storePlacement();
    else
        MsgBox(kStopped);
    return mayClose;
}

// Settings are saved while book_ still names the book, so its path is saved with them; book_ is
// reset, so a second call does nothing.
void MainWindow::endSession() {
    if (!book_) return;
    finishOpenEdits();
    saveSettings();
    book_->close(true);
    book_.reset();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeCheck()) {
        event->ignore();
        return;
    }
    endSession();
    event->accept();
}

void MainWindow::endBySignal() {
    endingBySignal_ = true;
    // A dialog runs a loop of its own inside a command that still uses the book: it is answered
    // first and the close follows once that command is done. A dialog that will not go is
    // left after a while rather than keeping the session waiting.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && signalRetries_ < 100) {
        // Retries run every 10 ms, at most 100 times; after that the window closes with the dialog
        // still open.
        ++signalRetries_;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(10, this, &MainWindow::endBySignal);
        return;
    }
    // sessionEnded is emitted after close() whether or not the close was accepted.
    close();
    emit sessionEnded();
}

// ---- hand-over from a second copy ----

void MainWindow::receiveFile(const QString& path, bool fromOtherCopy) {
    // The path comes from outside this process: only an existing book or statement file is taken.
    const QFileInfo file(path);
    // Upper-cased so "tdb" and "TDB" match alike. Only TDB books and OFX, CSV or TXT statements
    // are taken; relative paths and missing files are dropped without a message.
    const QString extension = file.suffix().toUpper();
    const bool isBook = extension == QLatin1String("TDB");
    if (!file.isAbsolute() || !file.isFile() ||
        (!isBook && extension != QLatin1String("OFX") && extension != QLatin1String("CSV") &&
         extension != QLatin1String("TXT")))
        return;
    // The dialog is the active modal widget, else any active QDialog other than this window.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this && qobject_cast<QDialog*>(active)) dialog = active;
    }
    // An open statement import dialog takes a statement file itself.
    if (auto* import = qobject_cast<StatementImportDialog*>(dialog); import && !isBook) {
        import->openFile(file.absoluteFilePath(), fromOtherCopy);
        return;
    }
    // Any other dialog blocks the request, and the message names it by its window title.
    if (dialog && dialog != this) {
        MString text(isBook ? u"ファイルを開くことができません。\n\n["
                            : u"ファイルの取込ができません。\n\n[");
        text.append(toMString(dialog->windowTitle())).append(u"]ダイアログを閉じて再度実行してください。");
        MsgBox(text);
        return;
    }
    // A statement needs an open book to be imported into.
    if (!book_ && !isBook) return;
    if (!isBook) importRequest_ = {true, file.absoluteFilePath(), fromOtherCopy};
    // Only the minimised flag is cleared, so a maximised window stays maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    // Queued so the import starts from the event loop after this call returns.
    if (!isBook) {
        QMetaObject::invokeMethod(this, &MainWindow::importStatement, Qt::QueuedConnection);
        return;
    }
    // A book opened from the file manager: the shown book stays when it is that book, else it
    // is closed as by the open command. Later, because the close may ask the user.
    QMetaObject::invokeMethod(
        this,
        [this, target = file.canonicalFilePath()] {
            // Canonical paths are compared, so the same file reached through another spelling or
            // link is not reopened.
            if (book_ && QFileInfo(book_->path()).canonicalFilePath() == target) return;
            // A cancelled close leaves the shown book open and the received book unopened.
            if (!closeCheck()) return;
            leaveBook();
            closeBook();
            if (openBook(target) == OpenResult::Opened) refreshTitle();
        },
        Qt::QueuedConnection);
}

void MainWindow::importStatement() {
    runImport(StatementImportDialog::StatementFile);
}

void MainWindow::importWebStatement() {
    runImport(StatementImportDialog::FromInstitution);
}

void MainWindow::importEmoneyHistory() {
    runImport(StatementImportDialog::EmoneyHistory);
}

void MainWindow::runImport(int mode) {
    if (!book_) return;
    // A pending request's path is used once; importRequest_ is cleared after the import, whether
    // or not it booked anything.
    const QString path = importRequest_.pending ? importRequest_.path : QString();
    const bool booked =
        runStatementImport(*book_, path, mode, this, importRequest_.pending && importRequest_.fromOtherCopy);
    importRequest_ = {};
    if (booked) {
        bookChanged();
        pageChanged(pageTabs->currentIndex());
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; dropEvent decides what to take.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is used, and only when it is a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    receiveFile(urls.first().toLocalFile(), false);
}

// ---- view commands ----

void MainWindow::centreWindow() {
    setWindowState(Qt::WindowNoState);
    QScreen* monitor = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!monitor) return;
    fitMinimumToScreen();
    // Centres within the monitor's full geometry, where placeWindow fits into its available area.
    const QRect place = centredGeometry(monitor->geometry(), minimumSize());
    resize(place.size());
    moveFrameTo(place.topLeft());
}

void MainWindow::setPassword() {
    if (!book_ || book_->isReadOnly()) return;
    PasswordSettingsDialog form(*book_, this);
    form.exec();
}

void MainWindow::enterFixedCharges() {
    if (!book_ || book_->isReadOnly()) return;
    const MDate date = book_->currentDate();
    // The question is built from the ledger and the current date; an answer other than Yes enters
    // nothing.
    if (MsgBox(fixedChargeEntryQuestion(book_->ledger(), date), MString(), MsgQuestion) != MsgAnswerYes)
        return;
    tavimo::enterFixedCharges(book_->ledger(), date);
    bookChanged();
    pageChanged(pageTabs->currentIndex());
}

void MainWindow::editFixedCharges() {
    if (!book_) return;
    if (FixedChargesDialog::manage(*book_, this)) bookChanged();
}

void MainWindow::editDiary() {
    if (!book_ || book_->isReadOnly()) return;
    if (pageTabs->currentIndex() == int(Page::Calendar)) {
        // On the calendar page the calendar's own diary editing is used; elsewhere the diary of
        // the current date.
        if (auto* calendar = dynamic_cast<CalendarPage*>(page(Page::Calendar))) calendar->editDiary();
        return;
    }
    editDiaryOfCurrentDate(*this, this);
}

void MainWindow::switchMonthView() {
    if (!book_) return;
    book_->settings().setMonthSoFar(viewMonthAction->isChecked());
    // The setting is stored in the book, and only the input page is refreshed at once.
    if (pageTabs->currentIndex() == int(Page::Input)) pageChanged(int(Page::Input));
}

void MainWindow::moveDate(int days, int months) {
    if (!book_) return;
    const MDate date = book_->currentDate();
    // A month count other than 0 wins and the day count is then ignored.
    moveToDate(months ? date.addMonths(months) : date.addDays(days));
}

// The day unit is used before the pages exist or while no tab is current.
int MainWindow::dateUnit() const {
    if (!pageTabs || pageTabs->currentIndex() < 0) return kPeriodDay;
    return pages_[size_t(pageTabs->currentIndex())]->dateUnit();
}

void MainWindow::stepPeriod(int direction) {
    if (!book_) return;
    // The shown page's unit decides how many months one step moves.
    moveDate(0, direction * monthsPerStep(dateUnit()));
}

void MainWindow::showDate() {
    if (!book_) return;
    const MDate date = book_->currentDate();
    const int unit = dateUnit();
    // The caption depends on the ledger as well as the date and the shown page's unit.
    const QString caption = datePeriodCaption(book_->ledger(), date, unit);
    dateButton->setText(caption);
    dateButton->setAccessibleName(caption);
    dateButton->setProperty("tag", unit);
    // Days are stepped only where a day is shown.
    previousDayButton->setVisible(unit == kPeriodDay);
    nextDayButton->setVisible(unit == kPeriodDay);
    // The today button is off on today's date, and its tool tip then says when it lights up.
    const bool today = date.sameDay(MDate::today());
    todayButton->setEnabled(!today);
    todayButton->setToolTip(
        today ? QStringLiteral("日付が｢今日｣でない時に点灯します。\n点灯したボタンを押すと今日に戻ります。")
              : QStringLiteral("今日に移動"));
}

} // namespace tavimo
