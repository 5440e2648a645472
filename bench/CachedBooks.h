// The reference books of the benchmarks: the cached book of some years (generated when missing)
// in $TAVIMO_BENCH_BOOKS, and the book opened read-only in place.
#pragma once

#include "bench/BookGenerator.h"
#include "foundation/Folders.h"
#include "ledger/Ledger.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tavimo::bench {

// Far in the future: no fixed-charge question on opening.
inline constexpr MDate kBenchToday = MDate::make(2100, 1, 1);

inline std::filesystem::path cachedBook(int years) {
    const char* env = std::getenv("TAVIMO_BENCH_BOOKS");
    const std::filesystem::path folder =
        (env && *env ? std::filesystem::path(env) : std::filesystem::path(TAVIMO_BENCH_BOOKS)) /
        ("years-" + std::to_string(years));
    if (!std::filesystem::exists(folder / kBookFileName)) {
        BookPlan plan;
        plan.years = years;
        std::fprintf(stderr, "writing the %d-year book in %s\n", years, folder.c_str());
        if (!generateBook(folder, findMasterGoods(), plan)) std::abort();
    }
    return folder;
}

// The cached book opened read-only in place (nothing is stored), kept for the whole run.
inline Ledger& openCachedBook(int years) {
    static std::map<int, std::unique_ptr<Ledger>> books;
    auto& slot = books[years];
    if (!slot) {
        const std::filesystem::path folder = cachedBook(years);
        Folders folders;
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
        slot = std::make_unique<Ledger>(folders);
        const MString path = MString::fromUtf8((folder / kBookFileName).string());
        if (slot->openForInspection(path) != BookFile::Opened || !slot->openLedger(kBenchToday)) std::abort();
    }
    return *slot;
}

} // namespace tavimo::bench
