// The summary page's views on the reference books: each view for its default period (the month
// or accounting year of the book's last day), the twelve months with balances carried in, and a
// search for one memo word over every year.
//
// The books are read from $TAVIMO_BENCH_BOOKS (default: bench-books in the build folder), one
// folder per size ("years-20"), as bench_book reads them.
#include "bench/BookGenerator.h"

#include "foundation/MsgBox.h"
#include "ledger/Balances.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"
#include "ledger/SearchQuery.h"
#include "ledger/SummaryViews.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

fs::path booksFolder() {
    const char* env = std::getenv("TAVIMO_BENCH_BOOKS");
    return env && *env ? fs::path(env) : fs::path(TAVIMO_BENCH_BOOKS);
}

// A copy of the reference book, opened, its bodies read once, its current date on its last day.
struct SummaryBook {
    fs::path folder;
    std::unique_ptr<Ledger> book;

    explicit SummaryBook(int years) {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        const fs::path source = booksFolder() / ("years-" + std::to_string(years));
        if (!fs::exists(source / bench::kBookFileName)) {
            std::fprintf(stderr, "no reference book in %s (see bench/README.md)\n", source.c_str());
            std::abort();
        }
        char pattern[] = "/tmp/tavimo-bench-summary-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        fs::copy(source, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Folders folders;
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
        book = std::make_unique<Ledger>(folders);
        const MString path = MString::fromUtf8((folder / bench::kBookFileName).string());
        if (book->open(path) != BookFile::Opened || !book->openLedger(MDate::make(2100, 1, 1))) std::abort();
        for (RecordTag* t = book->tags().firstInUse(); t; t = book->tags().next(t))
            book->record(t);
        // The last day of an ordinary purchase (repayments are booked months ahead).
        MDate last;
        for (RecordTag* e = book->firstEntry(); e; e = book->nextEntry(e))
            if (!book->accountOfGoods(e->kind)) last = MDate(uint32_t(e->key)).dateOnly();
        book->setCurrentDate(last);
    }
    ~SummaryBook() {
        book->closeLedger(false);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Ledger& bookOf(int years) {
    static std::map<int, std::unique_ptr<SummaryBook>> books;
    auto& slot = books[years];
    if (!slot) slot = std::make_unique<SummaryBook>(years);
    return *slot->book;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
}

// One entry list: select, open the balance, lay out every row.
void buildList(benchmark::State& state, Ledger& book, const ListChoice& choice) {
    const MDate current = book.currentDate();
    const Period period = accountingMonthPeriod(current, listClosingDay(book, choice));
    ListLayout layout;
    layout.view = choice.view;
    layout.account = choice.account;
    layout.displayDate = layout.today = current;
    if (choice.account) layout.openingBalance = accountBalance(book, choice.account->value, period.from);
    const EntryList list = buildEntryList(book, selectEntries(book, choice, period), layout);
    state.counters["rows"] = double(list.rows.size());
    benchmark::DoNotOptimize(list.rows.data());
}

void BM_ViewByAccount(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    ListChoice choice;
    choice.account = book.accounts().front();
    for (auto _ : state)
        buildList(state, book, choice);
}
BENCHMARK(BM_ViewByAccount)->Apply(sizes);

void BM_ViewByTag(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    const ListChoice choice{SummaryView::ByTag, nullptr, 0, 0, nullptr};
    for (auto _ : state)
        buildList(state, book, choice);
}
BENCHMARK(BM_ViewByTag)->Apply(sizes);

void BM_ViewByShop(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    ListChoice choice{SummaryView::ByShop, nullptr, 0, 0, nullptr};
    // The shop of the book's last purchase.
    for (RecordTag* e : book.entriesBetween(book.currentDate(), book.currentDate()))
        if (const uint8_t* b = book.record(e); b && entryShop(b)) choice.shopSlot = entryShop(b);
    for (auto _ : state)
        buildList(state, book, choice);
}
BENCHMARK(BM_ViewByShop)->Apply(sizes);

void BM_ViewByCategory(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    const ListChoice choice{SummaryView::ByCategory, nullptr, 0, 0, book.goods().sections().food};
    for (auto _ : state)
        buildList(state, book, choice);
}
BENCHMARK(BM_ViewByCategory)->Apply(sizes);

void BM_ViewByDay(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildDayTable(book, book.currentDate(), {}).rows.size());
}
BENCHMARK(BM_ViewByDay)->Apply(sizes);

void BM_ViewSixMonths(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMonthTable(book, book.currentDate(), true, {}).rows.size());
}
BENCHMARK(BM_ViewSixMonths)->Apply(sizes);

// Twelve months of totals, the account rows carried in from every year before.
void BM_ViewTwelveMonths(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMonthTable(book, book.currentDate(), false, {}).rows.size());
}
BENCHMARK(BM_ViewTwelveMonths)->Apply(sizes);

// The search view's first list: every entry of this month, laid out.
void BM_ViewSearchThisMonth(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    ListLayout layout;
    layout.view = SummaryView::Search;
    layout.displayDate = layout.today = book.currentDate();
    for (auto _ : state) {
        const SearchResult found = runSearch(book, u"今月", SearchMode::New, {}, book.currentDate());
        const EntryList list = buildEntryList(book, found.entries, layout);
        state.counters["rows"] = double(list.rows.size());
    }
}
BENCHMARK(BM_ViewSearchThisMonth)->Apply(sizes);

void BM_SearchMemoWord(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    for (auto _ : state) {
        const SearchResult found = runSearch(book, u"見切り品", SearchMode::New, {}, book.currentDate());
        state.counters["found"] = double(found.entries.size());
    }
}
BENCHMARK(BM_SearchMemoWord)->Apply(sizes);

// The memo search as the page shows it: the rows of every entry found laid out.
void BM_SearchMemoWordListed(benchmark::State& state) {
    Ledger& book = bookOf(int(state.range(0)));
    ListLayout layout;
    layout.view = SummaryView::Search;
    layout.displayDate = layout.today = book.currentDate();
    for (auto _ : state) {
        const SearchResult found = runSearch(book, u"見切り品", SearchMode::New, {}, book.currentDate());
        const EntryList list = buildEntryList(book, found.entries, layout);
        state.counters["rows"] = double(list.rows.size());
    }
}
BENCHMARK(BM_SearchMemoWordListed)->Apply(sizes);
} // namespace
