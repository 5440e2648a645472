// The statement import driven as a person would: a file read into the grid with the goods of
// each line, the lines the book already has marked, booking twice booking nothing, definitions
// made in the source dialog, and files handed over or dropped on the main window.
#include "ShellTestSupport.h"
#include "app/dialogs/StatementImportDialog.h"
#include "app/dialogs/StatementSourceDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/CodePage.h"
#include "ledger/Ledger.h"
#include "statements/StatementSource.h"
#include "tests/ledger/LedgerFixtures.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>

#include <fstream>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;

namespace {

// Builds the path of a statement sample under the test data folder's statements directory; the
// name is read as Latin-1, so only ASCII file names are passed in.
QString sample(const char* name) {
    return QStringLiteral(TAVIMO_TEST_DATA "/statements/") + QString::fromLatin1(name);
}

// A fresh ledger for one test. The place member is declared before book, so place.folders already
// exists when book is built from it; the constructor then starts a new ledger in that place.
struct Book {
    Book() { book.newLedger(place.book()); }
    // Counts entries by walking the ledger's entry chain from firstEntry through nextEntry until
    // it yields null, so each call costs one pass over every entry.
    size_t entryCount() {
        size_t n = 0;
        for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
            ++n;
        return n;
    }
    test::ledgertest::LedgerPlace place;
    Ledger book{place.folders};
};

// Collects the text of column c for each row, top to bottom; every row is expected to have an item
// in that column.
QStringList column(const QTableWidget* table, int c) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

// One flag per row, true only when the row's selection cell is Qt::Checked; partly checked counts
// as false.
QList<bool> checks(const QTableWidget* table) {
    QList<bool> out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, StatementImportDialog::SelectColumn)->checkState() == Qt::Checked);
    return out;
}

// Picks the account by its exact text in the combo box; if the name is absent the check fails and
// the helper returns before the index changes.
void chooseAccount(StatementImportDialog& form, const QString& name) {
    const int index = form.accountBox->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    form.accountBox->setCurrentIndex(index);
}

// The institution page is made current first, so the source chosen is the one that page's list
// reads by; the caption must match an item exactly, and the first match is used.
void chooseSource(StatementImportDialog& form, const QString& caption) {
    form.modePages->setCurrentIndex(StatementImportDialog::FromInstitution);
    const QList<QListWidgetItem*> found = form.sourceList->findItems(caption, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(caption));
    form.sourceList->setCurrentItem(found.first());
}

// True only when a whole message text equals the given text, not when it merely contains it.
bool shown(const ScriptedMessages& messages, const QString& text) {
    return test::messageTexts(messages).contains(text);
}

// With TAVIMO_SCREENSHOTS=dir the window is saved there as a picture.
void screenshot(QWidget* window, const QString& name) {
    // An unset or empty variable turns screenshots off; otherwise the picture is written as
    // name.png in that folder.
    const QByteArray folder = qgetenv("TAVIMO_SCREENSHOTS");
    if (!folder.isEmpty()) window->grab().save(QString::fromLocal8Bit(folder) + u'/' + name + ".png");
}

// The exact text shown after a successful booking; tests look for it to tell a booking that
// happened from one that did not.
const QString kBooked = QStringLiteral("データを取り込みました。");

// A bank's download as its web site gives it: 日付, 摘要, お引出し, お預入れ, 残高.
const std::u16string kBankCsv = u"日付,摘要,お引出し,お預入れ,残高\r\n"
                                u"2025/04/01,カード　イオン,\"3,000\",,\"97,000\"\r\n"
                                u"2025/04/25,給料　タビモ商事,,\"250,000\",\"347,000\"\r\n";

// The bank's definition of that layout, made as the definition dialog makes it.
RecordTag* addSunflowerBank(Ledger& book) {
    StatementSource bank;
    bank.name = MString(u"ひまわり銀行");
    bank.headerLine = 0;
    bank.dateColumn = 0;
    bank.descriptionColumn = 1;
    bank.outColumn = 2;
    bank.inColumn = 3;
    bank.balanceColumn = 4;
    return addStatementSource(book, bank);
}

// Writes the bytes in binary mode so that neither the CRLF endings nor the encoded text are
// altered; each call writes to the same file name in the given folder.
QString writeFile(const test::TempDir& dir, const std::string& bytes) {
    const auto path = dir.file("明細.csv");
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path.string());
}

// Moves through the box with Home and then Down, as a keyboard user would, stopping at the wanted
// text; the loop is bounded by the item count, and the final compare fails if the text was never
// reached.
void chooseByKeys(QComboBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

} // namespace

class StatementImportTest : public QObject {
    Q_OBJECT

private slots:
    // The first dialog books all three lines; a second dialog on the same book finds them booked
    // and unchecked, and choosing another account checks them again.
    void ofxLinesAreBookedOnceAndMarkedTheSecondTime() {
        Book b;
        ScriptedMessages messages({}, 1);
        {
            StatementImportDialog form(b.book);
            form.show();
            TAVIMO_VERIFY_CONTROLS_NAMED(form);
            chooseAccount(form, QStringLiteral("メインの金融機関"));
            form.openFile(sample("three.ofx"));
            QCOMPARE(column(form.lineTable, StatementImportDialog::DateColumn),
                     QStringList({"2025/04/05", "2025/04/10", "2025/04/25"}));
            QCOMPARE(column(form.lineTable, StatementImportDialog::OutColumn),
                     QStringList({"3,000 ", "8,200 ", ""}));
            QCOMPARE(column(form.lineTable, StatementImportDialog::InColumn),
                     QStringList({"", "", "250,000 "}));
            for (const QString& goods : column(form.lineTable, StatementImportDialog::GoodsColumn))
                QVERIFY(!goods.isEmpty());
            QCOMPARE(checks(form.lineTable), QList<bool>({true, true, true}));
            QVERIFY(form.fileLabel->text().contains(QStringLiteral("金融機関名:タビモ銀行")));
            QCOMPARE(form.closeButton->text(), QStringLiteral("キャンセル"));
            QVERIFY(messages.empty());

            // Booking reports through messages: the first names the account, and kBooked confirms
            // that all three entries went into the ledger.
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
            QVERIFY(shown(messages, kBooked));
            QVERIFY(test::messageTexts(messages).first().contains(
                QStringLiteral("「メインの金融機関」口座に取り込みます。")));
            QCOMPARE(b.entryCount(), size_t(3));
            QCOMPARE(column(form.lineTable, StatementImportDialog::StateColumn),
                     QStringList({"記帳済", "記帳済", "記帳済"}));
            QCOMPARE(form.closeButton->text(), QStringLiteral("閉じる"));
            QVERIFY(form.booked());
        }
        // Cleared so the later check for kBooked sees only what the second dialog shows.
        messages.clear();
        StatementImportDialog again(b.book);
        again.show();
        chooseAccount(again, QStringLiteral("メインの金融機関"));
        again.openFile(sample("three.ofx"));
        QCOMPARE(column(again.lineTable, StatementImportDialog::StateColumn),
                 QStringList({"記帳済", "記帳済", "記帳済"}));
        // Lines already booked to this account start unchecked, so booking again with nothing
        // selected adds no entry and booked() stays false.
        QCOMPARE(checks(again.lineTable), QList<bool>({false, false, false}));
        QTest::mouseClick(again.bookButton, Qt::LeftButton);
        QCOMPARE(b.entryCount(), size_t(3));
        QVERIFY(!shown(messages, kBooked));
        QVERIFY(!again.booked());

        // Another account has none of them.
        chooseAccount(again, QStringLiteral("現金支払"));
        // Booked marks belong to the chosen account: 現金支払 has none of these lines, so all three
        // are checked again.
        QCOMPARE(checks(again.lineTable), QList<bool>({true, true, true}));
    }

    // An empty source leaves the dialog to choose the page from the file; rows is the expected
    // line count and notBookable the number of lines marked as not imported, with -1 in either
    // skipping that check.
    void selectionAndGoodsOfEachFormat_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source"); // empty: the file page
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("notBookable");
        QTest::addColumn<int>("page");
        QTest::newRow("OFX with a zero line") << "bank.ofx"
                                              << "" << 5 << 1 << int(StatementImportDialog::StatementFile);
        QTest::newRow("bank CSV by its definition")
            << "mufg.csv"
            << "三菱UFJ銀行(CSV)" << 2 << 0 << int(StatementImportDialog::FromInstitution);
        QTest::newRow("e-money history") << "emoney.csv"
                                         << "" << 7 << 2 << int(StatementImportDialog::EmoneyHistory);
    }
    void selectionAndGoodsOfEachFormat() {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(int, rows);
        QFETCH(int, notBookable);
        QFETCH(int, page);
        Book b;
        ScriptedMessages messages({}, 1);
        StatementImportDialog form(b.book);
        form.show();
        if (!source.isEmpty()) chooseSource(form, source);
        form.openFile(sample(file.toLatin1().constData()));
        QVERIFY2(messages.empty(), qPrintable(test::messageTexts(messages).join(u'|')));
        QCOMPARE(form.modePages->currentIndex(), page);
        if (rows >= 0) QCOMPARE(form.lineTable->rowCount(), rows);
        QVERIFY(form.lineTable->rowCount() > 0);
        const QStringList goods = column(form.lineTable, StatementImportDialog::GoodsColumn);
        if (notBookable >= 0)
            QCOMPARE(goods.count(QStringLiteral("(このデータは取込みません)")), notBookable);
        // Every line has a goods text, the not-imported ones included.
        QVERIFY(!goods.contains(QString()));

        // "全て解除" leaves nothing to book; one click on a selection cell takes one line back.
        QTest::mouseClick(form.clearAllButton, Qt::LeftButton);
        QVERIFY(!checks(form.lineTable).contains(true));
        int first = 0;
        // Finds the first line that can be booked; each data row has at least one.
        while (goods[first] == QStringLiteral("(このデータは取込みません)"))
            ++first;
        // The click lands in the middle of that line's selection cell, as a mouse click by the
        // user would, and toggles only that line.
        const QRect cell =
            form.lineTable->visualItemRect(form.lineTable->item(first, StatementImportDialog::SelectColumn));
        QTest::mouseClick(form.lineTable->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(checks(form.lineTable).count(true), 1);
        QTest::mouseClick(form.bookButton, Qt::LeftButton);
        // Only the one line taken back is booked, whatever the format.
        QCOMPARE(b.entryCount(), size_t(1));
        QTest::mouseClick(form.selectAllButton, Qt::LeftButton);
        // Every bookable line, the one booked just now too.
        QCOMPARE(checks(form.lineTable).count(true),
                 form.lineTable->rowCount() - int(goods.count(QStringLiteral("(このデータは取込みません)"))));
    }

    void filesThatCannotBeReadAreRefusedWithTheirMessage() {
        Book b;
        ScriptedMessages messages;
        StatementImportDialog form(b.book);
        // A bank CSV opened without a chosen definition is refused with a message asking for the
        // file format, and no line is read.
        form.openFile(sample("mufg.csv"));
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"CSVファイルを取り込もうとしていますが、\n金融機関が不明です。\n\nファイル形式"
                              "を選択してください。"}));
        QCOMPARE(form.lineTable->rowCount(), 0);
        messages.clear();
        // The extension alone decides the refusal, so the path need not exist.
        form.openFile(QStringLiteral("/tmp/明細.pdf"));
        QCOMPARE(test::messageTexts(messages),
                 QStringList({"拡張子：pdf\nファイルを開くことができません。\n\nOFX形式またはCSV形式以外のフ"
                              "ァイルは開けません。"}));
        messages.clear();
        // A statement in a currency the book cannot use gives one message, leaves booking disabled
        // and shows 閉じる rather than キャンセル.
        form.openFile(sample("usd.ofx"));
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(test::messageTexts(messages).first().contains(QStringLiteral("利用できない通貨")));
        QVERIFY(!form.bookButton->isEnabled());
        QCOMPARE(form.closeButton->text(), QStringLiteral("閉じる"));
    }

    void aDefinitionMadeInTheSourceDialogReadsItsBanksFile() {
        Book b;
        ScriptedMessages messages({}, 1);
        ScriptedPrompts prompts;
        // The scripted prompt answers the sample button's file dialog with this path; its title is
        // recorded in prompts.titles.
        prompts.files = {sample("smbc.csv")};
        StatementSourceDialog source(b.book);
        source.show();
        TAVIMO_VERIFY_CONTROLS_NAMED(source);
        QTest::keyClicks(source.nameEdit, "Test Bank");
        QTest::mouseClick(source.sampleButton, Qt::LeftButton);
        QCOMPARE(prompts.titles, QStringList({"設定するCSVファイルを開く"}));
        QCOMPARE(source.headerLineBox->value(), 1);
        // 年月日, お引出し, お預入れ, お取り扱い内容, 残高
        const int expected[] = {0, 3, kNoColumn, 2, 1, 4};
        for (int f = 0; f < StatementSourceDialog::FieldCount; ++f)
            QCOMPARE(source.columnBoxes[size_t(f)]->currentData().toInt(), expected[f]);
        QTest::mouseClick(source.testButton, Qt::LeftButton);
        // The test button reads the sample by the definition and reports two lines.
        QVERIFY(test::messageTexts(messages).last().contains(QStringLiteral("2件")));
        screenshot(&source, "statement-source");
        QTest::mouseClick(source.setButton, Qt::LeftButton);
        QCOMPARE(source.result(), int(QDialog::Accepted));
        // Pressing 設定 accepts the dialog and stores the definition in the book.
        QVERIFY(source.storedSource());

        messages.clear();
        StatementImportDialog form(b.book);
        form.show();
        // The stored definition is listed with its format appended, first in the list of this new
        // book.
        QCOMPARE(form.sourceList->item(0)->text(), QStringLiteral("Test Bank(CSV)"));
        chooseSource(form, QStringLiteral("Test Bank(CSV)"));
        form.openFile(sample("smbc.csv"));
        QVERIFY(messages.empty());
        QCOMPARE(column(form.lineTable, StatementImportDialog::OutColumn), QStringList({"12,000 ", ""}));
        QCOMPARE(column(form.lineTable, StatementImportDialog::InColumn), QStringList({"", "300,000 "}));
        QTest::mouseClick(form.bookButton, Qt::LeftButton);
        QVERIFY(
            test::messageTexts(messages).first().startsWith(QStringLiteral("Test Bank(CSV)形式のデータを")));
        QCOMPARE(b.entryCount(), size_t(2));
    }

    // On the 電子明細ファイル page a bank CSV is read by the definition chosen there, in UTF-8
    // without a byte-order mark as in Shift_JIS; the account then keeps that definition.
    void aBankCsvIsReadByTheDefinitionOnTheFilePage_data() {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8 without a mark") << true;
        QTest::newRow("Shift_JIS") << false;
    }
    void aBankCsvIsReadByTheDefinitionOnTheFilePage() {
        QFETCH(bool, utf8);
        Book b;
        RecordTag* bank = addSunflowerBank(b.book);
        test::TempDir dir;
        // The same UTF-16 text is written either as UTF-8 without a byte-order mark or as code
        // page 932, so only the encoding differs between the two rows.
        const QString path = writeFile(dir, utf8 ? utf16ToUtf8(kBankCsv) : utf16ToCp932(kBankCsv));
        ScriptedMessages messages({}, 1);
        ScriptedPrompts prompts;
        prompts.files = {path};
        {
            StatementImportDialog form(b.book);
            form.show();
            TAVIMO_VERIFY_CONTROLS_NAMED(form);
            chooseAccount(form, QStringLiteral("メインの金融機関"));
            // With no saved definition on the account, the dialog opens on the file page.
            QCOMPARE(form.modePages->currentIndex(), int(StatementImportDialog::StatementFile));
            chooseByKeys(form.fileTypeBox, QStringLiteral("CSV"));
            chooseByKeys(form.fileSourceBox, QStringLiteral("ひまわり銀行"));
            // Automatic detection is the default, so either encoding is read without choosing one.
            QCOMPARE(form.encodingBox->currentText(), QStringLiteral("自動判別"));
            QTest::mouseClick(form.openButton, Qt::LeftButton);
            // The open button asks for the file with a title naming the chosen type, answered by
            // prompts.files.
            QCOMPARE(prompts.titles, QStringList({"インポートするファイルを開く(CSV形式)"}));
            QVERIFY2(messages.empty(), qPrintable(test::messageTexts(messages).join(u'|')));
            QCOMPARE(column(form.lineTable, StatementImportDialog::DescriptionColumn),
                     QStringList({"カード　イオン", "給料　タビモ商事"}));
            QCOMPARE(column(form.lineTable, StatementImportDialog::OutColumn), QStringList({"3,000 ", ""}));
            QCOMPARE(column(form.lineTable, StatementImportDialog::InColumn), QStringList({"", "250,000 "}));
            QTest::mouseClick(form.bookButton, Qt::LeftButton);
            QVERIFY(test::messageTexts(messages).first().startsWith(QStringLiteral("ひまわり銀行(CSV)形式")));
            QCOMPARE(b.entryCount(), size_t(2));
        }
        RecordTag* account = b.book.accountByName(u"メインの金融機関");
        // Booking from a definition ties it to the account: statementSourceOf now returns the bank
        // added above.
        QCOMPARE(statementSourceOf(b.book, account), bank);

        // The next import into the account starts from its bank on either page.
        StatementImportDialog again(b.book);
        again.show();
        chooseAccount(again, QStringLiteral("メインの金融機関"));
        // Choosing the account again restores both the file type and the bank on the file page,
        // and selects the same definition on the institution page.
        QCOMPARE(again.fileTypeBox->currentText(), QStringLiteral("CSV"));
        QCOMPARE(again.fileSourceBox->currentText(), QStringLiteral("ひまわり銀行"));
        QCOMPARE(again.sourceList->currentItem()->text(), QStringLiteral("ひまわり銀行(CSV)"));
    }

    // The definition dialog reads its sample in what the bytes tell too, and finds the columns
    // by their headings.
    void theDefinitionDialogRecognisesTheColumnsOfEitherCodePage_data() {
        // Runs on the same two data rows, UTF-8 and Shift_JIS.
        aBankCsvIsReadByTheDefinitionOnTheFilePage_data();
    }
    void theDefinitionDialogRecognisesTheColumnsOfEitherCodePage() {
        QFETCH(bool, utf8);
        Book b;
        test::TempDir dir;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        prompts.files = {writeFile(dir, utf8 ? utf16ToUtf8(kBankCsv) : utf16ToCp932(kBankCsv))};
        StatementSourceDialog source(b.book);
        source.show();
        QCOMPARE(source.encodingBox->currentText(), QStringLiteral("自動判別"));
        QTest::mouseClick(source.sampleButton, Qt::LeftButton);
        // The sample's heading row is shown as row 0, so column 1 holds 摘要 once the bytes are
        // decoded right.
        QCOMPARE(source.sampleTable->item(0, 1)->text(), QStringLiteral("摘要"));
        // 日付, 摘要, (詳細), お預入れ, お引出し, 残高
        const int expected[] = {0, 1, kNoColumn, 3, 2, 4};
        for (int f = 0; f < StatementSourceDialog::FieldCount; ++f)
            QCOMPARE(source.columnBoxes[size_t(f)]->currentData().toInt(), expected[f]);
    }

    // A file read in a code page it is not written in is shown with a warning; the choice is
    // the same beside every open button.
    void textThatDoesNotDecodeIsWarnedAbout() {
        Book b;
        addSunflowerBank(b.book);
        test::TempDir dir;
        const QString path = writeFile(dir, utf16ToCp932(kBankCsv));
        ScriptedMessages messages({}, 1);
        StatementImportDialog form(b.book);
        form.show();
        chooseByKeys(form.fileTypeBox, QStringLiteral("CSV"));
        // Choosing UTF-8 on the file page sets the institution and history pages' encoding boxes
        // to the same value.
        chooseByKeys(form.encodingBox, QStringLiteral("UTF-8"));
        QCOMPARE(form.institutionEncodingBox->currentText(), QStringLiteral("UTF-8"));
        QCOMPARE(form.historyEncodingBox->currentText(), QStringLiteral("UTF-8"));
        form.openFile(path);
        QCOMPARE(
            test::messageTexts(messages),
            QStringList(
                {"ファイルの文字を正しく読み取れませんでした。\n\n文字コードの選択を確認してください。"}));
        // The wrongly decoded file still gives its two lines; the warning only tells the user to
        // check the encoding.
        QCOMPARE(form.lineTable->rowCount(), 2);
    }

    // The window's two other ways in open the dialog on their own pages.
    void webAndEmoneyImportsOpenTheirPages() {
        test::ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        window.show();
        QList<int> pages;
        // Records the page each dialog opens on and closes it, so the next trigger starts with no
        // dialog open.
        const auto note = [&pages](QWidget* dialog) {
            auto* form = qobject_cast<StatementImportDialog*>(dialog);
            QVERIFY(form);
            pages << form->modePages->currentIndex();
            QTest::mouseClick(form->closeButton, Qt::LeftButton);
        };
        // Each handler is registered right before the command that opens the dialog it handles.
        test::whenDialogShows(note);
        test::trigger(window, QStringLiteral("importWebStatementAction"));
        test::whenDialogShows(note);
        // The e-money history button lives on the settings page, which is shown first so the
        // button can be clicked.
        window.showPage(Page::Settings);
        QTest::mouseClick(test::child<QPushButton>(window, QStringLiteral("emoneyHistoryButton")),
                          Qt::LeftButton);
        // The web command opens on the institution page and the history button on the e-money
        // page, in that order.
        QCOMPARE(pages, QList<int>({int(StatementImportDialog::FromInstitution),
                                    int(StatementImportDialog::EmoneyHistory)}));
    }

    // Handed over by a second copy, then dropped on the window: the first time the three lines
    // are booked, the second time all three are marked as booked already.
    void aStatementGivenToTheWindowOpensTheImport() {
        test::ShellHome home;
        ScriptedMessages messages({}, 1);
        MainWindow window(home.context);
        window.startUp({}, home.root());
        QVERIFY(window.book());
        const auto bookEverything = [](QWidget* dialog) {
            auto* form = qobject_cast<StatementImportDialog*>(dialog);
            QVERIFY(form);
            chooseAccount(*form, QStringLiteral("メインの金融機関"));
            screenshot(form, "statement-import-before");
            QTest::mouseClick(form->bookButton, Qt::LeftButton);
            screenshot(form, "statement-import-booked");
            QTest::mouseClick(form->closeButton, Qt::LeftButton);
        };
        bool done = false;
        // The handler books every line and then sets done, which the test waits for.
        test::whenDialogShows([&](QWidget* dialog) {
            bookEverything(dialog);
            done = true;
        });
        // Hands the file to the window as if a second running copy had passed it on.
        window.receiveFile(sample("three.ofx"));
        // The dialog opens after this call returns, so the check keeps polling the event loop
        // until the handler has run.
        QTRY_VERIFY(done);
        QVERIFY(shown(messages, kBooked));
        size_t entries = 0;
        for (RecordTag* t = window.book()->ledger().firstEntry(); t; t = window.book()->ledger().nextEntry(t))
            ++entries;
        QCOMPARE(entries, size_t(3));
        // Once the dialog is closed the window holds no pending import.
        QVERIFY(!window.importRequest().pending);

        done = false;
        QStringList states;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<StatementImportDialog*>(dialog);
            QVERIFY(form);
            chooseAccount(*form, QStringLiteral("メインの金融機関"));
            states = column(form->lineTable, StatementImportDialog::StateColumn);
            // Dropped here, not handed over by another copy.
            QVERIFY(!form->fileLabel->text().contains(QStringLiteral("別に起動")));
            screenshot(form, "statement-import-again");
            QTest::mouseClick(form->closeButton, Qt::LeftButton);
            done = true;
        });
        // The drop carries the sample as a local file URL, as a file manager gives it.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(sample("three.ofx"))});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // The window must accept the drag on entering before a drop is meaningful.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        QTRY_VERIFY(done);
        // The states were read inside the handler before closing, once the account was chosen: all
        // three lines were booked by the first import.
        QCOMPARE(states, QStringList({"記帳済", "記帳済", "記帳済"}));
    }
};

TAVIMO_APP_TEST_MAIN(StatementImportTest)
#include "tst_statementimport.moc"
