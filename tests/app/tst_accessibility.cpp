// What a screen reader finds: the accessibility tree of the main window on every page and view,
// and of every dialog its commands open, walked as an assistive program walks it. Every control
// carries a name, a drop-down list is named by its label rather than its choice, and the cells of
// a table read as text.
#include "ShellTestSupport.h"
#include "app/pages/PageFrame.h"
#include "app/shell/BookSession.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <set>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {

bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

bool isGrid(QAccessible::Role role) {
    return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree;
}

QString describe(QAccessibleInterface* iface) {
    QObject* o = iface->object();
    QString what =
        o ? QString::fromLatin1(o->metaObject()->className())
          : QStringLiteral("role %1 \"%2\"").arg(int(iface->role())).arg(iface->text(QAccessible::Name));
    if (o && !o->objectName().isEmpty()) what += u' ' + o->objectName();
    return what;
}

// The faults of one window's tree, each as "where: what".
class TreeWalk {
public:
    QStringList problems;

    void walk(QAccessibleInterface* iface, const QString& where) {
        if (!iface || !iface->isValid()) return;
        const QAccessible::State state = iface->state();
        if (state.invisible) return;
        const QAccessible::Role role = iface->role();
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (isControl(role) && name.isEmpty())
            problems << where + QStringLiteral(": no name: ") + describe(iface);
        if (role == QAccessible::ComboBox) {
            const QString value = iface->text(QAccessible::Value).trimmed();
            if (!value.isEmpty() && name == value)
                problems << where + QStringLiteral(": list named by its value: ") + value + u' ' +
                                describe(iface);
        }
        if (isGrid(role)) {
            checkCells(iface, where);
            return; // the cells are the grid's, looked at above
        }
        const int count = iface->childCount();
        for (int i = 0; i < count; ++i)
            walk(iface->child(i), where);
    }

private:
    void checkCells(QAccessibleInterface* iface, const QString& where) {
        QAccessibleTableInterface* table = iface->tableInterface();
        // One blank row is an empty list waiting for its first line.
        if (!table || table->rowCount() < 2 || table->columnCount() == 0) return;
        const int rows = std::min(table->rowCount(), 40);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                QAccessibleInterface* cell = table->cellAt(r, c);
                if (!cell) continue;
                if (!cell->text(QAccessible::Name).trimmed().isEmpty() ||
                    !cell->text(QAccessible::Value).trimmed().isEmpty())
                    return;
            }
        problems << where + QStringLiteral(": cells expose no text (%1 rows): ").arg(table->rowCount()) +
                        describe(iface);
    }
};

// Walks a window and adds its faults to `problems`, with `where` in front of each.
void walkWindow(QWidget* window, const QString& where, QStringList& problems) {
    TreeWalk walk;
    walk.walk(QAccessible::queryAccessibleInterface(window), where);
    problems << walk.problems;
}

void collectActions(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            collectActions(a->menu(), out);
        else if (!a->isSeparator())
            out << a;
    }
}

// Commands that leave the program, go to the network or a browser, or replace the book.
const std::set<QString> kNotWalked = {
    QStringLiteral("exitAction"),        QStringLiteral("helpAction"),
    QStringLiteral("pageHelpAction"),    QStringLiteral("webSiteAction"),
    QStringLiteral("checkUpdateAction"), QStringLiteral("fileOpenAction"),
    QStringLiteral("fileNewAction"),     QStringLiteral("fileSaveAsAction"),
    QStringLiteral("printAction"),       QStringLiteral("backupRestoreAction"),
};

// Runs `open` and walks every window that it shows (a dialog over a dialog too), closing each
// after its walk, the innermost first.
// Returns how many windows were walked.
int walkWhatOpens(const QString& name, const std::function<void()>& open, QStringList& problems,
                  const std::function<void(QWidget*)>& inside = {}) {
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
    auto* timer = new QTimer;
    timer->setInterval(20);
    std::set<QWidget*> walked;
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || !shown->isVisible() || walked.count(shown)) return;
        walked.insert(shown);
        // Qt's own message boxes and file dialogs are not this program's.
        if (shown->inherits("QMessageBox") || shown->inherits("QFileDialog") ||
            shown->inherits("QPrintDialog")) {
            shown->close();
            return;
        }
        walkWindow(shown, name + QStringLiteral(" / ") + shown->windowTitle(), problems);
        if (inside) inside(shown);
        if (auto* dialog = qobject_cast<QDialog*>(shown))
            dialog->reject();
        else
            shown->close();
    });
    timer->start();
    open();
    QApplication::processEvents();
    timer->stop();
    delete timer;
    // Windows that stay without holding the program (the event list, the balances).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || before.count(w) || walked.count(w) || w->inherits("QMenu")) continue;
        walkWindow(w, name + QStringLiteral(" / ") + w->windowTitle(), problems);
        walked.insert(w);
        w->close();
    }
    return int(walked.size());
}

// The first object under `iface` (itself included) with that role and name, or null.
QAccessibleInterface* findObject(QAccessibleInterface* iface, QAccessible::Role role, const QString& name) {
    if (!iface || !iface->isValid() || iface->state().invisible) return nullptr;
    if (iface->role() == role && iface->text(QAccessible::Name) == name) return iface;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* found = findObject(iface->child(i), role, name)) return found;
    return nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    // A started window on a book with a few entries of this month, shown at a common size.
    struct Started {
        ShellHome home;
        ScriptedMessages messages{{}, 0};
        ScriptedPrompts prompts;
        MainWindow window{home.context};

        Started() {
            window.startUp({}, home.root());
            Ledger& book = window.book()->ledger();
            RecordTag* cash = book.accountByName(u"現金支払");
            const MDate today = MDate::today();
            int amount = 198;
            for (const char16_t* goods : {u"キャベツ", u"牛乳", u"給与", u"電気代"}) {
                EntryFields f;
                f.date = today;
                f.goods = book.goods().findBookable(goods) ? book.goods().findBookable(goods)->id() : 0;
                if (!f.goods) continue;
                f.amount = amount;
                amount += 1000;
                f.account = cash->slot;
                storeEntry(book, nullptr, f, u"メモ");
            }
            window.resize(1200, 800);
            window.show();
            window.activateWindow();
            window.moveToDate(today);
        }
    };

private slots:
    void everyPageAndViewReadsWhole() {
        Started s;
        QStringList problems;
        auto* tabs = test::child<QTabWidget>(s.window, "pageTabs");
        for (int page = 0; page < tabs->count(); ++page) {
            s.window.showPage(MainWindow::Page(page));
            const QString where = tabs->tabText(page).trimmed();
            walkWindow(&s.window, where, problems);
            // The views and sheets of the page, each as shown by its button.
            const QStringList viewButtons = {
                "receiptInputButton",    "accountViewButton", "dayViewButton", "sixMonthViewButton",
                "twelveMonthViewButton", "searchViewButton",  "tagViewButton", "shopViewButton",
                "categoryViewButton",    "sixMonthButton"};
            for (const QString& name : viewButtons) {
                auto* button = tabs->widget(page)->findChild<QAbstractButton*>(name);
                if (!button || !button->isVisible()) continue;
                button->click();
                walkWindow(&s.window, where + QStringLiteral(" / ") + button->text(), problems);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // The date picker pops up over the window; a screen reader finds it among the program's
    // windows, with its buttons, its months and days each an object of its own.
    void theDatePickerIsInTheTreeWithItsDaysAndButtons() {
        Started s;
        s.window.moveToDate(MDate::make(2025, 3, 7));
        test::child<QToolButton>(s.window, "dateButton")->click();
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* picker = nullptr;
        for (int i = 0; i < app->childCount() && !picker; ++i)
            if (app->child(i)->text(QAccessible::Name) == QStringLiteral("日付の選択"))
                picker = app->child(i);
        QVERIFY(picker);
        QCOMPARE(picker->parent()->role(), QAccessible::Application);
        for (const QString& button :
             {QStringLiteral("前年"), QStringLiteral("翌年"), QStringLiteral("今日へ"), QStringLiteral("OK")})
            QVERIFY2(findObject(picker, QAccessible::Button, button), qPrintable(button));
        QAccessibleInterface* day =
            findObject(picker, QAccessible::Cell, QStringLiteral("2025年03月07日(金)"));
        QVERIFY(day);
        QVERIFY(day->state().selected);
        QAccessibleInterface* month = findObject(picker, QAccessible::Cell, QStringLiteral("3月"));
        QVERIFY(month);
        QVERIFY(month->state().selected);
        QVERIFY(!findObject(picker, QAccessible::Cell, QStringLiteral("4月"))->state().selected);
        QApplication::activePopupWidget()->close();
        for (int i = 0; i < app->childCount(); ++i)
            QVERIFY(app->child(i)->text(QAccessible::Name) != QStringLiteral("日付の選択"));
    }

    // The receipt's blank last row, where a new line is typed, reads as such.
    void theReceiptsBlankRowSaysWhatItIs() {
        Started s;
        s.window.showPage(MainWindow::Page::Input, InputSheet::Receipt);
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(test::child<QTableWidget>(s.window, "lineList"));
        QAccessibleTableInterface* table = list->tableInterface();
        const int last = table->rowCount() - 1;
        QCOMPARE(table->cellAt(last, 0)->text(QAccessible::Name), QStringLiteral("新しい行"));
        for (int c = 1; c < table->columnCount(); ++c)
            QVERIFY(!table->cellAt(last, c)->text(QAccessible::Name).trimmed().isEmpty());
    }

    void everyDialogReadsWhole() {
        Started s;
        QStringList problems;
        QList<QAction*> actions;
        for (QAction* top : s.window.menuBar()->actions())
            if (top->menu()) collectActions(top->menu(), actions);
        for (QAction* action : actions) {
            if (kNotWalked.count(action->objectName()) || !action->isEnabled() || !action->isVisible())
                continue;
            s.window.showPage(MainWindow::Page::Input);
            walkWhatOpens(
                action->text().remove(u'&'), [action] { action->trigger(); }, problems);
        }
        // Dialogs opened from dialogs and from the buttons of the pages.
        s.window.showPage(MainWindow::Page::Settings);
        int nested = 0;
        walkWhatOpens(
            QStringLiteral("口座の管理"),
            [&] { test::child<QPushButton>(s.window, "accountListButton")->click(); }, problems,
            [&](QWidget* list) {
                if (list->objectName() != QLatin1String("AccountListDialog")) return;
                nested += walkWhatOpens(
                    QStringLiteral("口座の管理 / 選択口座を編集"),
                    [&] { test::child<QPushButton>(*list, "editButton")->click(); }, problems);
            });
        QCOMPARE(nested, 1);
        QVERIFY(walkWhatOpens(
                    QStringLiteral("お店の管理"),
                    [&] { test::child<QPushButton>(s.window, "shopManagerButton")->click(); }, problems) > 0);
        s.window.showPage(MainWindow::Page::Input);
        QVERIFY(walkWhatOpens(
                    QStringLiteral("日付"),
                    [&] { test::child<QToolButton>(s.window, "dateButton")->click(); }, problems) > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }
};

TAVIMO_APP_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
