// A harness that drives the account and settings dialogs on a book, as a person would, and saves
// a picture of each step into a folder, to look at them under a virtual X screen:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_accounts OUT_FOLDER
// It makes OUT_FOLDER/demo.tdb (with its goods-name file beside it) and creates in it the credit
// card "Ｖカード" (closing day 15, paid on the 10th of the next month from "メインの金融機関"),
// then switches the recent-files list on; the book is left closed for tavimo-cli.
#include "ShellTestSupport.h"
#include "app/dialogs/AccountEditorDialog.h"
#include "app/dialogs/AccountListDialog.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/EnvironmentSettingsDialog.h"
#include "app/shell/BookSession.h"
#include "ledger/Ledger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

using namespace tavimo;

namespace {

void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

QString outFolder;

void shoot(QWidget* window, const QString& name) {
    settle();
    window->grab().save(QDir(outFolder).filePath(name + QStringLiteral(".png")));
}

void shootScreen(const QString& name) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(outFolder).filePath(name + QStringLiteral(".png")));
}

void typeText(QWidget* w, const QString& text) {
    w->setFocus();
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

void choose(QComboBox* box, int index) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: harness_accounts OUT_FOLDER\n");
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outFolder);
    test::ShellHome home;
    home.prepareData();
    const QString book = QDir(outFolder).filePath(QStringLiteral("demo.tdb"));
    QFile::remove(book);
    QFile::copy(home.data() + QStringLiteral("/tv品名ファイル.tvf"),
                QDir(outFolder).filePath(QStringLiteral("tv品名ファイル.tvf")));
    if (!test::ShellHome::makeBook(book)) return 1;
    const QString other = home.data() + QStringLiteral("/別の家計簿.tdb");
    test::ShellHome::makeBook(other);

    int failures = 0;
    {
        MainWindow window(home.context);
        test::ScriptedPrompts prompts;
        window.startUp({other}, home.root());
        prompts.files = {book};
        test::trigger(window, "fileOpenAction");
        window.showPage(Page::Settings);
        shootScreen(QStringLiteral("1-settings-page"));

        // The account list, then a new credit card in the editor.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* list = qobject_cast<AccountListDialog*>(dialog);
            if (!list) return;
            test::whenDialogShows([&](QWidget* inner) {
                auto* editor = qobject_cast<AccountEditorDialog*>(inner);
                if (!editor) return;
                choose(editor->typeBox, 3);
                typeText(editor->nameEdit, QStringLiteral("Ｖカード"));
                choose(editor->closingDayBox, 15);
                choose(editor->paymentMonthBox, 1);
                choose(editor->paymentDayBox, 10);
                choose(editor->holidayMoveBox, 1);
                shootScreen(QStringLiteral("2-account-editor"));
                editor->okButton->click();
            });
            list->newButton->click();
            shootScreen(QStringLiteral("3-account-list"));
            list->closeButton->click();
        });
        test::child<QPushButton>(window, "accountListButton")->click();
        if (!window.book()->ledger().accountByName(u"Ｖカード")) {
            std::fprintf(stderr, "the card was not made\n");
            ++failures;
        }

        // The book settings on the calendar tab.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<BookSettingsDialog*>(dialog);
            if (!form) return;
            shoot(form, QStringLiteral("4-book-settings-general"));
            form->tabs->setCurrentIndex(BookSettingsDialog::CalendarTab);
            shoot(form, QStringLiteral("5-book-settings-calendar"));
            form->tabs->setCurrentIndex(BookSettingsDialog::MenuBarTab);
            form->indicatorsCheck->click();
            form->indicatorControls[0].enabledCheck->click();
            shoot(form, QStringLiteral("5b-book-settings-menubar"));
            form->tabs->setCurrentIndex(BookSettingsDialog::ShoppingTab);
            shoot(form, QStringLiteral("5c-book-settings-shopping"));
            form->cancelButton->click();
        });
        test::trigger(window, "bookSettingsAction");

        // The balances.
        test::whenDialogShows([&](QWidget* dialog) {
            shoot(dialog, QStringLiteral("5d-account-balances"));
            dialog->close();
        });
        test::trigger(window, "accountBalancesAction");

        // The recent-files switch, then the file menu with the list.
        test::whenDialogShows([&](QWidget* dialog) {
            auto* form = qobject_cast<EnvironmentSettingsDialog*>(dialog);
            if (!form) return;
            form->tabs->setCurrentIndex(1);
            shoot(form, QStringLiteral("6-environment-before"));
            form->historyCheck->click();
            shoot(form, QStringLiteral("7-environment-after"));
            form->okButton->click();
        });
        test::trigger(window, "environmentSettingsAction");
        QMenu* fileMenu = window.menuBar()->actions().first()->menu();
        window.menuBar()->setActiveAction(window.menuBar()->actions().first());
        settle();
        shootScreen(QStringLiteral("8-file-menu"));
        fileMenu->hide();
        if (!window.action(QStringLiteral("recentFileAction1"))->isVisible()) {
            std::fprintf(stderr, "the recent-files list is not shown\n");
            ++failures;
        }
        window.close();
    }
    std::printf("%s\n", qPrintable(book));
    return failures;
}
