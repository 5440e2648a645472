// A balance set by hand lower than the book's balance: the adjustment is shown the way it moves
// the balance in the day list, the account's list (whose footers add up to the change of the
// balance) and both printed books.
#include "ShellTestSupport.h"
#include "app/pages/DayInputSheet.h"
#include "app/pages/InputPanel.h"
#include "app/print/AccountBookLayout.h"
#include "app/print/DayBookLayout.h"
#include "app/shell/BookSession.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// A fixed day keeps every date and total independent of today.
const MDate kDay = MDate::make(2025, 5, 20);

// This reads the display text through the model, which is what the list shows.
QString cell(QTableView* view, int row, int column) {
    return view->model()->data(view->model()->index(row, column)).toString();
}

// The data row of a printed table whose cells hold `text`.
std::vector<std::u16string> printedRow(const print::PrintTable& table, std::u16string_view text) {
    // Title rows are skipped. The first row with a cell equal to the text is returned, or an empty
    // vector when none matches, so the size checks fail instead of an index going out of range.
    for (const print::PrintRow& row : table.rows)
        if (row.kind != print::RowKind::Title &&
            std::find(row.cells.begin(), row.cells.end(), text) != row.cells.end())
            return row.cells;
    return {};
}

} // namespace

class BalanceAdjustmentTest : public QObject {
    Q_OBJECT
private slots:
    // The window is shown and made active because the clicks below land at on-screen item
    // positions.
    void aLowerBalanceIsShownAsMoneyGoingOut() {
        ShellHome home;
        ScriptedMessages messages{{}, 1};
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        window.resize(1280, 860);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Ledger& book = window.book()->ledger();
        book.settings().setByte(BookSettingsBlock::kClosingDay, 0);
        RecordTag* cash = book.accountByName(u"現金支払");
        EntryFields pay;
        pay.date = kDay.addDays(-5);
        // A 5,000 income entry five days before the day makes the book's cash balance 5,000 before
        // the count.
        pay.goods = book.goods().findBookable(u"給与")->id();
        pay.amount = 5000;
        pay.account = cash->slot;
        QVERIFY(storeEntry(book, nullptr, pay));
        window.moveToDate(kDay);
        window.showPage(Page::Input, InputSheet::Day);

        // The cash counted is 4,632: set through the savings category's last row.
        auto* sheet = static_cast<DayInputSheet*>(window.inputSheet(InputSheet::Day));
        // The calculator toggle is switched off if it is on, so the test runs the same whatever
        // state it starts in.
        if (sheet->panel->calcButton->isChecked())
            QTest::mouseClick(sheet->panel->calcButton, Qt::LeftButton);
        const QList<QTableWidgetItem*> savings =
            sheet->categoryList->findItems(QStringLiteral("口座(移動先)"), Qt::MatchExactly);
        QCOMPARE(savings.size(), 1);
        sheet->categoryList->scrollToItem(savings.first());
        QTest::mouseClick(sheet->categoryList->viewport(), Qt::LeftButton, {},
                          sheet->categoryList->visualItemRect(savings.first()).center());
        const int last = sheet->goodsList->rowCount() - 1;
        QCOMPARE(sheet->goodsList->item(last, 0)->text(), QStringLiteral("口座残高を設定する"));
        sheet->goodsList->scrollToItem(sheet->goodsList->item(last, 0));
        QTest::mouseClick(sheet->goodsList->viewport(), Qt::LeftButton, {},
                          sheet->goodsList->visualItemRect(sheet->goodsList->item(last, 0)).center());
        // Setting 4,632 against a book balance of 5,000 records an adjustment of 5000 − 4632 =
        // 368, shown as -368 in the day list.
        QTest::keyClicks(sheet->panel->moneyEdit, QStringLiteral("4632"));
        QTest::mouseClick(sheet->panel->inputButton, Qt::LeftButton);
        QCOMPARE(sheet->dayList->item(0, 2)->text(), QStringLiteral("残高調整"));
        QCOMPARE(sheet->dayList->item(0, 3)->text(), QStringLiteral("-368 "));

        // The account's list: out 368, and the footers give the change of the balance.
        window.showPage(Page::Summary);
        QWidget* page = window.page(Page::Summary);
        test::child<QPushButton>(*page, "accountViewButton")->click();
        test::child<QPushButton>(*page, "monthModeButton")->click();
        auto* list = test::child<QTableView>(*page, "summaryList");
        // The month holds two rows, the income and the adjustment. The adjustment leaves the in
        // column empty, puts 368 out, and the running balance reads 4,632.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(cell(list, 1, 3), QStringLiteral("残高調整"));
        QCOMPARE(cell(list, 1, 4), QString());
        QCOMPARE(cell(list, 1, 5), QStringLiteral("368 "));
        QCOMPARE(cell(list, 1, 6), QStringLiteral("4,632 "));
        // The footers add up to the balance change: 5,000 in minus 368 out gives +4,632.
        QCOMPARE(test::child<QLabel>(*page, "totalsLabel")->text(),
                 QStringLiteral("　　　入金合計：5,000　　出金合計：368　　差額：+4,632"));

        // Printed: in 出金 with its size, in both books.
        const print::PrintTable accounts = print::accountBookTable(book, kDay, 2000, 300);
        const std::vector<std::u16string> accountRow = printedRow(accounts, u"残高調整");
        // The account book row has 9 cells, with the out amount at index 5. The day book row has
        // 8, with out at index 4; each has an empty in cell just before.
        QCOMPARE(accountRow.size(), size_t(9));
        QCOMPARE(accountRow[4], std::u16string());
        QCOMPARE(accountRow[5], std::u16string(u"368 "));
        QCOMPARE(accountRow[6], std::u16string(u"4,632 "));
        const std::vector<std::u16string> dayRow =
            printedRow(print::dayBookTable(book, kDay, 2000, 300), u"残高調整");
        QCOMPARE(dayRow.size(), size_t(8));
        QCOMPARE(dayRow[3], std::u16string());
        QCOMPARE(dayRow[4], std::u16string(u"368 "));
    }
};

// The test class is declared in this .cpp, so its moc output is included after the main macro.
TAVIMO_APP_TEST_MAIN(BalanceAdjustmentTest)
#include "tst_balanceadjustment.moc"
