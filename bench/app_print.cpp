// The day book of every day of a year of a reference book written to one PDF file: the table of
// each day built from the book, drawn with fitted cells, and the file written. Runs on an
// offscreen screen in the program's Japanese font; the books come from $TAVIMO_BENCH_BOOKS as for
// bench_book (a missing one is generated first).
#include "bench/CachedBooks.h"

#include "app/print/DayBookLayout.h"
#include "app/print/PageCanvas.h"
#include "app/print/PrintOutput.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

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

// The day books of the last whole calendar year of the book, one after another in one PDF.
void BM_DayBookYearToPdf(benchmark::State& state) {
    BenchBook b(int(state.range(0)));
    const int year = b.last.year() - 1;
    const QString path = QString::fromStdString((b.folder / "daybook.pdf").string());
    int pages = 0;
    for (auto _ : state) {
        print::PrintSettings settings;
        pages = print::writePdf(path, QStringLiteral("日別出納簿"), settings, [&](print::PageCanvas& canvas) {
            int drawn = 0;
            for (MDate day = MDate::make(year, 1, 1); day.year() == year; day = day.nextDay()) {
                if (drawn) canvas.newPage();
                drawn += print::drawTable(
                    canvas, print::dayBookTable(*b.book, day, canvas.usableHeight(), canvas.dpi()));
            }
            return drawn;
        });
        if (pages < 365) state.SkipWithError("pages missing");
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

BENCHMARK(BM_DayBookYearToPdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
