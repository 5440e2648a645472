// The line input, the diary dialog and the about box, driven from the keyboard and the buttons;
// what the diary stores is read back through the core.
#include "ShellTestSupport.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/LineInputDialog.h"
#include "app/shell/BookSession.h"
#include "foundation/LineInput.h"
#include "ledger/DiaryNotes.h"
#include "ledger/EventOps.h"
#include "ledger/Ledger.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {
// Runs `drive` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> drive) {
    // The zero-delay timer fires only once the event loop runs, which happens inside the blocking
    // ask(), edit() or exec() call that follows, so whenModal must be called before that call; a
    // failing QVERIFY here returns from the lambda only, not from the test.
    QTimer::singleShot(0, [drive] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        drive(dialog);
    });
}
// Text as an input-method editor hands it over (Japanese is typed that way); plain keys for ASCII.
void type(QWidget* field, const QString& text) {
    // Any character at or above 0x80 sends the whole string down the input-method path, so a mixed
    // string such as ab plus an emoji is committed in one event.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(field, text);
        return;
    }
    // A commit string with no preedit inserts the text at once, as a finished conversion would,
    // instead of one key event per character.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}
} // namespace

class SmallDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the limit passed to the dialog, the typed text, the note the limit should put
    // in the note label, the text ask() returns and whether the cut message appears.
    void lineInputCutsToTheLimitInUtf16Units_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("cut");
        const QString face = QString::fromUtf16(u"\U0001F600"); // two units
        // A negative limit selects the alphanumeric note and still cuts at its size, so 30 x's
        // come back as 25 and the cut is reported.
        QTest::newRow("alphanumeric 25")
            << -25 << QString(30, u'x') << QStringLiteral(";  英数字25文字以内") << QString(25, u'x') << true;
        QTest::newRow("within") << 20 << QStringLiteral("八百屋さん") << QStringLiteral(";  20文字以内")
                                << QStringLiteral("八百屋さん") << false;
        // ab plus the two-unit face is exactly 4 UTF-16 units, so the text fits the limit of 4 and
        // nothing is cut.
        QTest::newRow("pair fits") << 4 << (QStringLiteral("ab") + face) << QStringLiteral(";  4文字以内")
                                   << (QStringLiteral("ab") + face) << false;
        // abc plus the face is 5 units; cutting at 4 would leave half a surrogate pair, so the
        // whole pair goes and abc remains, with the message.
        QTest::newRow("pair split") << 4 << (QStringLiteral("abc") + face) << QStringLiteral(";  4文字以内")
                                    << QStringLiteral("abc") << true;
    }
    void lineInputCutsToTheLimitInUtf16Units() {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, result);
        QFETCH(bool, cut);
        // The scripted messages catch every message box, so the count below shows whether the cut
        // was reported.
        ScriptedMessages messages;
        LineInputDialog dialog(QStringLiteral("お店の名前を入力"), QString(), limit);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("タビモ家計簿"));
        QCOMPARE(dialog.noteLabel->text(), note);
        QCOMPARE(dialog.textEdit->accessibleName(), QStringLiteral("お店の名前を入力"));
        whenModal([&](QWidget*) {
            type(dialog.textEdit, typed);
            QTest::keyClick(dialog.textEdit, Qt::Key_Return); // Ok is the default button
        });
        // ask() runs the dialog modally and gives the text on accept and an empty optional on
        // cancel.
        const std::optional<QString> answer = dialog.ask();
        QVERIFY(answer);
        QCOMPARE(*answer, result);
        // Exactly one message when the text was cut, none otherwise.
        QCOMPARE(messages.shown().size(), size_t(cut ? 1 : 0));
        if (cut) QCOMPARE(messages.last(), std::u16string(u"文字数を制限内に調整しました。"));
    }

    void lineInputCancelsAndOffersGroups() {
        LineInputDialog plain(QStringLiteral("タグの名称を入力"), QStringLiteral("旅行"), 20);
        // Escape cancels even with the preset text 旅行 in the field, so ask() gives no value.
        whenModal([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QVERIFY(!plain.ask());

        // Passing group names makes the dialog build the group combo box and its label.
        LineInputDialog grouped(QStringLiteral("お店の名前を入力"), QString(), 20, QString(),
                                {QStringLiteral("スーパー"), QStringLiteral("コンビニ")});
        QVERIFY(grouped.groupBox);
        QCOMPARE(grouped.groupLabel->text(), QStringLiteral("グループ"));
        whenModal([&](QWidget*) {
            QTest::keyClicks(grouped.textEdit, "ABC");
            // Tab moves focus from the text to the group box, and one Down selects the second
            // name, so chosenGroup() reads 1 after OK.
            QTest::keyClick(grouped.textEdit, Qt::Key_Tab);
            QVERIFY(grouped.groupBox->hasFocus());
            QTest::keyClick(grouped.groupBox, Qt::Key_Down);
            QTest::mouseClick(grouped.okButton, Qt::LeftButton);
        });
        // The chosen group does not change the returned text.
        QCOMPARE(grouped.ask(), std::optional<QString>(QStringLiteral("ABC")));
        QCOMPARE(grouped.chosenGroup(), 1);
    }

    void theCoreAsksThroughTheLineInput() {
        // Installing an empty handler hands back the current one, which is put back after the call
        // so the tests that follow keep the handler they had.
        const LineInputHandler previous = installLineInputHandler({});
        // From here LineInput in the core opens a LineInputDialog as the active modal widget.
        installLineInputDialog();
        whenModal([](QWidget* d) {
            auto* dialog = qobject_cast<LineInputDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->promptLabel->text(), QStringLiteral("お店の名前を入力"));
            QCOMPARE(dialog->noteLabel->text(), QStringLiteral(";  20文字以内"));
            type(dialog->textEdit, QStringLiteral("駅前"));
            // The keypad Enter key accepts as Return does.
            QTest::keyClick(dialog->textEdit, Qt::Key_Enter);
        });
        // The core passes a limit of 0 and its own note, and the dialog shows that note as given.
        const std::optional<MString> answer =
            LineInput(MString(u"お店の名前を入力"), MString(u";  20文字以内"), MString(), 0);
        installLineInputHandler(previous);
        QVERIFY(answer);
        QCOMPARE(*answer, MString(u"駅前"));
    }

    void aDiaryNoteWrittenReachesTheBook() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        // 7 March 2025, which the date button must show as 2025/03/07.
        const MDate day = MDate::make(2025, 3, 7);

        DiaryDialog dialog(book);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("日記・メモの編集"));
        whenModal([&](QWidget*) {
            QCOMPARE(dialog.dateButton->text(), QStringLiteral("2025/03/07"));
            // The text area holds focus when the dialog opens, so typing needs no click.
            QVERIFY(dialog.textEdit->hasFocus());
            type(dialog.textEdit, QStringLiteral("市場へ"));
            // Plain Return inserts a line break; only Ctrl+Return below accepts the dialog.
            QTest::keyClick(dialog.textEdit, Qt::Key_Return);
            type(dialog.textEdit, QStringLiteral("苺が安い"));
            // Two tabs: from the text to the date button, then from the date button to the weather
            // box.
            QTest::keyClick(dialog.textEdit, Qt::Key_Tab); // the date button
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog.weatherBox);
            QTest::keyClick(dialog.weatherBox, Qt::Key_Down); // 快晴
            QTest::keyClick(dialog.weatherBox, Qt::Key_Down); // 晴れ
            // Clicking the length button refreshes its tool tip: 市場へ (3), the stored CR LF (2) and
            // 苺が安い (4) make 9.
            QTest::mouseClick(dialog.lengthButton, Qt::LeftButton);
            QCOMPARE(dialog.lengthButton->toolTip(), QStringLiteral("9文字分使用(改行文字含む) - 使用率1% "));
            QTest::keyClick(dialog.textEdit, Qt::Key_Return, Qt::ControlModifier);
        });
        // edit() runs the dialog modally and is true when something was stored.
        QVERIFY(dialog.edit(day));
        const DiaryNote note = diaryNoteOf(book, day);
        QVERIFY(note.record);
        // The line break is stored as CR LF although the editor holds a plain LF.
        QCOMPARE(note.text, MString(u"市場へ\r\n苺が安い"));
        QCOMPARE(note.weather, 2);
        // The event title of the stored record is the first line of the note.
        QCOMPARE(eventTitle(book.record(note.record)), MString(u"市場へ"));

        // Opened again: the note and weather are there; a weather alone on another day becomes
        // the text of that day.
        DiaryDialog again(book);
        // load() fills the dialog without showing it, and the stored CR LF comes back as LF.
        again.load(day);
        QCOMPARE(again.textEdit->toPlainText(), QStringLiteral("市場へ\n苺が安い"));
        QCOMPARE(again.weatherBox->currentText(), QStringLiteral("晴れ"));
        const MDate rainy = MDate::make(2025, 3, 8);
        DiaryDialog weatherOnly(book);
        // Four Down presses from the start of the weather list reach 雨; with no text typed, OK
        // stores the weather name as the note's text.
        whenModal([&](QWidget*) {
            weatherOnly.weatherBox->setFocus();
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(weatherOnly.weatherBox, Qt::Key_Down);
            QCOMPARE(weatherOnly.weatherBox->currentText(), QStringLiteral("雨"));
            QTest::mouseClick(weatherOnly.okButton, Qt::LeftButton);
        });
        QVERIFY(weatherOnly.edit(rainy));
        QCOMPARE(diaryNoteOf(book, rainy).text, MString(u"雨"));
        QCOMPARE(diaryNoteOf(book, rainy).weather, 10);
        QVERIFY(messages.empty());
    }

    void unsavedChangesAreAskedAboutAndDeletingAsks() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        const MDate day = MDate::make(2025, 3, 7);
        // A note stored straight through the core gives the dialog something to load and compare
        // its edits against.
        RecordTag* record = storeDiaryNote(book, day, nullptr, u"", u"残す", 0).record;
        QVERIFY(record);

        DiaryDialog dialog(book);
        dialog.load(day);
        dialog.show();
        type(dialog.textEdit, QStringLiteral("追記"));
        // The answer is queued before the key that raises the question; answer 0 keeps the dialog
        // open.
        messages.answer(0); // いいえ: stay
        // Escape on a modified dialog asks instead of closing.
        QTest::keyClick(dialog.textEdit, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(messages.last(),
                 std::u16string(u"日記・メモが変更されました。\n\n更新しないで終了してよろしいですか？"));
        messages.answer(1); // はい: close without storing
        // The Cancel button asks the same question; answer 1 closes the dialog and drops the typed
        // 追記, so the stored text stays 残す.
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(diaryNoteOf(book, day).text, MString(u"残す"));

        // "この日記を削除" asks; はい removes the note and closes with OK.
        DiaryDialog deleting(book);
        deleting.load(day);
        deleting.show();
        // Old messages are cleared so last() is the deletion question.
        messages.clear();
        messages.answer(1);
        QTest::mouseClick(deleting.deleteButton, Qt::LeftButton);
        QCOMPARE(messages.last(), std::u16string(u"削除してよろしいですか？"));
        // Deleting accepts the dialog and counts as a store.
        QCOMPARE(deleting.result(), int(QDialog::Accepted));
        QVERIFY(deleting.somethingStored());
        QVERIFY(!diaryNoteOf(book, day).record);

        // Without a note it only clears the text.
        DiaryDialog empty(book);
        // Day 7 has no note now, so delete clears the typed draft without asking and the dialog
        // stays open.
        empty.load(day);
        empty.show();
        type(empty.textEdit, QStringLiteral("下書き"));
        QTest::mouseClick(empty.deleteButton, Qt::LeftButton);
        QVERIFY(empty.isVisible());
        QVERIFY(empty.textEdit->toPlainText().isEmpty());
        // Every control must carry an accessible name; the object name labels any failure.
        for (QWidget* w : {static_cast<QWidget*>(empty.dateButton), static_cast<QWidget*>(empty.weatherBox),
                           static_cast<QWidget*>(empty.textEdit), static_cast<QWidget*>(empty.lengthButton),
                           static_cast<QWidget*>(empty.deleteButton), static_cast<QWidget*>(empty.okButton),
                           static_cast<QWidget*>(empty.cancelButton)})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    void theDiaryMovesToAnotherDayStoringTheFirst() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        Ledger& book = window.book()->ledger();
        DiaryDialog dialog(book);
        dialog.load(MDate::make(2025, 3, 7));
        dialog.show();
        type(dialog.textEdit, QStringLiteral("金曜日"));
        // The date button opens the picker as a popup whose day grid takes the keys.
        QTest::mouseClick(dialog.dateButton, Qt::LeftButton);
        QWidget* picker = QApplication::activePopupWidget();
        QVERIFY(picker);
        QWidget* days = picker->findChild<QWidget*>(QStringLiteral("dayGrid"));
        // Right moves from the 7th to the 8th and Return picks it.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        // Moving stores the 7th's typed text first, then loads the empty 8th, so the dialog is
        // left unmodified.
        QCOMPARE(dialog.date(), MDate::make(2025, 3, 8));
        QCOMPARE(dialog.dateButton->text(), QStringLiteral("2025/03/08"));
        QVERIFY(dialog.textEdit->toPlainText().isEmpty());
        QCOMPARE(diaryNoteOf(book, MDate::make(2025, 3, 7)).text, MString(u"金曜日"));
        QVERIFY(!dialog.modified());
    }

    void theAboutBoxShowsTheVersion() {
        AboutDialog about;
        QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
        // TAVIMO_VERSION is a string literal joined to the expected text at compile time.
        QCOMPARE(about.versionLabel->text(), QStringLiteral("タビモ家計簿 version " TAVIMO_VERSION));
        QVERIFY(about.isModal());
        // Return presses the default OK button, so exec() returns Accepted.
        whenModal([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        QCOMPARE(about.okButton->text(), QStringLiteral("Ok"));
    }
};

TAVIMO_APP_TEST_MAIN(SmallDialogsTest)
#include "tst_smalldialogs.moc"
