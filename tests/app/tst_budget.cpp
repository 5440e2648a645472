// The budget page typed into from the keyboard, its tool buttons, the fixed-charges dialog and
// the fixed-charge commands of the window; what they store is read back through the core.
#include "ShellTestSupport.h"
#include "app/dialogs/FixedChargesDialog.h"
#include "app/pages/BudgetPage.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/BudgetOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/HolidayMoves.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tavimo;
using test::ScriptedMessages;
using test::ledgertest::kBread;
using test::ledgertest::kLunch;
using test::ledgertest::kSalary;

namespace {

// Category ids of the sample tree. rowOf looks them up in the grid, and ownBudget reads their
// stored budgets back.
constexpr int32_t kIncome = 40000008, kFood = 41000100, kEatingOut = 41000200;

// The page's exact message for text it cannot read as a number. It is compared whole, so any
// change to the page's wording must also be made here.
const QString kNotANumber = QStringLiteral(
    "数値変換できない文字が含まれているか、空欄になっています。\n\n全角の数字や全角スペース文字が含まれていま"
    "せ"
    "んか？\nまた、\"，\"(コンマ)や\"\\\"(円記号)なども数値に変換できません。\n\n※入力をキャンセルするには["
    "ESC]キーを押してください。");
// The message for a value below 1.
const QString kNegative = QStringLiteral("数値がマイナスです。\n1未満の値は入力できません。");

// The window as a page sees it: the book, a few commands and a count of the changes told.
class Host : public PageHost {
public:
    // Makes the four commands a page may ask for by name. Each is a child of actions with its
    // object name set, so action() finds it through findChild, and actions owns and deletes them.
    explicit Host(BookSession& session) : session_(session) {
        for (const char* name :
             {"inputReceiptAction", "eventCreateAction", "eventDiaryAction", "fixedEditAction"}) {
            auto* action = new QAction(&actions);
            action->setObjectName(QString::fromLatin1(name));
        }
    }
    BookSession* book() const override { return &session_; }
    // Sets the session's date directly, with no page switch.
    void moveToDate(MDate date) override { session_.setCurrentDate(date); }
    // Counts every change the page reports. The tests compare it with the number of values they
    // commit.
    void bookChanged() override { ++changes; }
    void setActiveList(EditableList* list) override { list_ = list; }
    EditableList* activeList() const override { return list_; }
    // These tests never need a page switch, so it does nothing.
    void showPage(Page, InputSheet) override {}
    QAction* action(const QString& name) const override { return actions.findChild<QAction*>(name); }

    QObject actions;
    int changes = 0;

private:
    BookSession& session_;
    EditableList* list_ = nullptr;
};

// A new book on the sample tree dated 7 May 2025: its year runs from April 2025 to March 2026.
struct Book {
    // create's result is kept in ok for each test to verify. The date makes May 2025 the running
    // month, which is column 3 of the grid.
    Book() {
        ok = session.create(toQString(place.book()));
        session.setCurrentDate(MDate::make(2025, 5, 7));
    }
    Ledger& ledger() { return session.ledger(); }
    test::ledgertest::LedgerPlace place;
    // Declared after place, so place.folders already exists when the session is built from it.
    BookSession session{place.folders};
    bool ok = false;
};

// A date with day 0, the form the budget lookups below are given for a whole month.
MDate month(int y, int m) {
    return MDate::make(y, m, 0);
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, k, modifiers);
}

// Row of a category in the grid.
int rowOf(const BudgetPage& page, int32_t id) {
    // Starts at kFirstCategoryRow to pass over the total rows at the top. Rows without a node are
    // skipped, and -1 means the category is not shown, for example a sub-category whose category
    // is closed.
    const auto& rows = page.grid().rows;
    for (size_t r = BudgetGrid::kFirstCategoryRow; r < rows.size(); ++r)
        if (rows[r].node && rows[r].node->id() == id) return int(r);
    return -1;
}

QString text(const BudgetPage& page, int row, int column) {
    // A cell with no item, as for a month without a budget, reads as an empty string.
    const QTableWidgetItem* item = page.budgetGrid->item(row, column);
    return item ? item->text() : QString();
}

// Types a budget into the selected cell: F2, the digits, Enter.
void typeBudget(BudgetPage& page, const QString& digits) {
    // F2 must open the editor before the digits are typed; Enter then commits the value and closes
    // the editor.
    key(page.budgetGrid, Qt::Key_F2);
    QVERIFY(page.editing());
    QTest::keyClicks(page.budgetEdit, digits);
    key(page.budgetEdit, Qt::Key_Return);
}

// The page must be shown and exposed before keys and clicks reach it. refresh then fills the grid,
// and the grid takes the focus so that key() lands on it.
void showPage(BudgetPage& page) {
    page.resize(1300, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.refresh();
    page.budgetGrid->setFocus();
}

} // namespace

class BudgetTest : public QObject {
    Q_OBJECT
private slots:
    void budgetsAreTypedCopiedAndRolledUp() {
        Book b;
        QVERIFY(b.ok);
        // One scripted answer: 1 accepts the copy question. The clear question later finds no
        // answer left and is declined, as the test expects further down.
        ScriptedMessages messages({1});
        Host host(b.session);
        BudgetPage page(host);
        showPage(page);
        TAVIMO_VERIFY_CONTROLS_NAMED(page);
        QCOMPARE(page.budgetGrid->horizontalHeaderItem(1)->text(), QStringLiteral("年間合計"));
        QCOMPARE(text(page, 0, 0), QStringLiteral("■■■ 収入合計(A) "));
        // The first category in May, the running month.
        QCOMPARE(page.budgetGrid->currentRow(), rowOf(page, kIncome));
        // Column 3 is May: column 0 holds the names, 1 the year total, and 2 to 13 April to March.
        QCOMPARE(page.budgetGrid->currentColumn(), 3);

        key(page.budgetGrid, Qt::Key_Left); // April, the first month
        typeBudget(page, QStringLiteral("250000"));
        QVERIFY(!page.editing());
        key(page.budgetGrid, Qt::Key_Down);
        // Enter opens the editor as F2 does.
        key(page.budgetGrid, Qt::Key_Return);
        QTest::keyClicks(page.budgetEdit, QStringLiteral("40000"));
        // Moving with Right or Down from an open editor commits its value and keeps the editor
        // open on the next cell.
        key(page.budgetEdit, Qt::Key_Right); // on to May
        QVERIFY(page.editing());
        QTest::keyClicks(page.budgetEdit, QStringLiteral("42000"));
        key(page.budgetEdit, Qt::Key_Down); // on to 外食 in May
        QTest::keyClicks(page.budgetEdit, QStringLiteral("15000"));
        key(page.budgetEdit, Qt::Key_Return);
        // Four commits: April income on Enter, April food on Right, May food on Down and May
        // eating out on Enter.
        QCOMPARE(host.changes, 4);

        QCOMPARE(ownBudget(b.ledger(), kIncome, month(2025, 4)), 250000);
        QCOMPARE(ownBudget(b.ledger(), kFood, month(2025, 4)), 40000);
        QCOMPARE(ownBudget(b.ledger(), kFood, month(2025, 5)), 42000);
        QCOMPARE(ownBudget(b.ledger(), kEatingOut, month(2025, 5)), 15000);
        QCOMPARE(text(page, rowOf(page, kFood), 3), QStringLiteral("42,000 "));
        // 42,000 for food plus 15,000 for eating out in May.
        QCOMPARE(text(page, 1, 3), QStringLiteral("57,000 ")); // spending total
        // Row 3 is income less spending. May has no income, so 0 − 57,000 gives −57,000, shown
        // with △.
        QCOMPARE(text(page, 3, 3), QStringLiteral("△57,000 "));
        // April: 250,000 income − 40,000 food.
        QCOMPARE(text(page, 3, 2), QStringLiteral("210,000 "));
        // Food's year total: 40,000 in April + 42,000 in May.
        QCOMPARE(text(page, rowOf(page, kFood), 1), QStringLiteral("82,000 "));

        // The first month to all months: May's 42,000 is overwritten.
        QTest::mouseClick(page.copyFirstMonthButton, Qt::LeftButton);
        // The question is checked as it was shown, with the scripted 1 accepting it.
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("年度開始月の数値を全ての月に上書きコピーします。\nよろしいですか？"));
        QCOMPARE(messages.shown().back().caption, u"タビモ家計簿");
        for (int column = 2; column <= 13; ++column) {
            QCOMPARE(text(page, rowOf(page, kIncome), column), QStringLiteral("250,000 "));
            QCOMPARE(text(page, rowOf(page, kFood), column), QStringLiteral("40,000 "));
        }
        // 40,000 in each of the 12 months.
        QCOMPARE(text(page, rowOf(page, kFood), 1), QStringLiteral("480,000 "));
        // Eating out has no April value, so the copy leaves its May value alone and writes nothing
        // into June.
        QCOMPARE(text(page, rowOf(page, kEatingOut), 3), QStringLiteral("15,000 "));
        QCOMPARE(text(page, rowOf(page, kEatingOut), 4), QString());

        // Declined, nothing changes.
        const int before = host.changes;
        QTest::mouseClick(page.clearYearButton, Qt::LeftButton);
        QCOMPARE(host.changes, before);
        // March 2026, the year's last month, still holds the copied 40,000.
        QCOMPARE(ownBudget(b.ledger(), kFood, month(2026, 3)), 40000);
    }

    void refusedTextKeepsTheFieldOpen() {
        Book b;
        QVERIFY(b.ok);
        ScriptedMessages messages;
        Host host(b.session);
        BudgetPage page(host);
        showPage(page);
        const int food = rowOf(page, kFood);
        // Food in May.
        page.budgetGrid->setCurrentCell(food, 3);

        struct Case {
            QString typed, message;
        } refused[] = {{QStringLiteral("12,00"), kNotANumber}, {QStringLiteral("-3"), kNegative}};
        for (const Case& c : refused) {
            messages.clear();
            typeBudget(page, c.typed);
            QCOMPARE(QString::fromStdU16String(messages.last()), c.message);
            // A refused value leaves the editor open with the focus in it, so Escape is the only
            // way out.
            QVERIFY(page.editing());
            QVERIFY(page.budgetEdit->hasFocus());
            key(page.budgetEdit, Qt::Key_Escape);
            QVERIFY(!page.editing());
        }
        // Neither refused value was stored.
        QVERIFY(budgetsOfMonth(b.ledger(), month(2025, 5)).empty());

        // A decimal is cut to its whole part, so 1.9 is stored as 1.
        typeBudget(page, QStringLiteral("1.9"));
        QCOMPARE(ownBudget(b.ledger(), kFood, month(2025, 5)), 1);
        // An emptied field deletes the budget.
        key(page.budgetGrid, Qt::Key_F2);
        // The editor opens on the stored value.
        QCOMPARE(page.budgetEdit->text(), QStringLiteral("1"));
        key(page.budgetEdit, Qt::Key_Backspace);
        key(page.budgetEdit, Qt::Key_Return);
        QVERIFY(budgetsOfMonth(b.ledger(), month(2025, 5)).empty());
        // Two changes: storing 1 and deleting it. The refused values and the Escape report none.
        QCOMPARE(host.changes, 2);
        // Typing without committing and leaving with Escape stores nothing.
        key(page.budgetGrid, Qt::Key_F2);
        QTest::keyClicks(page.budgetEdit, QStringLiteral("777"));
        key(page.budgetEdit, Qt::Key_Escape);
        QVERIFY(budgetsOfMonth(b.ledger(), month(2025, 5)).empty());
    }

    void aSubCategoryOpensAndAddsIntoItsCategory() {
        Book b;
        QVERIFY(b.ok);
        ScriptedMessages messages;
        Host host(b.session);
        BudgetPage page(host);
        showPage(page);
        const int food = rowOf(page, kFood);
        const int rows = page.budgetGrid->rowCount();
        page.budgetGrid->setCurrentCell(food, 0);
        // Shift+Enter on the category's name opens its sub-categories, two rows in the sample
        // tree.
        key(page.budgetGrid, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(page.budgetGrid->rowCount(), rows + 2);
        const int bread = rowOf(page, kBread);
        QCOMPARE(bread, food + 2);
        page.budgetGrid->setCurrentCell(bread, 3);
        typeBudget(page, QStringLiteral("5000"));
        // The sub-category's 5,000 also shows on its category's row.
        QCOMPARE(text(page, food, 3), QStringLiteral("5,000 "));
        QCOMPARE(text(page, bread, 3), QStringLiteral("5,000 "));
        // The category's own value stays empty.
        page.budgetGrid->setCurrentCell(food, 3);
        key(page.budgetGrid, Qt::Key_F2);
        QCOMPARE(page.budgetEdit->text(), QString());
        key(page.budgetEdit, Qt::Key_Escape);
        // The collapse button closes the sub-category rows again.
        QTest::mouseClick(page.collapseButton, Qt::LeftButton);
        QCOMPARE(page.budgetGrid->rowCount(), rows);
    }

    void fixedChargesAreListedToggledAndAddedToTheBudget() {
        Book b;
        QVERIFY(b.ok);
        // Two scripted answers: the first accepts adding the fixed charges, the second accepts the
        // delete.
        ScriptedMessages messages({1, 1});
        FixedChargeTemplate rent;
        // No month is set, so the list shows the charge as 毎月.
        rent.day = 31;
        rent.fields.goods = kLunch;
        rent.fields.amount = 80000;
        rent.fields.account = b.ledger().accountByName(u"メインの金融機関")->slot;
        rent.holidayMove = kHolidayToNext;
        RecordTag* rentRecord = addFixedChargeTemplate(b.ledger(), rent);
        FixedChargeTemplate pay;
        pay.month = 6;
        pay.day = 25;
        pay.autoEntry = false;
        pay.applied = false;
        pay.fields.goods = kSalary;
        pay.fields.amount = 300000;
        // A quantity of -1 lists the amount with a + sign, as the second row shows.
        pay.fields.quantity = -1;
        pay.fields.account = rent.fields.account;
        addFixedChargeTemplate(b.ledger(), pay);

        FixedChargesDialog dialog(b.session);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
        QTableWidget* list = dialog.chargeList;
        QCOMPARE(list->rowCount(), 2);
        const QStringList first{
            "1", "", "毎月", "31日", "", "外食", "ランチ", "80,000 ", "確定", "メインの金融機関", "翌営業日"};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(list->item(0, c)->text(), first[c]);
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("6月"));
        QCOMPARE(list->item(1, 7)->text(), QStringLiteral("+ 300,000 "));
        QCOMPARE(list->item(1, 8)->text(), QStringLiteral("概算額"));
        // Column 1 is the applied tick, and the second charge was stored with it off.
        QCOMPARE(list->item(1, 1)->checkState(), Qt::Unchecked);

        // Automatic entry on the second sets "applied" too; "applied" off on the first clears both.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1, 4)).center());
        QCOMPARE(dialog.rows()[1].applied, true);
        QCOMPARE(dialog.rows()[1].autoEntry, true);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0, 1)).center());
        QCOMPARE(dialog.rows()[0].applied, false);
        QCOMPARE(dialog.rows()[0].autoEntry, false);
        // A second click on the first row's applied tick puts applied back, so both charges are
        // applied when the budget adds them.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0, 1)).center());
        QVERIFY(dialog.bookChanged());
        dialog.close();

        // "固定費をコピー" adds the applied charges to the budgets of the year.
        Host host(b.session);
        BudgetPage page(host);
        showPage(page);
        QTest::mouseClick(page.addFixedChargesButton, Qt::LeftButton);
        QCOMPARE(QString::fromStdU16String(messages.shown()[0].text),
                 QStringLiteral("表示年(年度)の固定費を加算します。\nよろしいですか？"));
        // The salary lands in June, its month, and the monthly rent in April, the year's first
        // month.
        QCOMPARE(ownBudget(b.ledger(), kSalary, month(2025, 6)), 300000);
        QCOMPARE(ownBudget(b.ledger(), kLunch, month(2025, 4)), 80000);
        // The 80,000 stored for kLunch appears on the eating-out row in April.
        QCOMPARE(text(page, rowOf(page, kEatingOut), 2), QStringLiteral("80,000 "));

        // Deleting asks first.
        FixedChargesDialog again(b.session);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.chargeList->selectRow(0);
        QVERIFY(again.deleteButton->isEnabled());
        QTest::mouseClick(again.deleteButton, Qt::LeftButton);
        QCOMPARE(QString::fromStdU16String(messages.last()), QStringLiteral("削除してよろしいですか？"));
        QCOMPARE(again.rows().size(), size_t(1));
        // Deleting the charge frees the rent's record in the ledger.
        QVERIFY(rentRecord->isFree());
        QCOMPARE(again.rows()[0].goods, u"給与");
    }

    void theWindowEntersTheMonthsFixedChargesAfterItsQuestion() {
        test::ShellHome home;
        // The first question is declined (0) and the second accepted (1).
        ScriptedMessages messages({0, 1});
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        // With closing day 25 and the date 28 January 2025, the entry period runs from 26 January
        // to 25 February and counts as February, as the question below shows.
        book.settings().setByte(BookSettingsBlock::kClosingDay, 25);
        window.book()->setCurrentDate(MDate::make(2025, 1, 28));
        constexpr int32_t kRent = 44000203;
        FixedChargeTemplate rent;
        // Day 27 falls inside that period as 27 January.
        rent.day = 27;
        rent.fields.goods = kRent;
        rent.fields.amount = 85000;
        rent.fields.account = book.accountsInUse().front()->slot;
        QVERIFY(addFixedChargeTemplate(book, rent));

        QAction* enter = test::child<QAction>(window, QStringLiteral("fixedInputAction"));
        QCOMPARE(enter->text(), QStringLiteral("固定費データを自動記入する(&W)"));
        QCOMPARE(test::child<QAction>(window, QStringLiteral("fixedEditAction"))->text(),
                 QStringLiteral("固定費の編集(&F)"));
        enter->trigger(); // declined
        // Declining writes no entry.
        QVERIFY(!book.firstEntry());
        enter->trigger();
        QCOMPARE(messages.shown().size(), size_t(2));
        QCOMPARE(
            QString::fromStdU16String(messages.last()),
            QStringLiteral(
                "2月分の固定費を記入します。よろしいですか？\n\n記入対象期間：25年01月26日～25年02月25日"));
        RecordTag* entry = book.firstEntry();
        QVERIFY(entry);
        QCOMPARE(entry->kind, kRent);
        QCOMPARE(readEntry(book.record(entry)).date, MDate::make(2025, 1, 27));
        QCOMPARE(readEntry(book.record(entry)).kindCode, kCodeAutomatic);
    }

    void anEmptyListSaysSo() {
        Book b;
        QVERIFY(b.ok);
        FixedChargesDialog dialog(b.session);
        // With no charges, one placeholder row is filled in. The dialog does not need to be shown
        // for that.
        QCOMPARE(dialog.chargeList->item(0, 6)->text(), QStringLiteral("固定費なし"));
        QVERIFY(!dialog.editButton->isEnabled() && !dialog.deleteButton->isEnabled());
    }
};

TAVIMO_APP_TEST_MAIN(BudgetTest)
#include "tst_budget.moc"
