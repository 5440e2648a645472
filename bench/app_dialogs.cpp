// Opening the selection list (shops, tags, accounts) on the generated reference books, as the
// program shows it: built, filled for the entry's current item and shown (offscreen Qt).
//
// The books are read from $TAVIMO_BENCH_BOOKS (default: bench-books in the build folder), one
// folder per size ("years-20"); a missing one is generated there first (see bench/README.md).
#include "app/dialogs/SelectionListWindow.h"
#include "bench/CachedBooks.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

Ledger& openBook(int years) {
    return bench::openCachedBook(years);
}

void openList(benchmark::State& state, int32_t kind) {
    Ledger& book = openBook(int(state.range(0)));
    // Opening on the last item: the list is filled and the row found.
    int32_t current = 0;
    if (kind == kKindShop && !book.shops().empty()) current = book.shops().back()->slot;
    if (kind == kKindTag && !book.tagRecords().empty()) current = book.tagRecords().back()->slot;
    if (kind == kKindAccountItem && !book.accountsInUse().empty())
        current = book.accountsInUse().back()->slot;
    for (auto _ : state) {
        SelectionListWindow window(book, kind);
        window.openOn(current);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.chosenId());
        window.close();
    }
}

void BM_OpenShopList(benchmark::State& state) {
    openList(state, kKindShop);
}
void BM_OpenTagList(benchmark::State& state) {
    openList(state, kKindTag);
}
void BM_OpenAccountList(benchmark::State& state) {
    openList(state, kKindAccountItem);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OpenShopList)->Apply(sizes);
BENCHMARK(BM_OpenTagList)->Apply(sizes);
BENCHMARK(BM_OpenAccountList)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about window hints would drown the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type >= QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
