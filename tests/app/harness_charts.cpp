// A harness that opens a copy of a reference book in the main window, shows the chart page and
// saves pictures of the year chart, the month chart and a walk into a category, to look at them
// under a virtual X screen:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_charts BOOK_FOLDER OUT_FOLDER
// BOOK_FOLDER holds household.tdb and its goods-name file (a reference book); it is copied first.
#include "ShellTestSupport.h"
#include "app/pages/ChartView.h"
#include "app/shell/BookSession.h"
#include "ledger/Ledger.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <filesystem>

using namespace tavimo;

namespace {
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

void shoot(QWidget* window, const QString& folder, const QString& name) {
    settle();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QPoint legendPoint(const ChartView* view, const QString& label) {
    const QLegend* legend = view->chart()->legend();
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && legend->isAncestorOf(text))
            if (text->toPlainText() == label) return view->mapFromScene(text->sceneBoundingRect().center());
    return {};
}

// Clicks a mode button and says how long the page took to redraw.
void timedClick(QPushButton* button, const char* what) {
    QElapsedTimer timer;
    timer.start();
    button->click();
    QApplication::processEvents();
    std::printf("%s: %lld ms\n", what, static_cast<long long>(timer.elapsed()));
}
} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: harness_charts BOOK_FOLDER OUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    test::ShellHome home;
    test::ScriptedMessages messages; // the questions of opening are answered no
    const std::filesystem::path copy = std::filesystem::path(home.root().toStdString()) / "book";
    std::filesystem::copy(argv[1], copy, std::filesystem::copy_options::recursive);

    MainWindow window(home.context);
    if (!window.startUp({}, home.root())) return 1;
    if (window.openBook(QString::fromStdString((copy / "household.tdb").string())) !=
        MainWindow::OpenResult::Opened)
        return 1;
    // The last day something was spent (repayments and transfers run on after it).
    Ledger& book = window.book()->ledger();
    const GoodsNode* spending = book.goods().sections().spendingSection;
    MDate last;
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
        if (MDate(uint32_t(t->key)).day() != 0 && GoodsTree::inSubtree(book.goods().find(t->kind), spending))
            last = MDate(uint32_t(t->key)).dateOnly();
    window.resize(1300, 820);
    window.move(10, 10);
    window.show();
    test::trigger(window, QStringLiteral("viewChartAction"));
    window.moveToDate(last);
    settle();

    auto* yearButton = test::child<QPushButton>(window, QStringLiteral("yearButton"));
    auto* monthButton = test::child<QPushButton>(window, QStringLiteral("monthButton"));
    auto* animation = test::child<QCheckBox>(window, QStringLiteral("animationBox"));
    if (animation->isChecked()) animation->click();
    timedClick(yearButton, "year chart");
    shoot(&window, out, QStringLiteral("chart-year"));
    timedClick(monthButton, "month chart");
    shoot(&window, out, QStringLiteral("chart-month"));
    // A month after the last booking: the empty state.
    window.moveToDate(last.addMonths(2));
    shoot(&window, out, QStringLiteral("chart-month-empty"));
    window.moveToDate(last);

    auto* view = test::child<ChartView>(window, QStringLiteral("chartView"));
    timedClick(yearButton, "year chart again");
    settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("食費")));
    shoot(&window, out, QStringLiteral("chart-year-food"));
    monthButton->click();
    settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, legendPoint(view, QStringLiteral("食費")));
    shoot(&window, out, QStringLiteral("chart-month-food"));
    window.closeBook();
    return 0;
}
