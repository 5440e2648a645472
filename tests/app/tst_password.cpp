// The password dialogs: the checks of a new password, setting and removing it.
#include "ShellTestSupport.h"
#include "app/dialogs/PasswordPromptDialog.h"
#include "app/dialogs/PasswordSettingsDialog.h"
#include "app/shell/BookSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

// Lets PasswordProblem be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(tavimo::PasswordProblem)

class PasswordTest : public QObject {
    Q_OBJECT

    struct OpenBook {
        // Declared before path, whose initialiser calls home.root(); members are built in this
        // order.
        ShellHome home;
        QString path = home.root() + "/家計簿.tdb";
        std::unique_ptr<BookSession> book;
        // The book file is made first, then opened in a session built from the home's folders.
        OpenBook() {
            ShellHome::makeBook(path);
            book = std::make_unique<BookSession>(home.context.folders);
            book->openFile(path);
        }
    };

private slots:
    // The rows expect 4 to 16 units counted in UTF-8 bytes: five hiragana make 15 bytes and pass
    // the length check but fail on characters, six make 18 and fail on length, so length is
    // checked first. Only ASCII letters and digits pass, so full-width digits fail. A mismatch is
    // reported even when both entries are invalid, so the comparison comes before either check.
    void newPasswordChecks_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<PasswordProblem>("problem");
        QTest::newRow("three letters") << "abc"
                                       << "abc" << PasswordProblem::BadLength;
        QTest::newRow("four letters") << "abcd"
                                      << "abcd" << PasswordProblem::None;
        QTest::newRow("sixteen letters and digits") << "abcdefgh12345678"
                                                    << "abcdefgh12345678" << PasswordProblem::None;
        QTest::newRow("seventeen letters") << "abcdefghijklmnopq"
                                           << "abcdefghijklmnopq" << PasswordProblem::BadLength;
        QTest::newRow("punctuation") << "abcd!efg"
                                     << "abcd!efg" << PasswordProblem::BadCharacter;
        QTest::newRow("five hiragana, 15 bytes") << "あいうえお"
                                                 << "あいうえお" << PasswordProblem::BadCharacter;
        QTest::newRow("six hiragana, 18 bytes") << "あいうえおか"
                                                << "あいうえおか" << PasswordProblem::BadLength;
        QTest::newRow("full-width digits") << "１２３４"
                                           << "１２３４" << PasswordProblem::BadCharacter;
        QTest::newRow("empty") << ""
                               << "" << PasswordProblem::BadLength;
        QTest::newRow("different, both invalid") << "ab"
                                                 << "a!" << PasswordProblem::Mismatch;
        QTest::newRow("different, both valid") << "abcd"
                                               << "abce" << PasswordProblem::Mismatch;
    }
    void newPasswordChecks() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(PasswordProblem, problem);
        QCOMPARE(checkNewPassword(first, second), problem);
    }

    void settingShowsTheLockedState() {
        OpenBook b;
        ScriptedMessages messages;
        PasswordSettingsDialog form(*b.book);
        auto* status = test::child<QLabel>(form, "statusLabel");
        auto* first = test::child<QLineEdit>(form, "passwordEdit");
        auto* repeat = test::child<QLineEdit>(form, "repeatPasswordEdit");
        auto* set = test::child<QPushButton>(form, "setPasswordButton");
        auto* remove = test::child<QPushButton>(form, "removePasswordButton");
        QCOMPARE(status->text(), QStringLiteral("現在、このファイルにはパスワードは設定されていません。"));
        QVERIFY(!remove->isEnabled());
        QVERIFY(first->isEnabled());
        QCOMPARE(first->echoMode(), QLineEdit::Password);

        // The entries differ in their last character, so set must refuse with one message and
        // leave the book unlocked.
        QTest::keyClicks(first, "abcd1234");
        QTest::keyClicks(repeat, "abcd1235");
        set->click();
        QVERIFY(
            test::messageTexts(messages).first().startsWith("入力した二つのパスワードが一致していません。"));
        QVERIFY(!b.book->hasPassword());

        // Backspace removes the "5" and Key_4 adds "4", making both entries "abcd1234".
        QTest::keyClick(repeat, Qt::Key_Backspace);
        QTest::keyClick(repeat, Qt::Key_4);
        set->click();
        // Still one message: a successful set adds none.
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(b.book->hasPassword());
        // On success both fields are cleared and the entry controls are disabled, leaving only
        // removal.
        QVERIFY(first->text().isEmpty());
        QVERIFY(repeat->text().isEmpty());
        QCOMPARE(status->text(), QStringLiteral("現在、このファイルにはパスワードが設定されています。"));
        QVERIFY(!set->isEnabled());
        QVERIFY(!first->isEnabled());
        QVERIFY(!test::child<QCheckBox>(form, "showPasswordCheck")->isEnabled());
        QVERIFY(remove->isEnabled());
    }

    void removingAsksUntilRightOrCancelled() {
        OpenBook b;
        QString password = "abcd1234";
        // setPassword empties the QString it is given, so the caller's copy of the password does
        // not stay in memory.
        QVERIFY(b.book->setPassword(password));
        QVERIFY(password.isEmpty());
        ScriptedMessages messages;
        ScriptedPrompts prompts;
        PasswordSettingsDialog form(*b.book);
        auto* remove = test::child<QPushButton>(form, "removePasswordButton");
        // A wrong answer asks again; nullopt cancels, and the password stays with no message
        // shown.
        prompts.passwords = {QStringLiteral("wrong"), std::nullopt};
        remove->click();
        QVERIFY(b.book->hasPassword());
        QVERIFY(messages.empty());

        // A wrong answer and then the right one remove the password and show one message.
        prompts.passwords = {QStringLiteral("wrong"), QStringLiteral("abcd1234")};
        remove->click();
        QCOMPARE(test::messageTexts(messages), QStringList({"パスワードを解除しました。"}));
        QVERIFY(!b.book->hasPassword());
        QVERIFY(test::child<QPushButton>(form, "setPasswordButton")->isEnabled());
        // Reopening in a new session returns Opened, which shows the removal reached the file.
        b.book->close(false);
        BookSession again(b.home.context.folders);
        QCOMPARE(again.openFile(b.path), BookSession::Opened);
    }

    void everyControlHasAnAccessibleName() {
        OpenBook b;
        PasswordSettingsDialog settings(*b.book);
        TAVIMO_VERIFY_CONTROLS_NAMED(settings);
        QCOMPARE(test::child<QLineEdit>(settings, "repeatPasswordEdit")->accessibleName(),
                 QStringLiteral("上と同じパスワードをもう一度入力"));
        PasswordPromptDialog prompt;
        TAVIMO_VERIFY_CONTROLS_NAMED(prompt);
    }

    void entryMasksWithStarsUntilAskedNotTo() {
        PasswordPromptDialog form;
        QCOMPARE(form.windowTitle(), QStringLiteral("パスワードを入力"));
        auto* field = test::child<QLineEdit>(form, "passwordEdit");
        auto* show = test::child<QCheckBox>(form, "showPasswordCheck");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // The mask character is checked through the style hint, so the stars do not depend on the
        // platform style.
        QCOMPARE(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field), int('*'));
        // The check box switches the echo mode both ways.
        show->click();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        show->click();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    }
};

TAVIMO_APP_TEST_MAIN(PasswordTest)
#include "tst_password.moc"
