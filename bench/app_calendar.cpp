// The calendar page's data on the generated reference books: a month of the month layout and the
// half year of the six-month layout, each day with its holidays, terms, events, plans and diary,
// and the plan list of a year. The books come from $TAVIMO_BENCH_BOOKS as for the other app
// benchmarks (a missing one is generated first).
#include "bench/CachedBooks.h"
#include "ledger/CalendarMonth.h"
#include "ledger/EventLists.h"

#include <benchmark/benchmark.h>

using namespace tavimo;

namespace {

// The months of the last two years of the book in turn, so that no month is built twice running.
MDate monthOfRun(int run) {
    return MDate::make(2024, 1, 15).addMonths(run % 24);
}

void BM_CalendarMonth(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        const MonthCalendar month =
            buildMonthCalendar(book, monthOfRun(run++), bench::kBenchToday, 6, 0, false);
        benchmark::DoNotOptimize(month.cells[2][3]->plans.size());
    }
}

void BM_CalendarSixMonths(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        const SixMonthCalendar half =
            buildSixMonthCalendar(book, monthOfRun(6 * run++), bench::kBenchToday, 4);
        benchmark::DoNotOptimize(half.months[5].days.size());
    }
}

void BM_PlanListOfAYear(benchmark::State& state) {
    Ledger& book = bench::openCachedBook(int(state.range(0)));
    for (auto _ : state) {
        const std::vector<PlanRow> rows = planRows(book, ListPeriod{true, 2024, 0});
        benchmark::DoNotOptimize(rows.size());
    }
}

BENCHMARK(BM_CalendarMonth)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarSixMonths)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanListOfAYear)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
