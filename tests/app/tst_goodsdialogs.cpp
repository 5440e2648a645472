// The small windows of goods, shops and tags, driven as a person would, with the book checked
// through the core after they close.
#include "ShellTestSupport.h"
#include "app/dialogs/ConversionListDialog.h"
#include "app/dialogs/ConversionRuleDialog.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/GoodsSearchDialog.h"
#include "app/dialogs/LineInputDialog.h"
#include "app/dialogs/PriceEditorDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/dialogs/ShopManagerDialog.h"
#include "app/shell/QtText.h"
#include "foundation/LineInput.h"
#include "ledger/ConversionRuleOps.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "statements/BankData.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

using namespace tavimo;
using test::ScriptedMessages;

namespace {

// Goods ids used in entries and rules. The tests treat kBread as spending-side goods and kSalary
// as income-side goods. The conversion-rule tests check this: choosing kSalary sets the in button
// and is refused for a money-out line.
constexpr int32_t kBread = 44000003;
constexpr int32_t kSalary = 44000001;

// A new book on the small sample tree.
struct Book {
    // newLedger builds the sample book in the fixture's folders, then the cash account is looked
    // up by name. Every entry add() makes is booked to that account, so the sample tree must hold
    // it.
    Book() {
        book.newLedger(place.book());
        cash = book.accountByName(u"現金支払");
    }
    // Stores one entry through the core with only these fields set. shop and tag default to 0 and
    // are passed only by tests that check them. The returned tag is the entry's handle, read back
    // later through record() or entryListText().
    RecordTag* add(MDate date, int32_t goods, int32_t amount, int32_t shop = 0, int32_t tag = 0) {
        EntryFields f;
        f.date = date;
        f.goods = goods;
        f.amount = amount;
        f.account = cash->slot;
        f.shop = shop;
        f.tag = tag;
        return storeEntry(book, nullptr, f);
    }
    // place is declared before book on purpose: members are built in declaration order, and book's
    // initializer reads place.folders.
    test::ledgertest::LedgerPlace place;
    Ledger book{place.folders};
    RecordTag* cash = nullptr;
};

// Answers the line input in turn with `answers` while it lives.
struct ScriptedLineInput {
    // installLineInputHandler returns the handler it replaces, which is kept so the destructor can
    // restore it. The lambda holds answers by copy and is mutable, so takeFirst consumes one
    // answer per prompt. Once the list is empty it returns an empty optional. It also captures
    // this, so the object must stay where it was made while installed.
    explicit ScriptedLineInput(QStringList answers) {
        previous = installLineInputHandler([this, answers](const MString& title, const MString&,
                                                           const MString& initial,
                                                           int) mutable -> std::optional<MString> {
            titles << toQString(title);
            initials << toQString(initial);
            if (answers.isEmpty()) return std::nullopt;
            return toMString(answers.takeFirst());
        });
    }
    // Restoring the previous handler keeps scripted answers from reaching prompts in later tests.
    ~ScriptedLineInput() { installLineInputHandler(previous); }
    LineInputHandler previous;
    // Filled in call order, one entry per prompt shown. A test can compare them with the exact
    // list of titles and preset texts it expects.
    QStringList titles, initials;
};

// Collects the row texts top to bottom, so a whole list can be checked in one QCOMPARE.
QStringList rowsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Every visible control of the window names itself for a screen reader.
void checkAccessibleNames(QWidget* window) {
    // findChildren searches recursively, so controls inside nested layouts are checked too. Only
    // push buttons, combo boxes, lists and tables must carry a name; other kinds are not checked.
    // The object name is the failure message, so the unnamed control can be found.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w) ||
            qobject_cast<QTableWidget*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

// With TAVIMO_SCREENSHOTS set to a folder, the window as drawn is saved there (for looking at
// the dialogs under a real X server).
void snapshot(QWidget* window, const QString& name) {
    // With the variable unset the folder is empty and nothing is written, so the tests behave the
    // same without it. For example, folder "shots" and name "goods-search" give
    // "shots/goods-search.png".
    const QString folder = qEnvironmentVariable("TAVIMO_SCREENSHOTS");
    if (!folder.isEmpty()) window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Types text as it arrives from an input method: one committed character at a time (the
// keyboard events of QTest carry Latin-1 only).
void typeText(QWidget* w, const QString& text) {
    // Each character is sent as its own committed input-method event. The widget therefore sees
    // the text grow one character at a time, and any handling tied to text changes runs after
    // every character, as it would for a person typing.
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

// QTest::mouseClick with no position presses at the widget's centre, which is enough for buttons
// and check boxes.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Each private slot runs as one test. Every test builds its own Book, so no state is shared
// between them apart from handlers installed and restored within a test.
class GoodsDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void shopMadeInTheShownGroupIsChosenWithEnter() {
        Book b;
        ScriptedMessages messages;
        SelectionListWindow window(b.book, kKindShop);
        window.openOn(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("お店の選択"));
        checkAccessibleNames(&window);
        QCOMPARE(window.itemList->item(0)->text(), QStringLiteral("-- 選択しない --"));

        // Choose the group "スーパー" with the keyboard: the list shows the group's own row.
        window.groupBox->setFocus();
        // The group box starts on the no-group entry, so one Down reaches the first group. The
        // list then holds only the unselected row and the group's own row.
        QTest::keyClick(window.groupBox, Qt::Key_Down);
        QCOMPARE(window.groupBox->currentText(), QStringLiteral("スーパー"));
        QCOMPARE(rowsOf(window.itemList), QStringList({"-- 選択しない --", "スーパー"}));

        // The edit bar holds the new/rename/delete buttons, so it must be shown before newButton
        // is clicked.
        click(window.editButton);
        QVERIFY(window.editBar->isVisible());
        // The name is asked with the group chooser, preset to the group shown.
        QString prompt, presetGroup;
        // The handler is installed before the click because the name prompt appears while the
        // click is still being handled. The callback reads the prompt, types the name and confirms
        // from inside it, and the captured strings are checked once the click returns.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* input = qobject_cast<LineInputDialog*>(dialog);
            QVERIFY(input && input->groupBox);
            prompt = input->promptLabel->text();
            presetGroup = input->groupBox->currentText();
            typeText(input->textEdit, QStringLiteral("駅前ベーカリー"));
            click(input->okButton);
        });
        click(window.newButton);
        QCOMPARE(prompt, QStringLiteral("お店の名前を入力"));
        QCOMPARE(presetGroup, QStringLiteral("スーパー"));
        // The new shop sits under its group, indented by a full-width space. It becomes the
        // current row (2), which is why Return on the list accepts it.
        QCOMPARE(rowsOf(window.itemList), QStringList({"-- 選択しない --", "スーパー", "　駅前ベーカリー"}));
        snapshot(&window, QStringLiteral("selection-list-shops"));
        QCOMPARE(window.itemList->currentRow(), 2);
        QTest::keyClick(window.itemList, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));

        // The result is checked through the core rather than the list: the shop exists under its
        // name, the chosen id is its slot, and its group number equals that of the first group.
        RecordTag* made = b.book.listItemByName(u"駅前ベーカリー", kKindShop);
        QVERIFY(made);
        QCOMPARE(window.chosenId(), made->slot);
        RecordTag* group = b.book.groups().front();
        QCOMPARE(listItemGroupNumber(b.book.record(made)), listItemGroupNumber(b.book.record(group)));
        // ScriptedMessages records every message shown; empty means no message appeared along the
        // way.
        QVERIFY(messages.empty());
    }

    // "新規" puts the shop into the group chosen in the prompt, whatever the list shows; "修正"
    // moves it to another group, and the list then shows all shops.
    void aShopsGroupIsAskedWhenItIsMadeAndChangedWhenItIsRenamed() {
        Book b;
        ScriptedMessages messages;
        // Group number of the first group ("スーパー"), compared later with the new shop's.
        const int supermarkets = listItemGroupNumber(b.book.record(b.book.groups().front()));
        SelectionListWindow window(b.book, kKindShop);
        window.openOn(0);
        // setEditMode(true) shows the edit buttons directly, without going through editButton.
        window.setEditMode(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList groups;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* input = qobject_cast<LineInputDialog*>(dialog);
            QVERIFY(input && input->groupBox);
            // The group names are copied before Down moves the chooser. Down from the no-group
            // entry picks the first group, so the new shop lands in "スーパー" even though the window
            // shows all shops.
            for (int i = 0; i < input->groupBox->count(); ++i)
                groups << input->groupBox->itemText(i);
            typeText(input->textEdit, QStringLiteral("青葉ストア"));
            input->groupBox->setFocus();
            QTest::keyClick(input->groupBox, Qt::Key_Down);
            click(input->okButton);
        });
        click(window.newButton);
        // No group, then the groups; "** 未分類のお店 **" is no group to put a shop in.
        QCOMPARE(groups.mid(0, 2), QStringList({"-- 選択しない --", "スーパー"}));
        QVERIFY(!groups.contains(QStringLiteral("** 未分類のお店 **")));
        RecordTag* shop = b.book.listItemByName(u"青葉ストア", kKindShop);
        QVERIFY(shop);
        QCOMPARE(listItemGroupNumber(b.book.record(shop)), supermarkets);

        // Opening on the new shop switches the list to its group, showing the group's row and the
        // indented shop.
        window.openOn(shop->slot);
        QCOMPARE(rowsOf(window.itemList), QStringList({"-- 選択しない --", "スーパー", "　青葉ストア"}));
        QString shownName, shownGroup;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* input = qobject_cast<LineInputDialog*>(dialog);
            QVERIFY(input && input->groupBox);
            shownName = input->textEdit->text();
            shownGroup = input->groupBox->currentText();
            input->groupBox->setFocus();
            // Up from "スーパー" goes back to the no-group entry, so the rename clears the group and
            // the number reads 0. The window's group box follows to no-group, and the shop stays
            // current, now listed without the indent.
            QTest::keyClick(input->groupBox, Qt::Key_Up);
            click(input->okButton);
        });
        click(window.renameButton);
        QCOMPARE(shownName, QStringLiteral("青葉ストア"));
        QCOMPARE(shownGroup, QStringLiteral("スーパー"));
        QCOMPARE(listItemGroupNumber(b.book.record(shop)), 0);
        QCOMPARE(window.groupBox->currentText(), QStringLiteral("-- 選択しない --"));
        QCOMPARE(window.itemList->currentItem()->text(), QStringLiteral("青葉ストア"));
        QVERIFY(messages.empty());
    }

    // Opened under a field at the right edge, the shop list grows in 編集 mode and stays whole
    // on the screen.
    void shopListInEditModeStaysInsideTheScreen() {
        Book b;
        // availableGeometry leaves out panels and taskbars. The owner is 150 px wide, flush with
        // the right edge and 100 px below the top, so a window placed by the field has little room
        // on its right.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        auto* field = new QLineEdit(&owner);
        owner.setGeometry(work.right() - 150, work.top() + 100, 150, 40);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The anchor ties the window's position to the field at the right edge. In that case a
        // window that widens could run past the screen if its position were not adjusted.
        SelectionListWindow window(b.book, kKindShop, &owner);
        window.setAnchor(field);
        window.openOn(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(work.contains(window.frameGeometry()));
        // The width before edit mode, kept to prove that showing the edit bar widened the window.
        const int narrow = window.frameGeometry().width();
        click(window.editButton);
        QVERIFY(window.editBar->isVisible());
        // Lets the resize and any move caused by the edit bar take effect before frameGeometry is
        // read again.
        QCoreApplication::processEvents();
        QVERIFY(window.frameGeometry().width() > narrow);
        // On failure the frame is printed as "left,top widthxheight", for example "1700,140
        // 420x300", to show where the window went off the screen.
        QVERIFY2(work.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().left())
                                .arg(window.frameGeometry().top())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
    }

    void usedShopIsNotDeletedAndAnUnusedOneIsAfterYes() {
        Book b;
        // The scripted answer 1 is taken as Yes to the delete question for the unused shop.
        ScriptedMessages messages({1});
        RecordTag* used = b.book.newListItem(kKindShop, u"青葉ストア");
        RecordTag* unused = b.book.newListItem(kKindShop, u"坂下マート");
        b.book.loadShopList();
        // Booking an entry to the first shop is what makes it used and undeletable.
        b.add(MDate::make(2025, 3, 1), kBread, 300, used->slot);

        SelectionListWindow window(b.book, kKindShop);
        window.openOn(used->slot);
        window.setEditMode(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.itemList->currentItem()->text(), QStringLiteral("青葉ストア"));
        // Deleting the used shop is refused with a message. Its record stays allocated (isFree is
        // false) and the list keeps all three rows.
        click(window.deleteButton);
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("削除できません。\n\n使用している項目です。"));
        QVERIFY(!used->isFree());
        QCOMPARE(rowsOf(window.itemList), QStringList({"-- 選択しない --", "青葉ストア", "坂下マート"}));

        // In edit mode a click only selects.
        QTest::mouseClick(window.itemList->viewport(), Qt::LeftButton, {},
                          window.itemList->visualItemRect(window.itemList->item(2)).center());
        QVERIFY(window.isVisible());
        click(window.deleteButton);
        QCOMPARE(QString::fromStdU16String(messages.last()), QStringLiteral("削除していいですか？"));
        // After the confirmation the record is freed and its row removed. Escape then closes the
        // window as rejected, and the name no longer resolves in the book.
        QVERIFY(unused->isFree());
        QCOMPARE(rowsOf(window.itemList), QStringList({"-- 選択しない --", "青葉ストア"}));
        QTest::keyClick(window.itemList, Qt::Key_Escape);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!b.book.listItemByName(u"坂下マート", kKindShop));
    }

    void renamedTagShowsInTheEntriesAndEscapeKeepsTheChoice() {
        Book b;
        ScriptedMessages messages;
        RecordTag* tag = b.book.listItemByName(u"医療費", kKindTag);
        QVERIFY(tag);
        // The entry carries the tag's slot, so after the rename the new name can be read back
        // through the entry itself.
        RecordTag* entry = b.add(MDate::make(2025, 3, 1), kBread, 300, 0, tag->slot);
        // One scripted answer, consumed by the rename prompt. The recorded title and initial text
        // show which prompt appeared and what name it preset.
        ScriptedLineInput input({QStringLiteral("通院")});

        SelectionListWindow window(b.book, kKindTag);
        window.openOn(tag->slot);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Tags have no groups, so the group box is hidden for them.
        QVERIFY(!window.groupBox->isVisible());
        click(window.editButton);
        click(window.renameButton);
        QCOMPARE(input.titles, QStringList({"タグの編集"}));
        QCOMPARE(input.initials, QStringList({"医療費"}));
        QCOMPARE(window.itemList->currentItem()->text(), QStringLiteral("通院"));
        QTest::keyClick(window.itemList, Qt::Key_Escape);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(window.chosenId(), tag->slot); // closed without a choice: the id it opened with
        // The entry's tag resolves to the new name, and its list text begins with it. The rename
        // is seen wherever the entry is shown, not only in the list window.
        QCOMPARE(toQString(b.book.tagName(entryTag(b.book.record(entry)))), QStringLiteral("通院"));
        QVERIFY(toQString(b.book.entryListText(entry)).startsWith(QStringLiteral("通院")));
    }

    void accountsAreChosenWithAClickAndCannotBeEdited() {
        Book b;
        SelectionListWindow window(b.book, kKindAccountItem);
        window.openOn(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("口座の選択"));
        // Accounts offer neither edit nor new, so the window is only a chooser here.
        QVERIFY(!window.editButton->isVisible());
        QVERIFY(!window.newButton->isVisible());
        QCOMPARE(window.itemList->item(1)->text(), QStringLiteral("現金支払"));
        // Outside edit mode a single click on a row accepts it, unlike the shop test, where a
        // click in edit mode only selects.
        QTest::mouseClick(window.itemList->viewport(), Qt::LeftButton, {},
                          window.itemList->visualItemRect(window.itemList->item(1)).center());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.chosenId(), b.cash->slot);
    }

    void shopManagerSortsAndStoresTheOrder() {
        Book b;
        ScriptedMessages messages;
        RecordTag* small = b.book.newListItem(kKindShop, u"角の八百屋");
        RecordTag* big = b.book.newListItem(kKindShop, u"青葉ストア");
        RecordTag* paying = b.book.newListItem(kKindShop, u"勤め先");
        b.book.loadShopList();
        // A fixed today makes the dialog's usage period independent of the machine clock. The
        // three entries below fall inside the six-month period shown by default.
        const MDate today = MDate::make(2025, 6, 30);
        // Two spending entries of 100 and 900 at two shops, and an income entry of 5000 at the
        // third. These amounts decide the order when sorting by amount.
        b.add(MDate::make(2025, 6, 1), kBread, 100, small->slot);
        b.add(MDate::make(2025, 6, 2), kBread, 900, big->slot);
        b.add(MDate::make(2025, 6, 3), kSalary, 5000, paying->slot);

        ShopManagerDialog dialog(b.book, today);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        snapshot(&dialog, QStringLiteral("shop-manager"));
        checkAccessibleNames(&dialog);
        QCOMPARE(dialog.periodBox->currentText(), QStringLiteral("過去６ヶ月の利用状況"));
        QCOMPARE(dialog.noteLabel->text(), QStringLiteral("※グループの金額・点数はグループ内の総計です。"));
        // Before any sort the group comes first, its name marked with ※. The note label explains
        // that mark: group amounts are totals over the group.
        QCOMPARE(dialog.shopTable->item(0, 1)->text(), QStringLiteral("スーパー※"));
        // Sorting by amount puts the 900 shop first. The shop with the income entry goes last,
        // shown as "-5,000 " with a thousands separator and trailing space, and its third column
        // holds only a space.
        click(dialog.byAmountButton);
        QCOMPARE(dialog.shopTable->item(0, 1)->text(), QStringLiteral("青葉ストア"));
        QCOMPARE(dialog.shopTable->item(0, 2)->text(), QStringLiteral("900 "));
        const int last = dialog.shopTable->rowCount() - 1;
        QCOMPARE(dialog.shopTable->item(last, 1)->text(), QStringLiteral("勤め先"));
        QCOMPARE(dialog.shopTable->item(last, 2)->text(), QStringLiteral("-5,000 "));
        QCOMPARE(dialog.shopTable->item(last, 3)->text(), QStringLiteral(" "));
        // Moving the second row up puts it first.
        dialog.shopTable->selectRow(1);
        click(dialog.upButton);
        QCOMPARE(dialog.shopTable->item(0, 1)->text(), QStringLiteral("角の八百屋"));
        click(dialog.okButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(b.book.shops().front(), small);
        QCOMPARE(b.book.shops()[1], big);
        QCOMPARE(b.book.shops().back(), paying);
    }

    void searchFoldsWidthAndKanaAndPreselectsTheExactMatch() {
        Book b;
        ScriptedMessages messages;
        GoodsTree& tree = b.book.goods();
        GoodsNode* food = tree.find(u"食費");
        // Adds a goods under "野菜", a full-width "ＡＢＣパン" under the food category, and a hidden
        // "たまご". This covers matching across levels, character width and hidden goods.
        tree.attachLastChild(tree.find(u"野菜"), tree.newNode(u"キャベツ"));
        tree.attachLastChild(food, tree.newNode(u"ＡＢＣパン"));
        GoodsNode* eggs = tree.attachLastChild(food, tree.newNode(u"たまご"));
        tree.setHidden(eggs, true);

        GoodsSearchDialog dialog(b.book);
        // With no search text the list shows only the no-result row. The place label asks for a
        // place, and register stays disabled until one is set.
        dialog.setUp(QString(), nullptr, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        checkAccessibleNames(&dialog);
        QCOMPARE(dialog.resultList->topLevelItem(0)->text(1), QStringLiteral("検索結果無"));
        QCOMPARE(dialog.placeLabel->text(),
                 QStringLiteral("品名を登録する場合は、右のボタンで登録場所を選択してください。"));
        QVERIFY(!dialog.registerButton->isEnabled());

        // The half-width query matches both "パン" and "ＡＢＣパン", so width is folded. The heading
        // repeats the query as typed, and the first column numbers the rows starting at "1  ".
        typeText(dialog.searchEdit, QStringLiteral("ﾊﾟﾝ"));
        QCOMPARE(dialog.headingLabel->text(), QStringLiteral(" 検索結果(ﾊﾟﾝ) から選択"));
        QCOMPARE(dialog.resultList->topLevelItemCount(), 2);
        QCOMPARE(dialog.resultList->topLevelItem(0)->text(0), QStringLiteral("1  "));
        QCOMPARE(dialog.resultList->topLevelItem(1)->text(1), QStringLiteral("ＡＢＣパン"));
        QCOMPARE(dialog.resultList->topLevelItem(1)->text(2), QStringLiteral("食費"));
        snapshot(&dialog, QStringLiteral("goods-search"));

        // Typing the exact name of the second goods selects its row.
        dialog.searchEdit->clear();
        // Full-width lower case "ａｂｃ" matches only "ＡＢＣパン", so case is folded along with width.
        typeText(dialog.searchEdit, QStringLiteral("ａｂｃパン"));
        QCOMPARE(dialog.resultList->topLevelItemCount(), 1);
        dialog.searchEdit->clear();
        // A full-width space splits the query into words that each add matches. Hiragana "ぱん"
        // finds the two katakana パン goods and "きゃべつ" finds キャベツ, giving 3 rows; キャベツ comes first
        // with path "食費/野菜".
        typeText(dialog.searchEdit, QStringLiteral("ぱん　きゃべつ"));
        QCOMPARE(dialog.resultList->topLevelItemCount(), 3);
        QCOMPARE(dialog.resultList->topLevelItem(0)->text(2), QStringLiteral("食費/野菜"));
        dialog.searchEdit->clear();
        // An exact name match becomes the current row. The place label then offers to register new
        // goods right after it.
        typeText(dialog.searchEdit, QStringLiteral("パン"));
        QCOMPARE(dialog.resultList->topLevelItemCount(), 2);
        QCOMPARE(dialog.resultList->currentItem()->text(1), QStringLiteral("パン"));
        QCOMPARE(dialog.placeLabel->text(), QStringLiteral("食費/パン の次に登録します。"));
        // Down goes to the results; Enter there takes the highlighted goods.
        QTest::keyClick(dialog.searchEdit, Qt::Key_Down);
        QTest::keyClick(dialog.resultList, Qt::Key_Down);
        QCOMPARE(dialog.searchEdit->text(), QStringLiteral("ＡＢＣパン"));
        QTest::keyClick(dialog.resultList, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(toQString(dialog.chosen()->name()), QStringLiteral("ＡＢＣパン"));

        // A hidden goods is shown in gray and made visible when taken.
        GoodsSearchDialog again(b.book);
        again.setUp(QStringLiteral("たまご"), nullptr, false);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The hidden goods is listed in gray. Taking it with OK shows a notice and clears its
        // hidden flag.
        QCOMPARE(again.resultList->topLevelItem(0)->foreground(1).color(), QColor(Qt::gray));
        click(again.okButton);
        QCOMPARE(again.chosen(), eggs);
        QCOMPARE(QString::fromStdU16String(messages.last()), QStringLiteral("「非表示設定」を解除します。"));
        QVERIFY(!eggs->isHidden());
    }

    void registeringANewGoodsAfterTheCurrentOne() {
        Book b;
        ScriptedMessages messages;
        GoodsTree& tree = b.book.goods();
        GoodsNode* bread = tree.find(u"パン");
        GoodsSearchDialog dialog(b.book);
        // Given a current goods, the dialog starts with that goods' name in the search field.
        // Registration places new goods after it.
        dialog.setUp(QString(), bread, true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.searchEdit->text(), QStringLiteral("パン"));
        dialog.searchEdit->clear();
        // No match disables OK, but register stays available. It creates the goods as the next
        // sibling of "パン", chooses it and accepts, all without a message.
        typeText(dialog.searchEdit, QStringLiteral("ごぼう"));
        QCOMPARE(dialog.resultList->topLevelItem(0)->text(1), QStringLiteral("検索結果無"));
        QVERIFY(!dialog.okButton->isEnabled());
        QCOMPARE(dialog.placeLabel->text(), QStringLiteral("食費/パン の次に登録します。"));
        click(dialog.registerButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        GoodsNode* made = tree.find(u"ごぼう");
        QVERIFY(made);
        QCOMPARE(dialog.chosen(), made);
        QCOMPARE(tree.previousSibling(made), bread);
        QVERIFY(messages.empty());

        // A name that is a section is refused and the dialog stays.
        GoodsSearchDialog refused(b.book);
        refused.setUp(QStringLiteral("支出の部"), bread, true);
        refused.show();
        QVERIFY(QTest::qWaitForWindowExposed(&refused));
        // Focus is reported only inside the active window, so the dialog is activated and awaited
        // before hasFocus is checked.
        refused.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&refused));
        // A section name is refused with a message. The dialog stays open and focus returns to the
        // search field so the name can be changed.
        click(refused.registerButton);
        QVERIFY(refused.isVisible());
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("指定した品名では登録できません。"));
        QVERIFY(refused.searchEdit->hasFocus());
    }

    void goodsListShowsTheHighlightedGoodsInTheFieldAndCancelRestoresIt() {
        Book b;
        ScriptedMessages messages;
        GoodsTree& tree = b.book.goods();
        GoodsNode* cabbage = tree.attachLastChild(tree.find(u"野菜"), tree.newNode(u"キャベツ"));
        QWidget owner;
        // The field starts with the current goods' name. The picker writes each highlighted goods
        // into it and puts back this text on cancel.
        auto* field = new QLineEdit(QStringLiteral("キャベツ"), &owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        GoodsPickerDialog picker(b.book, &owner);
        // Opened on the cabbage goods: its category is current in the left list, and the goods is
        // current in the tree under an expanded parent.
        picker.setUp(QString(), cabbage, field);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        checkAccessibleNames(&picker);
        QCOMPARE(picker.windowTitle(), QStringLiteral("品名の選択"));
        QCOMPARE(picker.categoryList->currentItem()->text(), QStringLiteral("食費"));
        QCOMPARE(picker.goodsTree->currentItem()->text(0), QStringLiteral("キャベツ"));
        QVERIFY(picker.goodsTree->currentItem()->parent()->isExpanded());
        QVERIFY(picker.searchButton->isVisible());
        snapshot(&picker, QStringLiteral("goods-picker"));
        picker.goodsTree->setFocus();
        // Down moves from "キャベツ" to "パン", and the field follows the highlight at once.
        QTest::keyClick(picker.goodsTree, Qt::Key_Down);
        QCOMPARE(field->text(), QStringLiteral("パン"));
        // Left on a goods without children closes its parent and goes there.
        QTest::keyClick(picker.goodsTree, Qt::Key_Up);
        QTest::keyClick(picker.goodsTree, Qt::Key_Left);
        QCOMPARE(picker.goodsTree->currentItem()->text(0), QStringLiteral("野菜"));
        QVERIFY(!picker.goodsTree->currentItem()->isExpanded());
        // Escape rejects and restores the field to the text it had when the picker opened.
        QTest::keyClick(picker.goodsTree, Qt::Key_Escape);
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(field->text(), QStringLiteral("キャベツ"));

        // Shift+Up to the categories, on to "外食", Shift+Down back to the tree, Enter.
        GoodsPickerDialog second(b.book, &owner);
        second.setUp(QString(), cabbage, field);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // As with the search dialog, the picker must be the active window before focus can be
        // checked.
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        second.goodsTree->setFocus();
        // Shift+Up moves focus from the tree to the category list, and Down there selects the next
        // category, "外食". Shift+Down returns to the tree, where Down and Return choose "ランチ" and
        // write it into the field.
        QTest::keyClick(second.goodsTree, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(second.categoryList->hasFocus());
        QTest::keyClick(second.categoryList, Qt::Key_Down);
        QCOMPARE(second.categoryList->currentItem()->text(), QStringLiteral("外食"));
        QTest::keyClick(second.categoryList, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(second.goodsTree->hasFocus());
        QTest::keyClick(second.goodsTree, Qt::Key_Down);
        QTest::keyClick(second.goodsTree, Qt::Key_Return);
        QCOMPARE(second.result(), int(QDialog::Accepted));
        QCOMPARE(second.chosen(), tree.find(u"ランチ"));
        QCOMPARE(field->text(), QStringLiteral("ランチ"));
    }

    void goodsListOffersTheBalanceSettingForANewEntry() {
        Book b;
        QWidget owner;
        auto* field = new QLineEdit(&owner);
        owner.show();
        GoodsPickerDialog picker(b.book, &owner);
        // The fourth argument of setUp adds a final category row for setting an account balance.
        // Choosing it and pressing OK yields the balance-adjustment goods.
        picker.setUp(QString(), nullptr, field, true);
        QCOMPARE(picker.categoryList->item(picker.categoryList->count() - 1)->text(),
                 QStringLiteral("口座残高を設定する"));
        picker.categoryList->setCurrentRow(picker.categoryList->count() - 1);
        click(picker.okButton);
        QVERIFY(picker.chosen());
        QCOMPARE(picker.chosen()->id(), kIdBalanceAdjustment);
    }

    void priceEditorKeepsTheDialogOnAZeroQuantityAndWritesTheFields() {
        ScriptedMessages messages;
        EntryFields fields;
        // Amount 1080 with outside tax 80 opens with price 1000 (1080 − 80), labelled as the price
        // before tax.
        fields.amount = 1080;
        fields.outsideTax = 80;
        fields.quantity = 2;
        PriceEditorDialog dialog(fields);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        checkAccessibleNames(&dialog);
        QCOMPARE(dialog.priceLabel->text(), QStringLiteral("税抜価格"));
        QCOMPARE(dialog.priceEdit->text(), QStringLiteral("1000"));
        QCOMPARE(dialog.taxEdit->accessibleName(), QStringLiteral("消費税額"));
        snapshot(&dialog, QStringLiteral("price-editor"));
        QVERIFY(dialog.priceEdit->hasFocus());
        // The final amount is 1280 = typed 1200 + tax 80. So the typed digits replaced the shown
        // "1000" instead of adding to it.
        QTest::keyClicks(dialog.priceEdit, QStringLiteral("1200"));
        QTest::keyClick(dialog.priceEdit, Qt::Key_Tab);
        // Two Tabs pass through the tax field to quantity, which checks the tab order price → tax
        // → quantity.
        QTest::keyClick(dialog.taxEdit, Qt::Key_Tab);
        QVERIFY(dialog.quantityEdit->hasFocus());
        // Selecting all before typing replaces the quantity with 0. Return then raises the zero
        // warning, and the dialog stays open with focus back on quantity.
        dialog.quantityEdit->selectAll();
        QTest::keyClicks(dialog.quantityEdit, QStringLiteral("0"));
        QTest::keyClick(dialog.quantityEdit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(QString::fromStdU16String(messages.last()).startsWith(QStringLiteral("数値が0(ゼロ)です。")));
        QVERIFY(dialog.quantityEdit->hasFocus());
        QTest::keyClicks(dialog.quantityEdit, QStringLiteral("3"));
        QTest::keyClick(dialog.quantityEdit, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Accepting writes the fields back: amount 1200 + 80, tax unchanged, quantity 3.
        QCOMPARE(dialog.fields().amount, 1280);
        QCOMPARE(dialog.fields().outsideTax, 80);
        QCOMPARE(dialog.fields().quantity, 3);

        EntryFields plain;
        plain.amount = 500;
        // An entry without outside tax shows its amount as the price including tax and hides the
        // tax field.
        PriceEditorDialog noTax(plain);
        noTax.show();
        QVERIFY(QTest::qWaitForWindowExposed(&noTax));
        QCOMPARE(noTax.priceLabel->text(), QStringLiteral("税込価格"));
        QVERIFY(!noTax.taxEdit->isVisible());
    }

    void conversionRuleMadeFromTheEditorGoesFirstAndAChecksKeepsItOpen() {
        Book b;
        ScriptedMessages messages;
        ConversionRule old;
        old.text = MString(u"コンビニ");
        old.goods = kBread;
        old.directions = 1;
        // An existing rule, so the test can show that the new rule is placed before it.
        storeConversionRule(b.book, nullptr, old);

        ConversionRuleDialog dialog(b.book);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        checkAccessibleNames(&dialog);
        // Without a statement line there is nothing to convert, so the register check box is
        // hidden.
        QVERIFY(!dialog.registerCheck->isVisible());
        QCOMPARE(dialog.goodsLabel->text(), QStringLiteral("(右のボタンで品名を選択してください)"));
        QCOMPARE(dialog.matchLabel->text(), QStringLiteral("「内容・摘要」に以下の語句・文字を含む時"));
        // OK checks the search words first, then the goods. Each failure shows its message and
        // keeps the dialog open.
        click(dialog.okButton);
        QCOMPARE(QString::fromStdU16String(messages.last()), QStringLiteral("検索語句が空白です。"));
        typeText(dialog.matchEdit, QStringLiteral("ABCベーカリー"));
        click(dialog.okButton);
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("登録品名が設定されていません。"));
        QVERIFY(dialog.isVisible());
        // A goods of the income side makes the rule a money-in rule.
        QVERIFY(dialog.chooseGoods(b.book.goods().find(kSalary)));
        QVERIFY(dialog.inButton->isChecked());
        snapshot(&dialog, QStringLiteral("conversion-rule"));
        QVERIFY(!dialog.inButton->isEnabled());
        // Mode 1 matches by amount, where "ABCベーカリー" is not a valid amount and is refused. Back in
        // mode 0 the same text is accepted.
        dialog.modeBox->setCurrentIndex(1);
        QCOMPARE(dialog.matchLabel->text(), QStringLiteral("入出金額が以下の金額の時"));
        click(dialog.okButton);
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("金額が正しく入力されていません。\n※金額は半角文字で入力してください。"));
        dialog.modeBox->setCurrentIndex(0);
        click(dialog.okButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Two rows now: the new rule first as a money-in text rule, and the old one after it.
        // Choosing the salary goods for a rule marks it in use.
        const std::vector<ConversionListRow> rows = conversionListRows(b.book);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(toQString(rows[0].match), QStringLiteral("ABCベーカリー"));
        QCOMPARE(toQString(rows[0].condition), QStringLiteral("入金文字"));
        QCOMPARE(rows[0].rule, dialog.storedRule());
        QVERIFY(b.book.goods().find(kSalary)->inUse());
    }

    void statementLineGetsItsGoodsWithoutARuleUnlessAsked() {
        Book b;
        ScriptedMessages messages;
        // A money-out line of 700 whose description is half-width katakana.
        BankData line;
        line.direction = DirectionOut;
        line.amount = 700;
        line.description = MString(u"ﾊﾟﾝﾔｻﾝ");
        // With a statement line the register check box shows. The match field stays disabled until
        // registering is asked for.
        ConversionRuleDialog dialog(b.book, nullptr, &line);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.registerCheck->isVisible());
        QVERIFY(!dialog.matchEdit->isEnabled());
        QVERIFY(!dialog.chooseGoods(b.book.goods().find(kSalary))); // money out cannot become income
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral(
                     "入金データを支出品目にしたり、または出金データを収入品目に変換することはできません。"));
        QVERIFY(dialog.chooseGoods(b.book.goods().find(kBread)));
        // Without registering, OK only writes the goods onto the line and stores no rule.
        click(dialog.okButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(line.goods, kBread);
        QVERIFY(conversionListRows(b.book).empty());

        ConversionRuleDialog keep(b.book, nullptr, &line);
        keep.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keep));
        // Checking register enables the match field, which holds the line's description. That
        // description is stored as the rule's match, and the line's settleGoods is set to the
        // chosen goods.
        click(keep.registerCheck);
        QVERIFY(keep.matchEdit->isEnabled());
        click(keep.mergeCheck);
        click(keep.okButton);
        QCOMPARE(keep.result(), int(QDialog::Accepted));
        QCOMPARE(toQString(conversionListRows(b.book).at(0).match), QStringLiteral("ﾊﾟﾝﾔｻﾝ"));
        QCOMPARE(line.settleGoods, kBread);
    }

    void conversionListMovesTogglesAndDeletes() {
        Book b;
        // The scripted answer 1 confirms the delete question.
        ScriptedMessages messages({1});
        // Three rules stored in the order A, B, C. The table shows C first, since each newly
        // stored rule goes to the top.
        for (const char16_t* t : {u"A", u"B", u"C"}) {
            ConversionRule r;
            r.text = MString(t);
            r.goods = kBread;
            r.directions = 1;
            storeConversionRule(b.book, nullptr, r);
        }
        ConversionListDialog dialog(b.book);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        checkAccessibleNames(&dialog);
        QCOMPARE(dialog.noteLabel->text(), QStringLiteral("※条件はリストの上から順番に適用されます。"));
        QCOMPARE(dialog.ruleTable->item(0, 3)->text(), QStringLiteral("C"));
        QCOMPARE(dialog.ruleTable->item(0, 2)->text(), QStringLiteral("出金文字"));
        snapshot(&dialog, QStringLiteral("conversion-list"));
        // Down moves the selected rule C to row 1, and the selection follows it.
        click(dialog.downButton);
        QCOMPARE(dialog.ruleTable->item(1, 3)->text(), QStringLiteral("C"));
        QCOMPARE(dialog.ruleTable->currentRow(), 1);
        // The merge box toggles with a click.
        QTest::mouseClick(dialog.ruleTable->viewport(), Qt::LeftButton, {},
                          dialog.ruleTable->visualItemRect(dialog.ruleTable->item(1, 1)).center());
        QCOMPARE(dialog.ruleTable->item(1, 1)->checkState(), Qt::Checked);
        // The deleted row is C, the current one. After closing, the book holds B then A: C is gone
        // and the moved order is kept.
        click(dialog.deleteButton);
        QCOMPARE(QString::fromStdU16String(messages.last()), QStringLiteral("削除します。よろしいですか？"));
        click(dialog.closeButton);
        std::vector<ConversionListRow> rows = conversionListRows(b.book);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(toQString(rows[0].match), QStringLiteral("B"));
        QCOMPARE(toQString(rows[1].match), QStringLiteral("A"));
    }
};

TAVIMO_APP_TEST_MAIN(GoodsDialogsTest)
#include "tst_goodsdialogs.moc"
