// Input from history and the purchase history on the reference books: the lines of one category
// for the history-input dialog, and every purchase of milk with its statistics. Core work only;
// the books come from $TAVIMO_BENCH_BOOKS (a missing one is generated first) and are opened
// read-only in place.
#include "bench/CachedBooks.h"

#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/HistoryInput.h"
#include "ledger/PurchaseHistory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tavimo;

namespace {

MDate lastDay(Ledger& book) {
    return MDate(uint32_t(book.tags().last()->key)).dateOnly();
}

GoodsNode* milk(Ledger& book) {
    GoodsNode* goods = book.goods().find(u"牛乳");
    if (!goods) std::abort();
    return goods;
}

// History input opened for milk's category: a year of entries walked back from the last day.
void BM_HistoryInputForACategory(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    const GoodsNode* category = milk(book);
    while (category->depth() > 3)
        category = category->parent();
    const MDate today = lastDay(book);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            historyLines(book, {HistoryView::Category, category->id()}, today, false).size());
}

// The same for "全ての費目": every goods bought in the year.
void BM_HistoryInputForEverything(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    const MDate today = lastDay(book);
    for (auto _ : state)
        benchmark::DoNotOptimize(historyLines(book, {}, today, false).size());
}

// "履歴と分析" of milk over the whole book, with the unit-price statistics.
void BM_PurchaseHistoryOfMilk(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    const int32_t id = milk(book)->id();
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<Purchase> purchases = purchasesOf(book, id, historyTerm(0, lastDay(book)));
        benchmark::DoNotOptimize(purchaseStatistics(book, id, purchases, true).average);
        rows = purchases.size();
    }
    state.counters["purchases"] = double(rows);
}

BENCHMARK(BM_HistoryInputForACategory)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryInputForEverything)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseHistoryOfMilk)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
