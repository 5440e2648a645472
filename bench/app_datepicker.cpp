// The date picker on a reference book: made and opened under a button, and opened again on
// another month of the shared picker. Both read the month's days off from the book's calendar.
// Runs on an offscreen screen; the books come from $TAVIMO_BENCH_BOOKS as for bench_book (a
// missing one is generated first).
#include "bench/CachedBooks.h"

#include "app/dialogs/DatePickerPopup.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

using BenchBook = bench::CopiedBook;

void BM_DatePickerBuildAndOpen(benchmark::State& state) {
    BenchBook b(int(state.range(0)));
    QWidget host;
    auto* anchor = new QPushButton(QStringLiteral("2025年03月07日(金)"), &host);
    host.show();
    for (auto _ : state) {
        DatePickerPopup picker(&host);
        picker.open(anchor, b.last, b.book.get());
        QApplication::processEvents();
        benchmark::DoNotOptimize(picker.shownMonth().days.size());
        picker.hide();
    }
}

void BM_DatePickerOpenOnAnotherMonth(benchmark::State& state) {
    BenchBook b(int(state.range(0)));
    QWidget host;
    auto* anchor = new QPushButton(QStringLiteral("2025年03月07日(金)"), &host);
    host.show();
    DatePickerPopup picker(&host);
    int month = 0;
    for (auto _ : state) {
        picker.open(anchor, b.last.addMonths(-(month++ % 24)), b.book.get());
        QApplication::processEvents();
        benchmark::DoNotOptimize(picker.shownMonth().days.size());
        picker.hide();
    }
}

BENCHMARK(BM_DatePickerBuildAndOpen)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatePickerOpenOnAnotherMonth)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
