// The window from the keyboard alone: Tab leaves every table, Ctrl+Tab changes the page from
// anywhere, every page, summary view and date step has its shortcut, the import dialog's page
// tabs come first, and each menu item has a mnemonic of its own.
#include "ShellTestSupport.h"
#include "app/dialogs/StatementImportDialog.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include <map>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

namespace {

// Home, message script, a started and active 1200 by 800 window, and its page tab widget; home is
// declared before window because the window is built from home.context.
struct Started {
    ShellHome home;
    ScriptedMessages messages;
    MainWindow window{home.context};
    QTabWidget* tabs = nullptr;

    Started() {
        window.startUp({}, home.root());
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        tabs = test::child<QTabWidget>(window, "pageTabs");
    }
};

// True when w is the container or lies inside it; false when w is null, e.g. when no widget has
// focus.
bool inside(const QWidget* w, const QWidget* container) {
    return w && (w == container || container->isAncestorOf(w));
}

// The mnemonic letter of a menu caption ("&&" is a plain ampersand), or none.
QChar mnemonic(const QString& caption) {
    // The bound i + 1 < size ignores a trailing lone '&'; "&&Save" skips the pair and returns
    // none, while "E&xit" returns 'X'.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// Reports each visible, non-separator item that has no mnemonic or reuses a letter already taken
// in the same menu; each submenu gets its own table, so a letter may repeat across menus.
void checkMenu(const QMenu* menu, const QString& path, QStringList& problems) {
    std::map<QChar, QString> taken;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString where = path + QStringLiteral(" > ") + action->text();
        const QChar letter = mnemonic(action->text());
        if (letter.isNull())
            problems << where + QStringLiteral(": no mnemonic");
        else if (auto [at, fresh] = taken.emplace(letter, action->text()); !fresh)
            problems << where + QStringLiteral(": mnemonic %1 also on ").arg(letter) + at->second;
        if (action->menu()) checkMenu(action->menu(), where, problems);
    }
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabLeavesEveryTableAndCtrlTabChangesThePage() {
        Started s;
        QStringList trapped;
        for (int page = 0; page < s.tabs->count(); ++page) {
            s.window.showPage(MainWindow::Page(page));
            for (QAbstractItemView* view : s.tabs->widget(page)->findChildren<QAbstractItemView*>()) {
                if (!view->isVisible() || view->focusPolicy() == Qt::NoFocus || !view->isEnabled()) continue;
                // An empty current index is set to the first cell, so each view is left from a
                // cell and not from no position.
                if (view->model() && view->model()->rowCount() > 0 && !view->currentIndex().isValid())
                    view->setCurrentIndex(view->model()->index(0, 0));
                view->setFocus(Qt::TabFocusReason);
                // Views that do not take focus are skipped.
                if (!view->hasFocus()) continue;
                // A field laid over the grid (the calendar's month memo) may come first; the next
                // Tab leaves.
                QTest::keyClick(view, Qt::Key_Tab);
                if (inside(QApplication::focusWidget(), view))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (inside(QApplication::focusWidget(), view))
                    trapped << view->objectName() + QStringLiteral(" Tab");
                view->setFocus(Qt::TabFocusReason);
                QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
                if (inside(QApplication::focusWidget(), view))
                    trapped << view->objectName() + QStringLiteral(" Shift+Tab");
                view->setFocus(Qt::TabFocusReason);
                QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
                // Ctrl+Tab must move to the next page, wrapping after the last, so on the last
                // page the expected index is 0.
                if (s.tabs->currentIndex() != (page + 1) % s.tabs->count())
                    trapped << view->objectName() + QStringLiteral(" Ctrl+Tab");
                // The page is restored because Ctrl+Tab has just changed it and the next view lies
                // on this page.
                s.window.showPage(MainWindow::Page(page));
            }
        }
        QVERIFY2(trapped.isEmpty(), qPrintable(trapped.join(u", ")));
        // Ctrl+Shift+Tab goes back, from the first page to the last.
        s.window.showPage(MainWindow::Page::Input);
        QTest::keyClick(&s.window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.tabs->currentIndex(), s.tabs->count() - 1);
    }

    void shortcutsReachEveryPageViewAndDate() {
        Started s;
        // Ctrl with Key_1 plus the index must reach that page, e.g. index 4 is Ctrl+5 and index 0
        // is Ctrl+1.
        const int pages[] = {4, 6, 7, 0};
        for (int page : pages) {
            QTest::keyClick(&s.window, Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
            QCOMPARE(s.tabs->currentIndex(), page);
        }
        QTest::keyClick(&s.window, Qt::Key_4, Qt::AltModifier);
        QCOMPARE(s.tabs->currentIndex(), int(MainWindow::Page::Summary));
        QCOMPARE(test::child<SummaryPage>(s.window, "summaryPage")->view(), SummaryView::TwelveMonths);

        s.window.showPage(MainWindow::Page::Input);
        // From January 31: Alt+PageDown gives February 28, Alt+Right March 1, Alt+Left February 28
        // again, and Alt+PageUp January 28, the 28th being kept rather than returning to the 31st.
        s.window.book()->setCurrentDate(MDate::make(2025, 1, 31));
        s.window.moveToDate(MDate::make(2025, 1, 31));
        QTest::keyClick(&s.window, Qt::Key_PageDown, Qt::AltModifier);
        QCOMPARE(s.window.book()->currentDate(), MDate::make(2025, 2, 28));
        QTest::keyClick(&s.window, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(s.window.book()->currentDate(), MDate::make(2025, 3, 1));
        QTest::keyClick(&s.window, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(&s.window, Qt::Key_PageUp, Qt::AltModifier);
        QCOMPARE(s.window.book()->currentDate(), MDate::make(2025, 1, 28));
    }

    void importDialogTabsComeBeforeThePageTheyShow() {
        Started s;
        StatementImportDialog dialog(s.window.book()->ledger());
        dialog.show();
        // The next control a Tab reaches after the account list.
        QWidget* next = dialog.accountBox->nextInFocusChain();
        while (next != dialog.accountBox &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(&dialog) || next->focusProxy()))
            next = next->nextInFocusChain();
        // The first widget Tab reaches must be the tab bar of the mode pages.
        QCOMPARE(next, static_cast<QWidget*>(dialog.modePages->tabBar()));
    }

    void everyMenuItemHasAMnemonicOfItsOwn() {
        Started s;
        QStringList problems;
        std::map<QChar, QString> bar;
        for (QAction* top : s.window.menuBar()->actions()) {
            if (!top->menu()) continue;
            const QChar letter = mnemonic(top->text());
            // Each top-level menu needs a letter of its own on the menu bar; the items inside are
            // then checked menu by menu.
            if (letter.isNull() || !bar.emplace(letter, top->text()).second)
                problems << top->text() + QStringLiteral(": menu bar mnemonic missing or repeated");
            checkMenu(top->menu(), top->text(), problems);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }
};

TAVIMO_APP_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
