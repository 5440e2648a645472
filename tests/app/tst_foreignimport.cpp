// Moving in and out through the program, driven as a person would: another book's CSV export
// and a QIF file read through the import dialog (the preview, a category chosen once and
// remembered, a hand-typed entry offered and confirmed, nothing booked twice), a mapping of
// one's own saved as a profile, the whole-book exports, and today's balances on a new book.
#include "ShellTestSupport.h"
#include "app/commands/MovingInCommands.h"
#include "app/dialogs/ForeignImportDialog.h"
#include "app/dialogs/GoodsPickerDialog.h"
#include "app/dialogs/LineInputDialog.h"
#include "app/dialogs/OpeningBalancesDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/CodePage.h"
#include "ledger/Balances.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <fstream>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {

using Dialog = ForeignImportDialog;

// Texts of column c from top to bottom. Every row must have an item in that column.
QStringList column(const QTableWidget* table, int c) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

// A row counts as ticked only when its selection cell is fully Checked.
QList<bool> checks(const QTableWidget* table) {
    QList<bool> out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, Dialog::SelectColumn)->checkState() == Qt::Checked);
    return out;
}

// True when any message recorded so far has exactly this text; partial matches do not count.
bool shown(const ScriptedMessages& messages, const QString& text) {
    return test::messageTexts(messages).contains(text);
}

// Every visible control names itself for a screen reader, and none is out of the tab chain.
void checkReachable(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTableWidget*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w)) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
        }
    }
}

// Starts from the first item with Home and then steps down one item at a time, as the keyboard
// would. The loop is bounded by the item count, so a text that is missing ends in a failed
// comparison rather than an endless loop.
void chooseByKeys(QComboBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

// The bytes are written unchanged in binary mode, so the encoding and line endings of the fixture
// reach the importer exactly as given.
QString writeFile(const ShellHome& home, const QString& name, const std::string& bytes) {
    const QString path = home.root() + u'/' + name;
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
}

// Counts entries by walking firstEntry/nextEntry until null; an empty book gives 0.
int entryCount(Ledger& book) {
    int n = 0;
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
        ++n;
    return n;
}

// Balance of the named account as of 2026-01-01, a date after every 2025 line used here. The
// account must exist, because its lookup result is dereferenced.
double balanceOf(Ledger& book, const char16_t* account) {
    return accountBalance(book, book.accountByName(account)->value, MDate::make(2026, 1, 1));
}

// The common household service's export, in Shift_JIS as such services give it: a purchase of
// a known category, one that a hand-typed entry may be, one of a category the book lacks, a line
// the service left out of its sums and a salary into the bank.
std::string commonServiceCsv() {
    // The header lists the columns the shipped profile expects. Negative amounts are money out.
    // The fourth line carries 0 in the first column, marking it as outside the service's sums. The
    // text is converted to code page 932 bytes before it is written.
    const std::u16string text = u"計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID\r\n"
                                u"1,2025/04/01,八百屋,-198,現金支払,食費,野菜,キャベツ,0,A1\r\n"
                                u"1,2025/04/03,スーパー,-258,現金支払,食費,野菜,,0,A2\r\n"
                                u"1,2025/04/05,ペットショップ,-3000,現金支払,趣味の部屋,えさ,,0,A3\r\n"
                                u"0,2025/04/06,立替,-500,現金支払,食費,野菜,,0,A4\r\n"
                                u"1,2025/04/25,給料,250000,メインの金融機関,収入,給与,,0,A5\r\n";
    return utf16ToCp932(text);
}

class Shell {
public:
    // Members are built in declaration order, so the window exists before the constructor body
    // starts it up, sizes it and shows it.
    Shell() : messages({}, 1) {
        window.startUp({}, home.root());
        window.resize(1280, 860);
        window.show();
    }
    // The ledger of the open book; it requires that a book is open.
    Ledger& book() { return window.book()->ledger(); }
    ShellHome home;
    ScriptedMessages messages;
    ScriptedPrompts prompts;
    MainWindow window{home.context};
};

// Runs the import command and `act` on its dialog while it is open.
void inImportDialog(Shell& shell, const std::function<void(Dialog&)>& act) {
    bool done = false;
    test::whenDialogShows([&](QWidget* dialog) {
        auto* form = qobject_cast<Dialog*>(dialog);
        QVERIFY(form);
        act(*form);
        QTest::mouseClick(form->closeButton, Qt::LeftButton);
        done = true;
    });
    test::trigger(shell.window, QStringLiteral("importOtherBookAction"));
    QTRY_VERIFY(done);
}

} // namespace

class ForeignImportTest : public QObject {
    Q_OBJECT
private slots:
    void aCommonServiceExportIsPreviewedMappedAndBookedOnce() {
        Shell shell;
        Ledger& book = shell.book();
        // Typed by hand two days before the export's line of the same sum.
        EntryFields typed;
        typed.date = MDate::make(2025, 4, 1);
        typed.goods = book.goods().findBookable(u"野菜")->id();
        typed.account = book.accountByName(u"現金支払")->slot;
        typed.amount = 258;
        // A null first argument stores a new entry. The returned tag is kept so its kind can be
        // checked after the match is confirmed.
        RecordTag* typedEntry = storeEntry(book, nullptr, typed);
        QVERIFY(typedEntry);
        const QString csv = writeFile(shell.home, QStringLiteral("service.csv"), commonServiceCsv());

        inImportDialog(shell, [&](Dialog& form) {
            checkReachable(&form);
            // The shipped profile comes first in the profile list, and automatic detection comes
            // first in the encoding list.
            QCOMPARE(form.profileBox->itemText(0), QStringLiteral("家計簿サービス標準形式"));
            QCOMPARE(form.encodingBox->itemText(0), QStringLiteral("自動判別"));
            // Queued before the click, so the open dialog receives the exported file.
            shell.prompts.files.push_back(csv);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            QTableWidget* table = form.lineTable;
            QCOMPARE(table->rowCount(), 5);
            // Known mid-categories map to goods, the unknown hobby category falls back to その他, and
            // the excluded line shows the not-imported marker instead of a goods name.
            QCOMPARE(column(table, Dialog::GoodsColumn),
                     QStringList({"野菜", "野菜", "その他", "(このデータは取込みません)", "給与"}));
            QCOMPARE(column(table, Dialog::AccountColumn),
                     QStringList({"現金支払", "現金支払", "現金支払", "現金支払", "メインの金融機関"}));
            // Amounts appear without a sign, in the out or in column, with thousands separators
            // and a trailing space: -198 becomes "198 " and 250000 becomes "250,000 ".
            QCOMPARE(column(table, Dialog::OutColumn)[0], QStringLiteral("198 "));
            QCOMPARE(column(table, Dialog::InColumn)[4], QStringLiteral("250,000 "));
            const QStringList states = column(table, Dialog::StateColumn);
            QVERIFY2(states[1].startsWith(QStringLiteral("入力済みの可能性（2025/04/01 野菜 258）")),
                     qPrintable(states[1]));
            QCOMPARE(states[3], QStringLiteral("計算対象外"));
            // Row 1 starts unticked because it may already be booked, and row 3 because it is
            // excluded; the other three rows are ticked.
            QCOMPARE(checks(table), QList<bool>({true, false, true, false, true}));

            // The pet shop's category is chosen once from the goods tree.
            table->setCurrentCell(2, Dialog::GoodsColumn);
            test::whenDialogShows([](QWidget* dialog) {
                auto* picker = qobject_cast<GoodsPickerDialog*>(dialog);
                QVERIFY(picker);
                const QList<QListWidgetItem*> pets =
                    picker->categoryList->findItems("ペット", Qt::MatchExactly);
                QVERIFY(!pets.isEmpty());
                picker->categoryList->setCurrentItem(pets.first());
                const QList<QTreeWidgetItem*> food =
                    picker->goodsTree->findItems("ペットフード", Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY(!food.isEmpty());
                picker->goodsTree->setCurrentItem(food.first());
                QTest::mouseClick(picker->okButton, Qt::LeftButton);
            });
            QTest::mouseClick(form.changeGoodsButton, Qt::LeftButton);
            QCOMPARE(table->item(2, Dialog::GoodsColumn)->text(), QStringLiteral("ペットフード"));

            // The supermarket line is the entry typed by hand.
            table->setCurrentCell(1, Dialog::GoodsColumn);
            // Confirming the match marks the row as booked, so the typed entry counts for this
            // line and no second entry is made.
            QTest::mouseClick(form.confirmMatchButton, Qt::LeftButton);
            QCOMPARE(table->item(1, Dialog::StateColumn)->text(), QStringLiteral("記帳済"));

            // The salary is left for later with the space bar, then ticked again.
            table->setFocus();
            table->setCurrentCell(4, Dialog::GoodsColumn);
            // Space toggles the tick of the current row even though the current cell is in the
            // goods column.
            QTest::keyClick(table, Qt::Key_Space);
            QCOMPARE(checks(table)[4], false);
            QTest::keyClick(table, Qt::Key_Space);
            QCOMPARE(checks(table)[4], true);

            // Booking takes rows 0, 2 and 4, so the message reports 3 lines, and the close
            // button's label changes afterwards.
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
            QVERIFY(shown(shell.messages, QStringLiteral("3件のデータを取り込みました。")));
            QCOMPARE(form.closeButton->text(), QStringLiteral("閉じる"));
        });
        QCOMPARE(entryCount(book), 4); // the typed one and three booked
        // 198 + 258 + 3000 = 3456 leaves cash. The 258 is the typed entry, counted once, and the
        // excluded 500 is not booked.
        QCOMPARE(balanceOf(book, u"現金支払"), -(198.0 + 258 + 3000));
        QCOMPARE(balanceOf(book, u"メインの金融機関"), 250000.0);
        // Confirming the match changed the typed entry's kind code to kCodeStatement.
        QCOMPARE(entryKindCode(book.record(typedEntry)), kCodeStatement);

        // Again: everything is in the book, and the chosen category maps alone now.
        inImportDialog(shell, [&](Dialog& form) {
            shell.prompts.files.push_back(csv);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // Every booked line is recognised, and row 2's goods come from the category chosen
            // before, with no picker shown. Nothing is ticked, so booking shows the
            // nothing-selected notice and adds no entry.
            QCOMPARE(column(form.lineTable, Dialog::StateColumn),
                     QStringList({"記帳済", "記帳済", "記帳済", "計算対象外", "記帳済"}));
            QCOMPARE(form.lineTable->item(2, Dialog::GoodsColumn)->text(), QStringLiteral("ペットフード"));
            QCOMPARE(checks(form.lineTable), QList<bool>({false, false, false, false, false}));
            shell.messages.clear();
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
            QVERIFY(shown(shell.messages, QStringLiteral("記帳するデータが選択されていません。")));
        });
        QCOMPARE(entryCount(book), 4);
    }

    // A thousand lines of the common layout through the dialog (past the progress threshold):
    // every line booked once, the balance their sum, and a second import books nothing.
    void aThousandLinesAreBookedOnce() {
        Shell shell;
        Ledger& book = shell.book();
        std::u16string text = u"計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID\r\n";
        double spent = 0;
        // Amounts run from 100 to 1099 and sum to 1000 × 100 + 999 × 1000 / 2 = 599500. Days stay
        // between 1 and 28, so every date is valid, and the IDs B0 to B999 are all distinct.
        for (int i = 0; i < 1000; ++i) {
            const int amount = 100 + i;
            spent += amount;
            // Month and day are padded to two digits; for example, i = 13 gives 2025/02/14.
            const QString line = QStringLiteral("1,2025/%1/%2,八百屋,-%3,現金支払,食費,野菜,,0,B%4\r\n")
                                     .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                     .arg(amount)
                                     .arg(i);
            text += line.toStdU16String();
        }
        const QString csv = writeFile(shell.home, QStringLiteral("thousand.csv"), utf16ToCp932(text));
        inImportDialog(shell, [&](Dialog& form) {
            shell.prompts.files.push_back(csv);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // All thousand lines are listed before booking.
            QCOMPARE(form.lineTable->rowCount(), 1000);
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
            QVERIFY(shown(shell.messages, QStringLiteral("1000件のデータを取り込みました。")));
        });
        QCOMPARE(entryCount(book), 1000);
        QCOMPARE(balanceOf(book, u"現金支払"), -spent);
        inImportDialog(shell, [&](Dialog& form) {
            shell.prompts.files.push_back(csv);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // On the second import, every line matches a booked entry, so none is ticked.
            QVERIFY(!checks(form.lineTable).contains(true));
        });
        QCOMPARE(entryCount(book), 1000);
    }

    // A bank's own layout (money in and out apart) mapped by keys and saved as a profile, and a
    // card's QIF file beside it.
    void aMappingOfOnesOwnAndAQifFile() {
        Shell shell;
        Ledger& book = shell.book();
        // The bank file has separate money-in and money-out columns and a running balance, none
        // under the headings the shipped profile expects.
        const QString csv = writeFile(shell.home, QStringLiteral("bank.csv"),
                                      "\xEF\xBB\xBF"
                                      "取引日,摘要,お預入れ,お引出し,残高\r\n"
                                      "2025/05/01,給料,300000,,300000\r\n"
                                      "2025/05/02,ATM,,20000,280000\r\n");
        // The QIF account block names the card account. Its two transactions carry a separator in
        // -1,080 and the category 食費:野菜, from which the table shows only 野菜.
        const QString qif = writeFile(shell.home, QStringLiteral("card.qif"),
                                      "!Account\nNクレジットカード\nTCCard\n^\n!Type:CCard\n"
                                      "D5/10'25\nT-1,080\nP八百屋\nL食費:野菜\n^\n"
                                      "D5/12'25\nT-400\nP喫茶店\nL外食\n^\n");
        inImportDialog(shell, [&](Dialog& form) {
            // The account is chosen before opening, and the CSV lines, which name no account, are
            // then put on it.
            chooseByKeys(form.accountBox, QStringLiteral("メインの金融機関"));
            shell.prompts.files.push_back(csv);
            shell.messages.clear();
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // The shipped profile does not fit: the columns are the user's to choose.
            QVERIFY(
                shown(shell.messages,
                      QStringLiteral(
                          "日付と金額の列が見つかりません。\n\n取込設定の列の見出しを確認してください。")));
            // When the date and amount columns are not found, the table stays empty and the
            // columns are left for the user to choose.
            QCOMPARE(form.lineTable->rowCount(), 0);
            // Each column box is first reset to none, so no mapping left from the shipped profile
            // survives.
            for (QComboBox* box : form.columnBoxes)
                chooseByKeys(box, QStringLiteral("(なし)"));
            chooseByKeys(form.columnBoxes[size_t(ProfileColumn::Date)], QStringLiteral("取引日"));
            QTest::keyClick(form.columnBoxes[size_t(ProfileColumn::Date)], Qt::Key_Return);
            chooseByKeys(form.columnBoxes[size_t(ProfileColumn::AmountIn)], QStringLiteral("お預入れ"));
            chooseByKeys(form.columnBoxes[size_t(ProfileColumn::AmountOut)], QStringLiteral("お引出し"));
            chooseByKeys(form.columnBoxes[size_t(ProfileColumn::Description)], QStringLiteral("摘要"));
            // Choosing the columns refills the table at once, giving two lines with their
            // descriptions and amounts on the chosen account.
            QCOMPARE(column(form.lineTable, Dialog::DescriptionColumn), QStringList({"給料", "ATM"}));
            QCOMPARE(column(form.lineTable, Dialog::InColumn)[0], QStringLiteral("300,000 "));
            QCOMPARE(column(form.lineTable, Dialog::OutColumn)[1], QStringLiteral("20,000 "));
            QCOMPARE(column(form.lineTable, Dialog::AccountColumn),
                     QStringList({"メインの金融機関", "メインの金融機関"}));

            // Saving asks for a name in a line-input dialog. The field is cleared before typing,
            // so only "bank-a" is saved, and the shipped profile stays first in the list.
            test::whenDialogShows([](QWidget* dialog) {
                auto* prompt = qobject_cast<LineInputDialog*>(dialog);
                QVERIFY(prompt);
                prompt->textEdit->clear();
                QTest::keyClicks(prompt->textEdit, "bank-a");
                QTest::mouseClick(prompt->okButton, Qt::LeftButton);
            });
            QTest::mouseClick(form.saveProfileButton, Qt::LeftButton);
            QCOMPARE(form.profileBox->currentText(), QStringLiteral("bank-a"));
            QCOMPARE(form.profileBox->itemText(0), QStringLiteral("家計簿サービス標準形式"));
            QTest::mouseClick(form.bookButton, Qt::LeftButton);

            // The card's QIF file: its account comes from the file.
            shell.prompts.files.push_back(qif);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // The file type is detected from the QIF file itself, and the account comes from its
            // account block rather than the account box.
            QCOMPARE(form.fileTypeBox->currentText(), QStringLiteral("QIF"));
            QCOMPARE(column(form.lineTable, Dialog::GoodsColumn), QStringList({"野菜", "外食"}));
            QCOMPARE(column(form.lineTable, Dialog::AccountColumn),
                     QStringList({"クレジットカード", "クレジットカード"}));
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
        });
        // At the end of May, before the card's repayment leaves the bank.
        const MDate mayEnd = MDate::make(2025, 6, 1);
        // 300000 in and 20000 out leave 280000. The card is -1080 - 400 = -1480, with both May
        // dates before the June 1 cut-off.
        QCOMPARE(accountBalance(book, book.accountByName(u"メインの金融機関")->value, mayEnd), 280000.0);
        QCOMPARE(accountBalance(book, book.accountByName(u"クレジットカード")->value, mayEnd), -1480.0);

        // The saved mapping is offered the next time and fits the bank's file by itself.
        inImportDialog(shell, [&](Dialog& form) {
            QVERIFY(form.profileBox->findText(QStringLiteral("bank-a")) >= 0);
            chooseByKeys(form.accountBox, QStringLiteral("メインの金融機関"));
            shell.prompts.files.push_back(csv);
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // The saved profile is selected by itself after opening, and both lines are recognised
            // as already booked.
            QCOMPARE(form.profileBox->currentText(), QStringLiteral("bank-a"));
            QCOMPARE(column(form.lineTable, Dialog::StateColumn), QStringList({"記帳済", "記帳済"}));
        });
    }

    void theWholeBookIsExportedAndTheBooksOwnFilesRefused() {
        Shell shell;
        Ledger& book = shell.book();
        EntryFields f;
        f.date = MDate::make(2025, 4, 1);
        f.goods = book.goods().findBookable(u"野菜")->id();
        f.account = book.accountByName(u"現金支払")->slot;
        f.amount = 198;
        QVERIFY(storeEntry(book, nullptr, f));
        // The path is given without an extension, and the export writes it with .csv added.
        const QString csv = shell.home.root() + QStringLiteral("/out");
        shell.prompts.files.push_back(csv);
        test::trigger(shell.window, QStringLiteral("exportCommonCsvAction"));
        QFile written(csv + QStringLiteral(".csv"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The export is read back as UTF-8 and must hold the header and the -198 line.
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY(text.contains(QStringLiteral("計算対象,日付,内容,金額（円）")));
        QVERIFY(text.contains(QStringLiteral("-198")));
        QVERIFY(
            shell.window.statusBar()->currentMessage().contains(QStringLiteral("out.csvに書き出しました")));

        // The journal path already has an extension and is opened exactly as given.
        const QString journal = shell.home.root() + QStringLiteral("/book.journal");
        shell.prompts.files.push_back(journal);
        test::trigger(shell.window, QStringLiteral("exportJournalAction"));
        QFile journalFile(journal);
        QVERIFY(journalFile.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(journalFile.readAll()).contains(QStringLiteral("Assets:現金支払")));

        // Never over the book itself.
        const QByteArray before = [&] {
            QFile f(shell.window.book()->path());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        shell.messages.clear();
        shell.prompts.files.push_back(shell.window.book()->path());
        test::trigger(shell.window, QStringLiteral("exportJournalAction"));
        QVERIFY(!shell.messages.empty());
        // Choosing the book's own file as the target is refused with a message, and the file's
        // bytes stay as they were.
        QVERIFY(QString::fromStdU16String(shell.messages.last())
                    .startsWith(QStringLiteral("家計簿ファイルや品名ファイルには書き出せません。")));
        QFile after(shell.window.book()->path());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // A new book asks for today's balances once the window shows; skipping leaves the book as it
    // is, and the settings menu asks again.
    void aNewBookAsksForTodaysBalances() {
        ShellHome home;
        // The flag is set on the context before the window is built. The handler is registered
        // before construction, so the dialog is caught as soon as the window shows.
        home.context.askOpeningBalances = true;
        ScriptedMessages messages({}, 1);
        bool skipped = false;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<OpeningBalancesDialog*>(dialog);
            QVERIFY(form);
            QTest::mouseClick(form->skipButton, Qt::LeftButton);
            skipped = true;
        });
        MainWindow window(home.context);
        window.startUp({}, home.root());
        window.show();
        QTRY_VERIFY(skipped);
        Ledger& book = window.book()->ledger();
        // Skipping adds no entries.
        QCOMPARE(entryCount(book), 0);

        bool set = false;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<OpeningBalancesDialog*>(dialog);
            QVERIFY(form);
            checkReachable(form);
            QLineEdit* cash = nullptr;
            QLineEdit* card = nullptr;
            // Edits are found by their accessible names, which must match the account names.
            for (QLineEdit* edit : form->balanceEdits) {
                if (edit->accessibleName() == QStringLiteral("現金支払")) cash = edit;
                if (edit->accessibleName() == QStringLiteral("クレジットカード")) card = edit;
            }
            QVERIFY(cash && card);
            // The separator in "12,345" is accepted, and the balance becomes 12345.
            QTest::keyClicks(cash, "12,345");
            QTest::keyClicks(card, "-8000");
            QTest::keyClick(cash, Qt::Key_Return); // the set button is the default
            set = true;
        });
        test::trigger(window, QStringLiteral("openingBalancesAction"));
        QTRY_VERIFY(set);
        // Balances are taken as of tomorrow, so entries dated today are included.
        const MDate tomorrow = MDate::today().addDays(1);
        QCOMPARE(accountBalance(book, book.accountByName(u"現金支払")->value, tomorrow), 12345.0);
        QCOMPARE(accountBalance(book, book.accountByName(u"クレジットカード")->value, tomorrow), -8000.0);
        // The accounts left empty are not touched (the card's repayment follows its balance).
        int adjustments = 0;
        // Exactly two balance adjustments must exist, one for each account that was filled in.
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            adjustments += t->kind == kIdBalanceAdjustment;
        QCOMPARE(adjustments, 2);
    }
};

TAVIMO_APP_TEST_MAIN(ForeignImportTest)
#include "tst_foreignimport.moc"
