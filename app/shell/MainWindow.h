// The main window: owns at most one open book, the user's settings and every command of the
// program. Its life runs: hidden at construction, start-up routine (choose and open a book),
// title refresh (shown with the book's placement), commands that replace the book, close check
// and the orderly end.
#pragma once

#include "app/pages/PageHost.h"
#include "app/print/PrintLayouts.h"
#include "app/shell/AppSettings.h"
#include "foundation/Folders.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenuBar;
class QVBoxLayout;
class QSettings;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QPushButton;
class QWidget;

namespace tavimo {

class BookSession;
struct GoodsFileCopy;
class FontSizeButtons;
class HelpCommands;
class PageCommands;
class PageFrame;
class SingleInstance;
class WatchBarPanel;

// What the window takes from its process: the known folders, where the user's settings live
// and the single-instance link. Tests point all of them at temporary places.
struct ShellContext {
    Folders folders;
    QString settingsFile; // empty: the user's own settings
    SingleInstance* instance = nullptr;
    // A new book asks for today's account balances (the tests of other windows leave it off).
    bool askOpeningBalances = true;
};

// The folder that holds the master goods file: beside the executable in a build tree,
// <prefix>/share/tavimo when installed.
QString findProgramFolder();
ShellContext defaultShellContext();

// The window size and place of "centre the window" on a monitor: height 0.88 of the monitor,
// width 1.62 of the height or 0.8 of the monitor width when that is narrower; the minimum size
// wins over both.
QRect centredGeometry(const QRect& monitor, const QSize& minimum);

// A window frame fitted into a screen's free area: no larger than the area, moved in as little
// as it takes (a placement stored on a larger screen keeps its corner where it can).
QRect fittedPlacement(const QRect& frame, const QRect& area);

// A statement file waiting for the statement import.
struct ImportRequest {
    bool pending = false;
    QString path;
    bool fromOtherCopy = false;
};

class MainWindow : public QMainWindow, public PageHost {
    Q_OBJECT
public:
    enum class OpenResult { Opened, Failed, HandOver };

    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 600;

    explicit MainWindow(QWidget* parent = nullptr);
    explicit MainWindow(ShellContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- life of the window (the operations the commands reuse) ----
    // The start-up routine. False when this copy is to end at once because its work went to
    // the running copy.
    bool startUp(const QStringList& arguments, const QString& workingFolder);
    // `handOver` false: a book held by another copy is refused with the in-use message instead
    // of ending this copy (only the start-up hands a book over).
    OpenResult openBook(const QString& path, bool handOver = false);
    // An empty path creates the default book in the default location.
    bool createBook(const QString& path = QString());
    // Makes sure the open book's goods-name file is loaded; `bookFolder` is where a fresh copy
    // goes when the book has no folder yet.
    bool goodsFileCheck(const QString& bookFolder = QString());
    void refreshTitle();
    // Without `backup` the close writes no dated backup of the book.
    void closeBook(bool backup = true);
    bool closeCheck();
    // Every page and sheet stores what its open editors hold. False when a text was refused.
    bool finishOpenEdits();
    void clearViews();
    void updateFileHistory(const QString& path = QString());
    void enableFileActions(bool readOnly);
    // A book or statement file handed over by a second copy.
    // `fromOtherCopy`: handed over by a second start of the program (else dropped on the window).
    void receiveFile(const QString& path, bool fromOtherCopy = true);
    void applyLook();
    // The window's placement into the book settings block (nothing when minimised).
    void storePlacement();
    // The menu bar above the pages or below them.
    void placeMenuBar(bool atBottom);
    bool menuBarAtBottom() const { return menuAtBottom_; }
    // Hints (tool tips) of every window of the program on or off.
    void showHints(bool on) { hintsShown_ = on; }
    bool hintsShown() const { return hintsShown_; }

    // ---- state ----
    BookSession* book() const override { return book_.get(); }
    AppSettings& appSettings() { return settings_; }
    const Folders& folders() const { return context_.folders; }
    const ImportRequest& importRequest() const { return importRequest_; }
    bool otherCopyRunning() const;
    QString todayText() const;
    // Opens the user's settings store.
    std::unique_ptr<QSettings> openSettingsStore() const;
    void saveSettings();
    // Recent file `n` (1-4) as the recent-file commands run it.
    void openRecentFile(int n);
    // The goods-file creation routine: mode % 10 == 1 the shared documents folder, mode >= 10
    // always from the master file. An empty folder means the default folder of the mode.
    bool createGoodsFile(GoodsFileCopy copy, const QString& folder = QString());
    // The folder the file dialogs start in: the data folder, else documents, else the program's.
    QString dataFolder() const;

    using Page = tavimo::Page;
    using InputSheet = tavimo::InputSheet;
    PageFrame* page(Page which) const;
    PageFrame* inputSheet(InputSheet which) const;

    // ---- what the pages ask of the window ----
    void showPage(Page which, InputSheet sheet = InputSheet::Day) override;
    void moveToDate(MDate date) override;
    void bookChanged() override;
    void setActiveList(EditableList* list) override { activeList_ = list; }
    EditableList* activeList() const override { return activeList_; }
    QAction* action(const QString& objectName) const override;
    void datePeriodChanged() override { showDate(); }
    // The date bar's period unit: that of the page on show.
    int dateUnit() const;
    void announce(const QString& text) override;

public slots:
    void openFile();
    void saveFile();
    void saveFileAs();
    void newFile();
    void exitProgram();
    void recreateGoodsFileBesideBook();
    void recreateGoodsFileInDocuments();
    void createGoodsFileInSharedDocuments();
    void updateGoodsFile();
    void restoreBackup();
    void centreWindow();
    void switchMonthView();
    void setPassword();
    // The fixed charges of the accounting month of the book's date are entered after a question.
    void enterFixedCharges();
    // The fixed-charge templates in their management dialog.
    void editFixedCharges();
    // Account and settings dialogs (app/commands/SettingsCommands.cpp).
    void manageAccounts();
    void showAccountBalances();
    void editEnvironmentSettings();
    void editBookSettings();
    // The book settings opened on one of their tabs (BookSettingsDialog::Tab).
    void editBookSettingsOn(int tab);
    // The statement import; it keeps the request until the import dialog takes it.
    void importStatement();
    // The same started on the page of the institutions' web sites, or of e-money histories.
    void importWebStatement();
    void importEmoneyHistory();
    // The diary of the calendar's selected day, or elsewhere of the book's current date.
    void editDiary();
    // The session ends the program (logout, kill): open dialogs are answered "no" or cancelled,
    // then the window closes by the ordinary path without the close question, and the program
    // ends.
    void endBySignal();

signals:
    // The window closed at the session's request; the process is to end.
    void sessionEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A statement file (or a book) dropped on the window is taken as if handed over.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    // The print layout of the page (and view) on show; none where nothing prints.
    std::optional<print::PrintLayout> shownPrintLayout() const;
    void buildPages();
    void buildTopPanel();
    void prepareDataFolder();
    void chooseFont();
    void placeWindow();
    // The smallest window the screen's free area allows, 800 x 600 where it is that large; the
    // pages keep the room they have at 800 x 600 and scroll in a smaller window.
    void fitMinimumToScreen();
    // What the frame adds to the window's size: measured once framed, else the style's guess.
    QSize frameExtra() const;
    // Puts the window's frame (not its client area) at `at`, as the book's placement means it.
    void moveFrameTo(const QPoint& at);
    // Once the window is shown and framed: its frame to the place moveFrameTo asked for.
    void settleFrame();
    void showStartPage();
    void pageChanged(int index);
    void enableBookActions();
    void moveDate(int days, int months);
    // "前月"/"翌月": one step of the shown period, back (-1) or on (1).
    void stepPeriod(int direction);
    void showDate();
    // The orderly end with a book open: settings written, book saved, closed and backed up.
    void endSession();
    // Hides the pages and empties them before the book is replaced.
    void leaveBook();
    // The budget watch bars follow the book.
    void updateWatchBars();
    // The import dialog on page `mode` (0 institutions, 1 statement files, 2 e-money histories).
    void runImport(int mode);

    // ---- actions ----
    QAction* fileOpenAction = nullptr;
    QAction* fileSaveAction = nullptr;
    QAction* fileSaveAsAction = nullptr;
    QAction* fileNewAction = nullptr;
    std::array<QAction*, 4> recentFileActions{}; // recent files 1 to 4
    QAction* exitAction = nullptr;
    QAction* goodsCreateAction = nullptr;
    QAction* goodsCreateMyDocumentsAction = nullptr;
    QAction* goodsCreateSharedDocumentsAction = nullptr;
    QAction* goodsUpdateAction = nullptr;
    QAction* backupRestoreAction = nullptr;
    QAction* viewSummaryAction = nullptr;
    QAction* viewChartAction = nullptr;
    QAction* viewCalendarAction = nullptr;
    QAction* viewShoppingListAction = nullptr;
    QAction* centreWindowAction = nullptr;
    QAction* viewMonthAction = nullptr;
    QAction* passwordAction = nullptr;
    QAction* fixedInputAction = nullptr;
    QAction* fixedEditAction = nullptr;
    QAction* eventListAction = nullptr;
    QAction* countdownAction = nullptr;
    QAction* eventCreateAction = nullptr;
    QAction* eventDiaryAction = nullptr;
    QAction* accountListAction = nullptr;
    QAction* accountBalancesAction = nullptr;
    QAction* environmentSettingsAction = nullptr;
    QAction* bookSettingsAction = nullptr;
    QAction* importStatementAction = nullptr;
    QAction* importWebStatementAction = nullptr;
    QAction* importEmoneyAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* pageHelpAction = nullptr;
    QAction* webSiteAction = nullptr;
    QAction* checkUpdateAction = nullptr;
    QAction* aboutAction = nullptr;

    // ---- controls ----
    QWidget* topPanel = nullptr; // today label and date bar
    QLabel* todayLabel = nullptr;
    QWidget* dateBar = nullptr;
    QToolButton* previousMonthButton = nullptr;
    QToolButton* previousDayButton = nullptr;
    QToolButton* dateButton = nullptr;
    QToolButton* nextDayButton = nullptr;
    QToolButton* nextMonthButton = nullptr;
    QToolButton* todayButton = nullptr;
    QTabWidget* pageTabs = nullptr;
    QToolButton* pageHelpButton = nullptr; // the help of the page shown
    QScrollArea* pageScroller =
        nullptr; // the top panel and the pages, scrolled when smaller than they can be
    QStackedWidget* inputSheets = nullptr; // day input, receipt input
    QPushButton* dayInputButton = nullptr;
    QPushButton* receiptInputButton = nullptr;
    WatchBarPanel* watchPanel = nullptr;
    QPushButton* noticeLink = nullptr; // the update notice
    FontSizeButtons* fontButtons = nullptr;
    HelpCommands* helpCommands_ = nullptr;
    PageCommands* pageCommands_ = nullptr;

    ShellContext context_;
    AppSettings settings_;
    std::unique_ptr<BookSession> book_;
    ImportRequest importRequest_;
    std::array<PageFrame*, 8> pages_{};
    std::array<PageFrame*, 2> sheets_{};
    int shownPage_ = -1; // the page built last: its edits are finished when it is left
    EditableList* activeList_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QVBoxLayout* mainLayout_ = nullptr;
    bool menuAtBottom_ = false;
    bool hintsShown_ = true;
    bool endingBySignal_ = false;
    // Where the frame is to stand until the window manager has framed the window: a window
    // whose native window exists before it is framed is put there by its client area.
    std::optional<QPoint> wantedFrame_;
    int signalRetries_ = 0;
};

} // namespace tavimo
