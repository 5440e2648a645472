// The receipt sheet of the input page: lines typed as a person would, the outside tax spread
// over two rates, the receipt written under one number, and the pending receipt kept across a
// change of day and settled at close.
#include "ShellTestSupport.h"
#include "app/dialogs/HistoryInputDialog.h"
#include "app/dialogs/PriceEditorDialog.h"
#include "app/dialogs/PurchaseHistoryDialog.h"
#include "app/pages/InputPanel.h"
#include "app/pages/ReceiptSheet.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/BookSettings.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

const MDate kDay = MDate::make(2025, 6, 10);

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

struct Shell {
    // Members are built in declaration order, so home and messages exist before window takes
    // home.context; moving the window field above home would hand it an unbuilt context.
    Shell() : window(home.context) {
        // Ends the whole run when no book opens from the home's root, since every later step reads
        // the ledger.
        if (!window.startUp({}, home.root())) qFatal("no book");
        window.moveToDate(kDay);
        window.showPage(Page::Input, InputSheet::Receipt);
        window.activateWindow();
        // The cast is unchecked: it relies on the Receipt sheet of the input page being a
        // ReceiptSheet.
        sheet = static_cast<ReceiptSheet*>(window.inputSheet(InputSheet::Receipt));
        panel = sheet->panel;
        // A checked calculator button is clicked once to uncheck it, so every test starts with it
        // off whatever state the window opened in.
        if (panel->calcButton->isChecked()) QTest::mouseClick(panel->calcButton, Qt::LeftButton);
        // Cabbage at the reduced rate, rent at the standard rate.
        goods(u"キャベツ")->setTaxClass(2);
        goods(u"家賃")->setTaxClass(1);
    }
    Ledger& book() { return window.book()->ledger(); }
    // Searches only bookable goods by exact name and aborts when nothing matches, so callers never
    // receive null.
    GoodsNode* goods(std::u16string_view name) {
        GoodsNode* g = book().goods().findBookable(name);
        if (!g) qFatal("no goods");
        return g;
    }
    // The name is typed one character at a time and accepted with Return; selectAll makes the
    // typed amount replace whatever moneyEdit held; the input button then adds a line to the
    // pending receipt, not to the book.
    void addLine(const QString& name, const QString& amount) {
        panel->goodsEdit->setFocus();
        panel->goodsEdit->clear();
        typeText(panel->goodsEdit, name);
        QTest::keyClick(panel->goodsEdit, Qt::Key_Return);
        panel->moneyEdit->setFocus();
        panel->moneyEdit->selectAll();
        QTest::keyClicks(panel->moneyEdit, amount);
        QTest::mouseClick(panel->inputButton, Qt::LeftButton);
    }
    // Reads every entry dated on the one day (the range runs from day to day). Lines still pending
    // on the receipt are not entries, so they are absent until the receipt is written.
    std::vector<EntryFields> entries(MDate day = kDay) {
        std::vector<EntryFields> out;
        for (RecordTag* tag : book().entriesBetween(day, day))
            out.push_back(readEntry(book().record(tag)));
        return out;
    }
    // Columns used by these tests: 0 the tax mark, 2 the goods name, 3 the amount, 4 the memo. The
    // item must exist, as a missing one would be dereferenced.
    QString cellText(int row, int column) { return sheet->lineList->item(row, column)->text(); }

    ShellHome home;
    ScriptedMessages messages;
    MainWindow window;
    ReceiptSheet* sheet = nullptr;
    InputPanel* panel = nullptr;
};

} // namespace

class ReceiptTest : public QObject {
    Q_OBJECT
private slots:
    // Two lines of 300 and 500 stay pending until written; the tax panel proposes 74, and the
    // written entries share one receipt number and together hold 874.
    void receiptOfTwoRatesIsSplitAndWrittenUnderOneNumber() {
        Shell s;
        QCOMPARE(s.sheet->accountLabel->text().left(5), QStringLiteral("支払方法："));
        QCOMPARE(s.sheet->shopLabel->text(), QStringLiteral("お店：指定しない"));
        s.addLine(QStringLiteral("キャベツ"), QStringLiteral("300"));
        s.addLine(QStringLiteral("家賃"), QStringLiteral("500"));
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(2));
        QVERIFY(s.entries().empty()); // nothing in the book yet
        // The table holds one row more than the two lines added.
        QCOMPARE(s.sheet->lineList->rowCount(), 3);
        QCOMPARE(s.cellText(0, 2), QStringLiteral("キャベツ"));
        QCOMPARE(s.cellText(1, 3), QStringLiteral("500 "));
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("800 "));

        // The tax marks follow the goods when the option is on.
        if (!s.sheet->taxRateCheck->isChecked()) QTest::mouseClick(s.sheet->taxRateCheck, Qt::LeftButton);
        QCOMPARE(s.sheet->lineList->horizontalHeaderItem(0)->text(), QStringLiteral("税率"));
        QCOMPARE(s.cellText(0, 0), QStringLiteral("※"));

        // At 8% the 300 line gives 24 and at 10% the 500 line gives 50, so the proposed tax is 24
        // + 50 = 74.
        QTest::mouseClick(s.sheet->taxButton, Qt::LeftButton);
        QVERIFY(s.sheet->taxPanel->isVisible());
        QCOMPARE(s.sheet->reducedLine->text(), QStringLiteral("8%課税対象額         300 "));
        QCOMPARE(s.sheet->standardLine->text(), QStringLiteral("10%課税対象額         500 "));
        QCOMPARE(s.sheet->taxEdit->text(), QStringLiteral("74"));
        // Return accepts the proposed tax, closing the panel and raising the total from 800 to
        // 874.
        QTest::keyClick(s.sheet->taxEdit, Qt::Key_Return);
        QVERIFY(!s.sheet->taxPanel->isVisible());
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("874 "));
        // The first line now carries its share of the tax: 300 + 24 = 324.
        QCOMPARE(s.cellText(0, 3), QStringLiteral("324 "));

        // The reply is queued before the click so the confirmation asked by the write button is
        // answered; the next check proves which question was put.
        s.messages.answer(1); // "レシータデータを書き込んでよろしいですか？"
        QTest::mouseClick(s.sheet->writeButton, Qt::LeftButton);
        QCOMPARE(QString::fromStdU16String(s.messages.last()),
                 QStringLiteral("レシータデータを書き込んでよろしいですか？"));
        const auto written = s.entries();
        QCOMPARE(written.size(), size_t(2));
        // The entries hold amounts with the tax spread in, so they add up to 874, not 800.
        QCOMPARE(written[0].amount + written[1].amount, 874);
        QVERIFY(written[0].receipt != 0);
        QCOMPARE(written[1].receipt, written[0].receipt);
        QVERIFY(s.window.book()->pendingReceipt().empty());
        // Writing empties the pending receipt and resets the total to zero.
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("0 "));
        TAVIMO_VERIFY_CONTROLS_NAMED(*s.sheet);
    }

    // Shift+click edits one cell of a line: its price in the price dialog, its memo in place.
    // The tax panel closes unchanged when the focus goes elsewhere.
    void oneCellEditsOfALineAndTheTaxPanelClosingOnFocusLoss() {
        Shell s;
        // The window is shown because this test clicks at on-screen cell positions and waits for
        // activation.
        s.window.show();
        s.addLine(QStringLiteral("キャベツ"), QStringLiteral("300"));
        QTableWidget* lines = s.sheet->lineList;
        // Clicks the centre of the cell in row 0 of the given column with Shift held.
        const auto shiftClick = [lines](int column) {
            const QRect cell = lines->visualRect(lines->model()->index(0, column));
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
        };
        // The handler ignores every dialog but the price editor; for that one it enters 250 and
        // presses OK, so the Shift+click on the amount column finishes without a person.
        test::whenDialogShows([](QWidget* dialog) {
            auto* price = qobject_cast<PriceEditorDialog*>(dialog);
            if (!price) return;
            price->priceEdit->setText(QStringLiteral("250"));
            QTest::mouseClick(price->okButton, Qt::LeftButton);
        });
        // The in-place memo editor is found by its object name among the viewport's children,
        // taking the first one that is visible.
        const auto memoField = [lines]() -> QLineEdit* {
            for (QLineEdit* field : lines->viewport()->findChildren<QLineEdit*>(QStringLiteral("memoCell")))
                if (field->isVisible()) return field;
            return nullptr;
        };
        shiftClick(3);
        QCOMPARE(s.cellText(0, 3), QStringLiteral("250 "));
        // The total follows the edited price: 250, with no tax added.
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("250 "));

        shiftClick(4);
        QLineEdit* memo = memoField();
        QVERIFY(memo);
        QTest::keyClicks(memo, QStringLiteral("sale"));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(s.cellText(0, 4), QStringLiteral("sale"));
        // Escape drops what was typed.
        shiftClick(4);
        memo = memoField();
        QVERIFY(memo);
        QTest::keyClicks(memo, QStringLiteral("x"));
        QTest::keyClick(memo, Qt::Key_Escape);
        QCOMPARE(s.cellText(0, 4), QStringLiteral("sale"));
        // Editing price and memo changes the existing line; the receipt still holds exactly one.
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(1));

        // The price dialog took the activation with it: the window gets it back first.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTest::mouseClick(s.sheet->taxButton, Qt::LeftButton);
        QVERIFY(s.sheet->taxPanel->isVisible());
        lines->setFocus();
        QVERIFY(!s.sheet->taxPanel->isVisible());
        // The panel closed by losing the focus leaves the amount at 250, with no tax applied.
        QCOMPARE(s.cellText(0, 3), QStringLiteral("250 "));
    }

    void savingsGoodsAreRefused() {
        Shell s;
        GoodsNode* savings = nullptr;
        // Walks the goods from the top section and keeps the first savings goods more than three
        // levels deep.
        s.book().goods().walk(s.book().goods().sections().top, [&](GoodsNode* g) {
            if (!savings && g->isSavings() && g->depth() > 3) savings = g;
        });
        QVERIFY(savings);
        // The goods is chosen with selectGoods rather than typed, and the refusal appears when the
        // line is added.
        s.panel->selectGoods(savings);
        QTest::keyClicks(s.panel->moneyEdit, QStringLiteral("1000"));
        QTest::mouseClick(s.panel->inputButton, Qt::LeftButton);
        QCOMPARE(QString::fromStdU16String(s.messages.last()),
                 QStringLiteral("レシート入力では「貯蓄・投資」グループの品名は選択できません。"));
        // A refused line never enters the pending receipt.
        QVERIFY(s.window.book()->pendingReceipt().empty());
    }

    void pendingReceiptOutlivesADayChangeAndIsSettledAtClose() {
        Shell s;
        // One line of 198 is added, then the book moves to the next day while the line is still
        // pending.
        s.addLine(QStringLiteral("キャベツ"), QStringLiteral("198"));
        s.window.moveToDate(kDay.addDays(1));
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(1));
        QCOMPARE(s.cellText(0, 2), QStringLiteral("キャベツ"));

        // No: the book stays open with its line and the write button has the focus.
        s.messages.clear();
        // With the replies cleared and none queued, the discard question is not accepted, so
        // closeCheck refuses to close.
        QVERIFY(!s.window.closeCheck());
        bool asked = false;
        // Every shown message is searched, not only the last, since the discard question need not
        // be the final one.
        for (const auto& m : s.messages.shown())
            asked = asked || m.text.find(u"このデータを破棄してよろしいですか？") != std::u16string::npos;
        QVERIFY(asked);
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(1));
        QCOMPARE(QApplication::focusWidget(), s.sheet->writeButton);

        // Yes: the line is given back; nothing reached the book.
        for (int i = 0; i < 3; ++i)
            s.messages.answer(1);
        QVERIFY(s.window.closeCheck());
        QVERIFY(s.window.book()->pendingReceipt().empty());
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("0 "));
        QVERIFY(s.entries().empty());
        // Neither the original day nor the next holds an entry: the pending line was thrown away,
        // not written.
        QVERIFY(s.entries(kDay.addDays(1)).empty());
    }

    void historyLinesAreBookedIntoTheDayAndIntoTheReceipt() {
        Shell s;
        EntryFields f;
        f.date = MDate::today().addDays(-20); // history reaches back a year from today
        f.goods = s.goods(u"キャベツ")->id();
        f.account = s.book().accounts().front()->slot;
        f.amount = 198;
        // Two past entries are stored: cabbage at 198 with a memo, and rent at 80000, both 20 days
        // before today.
        QVERIFY(storeEntry(s.book(), nullptr, f, std::u16string_view(u"特売")));
        f.goods = s.goods(u"家賃")->id();
        f.amount = 80000;
        QVERIFY(storeEntry(s.book(), nullptr, f));

        {
            HistoryInputDialog dialog(*s.window.book(), {}, &s.window);
            dialog.show();
            QTest::mouseClick(dialog.categoryModeButton, Qt::LeftButton);
            dialog.itemList->setCurrentRow(0); // 全ての費目
            // Both stored entries are listed under all categories.
            QCOMPARE(dialog.lineGrid->rowCount(), 2);
            dialog.lineGrid->setFocus();
            dialog.lineGrid->setCurrentCell(0, 1);
            QTest::keyClick(dialog.lineGrid, Qt::Key_Space); // ticks the first line, moves down
            QCOMPARE(dialog.lineGrid->item(0, 0)->checkState(), Qt::Checked);
            QCOMPARE(dialog.lineGrid->currentRow(), 1);
            // The day button books the ticked line into the book's shown day, which is why it is
            // then found on kDay with its amount and memo.
            QTest::mouseClick(dialog.dayButton, Qt::LeftButton);
            QVERIFY(dialog.booked());
        }
        const auto booked = s.entries(kDay);
        QCOMPARE(booked.size(), size_t(1));
        QCOMPARE(booked[0].amount, 198);
        QCOMPARE(toQString(s.book().text(booked[0].memo)), QStringLiteral("特売"));

        {
            HistoryInputDialog::Opening fromReceipt;
            fromReceipt.fromReceipt = true;
            HistoryInputDialog dialog(*s.window.book(), fromReceipt, &s.window);
            dialog.show();
            // When opened from the receipt, lines can only go to the receipt, so the day button is
            // disabled.
            QVERIFY(!dialog.dayButton->isEnabled());
            TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
            QTest::mouseClick(dialog.selectAllButton, Qt::LeftButton);
            // Selecting all and pressing the receipt button adds both lines to the pending receipt
            // without writing them.
            QTest::mouseClick(dialog.receiptButton, Qt::LeftButton);
        }
        QCOMPARE(s.window.book()->pendingReceipt().size(), size_t(2));
        QCOMPARE(s.entries(kDay).size(), size_t(1)); // the receipt is not written yet
        // Rebuilding the lines refreshes the total: 80000 + 198 = 80,198, shown with a thousands
        // separator.
        s.sheet->rebuildLines(0);
        QCOMPARE(s.sheet->totalEdit->text(), QStringLiteral("80,198 "));
    }

    // The shop view of the history input chooses shops by group; the lines go back a year from
    // today whatever day the book shows; the dialog opens where it was left.
    void historyInputByShopGroupAtItsStoredPlace() {
        Shell s;
        Ledger& book = s.book();
        // A shop joins the first of the book's groups.
        const std::vector<RecordTag*> groups = book.groups();
        QVERIFY(!groups.empty());
        const QString groupName = toQString(listItemName(book.record(groups.front())));
        RecordTag* grouped = book.newListItem(kKindShop, u"駅前店");
        setListItemGroupNumber(book.record(grouped), listItemGroupNumber(book.record(groups.front())));
        RecordTag* loose = book.newListItem(kKindShop, u"八百屋");
        EntryFields f;
        f.date = MDate::today().addDays(-10);
        f.account = book.accounts().front()->slot;
        f.goods = s.goods(u"キャベツ")->id();
        f.amount = 198;
        f.shop = loose->slot;
        QVERIFY(storeEntry(book, nullptr, f));
        f.goods = s.goods(u"食パン")->id();
        f.amount = 150;
        f.shop = grouped->slot;
        QVERIFY(storeEntry(book, nullptr, f));
        s.window.moveToDate(MDate::make(2001, 1, 1)); // the book's day plays no part
        // The stored position is top 100 and left 120, so the dialog should open at the point
        // (120, 100).
        book.settings().setInt16(BookSettingsBlock::kHistoryTop, 100);
        book.settings().setInt16(BookSettingsBlock::kHistoryLeft, 120);

        HistoryInputDialog::Opening opening;
        // Opening on the ungrouped shop puts the dialog in shop mode with that shop selected.
        opening.shop = loose->slot;
        HistoryInputDialog dialog(*s.window.book(), opening, &s.window);
        dialog.show();
        QCOMPARE(dialog.pos(), QPoint(120, 100));
        QVERIFY(dialog.shopModeButton->isChecked());
        QVERIFY(dialog.groupBox->isVisible());
        QCOMPARE(dialog.itemList->currentItem()->text(), QStringLiteral("八百屋"));
        QCOMPARE(dialog.lineGrid->item(0, 1)->text(), QStringLiteral("キャベツ"));
        // The group heading is no shop of its own.
        QVERIFY(dialog.itemList->findItems(groupName, Qt::MatchExactly).isEmpty());

        dialog.groupBox->setFocus();
        // Down moves to the next group; its list then starts with the group heading, followed by
        // the member shop indented with a full-width space, and the first member is current.
        QTest::keyClick(dialog.groupBox, Qt::Key_Down);
        QCOMPARE(dialog.itemList->item(0)->text(), groupName);
        QVERIFY(!dialog.itemList->findItems(QStringLiteral("　駅前店"), Qt::MatchExactly).isEmpty());
        QCOMPARE(dialog.itemList->currentRow(), 1);
        // Choosing the heading row shows lines from every shop of the group, here the bread entry.
        dialog.itemList->setCurrentRow(0); // the whole group
        QCOMPARE(dialog.lineGrid->item(0, 1)->text(), QStringLiteral("食パン"));
        // End moves to the last choice, shops without a group, where the greengrocer's single line
        // appears.
        QTest::keyClick(dialog.groupBox, Qt::Key_End);
        QCOMPARE(dialog.itemList->item(0)->text(), QStringLiteral("** 未分類のお店 **"));
        dialog.itemList->setCurrentRow(0);
        QCOMPARE(dialog.lineGrid->rowCount(), 1);
        QCOMPARE(dialog.lineGrid->item(0, 1)->text(), QStringLiteral("キャベツ"));

        // Moving and then rejecting still stores the new place: left 140 and top 130.
        dialog.move(140, 130);
        dialog.reject();
        QCOMPARE(book.settings().int16At(BookSettingsBlock::kHistoryLeft), 140);
        QCOMPARE(book.settings().int16At(BookSettingsBlock::kHistoryTop), 130);
    }

    void purchaseHistoryOfAGoodsWithoutPurchases() {
        Shell s;
        // The cabbage has no stored purchases in this book, so the grid shows a placeholder row
        // and the lowest-price saving reads "--".
        PurchaseHistoryDialog dialog(*s.window.book(), s.goods(u"キャベツ"), &s.window);
        dialog.show();
        QCOMPARE(dialog.titleLabel->text(), QStringLiteral(" キャベツの購入履歴"));
        QCOMPARE(dialog.historyGrid->item(0, 0)->text(), QStringLiteral("履歴無"));
        QCOMPARE(dialog.averageLabel->text(), QStringLiteral("平均価格"));
        QCOMPARE(dialog.savingLowestLabel->text(), QStringLiteral("--"));
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
    }
};

// QTEST_MAIN creates a QApplication, which these widget and dialog tests need.
QTEST_MAIN(ReceiptTest)
#include "tst_receipt.moc"
