// The update notice against a server on this machine only: fetched, deciphered and shown, not
// fetched again for seven days, followed once, damaged files dropped quietly; and with no
// notice address set the program makes no network connection at all. Also the help commands.
#include "ShellTestSupport.h"

#include "app/dialogs/AboutDialog.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/UpdateNotifier.h"
#include "app/shell/WebAddresses.h"
#include "foundation/UpdateNotice.h"

#include <QDesktopServices>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QUrl>

using namespace tavimo;
using test::ScriptedMessages;

namespace {

// Answers every request on the loopback address with one status and body, and counts the
// connections made to it.
class LocalServer : public QObject {
public:
    // Listens on the loopback address on a port the system picks, so tests can run side by side. A
    // failed listen is recorded as a test failure and returns from the constructor.
    LocalServer() {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the loop takes
            // every pending one. Each counts once, whether or not it ever sends a request.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                // The bytes of a request build up across readyRead calls until the blank line that
                // ends the headers arrives. Only then is an answer sent, once per request.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n")) return;
                    // The second space-separated word of the request line is the path. For
                    // example, "GET /tavimo/RodirAde.dat HTTP/1.1" gives "/tavimo/RodirAde.dat".
                    paths << request.split(' ').value(1);
                    request.clear();
                    // Content-Length lets the client find the end of the body. "Connection: close"
                    // together with the disconnect makes every fetch a new connection, which the
                    // counts in the tests rely on.
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                // The socket is the context of both connections, so they go with it when it is
                // deleted after the peer closes.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The path here is the one the first test expects in paths.
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/tavimo/RodirAde.dat").arg(server.serverPort());
    }
    // Enciphers a notice with the given number, a fixed caption and a fixed target, and serves it.
    // Status is set back to 200 in case a test changed it.
    void serve(int number) {
        Notice n;
        n.number = number;
        n.caption = u"新しい版があります";
        n.target = u"https://example.org/new";
        const std::string file = encipherNotice(n);
        body = QByteArray(file.data(), qsizetype(file.size()));
        status = 200;
    }

    QTcpServer server;
    // Counts TCP connections, not requests. The proxy test reads it as the number of requests sent
    // through the proxy.
    int connections = 0;
    int status = 200;
    QByteArray body;
    QByteArray request;
    QList<QByteArray> paths;
};

// Catches the addresses the program opens instead of starting a browser.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    // Registers this object as the handler of the three schemes, so QDesktopServices::openUrl
    // calls the slot named "open" instead of starting a browser. That call by name is why the
    // class needs Q_OBJECT, and why the destructor must unregister before the object goes.
    OpenedAddresses() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedAddresses() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// Runs one check and gives whether a notice is shown.
bool runCheck(UpdateNotifier& notifier, int interval, bool forced) {
    // The spy is made before check, so it also catches a finished signal sent inside check itself.
    QSignalSpy finished(&notifier, &UpdateNotifier::finished);
    notifier.check(interval, forced);
    // Waits only if nothing was sent yet. After 5 seconds with no signal the check counts as "not
    // shown".
    if (finished.isEmpty() && !finished.wait(5000)) return false;
    return finished.first().first().toBool();
}

} // namespace

class UpdateNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void aNoticeIsShownUntilFollowedAndFetchedEverySevenDays() {
        LocalServer server;
        // Notice number 401 is later compared with the number kept in update after following.
        server.serve(401);
        test::TempDir folder;
        const QString copy = QString::fromStdString(folder.path().string()) + "/Tavimo/RodirAde.dat";
        OpenedAddresses browser;
        ScriptedMessages messages;
        // Zero means never checked, so the first check with a 7-day interval fetches.
        uint32_t update = 0;
        {
            UpdateNotifier notifier(server.address(), copy, update);
            QVERIFY(runCheck(notifier, 7, false));
            QCOMPARE(server.connections, 1);
            QCOMPARE(server.paths, QList<QByteArray>({"/tavimo/RodirAde.dat"}));
            QCOMPARE(notifier.notice()->caption, MString(u"新しい版があります"));
            QVERIFY(QFileInfo::exists(copy));
            // MDate(update) with dateOnly drops the number of the followed notice, which update
            // also holds, before comparing with today.
            QCOMPARE(MDate(update).dateOnly().word(), MDate::today().dateOnly().word());
        }
        {
            // The next start within seven days shows the kept copy without a request.
            UpdateNotifier notifier(server.address(), copy, update);
            // Still one connection: the copy saved by the first check is read instead of fetching.
            QVERIFY(runCheck(notifier, 7, false));
            QCOMPARE(server.connections, 1);
            // follow opens the target through the scheme handler, keeps the notice number in
            // update's low ten bits (mask 0x3FF, and 401 fits), and deletes the copy.
            notifier.follow();
            QCOMPARE(browser.opened, QStringList({"https://example.org/new"}));
            QCOMPARE(int(update & 0x3FF), 401);
            QVERIFY(!QFileInfo::exists(copy));
        }
        {
            // Fetched again, the same notice shows nothing and goes; a newer one shows.
            UpdateNotifier notifier(server.address(), copy, update);
            // Forced with interval 0, the check fetches again (connection 2). The notice is number
            // 401, the one already followed, so nothing shows and no copy is kept.
            QVERIFY(!runCheck(notifier, 0, true));
            QCOMPARE(server.connections, 2);
            QVERIFY(!QFileInfo::exists(copy));
            // The same notifier fetches again and gets the body for 402, which differs from the
            // followed 401, so it shows.
            server.serve(402);
            QVERIFY(runCheck(notifier, 0, true));
            QCOMPARE(notifier.notice()->number, 402);
        }
        // None of these steps showed a message box.
        QVERIFY(messages.empty());
    }

    void damagedFilesAndRefusalsAreDroppedQuietly_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Three ways a fetch can fail: a body shorter than a notice; a body of the notice size
        // that does not decipher; and an HTTP error status.
        QTest::newRow("too short") << 200 << QByteArray(100, 'x');
        QTest::newRow("foreign") << 200 << QByteArray(int(kNoticeSize), 'x');
        QTest::newRow("not found") << 404 << QByteArray("gone");
    }
    void damagedFilesAndRefusalsAreDroppedQuietly() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LocalServer server;
        server.status = status;
        server.body = body;
        test::TempDir folder;
        const QString copy = QString::fromStdString(folder.path().string()) + "/Tavimo/RodirAde.dat";
        ScriptedMessages messages;
        uint32_t update = 0;
        UpdateNotifier notifier(server.address(), copy, update);
        QVERIFY(!runCheck(notifier, 7, false));
        QCOMPARE(server.connections, 1);
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(messages.empty());
        // The date of the check is kept only when the server answered below 400. So "too short"
        // and "foreign" (200) set update, while "not found" (404) leaves it 0 and the next start
        // asks again.
        QCOMPARE(update != 0, status < 400);
    }

    // Every request of the program is sent through a proxy on this machine, which counts them:
    // with no notice address the start-up and the check command send none.
    void withoutANoticeAddressNoConnectionIsMade() {
        LocalServer proxy;
        // Sends every request of the application through the counting server, which takes the
        // place of an HTTP proxy.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.server.serverPort()));
        ScriptedMessages messages;
        {
            // The counting works: a request to any host reaches the proxy.
            uint32_t update = 0;
            test::TempDir folder;
            UpdateNotifier notifier(QStringLiteral("http://notice.invalid/tavimo/RodirAde.dat"),
                                    QString::fromStdString(folder.path().string()) + "/c.dat", update);
            // The host is under .invalid, yet the request still reaches the proxy, since the proxy
            // is asked for the host. The result is ignored; only the count matters.
            runCheck(notifier, 7, false);
            QCOMPARE(proxy.connections, 1);
        }
        // Reset so that only the start-up, the command and the empty notifier below are counted.
        proxy.connections = 0;
        {
            test::ShellHome home;
            MainWindow window(home.context);
            window.startUp({}, home.root());
            QVERIFY(window.book());
            test::trigger(window, "checkUpdateAction");
            // The wait gives any request that the start-up or the command might send time to reach
            // the proxy.
            QTest::qWait(300);
            QCOMPARE(test::messageTexts(messages).last(),
                     QStringLiteral("更新情報の確認先が設定されていません。"));
            QVERIFY(!test::child<QPushButton>(window, "noticeLink")->isVisible());
        }
        uint32_t update = 0;
        // An empty address: the check must end with nothing shown and no request made.
        UpdateNotifier empty(QString(), QStringLiteral("/nonexistent/c.dat"), update);
        QVERIFY(!runCheck(empty, 0, true));
        QCOMPARE(empty.requests(), 0);
        QCOMPARE(proxy.connections, 0);
        // Set back so later tests do not send through a proxy that is gone.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void theNoticeOfTheStartUpShowsAsALink() {
        LocalServer server;
        server.serve(398);
        test::ShellHome home;
        {
            // Written in its own block, so the QSettings is destroyed and the file flushed before
            // the window reads it.
            QSettings store(home.settingsFile(), QSettings::IniFormat);
            setNoticeAddress(store, server.address());
            // Last checked long ago.
            store.setValue(QStringLiteral("update"), qint64(MDate::make(2020, 1, 1).word()));
        }
        ScriptedMessages messages;
        OpenedAddresses browser;
        MainWindow window(home.context);
        window.startUp({}, home.root());
        auto* link = test::child<QPushButton>(window, "noticeLink");
        // The fetch is asynchronous, so the visibility is polled.
        QTRY_VERIFY(link->isVisible());
        QCOMPARE(link->text(), QStringLiteral("新しい版があります"));
        QCOMPARE(server.connections, 1);
        test::trigger(window, "checkUpdateAction");
        // With a notice already shown, the check command answers with one message pointing to
        // where the link is.
        QTRY_COMPARE(messages.shown().size(), size_t(1));
        QCOMPARE(test::messageTexts(messages).first(),
                 QStringLiteral("更新情報があります。\n「家計簿をつける」ページの下欄をご覧ください。"));
        // Clicking the link follows the notice: its target is opened and the link hides.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(browser.opened, QStringList({"https://example.org/new"}));
        QVERIFY(!link->isVisible());
    }

    void helpPagesOpenUnderTheHelpAddressOnly() {
        test::ShellHome home;
        ScriptedMessages messages;
        OpenedAddresses browser;
        MainWindow window(home.context);
        window.startUp({}, home.root());
        // Without the guide installed beside the program (the guide's own test covers it).
        HelpOpener::instance().setGuideFolder(home.root());
        test::trigger(window, "helpAction");
        HelpOpener::instance().setGuideFolder(QString());
        QCOMPARE(test::messageTexts(messages), QStringList({"ヘルプのアドレスが設定されていません。"}));
        QVERIFY(browser.opened.isEmpty());
        {
            const auto store = window.openSettingsStore();
            // The store is released at the end of the block, so the address is saved before the
            // next help command.
            setHelpAddress(*store, QStringLiteral("https://help.example/tavimo/help"));
        }
        test::trigger(window, "helpAction");
        HelpOpener::instance().openNumber(14);
        HelpOpener::instance().openNumber(430);
        HelpOpener::instance().open(QStringLiteral("../x?y"));
        // The help command opens index.shtml. Numbers map to page keys as in the table below: 14
        // to help_10, 430 to help_430. "../x?y" gives xy.shtml, so neither the climb nor the query
        // reaches the address.
        QCOMPARE(browser.opened, QStringList({"https://help.example/tavimo/help/index.shtml",
                                              "https://help.example/tavimo/help/help_10.shtml",
                                              "https://help.example/tavimo/help/help_430.shtml",
                                              "https://help.example/tavimo/help/xy.shtml"}));
        // The help button of the page shown: the calendar's button differs from its F1 page; the
        // shopping list has none.
        auto* pageHelp = test::child<QToolButton>(window, "pageHelpButton");
        // Only the opens from the page help button are compared below.
        browser.opened.clear();
        window.showPage(Page::Calendar);
        QTest::mouseClick(pageHelp, Qt::LeftButton);
        window.showPage(Page::Summary);
        QTest::mouseClick(pageHelp, Qt::LeftButton);
        QCOMPARE(browser.opened, QStringList({"https://help.example/tavimo/help/help_510.shtml",
                                              "https://help.example/tavimo/help/help_301.shtml"}));
        window.showPage(Page::Shopping);
        // The shopping page has no help page, so its button is hidden.
        QVERIFY(!pageHelp->isVisibleTo(&window));
        // Each pair is a number and the key that helpKeyForNumber must return for it.
        const QString keys[][2] = {
            {"14", "help_10"}, {"66", "help_a0"}, {"99", "index"}, {"101", "help_101"}};
        for (const auto& k : keys)
            QCOMPARE(helpKeyForNumber(k[0].toInt()), k[1]);
        // Addresses with schemes like these are refused by isOpenableAddress.
        QVERIFY(!isOpenableAddress(QStringLiteral("javascript:alert(1)")));
        QVERIFY(!isOpenableAddress(QStringLiteral("cmd:/c calc")));

        bool about = false;
        // The callback records whether the dialog shown is the about dialog, then closes it with
        // Escape, so trigger returns.
        test::whenDialogShows([&](QWidget* dialog) {
            about = qobject_cast<AboutDialog*>(dialog) != nullptr;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        test::trigger(window, "aboutAction");
        QVERIFY(about);
    }
};

TAVIMO_APP_TEST_MAIN(UpdateNoticeTest)
#include "tst_updatenotice.moc"
