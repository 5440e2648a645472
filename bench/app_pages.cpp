// What a user waits for on the pages of the main window, from the key press to the last pixel:
// each step sends the key to the real widget, lets the events run and then grabs the window, so
// that the layout and the painting are counted with the model and the view. The window is
// 1425 x 880 on an offscreen screen; the second argument turns on a stand-in for a screen reader
// (every accessibility event asked for its interface and name, as a bridge does). Books come from
// $TAVIMO_BENCH_BOOKS, copied first; a missing one is generated.
#include "bench/CachedBooks.h"

#include "app/pages/DayInputSheet.h"
#include "app/pages/InputPanel.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/Accessibility.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "foundation/MsgBox.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

const QSize kWindowSize(1425, 880);

void screenReader(bool on) {
    if (on) {
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (QAccessibleInterface* face = event->accessibleInterface())
                benchmark::DoNotOptimize(face->text(QAccessible::Name).size());
        });
    } else {
        QAccessible::installUpdateHandler(nullptr);
    }
    QAccessible::setActive(on);
}

// Where a step's time goes, summed over the timed iterations: the key's own handling, the events
// it left (layout and the repaint of what changed) and the whole window painted.
struct Split {
    double key = 0, events = 0, paint = 0;
    void report(benchmark::State& state) const {
        const auto n = double(state.iterations());
        state.counters["key_ms"] = key / n;
        state.counters["events_ms"] = events / n;
        state.counters["paint_ms"] = paint / n;
    }
};
Split* split = nullptr;

double msSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void wholeWindowPainted(benchmark::State& state, QWidget* window) {
    state.PauseTiming();
    const auto from = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(window->grab().cacheKey());
    if (split) split->paint += msSince(from);
    state.ResumeTiming();
}

// The events of a step run: the layout and the repaint of what changed, flushed to the screen.
void settle() {
    const auto from = std::chrono::steady_clock::now();
    // Twice: what the first round posts (a layout asking for another paint) runs too.
    QApplication::processEvents();
    QApplication::processEvents();
    if (split) split->events += msSince(from);
}

// A key sent to `target` as a person presses it, then the window settled. The whole window is
// painted once more outside the timing, as a check and a figure of its own: a step repaints only
// what changed, which the events above already did.
void press(benchmark::State& state, QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    const auto from = std::chrono::steady_clock::now();
    QTest::keyClick(target, k, modifiers);
    if (split) split->key += msSince(from);
    settle();
    wholeWindowPainted(state, target->window());
}

// A copy of a cached book in a temporary folder, removed at the end.
struct BookCopy {
    fs::path folder;
    explicit BookCopy(int years) {
        const fs::path cache = bench::cachedBook(years);
        char pattern[] = "/tmp/tavimo-bench-pages-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        fs::copy(cache, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~BookCopy() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    BookCopy(const BookCopy&) = delete;
    BookCopy& operator=(const BookCopy&) = delete;
    QString book() const { return QString::fromStdString((folder / bench::kBookFileName).string()); }

    ShellContext context() const {
        ShellContext c;
        const MString place = MString::fromUtf8(folder.string());
        c.folders.program = c.folders.data = c.folders.documents = c.folders.sharedDocuments = place;
        c.settingsFile = QString::fromStdString((folder / "settings.ini").string());
        return c;
    }
};

// The book open in a shown main window, on its last booked day.
struct OpenWindow {
    BookCopy copy;
    std::unique_ptr<MainWindow> window;
    MDate last;

    explicit OpenWindow(int years) : copy(years) {
        // The questions of opening (fixed charges of the month) are answered "no".
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        window = std::make_unique<MainWindow>(copy.context());
        if (window->openBook(copy.book()) != MainWindow::OpenResult::Opened) std::abort();
        window->refreshTitle();
        window->resize(kWindowSize);
        window->show();
        last = MDate(uint32_t(window->book()->ledger().tags().last()->key)).dateOnly();
        window->moveToDate(last);
        window->showPage(Page::Input, InputSheet::Day);
        settle();
    }
    ~OpenWindow() {
        window.reset();
        QApplication::processEvents();
    }

    SummaryPage* summary() const { return static_cast<SummaryPage*>(window->page(Page::Summary)); }
    void key(benchmark::State& state, Qt::Key k, Qt::KeyboardModifiers modifiers) {
        press(state, window.get(), k, modifiers);
    }
};

struct Args {
    int years;
    bool reader;
    explicit Args(const benchmark::State& state) : years(int(state.range(0))), reader(state.range(1) != 0) {}
};

// The split counts only what runs inside the timed part of the loop.
Split steps;
void startSplit() {
    split = &steps;
}
void pauseSplit() {
    split = nullptr;
}
void endSplit(benchmark::State& state) {
    split = nullptr;
    steps.report(state);
    steps = {};
    screenReader(false);
}

// Ctrl+7 from the input page.
void BM_GoodsPageShown(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    OpenWindow w(a.years);
    steps = {};
    startSplit();
    for (auto _ : state) {
        state.PauseTiming();
        pauseSplit();
        w.window->showPage(Page::Input, InputSheet::Day);
        settle();
        state.ResumeTiming();
        startSplit();
        w.key(state, Qt::Key_7, Qt::ControlModifier);
    }
    endSplit(state);
}

// Ctrl+2 from the input page of a window just opened: the summary page's first showing, its
// widgets polished and laid out for the first time.
void BM_SummaryPageFirstVisit(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    std::unique_ptr<OpenWindow> w;
    for (auto _ : state) {
        state.PauseTiming();
        pauseSplit();
        w.reset();
        w = std::make_unique<OpenWindow>(a.years);
        state.ResumeTiming();
        startSplit();
        w->key(state, Qt::Key_2, Qt::ControlModifier);
    }
    w.reset();
    endSplit(state);
}

// Alt+2 from the account view of a window just opened: the day table's first build.
void BM_DayViewFirstBuild(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    std::unique_ptr<OpenWindow> w;
    for (auto _ : state) {
        state.PauseTiming();
        pauseSplit();
        w.reset();
        w = std::make_unique<OpenWindow>(a.years);
        w->window->showPage(Page::Summary);
        w->summary()->showView(SummaryView::ByAccount);
        settle();
        state.ResumeTiming();
        startSplit();
        w->key(state, Qt::Key_2, Qt::AltModifier);
    }
    w.reset();
    endSplit(state);
}

// Alt+PageUp in the 12-month view: a year back.
void BM_TwelveMonthsPreviousStep(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    OpenWindow w(a.years);
    w.window->showPage(Page::Summary);
    w.summary()->showView(SummaryView::TwelveMonths);
    settle();
    int taken = 0;
    steps = {};
    startSplit();
    for (auto _ : state) {
        if (++taken % 8 == 0) {
            // Back to the end of the book now and then, so that every step shows booked years.
            state.PauseTiming();
            pauseSplit();
            w.window->moveToDate(w.last);
            settle();
            state.ResumeTiming();
            startSplit();
        }
        w.key(state, Qt::Key_PageUp, Qt::AltModifier);
    }
    endSplit(state);
}

// Ctrl+3 from the input page, the chart drawn as the book sets it.
void BM_ChartPageShown(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    OpenWindow w(a.years);
    steps = {};
    startSplit();
    for (auto _ : state) {
        state.PauseTiming();
        pauseSplit();
        w.window->showPage(Page::Input, InputSheet::Day);
        settle();
        state.ResumeTiming();
        startSplit();
        w.key(state, Qt::Key_3, Qt::ControlModifier);
    }
    endSplit(state);
}

// Enter in the quantity field of the day sheet: the entry stored and committed, the sheet
// rebuilt and painted.
void BM_BookOneEntry(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    OpenWindow w(a.years);
    auto* sheet = static_cast<DayInputSheet*>(w.window->inputSheet(InputSheet::Day));
    InputPanel* panel = sheet->panel;
    if (panel->calcButton->isChecked()) panel->calcButton->click();
    GoodsNode* goods = w.window->book()->goods().find(u"キャベツ");
    if (!goods) std::abort();
    steps = {};
    startSplit();
    for (auto _ : state) {
        state.PauseTiming();
        pauseSplit();
        panel->selectGoods(goods);
        panel->moneyEdit->setText(QStringLiteral("198"));
        panel->valueEdit->setFocus();
        settle();
        state.ResumeTiming();
        startSplit();
        press(state, panel->valueEdit, Qt::Key_Return);
    }
    endSplit(state);
}

// From the program's start with the book named to the main window painted whole.
void BM_StartToPaintedWindow(benchmark::State& state) {
    const Args a(state);
    screenReader(a.reader);
    BookCopy copy(a.years);
    installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    steps = {};
    startSplit();
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(copy.context());
        if (!window->startUp({copy.book()}, QString::fromStdString(copy.folder.string()))) std::abort();
        settle();
        wholeWindowPainted(state, window.get());
        state.PauseTiming();
        pauseSplit();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        startSplit();
    }
    endSplit(state);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"years", "reader"});
    for (int years : {1, 20})
        for (int reader : {1, 0})
            b->Args({years, reader});
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

} // namespace

BENCHMARK(BM_GoodsPageShown)->Apply(sizes);
BENCHMARK(BM_SummaryPageFirstVisit)->Apply(sizes);
BENCHMARK(BM_DayViewFirstBuild)->Apply(sizes);
BENCHMARK(BM_TwelveMonthsPreviousStep)->Apply(sizes);
BENCHMARK(BM_ChartPageShown)->Apply(sizes);
BENCHMARK(BM_BookOneEntry)->Apply(sizes);
BENCHMARK(BM_StartToPaintedWindow)->Apply(sizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installAccessibility();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
