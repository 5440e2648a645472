// The day sheet of the input page, driven from the keyboard and the mouse as a person would,
// with the book read back through the core after each step.
#include "ShellTestSupport.h"
#include "app/commands/EditCommands.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/pages/DayInputSheet.h"
#include "app/pages/InputPanel.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/BookSettings.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsTree.h"
#include "ledger/GoodsTreeEdit.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

constexpr int32_t kCabbage = 44000026;
const MDate kDay = MDate::make(2025, 6, 10);

// Types text as it arrives from an input method: one committed character at a time.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

struct Entry {
    int32_t goods, amount, quantity;
    QString memo;
    bool operator==(const Entry&) const = default;
};

QDebug operator<<(QDebug d, const Entry& e) {
    return d << e.goods << e.amount << e.quantity << e.memo;
}

// A window on a new book, on the day list of kDay.
struct Shell {
    Shell() : window(home.context) {
        if (!window.startUp({}, home.root())) qFatal("no book");
        window.showPage(Page::Input, InputSheet::Day);
        window.moveToDate(kDay);
        window.activateWindow();
        sheet = static_cast<DayInputSheet*>(window.inputSheet(InputSheet::Day));
        panel = sheet->panel;
        // Typed numbers go into the fields themselves, not into the calculator.
        if (panel->calcButton->isChecked()) QTest::mouseClick(panel->calcButton, Qt::LeftButton);
    }
    Ledger& book() { return window.book()->ledger(); }
    // The entries of a day as the core reads them.
    std::vector<Entry> entries(MDate day = kDay) {
        std::vector<Entry> out;
        for (RecordTag* tag : book().entriesBetween(day, day)) {
            const EntryFields f = readEntry(book().record(tag));
            out.push_back(
                {f.goods, f.amount, f.quantity, f.memo ? toQString(book().text(f.memo)) : QString()});
        }
        return out;
    }
    // The goods typed into the goods field and taken from the match list.
    void chooseGoods(const QString& name) {
        panel->goodsEdit->setFocus();
        panel->goodsEdit->clear();
        typeText(panel->goodsEdit, name);
        QTest::keyClick(panel->goodsEdit, Qt::Key_Return);
    }
    void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void book(const QString& first, const QString& second) {
        typeInto(panel->moneyEdit, first);
        typeInto(panel->valueEdit, second);
        QTest::mouseClick(panel->inputButton, Qt::LeftButton);
    }
    QString cellText(int row, int column) { return sheet->dayList->item(row, column)->text(); }
    void selectRow(int row) {
        sheet->dayList->setFocus();
        sheet->dayList->setCurrentCell(row, 2);
    }

    ShellHome home;
    ScriptedMessages messages;
    MainWindow window;
    DayInputSheet* sheet = nullptr;
    InputPanel* panel = nullptr;
};

} // namespace

class DayInputTest : public QObject {
    Q_OBJECT
private slots:
    void keyboardOnlyBookingFromTheGoodsFieldToInput() {
        Shell s;
        s.panel->goodsEdit->setFocus();
        typeText(s.panel->goodsEdit, QStringLiteral("キャベ"));
        QVERIFY(s.panel->matchList->isVisible());
        QVERIFY(!s.panel->inputButton->isEnabled());
        QTest::keyClick(s.panel->goodsEdit, Qt::Key_Down);
        QCOMPARE(s.panel->matchList->currentItem()->text(), QStringLiteral("キャベツ"));
        QTest::keyClick(s.panel->goodsEdit, Qt::Key_Return);
        QVERIFY(s.panel->inputButton->isEnabled());
        QCOMPARE(QApplication::focusWidget(), s.panel->moneyEdit);
        QTest::keyClicks(s.panel->moneyEdit, QStringLiteral("198"));
        QTest::keyClick(s.panel->moneyEdit, Qt::Key_Return); // on to the quantity
        QCOMPARE(QApplication::focusWidget(), s.panel->valueEdit);
        QTest::keyClick(s.panel->valueEdit, Qt::Key_Return); // books
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 1, QString()}}));
        QCOMPARE(s.cellText(0, 2), QStringLiteral("キャベツ"));
        QCOMPARE(s.cellText(0, 3), QStringLiteral("198 "));
        QCOMPARE(s.cellText(0, 4), QStringLiteral("現金支払"));
        // Said where a screen reader reads it.
        QCOMPARE(s.window.statusBar()->currentMessage(), QStringLiteral("キャベツ 198 円を記帳しました"));
        QCOMPARE(s.panel->accountButton->text(), QStringLiteral("現金支払"));
        QCOMPARE(s.sheet->dayList->rowCount(), 4); // entries + 3
        QVERIFY(s.panel->goodsEdit->text().isEmpty());
        QVERIFY(s.messages.empty());
        QCOMPARE(s.window.windowTitle().left(9), QStringLiteral("Tavimo - "));
        TAVIMO_VERIFY_CONTROLS_NAMED(s.window);
    }

    // An input method left on types full-width digits and commas: they book as typed.
    void fullWidthAmountIsBooked() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.panel->moneyEdit->setFocus();
        s.panel->moneyEdit->clear();
        typeText(s.panel->moneyEdit, QStringLiteral("２，３８０"));
        s.panel->valueEdit->setFocus();
        s.panel->valueEdit->clear();
        typeText(s.panel->valueEdit, QStringLiteral("２"));
        QTest::mouseClick(s.panel->inputButton, Qt::LeftButton);
        QVERIFY2(s.messages.empty(), qPrintable(toQString(MString(s.messages.last()))));
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 2380, 2, QString()}}));
    }

    // A goods the user adds in the goods tree under 食費 and moves into お菓子 is found by the
    // goods field, booked, and listed under its category where it now stands.
    void goodsAddedInTheTreeIsBookedFromTheDayInput() {
        Shell s;
        GoodsTree& tree = s.book().goods();
        GoodsNode* food = tree.find(u"食費");
        GoodsNode* sweets = tree.findBelow(food, u"お菓子");
        QVERIFY(food && sweets);
        GoodsNode* added = addChildGoods(s.book(), food);
        QVERIFY(added);
        QVERIFY(renameUserGoods(s.book(), added, u"手作り味噌"));
        QVERIFY(dropGoods(s.book(), added, sweets, true));
        QCOMPARE(added->parent(), sweets);
        s.window.moveToDate(kDay); // the sheet rebuilds as after leaving the goods page

        s.chooseGoods(QStringLiteral("手作り味噌"));
        QVERIFY(s.panel->inputButton->isEnabled());
        s.book(QStringLiteral("450"), QStringLiteral("1"));
        QCOMPARE(s.entries(), std::vector<Entry>({{added->id(), 450, 1, QString()}}));
        QCOMPARE(s.cellText(0, 1), QStringLiteral("食費"));
        QCOMPARE(s.cellText(0, 2), QStringLiteral("手作り味噌"));
    }

    // "履歴から入力" of the day sheet opens the history input for the day.
    void historyInputOpensFromTheDaySheet() {
        Shell s;
        QString title;
        QTimer::singleShot(0, &s.window, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        QTest::mouseClick(s.sheet->historyButton, Qt::LeftButton);
        QVERIFY2(title.contains(QStringLiteral("履歴")), qPrintable(title));
        QVERIFY(s.entries().empty());
    }

    void inputModesComposeAmountAndQuantity() {
        Shell s;
        // Unit price 120 times 3; the next entry starts in the default mode again.
        s.chooseGoods(QStringLiteral("キャベツ"));
        QTest::mouseClick(s.panel->moneyButton, Qt::LeftButton);
        QCOMPARE(s.panel->moneyButton->text(), QStringLiteral("単価"));
        s.book(QStringLiteral("120"), QStringLiteral("3"));
        QCOMPARE(s.panel->moneyButton->text(), QStringLiteral("金額"));
        // Amount and unit price: 1000 / 400 = 2.5 is 3, 1000 / 300 is 3.
        for (const QString& price : {QStringLiteral("400"), QStringLiteral("300")}) {
            s.chooseGoods(QStringLiteral("キャベツ"));
            QTest::mouseClick(s.panel->valueButton, Qt::LeftButton);
            QCOMPARE(s.panel->valueButton->text(), QStringLiteral("単価"));
            s.book(QStringLiteral("1000"), price);
        }
        // 12.5 books 12; 0 books nothing and says nothing.
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("12.5"), QStringLiteral("1"));
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("0"), QStringLiteral("1"));
        QVERIFY(s.messages.empty());
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 360, 3, QString()},
                                                  {kCabbage, 1000, 3, QString()},
                                                  {kCabbage, 1000, 3, QString()},
                                                  {kCabbage, 12, 1, QString()}}));
        QCOMPARE(s.cellText(0, 2), QStringLiteral("キャベツ　×3"));
        QCOMPARE(s.cellText(3, 2), QStringLiteral("キャベツ"));
    }

    void removeAndUndoAndCellEditAndUndo() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        typeText(s.panel->memoEdit, QStringLiteral("特売"));
        s.book(QStringLiteral("198"), QStringLiteral("1"));
        auto* undo = test::child<QAction>(s.window, "undoAction");
        auto* remove = test::child<QAction>(s.window, "removeAction");
        QVERIFY(undo->isEnabled());
        // Undo of the addition.
        s.selectRow(0);
        undo->trigger();
        QVERIFY(s.entries().empty());
        QVERIFY(!undo->isEnabled());

        s.chooseGoods(QStringLiteral("キャベツ"));
        typeText(s.panel->memoEdit, QStringLiteral("特売"));
        s.book(QStringLiteral("198"), QStringLiteral("1"));
        s.selectRow(0);
        QVERIFY(remove->isEnabled());
        s.messages.answer(0); // no: nothing changes
        remove->trigger();
        QCOMPARE(s.entries().size(), size_t(1));
        s.messages.answer(1);
        remove->trigger();
        QCOMPARE(test::messageTexts(s.messages).last(),
                 QStringLiteral("削除してよろしいですか？\n\n品名：キャベツ"));
        QVERIFY(s.entries().empty());
        undo->trigger();
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 1, QStringLiteral("特売")}}));

        // A memo cell edit (Shift+click) and its undo.
        s.selectRow(0);
        const QRect memoCell = s.sheet->dayList->visualRect(s.sheet->dayList->model()->index(0, 6));
        QTest::mouseClick(s.sheet->dayList->viewport(), Qt::LeftButton, Qt::ShiftModifier, memoCell.center());
        auto* field = test::child<QLineEdit>(*s.sheet, "memoCell");
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("sale"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 1, QStringLiteral("sale")}}));
        QCOMPARE(s.cellText(0, 6), QStringLiteral("sale"));
        s.selectRow(0);
        undo->trigger();
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 1, QStringLiteral("特売")}}));
    }

    void copyAndPasteAcrossDaysAndDayStepsInTheList() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("198"), QStringLiteral("2"));
        s.selectRow(0);
        auto* paste = test::child<QAction>(s.window, "pasteAction");
        QVERIFY(!paste->isEnabled());
        test::child<QAction>(s.window, "copyAction")->trigger();
        QVERIFY(paste->isEnabled());
        const MDate later = MDate::make(2025, 6, 20);
        s.window.moveToDate(later);
        s.sheet->dayList->setFocus();
        paste->trigger();
        QCOMPARE(s.entries(later), std::vector<Entry>({{kCabbage, 198, 2, QString()}}));
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 2, QString()}}));

        // Left from the 20th jumps back over the empty days to the 10th; Shift+Left one day. A goods
        // already chosen in the panel stays through the moves.
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.sheet->dayList->setFocus();
        QTest::keyClick(s.sheet->dayList, Qt::Key_Left);
        QCOMPARE(s.window.book()->currentDate().word(), kDay.word());
        QTest::keyClick(s.sheet->dayList, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(s.window.book()->currentDate().word(), MDate::make(2025, 6, 9).word());
        QTest::keyClick(s.sheet->dayList, Qt::Key_Right);
        QCOMPARE(s.window.book()->currentDate().word(), kDay.word());
        QCOMPARE(s.panel->goodsEdit->text(), QStringLiteral("キャベツ"));
        QVERIFY(s.panel->inputButton->isEnabled());
    }

    void doubleClickOnARowEditsItsEntryAndUndoTakesTheChangeBack() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("198"), QStringLiteral("1"));
        bool shown = false;
        test::whenDialogShows([&shown](QWidget* dialog) {
            auto* editor = qobject_cast<EntryEditorDialog*>(dialog);
            if (!editor) return;
            shown = true;
            editor->moneyEdit->setText(QStringLiteral("250"));
            QTest::mouseClick(editor->okButton, Qt::LeftButton);
        });
        s.selectRow(0);
        const QRect goodsCell = s.sheet->dayList->visualRect(s.sheet->dayList->model()->index(0, 2));
        // A double click as the system delivers it: a click, then the second press.
        QTest::mouseClick(s.sheet->dayList->viewport(), Qt::LeftButton, Qt::NoModifier, goodsCell.center());
        QTest::mouseDClick(s.sheet->dayList->viewport(), Qt::LeftButton, Qt::NoModifier, goodsCell.center());
        QVERIFY(shown);
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 250, 1, QString()}}));
        QCOMPARE(s.cellText(0, 3), QStringLiteral("250 "));
        s.selectRow(0);
        test::child<QAction>(s.window, "undoAction")->trigger();
        QCOMPARE(s.entries(), std::vector<Entry>({{kCabbage, 198, 1, QString()}}));
    }

    // A goods with sub-goods opens and closes in the goods column: Right, Left, Shift+Enter, a
    // click on its mark, or a double click when the book says so. Its state stays in the tree.
    void goodsWithSubGoodsOpenAndCloseInTheGoodsColumn() {
        Shell s;
        QTableWidget* categories = s.sheet->categoryList;
        QTableWidget* goods = s.sheet->goodsList;
        int food = -1;
        for (int r = 0; r < categories->rowCount(); ++r)
            if (categories->item(r, 0)->text() == QStringLiteral("食費")) food = r;
        QVERIFY(food >= 0);
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                          categories->visualRect(categories->model()->index(food, 0)).center());
        const auto text = [goods](int row) { return goods->item(row, 0)->text(); };
        QCOMPARE(text(0), QStringLiteral("＋野菜"));
        const int closedRows = goods->rowCount();

        goods->setFocus();
        goods->setCurrentCell(0, 0);
        QTest::keyClick(goods, Qt::Key_Right);
        QCOMPARE(text(0), QStringLiteral("－野菜"));
        QCOMPARE(text(1), QStringLiteral("　　キャベツ"));
        QCOMPARE(goods->currentRow(), 0);
        // Left on a sub-goods closes its parent and moves to it; Left again leaves the column.
        goods->setCurrentCell(1, 0);
        QTest::keyClick(goods, Qt::Key_Left);
        QCOMPARE(text(0), QStringLiteral("＋野菜"));
        QCOMPARE(goods->rowCount(), closedRows);
        QCOMPARE(goods->currentRow(), 0);
        QTest::keyClick(goods, Qt::Key_Left);
        QVERIFY(categories->hasFocus());

        goods->setFocus();
        QTest::keyClick(goods, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(text(0), QStringLiteral("－野菜"));
        QVERIFY(!s.panel->moneyEdit->hasFocus()); // Shift+Enter does not take the goods
        QVERIFY(s.book().goods().find(u"野菜")->expanded);

        // A click on the mark closes; a click on the name takes the goods.
        const QRect first = goods->visualRect(goods->model()->index(0, 0));
        QTest::mouseClick(goods->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 5, first.center().y()));
        QCOMPARE(text(0), QStringLiteral("＋野菜"));
        QTest::mouseClick(goods->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 60, first.center().y()));
        QCOMPARE(text(0), QStringLiteral("＋野菜"));
        QCOMPARE(s.panel->goodsEdit->text(), QStringLiteral("野菜"));

        // With double clicks opening goods, the mark is an ordinary part of the row.
        s.book().settings().setByte(BookSettingsBlock::kDoubleClickOpens, 1);
        QTest::mouseClick(goods->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 5, first.center().y()));
        QCOMPARE(text(0), QStringLiteral("＋野菜"));
        QTest::mouseDClick(goods->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(text(0), QStringLiteral("－野菜"));
    }

    // An entry of an imported statement says why its amount cannot be changed here.
    void statementEntriesExplainTheirAmount() {
        Shell s;
        EntryFields f;
        f.date = kDay;
        f.goods = kCabbage;
        f.amount = 500;
        f.quantity = 1;
        f.kindCode = kCodeStatement;
        f.account = s.book().accounts().front()->slot;
        QVERIFY(storeEntry(s.book(), nullptr, f));
        s.window.moveToDate(kDay);
        QCOMPARE(s.sheet->dayList->item(0, 3)->toolTip(),
                 QStringLiteral("インポートした電子明細表データは金額を修正できません。"));
    }

    // "この日の家計簿をつける" is hidden while the day list is the active list; the list's pop-up
    // offers the plan and input commands below the entry commands.
    void popupOffersPlanAndInputCommands() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("198"), QStringLiteral("1"));
        s.selectRow(0);
        QVERIFY(!test::child<QAction>(s.window, "inputAction")->isVisible());
        QStringList captions;
        QTimer::singleShot(50, [&captions] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator()) captions << a->text();
                menu->close();
            }
        });
        const QRect cell = s.sheet->dayList->visualRect(s.sheet->dayList->model()->index(0, 2));
        emit s.sheet->dayList->customContextMenuRequested(cell.center());
        QVERIFY(captions.contains(QStringLiteral("予定・休日の新規作成(&A)")));
        QVERIFY(captions.contains(QStringLiteral("今日の家計簿を入力(&Y)")));
        QVERIFY(captions.contains(QStringLiteral("家計簿の履歴を表示(&H)")));
        QVERIFY(!captions.contains(QStringLiteral("この日の家計簿をつける(&K)")));
    }

    void readOnlyBooksOfferNothingThatWrites() {
        Shell s;
        s.chooseGoods(QStringLiteral("キャベツ"));
        s.book(QStringLiteral("198"), QStringLiteral("1"));
        s.selectRow(0);
        QVERIFY(test::child<QAction>(s.window, "editAction")->isEnabled());
        // Reopened read-only: only copy stays.
        const QString path = s.window.book()->path();
        s.window.closeBook();
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QCOMPARE(s.window.openBook(path), MainWindow::OpenResult::Opened);
        s.window.refreshTitle();
        QVERIFY(s.window.book()->isReadOnly());
        s.window.moveToDate(kDay);
        s.selectRow(0);
        for (const char* name : {"editAction", "removeAction", "undoAction", "pasteAction", "usualAction",
                                 "setTagAction", "moveUpAction", "moveDownAction"})
            QVERIFY2(!test::child<QAction>(s.window, name)->isEnabled(), name);
        QVERIFY(test::child<QAction>(s.window, "copyAction")->isEnabled());
        QVERIFY(!s.panel->inputButton->isEnabled());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

TAVIMO_APP_TEST_MAIN(DayInputTest)
#include "tst_dayinput.moc"
