// The pages at the smallest window and each font size: the column that names a row (categories,
// accounts, goods) is at least as wide as its texts, and the window placement stored on a larger
// screen is fitted into this one.
#include "ShellTestSupport.h"
#include "app/pages/PageFrame.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// Texts of `column` (-1: the row headings) wider than the room the view gives them.
QStringList cutTexts(const QTableView* view, int column) {
    // Collects one entry per problem: a note when the column sits outside the viewport, then one
    // entry per text whose pixel width in the view's font exceeds the room. The caller treats an
    // empty list as a pass.
    QStringList cut;
    const QAbstractItemModel* model = view->model();
    // A view with no model, or one that is not on show, reports nothing. A page that is hidden
    // therefore passes without being measured.
    if (!model || !view->isVisible()) return cut;
    const QFontMetrics metrics(view->font());
    // The room is the vertical header's width for row headings, otherwise the column's width.
    // Texts are measured bare, with no cell margins added.
    const int room = column < 0 ? view->verticalHeader()->width() : view->columnWidth(column);
    // A column scrolled out of sight shows nothing however wide it is.
    if (column >= 0 && (view->columnViewportPosition(column) < 0 ||
                        view->columnViewportPosition(column) + room > view->viewport()->width()))
        cut << QStringLiteral("column %1 out of sight").arg(column);
    // At most the first 80 rows are measured. A 251-row model has only rows 0 to 79 checked.
    for (int row = 0; row < std::min(model->rowCount(), 80); ++row) {
        // Row headings come from the model's vertical header data, cells from their display data.
        // Both are trimmed so padding spaces do not count against the room.
        const QString text = (column < 0 ? model->headerData(row, Qt::Vertical, Qt::DisplayRole)
                                         : model->index(row, column).data(Qt::DisplayRole))
                                 .toString()
                                 .trimmed();
        // Empty texts are skipped. For example, a text 130 px wide in a column 120 px wide gives
        // the entry "text (130 > 120)".
        if (!text.isEmpty() && metrics.horizontalAdvance(text) > room)
            cut << QStringLiteral("%1 (%2 > %3)").arg(text).arg(metrics.horizontalAdvance(text)).arg(room);
    }
    return cut;
}

// Each list item's text is compared with the width of the list's viewport. A hidden list reports
// nothing.
QStringList cutItems(const QListWidget* list) {
    QStringList cut;
    if (!list->isVisible()) return cut;
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (metrics.horizontalAdvance(text) > list->viewport()->width()) cut << text;
    }
    return cut;
}

// Where a page hides part of itself on a small screen: the page area scrolls sideways, a page
// tab lies outside the tab bar, or `widget` reaches past what the page area shows.
QStringList hiddenParts(const MainWindow& window) {
    // Each finding is a readable note, and an empty list means the page shows whole.
    QStringList hidden;
    const auto* scroller = test::child<QScrollArea>(window, "pageScroller");
    // A visible sideways scroll bar counts as hidden content. The note pairs the page's minimum
    // width with the width actually shown.
    if (scroller->horizontalScrollBar()->isVisible())
        hidden << QStringLiteral("the page area scrolls sideways (%1 > %2)")
                      .arg(scroller->widget()->minimumSizeHint().width())
                      .arg(scroller->viewport()->width());
    // Up-and-down scrolling is reported the same way, using heights.
    if (scroller->verticalScrollBar()->isVisible())
        hidden << QStringLiteral("the page area scrolls up and down (%1 > %2)")
                      .arg(scroller->widget()->minimumSizeHint().height())
                      .arg(scroller->viewport()->height());
    // A tab whose rectangle is not wholly inside the tab bar's own rectangle counts as cut.
    const QTabBar* tabs = test::child<QTabWidget>(window, "pageTabs")->tabBar();
    for (int t = 0; t < tabs->count(); ++t)
        if (!tabs->rect().contains(tabs->tabRect(t)))
            hidden << QStringLiteral("page tab %1 is cut").arg(tabs->tabText(t));
    return hidden;
}

// Whether all of `widget` lies inside what the page area shows.
bool wholeInSight(const MainWindow& window, const QWidget* widget) {
    // Measures against the page scroller's viewport, which is the part of the page actually on
    // screen.
    const auto* scroller = test::child<QScrollArea>(window, "pageScroller");
    const QRect shown = scroller->viewport()->rect();
    // Maps the widget's top-left corner into viewport coordinates, so a widget scrolled to y = -5
    // gets a rectangle starting above the viewport and fails the test.
    const QRect at(widget->mapTo(scroller->viewport(), QPoint(0, 0)), widget->size());
    return widget->isVisible() && shown.contains(at);
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
    QFont systemFont_;

private slots:
    // Runs once before every test, so cleanup can always restore the font the system started with.
    void initTestCase() { systemFont_ = QApplication::font(); }
    // A chosen font size is the whole application's; the next test starts at the system's.
    void cleanup() { QApplication::setFont(systemFont_); }

    // Each row is one font size in points, run at the smallest window size.
    void keyColumnsShowTheirTextsAtTheSmallestWindow_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("小") << 9;
        QTest::newRow("中") << 11;
        QTest::newRow("大") << 12;
    }
    void keyColumnsShowTheirTextsAtTheSmallestWindow() {
        QFETCH(int, points);
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        // Stores one entry so the day list has a row whose goods and account names can be
        // measured.
        EntryFields f;
        f.date = MDate::today();
        f.goods = book.goods().findBookable(u"トイレットペーパー")->id();
        f.amount = 398;
        f.account = book.accountByName(u"現金支払")->slot;
        storeEntry(book, nullptr, f, u"まとめ買い");
        // Only the size changes: the family is taken from the window's current font before
        // applyLook applies both settings.
        window.appSettings().fontSize = points;
        window.appSettings().fontName = window.font().family();
        window.applyLook();
        // The window is shown as a normal window before it is resized to the minimum width and
        // height constants.
        window.showNormal();
        window.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
        window.moveToDate(MDate::today());

        QStringList problems;
        // Gathers every finding under a label instead of failing at the first one, so one run
        // reports all the cut texts.
        auto check = [&](const QString& where, const QStringList& cut) {
            for (const QString& text : cut)
                problems << where + QStringLiteral(": ") + text;
        };
        window.showPage(MainWindow::Page::Input);
        // The short wait lets pending layout events run before widths are read.
        QTest::qWait(50);
        check(QStringLiteral("費目"), cutTexts(test::child<QTableView>(window, "categoryList"), 0));
        // Columns 2 and 4 of the day list are the ones checked here, beside column 0 of the
        // category list.
        check(QStringLiteral("日別入力の品名"), cutTexts(test::child<QTableView>(window, "dayList"), 2));
        check(QStringLiteral("日別入力の口座"), cutTexts(test::child<QTableView>(window, "dayList"), 4));
        window.showPage(MainWindow::Page::Budget);
        QTest::qWait(50);
        check(QStringLiteral("予算の費目"), cutTexts(test::child<QTableView>(window, "budgetGrid"), 0));
        window.showPage(MainWindow::Page::Summary);
        auto* summary = window.page(MainWindow::Page::Summary);
        // Each summary view is pressed in turn and its table's row headings (column -1) are
        // measured.
        for (const char* view : {"twelveMonthViewButton", "sixMonthViewButton", "categoryViewButton"}) {
            test::child<QPushButton>(*summary, QString::fromLatin1(view))->click();
            QTest::qWait(50);
            check(QString::fromLatin1(view), cutTexts(test::child<QTableView>(*summary, "summaryTable"), -1));
        }
        window.showPage(MainWindow::Page::Chart);
        QTest::qWait(50);
        const auto* chart = test::child<QChartView>(window, "chartView")->chart();
        // For the chart, the test relies on the chart's own report of truncated labels on any
        // vertical axis rather than measuring texts.
        for (const QAbstractAxis* axis : chart->axes(Qt::Vertical))
            if (axis->labelsTruncated()) problems << QStringLiteral("グラフの月: 省略されています");
        window.showPage(MainWindow::Page::Summary);
        test::child<QPushButton>(*summary, "accountViewButton")->click();
        check(QStringLiteral("口座"), cutItems(test::child<QListWidget>(*summary, "selectorList")));
        // Joins the findings with line breaks so the failure message lists each on its own line.
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // A window filling an 800 x 600 screen less a 30 px panel and the window frame, at the
    // system font: every page shows whole without scrolling sideways, its key texts uncut.
    void everyPageShowsWholeOnAnEightHundredBySixHundredScreen() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        EntryFields f;
        f.date = MDate::today();
        f.goods = book.goods().findBookable(u"トイレットペーパー")->id();
        f.amount = 1398;
        f.account = book.accountByName(u"クレジットカード")->slot;
        storeEntry(book, nullptr, f, u"まとめ買い");
        window.showNormal();
        // Clearing the minimum size lets the resize below go under the window's usual minimum.
        window.setMinimumSize(0, 0); // as fitted to the small screen
        // 800 - 8 by 600 - 30 - 28 gives a 792 x 542 window.
        window.resize(800 - 8, 600 - 30 - 28);
        window.moveToDate(MDate::today());
        QTest::qWait(50);

        QStringList problems;
        auto check = [&](const QString& where, const QStringList& found) {
            for (const QString& text : found)
                problems << where + QStringLiteral(": ") + text;
        };
        auto* tabs = test::child<QTabWidget>(window, "pageTabs");
        // Tab indexes are cast straight to Page values, so this loop relies on the tab order
        // matching the Page numbering.
        for (int page = 0; page < tabs->count(); ++page) {
            window.showPage(MainWindow::Page(page));
            QTest::qWait(50);
            check(tabs->tabText(page), hiddenParts(window));
        }
        window.showPage(MainWindow::Page::Input);
        QTest::qWait(50);
        check(QStringLiteral("費目"), cutTexts(test::child<QTableView>(window, "categoryList"), 0));
        check(QStringLiteral("日別入力の品名"), cutTexts(test::child<QTableView>(window, "dayList"), 2));
        check(QStringLiteral("日別入力の口座"), cutTexts(test::child<QTableView>(window, "dayList"), 4));
        // The receipt sheet is checked separately because it is a second sheet of the input page.
        test::child<QPushButton>(window, "receiptInputButton")->click();
        QTest::qWait(50);
        check(QStringLiteral("レシート入力"), hiddenParts(window));

        window.showPage(MainWindow::Page::Summary);
        auto* summary = window.page(MainWindow::Page::Summary);
        // Presses every push button on the summary page whose object name ends in "ViewButton".
        for (QPushButton* view : summary->findChildren<QPushButton*>(QRegularExpression("ViewButton$"))) {
            view->click();
            QTest::qWait(50);
            check(view->text(), hiddenParts(window));
        }

        window.showPage(MainWindow::Page::Chart);
        QTest::qWait(50);
        // The chart's explanation label must be visible and lie wholly inside the viewport.
        if (!wholeInSight(window, test::child<QLabel>(window, "explanationLabel")))
            problems << QStringLiteral("グラフの説明が切れています");

        window.showPage(MainWindow::Page::Calendar);
        test::child<QToolButton>(window, "sixMonthButton")->click();
        QTest::qWait(50);
        check(QStringLiteral("6ヶ月"), hiddenParts(window));
        const auto* grid = test::child<QTableView>(window, "calendarGrid");
        // Checks that the first row's top is not above the viewport and the last row's bottom is
        // not below it. A last row at 500 with height 30 in a 520 px viewport reaches 530 and is
        // reported.
        const int lastRow = grid->model()->rowCount() - 1;
        if (grid->rowViewportPosition(0) < 0 ||
            grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow) > grid->viewport()->height())
            problems << QStringLiteral("6ヶ月: 26日〜31日が切れています (%1 + %2 > %3)")
                            .arg(grid->rowViewportPosition(lastRow))
                            .arg(grid->rowHeight(lastRow))
                            .arg(grid->viewport()->height());
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // A list of hundreds of rows: its goods column is as wide as the longest name, even when
    // that name is on the last row.
    void summaryListColumnsFitTheirWidestText() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        QString longest;
        // Walks the goods tree for the longest name deeper than level 3 that can also be booked.
        book.goods().walk(nullptr, [&](GoodsNode* node) {
            const QString name = toQString(node->name());
            if (node->depth() > 3 && name.size() > longest.size() &&
                book.goods().findBookable(node->name().view()))
                longest = name;
        });
        // Guards against the search finding only short names, which would make the width check too
        // easy to pass.
        QVERIFY(longest.size() > 4);
        EntryFields f;
        f.date = MDate::today();
        f.account = book.accountByName(u"現金支払")->slot;
        f.amount = 100;
        f.goods = book.goods().findBookable(u"牛乳")->id();
        // Stores 250 milk entries and then one entry with the long name, so the long name lands on
        // the last of 251 rows.
        for (int i = 0; i < 250; ++i)
            storeEntry(book, nullptr, f, u"");
        f.goods = book.goods().findBookable(longest.toStdU16String())->id();
        storeEntry(book, nullptr, f, u"");
        window.resize(1400, 800);
        window.show();
        window.moveToDate(MDate::today());
        window.showPage(MainWindow::Page::Summary);
        auto* summary = window.page(MainWindow::Page::Summary);
        test::child<QPushButton>(*summary, "accountViewButton")->click();
        QTest::qWait(50);
        const auto* list = test::child<QTableView>(*summary, "summaryList");
        QCOMPARE(list->model()->rowCount(), 251);
        // The goods column, column 3, must be strictly wider than the long name measured in the
        // list's font.
        QVERIFY2(list->columnWidth(3) > QFontMetrics(list->font()).horizontalAdvance(longest),
                 qPrintable(longest));
    }

    void fittedPlacementKeepsTheWindowOnTheScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("fitted");
        // A 1024 x 700 work area starting at the origin.
        const QRect area(0, 0, 1024, 700);
        QTest::newRow("fits") << QRect(10, 20, 800, 600) << area << QRect(10, 20, 800, 600);
        // Too large on both sides: the frame is cut down to the whole area.
        QTest::newRow("too large") << QRect(100, 50, 1425, 880) << area << QRect(0, 0, 1024, 700);
        // Moved back onto the area: 1024 - 800 = 224 and 700 - 600 = 100, with the size kept.
        QTest::newRow("off the right and bottom")
            << QRect(600, 400, 800, 600) << area << QRect(224, 100, 800, 600);
        // A frame starting at negative coordinates is moved to the area's top-left corner.
        QTest::newRow("above and left") << QRect(-30, -40, 800, 600) << area << QRect(0, 0, 800, 600);
        // The area starts at y = 32, so the fitted frame starts there too rather than at 0.
        QTest::newRow("area with a panel")
            << QRect(0, 0, 1600, 1000) << QRect(0, 32, 800, 468) << QRect(0, 32, 800, 468);
    }
    void fittedPlacementKeepsTheWindowOnTheScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, fitted);
        QCOMPARE(fittedPlacement(frame, area), fitted);
    }

    void aPlacementFromALargerScreenOpensInsideThisOne() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        const QRect work = window.screen()->availableGeometry();
        // Stores a placement whose size arguments exceed the work area by 300 and 500 px.
        // refreshTitle then applies the stored placement to the window.
        window.book()->settings().setPlacement(100, 200, work.height() + 300, work.width() + 500, false);
        window.refreshTitle();
        // The whole frame, title bar included, must lie within the screen's available geometry.
        QVERIFY(work.contains(window.frameGeometry()));
    }
};

TAVIMO_APP_TEST_MAIN(LayoutTest)
#include "tst_layout.moc"
