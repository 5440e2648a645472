// Text typed into a page's editors and not yet confirmed is kept whichever way the user leaves
// it: the window closed (title bar, Alt+F4, the end of the session), another page chosen, or
// another book opened from the keyboard. The book is read back from the file afterwards.
#include "ShellTestSupport.h"
#include "app/pages/BudgetPage.h"
#include "app/pages/CalendarPage.h"
#include "app/pages/DayInputSheet.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/BudgetOps.h"
#include "ledger/CalendarMonth.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/EventLists.h"
#include "ledger/EventOps.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ShoppingList.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// The date every case works on; keptText reads the month memo of 2025/6 and the budget year
// holding this day, so both must stay in step with it.
const MDate kDay = MDate::make(2025, 6, 10);
// Typed into every editor except the budget cell, which takes "5000" because keptText reads the
// budget back as a number.
const QString kTyped = QStringLiteral("typed 2");

// Each value is a branch in both openAndType and keptText and a row name in the test data; a new
// editor needs all three.
enum class Editor { MonthMemo, PlanCell, BudgetCell, DayMemoCell, ShoppingNote };
// Each value is a branch of the test's switch; every branch ends with the first book reopened from
// the same home.
enum class Leave { CloseWindow, SessionEnd, OtherPage, OtherBook };

// The window on a new book dated kDay, shown and active so that focus moves as on a desktop.
struct Shell {
    // startUp must succeed because every case edits the book; qWaitForWindowActive makes sure
    // clicks and key presses reach focused widgets before moveToDate sets the pages to kDay.
    Shell() {
        if (!window.startUp({}, home.root())) qFatal("no book");
        window.resize(1280, 860);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qFatal("window not active");
        window.moveToDate(kDay);
    }
    Ledger& book() { return window.book()->ledger(); }
    // Used only for goods a new book holds; the result is dereferenced without a check.
    GoodsNode* goods(std::u16string_view name) { return book().goods().findBookable(name); }
    // Clicks the tab bar instead of calling showPage, so the switch goes through the tab widget as
    // a user's would; int(page) is taken as the tab index, so Page must follow the tab order.
    void showTab(Page page) {
        QTabBar* bar = test::child<QTabWidget>(window, "pageTabs")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(page)).center());
    }

    // Declared before window, so home and the scripted messages and prompts are built first and
    // outlive the window, which is built from home.context.
    ShellHome home;
    ScriptedMessages messages{{}, 1};
    test::ScriptedPrompts prompts;
    MainWindow window{home.context};
};

// Gives the cell centre in viewport coordinates, which is what clicks on grid->viewport() need.
QPoint centreOf(QTableWidget* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// Opens the editor as a person would and types kTyped into it without confirming. The page the
// editor is on.
Page openAndType(Shell& s, Editor editor) {
    // Each branch ends with the editor open and kTyped or "5000" typed but not confirmed, and
    // returns the page it is on.
    switch (editor) {
    case Editor::MonthMemo:
    case Editor::PlanCell: {
        s.window.showPage(Page::Calendar);
        auto* page = static_cast<CalendarPage*>(s.window.page(Page::Calendar));
        if (editor == Editor::MonthMemo) {
            // The click gives the memo editor focus before the keys are typed.
            QTest::mouseClick(page->memoEdit->viewport(), Qt::LeftButton);
            QTest::keyClicks(page->memoEdit, kTyped);
        } else {
            // find sets the week and column of kDay; each week takes four grid rows and the plan
            // cell is the second, so week 2 gives row 9.
            int week = 0, column = 0;
            if (!page->month().find(kDay, week, column)) qFatal("day not shown");
            const QPoint at = centreOf(page->grid, week * 4 + 1, column);
            // The single click selects the cell and the double click opens cellEditor, which then
            // takes the keys.
            QTest::mouseClick(page->grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(page->grid->viewport(), Qt::LeftButton, {}, at);
            QTest::keyClicks(page->cellEditor, kTyped);
        }
        return Page::Calendar;
    }
    case Editor::BudgetCell: {
        s.window.showPage(Page::Budget);
        auto* page = static_cast<BudgetPage*>(s.window.page(Page::Budget));
        // The rows are scanned for the one whose node has this id; rows without a node are
        // skipped, and row stays -1 if none matches.
        const int32_t food = s.book().goods().find(u"食費")->id();
        int row = -1;
        for (size_t r = 0; r < page->grid().rows.size(); ++r)
            if (page->grid().rows[r].node && page->grid().rows[r].node->id() == food) row = int(r);
        // A single click on column 2 is followed straight by typing into budgetEdit.
        QTest::mouseClick(page->budgetGrid->viewport(), Qt::LeftButton, {},
                          centreOf(page->budgetGrid, row, 2));
        QTest::keyClicks(page->budgetEdit, QStringLiteral("5000"));
        return Page::Budget;
    }
    case Editor::DayMemoCell: {
        // An entry on kDay is stored first so the day list has a row whose memo can be edited.
        EntryFields f;
        f.date = kDay;
        f.goods = s.goods(u"キャベツ")->id();
        f.account = s.book().accounts().front()->slot;
        f.amount = 198;
        storeEntry(s.book(), nullptr, f);
        s.window.showPage(Page::Input, InputSheet::Day);
        s.window.moveToDate(kDay); // the day list shows the entry
        auto* sheet = static_cast<DayInputSheet*>(s.window.inputSheet(InputSheet::Day));
        // Shift-click on row 0, column 6 is followed by typing into the child named memoCell.
        QTest::mouseClick(sheet->dayList->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          centreOf(sheet->dayList, 0, 6));
        QTest::keyClicks(test::child<QLineEdit>(*sheet, "memoCell"), kTyped);
        return Page::Input;
    }
    case Editor::ShoppingNote: {
        // Flagging the goods puts it in the shopping list as row 0; F2 on column 4 opens an
        // editor, found as the focus widget.
        s.goods(u"キャベツ")->display |= kDispInShoppingList;
        s.window.showPage(Page::Shopping);
        auto* list = test::child<QTableWidget>(*s.window.page(Page::Shopping), "listGrid");
        list->setFocus();
        list->setCurrentCell(0, 4);
        QTest::keyClick(list, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), kTyped);
        return Page::Shopping;
    }
    }
    // Reached only for a value outside the enumeration.
    return Page::Input;
}

// What the book holds of the typed text.
QString keptText(Ledger& book, Editor editor) {
    // Reads the ledger, not the widgets, so an empty result before leaving shows the text is still
    // only in the editor.
    switch (editor) {
    case Editor::MonthMemo:
        return toQString(monthMemoText(book, 2025, 6));
    case Editor::PlanCell:
        // Returns the title of the first plan record; the case adds only one.
        for (RecordTag* tag : eventRecords(book))
            if (tag->kind == kEventPlan) return toQString(eventTitle(book.record(tag)));
        return QString();
    case Editor::BudgetCell: {
        const int32_t food = book.goods().find(u"食費")->id();
        // A budget of zero counts as none and gives an empty string.
        const int64_t budget = ownBudget(book, food, budgetYearMonths(book, kDay).front());
        return budget ? QString::number(budget) : QString();
    }
    case Editor::DayMemoCell:
        // Returns on the first entry of kDay; the case stores just one.
        for (RecordTag* tag : book.entriesBetween(kDay, kDay)) {
            const int32_t memo = entryMemo(book.record(tag));
            return memo ? toQString(book.text(memo)) : QString();
        }
        return QString();
    case Editor::ShoppingNote:
        return toQString(shoppingNote(book, book.goods().findBookable(u"キャベツ")));
    }
    return QString();
}

} // namespace

class OpenEditsTest : public QObject {
    Q_OBJECT
private slots:
    // Every editor is paired with every way of leaving: 5 × 4 = 20 rows, named "editor, leave".
    void typedTextIsKeptWhicheverWayTheEditorIsLeft_data() {
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<Leave>("leave");
        const std::pair<const char*, Editor> editors[] = {{"month memo", Editor::MonthMemo},
                                                          {"plan cell", Editor::PlanCell},
                                                          {"budget cell", Editor::BudgetCell},
                                                          {"day memo cell", Editor::DayMemoCell},
                                                          {"shopping note", Editor::ShoppingNote}};
        const std::pair<const char*, Leave> leaves[] = {{"window closed", Leave::CloseWindow},
                                                        {"session ends", Leave::SessionEnd},
                                                        {"other page", Leave::OtherPage},
                                                        {"other book", Leave::OtherBook}};
        for (const auto& [editorName, editor] : editors)
            for (const auto& [leaveName, leave] : leaves)
                QTest::addRow("%s, %s", editorName, leaveName) << editor << leave;
    }
    void typedTextIsKeptWhicheverWayTheEditorIsLeft() {
        QFETCH(Editor, editor);
        QFETCH(Leave, leave);
        const QString expected = editor == Editor::BudgetCell ? QStringLiteral("5000") : kTyped;
        auto shell = std::make_unique<Shell>();
        // Kept as a pointer so the reopening below can use the home after each case.
        ShellHome* home = &shell->home;
        const Page page = openAndType(*shell, editor);
        // Nothing is stored before leaving, so the later comparison shows that leaving stored it.
        QVERIFY(keptText(shell->book(), editor).isEmpty());
        switch (leave) {
        case Leave::CloseWindow:
            QVERIFY(shell->window.close());
            break;
        case Leave::SessionEnd:
            shell->window.endBySignal();
            QVERIFY(!shell->window.isVisible());
            break;
        case Leave::OtherPage:
            // Input-page editors leave to the summary page, the others to the input page; the text
            // must be in the book at once, before the window closes.
            shell->showTab(page == Page::Input ? Page::Summary : Page::Input);
            QCOMPARE(keptText(shell->book(), editor), expected);
            QVERIFY(shell->window.close());
            break;
        case Leave::OtherBook: {
            // The other book is made in the home's documents folder and its path is queued for the
            // open prompt; the path comparison proves the switch happened.
            const QString other = QDir(home->documents()).filePath(QStringLiteral("other.tdb"));
            QVERIFY(ShellHome::makeBook(other));
            shell->prompts.files.push_back(other);
            test::trigger(shell->window, QStringLiteral("fileOpenAction"));
            QCOMPARE(shell->window.book()->path(), other);
            QVERIFY(shell->window.close());
            break;
        }
        }
        // The first book, opened again.
        ScriptedMessages messages{{}, 1};
        // A new window on the same context; its startUp must bring back the first book with the
        // typed text.
        MainWindow again(home->context);
        QVERIFY(again.startUp({}, home->root()));
        QCOMPARE(keptText(again.book()->ledger(), editor), expected);
        again.close();
    }
};

TAVIMO_APP_TEST_MAIN(OpenEditsTest)
#include "tst_openedits.moc"
