// The user guide installed with the program: every help key the program can ask for has its
// page, and F1 on each page opens that page of the guide when no help address is set.
#include "ShellTestSupport.h"
#include "app/pages/PageFrame.h"
#include "app/shell/GuidePages.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/WebAddresses.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

using namespace tavimo;

// Stands for the desktop's browser: records what it was asked to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    // Registers this object for file and https addresses, so QDesktopServices::openUrl calls with
    // those schemes in this process reach open() and no real browser starts.
    OpenedAddresses() {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Removes both handlers when the recorder goes, so no later test sends addresses to an object
    // that no longer exists.
    ~OpenedAddresses() override {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Every address the handlers received, in arrival order; each test clears it before the action
    // it checks.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class GuideTest : public QObject {
    Q_OBJECT

private slots:
    // For each help key, the local address must name a file that opens; if the address has a
    // fragment, the page text must hold an id attribute equal to it, e.g. a fragment "x" needs
    // id="x" in the HTML.
    void everyHelpKeyHasItsPageAndAnchor() {
        const QString folder = findGuideFolder();
        // An empty folder name means no guide was found, and the test stops here instead of
        // reporting every key as lacking a page.
        QVERIFY2(!folder.isEmpty(), "the guide is not built beside the program");
        for (const QString& key : guideHelpKeys()) {
            const QUrl address = localGuideAddress(folder, key);
            QFile page(address.toLocalFile());
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(key + QStringLiteral(": no page")));
            if (!address.fragment().isEmpty())
                QVERIFY2(QString::fromUtf8(page.readAll())
                             .contains(QStringLiteral("id=\"%1\"").arg(address.fragment())),
                         qPrintable(key + QStringLiteral(": no anchor ") + address.fragment()));
        }
    }

    void theProgramAsksOnlyForKeysTheGuideKnows() {
        const QStringList keys = guideHelpKeys();
        // The keys written in the program's sources (links and help buttons of dialogs and pages).
        const QRegularExpression literal(QStringLiteral("\"(help_[0-9a-z]+|selgoods)\""));
        // The app sources are reached from the test data folder, two levels up and then into app,
        // and every .cpp file below is read.
        QDirIterator sources(QStringLiteral(TAVIMO_TEST_DATA "/../../app"), {QStringLiteral("*.cpp")},
                             QDir::Files, QDirIterator::Subdirectories);
        int found = 0;
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(text); match.hasNext();) {
                const QString key = match.next().captured(1);
                // The file that defines the key list is skipped, because checking the list against
                // its own literals would prove nothing.
                if (sources.fileName() == QStringLiteral("GuidePages.cpp")) continue;
                ++found;
                QVERIFY2(keys.contains(key), qPrintable(sources.fileName() + QStringLiteral(": ") + key));
            }
        }
        // Fails if the pattern or the source path matched nothing, so the loop cannot pass without
        // checking any key.
        QVERIFY(found > 0);
        // The help numbers of the pages.
        test::ShellHome home;
        test::ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        for (Page page : {Page::Input, Page::Summary, Page::Chart, Page::Calendar, Page::Budget,
                          Page::Shopping, Page::Goods, Page::Settings})
            QVERIFY(keys.contains(helpKeyForNumber(window.page(page)->helpNumber())));
    }

    void f1OnEachPageOpensItsGuidePage() {
        test::ShellHome home;
        test::ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OpenedAddresses browser;
        const struct {
            Page page;
            const char* file;
        } expected[] = {{Page::Input, "day-input.html"}, {Page::Summary, "summary.html"},
                        {Page::Chart, "charts.html"},    {Page::Calendar, "calendar.html"},
                        {Page::Budget, "budget.html"},   {Page::Shopping, "goods.html"},
                        {Page::Goods, "goods.html"},     {Page::Settings, "settings.html"}};
        for (const auto& step : expected) {
            window.showPage(step.page);
            // Cleared for each page so the size check counts only this F1.
            browser.opened.clear();
            // F1 goes to the focused widget, where a user's key press would arrive; if nothing has
            // focus, the window gets it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F1);
            QCOMPARE(browser.opened.size(), 1);
            const QUrl url = browser.opened.front();
            QVERIFY(url.isLocalFile());
            // Shopping and Goods both expect goods.html, so two pages may share one guide file.
            QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), QString::fromLatin1(step.file));
            QVERIFY(QFileInfo(url.toLocalFile()).isFile());
        }
        // No message box may come up during any of the eight F1 presses.
        QVERIFY(messages.empty());
    }

    void aHelpAddressSetByTheUserWinsOverTheGuide() {
        test::ShellHome home;
        test::ScriptedMessages messages;
        MainWindow window(home.context);
        QVERIFY(window.startUp({}, home.root()));
        {
            // The inner scope destroys the QSettings object, which writes the stored address to
            // the file before the opener reads it.
            QSettings store(home.settingsFile(), QSettings::IniFormat);
            setHelpAddress(store, QStringLiteral("https://help.example/tavimo/help/"));
        }
        OpenedAddresses browser;
        // The opener is called directly with a key; with an address stored, the key plus ".shtml"
        // is appended to that address, and only that one address may be opened.
        HelpOpener::instance().open(QStringLiteral("help_24"));
        QCOMPARE(browser.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://help.example/tavimo/help/help_24.shtml"))});
    }
};

QTEST_MAIN(GuideTest)
#include "tst_guide.moc"
