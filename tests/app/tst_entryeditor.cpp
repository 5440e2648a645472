// The entry editor driven from the keyboard and the buttons in its four modes; what it stores is
// read back through the core.
#include "ShellTestSupport.h"
#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "ledger/EntryOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/InputStyle.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace tavimo;
using test::ScriptedMessages;
using test::ledgertest::kBread;
using test::ledgertest::kSalary;
using test::ledgertest::kVegetables;
using Mode = EntryEditorDialog::Mode;

namespace {

// The expected refusal for a quantity of 0, and also for 0.5, which the data rows treat as zero.
const QString kZeroMessage =
    QStringLiteral("数値が0(ゼロ)です。\n0以外の値を入力してください。\n\n※入力をキャンセルするには[ESC]"
                   "キーを押してください。");

// A new book on the small sample tree, its current date 7 May 2025.
struct Book {
    // Creates the book and looks up two accounts by name; ok keeps the result of create, which
    // every test checks before doing anything else. Fixing the current date makes the date button
    // of a new entry read 2025/05/07.
    Book() {
        ok = session.create(toQString(place.book()));
        cash = ledger().accountByName(u"現金支払");
        bank = ledger().accountByName(u"メインの金融機関");
        session.setCurrentDate(MDate::make(2025, 5, 7));
    }
    Ledger& ledger() { return session.ledger(); }
    // Stores a new record, since storeEntry is given nullptr for the existing one. The defaults
    // are quantity 1, no tax and 1 May 2025. A quantity of -1 makes a rough entry.
    RecordTag* add(int32_t goods, int32_t amount, RecordTag* account, int32_t quantity = 1, int32_t tax = 0,
                   std::optional<std::u16string_view> memo = std::nullopt,
                   MDate date = MDate::make(2025, 5, 1)) {
        EntryFields f;
        f.date = date;
        f.goods = goods;
        f.amount = amount;
        f.quantity = quantity;
        f.outsideTax = tax;
        f.account = account->slot;
        return storeEntry(ledger(), nullptr, f, memo);
    }
    EntryFields fieldsOf(RecordTag* tag) {
        // Linked tags are read through the ledger; an unlinked tag, such as a pending receipt
        // line, holds its record in body.
        return readEntry(tag->isLinked() ? ledger().record(tag) : tag->body);
    }
    test::ledgertest::LedgerPlace place;
    // Members are built in declaration order, so place exists before session is constructed from
    // its folders.
    BookSession session{place.folders};
    bool ok = false;
    RecordTag* cash = nullptr;
    RecordTag* bank = nullptr;
};

// Runs `drive` on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> drive) {
    // A zero-delay timer fires only once the event loop runs again, which is inside the modal
    // dialog's own loop. That is why the call must be queued before the call that opens the
    // dialog.
    QTimer::singleShot(0, [drive] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        drive(dialog);
    });
}

void click(QAbstractButton* button) {
    // Sends real press and release events rather than calling the button's click().
    QTest::mouseClick(button, Qt::LeftButton);
}

void enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}

// Replaces the text of a field as typed.
void retype(QLineEdit* field, const QString& text) {
    // Selecting all and pressing Delete empties the field the way a user would, so the typed text
    // replaces the old value instead of being added to it.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Shows the dialog active with the calculator switched off (its keys would go to the calculator).
void showPlain(EntryEditorDialog& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The calculator starts switched on, as the calculator test shows, so it is turned off here
    // only when checked.
    if (dialog.calcButton->isChecked()) click(dialog.calcButton);
}

// Chooses `name` in the goods list opened by "品名".
void pickGoods(EntryEditorDialog& dialog, const QString& name) {
    whenModal([name](QWidget* w) {
        auto* picker = qobject_cast<GoodsPickerDialog*>(w);
        QVERIFY(picker);
        // Each category is selected in turn and the goods tree is searched after each selection;
        // the first category holding the exact name is used.
        for (int row = 0; row < picker->categoryList->count(); ++row) {
            picker->categoryList->setCurrentRow(row);
            const auto found = picker->goodsTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            if (found.isEmpty()) continue;
            picker->goodsTree->setCurrentItem(found.front());
            click(picker->okButton);
            return;
        }
        // Reached only when no category lists the name.
        QFAIL("goods not in the list");
    });
    // The picker is driven from the queued handler because this click opens it modally and does
    // not return until it closes.
    click(dialog.selectGoodsButton);
    // The window manager gives the editor the activation back.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

class EntryEditorTest : public QObject {
    Q_OBJECT
private slots:
    // The calculator is one shared window, so it is hidden before each test to keep one test's
    // state from reaching the next.
    void init() { CalculatorWindow::shared()->hide(); }

    void aNewEntryIsTypedFromTheKeyboardAndCanBeUndone() {
        Book b;
        QVERIFY(b.ok);
        ScriptedMessages messages;
        // A null record opens the dialog for a new entry.
        EntryEditorDialog dialog(b.session, nullptr, Mode::Entry);
        showPlain(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" 家計簿データの新規作成"));
        QCOMPARE(dialog.goodsEdit->text(), QStringLiteral("左・右のボタンで品名を選択"));
        QCOMPARE(dialog.dateButton->text(), QStringLiteral("2025/05/07(水)"));
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(!dialog.memoButton->isEnabled());
        QCOMPARE(dialog.shopButton->text(), QStringLiteral("お店を選択(任意)"));
        QCOMPARE(dialog.accountButton->text(), QStringLiteral("対象口座を選択"));
        QVERIFY(dialog.dateRow->isVisible());
        QVERIFY(!dialog.fixDataPanel->isVisible() && !dialog.taxPanel->isVisible());
        QVERIFY(!dialog.confirmRoughCheck->isVisible());
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);

        pickGoods(dialog, QStringLiteral("パン"));
        QCOMPARE(dialog.goodsEdit->text(), QStringLiteral("パン"));
        QVERIFY(dialog.okButton->isEnabled());
        // Picking goods moves the focus to the amount.
        QCOMPARE(dialog.focusWidget(), dialog.moneyEdit);

        // Tab on "検索と登録" goes to the amount, a digit there starts it; Enter walks amount,
        // quantity, OK.
        dialog.searchGoodsButton->setFocus();
        QTest::keyClick(dialog.searchGoodsButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.moneyEdit);
        QVERIFY(dialog.moneyEdit->text().isEmpty());
        dialog.searchGoodsButton->setFocus();
        // A digit typed on the button moves the focus to the amount and lands there, so "4"
        // followed by "80" reads "480".
        QTest::keyClicks(dialog.searchGoodsButton, QStringLiteral("4"));
        QCOMPARE(QApplication::focusWidget(), dialog.moneyEdit);
        QTest::keyClicks(dialog.moneyEdit, QStringLiteral("80"));
        QCOMPARE(dialog.moneyEdit->text(), QStringLiteral("480"));
        enter(dialog.moneyEdit);
        QCOMPARE(QApplication::focusWidget(), dialog.valueEdit);
        // The quantity field already holds a value, so it is retyped rather than typed into.
        retype(dialog.valueEdit, QStringLiteral("2"));
        enter(dialog.valueEdit);
        QCOMPARE(QApplication::focusWidget(), dialog.okButton);
        enter(dialog.okButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        RecordTag* stored = dialog.storedRecord();
        QVERIFY(stored);
        const EntryFields f = b.fieldsOf(stored);
        QCOMPARE(f.goods, kBread);
        QCOMPARE(f.amount, 480);
        QCOMPARE(f.quantity, 2);
        QCOMPARE(f.kindCode, kCodeEntry);
        QVERIFY(f.date.sameDay(MDate::make(2025, 5, 7)));
        // No account was chosen: the first account in use.
        QCOMPARE(f.account, b.ledger().accountsInUse().front()->slot);
        QVERIFY(messages.empty());
        // Adding the entry leaves an AfterAddition step in the undo buffer that points at the new
        // tag.
        QCOMPARE(b.session.buffers().undoBuffer().code, int(RecordBuffers::AfterAddition));
        QCOMPARE(b.session.buffers().undoBuffer().tag, stored);
    }

    void editOpensModallyWhereAskedAndReturnsTheStoredRecord() {
        Book b;
        QVERIFY(b.ok);
        RecordTag* entry = b.add(kBread, 100, b.cash);
        QPoint shownAt;
        whenModal([&shownAt](QWidget* w) {
            shownAt = w->pos();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        // edit returns nullptr when the dialog is cancelled, and places the dialog at the point it
        // is given.
        QCOMPARE(EntryEditorDialog::edit(b.session, entry, Mode::Entry, nullptr, QPoint(120, 90)), nullptr);
        QCOMPARE(shownAt, QPoint(120, 90));
        whenModal([](QWidget* w) {
            auto* dialog = qobject_cast<EntryEditorDialog*>(w);
            QVERIFY(dialog);
            // Turns the calculator off, as showPlain does, so the typed digits reach the field.
            click(dialog->calcButton);
            retype(dialog->moneyEdit, QStringLiteral("130"));
            click(dialog->okButton);
        });
        // After an edit, edit returns the same tag it was given.
        QCOMPARE(EntryEditorDialog::edit(b.session, entry, Mode::Entry, nullptr), entry);
        QCOMPARE(b.fieldsOf(entry).amount, 130);
    }

    void todayAndYesterdayShowWhetherTheDateIsOneOfThem() {
        Book b;
        QVERIFY(b.ok);
        EntryEditorDialog dialog(b.session, nullptr, Mode::Entry);
        showPlain(dialog);
        // Neither button is checked for the book's date of 7 May 2025.
        QVERIFY(!dialog.todayButton->isChecked() && !dialog.yesterdayButton->isChecked());
        click(dialog.yesterdayButton);
        QVERIFY(dialog.yesterdayButton->isChecked() && !dialog.todayButton->isChecked());
        click(dialog.todayButton);
        QVERIFY(dialog.todayButton->isChecked() && !dialog.yesterdayButton->isChecked());
        const MDate today = MDate::today();
        QVERIFY(dialog.dateButton->text().startsWith(toQString(formatDate(today, u"/L"))));
    }

    // Style 0 takes an amount and a quantity. In style 1 the first field is a unit price that is
    // multiplied by the quantity. In style 2 the second field is a unit price that divides the
    // amount. The amount and quantity columns are read only when focus is empty.
    void numbersAreCheckedByStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("focus");   // empty: stored
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("quantity");
        const QString none;
        // A zero amount is refused with no message, and the focus stays on the amount.
        QTest::newRow("amount 0 silently") << 0 << "0"
                                           << "1" << none << "moneyEdit" << 0 << 0;
        // Negative amounts are stored as typed.
        QTest::newRow("amount -500") << 0 << "-500"
                                     << "1" << none << none << -500 << 1;
        QTest::newRow("quantity 0") << 0 << "300"
                                    << "0" << kZeroMessage << "valueEdit" << 0 << 0;
        QTest::newRow("quantity 0.5") << 0 << "300"
                                      << "0.5" << kZeroMessage << "valueEdit" << 0 << 0;
        // 1000 / 300 = 3.33, stored as quantity 3.
        QTest::newRow("1000 at 300") << 2 << "1000"
                                     << "300" << none << none << 1000 << 3;
        // 100 / 300 gives less than one, which is refused.
        QTest::newRow("100 at 300") << 2 << "100"
                                    << "300" << toQString(kQuantityBelowOneMessage) << "valueEdit" << 0 << 0;
        // 1,000,000 × 3000 = 3,000,000,000, over the limit.
        QTest::newRow("1,000,000 x 3000")
            << 1 << "1000000"
            << "3000" << toQString(kTotalTooLargeMessage) << "moneyEdit" << 0 << 0;
        // 1,000,000 × 2000 = 2,000,000,000 is accepted, so the limit itself is allowed.
        QTest::newRow("1,000,000 x 2000") << 1 << "1000000"
                                          << "2000" << none << none << 2000000000 << 2000;
        QTest::newRow("2,000,000,000") << 0 << "2000000000"
                                       << "1" << none << none << 2000000000 << 1;
    }
    void numbersAreCheckedByStyle() {
        QFETCH(int, style);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, amount);
        QFETCH(int, quantity);
        Book b;
        QVERIFY(b.ok);
        // The entry is on the bank account, so the account button shows its name and the stored
        // account can be checked against it.
        RecordTag* entry = b.add(kBread, 100, b.bank);
        ScriptedMessages messages;
        EntryEditorDialog dialog(b.session, entry, Mode::Entry);
        showPlain(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" 家計簿データの編集"));
        QCOMPARE(dialog.accountButton->text(), QStringLiteral("メインの金融機関"));
        // Style 0 is the default; each button switches to its style.
        if (style == 1) click(dialog.moneyButton);
        if (style == 2) click(dialog.valueButton);
        QCOMPARE(int(dialog.inputStyle()), style);
        QCOMPARE(dialog.moneyButton->text(), style == 1 ? QStringLiteral("単価") : QStringLiteral("金額"));
        QCOMPARE(dialog.valueButton->text(), style == 2 ? QStringLiteral("単価") : QStringLiteral("数量"));
        retype(dialog.moneyEdit, first);
        retype(dialog.valueEdit, second);
        click(dialog.okButton);

        QCOMPARE(test::messageTexts(messages), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused row leaves the dialog open with the focus on the named field, the record at
        // its old amount of 100 and the undo buffer empty.
        if (!focus.isEmpty()) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(b.fieldsOf(entry).amount, 100);
            QVERIFY(!b.session.buffers().undoBuffer().full);
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.storedRecord(), entry);
        QCOMPARE(b.fieldsOf(entry).amount, amount);
        QCOMPARE(b.fieldsOf(entry).quantity, quantity);
        QCOMPARE(b.fieldsOf(entry).account, b.bank->slot);
        // The state before the change waits in the undo buffer.
        QCOMPARE(b.session.buffers().undoBuffer().code, int(RecordBuffers::BeforeChange));
        // The undo copy still holds the old amount of 100.
        QCOMPARE(entryAmount(b.session.buffers().undoBuffer().body.data()), 100);
    }

    void outsideTaxIsAddedToTheAmountAndNeverAboveIt() {
        Book b;
        QVERIFY(b.ok);
        // 540 includes tax of 40, so the amount field shows 540 − 40 = 500.
        RecordTag* entry = b.add(kBread, 540, b.cash, 1, 40);
        ScriptedMessages messages;
        EntryEditorDialog dialog(b.session, entry, Mode::Entry);
        showPlain(dialog);
        QVERIFY(dialog.taxPanel->isVisible());
        QCOMPARE(dialog.moneyButton->text(), QStringLiteral("税別"));
        QCOMPARE(dialog.moneyEdit->text(), QStringLiteral("500"));
        QCOMPARE(dialog.taxEdit->text(), QStringLiteral("40"));
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);

        retype(dialog.moneyEdit, QStringLiteral("1000"));
        enter(dialog.moneyEdit);
        QCOMPARE(QApplication::focusWidget(), dialog.taxEdit);
        // Tax of 1001 on an amount of 1000 is refused; the message check further down shows that
        // no message is given for it.
        retype(dialog.taxEdit, QStringLiteral("1001"));
        enter(dialog.taxEdit);
        QCOMPARE(QApplication::focusWidget(), dialog.valueEdit);
        click(dialog.okButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), dialog.taxEdit);
        QCOMPARE(b.fieldsOf(entry).amount, 540);

        // Amount and tax together stay within ±20億.
        retype(dialog.moneyEdit, QStringLiteral("1500000000"));
        retype(dialog.taxEdit, QStringLiteral("600000000"));
        click(dialog.okButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(test::messageTexts(messages), QStringList{toQString(kTotalTooLargeMessage)});
        QCOMPARE(QApplication::focusWidget(), dialog.taxEdit);
        // Cleared so the final check sees only messages from the last attempt.
        messages.clear();

        retype(dialog.moneyEdit, QStringLiteral("1000"));
        retype(dialog.taxEdit, QStringLiteral("80"));
        click(dialog.okButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The stored amount is the pre-tax amount plus the tax: 1000 + 80 = 1080.
        QCOMPARE(b.fieldsOf(entry).amount, 1080);
        QCOMPARE(b.fieldsOf(entry).outsideTax, 80);
        QVERIFY(messages.empty());
    }

    void aRoughEntryIsConfirmedOrKeptRough() {
        // Each pass uses a new book, so the two cases do not share state.
        for (const bool confirm : {false, true}) {
            Book b;
            QVERIFY(b.ok);
            // A quantity of -1 stores the salary as a rough entry.
            RecordTag* entry = b.add(kSalary, 250000, b.bank, -1);
            ScriptedMessages messages;
            EntryEditorDialog dialog(b.session, entry, Mode::Entry);
            showPlain(dialog);
            QCOMPARE(dialog.windowTitle(), QStringLiteral(" 家計簿データの編集(概算額の確定)"));
            QVERIFY(dialog.confirmRoughCheck->isVisible());
            // The box starts ticked and the quantity field shows 1, so OK confirms the entry
            // unless the box is unticked.
            QVERIFY(dialog.confirmRoughCheck->isChecked());
            QCOMPARE(dialog.valueEdit->text(), QStringLiteral("1"));
            retype(dialog.moneyEdit, QStringLiteral("251234"));
            if (!confirm) {
                dialog.confirmRoughCheck->setFocus();
                QTest::keyClick(dialog.confirmRoughCheck, Qt::Key_Space);
            }
            click(dialog.okButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(b.fieldsOf(entry).amount, 251234);
            // Confirming sets the quantity to 1 and clears kEntryRough; keeping it rough leaves -1
            // and the flag.
            QCOMPARE(b.fieldsOf(entry).quantity, confirm ? 1 : -1);
            QCOMPARE((entry->flags & kEntryRough) != 0, !confirm);
        }
    }

    void memoHistoryOffersEarlierMemosOfTheGoods() {
        Book b;
        QVERIFY(b.ok);
        // Three earlier memos for the same goods, one of them repeated; the list shows each memo
        // once.
        b.add(kBread, 100, b.cash, 1, 0, std::u16string_view(u"朝食用"), MDate::make(2025, 4, 1));
        b.add(kBread, 100, b.cash, 1, 0, std::u16string_view(u"特売"), MDate::make(2025, 4, 2));
        b.add(kBread, 100, b.cash, 1, 0, std::u16string_view(u"朝食用"), MDate::make(2025, 4, 3));
        // The edited entry itself has no memo.
        RecordTag* entry = b.add(kBread, 120, b.cash);
        ScriptedMessages messages;
        EntryEditorDialog dialog(b.session, entry, Mode::Entry);
        showPlain(dialog);
        click(dialog.memoButton);
        QVERIFY(dialog.memoHistoryList->isVisible());
        QStringList rows;
        for (int i = 0; i < dialog.memoHistoryList->count(); ++i)
            rows << dialog.memoHistoryList->item(i)->text();
        QCOMPARE(rows, (QStringList{QStringLiteral("-- 選択しない --"), QStringLiteral("朝食用"),
                                    QStringLiteral("特売")}));
        // Esc closes the list only; Enter on a memo takes it.
        QTest::keyClick(dialog.memoHistoryList, Qt::Key_Escape);
        QVERIFY(!dialog.memoHistoryList->isVisible());
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), dialog.memoEdit);
        click(dialog.memoButton);
        // From the first row, two Downs reach row 2, 特売.
        QTest::keyClick(dialog.memoHistoryList, Qt::Key_Down);
        QTest::keyClick(dialog.memoHistoryList, Qt::Key_Down);
        enter(dialog.memoHistoryList);
        QCOMPARE(dialog.memoEdit->text(), QStringLiteral("特売"));
        click(dialog.okButton);
        // The record keeps its memo as a reference that ledger().text turns back into text.
        QCOMPARE(toQString(b.ledger().text(b.fieldsOf(entry).memo)), QStringLiteral("特売"));
    }

    void escapeCancelsAndStoresNothing() {
        Book b;
        QVERIFY(b.ok);
        RecordTag* entry = b.add(kBread, 100, b.cash);
        EntryEditorDialog dialog(b.session, entry, Mode::Entry);
        showPlain(dialog);
        retype(dialog.moneyEdit, QStringLiteral("999"));
        // Escape in a field cancels the whole dialog.
        QTest::keyClick(dialog.moneyEdit, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.storedRecord());
        QCOMPARE(b.fieldsOf(entry).amount, 100);
        QVERIFY(!b.session.buffers().undoBuffer().full);
    }

    void theCalculatorServesTheAmountAndMovesOn() {
        Book b;
        QVERIFY(b.ok);
        RecordTag* entry = b.add(kBread, 100, b.cash);
        EntryEditorDialog dialog(b.session, entry, Mode::Entry);
        // Shown without showPlain so the calculator stays on.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.calcButton->isChecked());
        CalculatorWindow* calculator = CalculatorWindow::shared();
        // The dialog opens on the amount with the calculator closed; coming to the field opens it.
        QCOMPARE(QApplication::focusWidget(), dialog.moneyEdit);
        QVERIFY(!calculator->isVisible());
        // The calculator opens only when the focus comes to the field, and it then works on that
        // field.
        dialog.searchGoodsButton->setFocus();
        QTest::keyClick(dialog.searchGoodsButton, Qt::Key_Tab);
        QVERIFY(calculator->isVisible());
        QCOMPARE(calculator->target(), dialog.moneyEdit);
        // With 100 in the field, "+20" followed by Enter leaves 120.
        for (const char* key : {"+", "2", "0"})
            QTest::keyClicks(dialog.moneyEdit, QString::fromLatin1(key));
        enter(dialog.moneyEdit);
        QCOMPARE(dialog.moneyEdit->text(), QStringLiteral("120"));
        // Enter moves the focus to the quantity, and the calculator follows it there.
        QCOMPARE(QApplication::focusWidget(), dialog.valueEdit);
        QCOMPARE(calculator->target(), dialog.valueEdit);
        click(dialog.calcButton);
        QVERIFY(!calculator->isVisible());
    }

    void aFixedChargeTemplateIsMadeWithItsFields() {
        Book b;
        QVERIFY(b.ok);
        ScriptedMessages messages;
        // A null record in FixedCharge mode creates a new template.
        EntryEditorDialog dialog(b.session, nullptr, Mode::FixedCharge);
        showPlain(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" 固定費データの編集"));
        QVERIFY(dialog.fixDataPanel->isVisible() && dialog.fixPanel->isVisible());
        QVERIFY(!dialog.dateRow->isVisible());
        QVERIFY(!dialog.memoEdit->isEnabled());
        QCOMPARE(dialog.moveBox->currentText(), QStringLiteral("翌営業日"));
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
        pickGoods(dialog, QStringLiteral("給与"));
        QVERIFY(!dialog.memoButton->isEnabled());
        retype(dialog.moneyEdit, QStringLiteral("250000"));
        // Index 0 reads 毎月, index 25 reads 25日 and index 2 reads 前営業日, as the reopened dialog
        // shows.
        dialog.monthBox->setCurrentIndex(0);
        dialog.dayBox->setCurrentIndex(25);
        dialog.moveBox->setCurrentIndex(2);
        // The rough choice stores quantity -1.
        click(dialog.roughRadio);
        // Ticking auto entry sets both autoEntry and applied.
        click(dialog.autoCheck);
        click(dialog.okButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        RecordTag* made = dialog.storedRecord();
        QVERIFY(made);
        QCOMPARE(made->kind, kKindFixedCharge);
        const FixedChargeTemplate t = readFixedChargeTemplate(b.ledger().record(made));
        QCOMPARE(t.month, 0);
        QCOMPARE(t.day, 25);
        QCOMPARE(t.holidayMove, 2);
        QVERIFY(t.autoEntry && t.applied);
        QCOMPARE(t.fields.quantity, -1);
        QCOMPARE(t.fields.amount, 250000);
        QCOMPARE(t.fields.kindCode, kCodeFixedTemplate);

        // Opened again it shows what it holds.
        EntryEditorDialog again(b.session, made, Mode::FixedCharge);
        showPlain(again);
        QCOMPARE(again.dayBox->currentText(), QStringLiteral("25日"));
        QCOMPARE(again.monthBox->currentText(), QStringLiteral("毎月"));
        QCOMPARE(again.moveBox->currentText(), QStringLiteral("前営業日"));
        QVERIFY(again.roughRadio->isChecked());
        QVERIFY(again.autoCheck->isChecked() && again.autoCheck->isEnabled());
        // The rough template shows 1 in the quantity field, as a rough entry does.
        QCOMPARE(again.valueEdit->text(), QStringLiteral("1"));
        QVERIFY(messages.empty());
    }

    void usualItemsAndReceiptLinesKeepTheirKinds() {
        Book b;
        QVERIFY(b.ok);
        ScriptedMessages messages;
        EntryFields f = b.fieldsOf(b.add(kVegetables, 150, b.bank));
        // Giving the date the usual-item list code marks the copy as a usual item.
        f.date = MDate(uint32_t(kListCodeUsual));
        f.kindCode = kCodeUsual;
        RecordTag* usual = storeEntry(b.ledger(), nullptr, f);
        QVERIFY(usual);
        {
            // Handed over as an ordinary entry, its date tells what it is.
            EntryEditorDialog dialog(b.session, usual, Mode::Entry);
            showPlain(dialog);
            // The mode comes from the record's date, not from the Mode::Entry passed in.
            QCOMPARE(dialog.mode(), Mode::UsualItem);
            QCOMPARE(dialog.windowTitle(), QStringLiteral(" いつもの買物データの編集"));
            QVERIFY(!dialog.dateRow->isVisible());
            retype(dialog.moneyEdit, QStringLiteral("198"));
            click(dialog.okButton);
            QCOMPARE(dialog.storedRecord(), usual);
            QCOMPARE(usual->key, kListCodeUsual);
            QCOMPARE(b.fieldsOf(usual).kindCode, kCodeUsual);
            QCOMPARE(b.fieldsOf(usual).amount, 198);
            // Editing a usual item leaves nothing in the undo buffer.
            QVERIFY(!b.session.buffers().undoBuffer().full);
        }
        {
            EntryEditorDialog dialog(b.session, nullptr, Mode::ReceiptLine);
            showPlain(dialog);
            QCOMPARE(dialog.windowTitle(), QStringLiteral(" レシートデータの編集"));
            // Shop and account cannot be chosen for a receipt line.
            QVERIFY(!dialog.shopButton->isEnabled() && !dialog.accountButton->isEnabled());
            TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
            pickGoods(dialog, QStringLiteral("野菜"));
            retype(dialog.moneyEdit, QStringLiteral("120"));
            click(dialog.okButton);
            RecordTag* line = dialog.storedRecord();
            QVERIFY(line);
            // A line of the pending receipt stays in memory until the receipt is written.
            QVERIFY(!line->isLinked());
            QCOMPARE(entryDate(line->body).word(), uint32_t(kListCodeReceiptLine));
            QCOMPARE(entryKindCode(line->body), kCodeReceiptLine);
            QCOMPARE(entryAmount(line->body), 120);
            // The line is not in the ledger, so the test hands its tag back through discardTag.
            b.ledger().tags().discardTag(line);
        }
        QVERIFY(messages.empty());
    }
};

TAVIMO_APP_TEST_MAIN(EntryEditorTest)
#include "tst_entryeditor.moc"
