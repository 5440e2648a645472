// The day sheet of the input page on a reference book, inside the main window: moving to another
// day (day list and month totals rebuilt), booking one entry from the input panel (stored,
// rebuilt and committed with the recovery snapshot) and one character typed into the goods field
// (the list of matching goods rebuilt). Runs on an offscreen screen; the books come from
// $TAVIMO_BENCH_BOOKS as for bench_book (a missing one is generated first).
#include "bench/BookGenerator.h"

#include "app/pages/DayInputSheet.h"
#include "app/pages/InputPanel.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "foundation/MsgBox.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

// A copy of the cached book of `years` (made when missing) open in a main window on the day
// sheet, removed at the end.
struct BenchWindow {
    fs::path folder;
    std::unique_ptr<MainWindow> window;
    DayInputSheet* sheet = nullptr;
    MDate last;

    explicit BenchWindow(int years) {
        const char* env = std::getenv("TAVIMO_BENCH_BOOKS");
        const fs::path cache =
            (env && *env ? fs::path(env) : fs::path(TAVIMO_BENCH_BOOKS)) / ("years-" + std::to_string(years));
        if (!fs::exists(cache / bench::kBookFileName)) {
            bench::BookPlan plan;
            plan.years = years;
            std::fprintf(stderr, "writing the %d-year book in %s\n", years, cache.c_str());
            if (!bench::generateBook(cache, bench::findMasterGoods(), plan)) std::abort();
        }
        char pattern[] = "/tmp/tavimo-bench-dayinput-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        fs::copy(cache, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The questions of opening (fixed charges of the month) are answered "no".
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        ShellContext context;
        const MString place = MString::fromUtf8(folder.string());
        context.folders.program = context.folders.data = context.folders.documents =
            context.folders.sharedDocuments = place;
        context.settingsFile = QString::fromStdString((folder / "settings.ini").string());
        window = std::make_unique<MainWindow>(context);
        const QString path = QString::fromStdString((folder / bench::kBookFileName).string());
        if (window->openBook(path) != MainWindow::OpenResult::Opened) std::abort();
        window->refreshTitle();
        window->showPage(Page::Input, InputSheet::Day);
        sheet = static_cast<DayInputSheet*>(window->inputSheet(InputSheet::Day));
        last = MDate(uint32_t(window->book()->ledger().tags().last()->key)).dateOnly();
        if (sheet->panel->calcButton->isChecked()) sheet->panel->calcButton->click();
        window->moveToDate(last);
    }
    ~BenchWindow() {
        window.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void BM_DayInputMoveToAnotherDay(benchmark::State& state) {
    BenchWindow b(int(state.range(0)));
    // Days in two accounting months, so that the month totals are gathered anew every time.
    const MDate days[2] = {b.last.addDays(-40), b.last.addDays(-5)};
    int i = 0;
    for (auto _ : state) {
        b.window->moveToDate(days[i++ & 1]);
        benchmark::DoNotOptimize(b.sheet->rows().size());
    }
}

void BM_DayInputBookOneEntry(benchmark::State& state) {
    BenchWindow b(int(state.range(0)));
    GoodsNode* goods = b.window->book()->goods().find(u"キャベツ");
    if (!goods) std::abort();
    InputPanel* panel = b.sheet->panel;
    for (auto _ : state) {
        panel->selectGoods(goods);
        panel->moneyEdit->setText(QStringLiteral("198"));
        panel->inputButton->click();
        benchmark::DoNotOptimize(b.sheet->rows().size());
    }
}

void BM_DayInputTypeInTheGoodsField(benchmark::State& state) {
    BenchWindow b(int(state.range(0)));
    QLineEdit* field = b.sheet->panel->goodsEdit;
    field->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(QStringLiteral("キ"));
        state.ResumeTiming();
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("ャ"));
        QApplication::sendEvent(field, &event);
        benchmark::DoNotOptimize(b.sheet->panel->matchList->count());
    }
}

} // namespace

BENCHMARK(BM_DayInputMoveToAnotherDay)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayInputBookOneEntry)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayInputTypeInTheGoodsField)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
