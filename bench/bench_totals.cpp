// Balances and period totals on a generated 20-year book of 180,000 entries (a fifth with memos,
// 6 accounts, a few hundred goods, monthly budgets, transfers and card charges): all balances at
// a date, a year of month totals, a month of day totals, a year of running balances.
#include "foundation/MsgBox.h"
#include "ledger/Balances.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/PeriodTotals.h"
#include "tests/ledger/GoodsFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace tavimo;

namespace {

constexpr int kEntries = 180000;
constexpr int kGoodsPerCategory = 75;

struct TotalsBook {
    std::filesystem::path folder;
    Ledger book;
    std::vector<GoodsNode*> categories;

    TotalsBook() {
        char pattern[] = "/tmp/tavimo-bench-totals-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        installMsgBoxHandler([](const MString&, const MString&, int) { return 1; });
        test::writeBytes(folder / "tv品名ファイル.tvf",
                         test::goodsFileBytes(test::sampleNodes(), 30, 44000006));
        Folders folders;
        folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
        book.setFolders(folders);
        const MString path = MString::fromUtf8((folder / "bench.tdb").string());
        if (!book.newLedger(path)) std::abort();
        generate();
        book.closeLedger(false);
        if (book.open(path) != BookFile::Opened || !book.openLedger(MDate::make(2025, 12, 31))) std::abort();
        // Bodies are read on first use; the views work on a book whose entries were read once.
        balancesAt(book, book.accounts(), MDate::make(4000, 1, 1));
    }

    void generate() {
        GoodsTree& tree = book.goods();
        // A few hundred goods under the four spending categories and the income category.
        std::vector<int32_t> spending, income;
        GoodsNode* incomeCategory = tree.sections().income;
        for (GoodsNode* category : {tree.find(41000100), tree.find(41000200), tree.find(41000300),
                                    tree.find(41000400), incomeCategory}) {
            categories.push_back(category);
            for (int i = 0; i < kGoodsPerCategory; ++i) {
                GoodsNode* goods =
                    tree.attachLastChild(category, tree.newNode(u"品名" + std::u16string(1, u'A' + i % 26)));
                (category == incomeCategory ? income : spending).push_back(goods->id());
            }
        }
        std::vector<RecordTag*> accounts = book.accounts();
        accounts.push_back(book.createAccount(u"普通預金2", kKindBank));
        accounts.push_back(book.createAccount(u"定期預金", kKindSavingsAccount));
        accounts.push_back(book.createAccount(u"財布2", kKindCash));
        std::mt19937 rng(20);
        const MDate start = MDate::make(2006, 1, 1);
        const int days = MDate::daysBetween(start, MDate::make(2025, 12, 31));
        for (int i = 0; i < kEntries; ++i) {
            const MDate day = start.addDays(int(int64_t(i) * days / kEntries));
            EntryFields f;
            f.date = day;
            RecordTag* account = accounts[rng() % accounts.size()];
            f.account = account->slot;
            const unsigned what = rng() % 100;
            if (what < 3) {
                f.goods = accounts[rng() % accounts.size()]->value; // a transfer
                f.amount = int32_t(1000 * (1 + rng() % 50));
            } else if (what < 6) {
                f.goods = income[rng() % income.size()];
                f.amount = int32_t(10000 + rng() % 300000);
            } else {
                f.goods = spending[rng() % spending.size()];
                f.amount = int32_t(50 + rng() % 20000);
                f.quantity = int32_t(1 + rng() % 3);
            }
            book.insertEntry(f, i % 5 == 0 ? std::u16string_view(u"スーパーで特売") : std::u16string_view());
            if (day.day() == 1 && i % 200 == 0) {
                EntryFields budget = f;
                budget.date = day.withDayField(0);
                budget.goods = spending[rng() % spending.size()];
                book.insertEntry(budget);
            }
        }
    }

    ~TotalsBook() {
        book.closeLedger(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

TotalsBook& totalsBook() {
    static TotalsBook book;
    return book;
}

void BM_AllBalancesAtADate(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    for (auto _ : state)
        benchmark::DoNotOptimize(balancesAt(b.book, b.book.accounts(), MDate::make(2025, 6, 30)));
}
BENCHMARK(BM_AllBalancesAtADate)->Unit(benchmark::kMillisecond);

// The opening balance of one account in the middle of the last month: the walk over every
// earlier entry, and the lookup in the totals kept by month (kept from the previous iteration;
// the first after a change rebuilds them, see OpeningBalanceAfterChange).
void BM_OpeningBalanceWalk(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    RecordTag* account = b.book.accounts()[1];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            balanceBeforeKey(b.book, account, int32_t(MDate::make(2025, 12, 16).word())));
}
BENCHMARK(BM_OpeningBalanceWalk)->Unit(benchmark::kMillisecond);

void BM_OpeningBalance(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    const int32_t goods = b.book.accounts()[1]->value;
    for (auto _ : state)
        benchmark::DoNotOptimize(accountBalance(b.book, goods, MDate::make(2025, 12, 16)));
}
BENCHMARK(BM_OpeningBalance)->Unit(benchmark::kMillisecond);

void BM_OpeningBalanceAfterChange(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    const int32_t goods = b.book.accounts()[1]->value;
    RecordTag* some = b.book.firstEntry();
    for (auto _ : state) {
        b.book.markChanged(some);
        benchmark::DoNotOptimize(accountBalance(b.book, goods, MDate::make(2025, 12, 16)));
    }
}
BENCHMARK(BM_OpeningBalanceAfterChange)->Unit(benchmark::kMillisecond);

void BM_YearOfMonthTotals(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    GoodsNode::Sums out;
    for (auto _ : state) {
        gatherMonths(b.book, MDate::make(2015, 4, 1), MDate::make(2016, 3, 31), true);
        double total = 0;
        for (GoodsNode* category : b.categories)
            total += sumSubtree(category, out, 12, true);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_YearOfMonthTotals)->Unit(benchmark::kMillisecond);

void BM_LastYearOfMonthTotals(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    GoodsNode::Sums out;
    for (auto _ : state) {
        gatherMonths(b.book, MDate::make(2025, 1, 1), MDate::make(2025, 12, 31), true);
        benchmark::DoNotOptimize(sumSubtree(b.categories[0], out, 12, true));
    }
}
BENCHMARK(BM_LastYearOfMonthTotals)->Unit(benchmark::kMillisecond);

void BM_MonthOfDayTotals(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    GoodsNode::Sums out;
    for (auto _ : state) {
        gatherDays(b.book, MDate::make(2025, 6, 1), MDate::make(2025, 6, 30));
        benchmark::DoNotOptimize(sumSubtree(b.categories[0], out, 31, true));
    }
}
BENCHMARK(BM_MonthOfDayTotals)->Unit(benchmark::kMillisecond);

void BM_YearOfRunningBalances(benchmark::State& state) {
    TotalsBook& b = totalsBook();
    const int32_t goods = b.book.accounts()[1]->value;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dailyBalances(b.book, goods, MDate::make(2025, 1, 1), MDate::make(2025, 12, 31)));
}
BENCHMARK(BM_YearOfRunningBalances)->Unit(benchmark::kMillisecond);

} // namespace
