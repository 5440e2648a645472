// The chart page as a person uses it: the mode buttons, the legend and double clicks that walk
// down the goods tree, the buttons and the right click that walk back, the hover hint, and the
// pop-up menu that copies or saves the picture. What is shown (titles, series, slices, month
// labels) is checked against the amounts the test booked.
#include "ShellTestSupport.h"
#include "app/pages/ChartPage.h"
#include "app/pages/ChartView.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/BookSettings.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLegend>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QtMath>

using namespace tavimo;
using test::child;

namespace {

// Goods ids handed to EntryFields::goods in init and in the refund test; each entry books one of
// them.
constexpr int32_t kSalary = 44000001, kVegetables = 44000002, kBread = 44000003, kLunch = 44000004,
                  kSundries = 44000006;

// The window as far as a page sees it: the open book, nothing else.
struct Host : PageHost {
    BookSession* session = nullptr;
    BookSession* book() const override { return session; }
    void moveToDate(MDate) override {}
    void bookChanged() override {}
    void setActiveList(EditableList*) override {}
    EditableList* activeList() const override { return nullptr; }
    void showPage(Page, InputSheet) override {}
    QAction* action(const QString&) const override { return nullptr; }
};

// The labels of every bar set in series order, so that a whole legend can be compared in one
// QCOMPARE.
QStringList setLabels(const QAbstractBarSeries* series) {
    QStringList out;
    for (const QBarSet* set : series->barSets())
        out << set->label();
    return out;
}

// Reads a bar set value by value, in category order; the result can be compared with a literal
// list.
QList<qreal> valuesOf(const QBarSet* set) {
    QList<qreal> out;
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// The label of each pie slice, in the order the series holds them.
QStringList sliceLabels(const QPieSeries* series) {
    QStringList out;
    for (const QPieSlice* slice : series->slices())
        out << slice->label();
    return out;
}

// Converts a point in chart coordinates to the view's viewport coordinates by going through the
// scene, which is the space QTest mouse events need.
QPoint viewPoint(const ChartView* view, QPointF inChart) {
    return view->mapFromScene(view->chart()->mapToScene(inChart));
}

// Where the legend shows `label`, in the view's coordinates.
QPoint legendPoint(const ChartView* view, const QString& label) {
    // Scans every text item in the scene and keeps only those under the legend, so an axis label
    // or the title with the same text is never matched.
    const QLegend* legend = view->chart()->legend();
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && legend->isAncestorOf(text))
            if (text->toPlainText() == label) return view->mapFromScene(text->sceneBoundingRect().center());
    // A label that is not in the legend stops the test run here; the empty return after it only
    // satisfies the compiler.
    qFatal("no legend item %s", qPrintable(label));
    return {};
}

// The middle of bar `setIndex` in category `point` of a stacked series.
QPoint barPoint(const ChartView* view, int setIndex, int point) {
    // Takes the first series as a bar series without checking, so callers must already be on a bar
    // chart.
    auto* series = static_cast<QAbstractBarSeries*>(view->chart()->series().first());
    // Sums the sets below setIndex at this category, because a stacked bar starts where the
    // previous one ends. For set 1 at category 9: start is 1000 (食費), the 外食 bar adds 1000, so
    // middle is 1500.
    qreal start = 0;
    for (int i = 0; i < setIndex; ++i)
        start += series->barSets()[i]->at(point);
    const qreal middle = start + series->barSets()[setIndex]->at(point) / 2;
    // On horizontal bars x is the amount and y is the category index, so the position is (middle,
    // point).
    return viewPoint(view, view->chart()->mapToPosition(QPointF(middle, point), series));
}

// A point well inside slice `index` of the pie.
QPoint slicePoint(const ChartView* view, int index) {
    const auto* series = static_cast<QPieSeries*>(view->chart()->series().first());
    const QPieSlice* slice = series->slices()[index];
    const QRectF area = view->chart()->plotArea();
    // The pie's radius is half the shorter side of the plot area, scaled by the series' pie size.
    const qreal radius = std::min(area.width(), area.height()) / 2 * series->pieSize();
    // Slice angles count clockwise from twelve o'clock, so the slice's mid-angle gives x by sin
    // and y by minus cos (screen y grows downward). At 0.6 of the radius the point lies well
    // inside the slice and away from its edges.
    const qreal angle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
    return viewPoint(view, area.center() + QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.6);
}

} // namespace

class ChartPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Each test gets a fresh place, book and page, so mode and settings changes never carry
        // over from one test to the next.
        place = std::make_unique<test::ledgertest::LedgerPlace>();
        session = std::make_unique<BookSession>(place->folders);
        QVERIFY(session->create(toQString(place->book())));
        Ledger& book = session->ledger();
        // The booking account; its slot is stored on each entry below.
        cash = book.accountByName(u"現金支払");
        const struct {
            MDate date;
            int32_t goods;
            int32_t amount;
        } entries[] = {
            {MDate::make(2025, 6, 2), kVegetables, 600}, {MDate::make(2025, 6, 3), kBread, 400},
            {MDate::make(2025, 6, 4), kLunch, 1000},     {MDate::make(2025, 9, 4), kLunch, 500},
            {MDate::make(2026, 1, 9), kSundries, 300},   {MDate::make(2025, 6, 25), kSalary, 200000}};
        for (const auto& e : entries) {
            EntryFields f;
            f.date = e.date;
            f.goods = e.goods;
            f.amount = e.amount;
            f.account = cash->slot;
            QVERIFY(storeEntry(book, nullptr, f));
        }
        // The current date picks the month that month mode shows: June 2025, where the 600, 400
        // and 1000 of June fall.
        session->setCurrentDate(MDate::make(2025, 6, 10));
        host.session = session.get();
        // The page reaches the book only through host, which must already point at the session.
        page = std::make_unique<ChartPage>(host, QStringLiteral("chartPage"), 430);
        // A fixed size, a shown window and a wait for exposure give the chart real geometry,
        // because the mouse tests compute pixel positions from it.
        page->resize(1100, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->refresh();
        view = child<ChartView>(*page, QStringLiteral("chartView"));
    }
    void cleanup() {
        // Torn down in reverse order of creation: the page reaches the session through host, and
        // the session was built on the place's folders.
        page.reset();
        session.reset();
        place.reset();
    }

    void yearModeShowsAMonthOfBarsPerChildWithTheFirstMonthOnTop() {
        QCOMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(支出の部)"));
        auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(view->chart()->series().first());
        // Expected values come from the entries booked in init: 食費 is the 600 of vegetables and
        // the 400 of bread, both in June, so set 0 holds 1000 at index 9. 外食 is the June 1000 and
        // the September 500. その他 is the January 300.
        QVERIFY(bars);
        QCOMPARE(setLabels(bars),
                 (QStringList{QStringLiteral("食費"), QStringLiteral("外食"), QStringLiteral("その他")}));
        // The accounting year of a new book starts in April. Categories run upwards: March at
        // the bottom, April on top.
        auto* months = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Vertical).first());
        // With the year starting in April, the twelve categories from the bottom are March,
        // February, January, December … April. So index 9 is June, index 6 is September and index
        // 2 is January, which is where the 1000, 500 and 300 sit below.
        QCOMPARE(months->categories().first(), QStringLiteral("3月"));
        QCOMPARE(months->categories().last(), QStringLiteral("4月"));
        QCOMPARE(months->categories()[9], QStringLiteral("6月"));
        QCOMPARE(valuesOf(bars->barSets()[0]), (QList<qreal>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0, 0}));
        QCOMPARE(valuesOf(bars->barSets()[1]), (QList<qreal>{0, 0, 0, 0, 0, 0, 500, 0, 0, 1000, 0, 0}));
        QCOMPARE(valuesOf(bars->barSets()[2]), (QList<qreal>{0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // A new book draws in "3D": each bar shaded from its colour.
        QCOMPARE(bars->barSets()[0]->brush().gradient()->stops()[1].second, QColor(0xF9, 0x9B, 0xCC));
        // Unticking 3D redraws the chart with a new series, so the pointer is fetched again. The
        // plain colour must equal the gradient's second stop from before.
        QTest::mouseClick(child<QCheckBox>(*page, QStringLiteral("threeDBox")), Qt::LeftButton);
        bars = static_cast<QHorizontalStackedBarSeries*>(view->chart()->series().first());
        QCOMPARE(bars->barSets()[0]->color(), QColor(0xF9, 0x9B, 0xCC));
        QCOMPARE(bars->barSets()[2]->color(), QColor(0xFF, 0xF2, 0x3F));
        QCOMPARE(session->settings().byte(BookSettingsBlock::kCharts3D), 0);
        // At the top of the tree there is nothing to go up to, so both ways back are disabled.
        QVERIFY(!child<QPushButton>(*page, QStringLiteral("upButton"))->isEnabled());
        QVERIFY(!child<QToolButton>(*page, QStringLiteral("smallTopButton"))->isEnabled());
        TAVIMO_VERIFY_CONTROLS_NAMED(*page);
    }

    void theAnimationAsTheBookAsksIsOverBeforeTheNextKey() {
        QVERIFY(child<QCheckBox>(*page, QStringLiteral("animationBox"))->isChecked());
        QCOMPARE(view->chart()->animationOptions(), QChart::SeriesAnimations);
        // The bound keeps the animation of one redraw short.
        QVERIFY(view->chart()->animationDuration() <= 250);
    }

    void theModeButtonsSwitchChartsAndTheBookKeepsTheMode() {
        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("monthButton")), Qt::LeftButton);
        QCOMPARE(view->chart()->title(), QStringLiteral("6月の支出内訳グラフ(支出の部)"));
        auto* pie = qobject_cast<QPieSeries*>(view->chart()->series().first());
        QVERIFY(pie);
        // In June both 外食 and 食費 come to 1000 (600 + 400 for 食費); the salary is income, so it is
        // not in this chart.
        QCOMPARE(sliceLabels(pie), (QStringList{QStringLiteral("外食"), QStringLiteral("食費")}));
        QCOMPARE(pie->slices()[0]->value(), 1000.0);
        QVERIFY(!child<QComboBox>(*page, QStringLiteral("barStyleBox"))->isEnabled());
        QCOMPARE(session->settings().byte(BookSettingsBlock::kChartMonthMode), 1);
        // Choosing a mode writes it to the book's settings and marks them changed; the second page
        // below reads the mode from there.
        QVERIFY(session->settings().changed());

        // A fresh page on the same book opens in month mode.
        ChartPage again(host, QStringLiteral("chartPage"), 430);
        again.refresh();
        QVERIFY(child<QPushButton>(again, QStringLiteral("monthButton"))->isChecked());

        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("yearButton")), Qt::LeftButton);
        QVERIFY(qobject_cast<QAbstractBarSeries*>(view->chart()->series().first()));
        QCOMPARE(session->settings().byte(BookSettingsBlock::kChartMonthMode), 0);

        QTest::mouseClick(child<QRadioButton>(*page, QStringLiteral("incomeChartButton")), Qt::LeftButton);
        // The radio buttons change the root: income gets its own title.
        QCOMPARE(view->chart()->title(), QStringLiteral("月別収入内訳グラフ(収入)"));
        QVERIFY(child<QPushButton>(*page, QStringLiteral("upButton"))->isEnabled());
    }

    void theBarStyleChoosesTheSeries() {
        auto* style = child<QComboBox>(*page, QStringLiteral("barStyleBox"));
        style->setFocus();
        // Up from the default style reaches percent, and two steps down from percent reach side by
        // side. So the default sits between them.
        QTest::keyClick(style, Qt::Key_Up); // 比率(パーセント)
        QVERIFY(qobject_cast<QHorizontalPercentBarSeries*>(view->chart()->series().first()));
        QTest::keyClick(style, Qt::Key_Down);
        QTest::keyClick(style, Qt::Key_Down); // 項目を並列
        auto* sideBySide = qobject_cast<QHorizontalBarSeries*>(view->chart()->series().first());
        QVERIFY(sideBySide);
        // Side-by-side bars get a width of 0.98, set by the page.
        QCOMPARE(sideBySide->barWidth(), 0.98);
    }

    void theLegendWalksDownAndTheButtonsWalkBack() {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("食費")));
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(食費)"));
        auto* bars = static_cast<QAbstractBarSeries*>(view->chart()->series().first());
        QCOMPARE(setLabels(bars), (QStringList{QStringLiteral("野菜*"), QStringLiteral("パン*")}));
        QCOMPARE(bars->barSets()[1]->at(9), 400.0);
        QVERIFY(child<QPushButton>(*page, QStringLiteral("upButton"))->isEnabled());

        // A goods has nothing below it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("野菜*")));
        QTest::qWait(20);
        QCOMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(食費)"));

        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("upButton")), Qt::LeftButton);
        QCOMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(支出の部)"));
        QVERIFY(!child<QPushButton>(*page, QStringLiteral("upButton"))->isEnabled());

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("外食")));
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(外食)"));
        // smallTopButton jumps straight back to the root, from any depth.
        QTest::mouseClick(child<QToolButton>(*page, QStringLiteral("smallTopButton")), Qt::LeftButton);
        QCOMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(支出の部)"));
    }

    void doubleClicksWalkDownAndARightClickWalksUp() {
        // Bar and slice positions are computed from final values, so animation must be off first.
        stillCharts();
        // June's bar of 外食 (set 1, category 9).
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, barPoint(view, 1, 9));
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(外食)"));

        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("monthButton")), Qt::LeftButton);
        QTest::qWait(50);
        // Slice 1 of June's pie is 食費, after 外食.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, slicePoint(view, 1)); // 食費
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("6月の支出内訳グラフ(食費)"));
        auto* pie = static_cast<QPieSeries*>(view->chart()->series().first());
        QCOMPARE(sliceLabels(pie), (QStringList{QStringLiteral("パン*"), QStringLiteral("野菜*")}));
        // The year chart kept its own node.
        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("yearButton")), Qt::LeftButton);
        // Year and month modes each remember their own place in the tree. The year chart is still
        // on 外食, where the first double click left it, even though the month chart went down to
        // 食費.
        QCOMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(外食)"));
    }

    void aRightClickOnABarWalksUp() {
        stillCharts();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("外食")));
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(外食)"));
        QTest::qWait(50);
        // Inside 外食 the only set is the lunch goods, and its June bar is at category 9.
        const QPoint lunch = barPoint(view, 0, 9);
        // Two moves, so the pointer reaches the bar through a real move and not a jump, before the
        // right click.
        QTest::mouseMove(view->viewport(), lunch + QPoint(3, 0));
        QTest::mouseMove(view->viewport(), lunch);
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, lunch);
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(支出の部)"));
    }

    void hoveringABarShowsNameAmountAndShare() {
        stillCharts();
        // June's 外食 bar is 1000 of the month's 2000 (600 + 400 + 1000), which gives the 50.0%
        // share in the tip.
        const QPoint at = barPoint(view, 1, 9);
        QTest::mouseMove(view->viewport(), at + QPoint(3, 0));
        QTest::mouseMove(view->viewport(), at);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral(" 6月 外食(1,000円)\n*ダブルクリックで内訳を表示します。\n構成比 50.0%"));
    }

    void thePopUpMenuWalksDownCopiesAndSavesFromTheKeyboard() {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Menu);
        auto* menu = child<QMenu>(*page, QStringLiteral("chartMenu"));
        QTRY_VERIFY(menu->isVisible());
        auto* breakdown = child<QMenu>(*menu, QStringLiteral("breakdownMenu"));
        QStringList names;
        for (QAction* a : breakdown->actions())
            names << a->text();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("食費"), QStringLiteral("外食"), QStringLiteral("その他")}));
        // Into the breakdown, its second item.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(breakdown->isVisible());
        QTest::keyClick(breakdown, Qt::Key_Down);
        QTest::keyClick(breakdown, Qt::Key_Return);
        QTRY_COMPARE(view->chart()->title(), QStringLiteral("月別支出内訳グラフ(外食)"));

        // Clearing first means that only the copy action can make the clipboard image non-null.
        // The grab size check shows the image is the view itself.
        QApplication::clipboard()->clear();
        view->setFocus();
        // Shift+F10 opens the same menu as the menu key.
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_C);
        QTRY_VERIFY(!QApplication::clipboard()->image().isNull());
        QCOMPARE(QApplication::clipboard()->image().size(), view->grab().size());

        // Scripted prompts answer the save dialog with the given path, and record the dialog's
        // title for the check below.
        test::ScriptedPrompts prompts;
        const QString path = toQString(place->dir.pathOf("chart.png"));
        prompts.files.push_back(path);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_S);
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(prompts.titles, QStringList{QStringLiteral("グラフを画像として保存")});
        QVERIFY(!QImage(path).isNull());
    }

    // A month whose only booking is the refund of -250 shows one 食費 slice at zero, not a negative
    // slice.
    void aMonthOfRefundsOnlyShowsAZeroSlice() {
        EntryFields f;
        f.date = MDate::make(2025, 11, 1);
        f.goods = kBread;
        f.amount = -250;
        f.account = cash->slot;
        QVERIFY(storeEntry(session->ledger(), nullptr, f));
        session->setCurrentDate(MDate::make(2025, 11, 1));
        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("monthButton")), Qt::LeftButton);
        auto* pie = static_cast<QPieSeries*>(view->chart()->series().first());
        QCOMPARE(sliceLabels(pie), QStringList{QStringLiteral("食費")});
        QCOMPARE(pie->slices()[0]->value(), 0.0);
        // A month without bookings: the title over an empty chart.
        session->setCurrentDate(MDate::make(2025, 10, 1));
        // refresh redraws the chart for the new current date, October, which has no bookings.
        page->refresh();
        QCOMPARE(view->chart()->title(), QStringLiteral("10月の支出内訳グラフ(支出の部)"));
        QCOMPARE(static_cast<QPieSeries*>(view->chart()->series().first())->count(), 0);
    }

    void theViewMenuShowsThePageOnTheWindowsBook() {
        test::ShellHome home;
        // Runs the page inside a full window, with a book opened by startUp, instead of the stub
        // host.
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        window.show();
        test::trigger(window, QStringLiteral("viewChartAction"));
        auto* shown =
            qobject_cast<ChartPage*>(child<QTabWidget>(window, QStringLiteral("pageTabs"))->currentWidget());
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QStringLiteral("chartPage"));
        QCOMPARE(child<ChartView>(*shown, QStringLiteral("chartView"))->chart()->title(),
                 QStringLiteral("月別支出内訳グラフ(支出の部)"));
        // Emptied with the other views when the book goes.
        window.clearViews();
        // clearViews leaves the page alive but removes its series; closeBook then releases the
        // book before the window is destroyed.
        QVERIFY(child<ChartView>(*shown, QStringLiteral("chartView"))->chart()->series().isEmpty());
        window.closeBook();
    }

private:
    // Bars and slices stand where they end up only without the animation.
    void stillCharts() {
        auto* animation = child<QCheckBox>(*page, QStringLiteral("animationBox"));
        // Clicking only when it is ticked keeps the helper usable whatever the start state. The
        // settings byte shows the choice reaches the book.
        if (animation->isChecked()) QTest::mouseClick(animation, Qt::LeftButton);
        QVERIFY(!animation->isChecked());
        QCOMPARE(session->settings().byte(BookSettingsBlock::kChartsAnimated), 0);
        draw();
    }
    // A redraw as after a mode change, then the layout settles.
    void draw() {
        // The year button forces a redraw with animation now off. The wait lets the chart's layout
        // settle before positions are computed.
        QTest::mouseClick(child<QPushButton>(*page, QStringLiteral("yearButton")), Qt::LeftButton);
        QTest::qWait(50);
    }

    test::ScriptedMessages messages;
    std::unique_ptr<test::ledgertest::LedgerPlace> place;
    std::unique_ptr<BookSession> session;
    // Filled in init by the account lookup, and points into the book's ledger.
    RecordTag* cash = nullptr;
    Host host;
    std::unique_ptr<ChartPage> page;
    // Owned by the page; found by object name after the page is built.
    ChartView* view = nullptr;
};

TAVIMO_APP_TEST_MAIN(ChartPageTest)
#include "tst_chartpage.moc"
