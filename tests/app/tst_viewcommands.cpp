// The look the view commands change: the font-size buttons, the colour scheme on the pages, and
// the tool tips of list cells too narrow for their text.
#include "ShellTestSupport.h"
#include "app/commands/ViewCommands.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/pages/PageFrame.h"
#include "app/shell/BookSession.h"
#include "app/shell/ColourSchemes.h"
#include "app/widgets/WatchBarPanel.h"
#include "ledger/BookSettings.h"

#include <QDialog>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>

using namespace tavimo;
using test::ScriptedMessages;

class ViewCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void fontSizeButtonsSetTheFontAndShowWhichIsInUse() {
        test::ShellHome home;
        ScriptedMessages messages;
        auto window = std::make_unique<MainWindow>(home.context);
        window->startUp({}, home.root());
        auto* small = test::child<QToolButton>(*window, "smallFontButton");
        auto* middle = test::child<QToolButton>(*window, "middleFontButton");
        auto* large = test::child<QToolButton>(*window, "largeFontButton");
        QTest::mouseClick(large, Qt::LeftButton);
        // The large button gives 12 points, both in the kept settings and in the window font.
        QCOMPARE(window->appSettings().fontSize, 12);
        QCOMPARE(window->font().pointSize(), 12);
        // The size in use is shown by the checked button, in bold. The other two are unchecked.
        QVERIFY(large->isChecked() && large->font().bold());
        QVERIFY(!middle->isChecked() && !small->isChecked());
        QTest::mouseClick(small, Qt::LeftButton);
        QCOMPARE(window->font().pointSize(), 9);
        QVERIFY(small->isChecked() && !large->isChecked());
        TAVIMO_VERIFY_CONTROLS_NAMED(*window);
        // Destroying the window keeps its settings, which the next start in the same home reads
        // back as 9 points.
        window.reset();
        // Kept for the next start.
        MainWindow later(home.context);
        later.startUp({}, home.root());
        QCOMPARE(later.font().pointSize(), 9);
        QVERIFY(test::child<QToolButton>(later, "smallFontButton")->isChecked());
        QVERIFY(messages.empty());
    }

    // A double click on the watch bars opens the book settings on their menu-bar page.
    void doubleClickOnTheWatchBarsOpensTheirSettings() {
        test::ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        window.startUp({}, home.root());
        int tab = -1;
        // Records the tab the settings dialog opened on, then rejects it so the modal loop ends
        // and the double click returns.
        test::whenDialogShows([&tab](QWidget* dialog) {
            if (auto* settings = qobject_cast<BookSettingsDialog*>(dialog))
                tab = settings->tabs->currentIndex();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::mouseDClick(window.findChild<WatchBarPanel*>(), Qt::LeftButton);
        QCOMPARE(tab, int(BookSettingsDialog::MenuBarTab));
    }

    void everyPageTakesTheColoursOfTheScheme() {
        test::ShellHome home;
        ScriptedMessages messages;
        MainWindow window(home.context);
        window.startUp({}, home.root());
        for (int scheme : {0, 3}) {
            // The scheme byte is written straight into the book settings. The pages change only
            // once applyLook runs.
            window.book()->settings().bytes[BookSettingsBlock::kColourScheme] = uint8_t(scheme);
            window.applyLook();
            for (Page page : {Page::Input, Page::Summary, Page::Chart, Page::Calendar}) {
                const QPalette p = window.page(page)->palette();
                // Base takes entry 2 of the scheme and the active highlight entry 7, on every page
                // listed.
                QCOMPARE(p.color(QPalette::Base), colourScheme(scheme)[2]);
                QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), colourScheme(scheme)[7]);
            }
        }
    }

    void aCellTooNarrowForItsTextShowsItAsATip() {
        QTableWidget table(2, 1);
        // A 40-pixel column is too narrow for the long name but wide enough for the one-character
        // one.
        table.setColumnWidth(0, 40);
        const QString longText = QStringLiteral("とても長い品名のセルの内容");
        table.setItem(0, 0, new QTableWidgetItem(longText));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("短")));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        bool hints = true;
        // The function is read at each tool tip event, so setting hints to false later turns the
        // tips off without a new filter.
        ListTooltips tips([&] { return hints; });
        // Installed on the application so it sees the tool tip events sent to the table's
        // viewport.
        qApp->installEventFilter(&tips);
        // Hides any earlier tip and waits for it to go, so a stale tip is not read as the answer.
        // It then sends a ToolTip help event at the centre of the row's cell and returns the text
        // shown, or an empty string if none.
        const auto tipAt = [&](int row) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(still shown)");
            const QPoint at = table.visualItemRect(table.item(row, 0)).center();
            QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(table.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(0), longText);
        // The short text fits the column, so no tip shows.
        QCOMPARE(tipAt(1), QString());
        hints = false;
        // With hints off, even the clipped cell shows no tip.
        QCOMPARE(tipAt(0), QString());
        // Removed before tips is destroyed at the end of the function.
        qApp->removeEventFilter(&tips);
    }
};

TAVIMO_APP_TEST_MAIN(ViewCommandsTest)
#include "tst_viewcommands.moc"
