// tavimo-bench-gen: writes a reference book, or measures what opening one costs in memory.
//
//   tavimo-bench-gen [--years N] [--seed N] FOLDER   a book of N years (default 20, seed 1)
//   tavimo-bench-gen --memory FOLDER                 open the book in FOLDER, read every body,
//                                                    gather a year of month totals; print the
//                                                    peak resident memory against the file size
#include "bench/BookGenerator.h"

#include "foundation/MsgBox.h"
#include "ledger/Balances.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodTotals.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tavimo;
namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: tavimo-bench-gen [--years N] [--seed N] FOLDER\n"
                         "       tavimo-bench-gen --memory FOLDER\n");
    return 2;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// On a copy of the book, so that the one in `original` stays as it was written.
int measureMemory(const fs::path& original) {
    installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    const long before = peakKilobytes();
    char pattern[] = "/tmp/tavimo-bench-memory-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path folder = pattern;
    struct Remove {
        fs::path folder;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } remove{folder};
    fs::copy(original, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path bookFile = folder / bench::kBookFileName;
    Folders folders;
    folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
    Ledger book(folders);
    const int64_t fileSize = int64_t(fs::file_size(bookFile));
    if (book.open(MString::fromUtf8(bookFile.string())) != BookFile::Opened ||
        !book.openLedger(MDate::make(2100, 1, 1))) {
        std::fprintf(stderr, "tavimo-bench-gen: %s cannot be opened\n", bookFile.c_str());
        return 1;
    }
    size_t bodies = 0;
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
        if (book.record(t)) ++bodies;
    RecordTag* last = book.tags().last();
    const MDate end = last ? MDate(uint32_t(last->key)).dateOnly() : MDate::make(2025, 12, 31);
    gatherMonths(book, end.addMonths(-12).nextDay(), end, true);
    GoodsNode::Sums out;
    const double spent = sumSubtree(book.goods().sections().spendingSection, out, 12, true);
    const long peak = peakKilobytes();
    book.closeLedger(false);
    std::printf("file %.1f MB, %zu records read, year spent %.0f; peak resident %.1f MB (%.2f x file), "
                "%.1f MB before opening\n",
                fileSize / 1e6, bodies, spent, peak * 1024 / 1e6, double(peak) * 1024 / double(fileSize),
                before * 1024 / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::BookPlan plan;
    bool memory = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--memory") {
            memory = true;
        } else if ((arg == "--years" || arg == "--seed") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || (arg == "--years" && value > 200)) return usage();
            if (arg == "--years")
                plan.years = int(value);
            else
                plan.seed = unsigned(value);
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (folder.empty()) return usage();
    if (memory) return measureMemory(folder);

    const fs::path master = bench::findMasterGoods();
    if (master.empty()) {
        std::fprintf(stderr, "tavimo-bench-gen: the master goods file is not beside the program\n");
        return 1;
    }
    bench::BookReport report;
    if (!bench::generateBook(folder, master, plan, &report)) {
        std::fprintf(stderr, "tavimo-bench-gen: the book could not be written in %s\n", folder.c_str());
        return 1;
    }
    std::printf(
        "%d years (seed %u) to %04d-%02d-%02d: %zu entries (%zu with memos), %zu budgets, %zu records, "
        "%.1f MB, written in %.1f s\n",
        plan.years, plan.seed, report.last.year(), report.last.month(), report.last.day(), report.entries,
        report.withMemo, report.budgets, report.records, report.fileSize / 1e6, report.seconds);
    return 0;
}
