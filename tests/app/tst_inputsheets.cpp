// The two sheets of the input page together, as a person goes between them: history lines put
// into the receipt from the day sheet, the month totals beside their categories after a visit to
// the receipt sheet, and what a written receipt leaves for the next one.
#include "ShellTestSupport.h"
#include "app/dialogs/HistoryInputDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/pages/DayInputSheet.h"
#include "app/pages/InputPanel.h"
#include "app/pages/ReceiptSheet.h"
#include "app/shell/BookSession.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// The date each Shell moves the window to, and the day on which the receipt test expects its
// entry.
const MDate kDay = MDate::make(2025, 6, 10);

// Sends each character as a separate committed input method event, so the text arrives through the
// input method path and not as key presses.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

// Builds a window on a fresh home, shows it active at the given size, moves it to kDay, opens the
// day sheet and keeps pointers to both input sheets.
struct Shell {
    explicit Shell(QSize size = QSize(1280, 860)) {
        if (!window.startUp({}, home.root())) qFatal("no book");
        window.resize(size);
        window.show();
        window.activateWindow();
        // Focus and visibility checks later need an active window; qFatal is used because a
        // constructor cannot return a test verdict.
        if (!QTest::qWaitForWindowActive(&window)) qFatal("window not active");
        window.moveToDate(kDay);
        window.showPage(Page::Input, InputSheet::Day);
        // The casts rely on inputSheet returning a DayInputSheet for Day and a ReceiptSheet for
        // Receipt.
        day = static_cast<DayInputSheet*>(window.inputSheet(InputSheet::Day));
        receipt = static_cast<ReceiptSheet*>(window.inputSheet(InputSheet::Receipt));
        // Any panel whose calculator button starts checked gets one click, so each test begins
        // with both calculator buttons unchecked.
        for (InputPanel* panel : {day->panel, receipt->panel})
            if (panel->calcButton->isChecked()) QTest::mouseClick(panel->calcButton, Qt::LeftButton);
    }
    Ledger& book() { return window.book()->ledger(); }
    int shownSheet() { return test::child<QStackedWidget>(window, "inputSheets")->currentIndex(); }
    void clickSheetButton(const char* name) {
        QTest::mouseClick(test::child<QPushButton>(window, name), Qt::LeftButton);
    }

    // Members are built in declaration order, and the window's initializer reads home.context, so
    // home must stay declared before window.
    ShellHome home;
    ScriptedMessages messages{{}, 1};
    MainWindow window{home.context};
    DayInputSheet* day = nullptr;
    ReceiptSheet* receipt = nullptr;
};

} // namespace

class InputSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void historyLinesPutIntoTheReceiptFromTheDaySheetAreShownThere() {
        Shell s;
        EntryFields f;
        // The history reaches a year back from today, whatever day the book shows.
        f.date = MDate::today().addDays(-20);
        f.goods = s.book().goods().findBookable(u"キャベツ")->id();
        f.account = s.book().accounts().front()->slot;
        f.amount = 198;
        // A null first argument makes storeEntry record a new entry from f; it must succeed or the
        // history would have nothing to show.
        QVERIFY(storeEntry(s.book(), nullptr, f));
        // The window is put back on kDay before the history is opened, while the entry itself is
        // dated 20 days before today.
        s.window.moveToDate(kDay);

        bool put = false;
        // Answers only the history dialog: it selects every line and sends them to the receipt;
        // put shows that the dialog really appeared.
        test::whenDialogShows([&put](QWidget* dialog) {
            auto* history = qobject_cast<HistoryInputDialog*>(dialog);
            if (!history) return;
            QTest::mouseClick(history->selectAllButton, Qt::LeftButton);
            QTest::mouseClick(history->receiptButton, Qt::LeftButton);
            put = true;
        });
        QTest::mouseClick(s.day->historyButton, Qt::LeftButton);
        QVERIFY(put);
        // The one history line becomes one pending receipt line, and the window switches to the
        // receipt sheet with its sheet button checked.
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(1));
        QCOMPARE(s.shownSheet(), int(InputSheet::Receipt));
        QVERIFY(test::child<QPushButton>(s.window, "receiptInputButton")->isChecked());
        QVERIFY(s.receipt->isVisible());
        // Column 2 of the receipt's line table holds the goods name; the total field ends with a
        // space, as in "198 ".
        QCOMPARE(s.receipt->lineList->item(0, 2)->text(), QStringLiteral("キャベツ"));
        QCOMPARE(s.receipt->totalEdit->text(), QStringLiteral("198 "));
    }

    // The categories and their month totals are two columns side by side: whatever was scrolled
    // before, a category and its total stand on one line.
    void monthTotalsStayBesideTheirCategoriesAfterTheReceiptSheet() {
        // A small window, so the category table gets a scroll range, which the next line checks.
        Shell s(QSize(900, 620));
        QTableWidget* categories = s.day->categoryList;
        QTableWidget* totals = s.day->goodsList;
        QVERIFY(categories->verticalScrollBar()->maximum() > 0); // more categories than lines
        // True when every category row starts at the same height as the row with the same index in
        // the totals table, which holds only while both tables are scrolled alike.
        auto sameLines = [&] {
            for (int row = 0; row < categories->rowCount(); ++row)
                if (categories->visualItemRect(categories->item(row, 0)).top() !=
                    totals->visualItemRect(totals->item(row, 0)).top())
                    return false;
            return true;
        };
        // Scrolled by the wheel over the categories, to the end.
        for (int turn = 0; turn < 10; ++turn) {
            // Ten notches of -120 each scroll down; the position is local to the viewport, and the
            // global point is mapped from it.
            QWheelEvent wheel(QPointF(10, 10), categories->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(categories->viewport(), &wheel);
        }
        QVERIFY(categories->verticalScrollBar()->value() > 0);
        QVERIFY(sameLines());
        // A category chosen shows its goods beside; then the receipt sheet and back.
        QTest::mouseClick(
            categories->viewport(), Qt::LeftButton, {},
            categories->visualItemRect(categories->item(categories->rowCount() - 1, 0)).center());
        // Choosing the last category shows the totals button; after the trip through the receipt
        // sheet it is hidden again, and the rows must still line up.
        QVERIFY(s.day->totalsButton->isVisible());
        s.clickSheetButton("receiptInputButton");
        s.clickSheetButton("dayInputButton");
        QVERIFY(!s.day->totalsButton->isVisible());
        QVERIFY(sameLines());
        // And scrolled again from the totals' side.
        for (int turn = 0; turn < 3; ++turn) {
            // A positive delta scrolls up, this time over the totals, so the two tables must stay
            // aligned whichever one is scrolled.
            QWheelEvent wheel(QPointF(10, 10), totals->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(totals->viewport(), &wheel);
        }
        QVERIFY(sameLines());
    }

    void writingAReceiptForgetsTheShopAndKeepsTheAccount() {
        Shell s;
        // The shop is added and the shop list reloaded, so the selection list can offer it.
        RecordTag* shop = s.book().newListItem(kKindShop, u"青葉ストア");
        QVERIFY(shop);
        s.book().loadShopList();
        s.clickSheetButton("receiptInputButton");
        InputPanel* panel = s.receipt->panel;
        const QString bank = QStringLiteral("メインの金融機関");
        // For each button, the hook selects the row whose trimmed text equals the wanted name and
        // presses Return; if no row matches, Return accepts whatever row is current.
        for (const auto& [button, wanted] : {std::pair{panel->accountButton, bank},
                                             std::pair{panel->shopButton, QStringLiteral("青葉ストア")}}) {
            test::whenDialogShows([wanted](QWidget* dialog) {
                auto* list = qobject_cast<SelectionListWindow*>(dialog);
                if (!list) return;
                for (int row = 0; row < list->itemList->count(); ++row)
                    if (list->itemList->item(row)->text().trimmed() == wanted)
                        list->itemList->setCurrentRow(row);
                QTest::keyClick(list->itemList, Qt::Key_Return);
            });
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(s.receipt->shopLabel->text(), QStringLiteral("お店：青葉ストア"));
        QCOMPARE(s.receipt->accountLabel->text(), QStringLiteral("支払方法：") + bank);

        // The goods name goes in through input method events and Return, 198 is typed as the
        // money, the input button adds the line, and the write button stores it as one entry on
        // kDay.
        panel->goodsEdit->setFocus();
        panel->goodsEdit->clear();
        typeText(panel->goodsEdit, QStringLiteral("キャベツ"));
        QTest::keyClick(panel->goodsEdit, Qt::Key_Return);
        QTest::keyClicks(panel->moneyEdit, QStringLiteral("198"));
        QTest::mouseClick(panel->inputButton, Qt::LeftButton);
        QTest::mouseClick(s.receipt->writeButton, Qt::LeftButton);
        QCOMPARE(s.book().entriesBetween(kDay, kDay).size(), size_t(1));

        // After writing, the shop label and shop button show their unset texts, while the account
        // label and button still name the bank.
        QCOMPARE(s.receipt->shopLabel->text(), QStringLiteral("お店：指定しない"));
        QCOMPARE(panel->shopButton->text(), QStringLiteral("お店を選択(任意)"));
        QCOMPARE(s.receipt->accountLabel->text(), QStringLiteral("支払方法：") + bank);
        QCOMPARE(panel->accountButton->text(), bank);
    }
};

TAVIMO_APP_TEST_MAIN(InputSheetsTest)
#include "tst_inputsheets.moc"
