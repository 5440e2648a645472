// Where the main window comes back after a close and reopen, with window frames as a window
// manager draws them: the stored top and left are the frame's, and reopening puts the frame
// there. Runs offscreen with frames; under xvfb-run with a window manager (QT_QPA_PLATFORM=xcb)
// it also shows a start-up prompt making the native window before the window is placed.
#include "ShellTestSupport.h"
#include "app/dialogs/PasswordPromptDialog.h"
#include "app/shell/BookSession.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace tavimo;
using test::ScriptedMessages;
using test::ShellHome;

class PlacementTest : public QObject {
    Q_OBJECT

    struct Stored {
        int top, left, height, width;
        bool operator==(const Stored&) const = default;
    };
    static Stored stored(MainWindow& window) {
        const BookSettingsBlock& s = window.book()->settings();
        return {s.windowTop(), s.windowLeft(), s.windowHeight(), s.windowWidth()};
    }

private slots:
    void framesAreDrawn() {
        // Without frames the test below could not tell the frame from the client area.
        QWidget probe;
        probe.setGeometry(100, 100, 200, 100);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QTRY_VERIFY(probe.frameGeometry() != probe.geometry());
    }

    void reopenedFiveTimesAtTheSamePlace_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("open book") << QString();
        // The prompt comes before the window is placed, as a dialog over the hidden window.
        QTest::newRow("locked book") << QStringLiteral("abcd1234");
    }
    void reopenedFiveTimesAtTheSamePlace() {
        QFETCH(QString, password);
        ShellHome home;
        home.prepareData();
        QVERIFY(ShellHome::makeBook(home.data() + QStringLiteral("/ユーザーの家計簿.tdb"), password));
        const QPoint chosen(300, 200);
        std::optional<Stored> first;
        QRect client;
        for (int run = 0; run <= 5; ++run) {
            ScriptedMessages messages;
            if (!password.isEmpty())
                test::whenDialogShows([password](QWidget* dialog) {
                    auto* prompt = qobject_cast<PasswordPromptDialog*>(dialog);
                    if (!prompt) {
                        dialog->close();
                        return;
                    }
                    QTest::keyClicks(test::child<QLineEdit>(*prompt, "passwordEdit"), password);
                    test::child<QPushButton>(*prompt, "okButton")->click();
                });
            MainWindow window(home.context);
            QVERIFY(window.startUp({}, home.root()));
            QVERIFY(window.book());
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Framed, with the frame where it is to be (a window manager frames a window a moment
            // after it is mapped).
            const auto framedAt = [&window](const QPoint& at) {
                return window.frameGeometry() != window.geometry() && window.frameGeometry().topLeft() == at;
            };
            if (run == 0) {
                // The user puts the window somewhere else than the centre.
                QTRY_VERIFY(window.frameGeometry() != window.geometry());
                window.resize(1200, 800);
                window.move(chosen);
                QTRY_VERIFY(framedAt(chosen));
                client = window.geometry();
            } else {
                QTRY_VERIFY2(framedAt(chosen), qPrintable(QStringLiteral("frame at %1,%2")
                                                              .arg(window.frameGeometry().x())
                                                              .arg(window.frameGeometry().y())));
                QTRY_COMPARE(window.geometry(), client);
                if (!first) first = stored(window);
                QCOMPARE(QPoint(first->left, first->top), chosen);
                QCOMPARE(stored(window), *first);
            }
            QVERIFY(window.close());
        }
    }
};

TAVIMO_APP_TEST_MAIN_FRAMES(PlacementTest, true)
#include "tst_placement.moc"
