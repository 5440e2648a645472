// The date picker on a reference book: made and opened under a button, and opened again on
// another month of the shared picker. Both read the month's days off from the book's calendar.
// Runs on an offscreen screen; the books come from $TAVIMO_BENCH_BOOKS as for bench_book (a
// missing one is generated first).
#include "bench/BookGenerator.h"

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

constexpr MDate kToday = MDate::make(2100, 1, 1); // no fixed-charge question on opening

// A copy of the cached book of `years` (made when missing), open, removed at the end.
struct BenchBook {
    fs::path folder;
    std::unique_ptr<Ledger> book;
    MDate last;

    explicit BenchBook(int years) {
        const char* env = std::getenv("TAVIMO_BENCH_BOOKS");
        const fs::path cache =
            (env && *env ? fs::path(env) : fs::path(TAVIMO_BENCH_BOOKS)) / ("years-" + std::to_string(years));
        if (!fs::exists(cache / bench::kBookFileName)) {
            bench::BookPlan plan;
            plan.years = years;
            std::fprintf(stderr, "writing the %d-year book in %s\n", years, cache.c_str());
            if (!bench::generateBook(cache, bench::findMasterGoods(), plan)) std::abort();
        }
        char pattern[] = "/tmp/tavimo-bench-picker-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        fs::copy(cache, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Folders folders;
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
        // The questions of opening (fixed charges of the month) are answered "no".
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        book = std::make_unique<Ledger>(folders);
        if (book->open(MString::fromUtf8((folder / bench::kBookFileName).string())) != BookFile::Opened ||
            !book->openLedger(kToday))
            std::abort();
        last = MDate(uint32_t(book->tags().last()->key)).dateOnly();
    }
    ~BenchBook() {
        book->closeLedger(false);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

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
