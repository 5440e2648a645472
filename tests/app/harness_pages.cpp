// A harness that shows every page of the window at 800 x 600, 1366 x 768 and 1920 x 1080 with each
// of the three font sizes and saves a picture of each, named SIZE-POINTSpt-NN-PAGE.png:
//   build/bin/harness_pages OUT_FOLDER [BOOK.tdb]
// Without a book a new one with a few entries is shown. It runs on the offscreen platform unless
// another is set; with QT_SCALE_FACTOR=2 the pictures are of a doubled screen
// (scripts/screenshot --pages runs both).
#include "ShellTestSupport.h"
#include "app/shell/BookSession.h"
#include "ledger/EntryOps.h"
#include "ledger/Ledger.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

using namespace tavimo;

namespace {
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void addEntries(Ledger& book) {
    RecordTag* cash = book.accountByName(u"現金支払");
    const MDate today = MDate::today();
    int amount = 198;
    for (const char16_t* goods : {u"キャベツ", u"トイレットペーパー", u"牛乳", u"給与", u"電気代"}) {
        GoodsNode* node = book.goods().findBookable(goods);
        if (!node || !cash) continue;
        EntryFields f;
        f.date = today;
        f.goods = node->id();
        f.amount = amount;
        f.account = cash->slot;
        amount = amount * 7 + 13;
        storeEntry(book, nullptr, f, u"スーパーでまとめ買い");
    }
}
} // namespace

int main(int argc, char** argv) {
    test::prepareOffscreenScreen();
    ShellApplication app(argc, argv);
    test::finishOffscreenScreen();
    if (argc < 2) {
        std::fprintf(stderr, "usage: harness_pages OUT_FOLDER [BOOK.tdb]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    test::ShellHome home;
    test::ScriptedMessages messages;
    QStringList arguments;
    if (argc > 2) {
        const QString copy = QDir(home.documents()).filePath(QStringLiteral("book.tdb"));
        if (!QFile::copy(QString::fromLocal8Bit(argv[2]), copy)) return 1;
        arguments << copy;
    }
    MainWindow window(home.context);
    if (!window.startUp(arguments, home.root()) || !window.book()) return 1;
    if (arguments.isEmpty()) addEntries(window.book()->ledger());
    window.moveToDate(MDate::today());
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pageTabs"));
    const QSize sizes[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    int saved = 0;
    for (int points : {9, 11, 12}) {
        window.appSettings().fontSize = points;
        window.appSettings().fontName = window.font().family();
        window.applyLook();
        for (const QSize& size : sizes) {
            window.showNormal();
            window.resize(size);
            for (int page = 0; page < tabs->count(); ++page) {
                window.showPage(MainWindow::Page(page));
                settle();
                const QString name = QStringLiteral("%1x%2-%3pt-%4-%5.png")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(points)
                                         .arg(page, 2, 10, QLatin1Char('0'))
                                         .arg(tabs->widget(page)->objectName());
                if (window.grab().save(QDir(out).filePath(name))) ++saved;
            }
        }
    }
    std::printf("%d pictures in %s\n", saved, qPrintable(out));
    return saved == 3 * 3 * tabs->count() ? 0 : 1;
}
