// The calculator window as a person uses it: typing into the field that opened it, the buttons,
// both roundings of a percentage, Enter handing the result back, Esc and hiding.
#include "ShellTestSupport.h"
#include "app/dialogs/CalculatorWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace tavimo;

namespace {
// A page with an amount field and a memo field, as the owners of the calculator have.
struct CalculatorPage {
    CalculatorPage() {
        auto* layout = new QVBoxLayout(&widget);
        amount = new QLineEdit(&widget);
        memo = new QLineEdit(&widget);
        layout->addWidget(amount);
        layout->addWidget(memo);
        widget.move(100, 100);
        widget.show();
        widget.activateWindow();
    }
    QWidget widget;
    QLineEdit* amount;
    QLineEdit* memo;
};
} // namespace

class CalculatorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { calc = new CalculatorWindow; }
    void cleanup() { delete calc; }

    void opensBesideTheFieldWithItsValueAsAResult() {
        CalculatorPage page;
        page.amount->setText(QStringLiteral("1500"));
        calc->open(page.amount);
        QVERIFY(calc->isVisible());
        QVERIFY(calc->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(calc->windowTitle(), QStringLiteral(" Calculator"));
        QCOMPARE(calc->pos(), page.amount->mapToGlobal(QPoint(0, page.amount->height())));
        QCOMPARE(calc->display->text(), QStringLiteral("1,500. "));
        QVERIFY(calc->resultMark->isVisible());
        QTest::keyClicks(page.amount, "2");
        QCOMPARE(calc->display->text(), QStringLiteral("2  "));
        QVERIFY(!calc->resultMark->isVisible());
        QCOMPARE(page.amount->text(), QStringLiteral("1500")); // the field did not take the key
        QCOMPARE(calc->display->toolTip(), calc->display->text());

        // Above the given point when asked.
        calc->open(page.amount, QPoint(400, 500), true);
        QCOMPARE(calc->pos(), QPoint(400, 500 - calc->height()));
    }

    // Next to the panel that holds the field, never over it, and whole on the screen.
    void opensBesideThePanelInsideTheScreen() {
        CalculatorPage page;
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        struct Case {
            QRect panel;
            const char* where;
        } cases[] = {{QRect(work.left(), work.top() + 20, 300, 120), "right"},
                     {QRect(work.right() - 299, work.top() + 20, 300, 120), "left"},
                     {QRect(work.left(), work.bottom() - 119, work.width(), 120), "above"},
                     {QRect(work.left(), work.top(), work.width(), 120), "below"},
                     {QRect(work.left(), work.bottom() - 20, 300, 20), "right, raised into the screen"}};
        for (const Case& c : cases) {
            calc->openBeside(page.amount, c.panel);
            const QRect placed = calc->frameGeometry();
            QVERIFY2(work.contains(placed), c.where);
            QVERIFY2(!placed.intersects(c.panel), c.where);
        }
    }

    // Keys that edit the field reach it until the calculator has something of its own; an edit
    // of the field starts the calculator over from the field.
    void fieldEditingKeysReachTheField() {
        CalculatorPage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.widget));
        page.amount->setFocus();
        page.amount->setText(QStringLiteral("1500"));
        calc->open(page.amount);
        QTest::keyClick(page.amount, Qt::Key_Backspace);
        QCOMPARE(page.amount->text(), QStringLiteral("150"));
        QCOMPARE(calc->display->text(), QStringLiteral("150. "));
        QTest::keyClick(page.amount, Qt::Key_Left);
        QCOMPARE(page.amount->cursorPosition(), 2);
        QTest::keyClick(page.amount, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page.amount->selectedText(), QStringLiteral("150"));
        QVERIFY(calc->isVisible());

        // Once typed here, Backspace takes back the calculator's own digits.
        QTest::keyClicks(page.amount, "72");
        QTest::keyClick(page.amount, Qt::Key_Backspace);
        QCOMPARE(calc->display->text(), QStringLiteral("7  "));
        QCOMPARE(page.amount->text(), QStringLiteral("150"));
        QTest::keyClick(page.amount, Qt::Key_Return);
        QCOMPARE(page.amount->text(), QStringLiteral("7"));
    }

    void enterHandsTheResultBackToTheField() {
        CalculatorPage page;
        QSignalSpy returned(calc, &CalculatorWindow::valueReturned);
        calc->open(page.amount);
        QVERIFY(!calc->enterButton->isEnabled());
        QTest::keyClicks(page.amount, "1200+300-50");
        QCOMPARE(calc->display->text(), QStringLiteral("1,200 ＋ 300 － 50  "));
        QVERIFY(calc->enterButton->isEnabled());
        QTest::keyClick(page.amount, Qt::Key_Return);
        QCOMPARE(page.amount->text(), QStringLiteral("1450"));
        QCOMPARE(returned.count(), 1);
        QCOMPARE(returned.at(0).at(0).value<QLineEdit*>(), page.amount);
        QCOMPARE(calc->display->text(), QStringLiteral("1,450. "));

        // The letter keys and the "=" key.
        calc->open(page.amount);
        QTest::keyClicks(page.amount, "1000a8p");
        QCOMPARE(calc->display->text(), QStringLiteral("1,000 ＋ 80  "));
        QTest::keyClicks(page.amount, "=");
        QCOMPARE(calc->display->text(), QStringLiteral("1,080. "));
        QCOMPARE(page.amount->text(), QStringLiteral("1450")); // "=" hands nothing back
    }

    void percentagesRoundUpOrDownOnTheButtons() {
        CalculatorPage page;
        calc->open(page.amount);
        auto type = [this](std::initializer_list<QPushButton*> buttons) {
            for (QPushButton* b : buttons)
                QTest::mouseClick(b, Qt::LeftButton);
        };
        QPushButton** d = calc->digitButtons;
        QCOMPARE(calc->roundingButton->text(), QStringLiteral("UP"));
        type({d[1], d[0], d[0], d[1], calc->plusButton, d[3], calc->percentButton});
        QCOMPARE(calc->display->text(), QStringLiteral("1,001 ＋ 31  "));
        type({calc->clearButton});
        QCOMPARE(calc->display->text(), QStringLiteral("0  "));
        type({calc->roundingButton});
        QCOMPARE(calc->roundingButton->text(), QStringLiteral("DN"));
        type({d[1], d[0], d[0], d[1], calc->plusButton, d[3], calc->percentButton});
        QCOMPARE(calc->display->text(), QStringLiteral("1,001 ＋ 30  "));
        QTest::keyClick(page.amount, Qt::Key_Insert); // back to UP from the keyboard
        QCOMPARE(calc->roundingButton->text(), QStringLiteral("UP"));

        // 999 % of 1000 is 9990 either way; the fixed rates discount or add.
        type({calc->clearButton, d[1], calc->tripleZeroButton, calc->plusButton, d[9], d[9], d[9],
              calc->percentButton});
        QCOMPARE(calc->display->text(), QStringLiteral("1,000 ＋ 9,990  "));
        type({calc->clearButton, d[1], calc->tripleZeroButton, calc->fivePercentButton});
        QCOMPARE(calc->display->text(), QStringLiteral("1,000 － 50  "));
        QTest::keyClick(page.amount, Qt::Key_Delete);
        QTest::keyClicks(page.amount, "1000+");
        QTest::keyClick(page.amount, Qt::Key_End);
        QCOMPARE(calc->display->text(), QStringLiteral("1,000 ＋ 50  "));

        // "00" on an empty entry types nothing; Backspace brings the number back.
        type({calc->clearButton, calc->doubleZeroButton});
        QCOMPARE(calc->display->text(), QStringLiteral("0  "));
        QTest::keyClicks(page.amount, "1000+");
        QTest::keyClick(page.amount, Qt::Key_Backspace);
        QCOMPARE(calc->display->text(), QStringLiteral("1,000  "));
        type({calc->backspaceButton});
        QCOMPARE(calc->display->text(), QStringLiteral("100  "));

        // The Enter button works the sum out and hands it back.
        QSignalSpy returned(calc, &CalculatorWindow::valueReturned);
        type({calc->plusButton, d[5], calc->enterButton});
        QCOMPARE(page.amount->text(), QStringLiteral("105"));
        QCOMPARE(returned.count(), 1);
    }

    void escapeClosesWithoutHandingBackButLeavingTheFieldHandsBack() {
        CalculatorPage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.widget));
        page.amount->setFocus();
        page.amount->setText(QStringLiteral("10"));
        calc->open(page.amount);
        QTest::keyClicks(page.amount, "5");
        QTest::keyClick(page.amount, Qt::Key_Escape);
        QVERIFY(!calc->isVisible());
        QCOMPARE(page.amount->text(), QStringLiteral("10"));
        QVERIFY(page.widget.isVisible()); // Esc did not reach the page

        QSignalSpy returned(calc, &CalculatorWindow::valueReturned);
        calc->open(page.amount);
        QTest::keyClicks(page.amount, "+20");
        QTest::keyClick(page.amount, Qt::Key_Tab); // the field loses the focus
        QVERIFY(page.memo->hasFocus());
        QVERIFY(!calc->isVisible());
        QCOMPARE(page.amount->text(), QStringLiteral("30"));
        QCOMPARE(returned.count(), 0); // handed back quietly
        QCOMPARE(calc->target(), nullptr);
        QTest::keyClicks(page.memo, "7");
        QCOMPARE(page.memo->text(), QStringLiteral("7")); // keys reach fields again
    }

    void everyButtonHasAName() {
        for (QPushButton* b : calc->findChildren<QPushButton*>())
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        QVERIFY(!calc->display->accessibleName().isEmpty());
        QCOMPARE(calc->percentButton->toolTip(), QStringLiteral("最後の数値を割合と見なして計算します。"));
        QCOMPARE(CalculatorWindow::shared(), CalculatorWindow::shared());
    }

private:
    CalculatorWindow* calc = nullptr;
};

TAVIMO_APP_TEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
