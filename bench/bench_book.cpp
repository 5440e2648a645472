// The reference workload: generated books of 1, 5 and 20 years (about 25 entries a day), opened
// as the program opens them. Each benchmark takes the book's size in years as its argument.
//
// The books are read from $TAVIMO_BENCH_BOOKS (default: bench-books in the build folder), one
// folder per size ("years-20"); a missing one is generated there first (see bench/README.md).
#include "bench/BookGenerator.h"

#include "foundation/MsgBox.h"
#include "ledger/AccountChanges.h"
#include "ledger/AccountEditing.h"
#include "ledger/Balances.h"
#include "ledger/BudgetGrid.h"
#include "ledger/ChartSeries.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsSearch.h"
#include "ledger/GoodsTreeEdit.h"
#include "ledger/JournalExport.h"
#include "ledger/Ledger.h"
#include "ledger/MemoHistory.h"
#include "ledger/PeriodTotals.h"
#include "ledger/Prices.h"
#include "ledger/ShoppingList.h"
#include "store/Backup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

// Far after every generated day, so that opening never offers the month's fixed charges.
constexpr MDate kToday = MDate::make(2100, 1, 1);

fs::path booksFolder() {
    const char* env = std::getenv("TAVIMO_BENCH_BOOKS");
    return env && *env ? fs::path(env) : fs::path(TAVIMO_BENCH_BOOKS);
}

// The cached book of `years`, made when missing.
fs::path cachedBook(int years) {
    const fs::path folder = booksFolder() / ("years-" + std::to_string(years));
    if (!fs::exists(folder / bench::kBookFileName)) {
        bench::BookPlan plan;
        plan.years = years;
        std::fprintf(stderr, "writing the %d-year book in %s\n", years, folder.c_str());
        if (!bench::generateBook(folder, bench::findMasterGoods(), plan)) std::abort();
    }
    return folder;
}

// A copy of a cached book in a folder of its own, removed at the end, so that benchmarks that
// write never change the cache.
struct WorkingCopy {
    fs::path folder;
    MString path;
    Folders folders;

    explicit WorkingCopy(int years) {
        char pattern[] = "/tmp/tavimo-bench-book-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        fs::copy(cachedBook(years), folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        path = MString::fromUtf8((folder / bench::kBookFileName).string());
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
    }
    ~WorkingCopy() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::unique_ptr<Ledger> open() const {
        auto book = std::make_unique<Ledger>(folders);
        if (book->open(path) != BookFile::Opened || !book->openLedger(kToday)) std::abort();
        return book;
    }
};

// An open book whose bodies were read once, as the views see it after the first screen.
struct OpenBook {
    WorkingCopy copy;
    std::unique_ptr<Ledger> book;
    MDate last; // the last day booked

    explicit OpenBook(int years) : copy(years), book(copy.open()) {
        for (RecordTag* t = book->tags().firstInUse(); t; t = book->tags().next(t))
            book->record(t);
        last = MDate(uint32_t(book->tags().last()->key)).dateOnly();
    }
    ~OpenBook() { book->closeLedger(false); }
};

// Every question is answered no.
void quietMessages() {
    static const bool installed = [] {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        return true;
    }();
    (void)installed;
}

OpenBook& openBook(int years) {
    static std::map<int, std::unique_ptr<OpenBook>> books;
    quietMessages();
    auto& slot = books[years];
    if (!slot) slot = std::make_unique<OpenBook>(years);
    return *slot;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
}

void setEntries(benchmark::State& state, Ledger& book) {
    size_t entries = 0;
    for (RecordTag* t = book.firstEntry(); t; t = book.nextEntry(t))
        ++entries;
    state.counters["entries"] = double(entries);
}

// Header, directory, goods, settings and the ledger lists, with the recovery snapshot.
void BM_Open(benchmark::State& state) {
    quietMessages();
    WorkingCopy copy(int(state.range(0)));
    for (auto _ : state) {
        auto book = copy.open();
        benchmark::DoNotOptimize(book->accounts().size());
        state.PauseTiming();
        book->closeLedger(false);
        book.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(fs::file_size(copy.folder / bench::kBookFileName)) / 1e6;
}
BENCHMARK(BM_Open)->Apply(sizes);

void BM_ReadEveryBody(benchmark::State& state) {
    quietMessages();
    WorkingCopy copy(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = copy.open();
        state.ResumeTiming();
        uint32_t sum = 0;
        for (RecordTag* t = book->tags().firstInUse(); t; t = book->tags().next(t))
            if (const uint8_t* b = book->record(t)) sum += b[0];
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        book->closeLedger(false);
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadEveryBody)->Apply(sizes);

void BM_AllBalancesAtADate(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    const MDate at = b.last.addDays(-180);
    for (auto _ : state)
        benchmark::DoNotOptimize(balancesAt(*b.book, b.book->accounts(), at));
    setEntries(state, *b.book);
}
BENCHMARK(BM_AllBalancesAtADate)->Apply(sizes);

// The last accounting year by month and category, with the savings carried in.
void BM_YearOfMonthTotals(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    GoodsNode* spending = b.book->goods().sections().spendingSection;
    const MDate from = b.last.addMonths(-12).nextDay();
    GoodsNode::Sums out;
    for (auto _ : state) {
        gatherMonths(*b.book, from, b.last, true);
        double total = 0;
        for (GoodsNode* category = spending->child(); category; category = category->next())
            total += sumSubtree(category, out, 12, true);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_YearOfMonthTotals)->Apply(sizes);

// The budget page of the last booked year: the rows with their budgets and actual amounts, all
// categories open.
void BM_BudgetGridOfAYear(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    std::set<int32_t> open;
    for (GoodsNode* category : goodsCategories(b.book->goods()))
        open.insert(category->id());
    BudgetGrid grid;
    for (auto _ : state) {
        grid = buildBudgetGrid(*b.book, b.last, open);
        benchmark::DoNotOptimize(grid.rows.size());
    }
    // What was built: the rows, and the year's spending budget and actual amount.
    state.counters["rows"] = double(grid.rows.size());
    state.counters["budget"] = double(grid.rows[1].budget[0]);
    state.counters["actual"] = double(grid.rows[1].actual[0]);
}
BENCHMARK(BM_BudgetGridOfAYear)->Apply(sizes);

void BM_MonthOfDayTotals(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    GoodsNode* spending = b.book->goods().sections().spendingSection;
    const MDate from = b.last.withDayField(1);
    GoodsNode::Sums out;
    for (auto _ : state) {
        gatherDays(*b.book, from, b.last);
        double total = 0;
        for (GoodsNode* category = spending->child(); category; category = category->next())
            total += sumSubtree(category, out, 31, true);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MonthOfDayTotals)->Apply(sizes);

void BM_YearOfRunningBalances(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    const int32_t cash = b.book->accountByName(u"現金支払")->value;
    const MDate from = b.last.addMonths(-12).nextDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(dailyBalances(*b.book, cash, from, b.last));
}
BENCHMARK(BM_YearOfRunningBalances)->Apply(sizes);

// The chart page's year chart of the spending section (twelve months of every category) and its
// month pie, on the accounting year and month of the last day booked.
void BM_SpendingYearChart(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    b.book->setCurrentDate(b.last);
    const GoodsNode* spending = ChartWalk::rootOf(b.book->goods(), ChartKind::Spending);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildYearChart(*b.book, ChartKind::Spending, spending).series.size());
}
BENCHMARK(BM_SpendingYearChart)->Apply(sizes);

void BM_SpendingMonthChart(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    b.book->setCurrentDate(b.last);
    const GoodsNode* spending = ChartWalk::rootOf(b.book->goods(), ChartKind::Spending);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMonthChart(*b.book, ChartKind::Spending, spending).slices.size());
}
BENCHMARK(BM_SpendingMonthChart)->Apply(sizes);

// The shopping list's price: the lowest unit price of milk over the last three years.
void BM_LowestUnitPrice(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    const int32_t milk = b.book->goods().find(u"牛乳")->id();
    const MDate from = b.last.subYears(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(lowestUnitPrice(*b.book, milk, from, b.last));
}
BENCHMARK(BM_LowestUnitPrice)->Apply(sizes);

// The entry editor's memo list: the last ten memos of milk, found from the end of the book.
void BM_MemoHistory(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    const int32_t milk = b.book->goods().find(u"牛乳")->id();
    for (auto _ : state)
        benchmark::DoNotOptimize(memoHistory(*b.book, milk));
}
BENCHMARK(BM_MemoHistory)->Apply(sizes);

// The same for a goods no entry was booked under: the walk goes through the whole book.
void BM_MemoHistoryOfUnusedGoods(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(memoHistory(*b.book, kIdProvisional));
}
BENCHMARK(BM_MemoHistoryOfUnusedGoods)->Apply(sizes);
// The shopping list's candidates as of the last day, by the purchase interval (one walk over all
// entries up to that day).
void BM_ShoppingCandidates(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(shoppingCandidates(*b.book, ShoppingMode::Due, b.last));
}
BENCHMARK(BM_ShoppingCandidates)->Apply(sizes);

// The shopping list's candidates of the month comparison, which also looks past the day.
void BM_ShoppingCandidatesNotThisMonth(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(shoppingCandidates(*b.book, ShoppingMode::NotThisMonth, b.last));
}
BENCHMARK(BM_ShoppingCandidatesNotThisMonth)->Apply(sizes);

// The outline of the goods tree page over the standard list with the book's marks.
void BM_GoodsOutline(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(goodsOutline(b.book->goods()));
}
BENCHMARK(BM_GoodsOutline)->Apply(sizes);

// One cash entry stored on the last day, then the commit with its flush and snapshot copy.
void BM_AddAndCommit(benchmark::State& state) {
    quietMessages();
    OpenBook opened(int(state.range(0))); // its own copy: the benchmark writes
    Ledger* book = opened.book.get();
    const MDate last = opened.last;
    EntryFields f;
    f.date = last;
    f.goods = book->goods().find(u"牛乳")->id();
    f.account = book->accountByName(u"現金支払")->slot;
    f.amount = 198;
    for (auto _ : state) {
        if (!storeEntry(*book, nullptr, f, std::u16string_view(u"特売"))) state.SkipWithError("not stored");
        if (!book->commit(true)) state.SkipWithError("not committed");
    }
}
BENCHMARK(BM_AddAndCommit)->Apply(sizes);

// The same with a card purchase, which also brings the card's automatic repayment up to date.
void BM_AddCardPurchaseAndCommit(benchmark::State& state) {
    quietMessages();
    OpenBook opened(int(state.range(0))); // its own copy: the benchmark writes
    Ledger* book = opened.book.get();
    const MDate last = opened.last;
    EntryFields f;
    f.date = last.addDays(-20);
    f.goods = book->goods().find(u"書籍")->id();
    f.account = book->accountByName(u"クレジットカード")->slot;
    f.amount = 1760;
    for (auto _ : state) {
        if (!storeEntry(*book, nullptr, f)) state.SkipWithError("not stored");
        if (!book->commit(true)) state.SkipWithError("not committed");
    }
}
BENCHMARK(BM_AddCardPurchaseAndCommit)->Apply(sizes);

// One undo of a card purchase (the purchase and its repayment back out, the lists found again)
// and its redo, with the history kept from the open on. Each iteration times the undo only.
void BM_UndoCardPurchase(benchmark::State& state) {
    quietMessages();
    OpenBook opened(int(state.range(0))); // its own copy: the benchmark writes
    Ledger* book = opened.book.get();
    book->startHistory();
    EntryFields f;
    f.date = opened.last.addDays(-20);
    f.goods = book->goods().find(u"書籍")->id();
    f.account = book->accountByName(u"クレジットカード")->slot;
    f.amount = 1760;
    if (!storeEntry(*book, nullptr, f)) state.SkipWithError("not stored");
    book->checkpoint();
    for (auto _ : state) {
        if (!book->undoStep()) state.SkipWithError("not undone");
        state.PauseTiming();
        if (!book->redoStep()) state.SkipWithError("not redone");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoCardPurchase)->Apply(sizes);

// The whole book as a double-entry journal.
void BM_JournalExport(benchmark::State& state) {
    quietMessages();
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(journalText(*b.book));
}
BENCHMARK(BM_JournalExport)->Apply(sizes);

// Close after a change (save, use marks, snapshot removed) and the dated backup copy.
void BM_CloseWithBackup(benchmark::State& state) {
    quietMessages();
    WorkingCopy copy(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = copy.open();
        book->markChanged(book->accountByName(u"現金支払"));
        state.ResumeTiming();
        book->closeLedger(true);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseWithBackup)->Apply(sizes);

// The balance overview of the last booked day: every account and group, balance and change within
// the accounting month.
void BM_BalanceOverview(benchmark::State& state) {
    OpenBook& b = openBook(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(balanceOverview(*b.book, b.last));
    setEntries(state, *b.book);
}
BENCHMARK(BM_BalanceOverview)->Apply(sizes);

// The account list's order stored (reversed each time) and the lists read again.
void BM_StoreAccountOrder(benchmark::State& state) {
    quietMessages();
    OpenBook opened(int(state.range(0))); // its own copy: the benchmark changes the order
    std::vector<RecordTag*> order = opened.book->accounts();
    for (auto _ : state) {
        std::reverse(order.begin(), order.end());
        storeAccountOrder(*opened.book, order);
    }
}
BENCHMARK(BM_StoreAccountOrder)->Apply(sizes);

// A card's closing day changed (15th and 20th in turn): every automatic repayment of the card
// removed and made again for all its purchases.
void BM_CardClosingDayChanged(benchmark::State& state) {
    quietMessages();
    OpenBook opened(int(state.range(0))); // its own copy: the benchmark changes the card
    Ledger& book = *opened.book;
    RecordTag* card = book.accountByName(u"クレジットカード");
    RecordTag* payer = book.accountBySlot(accountGroupOrPayer(book.record(card)));
    CardSettlement terms = CardSettlement::fromBits(accountSettlementBits(book.record(card)));
    for (auto _ : state) {
        terms.closingDay = terms.closingDay == 15 ? 20 : 15;
        setCardTerms(book, card, terms, payer, true);
    }
    setEntries(state, book);
}
BENCHMARK(BM_CardClosingDayChanged)->Apply(sizes);

} // namespace
