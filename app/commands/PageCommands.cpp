/*
 * Makes the window-wide navigation actions and wires them to the PageHost: eight page actions on
 * Ctrl+1 to Ctrl+8, eight summary-view actions on Alt+1 to Alt+8, page stepping on Ctrl+Tab and
 * Ctrl+PageUp/PageDown, and date steps on Alt with the arrows, PageUp/PageDown and Home. Page and
 * view actions use their index as the Page or SummaryView value, so the entry tables must stay in
 * that enum order. Date steps click the date bar's buttons, found by object name, instead of
 * moving the date themselves. Every action starts disabled until enable(true) is called for an
 * open book.
 */
#include "app/commands/PageCommands.h"

#include "app/pages/PageHost.h"
#include "app/pages/Pages.h"
#include "app/pages/SummaryPage.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace tavimo {

namespace {

// A row of the action tables: the object name and the menu caption with its mnemonic.
struct PageEntry {
    const char* name;
    const char16_t* caption;
};

// The first four keep the names the rest of the program knows them by.
constexpr PageEntry kPageEntries[] = {{"viewInputAction", u"[家計簿をつける] ページ(&I)"},
                                      {"viewSummaryAction", u"[一覧] ページ(&L)"},
                                      {"viewChartAction", u"[グラフ] ページ(&G)"},
                                      {"viewCalendarAction", u"[カレンダー] ページ(&C)"},
                                      {"viewBudgetAction", u"[予算の設定] ページ(&Y)"},
                                      {"viewShoppingListAction", u"[買物リスト] ページ(&S)"},
                                      {"viewGoodsAction", u"[品名の管理] ページ(&N)"},
                                      {"viewSettingsAction", u"[環境設定] ページ(&K)"}};

// Indexed by SummaryView: row i becomes view i and takes Alt+(i+1), so the order must follow the
// summary page's buttons.
constexpr PageEntry kViewEntries[] = {
    {"summaryAccountViewAction", u"口座別(&A)"},  {"summaryDayViewAction", u"日別(&D)"},
    {"summarySixMonthViewAction", u"６ヶ月(&6)"}, {"summaryTwelveMonthViewAction", u"12ヶ月(&1)"},
    {"summarySearchViewAction", u"検索(&F)"},     {"summaryTagViewAction", u"タグ別(&T)"},
    {"summaryShopViewAction", u"お店別(&S)"},     {"summaryCategoryViewAction", u"費目別(&C)"}};

} // namespace

PageCommands::PageCommands(PageHost& host, QWidget* window) : QObject(window), host_(host), window_(window) {
    setObjectName(QStringLiteral("pageCommands"));
    auto make = [window](const char* name, const QString& caption, const QKeySequence& key) {
        auto* action = new QAction(caption, window);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // Wherever the focus is in the window, a grid included.
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    // Both tables have eight rows, so one loop builds both sets; Qt::Key_1 + i relies on the digit
    // keys being consecutive, so i = 2 gives Ctrl+3 and Alt+3.
    for (int i = 0; i < 8; ++i) {
        pageActions[size_t(i)] = make(kPageEntries[i].name, QString::fromUtf16(kPageEntries[i].caption),
                                      QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        connect(pageActions[size_t(i)], &QAction::triggered, this, [this, i] { host_.showPage(Page(i)); });
        summaryViewActions[size_t(i)] =
            make(kViewEntries[i].name, QString::fromUtf16(kViewEntries[i].caption),
                 QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)));
        connect(summaryViewActions[size_t(i)], &QAction::triggered, this, [this, i] {
            // The summary page is shown first, so the chosen view appears on screen.
            host_.showPage(Page::Summary);
            if (auto* summary = window_->findChild<SummaryPage*>()) summary->showView(SummaryView(i));
        });
    }
    nextPageAction =
        make("nextPageAction", QStringLiteral("次のページ(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // setShortcuts replaces the single key given to make, so the primary key is listed again here.
    nextPageAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    previousPageAction = make("previousPageAction", QStringLiteral("前のページ(&P)"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    // Both Ctrl+Shift+Backtab and Ctrl+Shift+Tab are bound, since a shifted Tab can arrive in Qt
    // as either key.
    previousPageAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                      QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(nextPageAction, &QAction::triggered, this, [this] { stepPage(1); });
    connect(previousPageAction, &QAction::triggered, this, [this] { stepPage(-1); });

    previousDayAction =
        make("previousDayAction", QStringLiteral("前日(&B)"), QKeySequence(Qt::ALT | Qt::Key_Left));
    nextDayAction = make("nextDayAction", QStringLiteral("翌日(&N)"), QKeySequence(Qt::ALT | Qt::Key_Right));
    previousMonthAction =
        make("previousMonthAction", QStringLiteral("前月(&P)"), QKeySequence(Qt::ALT | Qt::Key_PageUp));
    nextMonthAction =
        make("nextMonthAction", QStringLiteral("翌月(&M)"), QKeySequence(Qt::ALT | Qt::Key_PageDown));
    todayAction =
        make("goTodayAction", QStringLiteral("今日に移動(&T)"), QKeySequence(Qt::ALT | Qt::Key_Home));
    connect(previousDayAction, &QAction::triggered, this, [this] { pressDateButton("previousDayButton"); });
    connect(nextDayAction, &QAction::triggered, this, [this] { pressDateButton("nextDayButton"); });
    connect(previousMonthAction, &QAction::triggered, this,
            [this] { pressDateButton("previousMonthButton"); });
    connect(nextMonthAction, &QAction::triggered, this, [this] { pressDateButton("nextMonthButton"); });
    connect(todayAction, &QAction::triggered, this, [this] { pressDateButton("todayButton"); });
    // Until a book is open, none of these can be triggered.
    enable(false);
}

void PageCommands::fillMenu(QMenu* view) const {
    for (QAction* page : pageActions)
        view->addAction(page);
    view->addAction(nextPageAction);
    view->addAction(previousPageAction);
    QMenu* views = view->addMenu(QStringLiteral("一覧の表示(&V)"));
    views->setObjectName(QStringLiteral("summaryViewMenu"));
    for (QAction* v : summaryViewActions)
        views->addAction(v);
    QMenu* dates = view->addMenu(QStringLiteral("日付の移動(&J)"));
    dates->setObjectName(QStringLiteral("dateMenu"));
    for (QAction* d : {previousDayAction, nextDayAction, previousMonthAction, nextMonthAction, todayAction})
        dates->addAction(d);
}

void PageCommands::enable(bool bookOpen) {
    for (QAction* a : pageActions)
        a->setEnabled(bookOpen);
    for (QAction* a : summaryViewActions)
        a->setEnabled(bookOpen);
    for (QAction* a : {nextPageAction, previousPageAction, previousDayAction, nextDayAction,
                       previousMonthAction, nextMonthAction, todayAction})
        a->setEnabled(bookOpen);
}

void PageCommands::stepPage(int by) {
    auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("pageTabs"));
    // Nothing happens while the tab widget is missing, hidden or empty, which also keeps the
    // modulo below from dividing by zero.
    if (!tabs || !tabs->isVisible() || tabs->count() == 0) return;
    // Adding count keeps the sum non-negative before the modulo, so stepping wraps both ways: with
    // eight tabs, -1 from tab 0 gives (0 - 1 + 8) % 8 = 7, and +1 from tab 7 gives 0.
    const int next = (tabs->currentIndex() + by + tabs->count()) % tabs->count();
    // The tab index is taken as the Page value, as the page actions do.
    host_.showPage(Page(next));
}

void PageCommands::pressDateButton(const char* name) {
    // The button is looked up on each press, so the step acts on whichever date bar button carries
    // that name at the time.
    auto* button = window_->findChild<QToolButton*>(QString::fromLatin1(name));
    // A step the date bar does not offer for the period shown (the day steps of a month) is none.
    if (button && button->isEnabled() && !button->isHidden()) button->click();
}

} // namespace tavimo
