// The dialogs as they reach the user: where they appear (the screen's centre before the main
// window is shown, the main window's centre after) and Qt's own texts in Japanese.
#include "ShellTestSupport.h"
#include "app/dialogs/PasswordPromptDialog.h"
#include "app/dialogs/PasswordSettingsDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtMessageBox.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {
// A button's text as read on the screen: "はい(&Y)" reads "はい".
QString shownText(QString text) {
    // The regex strips only a trailing mnemonic group of one character in brackets; the second
    // pass drops any other ampersand, so "&Yes" reads "Yes".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    return text.remove(u'&');
}

QPoint screenCentre() {
    // The centre of the primary screen's available area, which Qt gives without the space reserved
    // for panels such as a taskbar.
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Centres agree to a pixel (an odd width has no middle pixel).
bool near(const QPoint& a, const QPoint& b) {
    // A Manhattan distance of 2 allows one pixel off on both axes, for example (500,400) against
    // (501,399).
    return (a - b).manhattanLength() <= 2;
}

// The same password creates the book and is typed into the prompt, so the two must match for
// start-up to open the book.
const QString kPassword = QStringLiteral("abcd1234");
} // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void questionBoxSpeaksJapaneseAndIsCentredOnTheScreen() {
        ScriptedMessages restore; // gives the scripted handler back at the end
        // Puts the real Qt message box in place of the scripted one, so MsgBox shows a QMessageBox
        // that the handler below can inspect.
        installQtMessageBoxHandler();
        QStringList buttons;
        QString title;
        QPoint centre;
        // The handler is registered before MsgBox because MsgBox does not return while the box is
        // up; clicking No inside the handler is what lets the call return.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            title = box->windowTitle();
            centre = box->frameGeometry().center();
            QAbstractButton* no = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                buttons << shownText(button->text());
                if (box->buttonRole(button) == QMessageBox::NoRole) no = button;
            }
            QVERIFY(no);
            no->click();
        });
        const int answer = MsgBox(u"現在開いているファイルを閉じてよろしいですか？", MString(), MsgQuestion);
        // Clicking the No button makes MsgBox answer 0.
        QCOMPARE(answer, 0);
        // Sorting keeps the comparison independent of the order in which buttons() lists them.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"いいえ", "はい"}));
        QCOMPARE(title, QStringLiteral("タビモ家計簿"));
        QVERIFY2(near(centre, screenCentre()),
                 qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    }

    void missingTranslationLeavesTheProgramRunning() {
        QTemporaryDir empty;
        // A folder holding no translation files makes the install report failure.
        QVERIFY(!installQtTranslation(empty.path()));
        // The translation loaded at start stays in force.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes").remove(u'&').left(2),
                 QStringLiteral("はい"));
    }

    void passwordPromptAtStartUpIsCentredOnTheScreen() {
        ShellHome home;
        home.prepareData();
        // A book protected by kPassword at the data folder makes startUp ask for the password
        // before it shows the window.
        QVERIFY(ShellHome::makeBook(home.data() + QStringLiteral("/ユーザーの家計簿.tdb"), kPassword));
        ScriptedMessages messages;
        QRect prompt;
        // Starts true so the check below also fails if the prompt never appears.
        bool mainShown = true;
        MainWindow window(home.context);
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<PasswordPromptDialog*>(dialog);
            QVERIFY(form);
            prompt = form->frameGeometry();
            mainShown = window.isVisible();
            QTest::keyClicks(test::child<QLineEdit>(*form, "passwordEdit"), kPassword);
            test::child<QPushButton>(*form, "okButton")->click();
        });
        // startUp runs through the prompt; a non-null book afterwards shows that the typed
        // password was accepted.
        QVERIFY(window.startUp({}, home.root()));
        QVERIFY(window.book());
        QVERIFY(!mainShown);
        QVERIFY2(near(prompt.center(), screenCentre()),
                 qPrintable(QStringLiteral("prompt at %1,%2").arg(prompt.x()).arg(prompt.y())));
    }

    void dialogsOfAShownWindowAreCentredOnIt() {
        ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        // Places the window at a known position and size before its centre is taken.
        window.setGeometry(100, 120, 1000, 700);
        // Waits until the window is on screen, so frameGeometry is read from the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint middle = window.frameGeometry().center();

        QRect settings;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<PasswordSettingsDialog*>(dialog);
            QVERIFY(form);
            settings = form->frameGeometry();
            test::child<QPushButton>(*form, "closeButton")->click();
        });
        // Triggers the action named passwordAction; the handler above closes the settings dialog
        // it opens.
        test::trigger(window, "passwordAction");
        QVERIFY2(near(settings.center(), middle),
                 qPrintable(QStringLiteral("settings at %1,%2").arg(settings.x()).arg(settings.y())));

        // A message box with no active window goes over the main window too.
        installQtMessageBoxHandler();
        QRect box;
        // This handler replaces the one above and closes the box without pressing a button.
        test::whenDialogShows([&](QWidget* dialog) {
            box = dialog->frameGeometry();
            dialog->close();
        });
        MsgBox(u"処理を中断しました。");
        QVERIFY2(near(box.center(), middle),
                 qPrintable(QStringLiteral("box at %1,%2").arg(box.x()).arg(box.y())));
    }
};

TAVIMO_APP_TEST_MAIN(DialogTest)
#include "tst_dialogs.moc"
