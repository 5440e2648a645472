// The reference books of the benchmarks: the cached book of some years (generated when missing)
// in $TAVIMO_BENCH_BOOKS, and the book opened read-only in place.
#pragma once

#include "bench/BookGenerator.h"
#include "foundation/Folders.h"
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <stdlib.h>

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

// A copy of the cached book of `years` in a temporary folder, opened for writing (the
// questions of opening answered "no"), closed without a backup and removed at the end.
struct CopiedBook {
    std::filesystem::path folder;
    std::unique_ptr<Ledger> book;
    MDate last; // the date of the book's last record

    explicit CopiedBook(int years) {
        const std::filesystem::path cache = cachedBook(years);
        char pattern[] = "/tmp/tavimo-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        std::filesystem::copy(cache, folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Folders folders;
        folders.program = folders.data = folders.sharedDocuments = MString::fromUtf8(folder.string());
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        book = std::make_unique<Ledger>(folders);
        if (book->open(MString::fromUtf8((folder / kBookFileName).string())) != BookFile::Opened ||
            !book->openLedger(kBenchToday))
            std::abort();
        last = MDate(uint32_t(book->tags().last()->key)).dateOnly();
    }
    ~CopiedBook() {
        book->closeLedger(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    CopiedBook(const CopiedBook&) = delete;
    CopiedBook& operator=(const CopiedBook&) = delete;
};

} // namespace tavimo::bench
