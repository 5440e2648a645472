// The date picker as a person uses it: months, days, the year grid, the keys, the book's days
// off, and the date bar of the main window that opens it.
#include "ShellTestSupport.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/shell/BookSession.h"
#include "ledger/BookSettings.h"
#include "ledger/Ledger.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {
// Clicks the centre of a grid cell through the viewport, as a mouse would. With twice set, a
// double click follows the single click at the same point.
void clickCell(QTableWidget* grid, int row, int column, bool twice = false) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The texts of the day cells that hold a day.
QStringList dayTexts(const DatePickerPopup& picker) {
    QStringList days;
    // Only seven columns are read, one per weekday. Cells left blank before the 1st and after the
    // month's last day are skipped, so the list holds one text per day of the month.
    for (int r = 0; r < picker.dayGrid->rowCount(); ++r)
        for (int c = 0; c < 7; ++c)
            if (const QString t = picker.dayGrid->item(r, c)->text(); !t.isEmpty()) days << t;
    return days;
}

// Finds a day's cell through the shown month's own row and column mapping, so it still points at
// the right cell when the first weekday changes.
QTableWidgetItem* dayItem(const DatePickerPopup& picker, int day) {
    const MonthGrid& m = picker.shownMonth();
    return picker.dayGrid->item(m.rowOf(day), m.columnOf(day));
}
} // namespace

class DatePickerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so every test starts with a new home, window and book. The anchor and
    // picker are children of the window.
    void init() {
        home = std::make_unique<ShellHome>();
        window = std::make_unique<MainWindow>(home->context);
        // The test stops at once if the window cannot start a book in the home.
        QVERIFY(window->startUp({}, home->root()));
        book = &window->book()->ledger();
        anchor = new QPushButton(QStringLiteral("日付"), window.get());
        picker = new DatePickerPopup(window.get());
    }
    // Tears down in the reverse order of init: the picker first, then the window (which also
    // deletes the anchor), then the home.
    void cleanup() {
        delete picker;
        window.reset();
        home.reset();
    }

    // Each row gives the number of days in February for that year. 2100 is divisible by 100 but
    // not by 400, so it is not a leap year.
    void aMonthCellKeepsTheDayOrCutsItToTheMonthsEnd_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("lastDay");
        QTest::newRow("common year") << 2025 << 28;
        QTest::newRow("leap year") << 2024 << 29;
        QTest::newRow("century, no leap") << 2100 << 28;
    }
    void aMonthCellKeepsTheDayOrCutsItToTheMonthsEnd() {
        QFETCH(int, year);
        QFETCH(int, lastDay);
        picker->open(anchor, MDate::make(year, 1, 31), book);
        QCOMPARE(dayTexts(*picker).size(), 31);
        clickCell(picker->monthGrid, 0, 1); // "2月"
        QCOMPARE(picker->monthGrid->item(0, 1)->text(), QStringLiteral("2月"));
        // Opening on the 31st and picking February cuts the day to the month's last day, for
        // example 2024-01-31 becomes 2024-02-29.
        QCOMPARE(picker->date(), MDate::make(year, 2, lastDay));
        QCOMPARE(dayTexts(*picker).size(), lastDay);
        QCOMPARE(dayTexts(*picker).last(), QString::number(lastDay));
        QCOMPARE(picker->dayGrid->currentItem()->text(), QString::number(lastDay));
        clickCell(picker->monthGrid, 1, 0); // "7月": the day stays
        // July has 31 days, yet the date keeps the cut day (28 or 29) rather than going back to
        // the 31st it was opened with.
        QCOMPARE(picker->date(), MDate::make(year, 7, lastDay));
    }

    void theKeysMoveOverMonthEndsAndEnterConfirms() {
        MDate chosen;
        picker->open(anchor, MDate::make(2024, 2, 28), book, 0, false, [&](MDate d) { chosen = d; });
        // When the run has no focus window, for example offscreen, focus cannot be checked, so
        // that case is let through.
        QVERIFY(picker->dayGrid->hasFocus() || !QGuiApplication::focusWindow());
        QTest::keyClick(picker->dayGrid, Qt::Key_Right);
        QCOMPARE(picker->date(), MDate::make(2024, 2, 29));
        QTest::keyClick(picker->dayGrid, Qt::Key_Right);
        // Right from 29 February crosses into March. In the month grid, January is at (0,0),
        // February at (0,1) and July at (1,0), so March sits at column 2.
        QCOMPARE(picker->date(), MDate::make(2024, 3, 1));
        QCOMPARE(picker->monthGrid->currentColumn(), 2);
        // Up steps back one week, from 1 March to 23 February.
        QTest::keyClick(picker->dayGrid, Qt::Key_Up);
        QCOMPARE(picker->date(), MDate::make(2024, 2, 23));
        QTest::keyClick(picker->monthGrid, Qt::Key_Right); // the month grid's cursor moves the month
        QCOMPARE(picker->date(), MDate::make(2024, 3, 23));
        // The callback stays silent while the cursor only moves. It fires when Return confirms the
        // date.
        QVERIFY(chosen.isNull());
        QTest::keyClick(picker->dayGrid, Qt::Key_Return);
        QCOMPARE(chosen, MDate::make(2024, 3, 23));
        QVERIFY(!picker->isVisible());

        // Escape closes the picker without calling the callback.
        chosen = MDate();
        picker->open(anchor, MDate::make(2024, 2, 28), book, 0, false, [&](MDate d) { chosen = d; });
        QTest::keyClick(picker->dayGrid, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QVERIFY(chosen.isNull());
    }

    void daysAreConfirmedByADoubleClickOrOneClickWhenLeftAligned() {
        MDate chosen;
        picker->open(anchor, MDate::make(2025, 3, 7), book, 0, false, [&](MDate d) { chosen = d; });
        const MonthGrid& m = picker->shownMonth();
        // In the default alignment one click only moves the date and the picker stays open. It
        // takes a double click to confirm.
        clickCell(picker->dayGrid, m.rowOf(20), m.columnOf(20));
        QCOMPARE(picker->date(), MDate::make(2025, 3, 20));
        QVERIFY(picker->isVisible());
        clickCell(picker->dayGrid, m.rowOf(21), m.columnOf(21), true);
        QCOMPARE(chosen, MDate::make(2025, 3, 21));

        // The fifth argument asks for left alignment. The picker's left edge then meets the
        // anchor's, and a single click confirms. The same month is shown, so m still maps its
        // days.
        picker->open(anchor, MDate::make(2025, 3, 7), book, 0, true, [&](MDate d) { chosen = d; });
        QCOMPARE(picker->pos().x(), anchor->mapToGlobal(QPoint(0, 0)).x());
        clickCell(picker->dayGrid, m.rowOf(9), m.columnOf(9));
        QCOMPARE(chosen, MDate::make(2025, 3, 9));
        QVERIFY(!picker->isVisible());
    }

    void theBooksDaysOffAreMarked() {
        picker->open(anchor, MDate::make(2025, 5, 1), book);
        // In 2025, 4 May is a Sunday and 10 May a Saturday. The 6th is the book's substitute day
        // off: it is bold, has a tooltip, and has the colour of a Sunday.
        QTableWidgetItem* substitute = dayItem(*picker, 6);
        QCOMPARE(substitute->toolTip(), QStringLiteral("振替休日"));
        QVERIFY(substitute->font().bold());
        QCOMPARE(substitute->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("2025年05月06日(火) 振替休日"));
        QVERIFY(!dayItem(*picker, 7)->font().bold());
        QCOMPARE(substitute->foreground().color(), dayItem(*picker, 4)->foreground().color()); // as a Sunday
        QVERIFY(dayItem(*picker, 10)->foreground().color() != substitute->foreground().color()); // Saturday
        // The week starts on Sunday, or on Monday when the book says so.
        QCOMPARE(picker->dayGrid->horizontalHeaderItem(0)->text(), QStringLiteral("日"));
        // With the first weekday set to 0, the week starts on Monday. 1 May 2025 is a Thursday, so
        // it moves from column 4 to column 3.
        book->settings().setByte(BookSettingsBlock::kFirstWeekday, 0);
        picker->open(anchor, MDate::make(2025, 5, 1), book);
        QCOMPARE(picker->dayGrid->horizontalHeaderItem(0)->text(), QStringLiteral("月"));
        QCOMPARE(picker->shownMonth().columnOf(1), 3);
    }

    void theYearGridStepsBySixAndTakesAYear() {
        picker->open(anchor, MDate::make(2024, 2, 29), book);
        QCOMPARE(picker->yearButton->text(), QStringLiteral("2024年(令和6年)"));
        QTest::mouseClick(picker->previousYearButton, Qt::LeftButton);
        // One year back from 29 February 2024 gives 2023, which has no 29th, so the day is cut to
        // the 28th.
        QCOMPARE(picker->date(), MDate::make(2023, 2, 28));
        QTest::mouseClick(picker->yearButton, Qt::LeftButton);
        QVERIFY(picker->yearGridShown());
        // The grid shows nine years, three to a row, with 2023 at (1,1). That is why the current
        // row is 1.
        QCOMPARE(picker->yearGrid->item(0, 0)->text(), QStringLiteral("2019年\n平成31年"));
        QCOMPARE(picker->yearGrid->item(1, 1)->text(), QStringLiteral("2023年\n令和5年"));
        QCOMPARE(picker->yearGrid->item(2, 2)->text(), QStringLiteral("2027年\n令和9年"));
        QCOMPARE(picker->yearGrid->currentRow(), 1);
        // While the grid is shown, the year buttons step by six years, so 2023 becomes 2029.
        QTest::mouseClick(picker->nextYearButton, Qt::LeftButton); // six years while the grid shows
        QCOMPARE(picker->date().year(), 2029);
        picker->yearGrid->setCurrentCell(2, 0);
        // After Down from the bottom row, the checks expect 2035 as the date's year, and 2031 in
        // the first cell.
        QTest::keyClick(picker->yearGrid, Qt::Key_Down);
        QCOMPARE(picker->date().year(), 2035);
        clickCell(picker->yearGrid, 0, 0); // 2031
        QVERIFY(!picker->yearGridShown());
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->date(), MDate::make(2031, 2, 28));

        // In year mode a year confirms at once.
        MDate chosen;
        // kYearMode opens on the year grid, and picking a year confirms it straight away. 2028 is
        // a leap year, so 29 February is kept.
        picker->open(anchor, MDate::make(2024, 2, 29), book, DatePickerPopup::kYearMode, false,
                     [&](MDate d) { chosen = d; });
        QVERIFY(picker->yearGridShown());
        clickCell(picker->yearGrid, 2, 2);
        QCOMPARE(chosen, MDate::make(2028, 2, 29));
        QVERIFY(!picker->isVisible());
    }

    void todayAndOk() {
        MDate chosen;
        picker->open(anchor, MDate::today(), book, 0, false, [&](MDate d) { chosen = d; });
        // The today button is disabled while today is the date shown. Any move away enables it.
        QVERIFY(!picker->todayButton->isEnabled());
        QTest::mouseClick(picker->nextYearButton, Qt::LeftButton);
        QVERIFY(picker->todayButton->isEnabled());
        QTest::mouseClick(picker->todayButton, Qt::LeftButton);
        QVERIFY(picker->date().sameDay(MDate::today()));
        QTest::mouseClick(picker->okButton, Qt::LeftButton);
        QVERIFY(chosen.sameDay(MDate::today()));
        // Every button and table in the picker must carry an accessible name. On failure, the
        // object name is printed.
        for (QWidget* w : picker->findChildren<QWidget*>())
            if (qobject_cast<QPushButton*>(w) || qobject_cast<QTableWidget*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    void theDateBarOpensThePickerAndMovesTheBooksDate() {
        window->show();
        window->book()->setCurrentDate(MDate::make(2025, 1, 31));
        QTest::mouseClick(test::child<QToolButton>(*window, QStringLiteral("dateButton")), Qt::LeftButton);
        // The date bar uses the window's shared picker, not the one made in init.
        DatePickerPopup* shared = DatePickerPopup::shared(window.get());
        QVERIFY(shared->isVisible());
        QCOMPARE(shared->date(), MDate::make(2025, 1, 31));
        // Right in the month grid moves from 31 January to February, cutting the day to the 28th.
        // Enter then confirms, which sets the book's current date and the date bar's text.
        QTest::keyClick(shared->monthGrid, Qt::Key_Right);
        QTest::keyClick(shared->dayGrid, Qt::Key_Enter);
        QCOMPARE(window->book()->currentDate(), MDate::make(2025, 2, 28));
        QVERIFY(test::child<QToolButton>(*window, QStringLiteral("dateButton"))
                    ->text()
                    .startsWith(QStringLiteral("2025年02月28日")));
    }

private:
    std::unique_ptr<ShellHome> home;
    // Held for the whole test, so message boxes raised by the window are answered by script.
    ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
    Ledger* book = nullptr;
    QPushButton* anchor = nullptr;
    DatePickerPopup* picker = nullptr;
};

TAVIMO_APP_TEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"
