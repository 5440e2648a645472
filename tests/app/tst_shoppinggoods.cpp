// The shopping list page and the goods tree page, driven as a person would in the main window,
// with the book checked through the core. With TAVIMO_SCREENSHOTS set to a folder the pages are
// saved there as drawn.
#include "ShellTestSupport.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsSearch.h"
#include "ledger/GoodsTreeEdit.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ShoppingList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

// Takes the addresses handed to the desktop's mail handler.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // One URL per call to take, in the order the handler received them.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot by the string "take", so the slot's name and its QUrl
    // parameter must stay as they are.
    void take(const QUrl& url) { urls << url; }
};

namespace {

// Does nothing unless TAVIMO_SCREENSHOTS is set; otherwise writes the window as drawn to
// folder/name.png.
void snapshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("TAVIMO_SCREENSHOTS");
    if (!folder.isEmpty()) window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Japanese text arrives as input-method commits, one character at a time.
void typeText(QWidget* w, const QString& text) {
    // Each character is sent as its own QInputMethodEvent commit, so the widget receives one
    // commit per character and never a key press.
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

// QTest clicks at the widget's centre when no position is given.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

// A main window opened on a fresh home folder; messages collects the message boxes it shows, and
// answer() sets the reply to the next one.
struct Window {
    Window() {
        window.resize(1300, 800);
        QVERIFY(window.startUp({}, home.root()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Looked up after startUp, so the book is open; buy books every entry to this account.
        cash = ledger().accountByName(u"現金支払");
    }
    Ledger& ledger() { return window.book()->ledger(); }
    GoodsNode* goods(std::u16string_view name) { return ledger().goods().find(name); }
    // Stores one entry of amount for the named goods on date; the name must exist in the book,
    // since goods() is dereferenced.
    void buy(std::u16string_view name, MDate date, int32_t amount) {
        EntryFields f;
        f.date = date;
        f.goods = goods(name)->id();
        f.amount = amount;
        f.account = cash->slot;
        QVERIFY(storeEntry(ledger(), nullptr, f));
    }
    // Members are built in this order, so home and messages exist before the window that takes
    // home.context.
    ShellHome home;
    ScriptedMessages messages;
    MainWindow window{home.context};
    RecordTag* cash = nullptr;
};

// Searches every level of the tree for an exact text match and returns the first hit, or null when
// there is none.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name) {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class ShoppingGoodsTest : public QObject {
    Q_OBJECT

private slots:
    // Goods i is bought 10 + i days ago for 100 + 10 * i, so for example トマト (i = 3) costs 130, 13
    // days ago.
    void aShoppingListOfFiveGoodsGoesToTheMailHandler() {
        Window w;
        const QStringList bought = {QStringLiteral("キャベツ"), QStringLiteral("玉ねぎ"),
                                    QStringLiteral("にんじん"), QStringLiteral("トマト"),
                                    QStringLiteral("もやし")};
        const MDate today = MDate::today();
        for (int i = 0; i < bought.size(); ++i)
            w.buy(toMString(bought[i]).view(), today.subDays(10 + i), 100 + 10 * i);
        w.window.showPage(Page::Shopping);
        QWidget* page = test::child<QWidget>(w.window, "shoppingPage");
        TAVIMO_VERIFY_CONTROLS_NAMED(*page);

        // Everything bought so far is proposed, ticked; it goes onto the list.
        auto* bought2 = test::child<QRadioButton>(*page, "modeButton2");
        // The press lands 8 pixels from the left edge, on the round indicator rather than the
        // label.
        QTest::mouseClick(bought2, Qt::LeftButton, {}, QPoint(8, bought2->height() / 2));
        QCOMPARE(test::child<QGroupBox>(*page, "modeBox")->title(),
                 QStringLiteral(" 過去に購入したことのある品名 "));
        // The chosen mode is written into the book's settings as soon as the button is clicked.
        QCOMPARE(w.ledger().settings().byte(BookSettingsBlock::kShoppingMode), 2);
        auto* candidates = test::child<QTableWidget>(*page, "candidateGrid");
        // One candidate per distinct goods bought, so five rows.
        QCOMPARE(candidates->rowCount(), 5);
        // Enter on a row toggles its tick; "全選択" ticks all again.
        candidates->setFocus();
        candidates->setCurrentCell(0, 0);
        // Return on a ticked row unticks it; tickAllButton ticks it again before the add.
        QTest::keyClick(candidates, Qt::Key_Return);
        QCOMPARE(candidates->item(0, 0)->checkState(), Qt::Unchecked);
        click(test::child<QPushButton>(*page, "tickAllButton"));
        click(test::child<QPushButton>(*page, "addButton"));
        auto* list = test::child<QTableWidget>(*page, "listGrid");
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("食費"));
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("キャベツ"));
        // Each goods was bought once, so the price column shows that one amount, followed by a
        // trailing space.
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("100 "));

        // A note on each goods, typed into the note column.
        const QStringList notes = {QStringLiteral("半玉"), QStringLiteral("3個"), QStringLiteral("袋"),
                                   QStringLiteral("大きめ 2個"), QStringLiteral("a&b=c")};
        for (int row = 0; row < 5; ++row) {
            list->setFocus();
            list->setCurrentCell(row, 4);
            // F2 opens the cell editor, which then holds the focus, so the focus widget is the
            // QLineEdit that receives the typed note.
            QTest::keyClick(list, Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(editor));
            typeText(editor, notes[row]);
            QTest::keyClick(editor, Qt::Key_Return);
            // The note reaches the cell only once the editor commits after Return, hence the
            // retrying compare.
            QTRY_COMPARE(list->item(row, 4)->text(), notes[row]); // committed after the key
        }
        // Every note is kept in the book as one shopping memo record, so five notes give five
        // records.
        QCOMPARE(w.ledger().countOfKind(kKindShoppingMemo), 5);
        QCOMPARE(toQString(shoppingNote(w.ledger(), w.goods(u"トマト"))), QStringLiteral("大きめ 2個"));

        // The address typed and registered.
        auto* address = test::child<QComboBox>(*page, "mailAddressBox");
        auto* registerAddress = test::child<QPushButton>(*page, "registerAddressButton");
        // The register button stays disabled while the address box is empty, and typing an address
        // enables it.
        QVERIFY(!registerAddress->isEnabled());
        QTest::keyClicks(address->lineEdit(), "kazoku@example.jp");
        QVERIFY(registerAddress->isEnabled());
        click(registerAddress);
        // Registering keeps the address in the book as a single mail-address record.
        QCOMPARE(mailTexts(w.ledger(), kKindMailAddress),
                 std::vector<MString>{MString(u"kazoku@example.jp")});
        snapshot(&w.window, QStringLiteral("shopping-page"));

        MailCatcher catcher;
        // The catcher takes mailto URLs in place of the desktop's mail handler and is removed
        // right after the click, so later code gets the default handler back.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "take");
        click(test::child<QPushButton>(*page, "sendMailButton"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 1);
        const QUrl url = catcher.urls.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("kazoku@example.jp"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("★お買い物リストを送ります★"));
        // The body is a header followed by one "name[price円](※note)" line per goods, with CRLF
        // line ends; the ASCII space, & and = typed in the notes appear as U+3000, U+FF06 and
        // U+FF1D.
        QCOMPARE(
            query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            QStringLiteral("■買い物リスト\r\n※[]は底値です。\r\n\r\n"
                           "キャベツ[100円](※半玉)\r\n玉ねぎ[110円](※3個)\r\nにんじん[120円](※袋)\r\n"
                           "トマト[130円](※大きめ\u30002個)\r\nもやし[140円](※a\uFF06b\uFF1Dc)\r\n\r\n"));
        // No message box appeared anywhere in the flow above.
        QVERIFY(w.messages.empty());

        // Untick one and tidy: it leaves the list with its note.
        list->item(2, 0)->setCheckState(Qt::Unchecked);
        // Tidying drops the unticked row together with its memo, taking both counts from five to
        // four.
        click(test::child<QPushButton>(*page, "tidyListButton"));
        QCOMPARE(list->rowCount(), 4);
        QCOMPARE(w.ledger().countOfKind(kKindShoppingMemo), 4);
        click(test::child<QPushButton>(*page, "clearListButton"));
        // After clearing, the list grid shows its empty-search text in row 1, and no shopping memo
        // records remain.
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("検索抽出なし"));
        QCOMPARE(w.ledger().countOfKind(kKindShoppingMemo), 0);
    }

    void aNewGoodsUnderFoodIsAddedMovedAndHidden() {
        Window w;
        w.window.showPage(Page::Goods);
        QWidget* page = test::child<QWidget>(w.window, "goodsPage");
        TAVIMO_VERIFY_CONTROLS_NAMED(*page);
        auto* outline = test::child<QTreeWidget>(*page, "goodsOutline");
        auto* name = test::child<QLineEdit>(*page, "nameEdit");
        QVERIFY(test::child<QLabel>(*page, "countLabel")->text().startsWith(QStringLiteral("登録品名数：")));
        QVERIFY2(test::child<QLabel>(*page, "fileLabel")->text().contains(QStringLiteral("品名ファイル名:")),
                 qPrintable(test::child<QLabel>(*page, "fileLabel")->text()));

        // A default goods cannot be deleted.
        outline->setCurrentItem(itemNamed(outline, QStringLiteral("キャベツ")));
        QVERIFY(!name->isEnabled());
        click(test::child<QToolButton>(*page, "deleteGoodsButton"));
        QCOMPARE(QString::fromStdU16String(w.messages.last()),
                 QStringLiteral("削除できません。\n\n削除できるのはユーザー登録品名だけです。\nこの品名が不要"
                                "な時は｢非表示｣にしてください。"));

        // Added as the last child of 食費 and named.
        outline->setCurrentItem(itemNamed(outline, QStringLiteral("食費")));
        // The new child gets the name 新しい品名, becomes the current item, and moves the focus into
        // the name edit.
        click(test::child<QToolButton>(*page, "addChildButton"));
        QCOMPARE(outline->currentItem()->text(0), QStringLiteral("新しい品名"));
        QVERIFY(name->hasFocus());
        // Selecting all first makes the typed name replace 新しい品名 instead of adding to it.
        name->selectAll();
        typeText(name, QStringLiteral("手作り味噌"));
        QTest::keyClick(name, Qt::Key_Return);
        GoodsNode* miso = w.goods(u"手作り味噌");
        QVERIFY(miso);
        GoodsNode* food = w.goods(u"食費");
        QCOMPARE(miso->parent(), food);
        QCOMPARE(food->lastChild(), miso);
        // Goods added on this page are private; the outline draws them in blue, and the user radio
        // and private check are set.
        QVERIFY(miso->isPrivate());
        QCOMPARE(outline->currentItem()->text(0), QStringLiteral("手作り味噌"));
        QCOMPARE(outline->currentItem()->foreground(0).color(), QColor(0, 0, 255));
        QVERIFY(test::child<QRadioButton>(*page, "userRadio")->isChecked());
        QVERIFY(test::child<QCheckBox>(*page, "privateCheck")->isChecked());

        // Moved: one up, then below the goods before it. The count label asks to wait while the
        // outline fills again, and gives the count when it is full.
        GoodsNode* before = w.ledger().goods().previousSibling(miso);
        auto* count = test::child<QLabel>(*page, "countLabel");
        QStringList labelWhileFilling;
        // The model's rowsInserted fires while the outline fills again, so the label read at that
        // moment is the waiting text; the connection is dropped right after the click, so later
        // fills add nothing.
        const QMetaObject::Connection watch = connect(outline->model(), &QAbstractItemModel::rowsInserted,
                                                      [&] { labelWhileFilling << count->text(); });
        click(test::child<QToolButton>(*page, "raiseButton"));
        disconnect(watch);
        QVERIFY(!labelWhileFilling.isEmpty());
        QCOMPARE(labelWhileFilling.front(), QStringLiteral("しばらくお待ちください...."));
        QVERIFY(count->text().startsWith(QStringLiteral("登録品名数：")));
        // Raised by one place, the goods now sits directly before its former previous sibling.
        QCOMPARE(miso->next(), before);
        // The sibling just before it now becomes its parent once levelDownButton is clicked.
        GoodsNode* newParent = w.ledger().goods().previousSibling(miso);
        click(test::child<QToolButton>(*page, "levelDownButton"));
        QCOMPARE(miso->parent(), newParent);
        QCOMPARE(outline->currentItem()->parent()->text(0), toQString(newParent->name()));
        snapshot(&w.window, QStringLiteral("goods-page"));

        // The goods list of the day input offers it where it now stands.
        {
            // Scoped, so this picker is destroyed before the goods is hidden below.
            GoodsPickerDialog picker(w.ledger(), &w.window);
            picker.setUp(QString(), miso);
            picker.show();
            QTreeWidgetItem* shown = itemNamed(picker.goodsTree, QStringLiteral("手作り味噌"));
            QVERIFY(shown);
            QCOMPARE(shown->parent()->text(0), toQString(newParent->name()));
            // The picker highlights the goods passed to setUp.
            QCOMPARE(picker.highlighted(), miso);
            snapshot(&picker, QStringLiteral("goods-picker"));
        }

        // Hidden: the picker no longer offers it, the search finds it as hidden.
        click(test::child<QToolButton>(*page, "visibilityButton"));
        QVERIFY(miso->isHidden());
        QCOMPARE(outline->currentItem()->checkState(0), Qt::Unchecked);
        {
            GoodsPickerDialog picker(w.ledger(), &w.window);
            // Opened on the parent, the picker no longer lists the hidden goods.
            picker.setUp(QString(), newParent);
            QVERIFY(!itemNamed(picker.goodsTree, QStringLiteral("手作り味噌")));
        }
        const GoodsSearchResult found = searchGoods(w.ledger().goods(), u"手作り味噌");
        QCOMPARE(found.rows.size(), size_t(1));
        QVERIFY(found.rows[0].hidden);
        // Search still finds it, marked hidden, with its place given as the path of its parents,
        // 食費 then the new parent.
        QCOMPARE(toQString(found.rows[0].place), QStringLiteral("食費/") + toQString(newParent->name()));
        // Ticking its state picture shows it again.
        outline->currentItem()->setCheckState(0, Qt::Checked);
        QTRY_VERIFY(!miso->isHidden());
        snapshot(&w.window, QStringLiteral("goods-page-shown"));
    }

    void reassigningThroughTheGoodsPicker() {
        Window w;
        w.window.showPage(Page::Goods);
        QWidget* page = test::child<QWidget>(w.window, "goodsPage");
        auto* outline = test::child<QTreeWidget>(*page, "goodsOutline");
        // A goods of the user with a booking and a usual-shopping item.
        outline->setCurrentItem(itemNamed(outline, QStringLiteral("キャベツ")));
        // Adds a user goods named kNewGoodsName, which the outline shows as 新しい品名.
        click(test::child<QToolButton>(*page, "addGoodsButton"));
        GoodsNode* mine = w.goods(kNewGoodsName);
        QVERIFY(mine);
        w.buy(kNewGoodsName, MDate::today(), 120);
        // Keeps the first entry as a usual-shopping item, so the goods is used both by a booking
        // and by that item.
        QVERIFY(keepUsualItem(w.ledger(), w.ledger().firstEntry()));
        w.window.showPage(Page::Input); // booked elsewhere: the page is built again on show
        w.window.showPage(Page::Goods);
        outline->setCurrentItem(itemNamed(outline, QStringLiteral("新しい品名")));
        // Magenta, 255, 0, 255, marks a goods that is used by the book.
        QCOMPARE(outline->currentItem()->foreground(0).color(), QColor(255, 0, 255)); // used itself

        // The picker opens on the goods; キャベツ is chosen; the question is answered "no memo".
        QString title;
        // Runs when the picker dialog appears: it records the title, selects キャベツ and presses OK.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* picker = qobject_cast<GoodsPickerDialog*>(dialog);
            QVERIFY(picker);
            title = picker->windowTitle();
            picker->goodsTree->setCurrentItem(itemNamed(picker->goodsTree, QStringLiteral("キャベツ")));
            QTest::mouseClick(picker->okButton, Qt::LeftButton);
        });
        // Sets the reply to the question that follows the pick; -1 is the answer the heading calls
        // "no memo".
        w.messages.answer(-1);
        click(test::child<QToolButton>(*page, "reassignButton"));
        QCOMPARE(title, QStringLiteral("付け替えたい品名を選択してください"));
        // Only the first 25 characters are compared, the part that names both goods.
        QCOMPARE(QString::fromStdU16String(w.messages.last()).left(25),
                 QStringLiteral("[新しい品名] として記帳したデータを全て [キャベツ]").left(25));
        const int32_t cabbage = w.goods(u"キャベツ")->id();
        // The booking and every usual item now carry the id of キャベツ, and the added goods is left
        // unused.
        QCOMPARE(w.ledger().firstEntry()->kind, cabbage);
        for (RecordTag* item : usualItems(w.ledger()))
            QCOMPARE(item->kind, cabbage);
        QVERIFY(!mine->inUse());
        QCOMPARE(outline->currentItem()->text(0), QStringLiteral("キャベツ"));
        QCOMPARE(outline->currentItem()->foreground(0).color(), QColor(255, 0, 255));
    }

    // modeButton3 selects the mode that the book stores as 3.
    void goodsPickedFromTheTreeInTheFourthMode() {
        Window w;
        w.window.showPage(Page::Shopping);
        QWidget* page = test::child<QWidget>(w.window, "shoppingPage");
        auto* choose = test::child<QRadioButton>(*page, "modeButton3");
        QTest::mouseClick(choose, Qt::LeftButton, {}, QPoint(8, choose->height() / 2));
        // Tick-all is disabled in this mode.
        QVERIFY(!test::child<QPushButton>(*page, "tickAllButton")->isEnabled());
        auto* categories = test::child<QComboBox>(*page, "categoryBox");
        QCOMPARE(categories->currentText(), QStringLiteral("食費"));
        auto* candidates = test::child<QTableWidget>(*page, "candidateGrid");
        QCOMPARE(candidates->columnCount(), 2);
        // Row 0 is a closed group marked ▶ whose child rows stay hidden until it is opened.
        QCOMPARE(candidates->item(0, 1)->text(), QStringLiteral("▶野菜"));
        QCOMPARE(candidates->item(0, 0)->checkState(), Qt::Unchecked);
        QVERIFY(candidates->isRowHidden(1));
        // A click on the name opens the goods; Left closes it again, Right opens it.
        QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {},
                          candidates->visualItemRect(candidates->item(0, 1)).center());
        QCOMPARE(candidates->item(0, 1)->text(), QStringLiteral("▼野菜"));
        QVERIFY(!candidates->isRowHidden(1));
        // A child row is indented with three ideographic spaces, U+3000.
        QCOMPARE(candidates->item(1, 1)->text(), QStringLiteral("\u3000\u3000\u3000キャベツ"));
        candidates->setFocus();
        candidates->setCurrentCell(0, 0);
        // On a group row, Left closes it, hiding its children, and Right opens it again.
        QTest::keyClick(candidates, Qt::Key_Left);
        QVERIFY(candidates->isRowHidden(1));
        QTest::keyClick(candidates, Qt::Key_Right);
        QVERIFY(!candidates->isRowHidden(1));
        // Space ticks the current row; "上書" makes it the whole list.
        candidates->setFocus();
        candidates->setCurrentCell(1, 0);
        // Space ticks キャベツ on row 1, and replaceButton makes it the list's only row.
        QTest::keyClick(candidates, Qt::Key_Space);
        click(test::child<QPushButton>(*page, "replaceButton"));
        auto* list = test::child<QTableWidget>(*page, "listGrid");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("キャベツ"));
        // キャベツ was never bought in this test, so no price is known and "-- " takes its place.
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("-- "));
        QCOMPARE(w.ledger().settings().byte(BookSettingsBlock::kShoppingMode), 3);
        snapshot(&w.window, QStringLiteral("shopping-page-tree"));
    }
};

TAVIMO_APP_TEST_MAIN(ShoppingGoodsTest)
#include "tst_shoppinggoods.moc"
