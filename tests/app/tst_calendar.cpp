// The calendar page and its dialogs as a person uses them: the holidays of May and September
// 2026, a plan typed into a cell, dragged to another day and brought back by undo, a monthly plan
// made with the plan dialog and found in the list window, a series changed for one day, and the
// count-down. With TAVIMO_SCREENSHOTS=dir the pages and windows are saved as pictures there.
#include "ShellTestSupport.h"
#include "app/dialogs/CountdownWindow.h"
#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/EventDialog.h"
#include "app/dialogs/EventListWindow.h"
#include "app/dialogs/PlanDialog.h"
#include "app/pages/CalendarPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/DiaryNotes.h"
#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"
#include "ledger/PlanSchedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// Commits each character as an input-method event, the way composed Japanese text reaches a
// widget, rather than as key presses.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

// Pictures are taken only when TAVIMO_SCREENSHOTS names a folder. processEvents first lets pending
// paints finish before grab().
void shoot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("TAVIMO_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The grid's row and column of a day's line in the month layout.
QPoint cellOf(const CalendarPage& page, MDate date, int line) {
    int week = 0, column = 0;
    if (!page.month().find(date, week, column)) return QPoint(-1, -1);
    return QPoint(column, week * 4 + line);
}

// Viewport coordinates, the ones mouse events sent to the viewport take.
QPoint centreOf(QTableWidget* grid, QPoint cell) {
    return grid->visualRect(grid->model()->index(cell.y(), cell.x())).center();
}

// A missing item gives an empty string. role selects a data field: the tests read holiday names
// from UserRole + 2 and weather marks from UserRole + 6.
QString textAt(QTableWidget* grid, QPoint cell, int role = Qt::DisplayRole) {
    QTableWidgetItem* item = grid->item(cell.y(), cell.x());
    return item ? item->data(role).toString() : QString();
}

// Plans of either plan kind whose title matches exactly, in the order eventRecords gives them.
std::vector<RecordTag*> plansTitled(Ledger& book, std::u16string_view title) {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : eventRecords(book))
        if ((tag->kind == kEventPlan || tag->kind == kEventHolidayPlan) &&
            eventTitle(book.record(tag)) == title)
            found.push_back(tag);
    return found;
}

} // namespace

class CalendarTest : public QObject {
    Q_OBJECT

    // A window on a new book, the calendar page shown on `date`.
    struct Shell {
        // home is declared before window, which is built from home.context, so member order keeps
        // it valid.
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window{home.context};
        CalendarPage* page = nullptr;
        QTableWidget* grid = nullptr;
        // startUp must succeed before the window is shown, and the window must be active for key
        // clicks to reach it. The calendar page exists only once its view command has run, and
        // moveToDate then selects the day on it.
        explicit Shell(MDate date) {
            QVERIFY(window.startUp({}, home.root()));
            window.resize(1280, 860);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            test::trigger(window, QStringLiteral("viewCalendarAction"));
            page = test::child<CalendarPage>(window, QStringLiteral("calendarPage"));
            grid = page->grid;
            window.moveToDate(date);
            // Lets the page finish rebuilding for the new date before the test reads the grid.
            QApplication::processEvents();
        }
        Ledger& book() { return window.book()->ledger(); }
    };

private slots:
    void mayAndSeptember2026ShowTheirHolidays() {
        Shell shell(MDate::make(2026, 5, 6));
        CalendarPage& page = *shell.page;
        QCOMPARE(page.selectedDay()->date, MDate::make(2026, 5, 6));
        QCOMPARE(textAt(shell.grid, QPoint(0, 0)), QStringLiteral("5月"));
        // 3 May 2026 is a Sunday, so the 6th becomes a substitute holiday.
        for (auto [day, name] : {std::pair{3, u"憲法記念日"}, std::pair{4, u"みどりの日"},
                                 std::pair{5, u"こどもの日"}, std::pair{6, u"振替休日"}})
            QCOMPARE(textAt(shell.grid, cellOf(page, MDate::make(2026, 5, day), 0), Qt::UserRole + 2),
                     QString::fromUtf16(name));
        TAVIMO_VERIFY_CONTROLS_NAMED(page);
        shoot(&shell.window, QStringLiteral("calendar-2026-05"));

        // 22 September 2026 lies between two holidays, which makes it a national holiday.
        shell.window.moveToDate(MDate::make(2026, 9, 22));
        QCOMPARE(textAt(shell.grid, cellOf(page, MDate::make(2026, 9, 22), 0), Qt::UserRole + 2),
                 QStringLiteral("国民の休日"));
        shoot(&shell.window, QStringLiteral("calendar-2026-09"));

        // Six months: the half year with the day's holiday in place of its weekday.
        QTest::mouseClick(page.sixMonthButton, Qt::LeftButton);
        // Six months of three columns each.
        QCOMPARE(shell.grid->columnCount(), 18);
        // The new book's half years begin in April.
        QCOMPARE(shell.grid->horizontalHeaderItem(17)->text(), QStringLiteral("2026年09月"));
        // Row 21 is the 22nd, since row 0 is the 1st. Column 16 is September's second column,
        // where the holiday name stands in place of the weekday.
        QCOMPARE(shell.grid->item(21, 16)->text(), QStringLiteral("国民の休日"));
        QCOMPARE(page.selectedDay()->date, MDate::make(2026, 9, 22));
        shoot(&shell.window, QStringLiteral("calendar-2026-second-half"));
    }

    void aPlanTypedIntoACellIsDraggedAndTheDragUndone() {
        Shell shell(MDate::make(2026, 5, 12));
        CalendarPage& page = *shell.page;
        QTableWidget* grid = shell.grid;
        // The day line opens no editor; an empty plan line does.
        const QPoint dayLine = cellOf(page, MDate::make(2026, 5, 12), 0);
        // A double click on the day line opens no editor.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, dayLine));
        QVERIFY(!page.cellEditor->isVisible());
        const QPoint line1 = cellOf(page, MDate::make(2026, 5, 12), 1);
        // The first click selects the cell; the double click then opens the editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, line1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, line1));
        QVERIFY(page.cellEditor->isVisible());
        typeText(page.cellEditor, QStringLiteral("歯医者"));
        QTest::keyClick(page.cellEditor, Qt::Key_Return);
        QCOMPARE(textAt(grid, cellOf(page, MDate::make(2026, 5, 12), 1)), QStringLiteral("歯医者"));
        QCOMPARE(plansTitled(shell.book(), u"歯医者").size(), size_t(1));
        QCOMPARE(shell.window.book()->currentDate(), MDate::make(2026, 5, 12)); // the day stays selected
        shoot(&shell.window, QStringLiteral("calendar-typed-plan"));

        // Dragged from its line to the 14th.
        const QPoint from = centreOf(grid, cellOf(page, MDate::make(2026, 5, 12), 1));
        const QPoint to = centreOf(grid, cellOf(page, MDate::make(2026, 5, 14), 2));
        // The move event is built by hand with LeftButton among its held buttons, so the grid sees
        // a drag between press and release.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(shell.window.book()->currentDate(), MDate::make(2026, 5, 14));
        QCOMPARE(textAt(grid, cellOf(page, MDate::make(2026, 5, 14), 1)), QStringLiteral("歯医者"));
        QVERIFY(textAt(grid, cellOf(page, MDate::make(2026, 5, 12), 1)).isEmpty());

        // Undo puts it back on the 12th.
        QVERIFY(shell.window.book()->buffers().take(shell.book(), nullptr, RecordBuffers::TakeUndo));
        page.rebuildAfterEdit(nullptr);
        QCOMPARE(textAt(grid, cellOf(page, MDate::make(2026, 5, 12), 1)), QStringLiteral("歯医者"));

        // Clearing the title in the cell deletes the plan after the question.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          centreOf(grid, cellOf(page, MDate::make(2026, 5, 12), 1)));
        // Enter on a plan line opens the editor filled with the plan's title.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(page.cellEditor->isVisible());
        QCOMPARE(page.cellEditor->text(), QStringLiteral("歯医者"));
        page.cellEditor->clear();
        // 1 answers the delete question yes.
        shell.messages.answer(1);
        QTest::keyClick(page.cellEditor, Qt::Key_Return);
        QCOMPARE(test::messageTexts(shell.messages).last(), QStringLiteral("削除してよろしいですか？"));
        QVERIFY(plansTitled(shell.book(), u"歯医者").empty());
    }

    void aMonthlyPlanFromTheDialogIsListedAndChangedForOneDay() {
        // "今年(今年度)のみ" is the book's year that holds today: its May is shown.
        Shell shell(MDate::today());
        MDate from, to;
        bookYearSpan(MDate::today(), shell.book().settings().firstMonth(), from, to);
        // May of the book year that holds today. A year that begins in April 2026 has its May in
        // 2026; one that begins in June 2026 has it in 2027.
        const int year = from.month() <= 5 ? from.year() : from.year() + 1;
        shell.window.moveToDate(MDate::make(year, 5, 1));
        CalendarPage& page = *shell.page;
        // The handler is set up before the command that opens the modal dialog, and it runs once
        // the dialog shows.
        test::whenDialogShows([](QWidget* dialog) {
            auto* plan = qobject_cast<PlanDialog*>(dialog);
            QVERIFY(plan);
            TAVIMO_VERIFY_CONTROLS_NAMED(*plan);
            typeText(plan->titleEdit, QStringLiteral("家賃振込"));
            plan->tabs->setCurrentIndex(1);
            QTest::mouseClick(plan->periodRadio, Qt::LeftButton);
            QTest::mouseClick(plan->byDayRadio, Qt::LeftButton);
            plan->dayBox->setCurrentIndex(25); // 25日
            QCOMPARE(plan->summaryLabel->text(), QStringLiteral("　毎月 25日"));
            QTest::mouseClick(plan->okButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("eventCreateAction"));
        // The period ran from the 1st of May (the dialog's day) to the day after: no 25th in it.
        std::vector<RecordTag*> made = plansTitled(shell.book(), u"家賃振込");
        QCOMPARE(made.size(), size_t(0));

        test::whenDialogShows([](QWidget* dialog) {
            auto* plan = qobject_cast<PlanDialog*>(dialog);
            typeText(plan->titleEdit, QStringLiteral("家賃振込"));
            plan->tabs->setCurrentIndex(1);
            QTest::mouseClick(plan->byDayRadio, Qt::LeftButton);
            plan->dayBox->setCurrentIndex(25);
            QTest::mouseClick(plan->okButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("eventCreateAction"));
        made = plansTitled(shell.book(), u"家賃振込");
        // Twelve plans, one on the 25th of each month of the book year.
        QCOMPARE(made.size(), size_t(12)); // this year: the 25th of every month
        QCOMPARE(textAt(shell.grid, cellOf(page, MDate::make(year, 5, 25), 1)), QStringLiteral("家賃振込"));
        shoot(&shell.window, QStringLiteral("calendar-05-plans"));

        // The list window lists May's plan as part of a series.
        const int inYear = int(std::count_if(made.begin(), made.end(), [&](RecordTag* p) {
            return eventDate(shell.book().record(p)).year() == year;
        }));
        test::whenDialogShows([year, inYear](QWidget* dialog) {
            auto* list = qobject_cast<EventListWindow*>(dialog);
            QVERIFY(list);
            TAVIMO_VERIFY_CONTROLS_NAMED(*list);
            // May alone holds one plan, marked in column 5 as part of a series.
            list->showPeriod(ListPeriod{false, year, 5});
            QCOMPARE(list->planList->rowCount(), 1);
            QCOMPARE(list->planList->item(0, 3)->text(), QStringLiteral("家賃振込"));
            QCOMPARE(list->planList->item(0, 5)->text(), QStringLiteral("定期的な予定"));
            shoot(list, QStringLiteral("event-list-05"));
            QTest::mouseClick(list->thisYearButton, Qt::LeftButton);
            QCOMPARE(list->planList->rowCount(), inYear);
            shoot(list, QStringLiteral("event-list-year"));
            QTest::mouseClick(list->closeButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("eventListAction"));

        // Renamed on one day only ("はい"), then removed as a whole series ("いいえ").
        const QPoint may25 = cellOf(page, MDate::make(year, 5, 25), 1);
        QTest::mouseClick(shell.grid->viewport(), Qt::LeftButton, {}, centreOf(shell.grid, may25));
        QTest::keyClick(shell.grid, Qt::Key_Return);
        page.cellEditor->clear();
        typeText(page.cellEditor, QStringLiteral("家賃"));
        // 1 (はい) renames only this day's plan.
        shell.messages.answer(1);
        QTest::keyClick(page.cellEditor, Qt::Key_Return);
        QCOMPARE(plansTitled(shell.book(), u"家賃").size(), size_t(1));
        // The rename left the other eleven under the old title.
        QCOMPARE(plansTitled(shell.book(), u"家賃振込").size(), size_t(11));
        QTest::mouseClick(shell.grid->viewport(), Qt::LeftButton, {}, centreOf(shell.grid, may25));
        // -1 (いいえ) removes the whole series. The renamed day goes with it, so it stayed part of
        // the series.
        shell.messages.answer(-1);
        QVERIFY(page.removeSelection());
        QVERIFY(plansTitled(shell.book(), u"家賃振込").empty());
        QVERIFY(plansTitled(shell.book(), u"家賃").empty());
    }

    void copyAndPasteAPlanKeepsItsLength() {
        Shell shell(MDate::make(2026, 3, 30));
        Ledger& book = shell.book();
        RecordTag* trip = createEvent(book, MDate::make(2026, 3, 30), u"旅行", kEventPlan);
        // A three-day plan from 30 March to 1 April, across the month's end.
        setEventEndDate(book.record(trip), MDate::make(2026, 4, 1));
        // The plan was made outside the page, so the ledger is told and the page is rebuilt.
        book.calendarChanged();
        shell.page->rebuildAfterEdit(nullptr);
        CalendarPage& page = *shell.page;
        QTest::mouseClick(shell.grid->viewport(), Qt::LeftButton, {},
                          centreOf(shell.grid, cellOf(page, MDate::make(2026, 3, 30), 1)));
        QCOMPARE(page.currentEvent(), trip);
        QVERIFY(page.copySelection());
        // Paste goes to the selected day.
        shell.window.moveToDate(MDate::make(2026, 3, 10));
        QVERIFY(page.pasteSelection());
        const std::vector<RecordTag*> trips = plansTitled(book, u"旅行");
        QCOMPARE(trips.size(), size_t(2));
        // Pasted on 10 March, it keeps its three days and ends on the 12th. trips[0] is expected
        // to be the pasted copy.
        QCOMPARE(eventEndDate(book.record(trips[0])).dateOnly(), MDate::make(2026, 3, 12));
        QCOMPARE(textAt(shell.grid, cellOf(page, MDate::make(2026, 3, 11), 1)), QStringLiteral("旅行"));
        // The memo of the month is kept when the page is rebuilt.
        page.memoEdit->setFocus();
        typeText(page.memoEdit, QStringLiteral("花見"));
        // Moving the focus away stores the month's memo.
        shell.grid->setFocus();
        QCOMPARE(monthMemoText(book, 2026, 3), MString(u"花見"));
        // The memo grows by a week at a time up to the fourth week and shrinks back at once.
        QVERIFY(!page.memoDownButton->isEnabled());
        QTest::mouseClick(page.memoUpButton, Qt::LeftButton);
        QTest::mouseClick(page.memoUpButton, Qt::LeftButton);
        // memoWeek falls as the memo grows: 5 at the start, 3 after two steps, where up stops.
        QCOMPARE(page.memoWeek(), 3);
        QVERIFY(!page.memoUpButton->isEnabled());
        QTest::mouseClick(page.memoDownButton, Qt::LeftButton);
        // One step down goes straight back to 5, and the text is kept.
        QCOMPARE(page.memoWeek(), 5);
        QCOMPARE(page.memoEdit->toPlainText(), QStringLiteral("花見"));
    }

    // Edit on a day without a plan under the selection opens nothing.
    void editWithoutAPlanDoesNothing() {
        Shell shell(MDate::make(2026, 3, 30));
        CalendarPage& page = *shell.page;
        QTest::mouseClick(shell.grid->viewport(), Qt::LeftButton, {},
                          centreOf(shell.grid, cellOf(page, MDate::make(2026, 3, 30), 1)));
        QVERIFY(!page.currentEvent());
        bool opened = false;
        // Rejects any modal dialog after 200 ms, so a dialog opened by mistake cannot block the
        // test. The 300 ms wait lets the timer fire first.
        QTimer::singleShot(200, &shell.window, [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = true;
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        test::trigger(shell.window, QStringLiteral("editAction"));
        QTest::qWait(300);
        QVERIFY(!opened);
    }

    void planAndEventDialogsStoreTheirCodes() {
        Shell shell(MDate::make(2026, 5, 1));
        Ledger& book = shell.book();
        RecordBuffers& buffers = shell.window.book()->buffers();
        // A plan at "24時" "05分" is stored with the time code 101 and can be undone.
        {
            // Each dialog lives in its own block, so it is destroyed before the next one is made.
            PlanDialog dialog(book, buffers);
            dialog.load(nullptr, MDate::make(2026, 5, 20));
            dialog.show();
            TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
            QCOMPARE(dialog.headingLabel->text(), QStringLiteral(" 予定の新規作成 "));
            typeText(dialog.titleEdit, QStringLiteral("夜行バス"));
            // The time tick enables the hour and minute boxes.
            QTest::mouseClick(dialog.timeCheck, Qt::LeftButton);
            dialog.startHourBox->setCurrentIndex(19);
            QCOMPARE(dialog.startMinuteBox->currentIndex(), 0); // an hour takes "00分"
            dialog.startMinuteBox->setCurrentIndex(1);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(eventDate(book.record(dialog.storedPlan())).timeField(), 101);
            QCOMPARE(buffers.undoBuffer().code, int(RecordBuffers::AfterAddition));
        }
        // An empty title keeps the dialog open with its message.
        {
            PlanDialog dialog(book, buffers);
            dialog.load(nullptr, MDate::make(2026, 5, 20));
            dialog.show();
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            QCOMPARE(test::messageTexts(shell.messages).last(), QStringLiteral("「件名」が空欄です。"));
            QVERIFY(dialog.isVisible());
        }
        // A series renamed for all its days ("いいえ").
        std::vector<MDate> days;
        for (int i = 0; i < 3; ++i)
            days.push_back(MDate::make(2026, 6, 3).addDays(7 * i));
        // Three days a week apart: 3, 10 and 17 June 2026.
        const std::vector<RecordTag*> series = createPlanSeries(book, days, u"水泳", kEventPlan);
        {
            PlanDialog dialog(book, buffers);
            dialog.load(series[1], MDate());
            dialog.show();
            QVERIFY(!dialog.tabs->isTabVisible(1)); // a series plan is not repeated again
            QVERIFY(dialog.deleteButton->isEnabled());
            dialog.titleEdit->clear();
            typeText(dialog.titleEdit, QStringLiteral("水泳教室"));
            // -1 (いいえ) gives the new title to every day of the series.
            shell.messages.answer(-1);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            QCOMPARE(plansTitled(book, u"水泳教室").size(), size_t(3));
        }
        // An event on every month's 31st with its years given backwards.
        {
            EventDialog dialog(book);
            dialog.load(nullptr);
            dialog.show();
            TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
            typeText(dialog.titleEdit, QStringLiteral("月末点検"));
            // Month index 0 stands for every month and day index 30 for the 31st, as the summary
            // shows.
            dialog.monthBox->setCurrentIndex(0);
            dialog.dayBox->setCurrentIndex(30);
            QCOMPARE(dialog.summaryLabel->text(), QStringLiteral("　毎月 31日"));
            dialog.startYearBox->setValue(2030);
            QTest::mouseClick(dialog.endYearCheck, Qt::LeftButton);
            // The start year 2030 and end year 2020 are stored swapped, 2020 to 2030, and month 0
            // stays in both dates.
            dialog.endYearBox->setValue(2020);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            const uint8_t* b = book.record(dialog.storedEvent());
            QCOMPARE(eventDate(b), MDate::make(2020, 0, 31));
            QCOMPARE(eventEndDate(b), MDate::make(2030, 0, 31));
            QCOMPARE(dialog.storedEvent()->kind, kEventAnniversary);
            // Opened again, a year unticked and ticked again comes back as stored.
            RecordTag* stored = dialog.storedEvent();
            EventDialog again(book);
            again.load(stored);
            again.show();
            QTest::mouseClick(again.endYearCheck, Qt::LeftButton);
            // Unticking clears the box to 0; ticking again brings back the stored 2030.
            QCOMPARE(again.endYearBox->value(), 0);
            QTest::mouseClick(again.endYearCheck, Qt::LeftButton);
            QCOMPARE(again.endYearBox->value(), 2030);
            QTest::mouseClick(again.startYearCheck, Qt::LeftButton);
            QTest::mouseClick(again.startYearCheck, Qt::LeftButton);
            QCOMPARE(again.startYearBox->value(), 2020);
        }
    }

    // The weather mark arms the diary: the tooltip then shows its text and a double click opens
    // it. A double click beside the mark opens nothing on the day line.
    void aDiaryOpensFromItsWeatherMarkInBothLayouts() {
        Shell shell(MDate::make(2026, 5, 6));
        CalendarPage& page = *shell.page;
        // A diary note for 6 May whose weather shows as 雨 on the day line.
        QVERIFY(storeDiaryNote(shell.book(), MDate::make(2026, 5, 6), nullptr, u"", u"雨の連休", 10).stored);
        page.rebuildAfterEdit(nullptr);
        const QPoint dayLine = cellOf(page, MDate::make(2026, 5, 6), 0);
        QCOMPARE(textAt(shell.grid, dayLine, Qt::UserRole + 6), QStringLiteral("雨"));
        shoot(&shell.window, QStringLiteral("calendar-diary"));
        QVERIFY(textAt(shell.grid, cellOf(page, MDate::make(2026, 5, 7), 0), Qt::UserRole + 6).isEmpty());
        QStringList opened;
        // Records the diary's text, or the object name of any other dialog, then closes it with
        // Escape.
        const auto answer = [&opened](QWidget* dialog) {
            auto* diary = qobject_cast<DiaryDialog*>(dialog);
            opened << (diary ? diary->textEdit->toPlainText() : dialog->objectName());
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        test::whenDialogShows(answer);
        QWidget* viewport = shell.grid->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(shell.grid, dayLine));
        QApplication::processEvents();
        QVERIFY(opened.isEmpty());
        QVERIFY(!page.cellEditor->isVisible());
        QVERIFY(!page.armedDiary());

        const QPoint mark = page.weatherMarkRect(dayLine.y(), dayLine.x()).center();
        // Sends a tooltip help event straight to the viewport and reads the text that QToolTip
        // then holds.
        const auto tipAt = [viewport](QPoint at) {
            QHelpEvent tip(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &tip);
            return QToolTip::text();
        };
        // Unarmed the day tells its date; armed, the diary its text.
        QVERIFY(tipAt(mark).startsWith(QStringLiteral("2026年05月06日")));
        // A click on the mark arms the diary.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, mark);
        QVERIFY(page.armedDiary());
        QCOMPARE(tipAt(mark), QStringLiteral("雨の連休"));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, mark);
        // QTRY waits, because the dialog opens through the event loop.
        QTRY_COMPARE(opened, QStringList({"雨の連休"}));

        // Six months: the mark stands in the day's text column, at its right, not in its text.
        QTest::mouseClick(page.sixMonthButton, Qt::LeftButton);
        int monthIndex = 0;
        QVERIFY(page.sixMonths().find(MDate::make(2026, 5, 6), monthIndex));
        // Each month has three columns and the text column is the third. May is month 1, so its
        // text is in column 5, and row 5 is the 6th.
        const int textColumn = monthIndex * 3 + 2;
        QCOMPARE(shell.grid->item(5, textColumn)->data(Qt::UserRole + 6).toString(), QStringLiteral("雨"));
        QVERIFY(!shell.grid->item(5, textColumn)->text().contains(QStringLiteral("雨")));
        // The handler is set up again before the next opening.
        test::whenDialogShows(answer);
        const QPoint sixMark = page.weatherMarkRect(5, textColumn).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, sixMark);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, sixMark);
        QTRY_COMPARE(opened, QStringList({"雨の連休", "雨の連休"}));
    }

    // The six-month text column carries the day's seasonal term, drawn at its right.
    void sixMonthsShowTheSeasonalTerms() {
        Shell shell(MDate::make(2026, 5, 6));
        CalendarPage& page = *shell.page;
        QTest::mouseClick(page.sixMonthButton, Qt::LeftButton);
        int terms = 0;
        // Walks every day of the six months. The text cell's UserRole holds the day's term, and is
        // empty on days without one.
        for (size_t m = 0; m < page.sixMonths().months.size(); ++m)
            for (size_t d = 0; d < page.sixMonths().months[m].days.size(); ++d) {
                const MString& term = page.sixMonths().months[m].days[d].day.solarTerm;
                QTableWidgetItem* text = shell.grid->item(int(d), int(m) * 3 + 2);
                QCOMPARE(text->data(Qt::UserRole).toString(), toQString(term));
                if (!term.empty()) {
                    ++terms;
                    // A day with a term ends its accessible text with it.
                    QVERIFY(text->data(Qt::AccessibleTextRole).toString().endsWith(toQString(term)));
                }
            }
        // At least six terms are expected over the half year.
        QVERIFY(terms >= 6);
        shoot(&shell.window, QStringLiteral("calendar-six-months-terms"));
    }

    // The tool bar's command buttons run the window's commands; the diary one on the selected
    // day. Continuous add holds back editing, new and remove.
    void toolBarButtonsRunTheirCommands() {
        Shell shell(MDate::make(2026, 5, 6));
        CalendarPage& page = *shell.page;
        TAVIMO_VERIFY_CONTROLS_NAMED(shell.window);
        const QPoint day = cellOf(page, MDate::make(2026, 5, 12), 1);
        // Selecting the 12th's plan line moves the book's date to the 12th.
        QTest::mouseClick(shell.grid->viewport(), Qt::LeftButton, {}, centreOf(shell.grid, day));
        QCOMPARE(shell.window.book()->currentDate(), MDate::make(2026, 5, 12));

        MDate diaryDate;
        test::whenDialogShows([&diaryDate](QWidget* dialog) {
            auto* diary = qobject_cast<DiaryDialog*>(dialog);
            QVERIFY(diary);
            diaryDate = diary->date();
            QTest::keyClicks(diary->textEdit, "memo");
            QTest::mouseClick(diary->okButton, Qt::LeftButton);
        });
        QTest::mouseClick(page.diaryButton, Qt::LeftButton);
        QCOMPARE(diaryDate, MDate::make(2026, 5, 12));
        QCOMPARE(toQString(diaryNoteOf(shell.book(), MDate::make(2026, 5, 12)).text), QStringLiteral("memo"));
        // Storing the diary puts a weather mark on the 12th's day line.
        QVERIFY(!textAt(shell.grid, cellOf(page, MDate::make(2026, 5, 12), 0), Qt::UserRole + 6).isEmpty());

        QStringList windows;
        QString settingsTab;
        for (QToolButton* button : {page.eventListButton, page.countdownButton, page.settingsButton}) {
            // Set up before each click. It records the dialog's class name without the namespace,
            // notes the settings dialog's open tab, and closes the dialog with Escape.
            test::whenDialogShows([&](QWidget* dialog) {
                windows << QString::fromLatin1(dialog->metaObject()->className())
                               .remove(QStringLiteral("tavimo::"));
                if (windows.last() == QStringLiteral("BookSettingsDialog"))
                    if (auto* tabs = dialog->findChild<QTabWidget*>())
                        settingsTab = tabs->tabText(tabs->currentIndex());
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            // Waits for the dialog to close before the next button is clicked.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(windows, QStringList({"EventListWindow", "CountdownWindow", "BookSettingsDialog"}));
        // Settings opens on the calendar page's tab.
        QCOMPARE(settingsTab, QStringLiteral("カレンダー画面"));

        QTest::mouseClick(page.continuousButton, Qt::LeftButton);
        QVERIFY(!page.newButton->isEnabled() && !page.editButton->isEnabled() &&
                !page.removeButton->isEnabled());
        // Turning continuous add off enables the commands again.
        QTest::mouseClick(page.continuousButton, Qt::LeftButton);
        QVERIFY(page.newButton->isEnabled());
    }

    // Away from the calendar the diary command takes the book's date.
    void theDiaryCommandOnAnotherPageTakesTheBooksDate() {
        Shell shell(MDate::make(2026, 5, 6));
        shell.window.showPage(Page::Input);
        // On the input page the date moves to 2 June, and the diary command is run there.
        shell.window.moveToDate(MDate::make(2026, 6, 2));
        test::whenDialogShows([](QWidget* dialog) {
            auto* diary = qobject_cast<DiaryDialog*>(dialog);
            QVERIFY(diary);
            QTest::keyClicks(diary->textEdit, "rain");
            QTest::mouseClick(diary->okButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("eventDiaryAction"));
        QCOMPARE(toQString(diaryNoteOf(shell.book(), MDate::make(2026, 6, 2)).text), QStringLiteral("rain"));
    }

    void countdownListsMarkedPlansAndClearsThePassedOnes() {
        Shell shell(MDate::today());
        Ledger& book = shell.book();
        const MDate today = MDate::today();
        // One plan five days past and one three days ahead, both marked for the countdown.
        for (int offset : {-5, 3}) {
            RecordTag* plan = createEvent(book, today.addDays(offset), u"締切", kEventPlan);
            setEventFlagByte(book.record(plan), kCountdownFlagByte, 1);
        }
        test::whenDialogShows([](QWidget* dialog) {
            auto* window = qobject_cast<CountdownWindow*>(dialog);
            QVERIFY(window);
            QCOMPARE(window->planList->rowCount(), 2);
            // The passed plan comes first, with the days since it.
            QCOMPARE(window->planList->item(0, 3)->text(), QStringLiteral("5日経過"));
            QCOMPARE(window->planList->item(0, 0)->checkState(), Qt::Checked);
            QVERIFY(window->noteLabel->isVisible());
            shoot(window, QStringLiteral("countdown"));
            QTest::mouseClick(window->closeButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("countdownAction"));
        // After the window closes, only the coming plan is still listed; the passed one was
        // cleared.
        QCOMPARE(countdownRows(book, today).size(), size_t(1));
    }
};

TAVIMO_APP_TEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
