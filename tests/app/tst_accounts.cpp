// The account dialogs and the two settings dialogs, driven as a person would, with the book and
// the user's settings checked after they close.
#include "ShellTestSupport.h"
#include "app/dialogs/AccountBalancesWindow.h"
#include "app/dialogs/AccountEditorDialog.h"
#include "app/dialogs/AccountListDialog.h"
#include "app/dialogs/AccountMoveDialog.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/EnvironmentSettingsDialog.h"
#include "app/pages/SettingsPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "app/shell/WebAddresses.h"
#include "foundation/LineInput.h"
#include "ledger/AccountEditing.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/MailLists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {

// Types text as it arrives from an input method (the keyboard events of QTest carry Latin-1).
void typeText(QWidget* w, const QString& text) {
    // Focus comes first so the input-method events reach the widget under test. Each character is
    // committed as its own event, so the widget receives the text one character at a time, and
    // full-width or kana text arrives intact.
    w->setFocus();
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

// With no position given, QTest clicks at the widget's centre, so a button emits clicked and runs
// whatever it opens just as a mouse click would.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

// Chooses the entry of a list box with the keyboard: Home, then Down `index` times.
void choose(QComboBox* box, int index) {
    // Home resets the box to index 0 whatever was chosen before, so the number of Down presses
    // equals the wanted index. If the box has fewer entries, Down stops at the last one and the
    // comparison fails. A failure here is recorded, but it only returns from this helper and the
    // calling test goes on.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

// A picture is saved only when TAVIMO_SCREENSHOTS names a folder, so an unset or empty variable
// writes nothing. For example, "account-list" becomes <folder>/account-list.png.
void snapshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("TAVIMO_SCREENSHOTS");
    if (!folder.isEmpty()) window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Column 3 of the account table holds the account name, as every assertion on that table reads it.
// Rows with no item in that column are skipped, and -1 means no row matched.
int rowNamed(const QTableWidget* table, const QString& name) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 3) && table->item(row, 3)->text() == name) return row;
    return -1;
}

} // namespace

// Each slot builds its own home and window, so nothing carries from one test to the next. A dialog
// that a click opens is answered by a callback given to test::whenDialogShows before that click,
// and the assertions after the click see what the dialog left behind.
class AccountsTest : public QObject {
    Q_OBJECT

    // A started window on the default book of a fresh home.
    struct Started {
        ShellHome home;
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        // Members are built in declaration order, so home exists before the window reads
        // home.context, and the window is destroyed before the home it lives in.
        MainWindow window{home.context};
        // Starting with no arguments on the home root opens the default book, which every test
        // using Started relies on.
        Started() { window.startUp({}, home.root()); }
        // This dereferences the window's session without a check, so it is valid only after
        // startUp has opened a book.
        Ledger& book() { return window.book()->ledger(); }
    };

private slots:
    void aCreditCardIsMadeInTheEditor() {
        Started s;
        AccountListDialog list(s.book(), &s.window);
        list.show();
        TAVIMO_VERIFY_CONTROLS_NAMED(list);
        // The default book starts with three accounts; the assertions below count the new card as
        // the fourth.
        QCOMPARE(list.accountTable->rowCount(), 3);
        test::whenDialogShows([](QWidget* dialog) {
            auto* editor = qobject_cast<AccountEditorDialog*>(dialog);
            QVERIFY(editor);
            TAVIMO_VERIFY_CONTROLS_NAMED(*editor);
            // The terms group stays disabled until the credit type is chosen, so the three terms
            // boxes below can be set only after index 3.
            QVERIFY(!editor->termsGroup->isEnabled());
            choose(editor->typeBox, 3); // クレジット
            QVERIFY(editor->termsGroup->isEnabled());
            typeText(editor->nameEdit, QStringLiteral("Ｖカード"));
            // The boxes map index to value as the row text below shows: closing-day index 15 gives
            // 締日:15日, payment-month index 1 gives 翌月, and payment-day index 10 gives 引落日:翌月10日.
            choose(editor->closingDayBox, 15);
            choose(editor->paymentMonthBox, 1);
            choose(editor->paymentDayBox, 10);
            snapshot(editor, "account-editor-card");
            click(editor->okButton);
        });
        // The click returns only after the editor has closed, so the table is already refreshed
        // when it is read on the next line.
        click(list.newButton);
        QCOMPARE(list.accountTable->rowCount(), 4);
        QCOMPARE(list.accountTable->item(0, 3)->text(),
                 QStringLiteral("Ｖカード")); // a new account comes first
        QCOMPARE(list.accountTable->item(0, 2)->text(), QStringLiteral("クレジット"));
        // No payment account was chosen in the editor, yet the terms name メインの金融機関, the account
        // the card is tied to when none is picked.
        QCOMPARE(list.accountTable->item(0, 4)->text(),
                 QStringLiteral("引落口座:メインの金融機関 引落日:翌月10日 締日:15日"));
        snapshot(&list, "account-list");
        click(list.closeButton);
        RecordTag* card = s.book().accountByName(u"Ｖカード");
        QVERIFY(card);
        // The book's own account order matches the table: the new card is first in accounts(), not
        // only in the view.
        QCOMPARE(s.book().accounts().front(), card);
        // No message box was raised anywhere along the way, including the refusals the editor
        // could have shown.
        QVERIFY(s.messages.empty());
    }

    void editorRefusalsKeepItOpen() {
        Started s;
        // 現金支払 is an existing account whose type cannot be changed, hence the disabled type box.
        AccountEditorDialog editor(s.book(), s.book().accountByName(u"現金支払"));
        editor.show();
        QVERIFY(!editor.typeBox->isEnabled());
        editor.nameEdit->clear();
        typeText(editor.nameEdit, QStringLiteral("食費"));
        // The scripted answer is queued before the click, because the refusal box it answers opens
        // during that click.
        s.messages.answer(0);
        click(editor.okButton);
        QVERIFY(editor.isVisible());
        QCOMPARE(test::messageTexts(s.messages).last(), QStringLiteral("この口座名では登録できません。"));
        editor.nameEdit->clear();
        typeText(editor.nameEdit, QStringLiteral("財布"));
        editor.balanceEdit->clear();
        typeText(editor.balanceEdit, QStringLiteral("１２円"));
        click(editor.okButton);
        // The record still carries its old name after this failed OK, so the editor writes nothing
        // until every field passes.
        QVERIFY(editor.isVisible()); // a bad number keeps the balance as it was
        QVERIFY(test::messageTexts(s.messages).last().startsWith(QStringLiteral("数値変換できない文字")));
        QCOMPARE(accountName(s.book().record(s.book().accountByName(u"現金支払"))), u"現金支払");
        editor.balanceEdit->clear();
        // keyClicks suffices here because the text is plain ASCII. A negative opening balance is
        // accepted and stored as -1500.
        QTest::keyClicks(editor.balanceEdit, "-1500");
        click(editor.okButton);
        QVERIFY(!editor.isVisible());
        RecordTag* wallet = s.book().accountByName(u"財布");
        QVERIFY(wallet);
        QCOMPARE(accountInitialBalance(s.book().record(wallet)), -1500);
    }

    void usedAccountsAreNotDeleted() {
        Started s;
        AccountListDialog list(s.book());
        list.show();
        list.accountTable->selectRow(rowNamed(list.accountTable, QStringLiteral("メインの金融機関")));
        // メインの金融機関 is the payment account of the default card. Deletion is refused with the
        // message below, and the table keeps all three rows.
        click(list.deleteButton);
        QCOMPARE(test::messageTexts(s.messages).last(),
                 QStringLiteral("削除できません。この口座は使用されています。\n\n※クレジットまたは、ローンの"
                                "引落口座に指定されています。"));
        QCOMPARE(list.accountTable->rowCount(), 3);
    }

    void allDataMovesToAnotherAccount() {
        Started s;
        RecordTag* wallet = s.book().createAccount(u"財布", kKindCash);
        RecordTag* cash = s.book().accountByName(u"現金支払");
        EntryFields f;
        f.date = MDate::make(2025, 3, 3);
        // findBookable is called twice so that a missing item yields 0 instead of a null
        // dereference. The QVERIFY then fails the test.
        f.goods =
            s.book().goods().findBookable(u"食パン") ? s.book().goods().findBookable(u"食パン")->id() : 0;
        QVERIFY(f.goods);
        f.amount = 250;
        // The 250 entry for 食パン on 3 March is booked on the new wallet account, so the wallet
        // holds data to move.
        f.account = wallet->slot;
        RecordTag* entry = storeEntry(s.book(), nullptr, f);
        QVERIFY(entry);
        AccountListDialog list(s.book());
        list.show();
        list.accountTable->selectRow(rowNamed(list.accountTable, QStringLiteral("財布")));
        test::whenDialogShows([](QWidget* dialog) {
            auto* move = qobject_cast<AccountMoveDialog*>(dialog);
            QVERIFY(move);
            TAVIMO_VERIFY_CONTROLS_NAMED(*move);
            QCOMPARE(move->sourceBox->currentText(), QStringLiteral("財布"));
            // Set stays disabled until a destination is picked. Index 0 of the destination box is
            // 現金支払, since the entry ends up there.
            QVERIFY(!move->setButton->isEnabled());
            choose(move->destinationBox, 0);
            QVERIFY(move->setButton->isEnabled());
            click(move->setButton);
        });
        // This answers the confirmation that names 財布(移動元) as the source. The dialog callback runs
        // first, and this reply is used once the move is confirmed.
        s.messages.answer(1);
        click(list.moveDataButton);
        QVERIFY(test::messageTexts(s.messages).last().contains(QStringLiteral("財布(移動元)")));
        QCOMPARE(entryAccount(s.book().record(entry)), cash->slot);
        // Moving the data leaves the source account allocated; only its entries change account.
        QVERIFY(!wallet->isFree()); // the source stays
    }

    void hidingEveryAccountLeavesTheFirstShown() {
        Started s;
        AccountListDialog list(s.book());
        list.show();
        // Only the card can be hidden here; the reserved two show the third mark.
        QCOMPARE(list.accountTable->item(0, 1)->checkState(), Qt::PartiallyChecked);
        const int cardRow = rowNamed(list.accountTable, QStringLiteral("クレジットカード"));
        list.accountTable->item(cardRow, 1)->setCheckState(Qt::Unchecked);
        // Unchecking writes the hidden flag into the book at once, before the dialog closes.
        QVERIFY(accountHidden(s.book().accountByName(u"クレジットカード")));
        list.accountTable->selectRow(cardRow);
        click(list.upButton);
        click(list.closeButton);
        // Up swaps the card with the row above it, and the book keeps the table's order. For
        // example, if the card sits at row 2, then after Up accounts()[1] is the card.
        QCOMPARE(accountName(s.book().record(s.book().accounts()[size_t(cardRow - 1)])), u"クレジットカード");
    }

    void bookSettingsAreWrittenAtTheirBytes() {
        Started s;
        BookSettingsDialog form(s.book(), s.window.book()->path());
        form.show();
        TAVIMO_VERIFY_CONTROLS_NAMED(form);
        // The default start page is the daily input screen; its stored byte is checked as 11
        // below.
        QCOMPARE(form.startPageBox->currentText(), QStringLiteral("日別入力画面"));
        choose(form.closingDayBox, 20);
        choose(form.firstMonthBox, 0);
        form.tabs->setCurrentIndex(BookSettingsDialog::CalendarTab);
        QVERIFY(!form.sixMonthFirstBox->isEnabled());
        QCOMPARE(form.sixMonthFirstBox->currentIndex(), 0); // follows the first month
        choose(form.firstWeekdayBox, 1);
        form.holidayChecks[2]->click();
        snapshot(&form, "book-settings-calendar");
        click(form.setupButton);
        const BookSettingsBlock& b = s.book().settings();
        // Each byte is what the chosen index maps to. Closing day index 20 stores 20, first month
        // index 0 stores 1, and the disabled six-month box follows the first month with 1. First
        // weekday index 1 stores 0, and holiday check 2 sets bit 2 of the weekly holiday mask,
        // giving 4.
        QCOMPARE(int(b.byte(BookSettingsBlock::kClosingDay)), 20);
        QCOMPARE(int(b.byte(BookSettingsBlock::kFirstMonth)), 1);
        QCOMPARE(int(b.byte(BookSettingsBlock::kSixMonthFirstMonth)), 1);
        QCOMPARE(int(b.byte(BookSettingsBlock::kFirstWeekday)), 0);
        QCOMPARE(int(b.byte(BookSettingsBlock::kStartPage)), 11);
        QCOMPARE(int(s.book().displaySettings().weeklyHolidays()), 1 << 2);
    }

    void householdIndicators() {
        Started s;
        BookSettingsDialog form(s.book(), s.window.book()->path(), BookSettingsDialog::MenuBarTab);
        form.show();
        TAVIMO_VERIFY_CONTROLS_NAMED(form);
        auto& first = form.indicatorControls[0];
        auto& second = form.indicatorControls[1];
        // An indicator's own switch stays disabled until the indicators as a whole are turned on.
        QVERIFY(!first.enabledCheck->isEnabled());
        form.indicatorsCheck->click();
        first.enabledCheck->click();
        QVERIFY(first.dataBox->isEnabled());
        // The account box is enabled only for data choice 3, so an account is taken only for that
        // choice.
        QVERIFY(!first.accountBox->isEnabled());
        choose(first.dataBox, 3); // 特定の口座
        QVERIFY(first.accountBox->isEnabled());
        // Account index 1 becomes the indicator's goods value, taken from accountsInUse()[1];
        // choice 3 also sets savings and clears total.
        choose(first.accountBox, 1);
        first.targetEdit->clear();
        QTest::keyClicks(first.targetEdit, "500000");
        second.enabledCheck->click();
        second.targetEdit->clear();
        // The full-width target "５万" is not accepted as a number. Setup reports it in the message
        // checked below, and the second indicator's target stays 0.
        typeText(second.targetEdit, QStringLiteral("５万"));
        click(form.setupButton);
        QVERIFY(test::messageTexts(s.messages)
                    .last()
                    .startsWith(QStringLiteral("家計インジケーター、目標設定額")));
        QVERIFY(s.book().settings().indicatorsShown());
        const IndicatorSetting one = readIndicator(s.book().record(s.book().indicator(0)));
        QVERIFY(one.enabled);
        QCOMPARE(one.goods, s.book().accountsInUse()[1]->value);
        QVERIFY(!one.total);
        QVERIFY(one.savings);
        QCOMPARE(one.target, 500000.0);
        const IndicatorSetting two = readIndicator(s.book().record(s.book().indicator(1)));
        QCOMPARE(two.goods, 40000002);
        QCOMPARE(two.target, 0.0);
    }

    void mailListsChangeAtOnceAndKeepTheirOrderOnSetup() {
        Started s;
        // Each call reads the title list from the book afresh, so the checks show what is stored,
        // not what the dialog displays.
        auto titles = [&] {
            QStringList out;
            for (RecordTag* r : mailList(s.book(), kKindMailTitle))
                out << toQString(mailText(s.book(), r));
            return out;
        };
        LineInputHandler previous = installLineInputHandler(
            [](const MString&, const MString&, const MString& initial, int limit) -> std::optional<MString> {
                if (initial != u"新しいタイトル" || limit != 25) return std::nullopt;
                return MString(u"今日の買物");
            });
        {
            // The first form is scoped so that it is destroyed before the handler is restored and
            // before the second form opens.
            BookSettingsDialog form(s.book(), s.window.book()->path(), BookSettingsDialog::ShoppingTab);
            form.show();
            TAVIMO_VERIFY_CONTROLS_NAMED(form);
            click(form.mailLists[0].newButton);
            // New adds the third title and writes it to the book at once; Cancel does not take it
            // back.
            QCOMPARE(form.mailLists[0].table->rowCount(), 3);
            click(form.cancelButton);
        }
        // The previous handler is put back so later line prompts are not answered by this one.
        installLineInputHandler(previous);
        QCOMPARE(titles().last(), QStringLiteral("今日の買物")); // kept though cancelled
        BookSettingsDialog form(s.book(), s.window.book()->path(), BookSettingsDialog::ShoppingTab);
        form.show();
        QTableWidget* table = form.mailLists[0].table;
        table->selectRow(2);
        click(form.mailLists[0].upButton);
        // Two moves take the new title from row 2 to row 0 in the table only; the book keeps its
        // old order until Setup.
        click(form.mailLists[0].upButton);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("今日の買物"));
        // Row 1 now holds the title that is still first in the book, so editing its text renames
        // the book's first title at once.
        table->item(1, 1)->setText(QStringLiteral("お願い"));
        QCOMPARE(titles().first(), QStringLiteral("お願い")); // the text at once, the order on Setup
        // Longer than a record holds: refused, and the text stays as it was.
        table->item(1, 1)->setText(QString(26, QChar(u'あ')));
        // The 26-character text is refused and the cell is reset, so neither the table nor the
        // book changes.
        QCOMPARE(test::messageTexts(s.messages).last(), QStringLiteral("25文字以内で入力してください。"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("お願い"));
        QCOMPARE(titles().first(), QStringLiteral("お願い"));
        click(form.setupButton);
        // Setup writes the table's order, and only then does the new title come first. The count
        // stays 3, so nothing is duplicated.
        QCOMPARE(titles().first(), QStringLiteral("今日の買物"));
        QCOMPARE(titles().size(), 3);
    }

    void bookSettingsCommandRefreshesTheViews() {
        Started s;
        QVERIFY(s.window.action("bookSettingsAction")->isEnabled());
        test::whenDialogShows([](QWidget* dialog) {
            auto* form = qobject_cast<BookSettingsDialog*>(dialog);
            QVERIFY(form);
            choose(form->closingDayBox, 25);
            click(form->setupButton);
        });
        // Triggering the menu action opens the dialog handled by the callback above, and returns
        // once it has closed.
        test::trigger(s.window, "bookSettingsAction");
        QCOMPARE(s.book().settings().closingDay(), 25);
        // Written through to the file at once (the snapshot of the change).
        QVERIFY(!s.book().settings().changed());
    }

    void theRecentFilesSwitchShowsTheList() {
        Started s;
        const QString other = s.home.data() + QStringLiteral("/別.tdb");
        QVERIFY(ShellHome::makeBook(other));
        // The scripted file prompt hands back the second book, so opening it adds a second
        // recent-file entry.
        s.prompts.files = {other};
        test::trigger(s.window, "fileOpenAction");
        QCOMPARE(s.window.appSettings().recentFiles.size(), 2);
        QAction* first = s.window.action("recentFileAction1");
        // Recent-file entries stay hidden while the file-history switch is off, though the list
        // itself is kept.
        QVERIFY(!first->isVisible());
        test::whenDialogShows([](QWidget* dialog) {
            auto* form = qobject_cast<EnvironmentSettingsDialog*>(dialog);
            QVERIFY(form);
            TAVIMO_VERIFY_CONTROLS_NAMED(*form);
            form->tabs->setCurrentIndex(1);
            // Tab 1 holds the start-file and history settings. The file field is disabled unless a
            // fixed start file is chosen.
            QVERIFY(!form->fileEdit->isEnabled());
            QVERIFY(!form->historyCheck->isChecked());
            form->historyCheck->click();
            snapshot(form, "environment-settings");
            click(form->okButton);
        });
        test::trigger(s.window, "environmentSettingsAction");
        QVERIFY(first->isVisible());
        // The first menu entry names the default book, and the switch is stored in the INI file as
        // FileHistory=1.
        QVERIFY(first->text().contains(QStringLiteral("ユーザーの家計簿.tdb")));
        QSettings stored(s.home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("FileHistory").toInt(), 1);
    }

    void clearingTheHistoryEmptiesTheListAtOnce() {
        ShellHome home;
        AppSettings settings;
        settings.fileHistory = true;
        settings.recentFiles = {QStringLiteral("/a.tdb"), QStringLiteral("/b.tdb")};
        {
            QSettings store(home.settingsFile(), QSettings::IniFormat);
            // The settings are written to the INI file first, so the dialog starts from a stored
            // history with two entries.
            settings.save(store, QString());
        }
        EnvironmentLinks links;
        links.dataFolder = home.data();
        // The dialog opens its store through this callback whenever it writes, so it uses the same
        // INI file that the checks below read.
        links.openStore = [&] {
            return std::make_unique<QSettings>(home.settingsFile(), QSettings::IniFormat);
        };
        EnvironmentSettingsDialog form(settings, links);
        form.show();
        click(form.clearHistoryButton);
        // Clear empties the list in memory at once, without waiting for OK.
        QVERIFY(settings.recentFiles.isEmpty());
        click(form.cancelButton);
        QSettings stored(home.settingsFile(), QSettings::IniFormat);
        // After Cancel the stored history entries are gone, so the clear was written when pressed.
        // The switch itself is still stored.
        QVERIFY(!stored.contains("History00"));
        QVERIFY(stored.contains("FileHistory")); // the switch itself stays
    }

    // The notice, help and home-page addresses start empty (nothing is contacted); only web addresses are
    // taken, anything else is refused with the field kept.
    void webAddressesAreSetHereAndOnlyWebAddressesAreTaken() {
        ShellHome home;
        ScriptedMessages messages;
        AppSettings settings;
        EnvironmentLinks links;
        links.dataFolder = home.data();
        links.openStore = [&] {
            return std::make_unique<QSettings>(home.settingsFile(), QSettings::IniFormat);
        };
        EnvironmentSettingsDialog form(settings, links);
        form.show();
        QVERIFY(form.noticeAddressEdit->text().isEmpty());
        QVERIFY(form.helpAddressEdit->text().isEmpty());
        // A file address is refused with the message below, and the dialog stays open with the
        // field as typed.
        QTest::keyClicks(form.noticeAddressEdit, "file:///bin/sh");
        click(form.okButton);
        QVERIFY(form.isVisible());
        QCOMPARE(QString::fromStdU16String(messages.last()),
                 QStringLiteral("http:// または https:// で始まるアドレスを入力してください。"));
        form.noticeAddressEdit->clear();
        QTest::keyClicks(form.noticeAddressEdit, "https://example.org/tavimo/notice.dat");
        QTest::keyClicks(form.helpAddressEdit, "https://example.org/tavimo/help/");
        // The home page is refused the same way.
        QTest::keyClicks(form.homeAddressEdit, "javascript:alert(1)");
        click(form.okButton);
        QVERIFY(form.isVisible());
        // Focus moves to the field that was refused, here the home-page address, after the other
        // two passed.
        QVERIFY(form.focusWidget() == form.homeAddressEdit);
        form.homeAddressEdit->clear();
        QTest::keyClicks(form.homeAddressEdit, "https://example.org/");
        click(form.okButton);
        QVERIFY(!form.isVisible());
        // Only after all three pass does OK close the form and write them. The helpers read them
        // back from the stored settings.
        QSettings stored(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(noticeAddress(stored), QStringLiteral("https://example.org/tavimo/notice.dat"));
        QCOMPARE(helpAddress(stored), QStringLiteral("https://example.org/tavimo/help/"));
        QCOMPARE(homeAddress(stored), QStringLiteral("https://example.org/"));
    }

    void aFixedStartFileThatIsMissingFallsBack() {
        ShellHome home;
        AppSettings settings;
        settings.startMode = 2;
        settings.favoriteFile = QStringLiteral("/old.tdb");
        EnvironmentLinks links;
        links.dataFolder = home.data();
        EnvironmentSettingsDialog form(settings, links);
        form.show();
        // Start button 3 chooses a fixed start file, which enables the file field.
        form.startButtons[3]->click();
        QVERIFY(form.fileEdit->isEnabled());
        QTest::keyClicks(form.fileEdit, "/nowhere/book.tdb");
        click(form.okButton);
        // A start file that does not exist sends the mode back to 0 and clears the favourite file,
        // dropping the earlier /old.tdb as well.
        QCOMPARE(settings.startMode, 0);
        QVERIFY(settings.favoriteFile.isEmpty());
    }

    void withoutABookOnlyTheEnvironmentIsOffered() {
        ShellHome home;
        // The window is never started, so no book is open.
        MainWindow window(home.context);
        QVERIFY(!window.action("accountListAction")->isEnabled());
        QVERIFY(!window.action("bookSettingsAction")->isEnabled());
        QVERIFY(!window.action("accountBalancesAction")->isEnabled());
        // Only the environment settings stay available without a book; every action that needs the
        // ledger is disabled.
        QVERIFY(window.action("environmentSettingsAction")->isEnabled());
    }

    void balancesAndTheSettingsPage() {
        Started s;
        AccountBalancesWindow balances(s.book(), MDate::make(2025, 4, 5));
        // The window title carries the given date with zero-padded month and day.
        QCOMPARE(balances.windowTitle(), QStringLiteral("口座残高一覧(2025年04月05日現在)"));
        QCOMPARE(balances.balanceTable->item(balances.balanceTable->rowCount() - 1, 1)->text(),
                 QStringLiteral("総資産"));
        // Row 0, column 2 reads "- " for the first account in the balance table.
        QCOMPARE(balances.balanceTable->item(0, 2)->text(), QStringLiteral("- "));
        s.window.showPage(Page::Settings);
        auto* page = test::child<SettingsPage>(s.window, "settingsPage");
        TAVIMO_VERIFY_CONTROLS_NAMED(*page);
        QVERIFY(page->accountListButton->isEnabled());
        test::whenDialogShows([](QWidget* dialog) {
            QVERIFY(qobject_cast<AccountListDialog*>(dialog));
            // The list dialog is closed through its closeButton, found by object name, so the
            // click below returns.
            click(test::child<QPushButton>(*dialog, "closeButton"));
        });
        click(page->accountListButton);
    }
};

// The test class is declared in this .cpp, so its moc output is included after the main macro.
TAVIMO_APP_TEST_MAIN(AccountsTest)
#include "tst_accounts.moc"
