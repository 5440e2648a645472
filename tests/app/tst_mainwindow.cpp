// The main window as such: its no-file state, start page, date bar, look, and exceptions that
// reach the event loop.
#include "ShellTestSupport.h"
#include "app/pages/PageFrame.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/shell/BookSession.h"
#include "app/shell/ColourSchemes.h"
#include "app/widgets/DateBarPeriod.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <new>
#include <stdexcept>
#include <vector>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {
// A QEvent::User event throws a runtime_error and User + 1 throws bad_alloc. All other events go
// to QObject.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("帳簿の読み込みに失敗");
        if (e->type() == QEvent::User + 1) throw std::bad_alloc();
        return QObject::event(e);
    }
};
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void captionWithoutBook() {
        // Built without a context or a startUp call.
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavimo - 開いているファイルはありません"));
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QVERIFY(!window.isVisible());
    }

    // Each row sets one start-page code and gives the tab, sheet and calendar layout expected
    // after the book is applied. Code 99 is unknown and falls back to the day sheet.
    void startPageFromTheBook_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("sheet");              // -1: the input sheets are not looked at
        QTest::addColumn<QString>("calendarButton"); // the calendar's layout button pressed
        QTest::newRow("none") << 0 << int(MainWindow::Page::Input) << int(MainWindow::InputSheet::Day)
                              << QString();
        QTest::newRow("receipt") << 12 << int(MainWindow::Page::Input) << int(MainWindow::InputSheet::Receipt)
                                 << QString();
        QTest::newRow("month calendar")
            << 41 << int(MainWindow::Page::Calendar) << -1 << QStringLiteral("monthButton");
        QTest::newRow("six months") << 42 << int(MainWindow::Page::Calendar) << -1
                                    << QStringLiteral("sixMonthButton");
        QTest::newRow("other") << 99 << int(MainWindow::Page::Input) << int(MainWindow::InputSheet::Day)
                               << QString();
    }
    void startPageFromTheBook() {
        QFETCH(int, code);
        QFETCH(int, page);
        QFETCH(int, sheet);
        QFETCH(QString, calendarButton);
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // The receipt sheet is selected first, so rows expecting the day sheet prove that the
        // start page switched it back.
        QTest::mouseClick(test::child<QPushButton>(window, "receiptInputButton"), Qt::LeftButton);
        // The calendar was last left in the other layout.
        QWidget* calendar = window.page(MainWindow::Page::Calendar);
        if (code == 41)
            QTest::mouseClick(test::child<QToolButton>(*calendar, "sixMonthButton"), Qt::LeftButton);
        // Byte 27 holds the start-page code, and refreshTitle applies it.
        window.book()->settings().bytes[27] = uint8_t(code);
        window.refreshTitle();
        QCOMPARE(test::child<QTabWidget>(window, "pageTabs")->currentIndex(), page);
        if (sheet >= 0) QCOMPARE(test::child<QStackedWidget>(window, "inputSheets")->currentIndex(), sheet);
        if (!calendarButton.isEmpty()) {
            QVERIFY(test::child<QToolButton>(*calendar, calendarButton)->isChecked());
            // The month layout has 7 columns and the six-month layout 18.
            QCOMPARE(test::child<QTableWidget>(*calendar, "calendarGrid")->columnCount(),
                     calendarButton == QStringLiteral("monthButton") ? 7 : 18);
        }
    }

    void dateBarStepsByMonthAndDay() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        auto* today = test::child<QToolButton>(window, "todayButton");
        // The today button stays disabled while the current date is today.
        QVERIFY(!today->isEnabled());
        window.book()->setCurrentDate(MDate::make(2025, 1, 31));
        QTest::mouseClick(test::child<QToolButton>(window, "nextMonthButton"), Qt::LeftButton);
        // Stepping a month from Jan 31 lands on Feb 28 in 2025, the last day of the shorter month.
        QCOMPARE(window.book()->currentDate(), MDate::make(2025, 2, 28));
        QCOMPARE(test::child<QToolButton>(window, "dateButton")->text(),
                 QStringLiteral("2025年02月28日(金)"));
        QTest::mouseClick(test::child<QToolButton>(window, "nextDayButton"), Qt::LeftButton);
        QCOMPARE(window.book()->currentDate(), MDate::make(2025, 3, 1));
        QVERIFY(today->isEnabled());
        QTest::mouseClick(today, Qt::LeftButton);
        QVERIFY(window.book()->currentDate().sameDay(MDate::today()));
        QVERIFY(!today->isEnabled());
    }

    void dateBarNamesTheDayOff_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("caption");
        QTest::newRow("national holiday") << QDate(2026, 5, 5) << "2026年05月05日(こどもの日)";
        QTest::newRow("substitute holiday") << QDate(2026, 5, 6) << "2026年05月06日(振替休日)";
        QTest::newRow("new year") << QDate(2026, 1, 1) << "2026年01月01日(元日)";
        QTest::newRow("working day") << QDate(2026, 5, 7) << "2026年05月07日(木)";
        QTest::newRow("sunday") << QDate(2026, 5, 10) << "2026年05月10日(日)";
    }
    void dateBarNamesTheDayOff() {
        QFETCH(QDate, date);
        QFETCH(QString, caption);
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // The user steps onto the day from the day before.
        window.book()->setCurrentDate(MDate::make(date.year(), date.month(), date.day()).addDays(-1));
        QTest::mouseClick(test::child<QToolButton>(window, "nextDayButton"), Qt::LeftButton);
        QCOMPARE(test::child<QToolButton>(window, "dateButton")->text(), caption);
    }

    // The date bar shows and steps the period of the page on show: a day on the input page, the
    // month and the half-year on the calendar, the financial year on the budget page.
    void dateBarFollowsThePeriodOfThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("viewButton"); // the page's view to press, if any
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QString>("nextCaption");
        QTest::addColumn<QString>("backCaption");
        QTest::addColumn<int>("pickerMode");
        // A new book's year starts in April.
        QTest::newRow("day input") << int(Page::Input) << ""
                                   << "2025年01月31日(金)" << QDate(2025, 2, 28) << "2025年02月28日(金)"
                                   << "2025年01月28日(火)" << 1;
        QTest::newRow("month calendar") << int(Page::Calendar) << ""
                                        << "2025年01月" << QDate(2025, 2, 28) << "2025年02月"
                                        << "2025年01月" << 10;
        // Jan 2025 falls in the second half of the year that began in April 2024. Six months on,
        // Jul 31 2025 falls in the first half of the next year.
        QTest::newRow("six-month calendar") << int(Page::Calendar) << "sixMonthButton"
                                            << "2024年度下期" << QDate(2025, 7, 31) << "2025年度上期"
                                            << "2024年度下期" << 60;
        // Twelve months from Jan 31 2025 gives Jan 31 2026, still inside the year that began in
        // April 2025.
        QTest::newRow("budget") << int(Page::Budget) << ""
                                << "2024年度" << QDate(2026, 1, 31) << "2025年度"
                                << "2024年度" << 12;
        QTest::newRow("summary by day") << int(Page::Summary) << "dayViewButton"
                                        << "2025年01月" << QDate(2025, 2, 28) << "2025年02月"
                                        << "2025年01月" << 30;
        QTest::newRow("summary six months") << int(Page::Summary) << "sixMonthViewButton"
                                            << "2024年度下期" << QDate(2025, 7, 31) << "2025年度上期"
                                            << "2024年度下期" << 6;
        QTest::newRow("summary twelve months") << int(Page::Summary) << "twelveMonthViewButton"
                                               << "2024年度" << QDate(2026, 1, 31) << "2025年度"
                                               << "2024年度" << 12;
    }
    void dateBarFollowsThePeriodOfThePage() {
        QFETCH(int, page);
        QFETCH(QString, viewButton);
        QFETCH(QString, caption);
        QFETCH(QDate, next);
        QFETCH(QString, nextCaption);
        QFETCH(QString, backCaption);
        QFETCH(int, pickerMode);
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        window.show();
        window.book()->settings().bytes[BookSettingsBlock::kHalfYearNames] = 0; // 上期, 下期
        window.moveToDate(MDate::make(2025, 1, 31));
        auto* tabs = test::child<QTabWidget>(window, "pageTabs");
        // Clicks the tab's centre so the page changes through the tab bar, as it would for a user.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        QCOMPARE(tabs->currentIndex(), page);
        if (!viewButton.isEmpty())
            QTest::mouseClick(test::child<QAbstractButton>(window, viewButton), Qt::LeftButton);
        auto* date = test::child<QToolButton>(window, "dateButton");
        QCOMPARE(date->text(), caption);
        QCOMPARE(date->accessibleName(), caption);
        // The next-day button is shown only for picker mode 1.
        QCOMPARE(test::child<QToolButton>(window, "nextDayButton")->isVisible(), pickerMode == 1);
        QTest::mouseClick(test::child<QToolButton>(window, "nextMonthButton"), Qt::LeftButton);
        QCOMPARE(window.book()->currentDate(), MDate::make(next.year(), next.month(), next.day()));
        QCOMPARE(date->text(), nextCaption);
        QTest::mouseClick(test::child<QToolButton>(window, "previousMonthButton"), Qt::LeftButton);
        QCOMPARE(date->text(), backCaption);
        // The date picker opens in the unit's mode: a year for the budget, else a day.
        QTest::mouseClick(date, Qt::LeftButton);
        auto* picker = DatePickerPopup::shared(&window);
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->mode(), pickerMode);
        picker->close();
    }

    void dateBarCaptionOfABookingMonth() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        // With closing day 25, Nov 26 already belongs to December's booking month, while Nov 25
        // stays in November's.
        book.settings().bytes[BookSettingsBlock::kClosingDay] = 25;
        QCOMPARE(datePeriodCaption(book, MDate::make(2025, 11, 26), kPeriodBookingMonth),
                 QStringLiteral("2025年12月度"));
        QCOMPARE(datePeriodCaption(book, MDate::make(2025, 11, 25), kPeriodBookingMonth),
                 QStringLiteral("2025年11月度"));
        QCOMPARE(datePickerMode(kPeriodBookingMonth), 30);
        QCOMPARE(monthsPerStep(kPeriodCalendarHalfYear), 6);
        QCOMPARE(monthsPerStep(kPeriodBookingMonth), 1);
    }

    void everyControlShownHasAnAccessibleName() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        TAVIMO_VERIFY_CONTROLS_NAMED(window);
        // Tool bar buttons are read by their command's full caption, the date by what it shows.
        QCOMPARE(test::child<QToolBar>(window, "fileToolBar")
                     ->widgetForAction(test::child<QAction>(window, "fileOpenAction"))
                     ->accessibleName(),
                 QStringLiteral("ファイルを開く"));
        auto* date = test::child<QToolButton>(window, "dateButton");
        window.book()->setCurrentDate(MDate::make(2025, 1, 31));
        QTest::mouseClick(test::child<QToolButton>(window, "nextMonthButton"), Qt::LeftButton);
        QCOMPARE(date->accessibleName(), QStringLiteral("2025年02月28日(金)"));
        // Checks all 8 pages, one after another.
        for (int page = 0; page < 8; ++page) {
            window.showPage(MainWindow::Page(page));
            TAVIMO_VERIFY_CONTROLS_NAMED(window);
        }

        // Without a book only the commands stay.
        window.closeBook();
        TAVIMO_VERIFY_CONTROLS_NAMED(window);
    }

    void colourSchemeComesFromTheBook() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        QCOMPARE(window.book()->settings().colourScheme(), kDefaultScheme);
        QCOMPARE(activeColours()[10], QColor(0xF0, 0xF0, 0xF0));
        // Byte 29 selects the colour scheme, and applyLook fills activeColours from it.
        window.book()->settings().bytes[29] = 1;
        window.applyLook();
        QCOMPARE(activeColours()[7], QColor(0x29, 0x52, 0xA2));
        window.book()->settings().bytes[29] = 9; // out of range counts as 0
        window.applyLook();
        QCOMPARE(activeColours()[14], QColor(0x99, 0xFF, 0x99));
    }

    void exceptionInTheEventLoopIsShownAndTheLoopGoesOn() {
        ScriptedMessages messages;
        Thrower thrower;
        QEvent event(QEvent::User);
        // sendEvent returns false once the exception has been caught and its message shown.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"エラーが発生しました。\n\n帳簿の読み込みに失敗"}));
        // A posted event goes through the event loop; a second message shows the loop was still
        // running after the first exception.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(messages.shown().size(), size_t(2));
    }

    void runningOutOfMemoryEndsTheProgramAfterTheMessage() {
        auto* app = static_cast<ShellApplication*>(QCoreApplication::instance());
        // Swaps in a recorder for endProgram so the test process is not actually ended.
        const auto end = app->endProgram;
        std::vector<int> ended;
        app->endProgram = [&ended](int code) { ended.push_back(code); };
        ScriptedMessages messages;
        Thrower thrower;
        QEvent event(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&thrower, &event);
        // The old function is restored before the checks, since a failed check would leave a
        // function that captures a local vector by reference.
        app->endProgram = end;
        QCOMPARE(test::messageTexts(messages), QStringList({"メモリが不足しています。"}));
        // The program is ended once, with code 1.
        QCOMPARE(ended, std::vector<int>({1}));
    }
};

TAVIMO_APP_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
